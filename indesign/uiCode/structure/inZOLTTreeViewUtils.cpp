/*
 * Gives other code free functions for working with the structure panel, which is looked up by
 * widget ID when a function runs, so that nobody keeps a pointer to it. The panel's tree is
 * wrapped in a short-lived inZOLTStructureTreeWidget, and an operation runs on that. Selection
 * readers turn the resulting paths into records of the shared dtpTreeModel. gotoObject and
 * showObject open the panel first, while the other panel functions need one that exists already.
 * installControllerView registers emptyTree and refreshView, so that dtpTreeController can call
 * back into the view.
 */
#include "indesign/uiCode/structure/inZOLTTreeViewUtils.h"

#include "FileUtils.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/structure/inZOLTStructureIDs.h"
#include "indesign/uiCode/structure/inZOLTStructureTreeWidget.h"
#include "indesign/uiCode/widgets/inZOLTPanelControlDataAdaptor.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Panels.h"
#include "inZOLTAssetUtils.h"

namespace {
// The structure view panel whether shown or not, nil when it was never made.
InterfacePtr<IControlView> queryStructurePanel() {
  InterfacePtr<IPalettePanelUtils> utils(
      static_cast<IPalettePanelUtils*>(UtilsBoss::QueryUtils(PMIID(IPalettePanelUtils::kDefaultIID))));
  // The query returns a counted reference, which the InterfacePtr takes over and releases.
  return InterfacePtr<IControlView>(utils->QueryPanelByWidgetID(WidgetID(inZOLTStructureIDs::kPanelWidgetID)));
}

IControlView* findStructurePanelWidget(IControlView* panel, uint32 id) {
  InterfacePtr<IPanelControlData> data(panel, PMIID(IPanelControlData::kDefaultIID));
  return data ? data->FindWidget(WidgetID(id)) : nil;
}

// Runs the operation on the panel's tree; nothing without the panel.
template <class Operation>
void withStructureTree(IControlView* panel, Operation operation) {
  // A nil panel gives an empty pointer here, so callers may pass on the result of
  // queryStructurePanel unchecked.
  InterfacePtr<IPanelControlData> data(panel, PMIID(IPanelControlData::kDefaultIID));
  if (!data) return;
  // The adaptor and the tree live only for this call, so an operation must not keep a reference to
  // the tree.
  inZOLTPanelControlDataAdaptor adaptor(*data);
  inZOLTStructureTreeWidget tree{WidgetID(inZOLTStructureIDs::kTreeWidgetID)};
  tree.activate(adaptor);
  operation(tree);
}

// An empty result can mean no panel, no selection, a foreign node among the selected ones, or
// paths that have all left the model.
std::vector<dtpIntPath> selectedPaths() {
  InterfacePtr<IControlView> panel(queryStructurePanel());
  std::vector<dtpIntPath> paths;
  withStructureTree(panel.get(), [&](inZOLTStructureTreeWidget& tree) { paths = tree.getSelectedNodes(); });
  return paths;
}

// Opens and fronts the panel; nil after an assertion when a host interface is missing.
InterfacePtr<IControlView> bringPanelForward() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> application(session, PMIID(IApplication::kDefaultIID));
  if (!application) {
    dtpSoftwareAssert(DTP_SRC, "app");
    return InterfacePtr<IControlView>();
  }
  InterfacePtr<IPanelMgr> panelMgr(session, PMIID(IPanelMgr::kDefaultIID));
  if (!panelMgr) {
    dtpSoftwareAssert(DTP_SRC, "panelMgr");
    return InterfacePtr<IControlView>();
  }
  panelMgr->ShowPanelByWidgetID(WidgetID(inZOLTStructureIDs::kPanelWidgetID), true);
  // Queried only after the panel is shown, because before that it may not have been made.
  InterfacePtr<IControlView> panel(queryStructurePanel());
  if (!panel) dtpSoftwareAssert(DTP_SRC, "panelData");
  return panel;
}
}  // namespace

