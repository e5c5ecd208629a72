// The publication view panel on a logged-on host: the tree browsed lazily from
// the server, the selection read by the utilities, the panel's smallest size,
// the states of the popup menu with its dynamic variant entries, and mounting
// a planned page from the menu, which the panel hears of through its lazy
// observer on the document's workspace.

#include <algorithm>

#include "PubViewFixture.h"
#include "CmdUtils.h"
#include "IDocumentList.h"
#include "IinZOLTPageItemData.h"
#include "PageItemDocument.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "ui/ActiveContext.h"

namespace {
// The section's server document is left out, as the tree leaves every document out.
const std::vector<std::string> kGardenRows = {"Spring Catalogue 2027", "Garden", "Garden, page 1 - OK",
                                              "Garden, page 2 - OK", "6 - OK", "Kitchen"};

std::map<uint32, std::string> planStates(std::map<uint32, std::string> all) {
  std::map<uint32, std::string> states;
  for (uint32 action : std::initializer_list<uint32>{pv::kMountPlannedPage, pv::kMountOnCurrentPage, pv::kUnmountPlannedPage,
                        pv::kRemountPlannedPage, pv::kImportPlanNotes, pv::kSaveTemplateAsDocument,
                        pv::kCreateDocFromPlan, pv::kPagePickup, pv::kFirstLayout + 2, pv::kFirstLayout,
                        pv::kScrollToMountedPage})
    states[action] = all[action];
  return states;
}
}  // namespace

TEST_F(PubViewTest, TheTreeShowsPublicationsLazilyAndTheUtilitiesReadTheSelectedPlannedPage) {
  logIn();
  ASSERT_EQ(showPanel(), "");
  EXPECT_EQ(textOf(panelWidget(pv::kMessageWidgetID)), "Spring / Standard");
  // The root group itself is not shown.
  EXPECT_EQ(treeRows(), (std::vector<std::string>{"Spring Catalogue 2027"}));
  const auto before = server().requests().size();
  openGarden();
  EXPECT_GT(server().requests().size(), before);
  const std::vector<std::string> rows = treeRows();
  EXPECT_EQ(treeRows(), kGardenRows);
  // A planned page opens nothing; a section without children shows no expander.
  EXPECT_NE(expand("Garden, page 1 - OK"), "");
  const std::string kitchen = expand("Kitchen");
  EXPECT_NE(kitchen.find("has no expander"), std::string::npos) << kitchen;

  EXPECT_FALSE(inZOLTPublicationViewUtils::isPlannedPageSelected());
  EXPECT_TRUE(inZOLTPublicationViewUtils::getSelectedObjectDetail().objectRef.objectID.empty());
  ASSERT_EQ(select("Spring Catalogue 2027"), "");
  EXPECT_EQ(inZOLTPublicationViewUtils::getSelectedObjectRef().objectID, L"PUB-SPRING");
  EXPECT_TRUE(inZOLTPublicationViewUtils::getSelectedObjectDetail().objectRef.objectID.empty());
  ASSERT_EQ(select("Garden, page 1 - OK"), "");
  EXPECT_TRUE(inZOLTPublicationViewUtils::isPlannedPageSelected());
  EXPECT_EQ(inZOLTPublicationViewUtils::getSelectedObjectDetail().objectRef.objectID, L"PP-GARDEN-1");
  // The parent is read at the row's own path in the model, where the
  // publication's two versions come before its sections.
  EXPECT_TRUE(inZOLTPublicationViewUtils::getSelectionParent().isEmpty());
  ASSERT_EQ(select("Garden"), "");
  EXPECT_EQ(inZOLTPublicationViewUtils::getSelectionParent().objectID, L"PUB-SPRING");

  // A plan with a status shows it after the name.
  plannedPageNode(L"PP-GARDEN-1").objectDetail.pagePlan.status = L"In work";
  ASSERT_EQ(select("Garden, page 1 - OK"), "");
  ASSERT_EQ(select("Garden, page 1 - In work"), "");
  const std::vector<std::string> drawn = picture("publication-view");
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Garden, page 1 - In work"), drawn.end());

  // With the IDs shown the rows carry them in brackets.
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.SIDAN = true;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  dtpPublicationTreeController::getInstance().resetTree();
  ASSERT_EQ(expand("Spring Catalogue 2027 [PUB-SPRING]"), "");
  ASSERT_EQ(expand("Garden [SEC-GARDEN]"), "");
  const std::vector<std::string> withIDs = treeRows();
  EXPECT_NE(std::find(withIDs.begin(), withIDs.end(), "Garden, page 1 [PP-GARDEN-1] - OK"), withIDs.end());
}

