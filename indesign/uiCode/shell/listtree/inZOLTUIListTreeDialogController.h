#pragma once
// A dialog controller whose dialog shows a plain list of rows in a tree view
// (the dialog list tree): it names the rows' resource, counts them and fills each.

#include "InterfacePtr.h"
#include "ui/Dialogs.h"
#include "ui/TreeView.h"

class inZOLTUIListTreeDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  // The 'VIEW' resource of the plug-in that every row is made from.
  virtual int32 getListRowWidgetID() = 0;
  virtual int32 getListRowCount() = 0;
  virtual bool applyListRowToWidget(const NodeID& node, IControlView* widget, int32 message) = 0;

  // A list-tree controller found above a widget, its boss held while it is used.
  struct Found {
    InterfacePtr<IDialogController> held;
    inZOLTUIListTreeDialogController* controller = nullptr;
    explicit operator bool() const { return controller != nullptr; }
    inZOLTUIListTreeDialogController* operator->() const { return controller; }
  };
  // Takes over the reference a parent query answered; empty unless it is a
  // list-tree controller.
  static Found fromQueried(IPMUnknown* found) {
    Found c;
    c.held = InterfacePtr<IDialogController>(static_cast<IDialogController*>(found));
    c.controller = dynamic_cast<inZOLTUIListTreeDialogController*>(c.held.get());
    return c;
  }
};
