// The structure view on a logged-in host, driven as a user drives it: the
// panel opens on the server's top level, rows expand one level at a time,
// the selection turns into link data, paths are revealed, the template list
// follows the template folder, the search button shows what the search chose,
// and the panel keeps its smallest size.

#include "UiStructureFixture.h"
#include "dtpPublicationTreeController.h"
#include "IPDFExport.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "inZOLTTreeViewUtils.h"
#include "inZOLTUITreeViewPanelObserver.h"
#include "ui/TextSpecs.h"
#include "inZOLTAssetUtils.h"

namespace {
const dtpZOLTObjectRef kTop(L"", L"Classification");
const dtpZOLTObjectRef kBig(L"BIG", L"Classification");
dtpZOLTObjectRef group(const wchar_t* id) { return dtpZOLTObjectRef(id, L"Classification"); }
dtpZOLTObjectRef item(const wchar_t* id) { return dtpZOLTObjectRef(id, L"Product"); }
}  // namespace

class StructureViewTest : public UiStructureTest {
 protected:
  void showPanel() { ASSERT_TRUE(panelManager()->ShowPanelByWidgetID(WidgetID(kStructurePanel))); }
  static InterfacePtr<IinZOLTUIStructureTreeOptions> treeOptions() {
    return InterfacePtr<IinZOLTUIStructureTreeOptions>(panelWidget(kStructurePanel, kStructureTree),
                                                       PMIID(IinZOLTUIStructureTreeOptions::kDefaultIID));
  }
  static bool shown(uint32 id) { return panelWidget(kStructurePanel, id)->IsVisible(false); }
  static std::vector<std::string> selectedNames() {
    std::vector<std::string> names;
    for (const dtpTreeNode& node : inZOLTTreeViewUtils::getSelectedNodeData())
      names.push_back(dtpZOLTStringUtils::toUTF8(node.name));
    return names;
  }
};

TEST_F(StructureViewTest, OpensOnTheTopLevelExpandsOneLevelPerRequestAndSelects) {
  logIn();
  showPanel();
  EXPECT_EQ(structureRows(), (std::vector<std::string>{"Bulk groups", "Wide group", "Catalogues 2027"}));
  EXPECT_EQ(widgetText(kStructurePanel, inZOLTStructureIDs::kHeaderTextWidgetID), "Spring / Standard");
  // The log-on rebuilt the panel, hidden as it was, with the top level: showing it asks nothing more.
  EXPECT_EQ(objectLists(), 0u);

  server().clearRequests();
  ASSERT_EQ(onStructure("expand tree row", "Bulk groups"), "");
  std::vector<std::string> shownRows = structureRows();
  ASSERT_EQ(shownRows.size(), 103u);
  EXPECT_EQ(shownRows[1], "Group BIG-001");
  EXPECT_EQ(shownRows[100], "Group BIG-100");
  EXPECT_EQ(shownRows[101], "Wide group");
  EXPECT_EQ(objectLists(), 1u) << "one request for one level, none for the level below";

  // Closing and opening again shows the same rows.
  ASSERT_EQ(onStructure("collapse tree row", "Bulk groups"), "");
  EXPECT_EQ(structureRows().size(), 3u);
  ASSERT_EQ(onStructure("expand tree row", "Bulk groups"), "");
  EXPECT_EQ(structureRows(), shownRows);

  ASSERT_EQ(onStructure("select tree rows", "Group BIG-002"), "");
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Group BIG-002"});
  dtpZOLTPageItemDataHolder link;
  inZOLTTreeViewUtils::getSelectedObjectRef(link);
  EXPECT_EQ(link.O, group(L"BIG-002"));
  EXPECT_EQ(link.getContextID(), dtpUIDBFacade::getInstance().getCurrentVersion().contextID);
  std::vector<dtpZOLTObjectRef> path;
  inZOLTTreeViewUtils::getSelectedObjectPath(path);
  EXPECT_EQ(path, (std::vector<dtpZOLTObjectRef>{kTop, kBig, group(L"BIG-002")}));
  EXPECT_TRUE(shown(inZOLTStructureIDs::kPreviewWidgetID)) << "an object shows the preview area";
  EXPECT_FALSE(shown(inZOLTStructureIDs::kValueTextWidgetID));

  expectPicture(kStructurePanel, "structure-view", {"Spring / Standard", "Bulk groups", "Group BIG-001"});
  EXPECT_TRUE(takeAlerts().empty());
  EXPECT_EQ(count(takeLog(), "software assert"), 0);
}