TEST_F(PubViewTest, ThePanelKeepsItsSmallestSizeAndTheAreaTakesTheRest) {
  logIn();
  ASSERT_EQ(showPanel(), "");
  struct Case {
    const char* size;
    double width, height;
  } cases[] = {{"100x100", 207, 230}, {"206.5x229.5", 207, 230}, {"300x500", 300, 500}};
  for (const Case& c : cases) {
    ASSERT_EQ(run("resize", 0, c.size), "") << c.size;
    const PMRect area = panelWidget(pv::kAreaWidgetID)->GetFrame();
    const PMRect band = panelWidget(pv::kBandWidgetID)->GetFrame();
    EXPECT_DOUBLE_EQ(double(area.Width()), c.width) << c.size;
    EXPECT_DOUBLE_EQ(double(area.Height()), c.height - double(band.Height())) << c.size;
  }
}

TEST_F(PubViewTest, TheMenuOffersWhatTheSelectionAndTheDocumentAllow) {
  logIn();
  openGarden();
  const uint32 PT = pv::kFirstLayout + 2;
  // Nothing selected, no document: only the layout entries and the scroll toggle (both checked by default).
  EXPECT_EQ(planStates(menuStates()),
            (std::map<uint32, std::string>{{pv::kMountPlannedPage, "-"}, {pv::kMountOnCurrentPage, "-"},
                                           {pv::kUnmountPlannedPage, "-"}, {pv::kRemountPlannedPage, "-"},
                                           {pv::kImportPlanNotes, "-"}, {pv::kSaveTemplateAsDocument, "-"},
                                           {pv::kCreateDocFromPlan, "-"}, {pv::kPagePickup, "-"},
                                           {PT, "+x"}, {pv::kFirstLayout, "+"}, {pv::kScrollToMountedPage, "+x"}}));
  openDocument();
  ASSERT_EQ(select("Garden, page 1 - OK"), "");
  EXPECT_EQ(planStates(menuStates()),
            (std::map<uint32, std::string>{{pv::kMountPlannedPage, "+"}, {pv::kMountOnCurrentPage, "+"},
                                           {pv::kUnmountPlannedPage, "-"}, {pv::kRemountPlannedPage, "-"},
                                           {pv::kImportPlanNotes, "+"}, {pv::kSaveTemplateAsDocument, "+"},
                                           {pv::kCreateDocFromPlan, "+"}, {pv::kPagePickup, "-"},
                                           {PT, "+x"}, {pv::kFirstLayout, "+"}, {pv::kScrollToMountedPage, "+x"}}));
  // The Japanese feature set takes every plan action and the notes, not the rest.
  zhost::testing::setFeatureSet(0x201);
  EXPECT_EQ(planStates(menuStates()),
            (std::map<uint32, std::string>{{pv::kMountPlannedPage, "-"}, {pv::kMountOnCurrentPage, "-"},
                                           {pv::kUnmountPlannedPage, "-"}, {pv::kRemountPlannedPage, "-"},
                                           {pv::kImportPlanNotes, "-"}, {pv::kSaveTemplateAsDocument, "+"},
                                           {pv::kCreateDocFromPlan, "-"}, {pv::kPagePickup, "-"},
                                           {PT, "+x"}, {pv::kFirstLayout, "+"}, {pv::kScrollToMountedPage, "+x"}}));
}

