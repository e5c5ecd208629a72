// The stroke types of line styles: each row's stroke-type list shows its
// style's "LT" and stores a pick, the new-line-style dialog starts at solid
// and stores its pick, all reaching the document only on OK.

#include <gmock/gmock.h>

#include "HostTesting.h"
#include "UiMenusFixture.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "ui/Dialogs.h"
#include "ui/Snapshot.h"
#include "ui/StrokeTypes.h"

namespace {
constexpr uint32 kLineStrokeAction = 0xA7B22;
const zhost::ui::Target kLineStrokeStyles = zhost::ui::Target::dialog(4200);
const zhost::ui::Target kLineStrokeNew = zhost::ui::Target::dialog(4300);
constexpr uint32 kLineStrokeRowList = 0xA7B42, kLineStrokeNewList = 0xA7B3C;
constexpr WidgetID kLineStrokeRowName{0xA7B2D};

// The open dialog's panel for a step, nil when the target is not open.
IPanelControlData* lineStrokePanel(const zhost::ui::Target& target) {
  // Searches all open dialogs by resource id instead of taking the front one, so a dialog is found
  // even with another on top of it.
  InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  for (int32 i = 0; mgr && i < mgr->GetOpenDialogCount(); ++i) {
    IDialog* dialog = mgr->GetNthOpenDialog(i);
    if (!dialog || dialog->GetRsrcID() != target.id) continue;
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
    // The InterfacePtr gives up its reference on return, so the caller holds none of its own.
    return panel.get();
  }
  return nil;
}

// "name=stroke type shown" for every row under the panel, in order.
void lineStrokeRows(IPanelControlData* panel, std::vector<std::string>& rows) {
  // A child panel counts as a row when it has both the name and the stroke-type text within one
  // level; otherwise it is searched in turn. Rows are appended, so the caller empties the list
  // first.
  for (int32 i = 0; panel && i < panel->Length(); ++i) {
    InterfacePtr<IPanelControlData> inner(panel->GetWidget(i), PMIID(IPanelControlData::kDefaultIID));
    if (!inner) continue;
    InterfacePtr<ITextControlData> name(inner->FindWidget(kLineStrokeRowName, 1), PMIID(ITextControlData::kDefaultIID));
    InterfacePtr<ITextControlData> type(inner->FindWidget(WidgetID(kLineStrokeRowList), 1),
                                        PMIID(ITextControlData::kDefaultIID));
    if (name && type)
      rows.push_back(name->GetString().GetUTF8String() + "=" + type->GetString().GetUTF8String());
    else
      lineStrokeRows(inner.get(), rows);
  }
}

// Prepares a document with three styles and registers steps that run while a dialog is open. They
// leave what they saw in rows and drawn, which the tests examine once the dialog has closed.
class LineStrokeTypeTest : public UiMenusTest {
 protected:
  void SetUp() override {
    UiMenusTest::SetUp();
    placeProductName();
    // A fatal failure in the calls above returns only from the function it happened in, so it has
    // to be checked here.
    if (HasFatalFailure()) return;
    zhost::PageItems::addSwatch(doc.db(), "Black");
    dtpZOLTDocDataHolder data = inZOLTUIUtils::getZOLTDocDataHolder();
    for (const wchar_t* name : {L"B-rule", L"D-rule", L"F-rule"}) data.LS.addStyle(name);
    data.LS.set(L"D-rule", 1, L"Black");
    // B-rule gets a dashed stroke and D-rule a solid one, while F-rule is left without any, to
    // tell an absent type from a solid one.
    data.LS.setStrokeType(L"B-rule", false, zhost::ui::kDashedStrokeType.Get());
    data.LS.setStrokeType(L"D-rule", false, zhost::ui::kSolidStrokeType.Get());
    inZOLTUIUtils::setZOLTDocData(data);
    // Empties the list of assertions, so that the checks at the end of a test see only what the
    // test itself raised.
    takeAssertions();
    // A step returns an empty string on success; other text is its failure message.
    Driver::registerStep("line stroke rows", [this](const Step& step) {
      rows.clear();
      IPanelControlData* panel = lineStrokePanel(step.target);
      if (!panel) return std::string("dialog not open");
      lineStrokeRows(panel, rows);
      return std::string();
    });
    Driver::registerStep("line stroke picture", [this](const Step& step) {
      drawn.clear();
      return zhost::ui::snapshot(step.target, ::testing::TempDir() + "zolt-line-strokes-" + step.text, &drawn);
    });
    // Takes the stroke-type list interface off the first row's list.
    Driver::registerStep("line stroke drop list", [](const Step& step) {
      IPanelControlData* panel = lineStrokePanel(step.target);
      IControlView* list = panel ? panel->FindWidget(WidgetID(kLineStrokeRowList)) : nil;
      if (!list) return std::string("no stroke-type list");
      zhost::testing::removeInterface(list, PMIID(IStrokeTypeListController::kDefaultIID));
      return std::string();
    });
  }
  static uint32_t storedStrokeType(const wchar_t* name) {
    // A named copy, because the iterator found below points into it. An unknown style gives
    // 0xFFFFFFFF, which keeps it apart from the 0 of a style without a stroke type.
    const dtpLineStyleMap stored = inZOLTUIUtils::getZOLTDocDataHolder().LS;
    const auto found = stored.find(name);
    return found == stored.styles.end() ? 0xFFFFFFFFu : found->getLineType(false);
  }
  // Looks for an exact match among the texts of the latest picture, not for a part of one.
  bool drew(const std::string& text) const {
    for (const auto& t : drawn)
      if (t.text == text) return true;
    return false;
  }
  std::vector<std::string> rows;
  std::vector<zhost::ui::DrawnText> drawn;
};
}  // namespace

