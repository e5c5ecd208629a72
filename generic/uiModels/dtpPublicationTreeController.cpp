/*
 * Fills the publication tree from server answers and serves the views and choose dialogs that read
 * it. getObjectDetail fetches a listing, addChildren filters it and updateNode merges each entry
 * into the active model, so unchanged nodes keep what was loaded below them. A node's
 * childrenLoaded flag decides whether counting its children asks the server. The root must exist
 * before other paths mean anything, so getTreeModel or ensureRootLoaded comes first. The dialog
 * scope selects the active model, so it must be open before its dialog's calls start.
 */
#include "dtpPublicationTreeController.h"

#include "dtpLogFunctions.h"
#include "dtpPagePlanState.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "indtpZOLTUtilsAppData.h"

namespace {

struct ViewHandlers {
  std::function<void()> emptyView;
  std::function<void()> createView;
};

// Kept outside the controller, so a panel can register its handlers without creating the
// controller and attaching it to its subjects.
ViewHandlers& viewHandlers() {
  static ViewHandlers handlers;
  return handlers;
}

// Looked up anew by each method: the result switches with the dialog scope, and a reference kept
// across that switch would work on the other tree.
dtpPublicationTreeModel& treeModel() { return dtpPublicationTreeModel::getInstance(); }

}  // namespace

dtpPublicationTreeController& dtpPublicationTreeController::getInstance() {
  static dtpPublicationTreeController controller;
  return controller;
}

dtpPublicationTreeController::dtpPublicationTreeController() {
  attach(&dtpUIDBFacade::connectionChange());
  attach(&dtpUIDBFacade::contextWorkspaceChange());
}

dtpPublicationTreeController::~dtpPublicationTreeController() = default;

void dtpPublicationTreeController::setViewHandlers(std::function<void()> emptyView, std::function<void()> createView) {
  viewHandlers() = ViewHandlers{std::move(emptyView), std::move(createView)};
}

bool dtpPublicationTreeController::hasViewHandlers() {
  return viewHandlers().emptyView && viewHandlers().createView;
}

dtpPublicationTreeModel& dtpPublicationTreeController::getTreeModel() {
  dtpPublicationTreeModel& model = treeModel();
  if (!indtpUIDBInterface::isConnected() || model.isValid(model.rootPath)) return model;
  buildRoot(model);
  return model;
}

void dtpPublicationTreeController::buildRoot(dtpPublicationTreeModel& model) {
  const dtpObjectDetail answer = getObjectDetail(model.rootPath);
  // An empty status marks a failed request. Nothing is stored then, so the next getTreeModel call
  // asks again.
  if (answer.status.empty()) return;
  const std::vector<dtpObjectDetail> children = getChildObjectIDs(answer);
  // This counts the unfiltered listing, and addChildren corrects it. With 5 listed and 2 of them
  // documents, the root starts at 5 and ends at 3.
  model.setRootNode(static_cast<int32_t>(children.size()));
  model.getNode(model.rootPath).childrenLoaded = true;
  addChildren(model.rootPath, answer);
}

void dtpPublicationTreeController::ensureRootLoaded() {
  if (!indtpUIDBInterface::isConnected()) return;
  dtpPublicationTreeModel& model = treeModel();
  if (model.nodes.empty()) buildRoot(model);
  loadRootChildren();
}

void dtpPublicationTreeController::loadRootChildren() {
  dtpPublicationTreeModel& model = treeModel();
  const auto found = model.nodes.find(model.rootPath);
  if (found == model.nodes.end()) return;
  dtpPublicationTreeNode& root = found->second;
  // Once per root: asked already when its children were requested.
  if (root.childrenLoaded || root.childCount > 0 || root.objectRef.objectID.empty()) return;
  // Set before the request, so that a failed one is not repeated each time ensureRootLoaded runs.
  root.childrenLoaded = true;
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  // getObjectDetail cannot serve here: for the root path it asks for the top group, not for the
  // root's own reference.
  dtpObjectDetailRequest request = facade.makeMainWorkspaceObjectRequest(root.objectRef);
  request.getChildSelector().priceTemplate = true;
  request.getSelector().versionListRequest = dtpPublicationTreeDialogScope::useDialogTree() ? 3 : 1;
  const dtpObjectDetail answer = facade.getObjectDetail(request);
  if (!indtpUIDBInterface::isOK(answer) || !addChildren(model.rootPath, answer)) return;
  // Loaded: counting them must not ask the top again, which lists the root bare.
  model.getNode(model.rootPath).childrenLoaded = true;
  model.getNode(model.rootPath).objectDetail = answer;
}