TEST_F(PubViewTest, ShowingThePopupMenuAddsTheVariantEntriesOnceAtTheirPlaces) {
  logIn();
  for (int shown = 0; shown < 2; ++shown) {
    std::vector<zhost::ui::MenuItemState> items;
    ASSERT_EQ(AppDriver::showMenu(pv::kPopupMenuName, &items), "");
    std::vector<uint32> order;
    for (const auto& item : items) order.push_back(item.action.Get());
    for (uint32 action : {pv::kMountAnotherVariant, pv::kRemoveCopiedVariantContent,
                          pv::kRemoveCommonSiblingVariantContent, pv::kCopyVariantContent,
                          pv::kCopySiblingVariantContent})
      EXPECT_EQ(std::count(order.begin(), order.end(), action), 1) << std::hex << action;
    // Between the dynamic entry (1.79) and the layout entries (2.0), in table order, disabled.
    const auto at = std::find(order.begin(), order.end(), uint32(pv::kVariantsDynamicMenu));
    ASSERT_NE(at, order.end());
    EXPECT_EQ(std::vector<uint32>(at + 1, at + 6),
              (std::vector<uint32>{pv::kMountAnotherVariant, pv::kRemoveCopiedVariantContent,
                                   pv::kRemoveCommonSiblingVariantContent, pv::kCopyVariantContent,
                                   pv::kCopySiblingVariantContent}));
    EXPECT_EQ(menuStates()[pv::kMountAnotherVariant], "-");
  }
  // Each is listed among the keyboard shortcuts of the "other" area.
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IActionManager> actions(application->QueryActionManager());
  for (uint32 action : {pv::kMountAnotherVariant, pv::kRemoveCopiedVariantContent,
                        pv::kRemoveCommonSiblingVariantContent, pv::kCopyVariantContent,
                        pv::kCopySiblingVariantContent}) {
    EXPECT_EQ(actions->GetActionArea(ActionID(action)), PMString("KBSCE Other")) << std::hex << action;
    EXPECT_EQ(actions->GetActionFurtherValues(ActionID(action)), (std::vector<int32>{0, 1, 0, 0})) << std::hex << action;
  }
}

TEST_F(PubViewTest, ChoosingALayoutEntryStoresItAndTheCheckedOneStoresNothing) {
  logIn();
  openGarden();
  const dtpZOLTAppDataHolder before = indtpZOLTUtils::getZOLTAppDataHolder();
  ASSERT_EQ(AppDriver::chooseAction(ActionID(pv::kFirstLayout + before.PV)), "");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder(), before);
  ASSERT_EQ(AppDriver::chooseAction(ActionID(pv::kFirstLayout + 4)), "");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().PV, 4);
  EXPECT_EQ(menuStates()[pv::kFirstLayout + 4], "+x");
  ASSERT_EQ(AppDriver::chooseAction(ActionID(pv::kScrollToMountedPage)), "");
  EXPECT_FALSE(indtpZOLTUtils::getZOLTAppDataHolder().PVSC);
  EXPECT_EQ(menuStates()[pv::kScrollToMountedPage], "+");
}

TEST_F(PubViewTest, ThePanelHearsOfPageItemDataChangesOncePerBatchWhileShown) {
  logIn();
  ASSERT_EQ(showPanel(), "");
  PageItemDocument doc("lazy");
  zhost::LayoutWindows::open(doc.doc);
  ASSERT_EQ(AppDriver::bringToFront(doc.db()), "");
  const UIDRef first = doc.frame(PMRect(0, 0, 100, 100)), second = doc.frame(PMRect(0, 200, 100, 300));
  takeLog();
  const auto setData = [](const UIDRef& item) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(0xA7A01)));
    dtpZOLTPageItemDataHolder data;
    data.O = dtpZOLTObjectRef(L"P-SPADE", L"Product");
    InterfacePtr<IinZOLTPageItemData>(cmd, PMIID(IinZOLTPageItemData::kDefaultIID))->setPageItemData(data);
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd);
  };
  struct Case {
    const char* what;
    std::vector<UIDRef> items;
    bool sequence;
  } cases[] = {{"one command alone", {first}, false}, {"two commands in one sequence", {first, second}, true}};
  for (const Case& c : cases) {
    ICommandSequence* sequence = c.sequence ? CmdUtils::BeginCommandSequence() : nullptr;
    for (const UIDRef& item : c.items) ASSERT_EQ(setData(item), kSuccess) << c.what;
    if (sequence) {
      // Nothing told while the sequence runs.
      EXPECT_EQ(count(takeLog(), "Observer triggered buildVariantSelectionDropdown"), 0) << c.what;
      ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    }
    EXPECT_EQ(count(takeLog(), "Observer triggered buildVariantSelectionDropdown"), 1) << c.what;
  }
  // Hidden, the panel no longer listens.
  InterfacePtr<IPanelMgr>(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID))
      ->HidePanelByWidgetID(WidgetID(pv::kPanelWidgetID));
  ASSERT_EQ(setData(second), kSuccess);
  EXPECT_EQ(count(takeLog(), "Observer triggered buildVariantSelectionDropdown"), 0);
}

