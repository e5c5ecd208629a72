// The dialogs that choose what an update or a repair may change: the update
// dialog of the whole document (its request read by the menu action), the
// transformation select dialog of a transformation row, and the invalid
// transformations dialog that repairs the ticked entries of the document.

#include "UiLogOptions.h"
#include "UiUpdateFixture.h"
#include "generic/uiModels/dtpAttrTreeController.h"
#include "generic/uiModels/dtpAttrTreeModel.h"
#include "generic/uiModels/dtpObjectListUpdateModel.h"
#include "indesign/uiCode/invalidtrans/inZOLTUIITDialogController.h"
#include "indesign/uiCode/update/inZOLTUITransSelectDialogController.h"
#include "indesign/uiCode/shell/actions/inZOLTUIActionComponent.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"

namespace {
// Choosing this action opens the dialog kUpdate and then acts on its answer. Tests that need the
// request carried out go this way; the one that looks at the tree alone calls showDialog.
constexpr uint32 kWholeUpdateAction = 0xA7B07;
constexpr int32 kUpdate = 2140;

// Looks for part anywhere inside a text, so a label drawn together with other words still counts.
// With no texts at all the answer is false.
bool drawnHolds(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& text : texts)
    if (text.find(part) != std::string::npos) return true;
  return false;
}

// A transformation row as the template settings hold one.
class TestTransformationRow : public inZOLTUITransSelectDialogController::Row {
 public:
  const std::vector<dtpTransformation>& getSpecificTransformations() const override { return specific; }
  const std::vector<dtpTransformation>& getGenericTransformations() const override { return generic; }
  // Keeps both the value and the call: chosen tells where the row ended, events how it got there.
  void setTransformation(const dtpTransformation& transformation) override {
    chosen = transformation;
    events.push_back("set " + dtpZOLTStringUtils::toUTF8(transformation.name));
  }
  void clearTransformation() override {
    chosen = dtpTransformation();
    events.push_back("cleared");
  }
  std::vector<dtpTransformation> specific, generic;
  // Starts with a value of its own, so that a row left alone (T-KEEP) can be told from a cleared
  // one (empty ID).
  dtpTransformation chosen{L"OK", L"T-KEEP", L"Keep"};
  // Calls are appended, so a second set or clear within one dialog shows as an extra entry that
  // chosen alone would hide.
  std::vector<std::string> events;
};
}  // namespace

// Adds the clean-up of the static state these dialogs leave behind: the current row, the action
// component and the attribute tree.
class UpdateChoiceDialogsTest : public UiUpdateTest {
 protected:
  void TearDown() override {
    // The row is a local of the test body and no longer exists here, so the pointer is dropped
    // before the rest is taken down.
    inZOLTUITransSelectDialogController::setCurrentRow(nullptr);
    inZOLTUIActionComponent::resetForTesting();
    dtpAttrTreeController::resetForTesting();
    UiUpdateTest::TearDown();
  }
};

TEST_F(UpdateChoiceDialogsTest, TheWholeDocumentIsUpdatedOnlyWhenSomethingToUpdateIsTicked) {
  PageItemDocument document("whole.indd");
  const UIDRef shears = placeValue(document, PMRect(36, 36, 300, 80), "P-SHEARS", "Price");
  // Brings the frame to the 34.50 that SetUp put on the server, so a 36.00 seen later can come
  // only from the dialog's update.
  ASSERT_TRUE(updateEverything(document));
  changeOnServer("P-SHEARS", "Price", "36.00");
  const Target dialog = Target::dialog(kUpdate);
  struct Case {
    const char* name;
    // Widget IDs of the check boxes, ticked in this order before the button is pressed.
    std::vector<uint32> ticks;
    bool ok;
    bool updated;
  };
  // The case that updates has to be last: once the frame reads 36.00, a following case that
  // expects no update would fail. The first two show that OK alone is not enough, the third that a
  // full choice is dropped on cancel.
  const Case cases[] = {
      {"forced alone", {0xA7BE0}, true, false},
      {"table contents alone", {0xA7B2D}, true, false},
      {"everything, cancelled", {0xA7B2E}, false, false},
      {"everything", {0xA7B2E}, true, true},
  };
  for (const Case& c : cases) {
    // Steps are queued before the action is chosen, because chooseAction returns only after the
    // dialog was closed by the press.
    for (uint32 box : c.ticks) Driver::queue(Step::setChecked(dialog, box, true));
    Driver::queue(picture(kUpdate, std::string("update-") + c.name + ".png"));
    // Button 1 is OK and button 2 is Cancel, in the other dialogs of these tests too.
    Driver::queue(Step::press(dialog, c.ok ? 1 : 2));
    EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kWholeUpdateAction)), "") << c.name;
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty()) << c.name;
    // Compared with c.updated in both directions, so an update that should not have happened fails
    // as well.
    EXPECT_EQ(storyText(shears).find("36.00") != std::string::npos, c.updated) << c.name;
  }
  // The picture of the last opening: every leaf ticked, and no raw key.
  const std::vector<std::string> texts = drawnTexts();
  EXPECT_TRUE(drawnHolds(texts, "Update document"));
  EXPECT_FALSE(drawnHolds(texts, "0xa7b00k")) << ::testing::PrintToString(texts);
  dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  // The total is taken from the controller and not written down, so the test holds when leaves are
  // added. The check for more than zero keeps "0 / 0 chosen" from passing.
  const int32 leaves = controller.countLeaves(controller.getRootPath());
  EXPECT_GT(leaves, 0);
  EXPECT_TRUE(drawnHolds(texts, std::to_string(leaves) + " / " + std::to_string(leaves) + " chosen"));
}

