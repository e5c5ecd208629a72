/*
 * Wraps the host's tree view through three interfaces on the same control view: the manager
 * rebuilds, expands and scrolls, the controller holds the selection, and the hierarchy adapter
 * turns child indices into nodes. They are queried anew in each call, so nothing but the control
 * view is kept between calls. Without a control view the methods do nothing, which lets callers
 * use them before activation.
 */
#include "inZOLTTreeViewWidget.h"

#include "dtpLogFunctions.h"

namespace {
// The node type of the UI trees' own node IDs.
constexpr NodeType kUIIntNodeType = 0xA7B11;

// Asks the control view for one of its interfaces. The result may be null, which is asserted under
// the given text, so callers still have to test it.
template <class I>
InterfacePtr<I> queryTreePart(IControlView* view, const char* assertion) {
  InterfacePtr<I> part(view, PMIID(I::kDefaultIID));
  if (!part) dtpSoftwareAssert(DTP_SRC, assertion);
  return part;
}
}  // namespace

void inZOLTTreeViewWidget::emptyTree() {
  if (!controlView) return;
  if (InterfacePtr<ITreeViewMgr> treeViewMgr = queryTreePart<ITreeViewMgr>(controlView, "treeViewMgr"))
    treeViewMgr->ClearTree(true);
}

void inZOLTTreeViewWidget::changeRoot(bool keepExpansion) {
  if (!controlView) return;
  if (InterfacePtr<ITreeViewMgr> treeViewMgr = queryTreePart<ITreeViewMgr>(controlView, "treeViewMgr"))
    treeViewMgr->ChangeRoot(keepExpansion);
}

void inZOLTTreeViewWidget::fullyExpandTree() {
  if (!controlView) return;
  InterfacePtr<ITreeViewMgr> treeViewMgr = queryTreePart<ITreeViewMgr>(controlView, "treeViewMgr");
  if (!treeViewMgr) return;
  // The root is read again before expanding, so that nodes added since the last build are expanded
  // too.
  treeViewMgr->ChangeRoot(true);
  InterfacePtr<ITreeViewHierarchyAdapter> tvha = queryTreePart<ITreeViewHierarchyAdapter>(controlView, "tvha");
  if (tvha) treeViewMgr->ExpandNode(tvha->GetRootNode(), true);
}

void inZOLTTreeViewWidget::getSelectedNodes(NodeIDList& nodes) const {
  if (!controlView) return;
  if (InterfacePtr<ITreeViewController> tvc = queryTreePart<ITreeViewController>(controlView, "tvc"))
    tvc->GetSelectedItems(nodes);
}

void inZOLTTreeViewWidget::deselectAll(bool invalidate) {
  if (!controlView) return;
  if (InterfacePtr<ITreeViewController> tvc = queryTreePart<ITreeViewController>(controlView, "tvc"))
    tvc->DeselectAll(invalidate, true);
}

// Walks down from the root, one child index per level. With the path {2, 0, 5} it expands the
// root's child 2, then that node's child 0, and finally reveals child 5 of the latter without
// expanding it.
void inZOLTTreeViewWidget::showObject(const std::vector<int32>& path, bool selectOption, bool select) {
  if (!controlView || path.empty()) return;
  InterfacePtr<ITreeViewController> controller =
      queryTreePart<ITreeViewController>(controlView, "treeViewController");
  if (!controller) return;
  InterfacePtr<ITreeViewMgr> treeViewMgr = queryTreePart<ITreeViewMgr>(controlView, "treeViewMgr");
  if (!treeViewMgr) return;
  InterfacePtr<ITreeViewHierarchyAdapter> hierAdaptor =
      queryTreePart<ITreeViewHierarchyAdapter>(controlView, "hierAdaptor");
  if (!hierAdaptor) return;
  NodeID theNode = hierAdaptor->GetRootNode();
  if (!theNode.IsValid()) {
    dtpSoftwareAssert(DTP_SRC, "(theNode != 0)");
    return;
  }
  // Stops one short of the end: only the nodes above the target need opening. A path of one index
  // skips the loop and goes straight to a child of the root.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    NodeID theChild = hierAdaptor->GetNthChild(theNode, path[i]);
    if (!theChild.IsValid()) {
      dtpSoftwareAssert(DTP_SRC, "(theChild != 0)");
      return;
    }
    // Only the UI trees' own nodes are walked through; another type ends the call with the levels
    // so far left open.
    if (theChild.GetNodeType() != kUIIntNodeType) {
      dtpSoftwareAssert(DTP_SRC, "(childNode != 0)");
      return;
    }
    // One level at a time, so that only the nodes on the path load their children.
    if (!treeViewMgr->IsNodeExpanded(theChild)) treeViewMgr->ExpandNode(theChild, false);
    treeViewMgr->NodeChanged(theChild, false);
    theNode = theChild;
  }
  // The last index is resolved only now, when its parent has been expanded.
  theNode = hierAdaptor->GetNthChild(theNode, path.back());
  if (!theNode.IsValid()) {
    dtpSoftwareAssert(DTP_SRC, "(theNode != 0)");
    return;
  }
  // A node that already has a row widget is not scrolled to, which spares the user a jump.
  InterfacePtr<IControlView> row(treeViewMgr->QueryWidgetFromNode(theNode));
  if (!row) treeViewMgr->ScrollToNode(theNode, ITreeViewMgr::kScrollIntoView);
  // An already selected node skips both calls, so showing it again causes no selection change.
  // Otherwise the old selection is cleared first, as Select alone need not replace it.
  if (select && !controller->IsSelected(theNode)) {
    controller->DeselectAll(false, true);
    controller->Select(theNode, selectOption, true);
  }
}

void inZOLTTreeViewWidget::showNode(const NodeID& node) {
  if (!controlView) return;
  if (InterfacePtr<ITreeViewMgr> treeViewMgr = queryTreePart<ITreeViewMgr>(controlView, "treeViewMgr"))
    treeViewMgr->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
}

void inZOLTTreeViewWidget::refreshNode(const NodeID& node) {
  if (!controlView) return;
  if (InterfacePtr<ITreeViewMgr> treeViewMgr = queryTreePart<ITreeViewMgr>(controlView, "treeViewMgr"))
    treeViewMgr->NodeChanged(node, true);
}
