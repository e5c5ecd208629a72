// The convert-to-links dialog as the menu's convert action opens it: the
// conversion readied for the selection and the structure view's node, the
// background colour without a selection, and Cancel.

#include <gmock/gmock.h>

#include "IPageItems.h"
#include "UiSaveFixture.h"
#include "indesign/uiCode/convertlinks/inZOLTUIConvertToZOLTLinksDialogController.h"

namespace {
constexpr int32 kConvert = 4730;
constexpr uint32 kConvertAction = 0xA7B34;
constexpr uint32 kColourCaption = 0xA7C00;
constexpr uint32 kColour = 0xA7C01;
const zhost::ui::Target kConvertDialog = zhost::ui::Target::dialog(kConvert);

// Each test readies a selection and a node, queues the dialog's steps, then fires the menu action.
// The steps must be queued first, because chooseAction() comes back only after the dialog has been
// answered, and the results are read from state() afterwards.
class ConvertDialogTest : public UiSaveTest {
 protected:
  // The structure view with the node selected, and the convert action readying its conversion here.
  void chooseNode(const dtpTreeNode& chosen) {
    selectNodes({chosen});
    inZOLTUIHooks::install();
    inZOLTSaveDocToDBWidgetSupport::setPlanChooser(nullptr);
  }
  static dtpTreeNode valueNode() {
    dtpTreeNode n = node(dtpTreeNode::kValue, spade());
    n.attribID = dtpAttribID(L"ProductName");
    return n;
  }
  // Returns a reference to the action component's one static state, so a test can assign to it as
  // well as read it, and values stay there until something overwrites them.
  static auto& state() { return inZOLTUIActionComponent::convertDialogState(); }
};
}  // namespace

TEST_F(ConvertDialogTest, WithoutASelectionOnlyTheColourIsAskedAndOKConvertsTheObject) {
  makeStandardVersionCurrent();
  const UIDRef plain = zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0), PMRect(0, 300, 200, 340));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(plain), 0, std::string("Spade")));
  chooseNode(node(dtpTreeNode::kObject, spade()));
  for (const char* name : {"Yellow", "Blue"}) zhost::PageItems::addSwatch(doc.db(), name);
  double dialogBottom = 0;
  // The look records only the widgets it is given, so the panel's own bottom edge needs a step
  // that runs while the dialog is still open. The lambda writes to a local of this test, so the
  // step is only usable within it.
  Driver::registerStep("convert frame", [&](const Step&) {
    IDialog* dialog = frontDialog();
    if (!dialog) return std::string("no dialog");
    dialogBottom = double(dialog->GetDialogPanel()->GetFrame().Bottom());
    return std::string();
  });
  Driver::queue(picture(kConvert, "convert-colour.png"));
  Driver::queue(look(kConvert, {kColourCaption, kColour}));
  Driver::queue(Step::custom("convert frame", kConvertDialog));
  // Blue is picked before the blank entry so that the empty colour checked below proves the blank
  // replaced a real choice, and not merely that nothing was chosen.
  Driver::queue(Step::pickEntry(kConvertDialog, kColour, std::string("Blue")));
  Driver::queue(Step::pickEntry(kConvertDialog, kColour, 0));
  Driver::queue(Step::press(kConvertDialog, 1));
  takeLog();
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kConvertAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].visible);
  EXPECT_EQ(seen[1].entries, (std::vector<std::string>{" ", "Yellow", "Blue"}))
      << "the blank entry (no colour), then the document's swatches";
  EXPECT_EQ(seen[1].bottom, 25.0) << "moved to the top";
  // The colour row ends at 25, followed by a gap of 5 and a button row of 23: 25 + 5 + 23 = 53.
  EXPECT_EQ(dialogBottom, 53.0) << "one button row below the colour";
  EXPECT_EQ(state().result, 1);
  EXPECT_EQ(state().placeData.getCurrentObjectRef(), spade());
  EXPECT_TRUE(state().backgroundColour.empty()) << "the blank entry chosen last";
  EXPECT_NE(takeLog().find("convertToZOLTLinks"), std::string::npos) << "the conversion ran";
}

TEST_F(ConvertDialogTest, CancelTellsTheActionToDoNothing) {
  chooseNode(node(dtpTreeNode::kObject, spade()));
  // Noted before the action runs, so the check after Cancel compares with the document's own value
  // and not with a fixed one.
  const int32 kind = docCmd()->getDocDataHolder().DL;
  Driver::queue(Step::press(kConvertDialog, 2));
  takeLog();
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kConvertAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_EQ(state().result, 2);
  EXPECT_EQ(docCmd()->getDocDataHolder().DL, kind);
  EXPECT_EQ(takeLog().find("xmlAction"), std::string::npos) << "nothing sent";
}

// Calls prepareConversion() directly, without opening the dialog, and checks how it splits the
// node's data between placeData and linkData for each kind of selection.
TEST_F(ConvertDialogTest, TheConversionIsReadiedForWhatIsSelected) {
  const UIDRef rectangle = doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(300, 300, 400, 400));
  struct Case {
    const char* name;
    std::function<std::string()> select;  // empty: no suite
    int32 mode;
    std::size_t entries;
    int32 textType;
    bool attributeInLinkData;
  };
  const Case cases[] = {
      {"text selection", [&] { return AppDriver::selectText(story, insideElement(), insideElement()); }, 0, 1, 1,
       false},
      {"graphic frame", [&] { return AppDriver::selectPageItems(UIDList(rectangle)); }, 0, 0, 0, true},
      {"no suite", nullptr, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state outlives a loop pass, so without this reset a case could pass on values left by
    // the one before it.
    state() = inZOLTUIActionComponent::ConvertDialogState();
    // Stays nil in the case without a select function, which is how prepareConversion() is told
    // that there is no suite.
    InterfacePtr<IinZOLTUISuite> suite;
    if (c.select) {
      ASSERT_EQ(c.select(), "");
      suite = InterfacePtr<IinZOLTUISuite>(context()->GetContextSelection(), PMIID(IinZOLTUISuite::kDefaultIID));
      ASSERT_TRUE(suite);
    }
    inZOLTUIConvertToZOLTLinksDialogController::prepareConversion(suite.get(), valueNode());
    EXPECT_EQ(inZOLTUIConvertToZOLTLinksDialogController::sConvertSuite, suite.get());
    // Before any button is pressed, result holds the mode: 0 with a suite, 1 without one.
    EXPECT_EQ(state().result, c.mode);
    EXPECT_EQ(state().placeData.getPlaceEntryCount(), c.entries);
    EXPECT_EQ(state().placeData.getCurrentTextType(), c.textType);
    // Compared as a bool so that the cases expecting false also prove the attribute was kept out
    // of the link data. Only the graphic frame, which gets no place entry, carries it there.
    EXPECT_EQ(state().linkData.A == dtpAttribID(L"ProductName"), c.attributeInLinkData);
    // The case without a suite also has one entry, but its mode is 1, so this check covers the
    // text selection alone.
    if (c.entries == 1 && c.mode == 0) {
      EXPECT_EQ(state().placeData.getCurrentAttribID(), dtpAttribID(L"ProductName"));
    }
  }
}
