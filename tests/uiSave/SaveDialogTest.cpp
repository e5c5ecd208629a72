// The save document to server dialog, opened by the menu's save action: the
// choices it offers and shows, its size range check, and what the save then
// sends to the server.

#include <gmock/gmock.h>

#include "UiSaveFixture.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"

namespace {
// Plays queued steps on the save dialog and checks what it showed, what it stored and what reached
// the server. Tests of a whole save choose the menu action, which saves after OK; tests of the
// dialog alone call showDialog and read the stored settings. Those settings are shared state that
// outlives the dialog, so loops which press OK reset them for each case. Steps run in the order
// queued, even across two dialogs, so everything must be queued, and custom steps registered,
// before the dialog opens.
constexpr int32 kSave = 3240;
constexpr uint32 kSaveAction = 0xA7B20;
constexpr uint32 kTree = 0xA7BE0;
constexpr uint32 kChoice = 0xA7B2A;
constexpr uint32 kClose = 0xA7B2B;
constexpr uint32 kMinWidth = 0xA7B2C;
constexpr uint32 kMaxWidth = 0xA7B2D;
constexpr uint32 kMinHeight = 0xA7B2E;
constexpr uint32 kMaxHeight = 0xA7B2F;
constexpr uint32 kPlanList = 0xA7B34;
const zhost::ui::Target kSaveDialog = zhost::ui::Target::dialog(kSave);
}  // namespace

