#pragma once
// A dialog controller whose dialog shows a plain list of rows in a tree view
// (the dialog list tree): it names the rows' resource, counts them and fills each.

#include "ui/Dialogs.h"
#include "ui/TreeView.h"

class inZOLTUIListTreeDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  // The 'VIEW' resource of the plug-in that every row is made from.
  virtual int32 getListRowWidgetID() = 0;
  virtual int32 getListRowCount() = 0;
  virtual bool applyListRowToWidget(const NodeID& node, IControlView* widget, int32 message) = 0;
};
