#pragma once
// The dialog list tree's rows: each made from the resource the enclosing
// list-tree dialog controller names, and filled by it.

#include "inZOLTUIListTreeDialogController.h"
#include "ui/TreeView.h"

class inZOLTUIDialogListTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID& node) const override;
  WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override;
  PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }

 private:
  inZOLTUIListTreeDialogController::Found queryTreeViewDialogController() const;
};