TEST_F(UiSaveTest, SavingAsAProductTemplateSendsTheChosenObjectAndSizeRange) {
  saveToDisk();
  Driver::queue(Step::pickEntry(kSaveDialog, kChoice, "Product template"));
  Driver::queue(Step::custom("select tree rows", kSaveDialog, kTree, "Wide group"));
  Driver::queue(Step::setChecked(kSaveDialog, kClose, false));
  // The first pair fixes the type of the list, so the rest can be plain braces. Both ranges are in
  // order, 72 to 144 and 36 to 288, so OK accepts them.
  for (const auto& [widget, value] : {std::pair{kMinWidth, "72"}, {kMaxWidth, "144"}, {kMinHeight, "36"},
                                      {kMaxHeight, "288"}})
    Driver::queue(Step::setText(kSaveDialog, widget, value));
  Driver::queue(picture(kSave, "product-template.png"));
  Driver::queue(Step::press(kSaveDialog, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kSaveAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_THAT(drawnTexts(), ::testing::IsSupersetOf({"Save document to server", "Product template", "Wide group",
                                                      "Width from", "Height from", "OK", "Cancel"}));

  const auto& settings = dtpSaveDocToDBWidgetSupport::saveSettings();
  EXPECT_TRUE(settings.settingsStored);
  // The choice is stored as a number, 1 for the product template. The document keeps the same
  // number in DL, as the last check shows.
  EXPECT_EQ(settings.dataChoice, 1);
  const std::vector<std::string> preWrites = writeCalls("preDocumentWrite");
  ASSERT_EQ(preWrites.size(), 1u) << alertTexts();
  EXPECT_EQ(element(preWrites[0], "objectType"), "vemra.ProductTemplate.InDesign");
  // The parent sent to the server must be the object picked in the tree. It is compared with the
  // stored reference, and the next check rules out that the two match only because both are empty.
  EXPECT_EQ(dtpZOLTStringUtils::fromUTF8(element(preWrites[0], "parentObjectID")), settings.sectionRef.objectID);
  EXPECT_FALSE(settings.sectionRef.objectID.empty());
  const std::vector<std::string> writes = writeCalls("documentWrite");
  ASSERT_EQ(writes.size(), 1u);
  for (const char* expected : {"vemra.publication.prodTemplate.minWidth", "vemra.publication.prodTemplate.maxHeight"})
    EXPECT_NE(writes[0].find(expected), std::string::npos) << expected;
  EXPECT_EQ(docCmd()->getDocDataHolder().DL, 1) << "the document remembers what it was saved as";
}

TEST_F(UiSaveTest, CancellingStoresNothingAndTheSaveDoesNothing) {
  saveToDisk();
  Driver::queue(Step::pickEntry(kSaveDialog, kChoice, "Page template"));
  Driver::queue(Step::press(kSaveDialog, 2));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kSaveAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_FALSE(dtpSaveDocToDBWidgetSupport::saveSettings().settingsStored);
  EXPECT_TRUE(writeCalls("preDocumentWrite").empty());
  // Called directly after the cancel, the save finds no stored settings, returns true and sends
  // nothing. A missing document, in contrast, returns false. The upload check comes last so that
  // it covers both calls.
  EXPECT_TRUE(inZOLTSaveDocToDBWidgetSupport::performDTPSave(context()->GetContextDocument()))
      << "without settings the save reports success";
  EXPECT_FALSE(inZOLTSaveDocToDBWidgetSupport::performDTPSave(nullptr));
  EXPECT_TRUE(server().requestsTo("/IntegrationAPI/documentupload").empty());
}

// Each case types four sizes and presses OK. A maximum below its minimum is refused, even by as
// little as 100 against 99.5, while equal values pass. With both ranges inverted, 20 to 10 and 30
// to 5, the focus goes to the maximum width.
TEST_F(UiSaveTest, AnInvertedSizeRangeKeepsTheDialogOpenOnTheFieldWidthFirst) {
  struct Case {
    const char* name;
    const char* sizes[4];  // minimum and maximum width, minimum and maximum height
    uint32 focus;          // 0: accepted
  };
  const Case cases[] = {
      {"width inverted", {"100", "99.5", "10", "20"}, kMaxWidth},
      {"height inverted", {"10", "20", "30", "29"}, kMaxHeight},
      {"both inverted: width first", {"20", "10", "30", "5"}, kMaxWidth},
      {"equal values", {"50", "50", "60", "60"}, 0},
  };
  saveToDisk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    // An accepted case leaves its settings stored, which would make a later refusal look like a
    // success.
    dtpSaveDocToDBWidgetSupport::resetSaveSettings();
    Driver::queue(Step::pickEntry(kSaveDialog, kChoice, "Product template"));
    const uint32 edits[] = {kMinWidth, kMaxWidth, kMinHeight, kMaxHeight};
    for (int i = 0; i < 4; ++i) Driver::queue(Step::setText(kSaveDialog, edits[i], c.sizes[i]));
    Driver::queue(Step::press(kSaveDialog, 1));
    // Still open after a refusal: look at it, then cancel.
    if (c.focus != 0) {
      // These steps are queued only for a refusal. An accepted OK closes the dialog, and there
      // would be nothing left to cancel.
      Driver::queue(look(kSave, {kMaxWidth}));
      Driver::queue(Step::press(kSaveDialog, 2));
    }
    // Cleared so that the field noted in the case before cannot pass for this one's; the accepted
    // case expects 0.
    focus = 0;
    inZOLTUIUtils::showDialog(kSave, true);
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    EXPECT_EQ(focus, c.focus);
    const bool refused = c.focus != 0;
    // The alert texts are joined with a bar after each, so comparing the whole string also proves
    // that two inverted ranges raise one alert, not two.
    EXPECT_EQ(alertTexts(), refused ? "The largest size must not be smaller than the smallest size.|" : "");
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::saveSettings().settingsStored, !refused);
  }
}