// A table type group the server lists below itself, ticked in the dialog: OK
// collects its table types down to the depth bound and returns, with one line.
TEST_F(UpdateChoiceDialogsTest, ATickedTableTypeGroupThatListsItselfIsCollectedDownToTheBoundOnly) {
  PageItemDocument document("loop.indd");
  // The options file is written before the log is reset and initialised again, so that the new log
  // starts with the controller's errors switched on.
  writeUiLogOptions(processFolder(), logPath, {{"generic/dtpAttrTreeController.cpp", "error"}});
  dtpLog::resetForTesting();
  dtpLog::getInstance().initialise();
  // The same list answers whichever parent is asked about, so LOOP is found below LOOP again at
  // the next level, with the plain table type SIZES beside it.
  server().answerRaw("/IntegrationAPI/TableTypeWS",
                     ZoltTestServer::envelope("<tableType:getListResponse><result><value><id>LOOP</id>"
                                              "<name>Loop</name><isGroup>true</isGroup></value><value><id>SIZES</id>"
                                              "<name>Sizes</name><isGroup>false</isGroup></value><status>OK</status>"
                                              "</result></tableType:getListResponse>"),
                     0);
  // As the row's check box does when the user ticks the group (listed first) below "Table types".
  Driver::registerStep("tick the loop", [](const Step&) {
    dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
    const dtpIntPath tables = dtpIntPath::getChild(controller.getRootPath(), dtpAttrTreeController::kTableTypes);
    // The children have to be fetched by expanding before they can be counted or ticked.
    controller.expandNode(tables);
    // Guards the index used next: with another list, child 0 might not be the group. The returned
    // text ends up among the driver's failures.
    if (dtpAttrTreeModel::getInstance().getNode(tables).childCount != 2) return std::string("not the two listed");
    controller.setCheckState(dtpIntPath::getChild(tables, 0), true);
    return std::string();
  });
  const Target dialog = Target::dialog(kUpdate);
  Driver::queue(Step::custom("tick the loop", dialog));
  Driver::queue(Step::press(dialog, 1));
  // Throws away what was logged up to here, so that the count below covers the action alone.
  takeLog();
  EXPECT_EQ(zhost::ui::AppDriver::chooseAction(ActionID(kWholeUpdateAction)), "");
  server().resetFailures();
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  const std::string log = takeLog();
  // One group per level makes the descent a single chain, which meets the bound once. More lines
  // would mean that a level was walked repeatedly.
  EXPECT_EQ(count(log, "table types deeper than 32 levels"), 1) << log;
  // SIZES is met at level after level but the set holds it once. LOOP is a group and is not
  // collected itself.
  EXPECT_EQ(dtpAttrTreeController::getInstance().updateOptions.tableSet, std::set<dtpAttribID>{dtpAttribID(L"SIZES")});
}

