#pragma once
// The identity of a node in every UI tree: the tree's type number and the
// path of child indices from the root. Only the path is streamed.

#include <vector>

#include "generic/uiModels/dtpIntPath.h"
#include "ui/TreeView.h"

class inZOLTUIIntNodeID : public NodeIDClass {
 public:
  static constexpr NodeType kNodeType = 0xA7B11;

  inZOLTUIIntNodeID(int32 treeType, const dtpIntPath& path) : path(path), treeType(treeType) {}
  ~inZOLTUIIntNodeID() override = default;
  NodeType GetNodeType() const override { return kNodeType; }
  int32 Compare(const NodeIDClass* other) const override;
  NodeIDClass* Clone() const override { return new inZOLTUIIntNodeID(treeType, path); }
  void Read(IPMStream* stream) override { ReadWrite(stream); }
  void Write(IPMStream* stream) const override;
  PMString GetDescription() const override;
  virtual void ReadWrite(IPMStream* stream);

  const dtpIntPath& getPath() const { return path; }
  int32 getTreeType() const { return treeType; }

  // A host node holding a new ID.
  static NodeID make(int32 treeType, const dtpIntPath& path) { return NodeID(new inZOLTUIIntNodeID(treeType, path)); }
  // The ID a host node holds when it is one of ours, else nil.
  static const inZOLTUIIntNodeID* of(const NodeID& node) { return TreeNodePtr<inZOLTUIIntNodeID>(node).get(); }
  // Appends the nodes' paths in order; false (asserted "nodeID") at the first
  // node that is not one of ours.
  static bool appendPaths(const NodeIDList& nodes, std::vector<dtpIntPath>& paths);

 private:
  dtpIntPath path;
  int32 treeType;
};

// Tree order over the plug-in's node IDs (tree type first, then path).
bool inZOLTUIIntNodeIDLess(const NodeID& a, const NodeID& b);
