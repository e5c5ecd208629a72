// The convert-to-links dialog's text-option and frame-setting rows: which
// rows a selection offers, how the counts and the default text enable each
// other, and what OK puts into the converted text and onto the frame.

#include <gmock/gmock.h>

#include "IPageItems.h"
#include "UiSaveFixture.h"
#include "indesign/uiCode/convertlinks/inZOLTUIConvertToZOLTLinksDialogController.h"

namespace {
constexpr int32 kConvertRowsDialog = 4730;
constexpr uint32 kConvertRowsAction = 0xA7B34;
const zhost::ui::Target kConvertRowsTarget = zhost::ui::Target::dialog(kConvertRowsDialog);

// Tests queue their edits and looks, then call runConvert(), which adds the closing steps and
// opens the dialog. Looks fill seen, the bottom step fills dialogBottom, and the chosen options
// are read from convertState(), the converted text or the frame's link data.
class ConvertRowsTest : public UiSaveTest {
 protected:
  // Value widgets of the rows, in display order.
  enum : uint32 {
    kDeleteBefore = 0xA7B2A,
    kDeleteAfter = 0xA7B2C,
    kDefaultText = 0xA7B2E,
    kTransformation = 0xA7B32,
    kRepeatSeparator = 0xA7B30,
    kDeleteNoContent = 0xA7B33,
    // The same number as kConvertRowsAction, without a clash: this one is used as a widget id, the
    // other is wrapped in an ActionID.
    kKeepWithNext = 0xA7B34,
    kFitHeight = 0xA7B36,
    kAlignMountBottom = 0xA7B47,
    kRightToLeft = 0xA7B48,
    kSplitFrame = 0xA7B35,
    kAssetOption = 0xA7B38,
    kAssetScale = 0xA7B3A,
    kFitFrame = 0xA7B3C,
    kAssetAlignment = 0xA7B3E,
    kTileAcross = 0xA7B42,
    kMaxDistance = 0xA7B44,
    // Listed last here although it comes first in the dialog; displayOrder in the first test gives
    // its real place.
    kColourList = 0xA7C01,
  };

  void SetUp() override {
    UiSaveTest::SetUp();
    // A fatal assertion in the base SetUp() only leaves that function, so it has to be checked
    // here before the log and the steps are set up.
    if (HasFatalFailure()) return;
    UiLogRules rules;
    // The first test counts the "Row N, " lines in the log, so these two sources have to log at
    // debug level.
    rules.emplace_back("inZOLTUIActionComponent", "debug");
    rules.emplace_back("inZOLTUIConvertToZOLTLinksDialogController", "debug");
    writeUiLogOptions(processFolder(), logPath, rules, "4M");
    takeLog();
    Driver::registerStep("convert rows bottom", [this](const Step&) {
      IDialog* dialog = frontDialog();
      if (!dialog) return std::string("no dialog");
      dialogBottom = double(dialog->GetDialogPanel()->GetFrame().Bottom());
      return std::string();
    });
  }

  // The structure view selecting one node of the product, and the convert action readying its conversion here.
  static void chooseConvertNode(int32 kind, const wchar_t* attribute) {
    dtpTreeNode chosen = node(kind, spade());
    chosen.attribID = dtpAttribID(attribute);
    selectNodes({chosen});
    inZOLTUIHooks::install();
    inZOLTSaveDocToDBWidgetSupport::setPlanChooser(nullptr);
  }
  // A text frame of its own, holding one word.
  UIDRef plainTextFrame(double top) {
    // The frame is always 200 wide and 40 high; only its top edge varies. EXPECT is used below
    // because a fatal ASSERT cannot be used in a function that returns a value.
    const UIDRef made = zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0), PMRect(0, top, 200, top + 40));
    EXPECT_TRUE(zhost::Text::insert(zhost::Text::story(made), 0, std::string("Spade")));
    return made;
  }
  UIDRef graphicFrame() { return doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(300, 300, 400, 400)); }
  // Opens the dialog through the menu, runs the queued steps, then closes it with OK or Cancel.
  void runConvert(bool ok) {
    // Queued after the test's own steps, so the height is measured once their edits are done. The
    // button press must stay last, since it closes the dialog that the other steps work on.
    Driver::queue(Step::custom("convert rows bottom", kConvertRowsTarget));
    Driver::queue(Step::press(kConvertRowsTarget, ok ? 1 : 2));
    ASSERT_EQ(AppDriver::chooseAction(ActionID(kConvertRowsAction)), "");
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  }
  std::vector<uint32> shownOf(const std::vector<uint32>& ids) const {
    std::vector<uint32> shown;
    // Pairs ids[i] with seen[i], so ids must be the same list, in the same order, as the look was
    // given. The second bound keeps a short look from being read past its end.
    for (std::size_t i = 0; i < ids.size() && i < seen.size(); ++i)
      if (seen[i].visible) shown.push_back(ids[i]);
    return shown;
  }
  static dtpZOLTPageItemDataHolder linkDataOf(const UIDRef& item) {
    InterfacePtr<IinZOLTPageItemData> data(item, PMIID(IinZOLTPageItemData::kDefaultIID));
    // An item without the interface gives a default holder, so the caller's checks fail on its
    // values and not on a nil pointer.
    return data ? data->getPageItemData() : dtpZOLTPageItemDataHolder();
  }
  static auto& convertState() { return inZOLTUIActionComponent::convertDialogState(); }

  double dialogBottom = 0;
};
}  // namespace