namespace inZOLTTreeViewUtils {
void emptyTree() {
  InterfacePtr<IControlView> panel(queryStructurePanel());
  withStructureTree(panel.get(), [](inZOLTStructureTreeWidget& tree) { tree.emptyTree(); });
}

std::vector<dtpTreeNode> getSelectedNodeData() {
  std::vector<dtpTreeNode> nodes;
  dtpTreeModel& model = dtpTreeModel::getInstance();
  // selectedPaths has already dropped paths the model does not hold, so getNode is given valid
  // ones. The records are copied into the result.
  for (const dtpIntPath& path : selectedPaths()) nodes.push_back(model.getNode(path));
  return nodes;
}

void getSelectedObjectRef(dtpZOLTPageItemDataHolder& linkData) {
  const std::vector<dtpTreeNode> nodes = getSelectedNodeData();
  if (nodes.empty()) return;
  // The context and workspace are those of the current version; only the object reference comes
  // from the node.
  const dtpVersionDetail& version = dtpUIDBFacade::getInstance().getCurrentVersion();
  linkData.setContextID(version.contextID);
  linkData.setWorkspaceID(version.workspaceID);
  linkData.O = nodes.front().objectRef;
}

void getSelectedObjectRefAndName(dtpZOLTPageItemDataHolder& linkData, std::wstring& userTypeID) {
  const std::vector<dtpTreeNode> nodes = getSelectedNodeData();
  // With nothing selected, neither output is touched.
  if (nodes.empty()) return;
  getSelectedObjectRef(linkData);
  userTypeID = nodes.front().userTypeID;
}

void getSelectedObjectPath(std::vector<dtpZOLTObjectRef>& path) {
  // Unlike the link data functions, this one clears its output first, so no earlier path survives
  // when nothing is selected.
  path.clear();
  const std::vector<dtpIntPath> selected = selectedPaths();
  if (!selected.empty()) dtpTreeModel::getInstance().getObjectRefPath(path, selected.front());
}

// The answer is the position in the list counted from 1, so "Entity", the fourth name, gives 4.
// The switch in showLinkedObject relies on this order: a new type belongs at the end, with the
// loop's bound raised to match. Names are compared exactly.
int32_t objectKind(const dtpZOLTObjectRef& objectRef) {
  static const wchar_t* const kinds[] = {L"Product",          L"Asset",       L"Classification",
                                         L"Entity",           L"PublicationGroup", L"Publication",
                                         L"PublicationSection", L"Planned Page"};
  for (int32_t kind = 1; kind <= 8; ++kind)
    if (objectRef.objectTypeID == kinds[kind - 1]) return kind;
  return 0;
}

// Uses the object ID as the search string and the kind to choose where to search, then follows the
// path of the match. Without a panel it returns before any search is made.
void showLinkedObject(const dtpZOLTPageItemDataHolder& linkData) {
  InterfacePtr<IControlView> panel(queryStructurePanel());
  if (!panel) return;
  dtpTypeAheadRequest request;
  request.searchString = linkData.O.objectID;
  request.resultLimit = 1;
  switch (objectKind(linkData.O)) {
    case 1: request.product = true; break;
    case 2: request.asset = true; break;
    case 3: request.classification = true; break;
    case 4: request.entity = true; break;
    // The four kinds from "PublicationGroup" to "Planned Page" share one flag. Kind 0 sets none,
    // and the request goes on to the isSearchable check as it is.
    case 5: case 6: case 7: case 8: request.publishing = true; break;
    default: break;
  }
  if (!dtpTypeAheadSearchState::getInstance().isSearchable(request)) return;
  const std::vector<dtpTypeAheadMatch> matches = dtpUIDBFacade::getInstance().typeAheadSearch(request);
  // The limit is 1, so any other count means that nothing was found. That ends quietly, unlike a
  // path showObject cannot follow, which raises an alert.
  if (matches.size() != 1) return;
  withStructureTree(panel.get(), [&](inZOLTStructureTreeWidget& tree) { tree.showObject(matches.front().path); });
}

void refreshView() {
  InterfacePtr<IControlView> panel(queryStructurePanel());
  if (!panel) return;
  withStructureTree(panel.get(), [](inZOLTStructureTreeWidget& tree) {
    // The selection is read after the root has changed, so only nodes still selected then are
    // considered, and the last of them is shown.
    tree.changeRoot(true);
    NodeIDList selected;
    // The qualified name picks the base class's version, which fills a list of node IDs; the
    // derived class hides it with one that returns model paths.
    tree.inZOLTTreeViewWidget::getSelectedNodes(selected);
    if (!selected.empty()) tree.showNode(selected.back());
  });
  // The logic plug-in loads and keeps both lists on their first request.
  indtpUIDBInterface::getContextDetail();
  indtpUIDBInterface::getWorkspaceDetail();
  InterfacePtr<ITextControlData> header(findStructurePanelWidget(panel.get(), inZOLTStructureIDs::kHeaderTextWidgetID),
                                        PMIID(ITextControlData::kDefaultIID));
  if (header) {
    const dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
    // A parent named "Catalog" with a version "Spring" reads "Catalog / Spring".
    header->SetString(toPMString(facade.getVersionParentName() + L" / " + facade.getVersionName()), true, false);
  }
}

void buildTemplateDropDown() {
  InterfacePtr<IControlView> panel(queryStructurePanel());
  if (!panel) return;
  IControlView* dropDown = findStructurePanelWidget(panel.get(), inZOLTStructureIDs::kTemplateDropDownWidgetID);
  InterfacePtr<IStringListControlData> entries(dropDown, PMIID(IStringListControlData::kDefaultIID));
  InterfacePtr<IDropDownListController> selection(dropDown, PMIID(IDropDownListController::kDefaultIID));
  // A missing drop-down ends here too, since both pointers are then empty.
  if (!entries || !selection) return;
  // Cleared before the early return below, so that old entries do not stay in the list.
  entries->Clear(true, false);
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  if (preferences.TP.empty()) return;
  zhost::FolderTraverser traverser(FileUtils::PMStringToSysFile(toPMString(preferences.TP)));
  IDFile entry;
  while (traverser.Next(&entry)) {
    // Keeps out a folder whose name happens to end in ".indd".
    if (FileUtils::IsDirectory(entry)) continue;
    // Exact comparison: "INDD" is not listed.
    if (FileUtils::GetExtension(entry).GetUTF8String() != "indd") continue;
    entries->AddString(entry.GetFileName(), -1, true, false);
  }
  // The index exists only once the list is filled, so this follows the loop. The selection is
  // drawn but not broadcast, so observers of the drop-down do not take it for a user's choice.
  selection->Select(entries->GetIndex(toPMString(preferences.TN)), true, false);
}

void gotoObject(const std::vector<dtpObjectDetail>& path) {
  // When this gives nil it has already asserted, and withStructureTree then does nothing.
  InterfacePtr<IControlView> panel(bringPanelForward());
  withStructureTree(panel.get(), [&](inZOLTStructureTreeWidget& tree) { tree.showObject(path); });
}

void showObject(const std::vector<dtpZOLTObjectRef>& path) {
  InterfacePtr<IControlView> panel(bringPanelForward());
  withStructureTree(panel.get(), [&](inZOLTStructureTreeWidget& tree) { tree.showObject(path); });
}

// Both view functions look up the panel each time they are called, so this may run before the
// panel exists.
void installControllerView() {
  dtpTreeController::setView({&emptyTree, &refreshView});
  // The UI's own asset utilities write the asset's file (downloaded with the detail)
  // in the detail's context and workspace.
  dtpTreeController::setAssetPathResolver([](const dtpObjectDetail& detail, const dtpAssetDetail& asset) {
    return inZOLTAssetUtils::getAssetDetailIncID(detail.contextID, detail.workspaceID, asset, true);
  });
}
}  // namespace inZOLTTreeViewUtils