TEST_F(PubViewTest, MountingOnTheCurrentPageFromTheMenuHandsThePlannedPageToTheLogicPlugIn) {
  logIn();
  openGarden();
  layoutfixture::Doc doc = openDocument();
  ASSERT_EQ(select("Garden, page 1 - OK"), "");
  takeLog();
  server().clearRequests();
  // As a script does it.
  ASSERT_EQ(Driver::run(Step::custom("choose action", Target::panel(int32(pv::kPanelWidgetID)), 0, "0xA7B3C")), "");
  // The flat-plan handler got the plan, named for the current page, asked
  // the server for its publication template and marked the page with it.
  bool templateAsked = false;
  for (const auto& request : server().requests())
    templateAsked = templateAsked || request.target.find("TPL-PUB") != std::string::npos ||
                    request.body.find("TPL-PUB") != std::string::npos;
  EXPECT_TRUE(templateAsked);
  bool marked = false;
  for (const auto& entry : docCmd(doc)->getPageToPlanMap()) marked = marked || entry.second == L"PP-GARDEN-1";
  EXPECT_TRUE(marked);
  // Mounted now: the unmount entries are offered, the mount ones not.
  const auto states = menuStates();
  EXPECT_EQ(states.at(pv::kMountPlannedPage), "-");
  EXPECT_EQ(states.at(pv::kUnmountPlannedPage), "+");
}

// Every open document that has the plan on a page shows that page when the
// plan is selected, whichever document is in front.
TEST_F(PubViewTest, SelectingAMountedPlanScrollsTheWindowsOfEveryDocumentHoldingIt) {
  logIn();
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.PVSC = true;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  openGarden();
  // Two documents of three pages, each with the plan mounted on its first page.
  std::vector<layoutfixture::Doc> documents;
  for (const char* name : {"back.indd", "front.indd"}) {
    documents.push_back(openDocument(name));
    const layoutfixture::Doc& doc = documents.back();
    ASSERT_EQ(doc.newPages(doc.spread(0), 2, 1), kSuccess);
    ASSERT_EQ(select("Garden"), "");
    ASSERT_EQ(select("Garden, page 1 - OK"), "");
    ASSERT_EQ(Driver::run(Step::custom("choose action", Target::panel(int32(pv::kPanelWidgetID)), 0, "0xA7B3C")), "");
    ASSERT_EQ(docCmd(doc)->getPageToPlanMap(), (dtpPageToPlanMap{{1, L"PP-GARDEN-1"}}));
  }
  const auto shownPage = [](const layoutfixture::Doc& doc) {
    InterfacePtr<IPMUnknown> view(zhost::ui::queryLayoutView(doc.db()));
    InterfacePtr<ILayoutControlData> data(view, PMIID(ILayoutControlData::kDefaultIID));
    return data ? data->GetPage() : kInvalidUID;
  };
  // Both windows moved on to another page.
  for (const layoutfixture::Doc& doc : documents) {
    ASSERT_EQ(AppDriver::bringToFront(doc.db()), "");
    inZOLTUIUtils::scrollToPage(GetExecutionContextSession()->GetActiveContext(), 3);
    ASSERT_EQ(shownPage(doc), doc.page(2));
  }
  takeLog();
  ASSERT_EQ(select("Garden"), "");
  ASSERT_EQ(select("Garden, page 1 - OK"), "");
  for (const layoutfixture::Doc& doc : documents) EXPECT_EQ(shownPage(doc), doc.page(0)) << "document " << &doc - documents.data();

  // A plan reference without its type names no plan: no window moves.
  for (const layoutfixture::Doc& doc : documents) {
    ASSERT_EQ(AppDriver::bringToFront(doc.db()), "");
    inZOLTUIUtils::scrollToPage(GetExecutionContextSession()->GetActiveContext(), 3);
  }
  ASSERT_EQ(select("Garden"), "");
  plannedPageNode(L"PP-GARDEN-1").objectRef.objectTypeID.clear();
  ASSERT_EQ(select("Garden, page 1 - OK"), "");
  for (const layoutfixture::Doc& doc : documents) EXPECT_EQ(shownPage(doc), doc.page(2)) << "document " << &doc - documents.data();
  EXPECT_TRUE(softwareAssertions(takeLog()).empty());
}