TEST_F(UiSaveTest, TheDataChoiceDecidesWhatTheDialogShowsAndOffers) {
  struct Case {
    const char* choice;
    bool closeEnabled;
    bool sizeRangeShown;
  };
  const Case cases[] = {
      {"Product template", true, true},        {"Page data", false, false},
      {"Document and page data", true, false}, {"Publication template", true, false},
      {"Page template", true, false},          {"Price template", false, false},
  };
  saveToDisk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    // Each round starts from the product template with the close box ticked and then changes the
    // choice. This way the box has a tick to lose and the size fields are there to be hidden.
    Driver::queue(Step::pickEntry(kSaveDialog, kChoice, "Product template"));
    Driver::queue(Step::setChecked(kSaveDialog, kClose, true));
    Driver::queue(Step::pickEntry(kSaveDialog, kChoice, c.choice));
    Driver::queue(look(kSave, {kClose, kMinWidth, kMaxHeight, kPlanList, kTree, kChoice}));
    Driver::queue(Step::press(kSaveDialog, 2));
    inZOLTUIUtils::showDialog(kSave, true);
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    // The results follow the order of the widgets in the look step: close box, minimum width,
    // maximum height, plan list, tree, choice.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].enabled, c.closeEnabled);
    EXPECT_EQ(seen[0].selected, c.closeEnabled) << "a close the choice does not allow is cleared";
    EXPECT_EQ(seen[1].visible, c.sizeRangeShown);
    EXPECT_EQ(seen[2].visible, c.sizeRangeShown);
    EXPECT_FALSE(seen[3].visible) << "no page has a plan to show";
    // Without the size fields the tree reaches 52 further down, from 234 to 286.
    EXPECT_EQ(seen[4].bottom, c.sizeRangeShown ? 234.0 : 286.0) << "the tree ends above the fields it leaves";
    EXPECT_EQ(seen[5].entries,
              (std::vector<std::string>{"Product template", "Page data", "Document and page data",
                                        "Publication template", "Page template", "Price template"}));
  }

  // The Japanese feature set offers page data only.
  zhost::testing::setFeatureSet(0x201);
  // With one choice on offer, the dialog must also have it selected, so both the entries and the
  // shown text are checked.
  Driver::queue(look(kSave, {kChoice}));
  Driver::queue(Step::press(kSaveDialog, 2));
  inZOLTUIUtils::showDialog(kSave, true);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].entries, std::vector<std::string>{"Page data"});
  EXPECT_EQ(seen[0].text, "Page data");
}

