#pragma once
// The structure tree view of a panel: its selection as model paths, and
// revealing an object by its path of references, expanding and loading as it
// goes. Holds the tree's control view once bound; owns nothing.

#include <vector>

#include "generic/uiModels/dtpIntPath.h"
#include "dtpObjectDetail.h"
#include "dtpZOLTObjectRef.h"
#include "ui/TreeView.h"

class inZOLTStructureTreeWidget {
 public:
  inZOLTStructureTreeWidget() = default;
  explicit inZOLTStructureTreeWidget(IControlView* treeView) : controlView(treeView) {}
  void bind(IControlView* treeView) { controlView = treeView; }
  IControlView* getControlView() const { return controlView; }

  void emptyTree();
  // Rebuilds from the adapter's root.
  void changeRoot(bool keepExpansion);
  void deselectAll();
  std::vector<NodeID> getSelectedNodeIDs() const;
  // Scrolls the node into view.
  void showNode(const NodeID& node);
  // The selected nodes' model paths in selection order; paths the model no
  // longer holds are left out, and a foreign node empties the answer.
  std::vector<dtpIntPath> getSelectedNodes() const;
  // Expands down the path (root first) and selects its last object; an
  // object not found alerts and stops there.
  void showObject(const std::vector<dtpZOLTObjectRef>& path);
  void showObject(const std::vector<dtpObjectDetail>& path);

 private:
  IControlView* controlView = nullptr;
};
