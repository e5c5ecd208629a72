#pragma once
// The structure tree's model: server objects and their values, tables and
// assets by node path, with the layout selection that the tree can mark.

#include <cstdint>
#include <vector>

#include "dtpZOLTObjectRef.h"

#include "dtpObjectDetailRequest.h"
#include "dtpPathKeyedModel.h"
#include "dtpTreeNode.h"

class dtpTreeModel : public dtpPathKeyedModel<dtpTreeNode> {
 public:
  static dtpTreeModel& getInstance();
  // Empty again (defined with the tests).
  static void resetForTesting();

  // An object node with no object yet; overwrites (and reports) a root that
  // exists, keeping its subtree.
  void setRootNode(int32_t childCount);

  // The object references from the root down to the node (a node and the
  // object that owns it count once); empty for a path that names no node.
  // Every ancestor of a stored node is stored too.
  void getObjectRefPath(std::vector<dtpZOLTObjectRef>& refs, const dtpIntPath& path);
  // Lets the logic plug-in fetch the names of the node's value children at once.
  void cacheChildAttributeNames(const dtpIntPath& path) const;
  // Whether the node stands for something selected in the layout while the
  // tree filters by the selection.
  bool matchesSelection(const dtpTreeNode& node) const;

  bool selectionFilterOn = false;
  // The requests that stand for the page items selected in the layout.
  std::vector<dtpObjectDetailRequest> selectionRequests;

 private:
  dtpTreeModel() : dtpPathKeyedModel("dtpTreeModel") {}
  // At unload the tree goes from the root down.
  ~dtpTreeModel() override;
};
