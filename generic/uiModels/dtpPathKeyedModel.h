#pragma once
// The store every path-keyed UI tree model shares: the nodes by path, in path
// order, each with the number of its children. The controllers fill it; they
// keep the root present whenever any node is, set a node's count before its
// children and remove only whole subtrees or trailing children.

#include <cstdint>
#include <map>
#include <utility>

#include "dtpIntPath.h"
#include "dtpLogFunctions.h"

template <class Node>
class dtpPathKeyedModel {
 public:
  // The category of the model's debug entries.
  explicit dtpPathKeyedModel(const char* logCategory) : logCategory(logCategory) {}
  virtual ~dtpPathKeyedModel() = default;
  dtpPathKeyedModel(const dtpPathKeyedModel&) = delete;
  dtpPathKeyedModel& operator=(const dtpPathKeyedModel&) = delete;

  // Whether a node is stored at the path; an empty model says so in the log.
  bool isValid(const dtpIntPath& path) const {
    if (!nodes.empty()) return nodes.find(path) != nodes.end();
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, logCategory, "Path %s invalid - tree is empty\n",
                          dtpIntPath::toString(path).c_str());
    return false;
  }
  // Callers test isValid first; otherwise an assertion and a spare node.
  Node& getNode(const dtpIntPath& path) {
    const auto found = nodes.find(path);
    if (found != nodes.end()) return found->second;
    dtpSoftwareAssert(DTP_SRC, "isValid(path)");
    spare = Node();
    return spare;
  }
  bool isRoot(const dtpIntPath& path) const { return isValid(path) && isValid(rootPath) && path == rootPath; }

  // Default-constructs a missing node, then assigns: the node record decides
  // what an overwritten node keeps.
  void storeNode(const dtpIntPath& path, const Node& node) { nodes[path] = node; }

  // Removes the node and its subtree and counts its parent one child less.
  // A middle child's later siblings keep their paths.
  void deleteChild(const dtpIntPath& path) {
    const auto found = nodes.find(path);
    if (found == nodes.end()) {
      dtpLogErrorAlert(DTP_SRC, "delete called for invalid key\n");
      return;
    }
    if (!path.isRoot()) {
      const auto parent = nodes.find(dtpIntPath::getParent(path));
      if (parent != nodes.end()) --parent->second.childCount;
    }
    const int32_t count = found->second.childCount;
    for (int32_t index = 0; index < count; ++index) deleteChild(dtpIntPath::getChild(path, index));
    // Descendants beyond a count (left below a node stored over another) go
    // too: kept, a connection change left the old server's nodes in the tree,
    // and a new node that matched one of them showed its old children again.
    auto at = nodes.find(path);
    while (at != nodes.end() && at->first.startsWith(path)) at = nodes.erase(at);
  }

  const dtpIntPath rootPath;
  std::map<dtpIntPath, Node> nodes;

 private:
  const char* logCategory;
  Node spare;
};