TEST_F(PubViewTest, APlanWithMarketsAsksForItsVariantsAndCancelMountsNothing) {
  logIn();
  openGarden();
  layoutfixture::Doc doc = openDocument();
  ASSERT_NO_FATAL_FAILURE(putMarketPlanOnFirstPage());
  ASSERT_EQ(select("Garden, page 1 - OK"), "");
  // The variant label and drop-down show for a plan with markets, the blank entry first.
  EXPECT_TRUE(panelWidget(pv::kVariantDropDownWidgetID)->IsVisible());
  server().clearRequests();
  Driver::queue(Step::closeDialog(Target::dialog(pv::kVariantDialog), false));
  ASSERT_EQ(Driver::run(Step::custom("choose action", Target::panel(int32(pv::kPanelWidgetID)), 0, "0xA7B26")), "");
  EXPECT_TRUE(Driver::failures().empty());
  EXPECT_EQ(dtpVariantHierarchyModel::getDialogMode(), 0);
  EXPECT_TRUE(dtpVariantHierarchyModel::getMarkMounted());
  EXPECT_TRUE(docCmd(doc)->getPageToPlanMap().empty());
  for (const auto& request : server().requests()) EXPECT_EQ(request.body.find("getMount"), std::string::npos);
  // Another plan, one without markets, hides them again.
  ASSERT_EQ(select("Garden, page 2 - OK"), "");
  EXPECT_FALSE(panelWidget(pv::kVariantDropDownWidgetID)->IsVisible());
  EXPECT_FALSE(panelWidget(pv::kVariantLabelWidgetID)->IsVisible());
}

TEST_F(PubViewTest, ThePlanPageNumberIsTheNameReadAsADecimalNumber) {
  struct Case {
    const wchar_t* name;
    int32_t number;
  } cases[] = {{L"12", 12}, {L"A3", 0}, {L"", 0}, {L"7 left", 7}, {L"-2", -2}};
  for (const Case& c : cases) {
    dtpObjectDetail detail;
    detail.name = c.name;
    EXPECT_EQ(inZOLTPublicationViewUtils::getPlanPageNumber(detail), c.number);
  }
}

TEST_F(PubViewTest, ObjectNamesAreFetchedInOneRequestAndNotesNever) {
  logIn();
  ASSERT_EQ(showPanel(), "");
  const std::set<dtpZOLTObjectRef> references = {
      dtpZOLTObjectRef(L"P-SPADE", L"Product"), dtpZOLTObjectRef(L"P-RAKE", L"Product"),
      dtpZOLTObjectRef::createPlanNoteObjectRef(L"NOTE-1"), dtpZOLTObjectRef::createCellTextObjectRef(L"TEXT-1"),
      dtpZOLTObjectRef(L"P-NOWHERE", L"Product")};
  server().clearRequests();
  inZOLTPublicationViewUtils::cacheObjectNames(references);
  EXPECT_EQ(server().requests().size(), 1u);
  EXPECT_NE(inZOLTPublicationViewUtils::getObjectName(dtpZOLTObjectRef(L"P-SPADE", L"Product")), L"P-SPADE");
  EXPECT_EQ(inZOLTPublicationViewUtils::getObjectName(dtpZOLTObjectRef::createPlanNoteObjectRef(L"NOTE-1")), L"NOTE-1");
  EXPECT_EQ(inZOLTPublicationViewUtils::getObjectName(dtpZOLTObjectRef(L"P-NOWHERE", L"Product")), L"P-NOWHERE");
  server().clearRequests();
  inZOLTPublicationViewUtils::cacheObjectNames(references);
  EXPECT_EQ(server().requests().size(), 0u);
}

