#pragma once
// A dialog observer that can also close its dialog as OK would, naming the
// widget that closed it (a double-clicked row) to the controller's apply.

#include "ui/Dialogs.h"

class inZOLTUICloseableDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void closeDialog(const WidgetID& widget);
};
