#pragma once
// The wrapper of a host tree view: rebuilding, expanding, revealing and
// selecting nodes through the tree view's manager, controller and adapter.

#include <vector>

#include "inZOLTWidget.h"
#include "ui/TreeView.h"

class inZOLTTreeViewWidget : public inZOLTWidget {
 public:
  using inZOLTWidget::inZOLTWidget;

  void emptyTree();
  void changeRoot(bool keepExpansion);
  void fullyExpandTree();
  void getSelectedNodes(NodeIDList& nodes) const;
  void deselectAll(bool invalidate);
  // Reveals the node at the path of child indices from the root, expanding
  // the nodes above it; selects it alone when select is set.
  void showObject(const std::vector<int32>& path, bool selectOption, bool select);
  void showNode(const NodeID& node);
  void refreshNode(const NodeID& node);

 protected:
  PMIID defaultProtocol() const override { return PMIID(0x66A); }
};
