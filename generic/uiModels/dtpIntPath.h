#pragma once
// The position of a node in a UI tree: the child indices that lead from the
// root to it. Keys every path-keyed model; a node orders before its subtree,
// and its subtree before its next sibling.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class dtpIntPath {
 public:
  dtpIntPath() = default;
  dtpIntPath(std::initializer_list<int32_t> indices) : indices(indices) {}
  explicit dtpIntPath(std::vector<int32_t> indices) : indices(std::move(indices)) {}

  // -1, 0 or 1: index by index, a prefix before its extensions.
  static int compare(const dtpIntPath& a, const dtpIntPath& b);
  // Only for a path that is not the root.
  static dtpIntPath getParent(const dtpIntPath& path);
  static dtpIntPath getChild(const dtpIntPath& path, int32_t index);
  // The indices joined by ", "; empty for the root.
  static std::string toString(const dtpIntPath& path);

  bool operator<(const dtpIntPath& other) const { return compare(*this, other) < 0; }
  bool operator==(const dtpIntPath& other) const { return indices == other.indices; }
  bool operator!=(const dtpIntPath& other) const { return indices != other.indices; }

  bool isRoot() const { return indices.empty(); }
  std::size_t size() const { return indices.size(); }
  int32_t operator[](std::size_t at) const { return indices[at]; }
  // Whether this path is the other or lies below it.
  bool startsWith(const dtpIntPath& prefix) const;

  std::vector<int32_t> indices;
};