TEST_F(ConvertRowsTest, TheRowsShownFollowTheSelectionAndTheNode) {
  const UIDRef textFrame = plainTextFrame(300);
  const UIDRef rectangle = graphicFrame();
  const std::vector<uint32> textOptions = {kDeleteBefore, kDeleteAfter, kDefaultText, kTransformation,
                                           kRepeatSeparator};
  struct Case {
    const char* name;
    std::function<std::string()> select;  // empty: nothing selected (first case only)
    int32 kind;
    std::vector<uint32> shown;  // in display order
  };
  const Case cases[] = {
      {"nothing selected, the object: only the colour", nullptr, dtpTreeNode::kObject,
       {kColourList}},
      {"text in the placed frame, a value: text options only",
       [&] { return AppDriver::selectText(story, insideElement(), insideElement()); }, dtpTreeNode::kValue,
       textOptions},
      {"text in the placed frame, a table: no transformation, no separator",
       [&] { return AppDriver::selectText(story, insideElement(), insideElement()); }, dtpTreeNode::kTable,
       {kDeleteBefore, kDeleteAfter, kDefaultText}},
      {"a text frame, a value: text options and the text frame's settings",
       [&] { return AppDriver::selectPageItems(UIDList(textFrame)); }, dtpTreeNode::kValue,
       {kDeleteBefore, kDeleteAfter, kDefaultText, kTransformation, kRepeatSeparator, kDeleteNoContent, kKeepWithNext,
        kFitHeight, kAlignMountBottom, kRightToLeft, kSplitFrame}},
      {"a graphic frame, an asset: the asset settings, no split, no text options",
       [&] { return AppDriver::selectPageItems(UIDList(rectangle)); }, dtpTreeNode::kAsset,
       {kDeleteNoContent, kKeepWithNext, kAlignMountBottom, kAssetOption, kAssetScale, kFitFrame, kAssetAlignment,
        kTileAcross, kMaxDistance}},
  };
  // The looks list the widgets in display order, so the order shown is checked too.
  const std::vector<uint32> displayOrder = {
      kColourList,   kDeleteBefore,    kDeleteAfter, kDefaultText, kTransformation, kRepeatSeparator,
      kDeleteNoContent, kKeepWithNext, kFitHeight,   kAlignMountBottom, kRightToLeft, kSplitFrame,
      kAssetOption,  kAssetScale,      kFitFrame,    kAssetAlignment, kTileAcross,  kMaxDistance};
  // Nothing in the loop clears a selection, so the case that needs none has to run first; each
  // later case replaces the selection of the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.select) {
      ASSERT_EQ(c.select(), "");
    }
    chooseConvertNode(c.kind, L"ProductName");
    Driver::queue(look(kConvertRowsDialog, displayOrder));
    takeLog();
    // Cancel leaves the text and frames unconverted, so each case starts from the same document.
    runConvert(false);
    ASSERT_EQ(seen.size(), displayOrder.size());
    EXPECT_EQ(shownOf(displayOrder), c.shown);
    // Shown rows (all 20 high) stack from y 5, 5 apart; the dialog ends one button row below the last.
    double lastBottom = 0;
    for (std::size_t i = 0; i < displayOrder.size(); ++i) {
      if (!seen[i].visible) continue;
      // A lastBottom of 0 means no visible row has been met yet. Five text options therefore end
      // at 25, 50, 75, 100 and 125, and hidden rows leave no gap.
      EXPECT_EQ(seen[i].bottom, lastBottom == 0 ? 25.0 : lastBottom + 25) << std::hex << displayOrder[i];
      lastBottom = seen[i].bottom;
    }
    // With five rows, 125 + 5 + 23 = 153; with the eleven of the text frame, 275 + 5 + 23 = 303.
    EXPECT_EQ(dialogBottom, lastBottom + 5 + 23);
    const std::string log = takeLog();
    // The colour is not logged as a row, so the first case expects none: 1 - 1 = 0. Five text
    // options expect "Row 5, " to be present and "Row 6, " to be absent. The comma keeps "Row 1, "
    // from matching "Row 11, ".
    const std::size_t rowLines = c.shown.size() - (c.shown == std::vector<uint32>{kColourList} ? 1 : 0);
    EXPECT_EQ(log.find("Row " + std::to_string(rowLines) + ", ") != std::string::npos, rowLines > 0) << log;
    EXPECT_EQ(log.find("Row " + std::to_string(rowLines + 1) + ", "), std::string::npos) << log;
  }
}