TEST_F(StructureViewTest, NothingSelectedLeavesLinkDataAndNamesAlone) {
  logIn();
  showPanel();
  dtpZOLTPageItemDataHolder link;
  link.O = item(L"KEEP");
  std::wstring userType = L"kept";
  inZOLTTreeViewUtils::getSelectedObjectRefAndName(link, userType);
  EXPECT_EQ(link.O, item(L"KEEP"));
  EXPECT_EQ(userType, L"kept");
  std::vector<dtpZOLTObjectRef> path{kBig};
  inZOLTTreeViewUtils::getSelectedObjectPath(path);
  EXPECT_TRUE(path.empty());
}

// Which children an object row shows: the tree's options decide whether the
// show preferences count, and "SA" whether values are shown.
TEST_F(StructureViewTest, TheShowPreferencesFilterTheChildrenOfAnObject) {
  logIn();
  showPanel();
  inZOLTTreeViewUtils::showObject({kBig, group(L"BIG-001"), item(L"BIG-001-001")});
  ASSERT_EQ(selectedNames(), std::vector<std::string>{"Item BIG-001-001"});
  ASSERT_EQ(onStructure("expand tree row", "Item BIG-001-001"), "");
  treeOptions()->setApplyShowPreferences(false);
  inZOLTTreeViewUtils::refreshView();
  const std::size_t closed = structureRows().size();

  struct Case {
    bool apply;
    int32_t values;
    std::size_t valueRows;
  };
  for (const Case& c : {Case{false, 1, 0}, Case{true, 1, 1}, Case{true, 0, 0}, Case{true, 2, 1}}) {
    treeOptions()->setApplyShowPreferences(c.apply);
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.SA = c.values;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    inZOLTTreeViewUtils::refreshView();
    EXPECT_EQ(structureRows().size(), closed + c.valueRows) << "apply " << c.apply << ", SA " << c.values;
  }

  // A value row selected alone shows its value instead of the preview.
  const std::vector<std::string> shownRows = structureRows();
  const auto at = std::find(shownRows.begin(), shownRows.end(), "Item BIG-001-001");
  ASSERT_NE(at + 1, shownRows.end());
  ASSERT_EQ(onStructure("select tree rows", *(at + 1)), "");
  EXPECT_TRUE(shown(inZOLTStructureIDs::kValueTextWidgetID));
  EXPECT_FALSE(shown(inZOLTStructureIDs::kPreviewWidgetID));
  EXPECT_FALSE(shown(inZOLTStructureIDs::kAssetOptionsWidgetID));
  EXPECT_EQ(widgetText(kStructurePanel, inZOLTStructureIDs::kValueTextWidgetID), "1.00");
  // Two rows selected: the preview area again, with no file.
  ASSERT_EQ(Driver::run(Step::custom("select tree rows", Target::panel(kStructurePanel), kStructureTree,
                                     "Item BIG-001-001\n" + *(at + 1))),
            "");
  EXPECT_TRUE(shown(inZOLTStructureIDs::kPreviewWidgetID));
  EXPECT_FALSE(shown(inZOLTStructureIDs::kValueTextWidgetID));
}

