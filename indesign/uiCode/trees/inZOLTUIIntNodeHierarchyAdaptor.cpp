/*
 * Answers the host's questions about a tree from node paths alone, so no node objects are stored.
 * Every node made here takes over the tree type of the node it was derived from, and the child
 * count comes from the derived tree.
 */
#include "inZOLTUIIntNodeHierarchyAdaptor.h"

#include "indtpZOLTUtilsSizes.h"

NodeID_rv inZOLTUIIntNodeHierarchyAdaptor::GetParentNode(const NodeID& node) const {
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
  if (!id || id->getPath().isRoot()) return kInvalidNodeID;
  return inZOLTUIIntNodeID::make(id->getTreeType(), dtpIntPath::getParent(id->getPath()));
}

int32 inZOLTUIIntNodeHierarchyAdaptor::GetNumChildren(const NodeID& node) const {
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
  if (!id) return 0;
  return indtpZOLTUtils::asInt32(getNumChildren(id->getPath()));
}

NodeID_rv inZOLTUIIntNodeHierarchyAdaptor::GetNthChild(const NodeID& node, const int32& nth) const {
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
  // The upper bound is the caller's to keep: nth is not compared with the child count.
  if (!id || nth < 0) return kInvalidNodeID;
  return inZOLTUIIntNodeID::make(id->getTreeType(), dtpIntPath::getChild(id->getPath(), nth));
}

int32 inZOLTUIIntNodeHierarchyAdaptor::GetChildIndex(const NodeID& parent, const NodeID& node) const {
  const inZOLTUIIntNodeID* up = inZOLTUIIntNodeID::of(parent);
  const inZOLTUIIntNodeID* child = inZOLTUIIntNodeID::of(node);
  // Only the depth is compared: under parent path 2, node path 2, 5 answers 5, while 2, 5, 0
  // answers -1.
  if (!up || !child || child->getPath().size() != up->getPath().size() + 1) return -1;
  return child->getPath()[child->getPath().size() - 1];
}