TEST_F(ConvertRowsTest, TheCountsAndTheDefaultTextEnableEachOtherAndCancelKeepsWhatWasTyped) {
  ASSERT_EQ(AppDriver::selectText(story, insideElement(), insideElement()), "");
  chooseConvertNode(dtpTreeNode::kValue, L"ProductName");
  const std::vector<uint32> rows = {kDeleteBefore, kDeleteAfter, kDefaultText};
  struct Look {
    bool before, after, text;
  };
  std::vector<Look> looks;
  Driver::registerStep("convert rows enabled", [&](const Step& step) {
    // Runs a look from within a queued step. Every look refills seen, so the three enabled flags
    // are copied to looks at once; their indices follow the order of rows.
    std::string failure = Driver::run(look(kConvertRowsDialog, rows));
    looks.push_back({seen[0].enabled, seen[1].enabled, seen[2].enabled});
    return failure.empty() ? std::string() : step.name + ": " + failure;
  });
  const Step enabled = Step::custom("convert rows enabled", kConvertRowsTarget);
  Driver::queue(enabled);
  Driver::queue(Step::setText(kConvertRowsTarget, kDeleteBefore, "2"));
  Driver::queue(enabled);
  // A typed 0 counts as no count, so the default text is expected to open again just as it was
  // before the 2.
  Driver::queue(Step::setText(kConvertRowsTarget, kDeleteBefore, "0"));
  Driver::queue(enabled);
  Driver::queue(Step::setText(kConvertRowsTarget, kDefaultText, "n/a"));
  Driver::queue(enabled);
  takeLog();
  runConvert(false);
  // Has to be fatal, as the loop below reads looks[0] to looks[3].
  ASSERT_EQ(looks.size(), 4u);
  const Look expected[] = {
      {true, true, true},    // nothing typed
      {true, true, false},   // a count: nothing to fall back to
      {true, true, true},    // the count cleared
      {false, false, true},  // a default text: nothing to trim
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(looks[i].before, expected[i].before);
    EXPECT_EQ(looks[i].after, expected[i].after);
    EXPECT_EQ(looks[i].text, expected[i].text);
  }
  EXPECT_EQ(convertState().result, 2);
  // The default text is in the state although the dialog was cancelled, so the rows store their
  // values without waiting for OK.
  EXPECT_EQ(convertState().placeData.getDefaultText(), L"n/a") << "kept as typed";
  EXPECT_EQ(takeLog().find("xmlAction"), std::string::npos) << "nothing converted";
}