TEST_F(StructureViewTest, RevealingAPathOpensThePanelAndStopsWithAnAlertAtAMissingObject) {
  logIn();
  ASSERT_FALSE(panelManager()->IsPanelWithWidgetIDShown(WidgetID(kStructurePanel)));
  dtpObjectDetail big, third;
  big.objectRef = kBig;
  third.objectRef = group(L"BIG-003");
  inZOLTTreeViewUtils::gotoObject({big, third});
  ASSERT_TRUE(panelManager()->IsPanelWithWidgetIDShown(WidgetID(kStructurePanel)));
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Group BIG-003"});
  EXPECT_EQ(structureRows().size(), 103u) << "only the levels passed are opened";

  // The second object is gone: the first level opens, then the alert names
  // the object asked for, and the selection stays.
  inZOLTTreeViewUtils::showObject({kBig, group(L"BIG-404"), item(L"BIG-404-001")});
  const std::vector<std::string> alerts = takeAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_THAT(alerts[0], ::testing::HasSubstr("The object cannot be shown in the structure view."));
  EXPECT_THAT(alerts[0], ::testing::HasSubstr("BIG-404-001"));
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Group BIG-003"});

  // An empty path changes nothing.
  inZOLTTreeViewUtils::showObject({});
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Group BIG-003"});
  EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(StructureViewTest, ALinkedObjectIsFoundByOneSearchAndRevealed) {
  logIn();
  showPanel();
  dtpZOLTPageItemDataHolder link;
  link.O = item(L"BIG-007-042");
  inZOLTTreeViewUtils::showLinkedObject(link);
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Item BIG-007-042"});
  const std::vector<std::string> searches = bodiesHolding(kRetrievalPath, "typeAheadSearch");
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_THAT(searches[0], ::testing::HasSubstr("resultLimit=\"1\""));

  // Too short to search: no request, nothing changes.
  server().clearRequests();
  link.O = item(L"");
  inZOLTTreeViewUtils::showLinkedObject(link);
  EXPECT_TRUE(bodiesHolding(kRetrievalPath, "typeAheadSearch").empty());
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Item BIG-007-042"});
}

TEST_F(StructureViewTest, TheTemplateListShowsTheFoldersInddFilesAndTheChoiceIsStored) {
  loadLogic();
  const std::filesystem::path folder = root / "templates";
  std::filesystem::create_directories(folder / "nested.indd");
  for (const char* name : {"b.indd", "a.indd", "C.INDD", "notes.txt", "plain"}) std::ofstream(folder / name) << "x";
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.TP = folder.wstring();
  preferences.TN = L"b.indd";
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  showPanel();
  InterfacePtr<IStringListControlData> entries(panelWidget(kStructurePanel, inZOLTStructureIDs::kTemplateDropDownWidgetID),
                                              PMIID(IStringListControlData::kDefaultIID));
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->Length(), 2) << "capitals, folders and other files are left out";
  EXPECT_EQ(entries->GetString(0).GetUTF8String(), "a.indd");
  EXPECT_EQ(entries->GetString(1).GetUTF8String(), "b.indd");
  EXPECT_EQ(widgetText(kStructurePanel, inZOLTStructureIDs::kTemplateDropDownWidgetID), "b.indd");

  ASSERT_EQ(Driver::run(Step::pickEntry(Target::panel(kStructurePanel), inZOLTStructureIDs::kTemplateDropDownWidgetID,
                                        std::string("a.indd"))),
            "");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().TN, L"a.indd");
  inZOLTTreeViewUtils::buildTemplateDropDown();
  EXPECT_EQ(widgetText(kStructurePanel, inZOLTStructureIDs::kTemplateDropDownWidgetID), "a.indd");

  // A name no file has selects nothing; no folder lists nothing.
  preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.TN = L"gone.indd";
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  inZOLTTreeViewUtils::buildTemplateDropDown();
  EXPECT_EQ(widgetText(kStructurePanel, inZOLTStructureIDs::kTemplateDropDownWidgetID), "");
  preferences.TP.clear();
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  inZOLTTreeViewUtils::buildTemplateDropDown();
  EXPECT_EQ(entries->Length(), 0);
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().TN, L"gone.indd");
}

// A large template folder is listed whole, and its last document can be the one in use.
TEST_F(StructureViewTest, TheTemplateListOffersEveryDocumentOfALargeFolder) {
  loadLogic();
  const std::filesystem::path folder = root / "many templates";
  std::filesystem::create_directories(folder);
  constexpr int kDocuments = 5000;
  char name[32];
  for (int at = 0; at < kDocuments; ++at) {
    std::snprintf(name, sizeof name, "t%04d.indd", at);
    std::ofstream(folder / name) << "x";
  }
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.TP = folder.wstring();
  preferences.TN = L"t4999.indd";
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  showPanel();
  InterfacePtr<IStringListControlData> entries(panelWidget(kStructurePanel, inZOLTStructureIDs::kTemplateDropDownWidgetID),
                                              PMIID(IStringListControlData::kDefaultIID));
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->Length(), kDocuments);
  EXPECT_EQ(entries->GetString(kDocuments - 1).GetUTF8String(), "t4999.indd");
  EXPECT_EQ(widgetText(kStructurePanel, inZOLTStructureIDs::kTemplateDropDownWidgetID), "t4999.indd");
}