TEST_F(UpdateChoiceDialogsTest, ClearingTableContentsDisablesTheTableAttributesAndKeepsTheirTicks) {
  PageItemDocument document("tables.indd");
  const Target dialog = Target::dialog(kUpdate);
  // Ticking everything first gives the table attributes a tick that can be kept.
  Driver::queue(Step::setChecked(dialog, 0xA7B2E, true));
  Driver::queue(Step::setChecked(dialog, 0xA7B2D, true));
  // Ticked and then cleared, so that the dialog handles the change to "off" and not merely a box
  // that was never on.
  Driver::queue(Step::setChecked(dialog, 0xA7B2D, false));
  // Cancelled because only the tree's state matters here; the controller and its model can still
  // be read after the dialog has closed.
  Driver::queue(Step::press(dialog, 2));
  inZOLTUIUtils::showDialog(kUpdate, true);
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  // Index 5 below the root is the node of the table attributes.
  const dtpIntPath tables = dtpIntPath::getChild(controller.getRootPath(), 5);
  const dtpAttrTreeNode& node = dtpAttrTreeModel::getInstance().getNode(tables);
  EXPECT_FALSE(node.enabled);
  // A node can be disabled and ticked at once: enabled and checkState are separate, so the choice
  // is there again when table contents are ticked later.
  EXPECT_EQ(node.checkState, 1) << "the tick stays";
}

TEST_F(UpdateChoiceDialogsTest, TheTransformationChosenOnOkGoesToTheRowAndAnythingElseClearsIt) {
  TestTransformationRow row;
  // The generic list stays empty on purpose, which lets the loop check that its group is shown all
  // the same.
  row.specific = {{L"OK", L"T-UP", L"Upper"}, {L"OK", L"T-LOW", L"Lower"}};
  // The dialog takes its lists from the current row and writes its answer there, so the row is set
  // before the first opening.
  inZOLTUITransSelectDialogController::setCurrentRow(&row);
  const Target dialog = Target::dialog(2400);
  // Rows are found by their text. A transformation can be selected only after its group was
  // expanded, which fixes the order of the steps in a case.
  const auto expand = [&](const char* group) { return Step::custom("expand tree row", dialog, 0xA7BD8, group); };
  const auto select = [&](const char* text) { return Step::custom("select tree rows", dialog, 0xA7BD8, text); };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool ok;
    const char* event;  // nothing when the row is left alone
    const wchar_t* id;
  };
  // Lower is handed to the row as T-LOW. A selected group is no transformation, so OK clears the
  // row just as it does with nothing selected, and T-KEEP gives way to an empty ID. Cancel makes
  // no call at all, although Upper was selected.
  const Case cases[] = {
      {"a specific one", {expand("Specific"), select("Lower")}, true, "set Lower", L"T-LOW"},
      {"a group", {select("Generic")}, true, "cleared", L""},
      {"nothing", {}, true, "cleared", L""},
      {"cancelled", {expand("Specific"), select("Upper")}, false, nullptr, L"T-KEEP"},
  };
  for (const Case& c : cases) {
    // The cases share one row, so its value and its events are put back before each opening.
    row.chosen = dtpTransformation(L"OK", L"T-KEEP", L"Keep");
    row.events.clear();
    for (const Step& step : c.steps) Driver::queue(step);
    Driver::queue(picture(2400, "transformations.png"));
    Driver::queue(Step::press(dialog, c.ok ? 1 : 2));
    inZOLTUIUtils::showDialog(2400, true);
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty()) << c.name;
    // The whole list is compared, so a clear followed by a set would fail even though the final
    // value is right.
    EXPECT_EQ(row.events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.name;
    EXPECT_EQ(row.chosen.transformationID.getID(), c.id) << c.name;
    // Both groups show, the generic one also while its list is empty.
    EXPECT_TRUE(drawnHolds(drawnTexts(), "Specific")) << c.name;
    EXPECT_TRUE(drawnHolds(drawnTexts(), "Generic")) << c.name;
  }
  // Closing the dialog does not reset the pointer, whichever button was pressed; whoever set the
  // row has to take it away, as TearDown does.
  EXPECT_EQ(inZOLTUITransSelectDialogController::getCurrentRow(), &row) << "the row stays current";
}

