#pragma once
// The task panel's tree: the root, one group per publication at [g] and the
// tasks of that publication at [g, t]. Rebuilt whole from the controller's
// task list every time.

#include <cstdint>
#include <string>

#include "dtpIntPath.h"
#include "dtpPathKeyedModel.h"
#include "dtpTaskInfo.h"

class dtpTaskTreeNode {
 public:
  // 0 root, 1 group, 2 task.
  int32_t kind = 0;
  int32_t childCount = 0;
  // A group's publication; a task's publication as it is grouped.
  std::wstring caption;
  dtpTaskInfo task;
  // The name under which the task filter switches a task on or off.
  std::wstring filterKey;
  std::wstring label;
  // Empty until first asked for.
  std::wstring countText;
};

class dtpTaskTreeModel : public dtpPathKeyedModel<dtpTaskTreeNode> {
 public:
  static dtpTaskTreeModel& getInstance();

  dtpTaskTreeModel() : dtpPathKeyedModel("dtpTaskTreeModel") {}

  // A copy; a default node for an absent path.
  dtpTaskTreeNode getNode(const dtpIntPath& path) const;
  bool isRoot(const dtpIntPath& path) const;
  void setRootNode();
  // Empty path (and an error alert) when the parent is absent.
  dtpIntPath addChild(const dtpIntPath& parent, const dtpTaskTreeNode& node);
  void clear() { nodes.clear(); }
};