// The search dialog is opened for objects on the whole server; what the
// state holds when it closes is shown: the chosen path, else the match.
TEST_F(StructureViewTest, TheSearchButtonRevealsTheChosenPathElseTheSelectedMatch) {
  logIn();
  showPanel();
  struct Case {
    std::vector<dtpZOLTObjectRef> chosen;
    std::vector<dtpZOLTObjectRef> match;
    const char* selected;
  };
  const std::vector<Case> cases = {
      {{kBig, group(L"BIG-004")}, {kBig, group(L"BIG-005")}, "Group BIG-004"},
      {{}, {kBig, group(L"BIG-005")}, "Group BIG-005"},
      {{}, {kBig, group(L"")}, "Group BIG-005"},
  };
  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
  for (const Case& c : cases) {
    state.attributeSearch = true;
    state.searchUnder = kBig;
    // What the dialog leaves when it closes.
    Driver::registerStep("answer search", [&state, &c](const Step&) {
      state.chosenPath.clear();
      for (const dtpZOLTObjectRef& ref : c.chosen) {
        dtpObjectDetail detail;
        detail.objectRef = ref;
        state.chosenPath.push_back(detail);
      }
      state.selectedMatch.path = c.match;
      return std::string();
    });
    Driver::queue(Step::custom("answer search", Target::dialog(251)));
    Driver::queue(Step::closeDialog(Target::dialog(251), false));
    ASSERT_EQ(Driver::run(Step::click(Target::panel(kStructurePanel), inZOLTStructureIDs::kSearchButtonWidgetID)), "");
    InterfacePtr<ITriStateControlData> button(panelWidget(kStructurePanel, inZOLTStructureIDs::kSearchButtonWidgetID),
                                              PMIID(ITriStateControlData::kDefaultIID));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->IsDeselected()) << "the button is up again for the next click";
    EXPECT_FALSE(state.attributeSearch);
    EXPECT_TRUE(state.searchUnder.isEmpty());
    EXPECT_EQ(selectedNames(), std::vector<std::string>{c.selected});
  }
  EXPECT_EQ(count(takeLog(), "software assert"), 0) << "the button's wrapper finds the button's data";
}

TEST_F(StructureViewTest, ThePanelKeepsItsSmallestSizeAndLaysItselfOut) {
  showPanel();
  IControlView* panel = panelManager()->GetPanelFromWidgetID(WidgetID(kStructurePanel));
  // The drop-down's bottom (46) plus the heights of the asset options (20) and the lower area (100).
  struct Case {
    double width, height, allowedWidth, allowedHeight;
  };
  for (const Case& c : {Case{100, 100, 207, 166}, Case{206.99999999, 165.999999995, 206.99999999, 165.999999995},
                        Case{300, 500, 300, 500}}) {
    const PMPoint allowed = panel->ConstrainDimensions(PMPoint(c.width, c.height));
    EXPECT_DOUBLE_EQ(double(allowed.X()), c.allowedWidth) << c.width;
    EXPECT_DOUBLE_EQ(double(allowed.Y()), c.allowedHeight) << c.height;
  }
  panel->Resize(PMPoint(320, 500), true);
  const PMRect treeArea = panelWidget(kStructurePanel, inZOLTStructureIDs::kTreeAreaWidgetID)->GetFrame();
  EXPECT_DOUBLE_EQ(double(treeArea.Width()), 320);
  EXPECT_DOUBLE_EQ(double(treeArea.Height()), 400);
  EXPECT_DOUBLE_EQ(double(panelWidget(kStructurePanel, inZOLTStructureIDs::kTemplateDropDownWidgetID)->GetFrame().Left()), 60);
  EXPECT_DOUBLE_EQ(double(panelWidget(kStructurePanel, inZOLTStructureIDs::kHeaderTextWidgetID)->GetFrame().Left()), 65);
}

