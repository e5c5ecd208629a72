/*
 * Keeps the tree as a map from path to node, where a parent knows its children only by their
 * count. Building therefore starts with the root and adds each parent before its children.
 */
#include "dtpTaskTreeModel.h"

#include "dtpLogFunctions.h"

dtpTaskTreeModel& dtpTaskTreeModel::getInstance() {
  static dtpTaskTreeModel model;
  return model;
}

dtpTaskTreeNode dtpTaskTreeModel::getNode(const dtpIntPath& path) const {
  const auto found = nodes.find(path);
  return found == nodes.end() ? dtpTaskTreeNode() : found->second;
}

bool dtpTaskTreeModel::isRoot(const dtpIntPath& path) const {
  return nodes.count(path) && nodes.count(rootPath) && path == rootPath;
}

void dtpTaskTreeModel::setRootNode() {
  if (nodes.count(rootPath)) dtpLogErrorAlert(DTP_SRC, "root node not null when setRootNode called\n");
  nodes[rootPath] = dtpTaskTreeNode();
}

dtpIntPath dtpTaskTreeModel::addChild(const dtpIntPath& parent, const dtpTaskTreeNode& node) {
  const auto found = nodes.find(parent);
  if (found == nodes.end()) {
    dtpLogErrorAlert(DTP_SRC, "dtpTaskTreeModel::addChild - parent not found\n");
    return dtpIntPath();
  }
  // The old count is the new index, so children are numbered without gaps: a fourth child of [2]
  // becomes [2, 3].
  const dtpIntPath child = dtpIntPath::getChild(parent, found->second.childCount);
  ++found->second.childCount;
  nodes[child] = node;
  return child;
}