// Returns a detail with an empty status on failure, which buildRoot and addChildren test. A path
// that is not stored is treated like the root and asks for the top group.
dtpObjectDetail dtpPublicationTreeController::getObjectDetail(const dtpIntPath& path) {
  dtpPublicationTreeModel& model = treeModel();
  const bool top = path.isRoot() || !model.isValid(path);
  const dtpZOLTObjectRef objectRef = top ? dtpZOLTObjectRef(L"", L"PublicationGroup") : model.getNode(path).objectRef;
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  dtpObjectDetailRequest request = facade.makeMainWorkspaceObjectRequest(objectRef);
  request.getChildSelector().priceTemplate = true;
  request.getSelector().versionListRequest = dtpPublicationTreeDialogScope::useDialogTree() ? 3 : 1;
  const dtpObjectDetail answer = facade.getObjectDetail(request);
  if (!indtpUIDBInterface::isOK(answer)) return dtpObjectDetail();
  if (!top) return answer;
  const std::vector<dtpObjectDetail> children = getChildObjectIDs(answer);
  // The top group should list exactly one object, which becomes the tree's root. With none or
  // several, the top group's own answer serves as the root.
  if (children.size() == 1) return children.front().status == L"OK" ? children.front() : dtpObjectDetail();
  dtpLogMessage(DTP_SRC, kLogError, "wrong number of children %d - should be 1\n", static_cast<int>(children.size()));
  return answer;
}

bool dtpPublicationTreeController::loadChildren(const dtpIntPath& path, int32_t mode) {
  dtpPublicationTreeModel& model = treeModel();
  if (!model.isValid(path)) return false;
  // A loaded node without children also ends here. Clearing its flag lets the following call ask
  // again: the first call returns false, the second sends a request.
  if (!model.canHaveChildren(path, mode)) {
    model.getNode(path).childrenLoaded = false;
    return false;
  }
  // Set before the request: if it fails, a node that has no children yet counts as empty, and
  // getNumChildren does not ask again on each call.
  model.getNode(path).childrenLoaded = true;
  return addChildren(path, getObjectDetail(path));
}

bool dtpPublicationTreeController::addChildren(const dtpIntPath& path, const dtpObjectDetail& detail) {
  if (detail.status.empty()) return false;
  std::vector<dtpObjectDetail> children;
  for (const dtpObjectDetail& child : getChildObjectIDs(detail)) {
    const int32_t kind = indtpUIDBInterface::getObjectTypeKind(child.objectRef);
    if (child.userTypeID == L"InDesign Document" || child.userTypeID == L"Quark Document" || kind == 1 || kind == 2)
      continue;
    // Indices are given out after the filter, so they have no gaps. If entries 0 and 2 of four are
    // dropped, entries 1 and 3 are stored as 0 and 1.
    children.push_back(child);
  }
  dtpPublicationTreeModel& model = treeModel();
  const int32_t old = model.isValid(path) ? model.getNode(path).childCount : 0;
  const auto count = static_cast<int32_t>(children.size());
  // With 5 stored and 3 listed, indices 3 and 4 are deleted. Each deletion lowers the parent's
  // childCount, so the loop runs to the count saved before it.
  for (int32_t index = count; index < old; ++index) {
    const dtpIntPath child = dtpIntPath::getChild(path, index);
    // A new root counts the children the listing held before the documents,
    // products and assets were left out, and those were never stored: deleting
    // them showed the user an error alert each time the tree was built.
    if (model.isValid(child)) model.deleteChild(child);
  }
  updateNode(path, detail.objectRef, detail.name, detail.userTypeID, detail, count);
  for (int32_t index = 0; index < count; ++index) {
    const dtpObjectDetail& child = children[static_cast<std::size_t>(index)];
    // The -1 leaves a matching child's own count alone, so refreshing a parent does not lose
    // subtrees that are already loaded.
    updateNode(dtpIntPath::getChild(path, index), child.objectRef, child.name, child.userTypeID, child, -1);
  }
  return true;
}