// Object rows name their icon by their type; rows below an object show no
// icon; rows are indented 10 a level.
TEST_F(StructureViewTest, ObjectRowsNameTheirIconByTypeAndRowsIndentTenALevel) {
  struct Case {
    const wchar_t* type;
    const wchar_t* userType;
    std::string icon;
  };
  const std::vector<Case> cases = {
      {L"Version", L"vemra.PageTemplate.InDesign", "Version.gif"},
      {L"Page", L"Actual Page", "FlatPlannerPage.gif"},
      {L"Document", L"InDesign Document", "PublicationDocument.gif"},
      {L"Document", L"Quark Document", "PublicationDocument.gif"},
      {L"Template", L"vemra.ProductTemplate.InDesign", "ProductTemplate.png"},
      {L"Template", L"vemra.PriceTemplate.InDesign", "ProductTemplate.png"},
      {L"Template", L"vemra.PageTemplate.InDesign", "PageTemplate.png"},
      {L"Template", L"vemra.Master Document.InDesign", "PublicationTemplate.png"},
      {L"Product", L"Tool", "Tool"},
  };
  dtpTreeModel& model = dtpTreeModel::getInstance();
  const int32_t count = static_cast<int32_t>(cases.size());
  model.setRootNode(count + 1);
  for (int32_t at = 0; at < count; ++at)
    model.storeNode({at}, dtpTreeNode(dtpZOLTObjectRef(L"O" + std::to_wstring(at), cases[at].type),
                                      L"Row " + std::to_wstring(at), cases[at].userType, 0));
  model.storeNode({count}, dtpTreeNode(dtpTreeNode::kValue, kBig, dtpAttribID(L"Name"), L"text", L""));
  model.getNode({0}).childCount = 1;
  model.storeNode({0, 0}, dtpTreeNode(kBig, L"Second", L"", 1));
  model.storeNode({0, 0, 0}, dtpTreeNode(kBig, L"Third", L"", 0));
  showPanel();
  InterfacePtr<ITreeViewMgr> manager(panelWidget(kStructurePanel, kStructureTree), PMIID(ITreeViewMgr::kDefaultIID));
  manager->ChangeRoot(false);
  manager->ExpandNode(manager->GetNthRowNode(0), true);
  ASSERT_EQ(manager->GetRowCount(), count + 3);

  const auto row = [&](int32 number) {
    const NodeID node = manager->GetNthRowNode(number);
    manager->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
    return InterfacePtr<IControlView>(manager->QueryWidgetFromNode(node));
  };
  const auto iconOf = [&](int32 number) {
    InterfacePtr<IControlView> widget = row(number);
    InterfacePtr<IPanelControlData> parts(widget.get(), PMIID(IPanelControlData::kDefaultIID));
    IControlView* icon = parts->FindWidget(WidgetID(0xA7B07));
    InterfacePtr<IStringData> name(icon, PMIID(IStringData::kDefaultIID));
    return icon->IsVisible(false) ? name->Get().GetUTF8String() : std::string("<hidden>");
  };
  EXPECT_EQ(iconOf(0), cases[0].icon);
  for (int32_t at = 1; at < count; ++at) EXPECT_EQ(iconOf(at + 2), cases[at].icon) << at;
  EXPECT_EQ(iconOf(count + 2), "<hidden>") << "a value row";
  EXPECT_DOUBLE_EQ(double(row(0)->GetFrame().Left()), 10);
  EXPECT_DOUBLE_EQ(double(row(2)->GetFrame().Left()), 30) << "a row three levels down";

  // A node not of this tree: indent 10, reported by the widget manager itself.
  takeLog();
  InterfacePtr<ITreeViewWidgetMgr> widgets(panelWidget(kStructurePanel, kStructureTree),
                                           PMIID(ITreeViewWidgetMgr::kDefaultIID));
  EXPECT_DOUBLE_EQ(double(widgets->GetIndentForNode(kInvalidNodeID)), 10);
  EXPECT_NE(takeLog().find("software assert: indesign/uiCode/inZOLTTreeViewWidgetMgr.cpp, "), std::string::npos);
}

