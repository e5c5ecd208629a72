#pragma once
// The generic tree bridges: the hierarchy adapter and widget manager of a tree
// view and the observer of its rows, each forwarding to the tree composite
// (IinZOLTUITreeComposite) found at call time.

#include "IinZOLTUITreeComposite.h"
#include "inZOLTUIIntNodeHierarchyAdaptor.h"

class inZOLTUITreeViewHierarchyAdapterBridge : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;
  int32 getNodeType() const override;
  std::size_t getNumChildren(const dtpIntPath& path) const override;
};

class inZOLTUITreeWidgetMgrBridge : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
  IControlView* CreateWidgetForNode(const NodeID& node) const override;
  WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message = 0) const override;
  PMReal GetIndentForNode(const NodeID& node) const override;
};

class inZOLTUITreeNodeObserverBridge : public CObserver {
 public:
  using CObserver::CObserver;
  void AutoAttach() override;
  void AutoDetach() override;
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
  // The composite of the nearest widget up from this row that carries one (one reference), or nil.
  IinZOLTUITreeComposite* queryTreeComposite() const;
};
