// The line-style dialog opened by its menu action on the front document: new
// styles through the new-line-style dialog (validated), deleting selected
// rows, the table insets, and what OK and Cancel leave in the document.

#include <gmock/gmock.h>

#include "IPageItems.h"
#include "IinZOLTLogicDocPersistData.h"
#include "UiMenusFixture.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "ui/Dialogs.h"
#include "ui/Snapshot.h"

namespace {
constexpr uint32 kLineStylesAction = 0xA7B22;
const zhost::ui::Target kStylesDialog = zhost::ui::Target::dialog(4200);
const zhost::ui::Target kNewDialog = zhost::ui::Target::dialog(4300);
// The first group of widget ids belongs to the styles dialog, the second to the new-line-style
// dialog.
constexpr uint32 kNew = 0xA7BE0, kDelete = 0xA7B2A, kLoad = 0xA7B31, kList = 0xA7B2B, kTableLI = 0xA7B32;
constexpr uint32 kName = 0xA7BD2, kColour = 0xA7BD3, kWeight = 0xA7BD4, kGapColour = 0xA7B3D;

// Each test queues its steps, lets chooseAction() run the dialog through them, and then reads the
// document's data afresh, so the checks see what was stored and not what the dialog held.
class LineStyleDialogTest : public UiMenusTest {
 protected:
  void SetUp() override {
    UiMenusTest::SetUp();
    placeProductName();
    if (HasFatalFailure()) return;
    // The tests pick colours by name from the dialogs' lists, so the document needs these swatches
    // beforehand.
    for (const char* swatch : {"Red", "Black", "Paper"}) zhost::PageItems::addSwatch(doc.db(), swatch);
    dtpZOLTDocDataHolder data = inZOLTUIUtils::getZOLTDocDataHolder();
    for (const wchar_t* name : {L"B-rule", L"D-rule", L"F-rule"}) data.LS.addStyle(name);
    // String value 1 is the colour. B-rule and F-rule have none, so a colour that lands on the
    // wrong style is noticed.
    data.LS.set(L"D-rule", 1, L"Black");
    inZOLTUIUtils::setZOLTDocData(data);
    zhost::testing::clearAlerts();
    Driver::registerStep("lines picture", [this](const Step& step) {
      drawn.clear();
      return zhost::ui::snapshot(step.target, ::testing::TempDir() + "zolt-lines-" + step.text, &drawn);
    });
  }
  // Keeps the stored order, so the checks on it also cover sorting.
  static std::vector<std::wstring> styleNames() {
    std::vector<std::wstring> names;
    for (const auto& style : inZOLTUIUtils::getZOLTDocDataHolder().LS.styles) names.push_back(style.getStringValue(0));
    return names;
  }
  // A bar after each text makes the number and order of alerts part of the comparison.
  static std::string alertTexts() {
    std::string all;
    for (const auto& alert : zhost::testing::alerts()) all += alert.text + "|";
    return all;
  }
  // A new style named so, in red, of weight 2, through the new-line-style dialog.
  static void queueNewStyle(const std::string& name) {
    // Only queues: the styles dialog is still open after these steps, and the test has to queue
    // the press that closes it.
    Driver::queue(Step::press(kStylesDialog, kNew));
    Driver::queue(Step::setText(kNewDialog, kName, name));
    Driver::queue(Step::pickEntry(kNewDialog, kColour, std::string("Red")));
    Driver::queue(Step::setText(kNewDialog, kWeight, "2"));
    Driver::queue(Step::press(kNewDialog, 1));
  }
  std::vector<zhost::ui::DrawnText> drawn;
};
}  // namespace