// While the tree marks the layout selection, a marked row shows its name in
// the marked text until it is selected.
TEST_F(StructureViewTest, RowsOfTheLayoutSelectionShowTheMarkedNameUntilSelected) {
  logIn();
  showPanel();
  ASSERT_EQ(onStructure("expand tree row", "Bulk groups"), "");
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.selectionFilterOn = true;
  model.selectionRequests = {dtpUIDBFacade::getInstance().makeObjectRequest(group(L"BIG-002"))};
  inZOLTTreeViewUtils::refreshView();
  // The row's name and marked name widgets.
  const auto rowNames = [&](const std::string& row) -> std::pair<IControlView*, IControlView*> {
    InterfacePtr<ITreeViewMgr> manager(panelWidget(kStructurePanel, kStructureTree), PMIID(ITreeViewMgr::kDefaultIID));
    for (int32 at = 0; at < manager->GetRowCount(); ++at) {
      InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(manager->GetNthRowNode(at)));
      InterfacePtr<IPanelControlData> parts(widget.get(), PMIID(IPanelControlData::kDefaultIID));
      if (!parts) continue;
      InterfacePtr<ITextControlData> name(parts->FindWidget(WidgetID(0xA7B06)), PMIID(ITextControlData::kDefaultIID));
      if (name->GetString().GetUTF8String() != row) continue;
      return {parts->FindWidget(WidgetID(0xA7B06)), parts->FindWidget(WidgetID(0xA7B12))};
    }
    return {nullptr, nullptr};
  };
  const auto shownNames = [&](const std::string& row) {
    const auto [name, marked] = rowNames(row);
    return std::make_pair(name && name->IsVisible(false), marked && marked->IsVisible(false));
  };
  EXPECT_EQ(shownNames("Group BIG-002"), std::make_pair(false, true)) << "marked: the marked name";
  // The marked name is set apart by the host's setting 12.
  InterfacePtr<IUIColorSpec> markedLook(rowNames("Group BIG-002").second, PMIID(IUIColorSpec::kDefaultIID));
  ASSERT_TRUE(markedLook);
  EXPECT_EQ(markedLook->GetUIColor(0), 12);
  EXPECT_EQ(shownNames("Group BIG-001"), std::make_pair(true, false));
  ASSERT_EQ(onStructure("select tree rows", "Group BIG-002"), "");
  EXPECT_EQ(shownNames("Group BIG-002"), std::make_pair(true, false)) << "selected: the plain name";
}

// A change of context or workspace empties the view and shows the new top
// level, fetched again.
TEST_F(StructureViewTest, AContextChangeEmptiesTheViewAndShowsTheTopLevelAgain) {
  logIn();
  // Once an earlier test has used the publication view, it follows the change
  // too, with lists of its own: only the structure view's are counted here.
  dtpPublicationTreeController::setViewHandlers(nullptr, nullptr);
  showPanel();
  ASSERT_EQ(onStructure("expand tree row", "Bulk groups"), "");
  ASSERT_EQ(structureRows().size(), 103u);
  server().clearRequests();
  dtpUIDBFacade::contextWorkspaceChange().notifyObservers();
  EXPECT_EQ(structureRows(), (std::vector<std::string>{"Bulk groups", "Wide group", "Catalogues 2027"}));
  EXPECT_EQ(objectLists(), 1u);

  // A hidden panel follows too and shows the top level when shown again.
  panelManager()->HidePanelByWidgetID(WidgetID(uint32(kStructurePanel)));
  dtpUIDBFacade::contextWorkspaceChange().notifyObservers();
  showPanel();
  EXPECT_EQ(structureRows(), (std::vector<std::string>{"Bulk groups", "Wide group", "Catalogues 2027"}));
  EXPECT_EQ(count(takeLog(), "software assert"), 0);
}

namespace {
// An object list answer for one classification with these child classifications ("ID:name").
std::string listReply(const std::string& id, const std::string& name, const std::vector<std::string>& children) {
  std::string body = "<value objectType=\"Classification\"><status>OK</status><name>" + name + "</name><objectID>" + id +
                     "</objectID>";
  for (const std::string& child : children) {
    const std::size_t colon = child.find(':');
    body += "<objectDetail objectType=\"Classification\"><status>OK</status><name>" + child.substr(colon + 1) +
            "</name><objectID>" + child.substr(0, colon) + "</objectID></objectDetail>";
  }
  return ZoltTestServer::envelope("<obj:getObjectListResponse><result>" + body +
                                  "</value></result></obj:getObjectListResponse>");
}
}  // namespace