TEST_F(LineStrokeTypeTest, RowsShowTheirStrokeTypeAndAPickIsStoredOnlyOnOK) {
  // The first row is B-rule's.
  for (const int32 button : {2, 1}) {
    // Steps are queued first and run in order once chooseAction() opens the dialog. Button 2
    // cancels and 1 confirms. With Cancel first, the second round also shows that the document was
    // left alone, since the rows are read before the pick and must look the same.
    Driver::queue(Step::custom("line stroke rows", kLineStrokeStyles));
    Driver::queue(Step::custom("line stroke picture", kLineStrokeStyles, 0, "rows.png"));
    Driver::queue(Step::pickEntry(kLineStrokeStyles, kLineStrokeRowList, std::string("Wavy")));
    Driver::queue(Step::press(kLineStrokeStyles, button));
    ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStrokeAction)), "");
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    EXPECT_THAT(rows, ::testing::ElementsAre("B-rule=Dashed", "D-rule=Solid", "F-rule="))
        << "a style without a stroke type shows none";
    EXPECT_TRUE(drew("Dashed") && drew("Solid") && drew("Type"));
    // 0x7FEA8 is the dashed type SetUp stored for B-rule, and 0x5A29 below is D-rule's solid one.
    EXPECT_EQ(storedStrokeType(L"B-rule"), button == 1 ? zhost::ui::kWavyStrokeType.Get() : 0x7FEA8u)
        << "button " << button;
    EXPECT_EQ(storedStrokeType(L"D-rule"), 0x5A29u) << "showing a row stores nothing";
    EXPECT_EQ(storedStrokeType(L"F-rule"), 0u);
    // Reading 0 is not enough: the attribute itself must be absent, so that confirming the dialog
    // has not written a default.
    EXPECT_FALSE(inZOLTUIUtils::getZOLTDocDataHolder().LS.find(L"F-rule")->hasAttribute(L"LT"));
  }
  EXPECT_THAT(takeAssertions(), ::testing::IsEmpty());
}

TEST_F(LineStrokeTypeTest, ARowListWithoutItsStrokeTypeStoresNothingAndTellsWhy) {
  // The interface has to go before the pick, so that the handler meets a list without it. B-rule
  // then keeps its dashed type, and a single assertion names what was absent.
  Driver::queue(Step::custom("line stroke drop list", kLineStrokeStyles));
  Driver::queue(Step::pickEntry(kLineStrokeStyles, kLineStrokeRowList, std::string("Dotted")));
  Driver::queue(Step::press(kLineStrokeStyles, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStrokeAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_EQ(storedStrokeType(L"B-rule"), 0x7FEA8u);
  EXPECT_THAT(takeAssertions(), ::testing::ElementsAre("strokeTypeList"));
}

// New styles start solid; a pick in the new-line-style dialog is their "LT".
TEST_F(LineStrokeTypeTest, NewStylesStoreTheStrokeTypeOfTheirDialog) {
  const struct {
    const char* name;
    const char* picked;  // nothing picked when empty
    uint32_t stored;
  } cases[] = {{"A-rule", "", 0x5A29u}, {"C-rule", "Dotted", zhost::ui::kDottedStrokeType.Get()}};
  // Both rounds use the same document, so A-rule is already stored when C-rule is added.
  for (const auto& c : cases) {
    Driver::queue(Step::press(kLineStrokeStyles, 0xA7BE0));
    Driver::queue(Step::setText(kLineStrokeNew, 0xA7BD2, c.name));
    Driver::queue(Step::pickEntry(kLineStrokeNew, 0xA7BD3, std::string("Black")));
    if (*c.picked) Driver::queue(Step::pickEntry(kLineStrokeNew, kLineStrokeNewList, std::string(c.picked)));
    Driver::queue(Step::custom("line stroke picture", kLineStrokeNew, 0, std::string("new-") + c.name + ".png"));
    Driver::queue(Step::press(kLineStrokeNew, 1));
    // The first OK only hands the new style to the styles dialog; this one writes it to the
    // document.
    Driver::queue(Step::press(kLineStrokeStyles, 1));
    ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStrokeAction)), "");
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    EXPECT_TRUE(drew(*c.picked ? c.picked : "Solid")) << c.name;
    EXPECT_EQ(storedStrokeType(L"B-rule"), 0x7FEA8u);
    // Widens the name character by character; the 6 is the length of names such as A-rule.
    EXPECT_EQ(storedStrokeType(std::wstring(c.name, c.name + 6).c_str()), c.stored) << c.name;
  }
  EXPECT_THAT(takeAssertions(), ::testing::IsEmpty());
}