// Actions that need the plan mounted, run on a plan that is not (as a
// component the host calls despite the states): an error alert each, and
// nothing handed to zoltlink-logic.
TEST_F(PubViewTest, ActionsOnAPlanThatIsNotMountedAlertAndChangeNothing) {
  logIn();
  openGarden();
  layoutfixture::Doc doc = openDocument();
  ASSERT_EQ(select("Garden, page 1 - OK"), "");
  InterfacePtr<IActionComponent> component(CreateObject2<IActionComponent>(ClassID(pv::kActionsBoss)));
  ASSERT_TRUE(component);
  IActiveContext* context = GetExecutionContextSession()->GetActiveContext();
  struct Case {
    uint32 action;
    const char* alert;  // nullptr: none
  } cases[] = {{pv::kUnmountPlannedPage, "This planned page is not mounted in the document."},
               {pv::kRemountPlannedPage, "This planned page is not mounted in the document."},
               {pv::kMountAnotherVariant, "Mount another variant, problem finding mounted plan 0"},
               // No cell selected: nothing at all.
               {pv::kRemountSelectedCells, nullptr}};
  for (const Case& c : cases) {
    zhost::testing::clearAlerts();
    component->DoAction(context, ActionID(c.action), kInvalidMousePoint, nil);
    std::string alerts;
    for (const auto& alert : zhost::testing::alerts()) alerts += alert.text;
    if (c.alert)
      EXPECT_NE(alerts.find(c.alert), std::string::npos) << std::hex << c.action << ": " << alerts;
    else
      EXPECT_EQ(alerts, "") << std::hex << c.action;
    EXPECT_TRUE(docCmd(doc)->getPageToPlanMap().empty());
  }
}

// Closing an open row asks the server nothing; opening it again loads its
// children afresh before it opens.
TEST_F(PubViewTest, ClosingARowAsksNothingAndOpeningItAgainReloadsItsChildren) {
  logIn();
  openGarden();
  server().clearRequests();
  ASSERT_EQ(run("collapse tree row", pv::kTreeWidgetID, "Garden"), "");
  EXPECT_EQ(server().requests().size(), 0u);
  EXPECT_EQ(treeRows(), (std::vector<std::string>{"Spring Catalogue 2027", "Garden", "Kitchen"}));
  ASSERT_EQ(expand("Garden"), "");
  const auto asked = server().requestsTo("/IntegrationAPI/ObjectRetrievalWS");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].body.find("SEC-GARDEN"), std::string::npos) << asked[0].body;
  EXPECT_EQ(treeRows(), kGardenRows);
}

// Asking the tree for its root is quiet: without a connection the empty
// tree writes no debug line, and a root that the top lists without children
// and whose own listing has none is asked for them once, not at every ask.
TEST_F(PubViewTest, TheRootIsLoadedOnceAndAnEmptyTreeIsAskedForItQuietly) {
  const auto askRoot = [] {
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(panelWidget(pv::kTreeWidgetID),
                                                    PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
    ASSERT_TRUE(adapter);
    for (int i = 0; i < 3; ++i) adapter->GetRootNode();
  };
  loadLogic();
  ASSERT_EQ(showPanel(), "");
  writeUiLogOptions(processFolder(), logPath, {{"dtpTreeModel", "debug"}});
  takeLog();
  askRoot();
  EXPECT_EQ(count(takeLog(), "invalid - tree is empty"), 0);
  // The tree's count of the empty root's children writes it (so it is heard).
  InterfacePtr<ITreeViewHierarchyAdapter> adapter(panelWidget(pv::kTreeWidgetID),
                                                  PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
  EXPECT_EQ(adapter->GetNumChildren(adapter->GetRootNode()), 0);
  EXPECT_GT(count(takeLog(), "Path  invalid - tree is empty"), 0);

  authenticateWithStandardVersion();
  const std::string retrieval = "/IntegrationAPI/ObjectRetrievalWS";
  const auto list = [](const std::string& value) {
    return ZoltTestServer::envelope("<obj:getObjectListResponse><result>" + value +
                                    "</result></obj:getObjectListResponse>");
  };
  const std::string group = "<objectDetail objectType=\"PublicationGroup\"><status>OK</status><name>Group</name>"
                            "<objectID>G</objectID></objectDetail>";
  server().answerRaw(retrieval, list("<value objectType=\"PublicationGroup\"><status>OK</status><name>Top</name>"
                                     "<objectID></objectID>" + group + "</value>"));
  server().answerRaw(retrieval, list("<value objectType=\"PublicationGroup\"><status>OK</status><name>Group</name>"
                                     "<objectID>G</objectID></value>"));
  server().clearRequests();
  dtpPublicationTreeController::getInstance().resetTree();
  EXPECT_TRUE(treeRows().empty());
  const auto asked = server().requestsTo(retrieval);
  ASSERT_EQ(asked.size(), 2u) << "the top, then the root by its own reference";
  EXPECT_NE(asked[1].body.find("<objectID>G</objectID>"), std::string::npos) << asked[1].body;
  server().clearRequests();
  askRoot();
  EXPECT_EQ(server().requests().size(), 0u);
}