// A group that lists itself and a long name open as the server gives them
// (listings of tens of thousands: StructureTreeTest).
TEST_F(StructureViewTest, LongNamesAndAGroupBelowItselfOpenAsGiven) {
  logIn();
  showPanel();

  server().answerRaw(kRetrievalPath, listReply("BIG", "Bulk groups", {"BIG:Loop"}));
  ASSERT_EQ(onStructure("expand tree row", "Bulk groups"), "");
  EXPECT_EQ(structureRows(), (std::vector<std::string>{"Bulk groups", "Loop", "Wide group", "Catalogues 2027"}));
  server().clearRequests();
  server().answerRaw(kRetrievalPath, listReply("BIG", "Loop", {"LONG:" + std::string(5000, 'n')}));
  ASSERT_EQ(onStructure("expand tree row", "Loop"), "");
  EXPECT_EQ(objectLists(), 1u);
  EXPECT_EQ(structureRows(), (std::vector<std::string>{"Bulk groups", "Loop", std::string(5000, 'n'), "Wide group",
                                                       "Catalogues 2027"}));
  EXPECT_TRUE(takeAlerts().empty());
}

// Selecting an asset row, or a product whose primary image is among its
// rows, shows the asset's local file in the preview area: the sample image
// under the asset location.
TEST_F(StructureViewTest, ASelectedAssetOrProductShowsTheAssetsLocalFileAsPreview) {
  logIn();
  const std::filesystem::path assets = std::filesystem::path(ZOLT_BINARY_DIR) / "server" / "files" / "assets";
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.UDAP = false;
  preferences.AL = dtpZOLTStringUtils::fromUTF8(assets.string());
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  // A tree whose top holds the sample product, in place of the one the log-on loaded.
  dtpTreeModel& model = dtpTreeModel::getInstance();
  model.deleteChild(dtpIntPath());
  model.setRootNode(1);
  model.storeNode({0}, dtpTreeNode(item(L"P-SPADE"), L"P-SPADE", L"", 0));
  ASSERT_TRUE(dtpTreeController::getInstance().loadChildren({0}));
  showPanel();
  ASSERT_EQ(onStructure("expand tree row", "Spade"), "");

  const auto previewFile = [] {
    InterfacePtr<ISysFileData> data(panelWidget(kStructurePanel, inZOLTStructureIDs::kPreviewWidgetID),
                                    PMIID(ISysFileData::kDefaultIID));
    return data ? data->GetSysFile().path() : std::string("<no file data>");
  };
  const std::string spade = (assets / "images" / "spade.jpg").string();
  ASSERT_TRUE(std::filesystem::exists(spade)) << "the server's sample files";
  for (const char* row : {"Primary image - spade.jpg", "Spade"}) {
    ASSERT_EQ(onStructure("select tree rows", row), "");
    EXPECT_TRUE(shown(inZOLTStructureIDs::kPreviewWidgetID)) << row;
    EXPECT_EQ(previewFile(), spade) << row;
  }
  expectPicture(kStructurePanel, "structure-preview", {"Spade"});

  // An asset the server sends with its content is written to the temporary
  // folder of the detail's context and workspace, and previewed from there.
  for (auto& [path, node] : model.nodes)
    if (node.kind == dtpTreeNode::kAsset) node.localPath.clear();
  server().answerRaw(kRetrievalPath,
                     ZoltTestServer::envelope(
                         "<obj:getObjectListResponse><result><value objectType=\"Product\"><status>OK</status>"
                         "<assets refObjectTypeID=\"Asset\" refObjectVersion=\"2\" editDate=\"01.12.26 09:30:00\" "
                         "width=\"8\" height=\"6\"><name>spade.jpg</name><referenceType>Primary Image</referenceType>"
                         "<refObjectID>A-SPADE</refObjectID><content>aGVsbG8=</content></assets>"
                         "<contextID>EN</contextID><objectID>P-SPADE</objectID><workspaceID>Main</workspaceID>"
                         "</value></result></obj:getObjectListResponse>"));
  ASSERT_EQ(onStructure("select tree rows", "Primary image - spade.jpg"), "");
  const std::string written = previewFile();
  EXPECT_THAT(written, ::testing::EndsWith("/LowRes/EN/Main/spade[A-SPADE].jpg"));
  std::ifstream file(written, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "hello");

  // A name that would climb out of the asset location is refused.
  dtpAssetDetail climbing;
  climbing.name = L"..";
  climbing.relativePath = L"images";
  EXPECT_EQ(inZOLTAssetUtils::getAssetDetailIncID(dtpContextID(), dtpWorkspaceID(), climbing, true), L"");
  EXPECT_THAT(takeAlerts(), ::testing::IsEmpty());
  EXPECT_EQ(count(takeLog(), "software assert"), 0);
}