namespace {
// Presses the plan button of one row of the page plan list (the step's value).
std::string pressPlanButton(const zhost::ui::Step& step) {
  IDialog* dialog = frontDialog();
  InterfacePtr<IPanelControlData> panel(dialog ? dialog->GetDialogPanel() : nil, PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<ITreeViewMgr> list(panel ? panel->FindWidget(WidgetID(kPlanList)) : nil, PMIID(ITreeViewMgr::kDefaultIID));
  // The step's value counts rows from 0. The function returns an empty string on success and
  // otherwise the reason, which the test sees among the driver's failures.
  if (!list || step.value >= list->GetRowCount()) return "no such plan row";
  InterfacePtr<IControlView> row(list->QueryWidgetFromNode(list->GetNthRowNode(step.value)));
  InterfacePtr<IPanelControlData> rowPanel(row, PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<IBooleanControlData> button(rowPanel ? rowPanel->FindWidget(WidgetID(0xA7B38)) : nil,
                                           PMIID(IBooleanControlData::kDefaultIID));
  if (!button) return "no plan button";
  // The second argument asks for the change to be notified, which is what lets the dialog react as
  // it would to a click.
  button->Select(true, true);
  return "";
}

// Puts these page plan states into the open dialog's list, as the logic
// plug-in would answer them for the selected object.
std::vector<dtpPagePlanState> gPlans;
// A step function receives only the step, so the plans come from gPlans, which a test must fill
// before it opens the dialog.
std::string showPlans(const zhost::ui::Step&) {
  dtpSaveDocToDBWidgetSupport::saveSettings().pagePlanStates = gPlans;
  IDialog* dialog = frontDialog();
  InterfacePtr<IPanelControlData> panel(dialog ? dialog->GetDialogPanel() : nil, PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<ITreeViewMgr> list(panel ? panel->FindWidget(WidgetID(kPlanList)) : nil, PMIID(ITreeViewMgr::kDefaultIID));
  if (!list) return "no plan list";
  // Writing the states into the settings does not touch the tree view; changing the root makes it
  // build its rows from them.
  list->ChangeRoot(false);
  return "";
}

// Page 0 stands for a plan without a page number; its row is drawn without one.
dtpPagePlanState planState(int page, const std::wstring& planID, const std::wstring& path, int state) {
  dtpPagePlanState plan;
  plan.pageNumber = page;
  plan.planID = planID;
  plan.planPath = path;
  plan.state = state;
  return plan;
}
}  // namespace

TEST_F(UiSaveTest, APlanRowsButtonChoosesFromItsPlanOrForABadPlanFromTheChosenObject) {
  // One row for each origin of interest: a server plan, a bad plan with neither ID nor path, and a
  // plan that is OK but has no page number.
  gPlans = {planState(1, L"PP-1", L"Spring/Page 1", dtpPagePlanState::kStateServer),
            planState(2, L"", L"", dtpPagePlanState::kStateBad),
            planState(0, L"PP-3", L"Spring/Page 3", dtpPagePlanState::kStateOK)};
  std::vector<dtpZOLTObjectRef> startedAt;
  // Stands in for the user's choice of a plan. For page 1 it returns false, as if cancelled, and
  // the row stays "Server plan". For page 2 it fills in PP-2 and returns true, and the row becomes
  // "Chosen plan". It holds a reference to a local vector, so it must not be called once this test
  // has ended.
  inZOLTSaveDocToDBWidgetSupport::setPlanChooser([&](const dtpZOLTObjectRef& start, dtpPagePlanState& state) {
    startedAt.push_back(start);
    if (state.pageNumber != 2) return false;
    state.planID = L"PP-2";
    state.planPath = L"Spring/Page 2";
    state.state = dtpPagePlanState::kStateUser;
    return true;
  });
  Driver::registerStep("save plans", &showPlans);
  Driver::registerStep("save plan button", &pressPlanButton);
  // The bad plan has no ID to start from, so its button needs an object chosen in the tree.
  Driver::queue(Step::custom("select tree rows", kSaveDialog, kTree, "Wide group"));
  Driver::queue(Step::custom("save plans", kSaveDialog));
  Driver::queue(Step::pickEntry(kSaveDialog, kChoice, "Document and page data"));
  // The last argument is the row: 0 is the server plan of page 1, 1 the bad plan of page 2.
  Driver::queue(Step::custom("save plan button", kSaveDialog, 0, "", 0));
  Driver::queue(Step::custom("save plan button", kSaveDialog, 0, "", 1));
  Driver::queue(picture(kSave, "page-plans.png"));
  Driver::queue(look(kSave, {kPlanList, kMinWidth, kTree}));
  Driver::queue(Step::press(kSaveDialog, 2));
  inZOLTUIUtils::showDialog(kSave, true);
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].visible) << "some page has a plan that is not OK";
  EXPECT_FALSE(seen[1].visible);
  // The plan list takes the same room from the tree as the size fields do, so the tree ends at 234
  // here too, though those fields are hidden.
  EXPECT_EQ(seen[2].bottom, 234.0);
  ASSERT_EQ(startedAt.size(), 2u);
  EXPECT_EQ(startedAt[0], dtpZOLTObjectRef::createPlannedPageObjectRef(L"PP-1")) << "a plan starts at itself";
  EXPECT_FALSE(startedAt[1].objectID.empty()) << "a bad plan starts at the object chosen in the tree";
  EXPECT_NE(startedAt[1], startedAt[0]);
  // The rows as drawn: page numbers (none for 0), paths and states; the chosen plan redrawn.
  EXPECT_THAT(drawnTexts(), ::testing::IsSupersetOf({"1", "Spring/Page 1", "Server plan", "2", "Spring/Page 2",
                                                     "Chosen plan", "Spring/Page 3", "Plan OK"}));
  EXPECT_THAT(drawnTexts(), ::testing::Not(::testing::Contains("0")));
}

TEST_F(UiSaveTest, AListOfPlansThatAreAllOKStaysHidden) {
  gPlans = {planState(1, L"PP-1", L"Spring/Page 1", dtpPagePlanState::kStateOK)};
  Driver::registerStep("save plans", &showPlans);
  Driver::queue(Step::custom("save plans", kSaveDialog));
  // Picked after the plans are in place, as in the test above, so the list stays hidden because of
  // the plans' states and not because it is empty.
  Driver::queue(Step::pickEntry(kSaveDialog, kChoice, "Page data"));
  Driver::queue(look(kSave, {kPlanList}));
  Driver::queue(Step::press(kSaveDialog, 2));
  inZOLTUIUtils::showDialog(kSave, true);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].visible);
}

