/*
 * Turns the tree's selection into model paths, and reveals an object by walking down from the root
 * one level at a time. Both jobs read the path out of a node's inZOLTUIIntNodeID and check it
 * against the shared dtpTreeModel. The walk loads a node's children through dtpTreeController
 * before it searches among them, so the order of steps inside the loop matters.
 */
#include "indesign/uiCode/structure/inZOLTStructureTreeWidget.h"

#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"

std::vector<dtpIntPath> inZOLTStructureTreeWidget::getSelectedNodes() const {
  std::vector<dtpIntPath> paths;
  dtpTreeModel& model = dtpTreeModel::getInstance();
  NodeIDList selected;
  inZOLTTreeViewWidget::getSelectedNodes(selected);
  for (const NodeID& node : selected) {
    TreeNodePtr<inZOLTUIIntNodeID> id(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return {};
    }
    if (model.isValid(id->getPath())) paths.push_back(id->getPath());
  }
  return paths;
}

void inZOLTStructureTreeWidget::showObject(const std::vector<dtpZOLTObjectRef>& path) {
  if (path.empty()) return;
  InterfacePtr<ITreeViewMgr> manager(controlView, PMIID(ITreeViewMgr::kDefaultIID));
  if (!manager) {
    dtpSoftwareAssert(DTP_SRC, "treeViewMgr");
    return;
  }
  InterfacePtr<ITreeViewController> controller(controlView, PMIID(ITreeViewController::kDefaultIID));
  if (!controller) {
    dtpSoftwareAssert(DTP_SRC, "treeViewController");
    return;
  }
  InterfacePtr<ITreeViewHierarchyAdapter> adapter(controlView, PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
  if (!adapter) {
    dtpSoftwareAssert(DTP_SRC, "hierAdaptor");
    return;
  }
  dtpTreeModel& model = dtpTreeModel::getInstance();
  // The structure tree's adapter loads the root inside GetRootNode, so this call has to come
  // before the model is asked for the root's reference.
  NodeID current = adapter->GetRootNode();
  // Fault mended: server paths begin with the top object, which is the
  // tree's root and never one of its children; looked for among them, every
  // path ended in the alert.
  std::size_t first = 0;
  // With the root's object in front, a path of root, A, B starts the search at A. A path of one
  // entry is not shortened, since the loop would have nothing left to find.
  if (path.size() > 1 && model.isValid(dtpIntPath()) && model.getNode(dtpIntPath()).objectRef == path.front()) first = 1;
  for (std::size_t level = first; level < path.size(); ++level) {
    NodeID found;
    const int32 count = adapter->GetNumChildren(current);
    for (int32 nth = 0; nth < count && !found.IsValid(); ++nth) {
      NodeID child = adapter->GetNthChild(current, nth);
      TreeNodePtr<inZOLTUIIntNodeID> id(child);
      // A child that is foreign or gone from the model ends the search of this level, which then
      // counts as not found.
      if (!id || !model.isValid(id->getPath())) break;
      if (model.getNode(id->getPath()).objectRef == path[level]) found = child;
    }
    if (!found.IsValid()) {
      // The alert names the object asked for, whichever level failed; levels opened so far stay
      // open.
      dtpAlertWithDetail(DTP_SRC, "0xa7b00kUnableToShowObjectKey", path.back().objectID, 3);
      return;
    }
    current = found;
    if (level + 1 == path.size()) break;
    // The next pass counts children through the adapter, so they must be loaded by then.
    dtpTreeController::getInstance().loadChildren(TreeNodePtr<inZOLTUIIntNodeID>(current)->getPath());
    if (!manager->IsNodeExpanded(current)) manager->ExpandNode(current, false, true);
    manager->NodeChanged(current, false);
  }
  manager->ScrollToNode(current, ITreeViewMgr::kScrollIntoView);
  // Clearing first makes the object the sole selection; one already selected keeps its companions.
  if (!controller->IsSelected(current)) {
    controller->DeselectAll(false, true);
    controller->Select(current, false, true);
  }
}

void inZOLTStructureTreeWidget::showObject(const std::vector<dtpObjectDetail>& path) {
  std::vector<dtpZOLTObjectRef> refs;
  refs.reserve(path.size());
  for (const dtpObjectDetail& detail : path) refs.push_back(detail.objectRef);
  showObject(refs);
}
