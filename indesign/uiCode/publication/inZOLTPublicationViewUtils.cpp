/*
 * Connects the publication panel's tree and planned-page widget to the shared publication tree
 * model. Selection queries turn the first selected tree node into a path, have the tree controller
 * map it to a model path, and read the model node there. In the other direction, code here clears
 * or rebuilds the tree, walks it down to a given object, and hands the front document's mounted
 * plans to the planned-page widget. A name cache is filled in batches, read by lookups, and
 * emptied whenever the tree is rebuilt. installControllerView has to run before the controller and
 * the planned-page data can call back into this code.
 */
#include "inZOLTPublicationViewUtils.h"

#include <sstream>

#include "IAdornments.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ILayout.h"
#include "ISession.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTPlannedPageData.h"
#include "IinZOLTUIPublicationTreeData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpPublicationTreeController.h"
#include "generic/uiModels/dtpZOLTPlannedPageData.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPublicationViewIDs.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "ui/ActiveContext.h"
#include "ui/Panels.h"
#include "ui/TreeView.h"
#include "ui/Widgets.h"

namespace pvuIDs = inZOLTPublicationViewIDs;

namespace {
// A function-local static, so the map is built on first use and lives until exit. cacheObjectNames
// fills it, getObjectName reads it and createView empties it.
std::map<dtpZOLTObjectRef, std::wstring>& pvuNameCache() {
  static std::map<dtpZOLTObjectRef, std::wstring> cache;
  return cache;
}

// The panel whether shown or not; nil when it was never made.
InterfacePtr<IControlView> pvuQueryPublicationPanel() {
  // The Query call returns a counted reference; InterfacePtr takes it over and releases it when
  // the function ends.
  InterfacePtr<IPalettePanelUtils> utils(
      static_cast<IPalettePanelUtils*>(UtilsBoss::QueryUtils(PMIID(IPalettePanelUtils::kDefaultIID))));
  return InterfacePtr<IControlView>(utils->QueryPanelByWidgetID(WidgetID(pvuIDs::kPanelWidgetID)));
}

// Nil covers two cases: the view has no panel data interface, or it holds no widget with this ID.
// The result is a plain pointer that the caller must not release.
IControlView* pvuFindInPanel(IControlView* panel, uint32 id) {
  InterfacePtr<IPanelControlData> data(panel, PMIID(IPanelControlData::kDefaultIID));
  return data ? data->FindWidget(WidgetID(id)) : nil;
}

// The first selected node of the panel's tree, as ours; false after the
// assertion naming what was missing, or without a panel or selection.
bool pvuFirstSelectedNode(dtpIntPath& path, bool& selected) {
  // Cleared up front so that no early return can leave a stale true behind. The return value tells
  // whether the tree could be read, and this flag whether a node was found in it.
  selected = false;
  InterfacePtr<IControlView> panel(pvuQueryPublicationPanel());
  if (!panel) return false;
  IControlView* tree = pvuFindInPanel(panel.get(), pvuIDs::kTreeWidgetID);
  if (!tree) {
    dtpSoftwareAssert(DTP_SRC, "treeView");
    return false;
  }
  InterfacePtr<ITreeViewController> controller(tree, PMIID(ITreeViewController::kDefaultIID));
  if (!controller) {
    dtpSoftwareAssert(DTP_SRC, "treeControl");
    return false;
  }
  NodeIDList nodes;
  controller->GetSelectedItems(nodes);
  // An empty selection is no failure: the result is true with selected still false.
  // getSelectionParent depends on this difference, while the other callers treat both cases alike.
  if (nodes.empty()) return true;
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(nodes.front());
  if (!id) {
    dtpSoftwareAssert(DTP_SRC, "nodeID");
    return false;
  }
  // This path belongs to the tree as displayed. Callers that need the model node run it through
  // the controller's getModelPath first, which rewrites it in place.
  path = id->getPath();
  selected = true;
  return true;
}

IDocument* pvuFrontDocument() {
  InterfacePtr<ILayoutUIUtils> layout(
      static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
  return layout ? layout->GetFrontDocument() : nil;
}

// Turns one mount recorded in the document into a plan cell. A cell whose objects are all texts,
// or all notes, carries text and no mounts; anything else gets one mount per object. Two CellText
// objects give mode 1 with the first one's ID as text, while a CellText next to another type gives
// two mounts.
dtpPageCell pvuMountedCell(const dtpZOLTPlaceDataHolder::PlanCellMount& mount) {
  dtpPageCell cell;
  cell.left = mount.cellLeft;
  cell.top = mount.cellTop;
  cell.right = mount.cellRight;
  cell.bottom = mount.cellBottom;
  cell.cellID = mount.cellID;
  // all_of is true for an empty range, so without the emptiness test a cell with no objects would
  // count as text and front() would read from an empty list.
  const bool texts = !mount.objects.empty() && std::all_of(mount.objects.begin(), mount.objects.end(), [](const auto& o) {
    return o.objectTypeID == L"CellText";
  });
  const bool notes = !mount.objects.empty() && std::all_of(mount.objects.begin(), mount.objects.end(), [](const auto& o) {
    return o.objectTypeID == L"PlanNote";
  });
  if (texts || notes) {
    cell.mode = texts ? 1 : dtpPageCell::kNoteMode;
    cell.text = mount.objects.front().objectID;
    return cell;
  }
  for (const dtpZOLTObjectRef& object : mount.objects) {
    dtpCellMount cellMount;
    cellMount.objectID = object;
    // Typed as the server plan's own mounts are, with or without a place object.
    cellMount.placeObjectID = dtpZOLTObjectRef(mount.mountSource, L"DTPDocument");
    cellMount.isTemplate = mount.mountType == 2;
    cell.mounts.push_back(cellMount);
  }
  return cell;
}
}  // namespace

namespace inZOLTPublicationViewUtils {
// Returns a copy, so changes to it do not reach the model. A default node stands for every
// failure: no panel, nothing selected, or a path the controller cannot map.
dtpPublicationTreeNode getSelectionNodeValue() {
  dtpIntPath path;
  bool selected = false;
  if (!pvuFirstSelectedNode(path, selected) || !selected) return dtpPublicationTreeNode();
  dtpPublicationTreeController& controller = dtpPublicationTreeController::getInstance();
  if (!controller.getModelPath(path, 0)) return dtpPublicationTreeNode();
  return dtpPublicationTreeModel::getInstance().getNode(path);
}

bool isPlannedPageSelected() { return getSelectionNodeValue().kind == dtpPublicationTreeNode::kPlannedPage; }

// The model's node, so that details fetched once stay fetched.
dtpObjectDetail getSelectedObjectDetail() {
  dtpIntPath path;
  bool selected = false;
  if (!pvuFirstSelectedNode(path, selected) || !selected) return dtpObjectDetail();
  if (!dtpPublicationTreeController::getInstance().getModelPath(path, 0)) return dtpObjectDetail();
  // Must stay a reference: getObjectDetail on a copy would keep what it fetched only in that copy,
  // and the next call would fetch again.
  dtpPublicationTreeNode& node = dtpPublicationTreeModel::getInstance().getNode(path);
  return node.kind == dtpPublicationTreeNode::kPlannedPage ? node.getObjectDetail() : dtpObjectDetail();
}

// Same route as getSelectedObjectDetail, but for the version detail. Nodes other than planned
// pages yield an empty detail.
dtpObjectDetail getSelectedVersionDetail() {
  dtpIntPath path;
  bool selected = false;
  if (!pvuFirstSelectedNode(path, selected) || !selected) return dtpObjectDetail();
  if (!dtpPublicationTreeController::getInstance().getModelPath(path, 0)) return dtpObjectDetail();
  dtpPublicationTreeNode& node = dtpPublicationTreeModel::getInstance().getNode(path);
  return node.kind == dtpPublicationTreeNode::kPlannedPage ? node.getVersionDetail() : dtpObjectDetail();
}

// Only objects and planned pages give a reference. For other node kinds, as for no selection, the
// result is an empty one.
dtpZOLTObjectRef getSelectedObjectRef() {
  const dtpPublicationTreeNode node = getSelectionNodeValue();
  return node.kind == dtpPublicationTreeNode::kObject || node.kind == dtpPublicationTreeNode::kPlannedPage
             ? node.objectRef
             : dtpZOLTObjectRef();
}

dtpZOLTObjectRef getSelectionParent() {
  dtpIntPath path;
  bool selected = false;
  if (!pvuFirstSelectedNode(path, selected)) return dtpZOLTObjectRef();
  dtpPublicationTreeModel& model = dtpPublicationTreeModel::getInstance();
  // Stays a default path when nothing is selected, so the answer is then the reference of the node
  // the model holds at that path, if it is valid there.
  dtpIntPath parent;
  if (selected) {
    if (!model.isValid(path)) return dtpZOLTObjectRef();
    parent = dtpIntPath::getParent(path);
  }
  return model.isValid(parent) ? model.getNode(parent).objectRef : dtpZOLTObjectRef();
}

// The panel's tree view and its manager, each reported when missing.
IControlView* pvuTreeWithManager(IControlView* panel, InterfacePtr<ITreeViewMgr>& manager) {
  IControlView* tree = pvuFindInPanel(panel, pvuIDs::kTreeWidgetID);
  if (!tree) {
    dtpSoftwareAssert(DTP_SRC, "treeView");
    return nil;
  }
  manager = InterfacePtr<ITreeViewMgr>(tree, PMIID(ITreeViewMgr::kDefaultIID));
  if (!manager) {
    dtpSoftwareAssert(DTP_SRC, "treeViewMgr");
    return nil;
  }
  // A non-nil tree implies that manager is set as well, so callers need to test only the returned
  // view.
  return tree;
}

// Clears the displayed nodes only; cached names stay until createView runs.
void emptyTree() {
  InterfacePtr<IControlView> panel(pvuQueryPublicationPanel());
  if (!panel) return;
  InterfacePtr<ITreeViewMgr> manager;
  IControlView* tree = pvuTreeWithManager(panel.get(), manager);
  if (!tree) return;
  manager->ClearTree(true);
}

void createView() {
  InterfacePtr<IControlView> panel(pvuQueryPublicationPanel());
  // Done before the panel check, so that names are looked up afresh after a rebuild even if the
  // panel was never made.
  pvuNameCache().clear();
  if (!panel) return;
  InterfacePtr<ITreeViewMgr> manager;
  IControlView* tree = pvuTreeWithManager(panel.get(), manager);
  if (!tree) return;
  manager->ChangeRoot(true);
  InterfacePtr<ITreeViewController> controller(tree, PMIID(ITreeViewController::kDefaultIID));
  if (!controller) {
    dtpSoftwareAssert(DTP_SRC, "treeControl");
    return;
  }
  NodeIDList selected;
  controller->GetSelectedItems(selected);
  // With several nodes selected, the last one is brought into view.
  if (!selected.empty()) manager->ScrollToNode(selected.back(), ITreeViewMgr::kScrollIntoView);
  // From here on only the message line is at stake: if its widget or text interface is missing,
  // the rebuilt tree stays as it is.
  IControlView* message = pvuFindInPanel(panel.get(), pvuIDs::kMessageWidgetID);
  if (!message) {
    dtpSoftwareAssert(DTP_SRC, "msgView");
    return;
  }
  InterfacePtr<ITextControlData> text(message, PMIID(ITextControlData::kDefaultIID));
  if (!text) {
    dtpSoftwareAssert(DTP_SRC, "textControl");
    return;
  }
  (void)indtpUIDBInterface::getContextDetail();
  (void)indtpUIDBInterface::getWorkspaceDetail();
  const dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  // Parent name first, then version name: "Daily" and "Monday" become "Daily / Monday".
  PMString line = toPMString(facade.getVersionParentName() + L" / " + facade.getVersionName());
  // The line holds names from the data, not a string key, so it must not go through the
  // translation tables.
  line.SetTranslatable(false);
  text->SetString(line, true, true);
}

// Shows the panel, then follows the path down from the tree's root, opening nodes on the way, and
// selects the node for the last entry. An alert names that last object when it cannot be found.
void gotoObject(const std::vector<dtpObjectDetail>& path) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IApplication> application(session, PMIID(IApplication::kDefaultIID));
  if (!application) {
    dtpSoftwareAssert(DTP_SRC, "app");
    return;
  }
  InterfacePtr<IPanelMgr> panelMgr(session, PMIID(IPanelMgr::kDefaultIID));
  if (!panelMgr) {
    dtpSoftwareAssert(DTP_SRC, "panelMgr");
    return;
  }
  // Comes before the panel query, because a panel that was never made would be returned as nil.
  panelMgr->ShowPanelByWidgetID(WidgetID(pvuIDs::kPanelWidgetID), true);
  InterfacePtr<IControlView> panel(pvuQueryPublicationPanel());
  if (!panel) {
    dtpSoftwareAssert(DTP_SRC, "panelData");
    return;
  }
  IControlView* tree = pvuFindInPanel(panel.get(), pvuIDs::kTreeWidgetID);
  if (!tree) {
    dtpSoftwareAssert(DTP_SRC, "controlView");
    return;
  }
  InterfacePtr<ITreeViewMgr> manager(tree, PMIID(ITreeViewMgr::kDefaultIID));
  if (!manager) {
    dtpSoftwareAssert(DTP_SRC, "treeViewMgr");
    return;
  }
  InterfacePtr<ITreeViewController> controller(tree, PMIID(ITreeViewController::kDefaultIID));
  if (!controller) {
    dtpSoftwareAssert(DTP_SRC, "treeViewController");
    return;
  }
  InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
  if (!adapter) {
    dtpSoftwareAssert(DTP_SRC, "hierAdaptor");
    return;
  }
  // Protects path.back() in the alert below. The panel has already been shown by now, even for an
  // empty path.
  if (path.empty()) return;
  InterfacePtr<IinZOLTUIPublicationTreeData> treeData(adapter.get(), PMIID(IinZOLTUIPublicationTreeData::kDefaultIID));
  const int32_t mode = treeData ? treeData->getTreeMode() : 0;
  dtpPublicationTreeController& treeController = dtpPublicationTreeController::getInstance();
  dtpPublicationTreeModel& model = dtpPublicationTreeModel::getInstance();
  NodeID current = adapter->GetRootNode();
  bool found = false;
  // One path entry per round, searched among the children of current. If none matches, current
  // stays put and the next entry is tried at the same level: for path A, B, C in a tree that shows
  // C directly under A, B is passed over and C is still found.
  for (std::size_t at = 0; at < path.size(); ++at) {
    const bool last = at + 1 == path.size();
    const int32 count = adapter->GetNumChildren(current);
    for (int32 n = 0; n < count; ++n) {
      const NodeID child = adapter->GetNthChild(current, n);
      dtpIntPath modelPath = inZOLTUIIntNodeID::of(child)->getPath();
      // Ends the search of this level only; the outer loop goes on with the next path entry.
      if (!treeController.getModelPath(modelPath, mode)) break;
      if (!(model.getNode(modelPath).objectRef == path[at].objectRef)) continue;
      if (last) {
        manager->ScrollToNode(child, ITreeViewMgr::kScrollIntoView);
        // The old selection goes first because the selection queries above read the first selected
        // node, which could otherwise be a leftover instead of the target.
        controller->DeselectAll(false, true);
        controller->Select(child, true, true);
        found = true;
      } else {
        // Children are loaded before the node is expanded and reported as changed, since the next
        // round counts and reads them through the adapter.
        treeController.loadChildren(modelPath, mode);
        manager->ExpandNode(child, false, true);
        manager->NodeChanged(child, false);
      }
      current = child;
      break;
    }
  }
  if (!found) dtpAlertWithDetail(DTP_SRC, "0xa7b00kUnableToShowObjectKey", path.back().objectRef.objectID, 3);
}

// Reads the number at the start of the plan's name, after any white space: "12 Sports" gives 12
// and "4-5" gives 4. An empty name, one starting with a letter such as "A3", or a number too large
// for int32_t gives 0.
int32_t getPlanPageNumber(const dtpObjectDetail& detail) {
  std::wistringstream stream(detail.name);
  int32_t number = 0;
  if (!(stream >> number)) return 0;
  return number;
}

// Looks the plan's ID up among the values of the page-to-plan map and returns the first page that
// carries it. The result is -1 both when the plan is not mounted and when there is no document
// command.
int32_t getPagePlanMountedOn(const dtpObjectDetail& detail) {
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand());
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return -1;
  }
  for (const auto& [page, planID] : docCmd->getPageToPlanMap())
    if (planID == detail.objectRef.objectID) return page;
  return -1;
}