// The document shows the autumn issue's version; "Wide group" is of no
// publication, so page data saved under it ask first.
TEST_F(UiSaveTest, SavingPageDataUnderAnObjectOfAnotherVersionAsksFirst) {
  placeWithVersion(L"VER-AUTUMN-EN");
  saveToDisk();
  struct Case {
    const char* choice;
    int16 answer;  // 0: no question expected
    bool stored;
  };
  // Answer 2 declines and nothing is stored; answer 1 goes on and the settings are stored. A page
  // template is stored under the same object without the question.
  const Case cases[] = {
      {"Document and page data", 2, false},
      {"Page data", 1, true},
      {"Page template", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    zhost::testing::clearAlerts();
    dtpSaveDocToDBWidgetSupport::resetSaveSettings();
    // The answer has to be waiting before the dialog opens, because the question comes up while OK
    // is being handled.
    if (c.answer != 0) zhost::testing::queueAlertAnswer(c.answer);
    Driver::queue(Step::pickEntry(kSaveDialog, kChoice, c.choice));
    Driver::queue(Step::custom("select tree rows", kSaveDialog, kTree, "Wide group"));
    Driver::queue(Step::press(kSaveDialog, 1));
    inZOLTUIUtils::showDialog(kSave, true);
    EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
    // Opening also tried to reveal the autumn issue, which this tree does not hold.
    const std::string question = "The chosen object does not belong to the version the document uses. Save anyway?";
    if (c.answer != 0) {
      EXPECT_THAT(alertTexts(), ::testing::HasSubstr(question));
    } else {
      EXPECT_THAT(alertTexts(), ::testing::Not(::testing::HasSubstr(question)));
    }
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::saveSettings().settingsStored, c.stored);
  }
}