// A node with the same reference, name and kind is updated in place and keeps its subtree and
// childrenLoaded flag. Otherwise a new record replaces it with that flag off. Returns false when
// nothing was written.
bool dtpPublicationTreeController::updateNode(const dtpIntPath& path, const dtpZOLTObjectRef& objectRef,
                                              const std::wstring& name, const std::wstring& userTypeID,
                                              const dtpObjectDetail& detail, int32_t count) {
  const int32_t kind =
      userTypeID == L"Planned Page" ? dtpPublicationTreeNode::kPlannedPage : dtpPublicationTreeNode::kObject;
  dtpPublicationTreeModel& model = treeModel();
  const auto found = model.nodes.find(path);
  if (found != model.nodes.end() && found->second.objectRef == objectRef && found->second.name == name &&
      found->second.kind == kind) {
    dtpPublicationTreeNode& node = found->second;
    if (count != -1) {
      node.childCount = count;
      return true;
    }
    if (pagePlansDiffer(detail.pagePlan, node.objectDetail.pagePlan)) {
      node.objectDetail.pagePlan = detail.pagePlan;
      node.pageDetailLoaded = false;
      return true;
    }
    if (!node.pageDetailLoaded) return false;
    node.pageDetailLoaded = false;
    return true;
  }
  model.storeNode(path, dtpPublicationTreeNode(objectRef, name, userTypeID, kind, detail, count == -1 ? 0 : count));
  return true;
}

int32_t dtpPublicationTreeController::getNumChildren(const dtpIntPath& path, int32_t mode) {
  dtpPublicationTreeModel& model = treeModel();
  if (!model.isValid(path) || !model.canHaveChildren(path, mode)) return 0;
  if (!model.getNode(path).childrenLoaded) loadChildren(path, mode);
  const int32_t count = model.getNode(path).childCount;
  if (count <= 0) return 0;
  if (!model.isPublication(path)) return count;
  // A publication's stored children are split by mode. With 5 of them, 2 being versions, mode 2
  // gives 2 and mode 0 gives 3; mode 1 has already returned 0 through canHaveChildren.
  const int32_t versions = model.countVersionChildren(path);
  int32_t present = 0;
  for (int32_t k = 0; k < count; ++k) present += model.isValid(dtpIntPath::getChild(path, k)) ? 1 : 0;
  return mode == 2 ? versions : present - versions;
}

bool dtpPublicationTreeController::isNodeOfKind(const dtpIntPath& path, int32_t kind) {
  dtpPublicationTreeModel& model = treeModel();
  if (!model.isValid(path)) return false;
  switch (kind) {
    case 0: return model.isPublication(path);
    case 1: return model.isVersion(path);
    case 2: return model.isPlannedPage(path);
    default: return true;
  }
}

// Turns shown indices into stored ones in place, and rewrites the path even when the result is not
// in the tree. This relies on versions being stored ahead of a publication's other children: with
// 2 versions, shown index 0 becomes stored index 2. Mode 2 shows the versions themselves, so no
// shift is needed.
bool dtpPublicationTreeController::getModelPath(dtpIntPath& path, int32_t mode) {
  dtpPublicationTreeModel& model = treeModel();
  if (mode != 2) {
    dtpIntPath result;
    for (const int32_t shown : path.indices) {
      const int32_t skip = model.isPublication(result) ? model.countVersionChildren(result) : 0;
      result = dtpIntPath::getChild(result, shown + skip);
    }
    path = result;
  }
  return model.isValid(path);
}

// The reverse of getModelPath: below a publication with 2 versions, stored index 3 becomes shown
// index 1. Lookups follow the stored path while the shown one is built beside it.
void dtpPublicationTreeController::getShownPath(dtpIntPath& path, int32_t mode) {
  if (mode == 2) return;
  dtpPublicationTreeModel& model = treeModel();
  dtpIntPath reached;
  dtpIntPath shown;
  for (const int32_t index : path.indices) {
    const int32_t versions = model.isPublication(reached) ? model.countVersionChildren(reached) : 0;
    shown = dtpIntPath::getChild(shown, index >= versions ? index - versions : index);
    reached = dtpIntPath::getChild(reached, index);
  }
  path = shown;
}

