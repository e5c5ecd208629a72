#pragma once
// The update dialog (2140): which attributes and which kinds of placed content
// an update of the whole front document may change, and whether it is forced.
// It leaves the update options and the request to update behind for the menu
// action that opened it.

#include <memory>

#include "indesign/uiCode/structure/inZOLTAttribTreeWidget.h"
#include "ui/Dialogs.h"

class inZOLTUIUpdateDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  ~inZOLTUIUpdateDialogController() override;

  void InitializeDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widget) override;
  void ClosingDialog() override;

  // The select-all box and the count of ticked leaves.
  void updateSelectionCount();

  // Whether the last OK asked for an update; reading clears it.
  static bool takeUpdateRequest();

 private:
  inZOLTAttribTreeWidget tree{WidgetID(0xA7B2A)};
  std::unique_ptr<inZOLTAttribTreeWidget::ViewAdaptor> viewAdaptor;
};