TEST_F(ConvertRowsTest, OKPutsTheTextOptionsIntoTheTagAndTheFrameSettingsOnTheFrame) {
  const UIDRef textFrame = plainTextFrame(300);
  ASSERT_EQ(AppDriver::selectPageItems(UIDList(textFrame)), "");
  chooseConvertNode(dtpTreeNode::kValue, L"ProductName");
  Driver::queue(picture(kConvertRowsDialog, "convert-rows.png"));
  Driver::queue(Step::setText(kConvertRowsTarget, kDeleteAfter, "3"));
  Driver::queue(Step::setText(kConvertRowsTarget, kRepeatSeparator, "; "));
  // The only transformation of the attribute whose name starts so: chosen without the chooser.
  Driver::queue(Step::setText(kConvertRowsTarget, kTransformation, "Upp"));
  // Looks at the row right after the prefix is typed, to show that "Upp" was completed to the full
  // name "Upper case".
  Driver::queue(look(kConvertRowsDialog, {kTransformation}));
  Driver::queue(Step::setChecked(kConvertRowsTarget, kDeleteNoContent, true));
  Driver::queue(Step::setChecked(kConvertRowsTarget, kFitHeight, true));
  Driver::queue(Step::pickEntry(kConvertRowsTarget, kSplitFrame, 1));
  takeLog();
  runConvert(true);
  EXPECT_FALSE(drawn.empty()) << "the picture shows the rows";
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Upper case");
  EXPECT_THAT(drawnTexts(), ::testing::Contains(::testing::HasSubstr("Separator")));
  const std::string converted = zhost::Text::text(zhost::Text::story(textFrame));
  // Two of the tag's attributes repeat what was typed, DA the 3 and RS the separator with its
  // trailing space. TN holds "UPPER", not the "Upper case" shown in the row. Options left alone
  // add nothing to the tag.
  EXPECT_THAT(converted, ::testing::HasSubstr("<ZOLTREF A=\"ProductName\" DA=\"3\" RS=\"; \" TN=\"UPPER\" />"))
      << "the options typed are the tag's";
  EXPECT_EQ(convertState().placeData.getDeleteAfter(), 3);
  EXPECT_EQ(convertState().placeData.getRepeatSeparator(), L"; ");
  const dtpZOLTPageItemDataHolder onFrame = linkDataOf(textFrame);
  EXPECT_TRUE(onFrame.D);
  EXPECT_TRUE(onFrame.FH);
  EXPECT_FALSE(onFrame.KWN) << "left as it was";
  // Entry 1 of the split list is stored as the value 1.
  EXPECT_EQ(onFrame.getCSFValue(), 1);
  EXPECT_TRUE(onFrame.A.getID().empty()) << "the attribute is the tag's";

  // A graphic frame takes the node's attribute with its settings.
  const UIDRef rectangle = graphicFrame();
  // The second conversion in the same test needs its own selection and node; the frame converted
  // above plays no part in it.
  ASSERT_EQ(AppDriver::selectPageItems(UIDList(rectangle)), "");
  chooseConvertNode(dtpTreeNode::kAsset, L"Primary Image");
  Driver::queue(Step::pickEntry(kConvertRowsTarget, kAssetAlignment, 2));
  Driver::queue(Step::setChecked(kConvertRowsTarget, kTileAcross, true));
  runConvert(true);
  const dtpZOLTPageItemDataHolder onImage = linkDataOf(rectangle);
  EXPECT_EQ(onImage.A.getID(), L"Primary Image");
  EXPECT_EQ(onImage.IA, 2);
  EXPECT_TRUE(onImage.MAA);
}

TEST_F(ConvertRowsTest, TheNextConversionShowsTheLastTextOptionsAndColour) {
  for (const char* name : {"Yellow", "Blue"}) zhost::PageItems::addSwatch(doc.db(), name);
  ASSERT_EQ(AppDriver::selectText(story, insideElement(), insideElement()), "");
  chooseConvertNode(dtpTreeNode::kValue, L"ProductName");
  Driver::queue(Step::setText(kConvertRowsTarget, kDeleteBefore, "2"));
  Driver::queue(Step::setText(kConvertRowsTarget, kRepeatSeparator, "/"));
  // Closed with Cancel on purpose: the text options must carry over to the next opening even when
  // nothing was converted.
  runConvert(false);
  ASSERT_EQ(AppDriver::selectText(story, insideElement(), insideElement()), "");
  chooseConvertNode(dtpTreeNode::kValue, L"ProductName");
  // The default text is looked at too, because the carried-over count of 2 has to disable it as
  // soon as the dialog opens, without any typing.
  Driver::queue(look(kConvertRowsDialog, {kDeleteBefore, kRepeatSeparator, kDefaultText}));
  runConvert(false);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, "2");
  EXPECT_EQ(seen[1].text, "/");
  EXPECT_FALSE(seen[2].enabled) << "a count is set";

  // Without a selection: the colour chosen last is chosen again.
  chooseConvertNode(dtpTreeNode::kObject, L"");
  Driver::queue(Step::pickEntry(kConvertRowsTarget, kColourList, std::string("Blue")));
  runConvert(false);
  // Opens the dialog a second time without picking a colour, so "Blue" can only come from the
  // opening before.
  chooseConvertNode(dtpTreeNode::kObject, L"");
  Driver::queue(look(kConvertRowsDialog, {kColourList}));
  runConvert(false);
  // One entry, not four: this look replaced the three of the earlier one.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Blue");
}