void frontDocumentChanged() {
  InterfacePtr<IControlView> panel(pvuQueryPublicationPanel());
  if (!panel) return;
  IControlView* view = pvuFindInPanel(panel.get(), pvuIDs::kPlannedPageWidgetID);
  if (!view) {
    dtpSoftwareAssert(DTP_SRC, "planWidget");
    return;
  }
  InterfacePtr<IinZOLTPlannedPageData> pageData(view, PMIID(IinZOLTPlannedPageData::kDefaultIID));
  if (!pageData) {
    dtpSoftwareAssert(DTP_SRC, "pageData");
    return;
  }
  // A reference to the widget's own data, so the setters below take effect in place and only a
  // redraw is left to do.
  dtpZOLTPlannedPageData& data = pageData->getPageData();
  if (IDocument* document = pvuFrontDocument()) {
    InterfacePtr<IinZOLTLogicDocCmd> docCmd(document, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
    if (!docCmd) {
      dtpSoftwareAssert(DTP_SRC, "docZOLTCmd");
      return;
    }
    data.setDocDataHolder(docCmd->getDocDataHolder());
    data.setComparisonPlans(getMountedPlans(docCmd.get(), std::wstring()));
  } else {
    // Without a front document both parts are emptied, so the widget does not go on comparing with
    // the document shown before.
    data.setDocDataHolder(dtpZOLTDocDataHolder());
    data.setComparisonPlans({});
  }
  view->Invalidate();
}

// Goes through the open documents and scrolls the windows of each one that has the plan mounted.
// Documents without the plan are skipped, but a missing interface ends the whole run.
void scrollDocumentsToPageForPlan(const dtpZOLTObjectRef& plan) {
  InterfacePtr<IApplication> application(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
  InterfacePtr<IDocumentList> documents(application->QueryDocumentList());
  for (int32 i = 0; i < documents->GetDocCount(); ++i) {
    IDocument* document = documents->GetNthDoc(i);
    if (!document) {
      dtpSoftwareAssert(DTP_SRC, "doc");
      return;
    }
    InterfacePtr<IinZOLTLogicDocCmd> docCmd(document, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
    if (!docCmd) {
      dtpSoftwareAssert(DTP_SRC, "docZOLTCmd");
      return;
    }
    // Marks "plan not in this document". The break below leaves only the map loop, so the first
    // matching page is used.
    int32_t page = -1;
    for (const auto& [number, planID] : docCmd->getPageToPlanMap())
      if (planID == plan.objectID) {
        page = number;
        break;
      }
    if (page == -1) continue;
    InterfacePtr<IPresentationList> windows(document, PMIID(IPresentationList::kDefaultIID));
    if (!windows) {
      dtpSoftwareAssert(DTP_SRC, "presList");
      return;
    }
    // A document can be open in several windows, each with its own active context, so each is
    // scrolled separately.
    for (int32 w = 0; w < windows->size(); ++w) {
      InterfacePtr<IPMUnknown> window(windows->QueryNthWindow(w));
      InterfacePtr<IActiveContext> context(window, PMIID(IActiveContext::kDefaultIID));
      if (!context) {
        dtpSoftwareAssert(DTP_SRC, "activeContext");
        return;
      }
      inZOLTUIUtils::scrollToPage(context, page);
    }
  }
}

// Collects the unknown references and fetches their details with a single list request. Call it
// before getObjectName, which does no fetching.
void cacheObjectNames(const std::set<dtpZOLTObjectRef>& references) {
  std::map<dtpZOLTObjectRef, std::wstring>& cache = pvuNameCache();
  std::vector<dtpObjectDetailRequest> requests;
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  for (const dtpZOLTObjectRef& reference : references) {
    if (reference.objectID.empty() || cache.count(reference)) continue;
    // The ID serves as a provisional name. If the fetch fails or returns nothing for this object,
    // the ID stays and the object is not requested again until createView empties the cache.
    cache[reference] = reference.objectID;
    // Notes and cell texts keep their ID as name. pvuMountedCell likewise takes the object ID of
    // these types as the cell's text.
    if (reference.objectTypeID == L"PlanNote" || reference.objectTypeID == L"CellText") continue;
    requests.push_back(facade.makeObjectRequest(reference));
  }
  if (requests.empty()) return;
  for (const dtpObjectDetail& detail : facade.getObjectList(requests))
    if (indtpUIDBInterface::isOK(detail)) cache[detail.objectRef] = detail.name;
}

// A pure lookup: a reference that was never cached comes back as its own ID, and nothing is added
// to the cache.
std::wstring getObjectName(const dtpZOLTObjectRef& reference) {
  const auto found = pvuNameCache().find(reference);
  return found == pvuNameCache().end() ? reference.objectID : found->second;
}

// Groups the document's mounts by planned page, one cell per mount. docCmd must not be nil, as it
// is used unchecked.
std::map<std::wstring, dtpPagePlan> getMountedPlans(IinZOLTLogicDocCmd* docCmd, const std::wstring& planID) {
  std::map<std::wstring, dtpPagePlan> plans;
  for (const auto& mount : docCmd->getItemsMountedFromPlan(planID)) {
    // The templates' furniture is marked with the plan but fills no cell: taken
    // as a cell it matches no mount of the server's plan, so every mounted plan
    // read as changed since its mount, and the planned page showed a nameless
    // cell as differing.
    const bool furniture = mount.cellID.empty() && std::all_of(mount.objects.begin(), mount.objects.end(),
                                                               [](const dtpZOLTObjectRef& o) { return o.objectID.empty(); });
    // The entry for a page is created with its first cell, so a page with nothing but furniture
    // does not appear. Two cell mounts on P1 and one furniture mount on P2 give a map with only
    // P1, holding two cells. Mounts without a planned page are dropped.
    if (!mount.plannedPage.empty() && !furniture) plans[mount.plannedPage].cells.push_back(pvuMountedCell(mount));
  }
  return plans;
}

// Hands over plain function pointers, through which the tree controller and the planned-page data
// reach the panel and the name cache.
void installControllerView() {
  dtpPublicationTreeController::setViewHandlers(&emptyTree, &createView);
  dtpZOLTPlannedPageData::setNameCache({&cacheObjectNames, &getObjectName});
}
}  // namespace inZOLTPublicationViewUtils
