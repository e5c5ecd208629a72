#pragma once
// The hierarchy adapter of every UI tree, over node paths: each tree supplies
// its tree type and the number of children of a path.

#include "inZOLTUIIntNodeID.h"

class inZOLTUIIntNodeHierarchyAdaptor : public CPMUnknown<ITreeViewHierarchyAdapter> {
 public:
  explicit inZOLTUIIntNodeHierarchyAdaptor(IPMUnknown* boss) : CPMUnknown<ITreeViewHierarchyAdapter>(boss) {}

  NodeID_rv GetRootNode() const override { return inZOLTUIIntNodeID::make(getNodeType(), dtpIntPath()); }
  NodeID_rv GetParentNode(const NodeID& node) const override;
  int32 GetNumChildren(const NodeID& node) const override;
  bool ShouldAddNthChild(const NodeID&, const int32&) const override { return true; }
  NodeID_rv GetNthChild(const NodeID& node, const int32& nth) const override;
  int32 GetChildIndex(const NodeID& parent, const NodeID& node) const override;
  NodeID_rv GetGenericNodeID() const override { return inZOLTUIIntNodeID::make(getNodeType(), dtpIntPath()); }

  // Trees that load children when a node opens replace this; answers whether children were added.
  virtual int32 nodeExpanded(const NodeID&) { return 0; }
  virtual int32 getNodeType() const = 0;
  virtual std::size_t getNumChildren(const dtpIntPath& path) const = 0;
};