TEST_F(LineStyleDialogTest, NewStylesAreValidatedListedSortedAndStoredWithTheInsetsOnOK) {
  Driver::queue(Step::press(kStylesDialog, kNew));
  // A missing colour keeps the dialog open; then an existing name does.
  Driver::queue(Step::setText(kNewDialog, kName, "C-rule"));
  // Refused, as no colour has been chosen yet. The next attempt has a colour but uses D-rule,
  // which SetUp created.
  Driver::queue(Step::press(kNewDialog, 1));
  Driver::queue(Step::setText(kNewDialog, kName, "D-rule"));
  Driver::queue(Step::pickEntry(kNewDialog, kColour, std::string("Red")));
  Driver::queue(Step::press(kNewDialog, 1));
  // The dialog stayed open through both refusals and kept its fields. Red from the second attempt
  // is therefore still chosen, and the stored colour below confirms it.
  Driver::queue(Step::setText(kNewDialog, kName, "C-rule"));
  Driver::queue(Step::pickEntry(kNewDialog, kGapColour, std::string("Paper")));
  Driver::queue(Step::setText(kNewDialog, kWeight, "2"));
  Driver::queue(Step::press(kNewDialog, 1));
  Driver::queue(Step::setText(kStylesDialog, kTableLI, "3"));
  Driver::queue(Step::custom("lines picture", kStylesDialog, 0, "styles.png"));
  Driver::queue(Step::press(kStylesDialog, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStylesAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_EQ(alertTexts(), "Choose a colour for the line style.|A line style of this name exists already.|");

  EXPECT_THAT(styleNames(), ::testing::ElementsAre(L"B-rule", L"C-rule", L"D-rule", L"F-rule"));
  const dtpLineStyleMap stored = inZOLTUIUtils::getZOLTDocDataHolder().LS;
  const auto added = stored.find(L"C-rule");
  ASSERT_NE(added, stored.styles.end());
  // String values 1 and 2 are the colour and the gap colour; numeric value 0 is the weight, and 5
  // and 6 are the two tints.
  EXPECT_EQ(added->getStringValue(1), L"Red");
  EXPECT_EQ(added->getStringValue(2), L"Paper");
  EXPECT_EQ(added->getNumericValue(0), 2);
  EXPECT_EQ(added->getNumericValue(5), 100) << "tints start at 100";
  EXPECT_EQ(added->getNumericValue(6), 100);
  EXPECT_EQ(stored.LI, 3);
  // The rows show the styles with the document's swatches.
  EXPECT_THAT(drawn, ::testing::Not(::testing::IsEmpty()));
  std::vector<std::string> texts;
  for (const auto& text : drawn) texts.push_back(text.text);
  EXPECT_THAT(texts, ::testing::IsSupersetOf({"Line Styles", "B-rule", "C-rule", "Red", "Black", "Table insets"}));
}

TEST_F(LineStyleDialogTest, DeletingSelectedRowsAndAddingChangeNothingUntilOKAndCancelKeepsTheDocument) {
  queueNewStyle("A-rule");
  Driver::queue(Step::custom("select tree rows", kStylesDialog, kList, "B-rule\nF-rule"));
  Driver::queue(Step::press(kStylesDialog, kDelete));
  // Cancels with one style added and two deleted, so both kinds of change must be dropped
  // together.
  Driver::queue(Step::press(kStylesDialog, 2));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStylesAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_THAT(styleNames(), ::testing::ElementsAre(L"B-rule", L"D-rule", L"F-rule")) << "Cancel stores nothing";

  // Opened again, the dialog starts from the document's table.
  Driver::queue(Step::custom("select tree rows", kStylesDialog, kList, "B-rule\nF-rule"));
  Driver::queue(Step::press(kStylesDialog, kDelete));
  Driver::queue(Step::press(kStylesDialog, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStylesAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  // A-rule is absent because its dialog was cancelled in the first round.
  EXPECT_THAT(styleNames(), ::testing::ElementsAre(L"D-rule"));
  EXPECT_EQ(inZOLTUIUtils::getZOLTDocDataHolder().LS.find(L"D-rule")->getStringValue(1), L"Black");
  EXPECT_TRUE(takeAssertions().empty());
}

TEST_F(LineStyleDialogTest, TheDeleteButtonWaitsForASelectedRow) {
  // The first press finds no selection and fails. The second deletes D-rule, which takes the
  // selection with it, so the third fails again. A failed step does not stop the queue, and
  // exactly two failures are expected.
  Driver::queue(Step::press(kStylesDialog, kDelete));
  Driver::queue(Step::custom("select tree rows", kStylesDialog, kList, "D-rule"));
  Driver::queue(Step::press(kStylesDialog, kDelete));
  Driver::queue(Step::press(kStylesDialog, kDelete));
  Driver::queue(Step::press(kStylesDialog, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStylesAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::ElementsAre(::testing::HasSubstr("is disabled"),
                                                         ::testing::HasSubstr("is disabled")));
  EXPECT_THAT(styleNames(), ::testing::ElementsAre(L"B-rule", L"F-rule"));
}

// Rows selected bottom-up are deleted as selected: taken in selection order,
// removing B-rule first would move F-rule into D-rule's place.
TEST_F(LineStyleDialogTest, StylesSelectedBottomUpAreTheOnesDeleted) {
  // The rows stand at 0, 1 and 2. Taking out position 0 and then position 1 would remove B-rule
  // and F-rule and leave D-rule, which the stored names would reveal.
  Driver::queue(Step::custom("select tree rows", kStylesDialog, kList, "D-rule\nB-rule"));
  Driver::queue(Step::press(kStylesDialog, kDelete));
  // Drawn after the deletion but before OK, so it shows that the list itself has dropped the rows.
  Driver::queue(Step::custom("lines picture", kStylesDialog, 0, "styles-deleted.png"));
  Driver::queue(Step::press(kStylesDialog, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStylesAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  std::vector<std::string> texts;
  for (const auto& text : drawn) texts.push_back(text.text);
  EXPECT_THAT(texts, ::testing::Contains("F-rule"));
  EXPECT_THAT(texts, ::testing::Not(::testing::Contains("B-rule")));
  EXPECT_THAT(texts, ::testing::Not(::testing::Contains("D-rule")));
  EXPECT_THAT(styleNames(), ::testing::ElementsAre(L"F-rule"));
}

TEST_F(LineStyleDialogTest, LoadingADocumentsStylesReplacesThoseOfTheSameNameAndAddsTheOthersSorted) {
  layoutfixture::Doc other = layoutfixture::newDocument("other.indd");
  dtpZOLTDocDataHolder data;
  // Added out of order, with E-rule as the one name the open document does not have.
  for (const wchar_t* name : {L"F-rule", L"E-rule", L"B-rule"}) data.LS.addStyle(name);
  data.LS.set(L"B-rule", 1, L"Paper");
  data.LS.set(L"F-rule", 1, L"Red");
  // Written through the other document's own interface, so the document under test keeps its
  // styles.
  InterfacePtr<IinZOLTLogicDocPersistData>(other.ref)->setDataHolder(data);
  const std::string file = (root / "other.indd").string();
  ASSERT_EQ(zhost::Documents::save(other.db(), file), kSuccess);
  zhost::Documents::close(other.db());
  // The menu action works on the front document, so the one under test has to be brought back
  // there.
  ASSERT_EQ(AppDriver::bringToFront(doc.db()), "");

  // A cancelled choice loads nothing.
  Driver::queue(Step::answerChooser(""));
  // The chooser opens during this press, so its answer has to be queued ahead of it.
  Driver::queue(Step::press(kStylesDialog, kLoad));
  Driver::queue(Step::answerChooser(file));
  Driver::queue(Step::press(kStylesDialog, kLoad));
  Driver::queue(Step::press(kStylesDialog, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStylesAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  // E-rule takes its sorted place. B-rule and F-rule had no colour and now carry those of the
  // loaded file.
  EXPECT_THAT(styleNames(), ::testing::ElementsAre(L"B-rule", L"D-rule", L"E-rule", L"F-rule"));
  const dtpLineStyleMap stored = inZOLTUIUtils::getZOLTDocDataHolder().LS;
  EXPECT_EQ(stored.find(L"B-rule")->getStringValue(1), L"Paper");
  EXPECT_EQ(stored.find(L"D-rule")->getStringValue(1), L"Black") << "a style only in the table stays";
  EXPECT_EQ(stored.find(L"F-rule")->getStringValue(1), L"Red");
}

TEST_F(LineStyleDialogTest, RowEditsGoToTheirStyleAndAreStoredOnlyOnOK) {
  // The first row is B-rule's.
  constexpr uint32 kRowColour = 0xA7B2E, kRowWeight = 0xA7B2F, kRowGapTint = 0xA7B44;
  // The same edits are made twice, first cancelled and then confirmed. After Cancel the values
  // must still be the empty colour and the zeros that SetUp left.
  for (const int32 button : {2, 1}) {
    Driver::queue(Step::pickEntry(kStylesDialog, kRowColour, std::string("Red")));
    Driver::queue(Step::setText(kStylesDialog, kRowWeight, "1.5"));
    Driver::queue(Step::setText(kStylesDialog, kRowGapTint, "40"));
    Driver::queue(Step::press(kStylesDialog, button));
    ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStylesAction)), "");
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    const dtpLineStyleMap stored = inZOLTUIUtils::getZOLTDocDataHolder().LS;
    const auto edited = stored.find(L"B-rule");
    ASSERT_NE(edited, stored.styles.end());
    EXPECT_EQ(edited->getStringValue(1), button == 1 ? L"Red" : L"") << "button " << button;
    EXPECT_EQ(edited->getNumericValue(0), button == 1 ? 1.5 : 0);
    // Numeric value 6 is the gap tint. It starts at 0 here because addStyle() made this style; one
    // made in the new-line-style dialog starts at 100.
    EXPECT_EQ(edited->getNumericValue(6), button == 1 ? 40 : 0);
    EXPECT_EQ(stored.find(L"D-rule")->getStringValue(1), L"Black") << "the other rows keep theirs";
  }
}

TEST_F(LineStyleDialogTest, NumberFieldsHoldingZeroShowIt) {
  // B-rule's numbers (its row is the first) and the table insets are all 0;
  // a new style's tints start at 100.
  const std::vector<uint32> tableAndRow = {0xA7B32, 0xA7B33, 0xA7B34, 0xA7B35, 0xA7B2F, 0xA7B36,
                                           0xA7B37, 0xA7B38, 0xA7B39, 0xA7B40, 0xA7B44};
  const std::vector<uint32> newStyle = {0xA7B3A, 0xA7B3E};
  // Filled by the step below while the dialogs are open and checked after both have closed.
  std::map<uint32, std::string> shown;
  Driver::registerStep("read numbers", [&](const Step& step) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    // Reads the front dialog, so the step has to be queued while the dialog it is meant for is on
    // top.
    IDialog* front = mgr ? mgr->GetFrontmostDialog() : nullptr;
    InterfacePtr<IPanelControlData> panel(front ? front->GetDialogPanel() : nullptr,
                                          PMIID(IPanelControlData::kDefaultIID));
    for (const uint32 id : step.value == 0 ? tableAndRow : newStyle) {
      InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(WidgetID(id)) : nullptr,
                                          PMIID(ITextControlData::kDefaultIID));
      shown[(step.value == 0 ? 0 : 0x1000000) + id] = text ? text->GetString().GetUTF8String() : "<none>";
    }
    return std::string();
  });
  Driver::queue(Step::custom("read numbers", kStylesDialog, 0, "", 0));
  Driver::queue(Step::press(kStylesDialog, kNew));
  Driver::queue(Step::custom("read numbers", kNewDialog, 0, "", 1));
  // Both dialogs are cancelled, as the test only looks at what they show.
  Driver::queue(Step::press(kNewDialog, 2));
  Driver::queue(Step::press(kStylesDialog, 2));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kLineStylesAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  for (const uint32 id : tableAndRow) EXPECT_EQ(shown[id], "0") << std::hex << id;
  for (const uint32 id : newStyle) EXPECT_EQ(shown[0x1000000 + id], "100") << "new style " << std::hex << id;
}