// The server refuses the first save: the user is told why, and the stored
// choices are kept for the next save, which goes through.
TEST_F(UiSaveTest, ARefusedSaveIsReportedAndKeepsTheChoicesForTheNextSave) {
  saveToDisk();
  // The reply is well formed, but its status is an error text instead of OK. It serves one request
  // only, which is why the second save below gets the server's normal answer.
  server().answerRaw("/IntegrationAPI/ObjectWriteWS",
                     ZoltTestServer::envelope(
                         "<objw:preDocumentWriteResponse><result><contextID>EN</contextID><objectID>DOC-1</objectID>"
                         "<objectType>vemra.InDesignDocument</objectType><name>n</name><parentObjectID>X"
                         "</parentObjectID><parentObjectType>Group</parentObjectType><workspaceID>Main</workspaceID>"
                         "<renameExisting>false</renameExisting><status>Object is locked</status><currentRevision>1"
                         "</currentRevision></result></objw:preDocumentWriteResponse>"));
  Driver::queue(Step::pickEntry(kSaveDialog, kChoice, "Document and page data"));
  Driver::queue(Step::custom("select tree rows", kSaveDialog, kTree, "Wide group"));
  Driver::queue(Step::press(kSaveDialog, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kSaveAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_THAT(alertTexts(), ::testing::HasSubstr("Object is locked"));
  // The refusal comes at the first of the two calls, so the document itself must not be written.
  EXPECT_TRUE(writeCalls("documentWrite").empty());
  EXPECT_TRUE(dtpSaveDocToDBWidgetSupport::saveSettings().settingsStored);

  // Cleared so that the single write counted below belongs to the second save. That save runs
  // without a dialog and can only use the choices kept from the first.
  server().clearRequests();
  EXPECT_TRUE(inZOLTSaveDocToDBWidgetSupport::performDTPSave(context()->GetContextDocument()));
  EXPECT_EQ(writeCalls("documentWrite").size(), 1u);
}

// A document saved before as a template has the transformations its
// references name but the server does not know offered for repair before it
// goes to the server; what the user ticks is repaired and kept on disk.
TEST_F(UiSaveTest, ATemplateWithInvalidTransformationsOffersTheirRepairBeforeTheSave) {
  const UIDRef extra = zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0), PMRect(36, 200, 300, 260));
  // Two references with transformation names the server does not know. Price comes first in the
  // text, but the set and the repair rows are ordered by attribute, so Name is first there.
  zhost::Text::insert(zhost::Text::story(extra), 0,
                      std::string("<ZOLTREF A=\"Price\" TN=\"NO-SUCH-ONE\" C=\"EN\" O=\"P-SPADE\" OT=\"Product\" "
                                  "W=\"Main\" /> <ZOLTREF A=\"Name\" TN=\"NOR-THIS\" C=\"EN\" O=\"P-SPADE\" "
                                  "OT=\"Product\" W=\"Main\" />"));
  dtpZOLTDocDataHolder data = docCmd()->getDocDataHolder();
  // Marks the document as saved before as a product template, the same value such a save leaves
  // behind.
  data.DL = 1;
  docCmd()->setDocDataHolder(data, false);
  saveToDisk();
  dtpTransformationSet invalid;
  docCmd()->getInvalidTransformations(invalid);
  ASSERT_EQ(invalid, (dtpTransformationSet{{L"Name", L"NOR-THIS"}, {L"Price", L"NO-SUCH-ONE"}}));

  const Target repair = Target::dialog(4900);
  Driver::queue(Step::pickEntry(kSaveDialog, kChoice, "Product template"));
  Driver::queue(Step::custom("select tree rows", kSaveDialog, kTree, "Wide group"));
  Driver::queue(Step::press(kSaveDialog, 1));
  // This step and the next two are meant for the repair dialog, which opens after OK in the save
  // dialog. Only Name is ticked; Price stays as it is, to show that the choice is respected.
  Driver::queue(Step::setChecked(repair, 0xA7B2D, true));  // the first row: Name
  Driver::queue(picture(4900, "repair-before-save.png"));
  Driver::queue(Step::press(repair, 1));
  ASSERT_EQ(AppDriver::chooseAction(ActionID(kSaveAction)), "");
  EXPECT_THAT(Driver::failures(), ::testing::IsEmpty());
  EXPECT_THAT(drawnTexts(), ::testing::Contains(::testing::HasSubstr("NO-SUCH-ONE")));
  EXPECT_THAT(drawnTexts(), ::testing::Contains(::testing::HasSubstr("NOR-THIS")));
  dtpTransformationSet still;
  docCmd()->getInvalidTransformations(still);
  // The unticked transformation is still invalid, and the document is written to the server all
  // the same.
  EXPECT_EQ(still, (dtpTransformationSet{{L"Price", L"NO-SUCH-ONE"}}));
  EXPECT_FALSE(doc.db()->IsModified()) << "the repair is saved to disk";
  EXPECT_EQ(writeCalls("documentWrite").size(), 1u) << alertTexts();
}
