#pragma once
// The structure tree's model: server objects and their values, tables and
// assets by node path, with the layout selection that the tree can mark.

#include <cstdint>
#include <vector>

#include "dtpObjectDetailRequest.h"
#include "dtpPathKeyedModel.h"
#include "dtpTreeNode.h"

class dtpTreeModel : public dtpPathKeyedModel<dtpTreeNode> {
 public:
  static dtpTreeModel& getInstance();
  // Empty again (tests only).
  static void resetForTesting();

  // An object node with no object yet; overwrites (and reports) a root that
  // exists, keeping its subtree.
  void setRootNode(int32_t childCount);

  bool selectionFilterOn = false;
  // The requests that stand for the page items selected in the layout.
  std::vector<dtpObjectDetailRequest> selectionRequests;

 private:
  dtpTreeModel() : dtpPathKeyedModel("dtpTreeModel") {}
  // Unloading logs and alerts nothing: the log may be gone by then.
  ~dtpTreeModel() override = default;
};