// Follows the server's first path to the object and loads each level on the way down. The root
// path is also the answer for not found, so callers have to treat it as no match.
dtpIntPath dtpPublicationTreeController::getTreePathsToObject(const dtpZOLTObjectRef& objectRef) {
  if (objectRef.isEmpty()) return dtpIntPath();
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  const auto paths = indtpUIDBInterface::getPathsToObject(facade.makeMainWorkspaceObjectRequest(objectRef));
  if (paths.empty() || paths.front().empty()) return dtpIntPath();
  dtpPublicationTreeModel& model = getTreeModel();
  dtpIntPath current = model.rootPath;
  const std::vector<dtpObjectDetail>& serverPath = paths.front();
  // Element 0 stands for the root, where the walk starts. An element with no matching child is
  // passed over, and the next one is looked for under the same node.
  for (std::size_t at = 1; at < serverPath.size(); ++at) {
    const dtpZOLTObjectRef& element = serverPath[at].objectRef;
    const int32_t count = model.isValid(current) ? model.getNode(current).childCount : 0;
    for (int32_t k = 0; k < count; ++k) {
      const dtpIntPath child = dtpIntPath::getChild(current, k);
      if (!model.isValid(child) || model.getNode(child).objectRef != element) continue;
      if (element == objectRef) return child;
      current = child;
      loadChildren(child, 0);
      break;
    }
  }
  return dtpIntPath();
}

dtpIntPath dtpPublicationTreeController::getTreePathsToObject(const std::wstring& versionID) {
  return getTreePathsToObject(dtpZOLTObjectRef::createVersionObjectRef(versionID));
}

// A detail target wins over place data, and with neither the first path's version becomes the
// current one. False means there is no usable first path; a failed detail request still returns
// true and leaves an empty detail.
bool dtpPublicationTreeController::applyChoice(const std::vector<dtpIntPath>& paths, const dtpContextID& context,
                                               dtpObjectDetail* detail, dtpPlaceData* placeData) {
  dtpPublicationTreeModel& model = treeModel();
  if (paths.empty() || !model.isValid(paths.front())) return false;
  if (detail) {
    *detail = getObjectDetail(paths.front());
    return true;
  }
  if (placeData) {
    dtpZOLTDocDataHolder document;
    if (!indtpZOLTUtils::getFrontZOLTDocDataHolder(document)) return true;
    std::vector<std::wstring> ids;
    for (const dtpIntPath& path : paths)
      if (model.isValid(path)) ids.push_back(model.getNode(path).objectRef.objectID);
    document.versions = ids;
    // The version fields alone: the drop's place entries must stay.
    placeData->clearVersionIDs();
    placeData->getVersionDetail() = ids.empty() ? dtpVersionDetail() : indtpUIDBInterface::getVersionDetail(ids.front());
    for (const std::wstring& id : ids) placeData->addVersionID(id);
    indtpZOLTUtils::setZOLTDocDataHolder(document);
    return true;
  }
  const std::wstring versionID = model.getNode(paths.front()).objectRef.objectID;
  dtpUIDBFacade::getInstance().setCurrentVersion(versionID, context, true, false, true);
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.V = versionID;
  preferences.DC = context.getID();
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  return true;
}

// Builds planPath from the node upwards, ending at the nearest publication above it or at the
// root. A page P1 in section S of publication Pub gives Pub/S/P1, while parentRef names the direct
// parent S.
bool dtpPublicationTreeController::fillPlanChoice(const std::vector<dtpIntPath>& paths, dtpPagePlanState* planState) {
  dtpPublicationTreeModel& model = treeModel();
  if (paths.empty() || !model.isValid(paths.front()) || !planState) return false;
  const dtpIntPath& path = paths.front();
  const dtpPublicationTreeNode& node = model.getNode(path);
  planState->planID = node.objectRef.objectID;
  planState->planRef = node.objectRef;
  planState->planPath = node.name;
  planState->state = dtpPagePlanState::kStateUser;
  if (path.isRoot()) return true;
  dtpIntPath ancestor = dtpIntPath::getParent(path);
  if (model.isValid(ancestor)) planState->parentRef = model.getNode(ancestor).objectRef;
  while (model.isValid(ancestor)) {
    planState->planPath = model.getNode(ancestor).name + L"/" + planState->planPath;
    if (model.isPublication(ancestor) || ancestor.isRoot()) break;
    ancestor = dtpIntPath::getParent(ancestor);
  }
  return true;
}

void dtpPublicationTreeController::update(Subject* subject) {
  if (subject != &dtpUIDBFacade::connectionChange() && subject != &dtpUIDBFacade::contextWorkspaceChange()) return;
  resetTree();
}

// Clears the active tree alone. The view is emptied while the nodes still exist, so that it shows
// nothing already deleted, and is created again once they are gone, even if the tree was empty
// before.
void dtpPublicationTreeController::resetTree() {
  dtpPublicationTreeModel& model = treeModel();
  if (model.isValid(model.rootPath)) {
    if (viewHandlers().emptyView) viewHandlers().emptyView();
    model.deleteChild(model.rootPath);
  }
  if (viewHandlers().createView) viewHandlers().createView();
}
