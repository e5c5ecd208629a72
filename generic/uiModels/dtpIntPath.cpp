/*
 * Compares, extends, shortens and prints index paths; getParent and getChild work on a copy and
 * leave their argument as it was.
 */
#include "dtpIntPath.h"

#include <algorithm>

int dtpIntPath::compare(const dtpIntPath& a, const dtpIntPath& b) {
  // Indices compare as numbers, so {0, 2} comes before {0, 10}; length decides only when the
  // common part is equal.
  const std::size_t common = std::min(a.indices.size(), b.indices.size());
  for (std::size_t at = 0; at < common; ++at) {
    if (a.indices[at] < b.indices[at]) return -1;
    if (a.indices[at] > b.indices[at]) return 1;
  }
  if (a.indices.size() < b.indices.size()) return -1;
  return a.indices.size() > b.indices.size() ? 1 : 0;
}

dtpIntPath dtpIntPath::getParent(const dtpIntPath& path) {
  dtpIntPath parent(path);
  if (!parent.indices.empty()) parent.indices.pop_back();
  return parent;
}

dtpIntPath dtpIntPath::getChild(const dtpIntPath& path, int32_t index) {
  dtpIntPath child(path);
  child.indices.push_back(index);
  return child;
}

std::string dtpIntPath::toString(const dtpIntPath& path) {
  std::string text;
  for (std::size_t at = 0; at < path.indices.size(); ++at) {
    if (at > 0) text += ", ";
    text += std::to_string(path.indices[at]);
  }
  return text;
}

bool dtpIntPath::startsWith(const dtpIntPath& prefix) const {
  // The size test comes first because std::equal reads as many indices of this path as the prefix
  // has.
  return prefix.indices.size() <= indices.size() &&
         std::equal(prefix.indices.begin(), prefix.indices.end(), indices.begin());
}