TEST_F(UpdateChoiceDialogsTest, OnlyTheTickedInvalidTransformationsAreRepaired) {
  PageItemDocument document("transformations.indd");
  const UIDRef frame = zhost::Text::createTextFrame(document.spreadLayer(), PMRect(36, 36, 400, 100), {});
  // Both tags name a transformation the server does not know, on two different attributes, so the
  // repair of one can be told from that of the other.
  zhost::Text::insert(zhost::Text::story(frame), 0,
                      "<ZOLTREF A=\"Price\" TN=\"NO-SUCH-ONE\" C=\"EN\" O=\"P-SHEARS\" OT=\"Product\" W=\"Main\" /> "
                      "<ZOLTREF A=\"Name\" TN=\"NOR-THIS\" C=\"EN\" O=\"P-SHEARS\" OT=\"Product\" W=\"Main\" />");
  InterfacePtr<IinZOLTLogicDocCmd> commands = commandsOf(document);
  dtpTransformationSet invalid;
  commands->getInvalidTransformations(invalid);
  // The pairs are attribute and transformation name. Name comes before Price in the set although
  // its tag stands second in the text, and the dialog's rows follow the set.
  ASSERT_EQ(invalid, (dtpTransformationSet{{L"Name", L"NOR-THIS"}, {L"Price", L"NO-SUCH-ONE"}}));
  inZOLTUIITDialogController::setEntries(invalid);
  // Choosing all entries beforehand gives the opening something to undo. If the choice survived,
  // the first OK below would repair both entries.
  inZOLTUIITDialogController::chooseAll();  // opening starts with nothing chosen
  const Target dialog = Target::dialog(4900);

  // OK with nothing ticked asks for no repair.
  Driver::queue(Step::press(dialog, 1));
  inZOLTUIUtils::showDialog(4900, true);
  dtpTransformationSet still;
  commands->getInvalidTransformations(still);
  // Equal to the first answer, so the empty OK changed nothing in the document.
  EXPECT_EQ(still, invalid);

  // The box has the same widget ID in every row; without a row number the step takes the first
  // one.
  Driver::queue(Step::setChecked(dialog, 0xA7B2D, true));  // the first row: Name
  Driver::queue(picture(4900, "invalid-transformations.png"));
  Driver::queue(Step::press(dialog, 1));
  inZOLTUIUtils::showDialog(4900, true);
  // Failures gather over both openings, so this one check covers the steps of the first as well.
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_TRUE(drawnHolds(drawnTexts(), "NO-SUCH-ONE"));
  // Emptied so that the comparison rests on this call's answer and not on entries from the earlier
  // one.
  still.clear();
  commands->getInvalidTransformations(still);
  // The pair of the ticked row is gone and the other one is untouched, although both tags stand in
  // the same story.
  EXPECT_EQ(still, (dtpTransformationSet{{L"Price", L"NO-SUCH-ONE"}}));
}

TEST_F(UpdateChoiceDialogsTest, TheObjectListTreeShowsBelowTheItemTreeAndItsTicksCount) {
  // No document: the dialog keeps the models as they are.
  dtpFrameUpdateItem repeat(dtpFrameUpdateItem::kRepeatArea, dtpAttribID(L"Accessories"), 0, 4);
  repeat.placedObjects = {dtpZOLTObjectRef(L"P-HOE", L"Product")};
  repeat.databaseObjects = {dtpZOLTObjectRef(L"P-SPADE", L"Product")};
  // Context, workspace and object of this key are what the item's row spells out in the label
  // checked below.
  const dtpFrameUpdateKey key(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpZOLTObjectRef(L"P-RAKE", L"Product"),
                              L"VER-STD", dtpAttribID::SourceRefID());
  // The model is static, so entries of an earlier test are removed before the one item is added;
  // the counts of 1 depend on it.
  dtpObjectListUpdateModel::clear();
  dtpObjectListUpdateModel::addEntry(dtpDBUpdateModel::Entry(false, dtpPageItemIDData(), key, repeat));
  ASSERT_EQ(dtpObjectListUpdateModel::getItemCount(), 1);
  const Target dialog = Target::dialog(3200);
  Driver::queue(Step::setChecked(dialog, 0xA7B32, true));
  // Opens the first row, the group of repeat areas, so that the item below it has a row that can
  // be drawn.
  Driver::queue(Step::custom("expand tree row", dialog, 0xA7B31, "", 0));
  Driver::queue(Step::setChecked(dialog, 0xA7B2C, true));
  Driver::queue(picture(3200, "object-lists.png"));
  // Cancel keeps the test clear of an update, for which there is no document. The tick stays in
  // the model and is counted after the dialog has closed.
  Driver::queue(Step::press(dialog, 2));
  inZOLTUIUtils::showDialogWithBoolData(3200, true, PMString("x"), false);
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_TRUE(drawnHolds(drawnTexts(), "Repeat areas")) << ::testing::PrintToString(drawnTexts());
  // The item's pieces are joined as they are; the labels' texts bring the blanks between them.
  EXPECT_TRUE(drawnHolds(drawnTexts(), "Repeat area Context: EN Workspace: Main Object: P-RAKE Type: Product"))
      << ::testing::PrintToString(drawnTexts());
  // One item chosen out of one. The drawn line and the model's own count are checked apart, as
  // either could lag behind the other.
  EXPECT_TRUE(drawnHolds(drawnTexts(), "1 / 1 chosen"));
  EXPECT_EQ(dtpObjectListUpdateModel::getChosenCount(), 1);
}
