#pragma once
// The update-from-server and write-back dialog (3200): two trees of what the
// front document and the server hold differently, chosen item by item. In
// update mode OK applies the chosen server values to the document; in
// write-back mode it writes the chosen placed values to the server and shows
// the write results.

#include <memory>

#include "inZOLTBaseCommandSequence.h"
#include "indesign/uiCode/widgets/inZOLTServerDropDownWidgets.h"
#include "ui/Dialogs.h"

class inZOLTUIDBUpdateDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  ~inZOLTUIDBUpdateDialogController() override;

  void InitializeDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widget) override;
  void UserCancelled() override;

  // The select-all box and the count text, from both models.
  void updateSelectionCount();

 private:
  bool writeBackMode = false;
  // Kept from opening to closing: activating it again would rebuild its list.
  inZOLTWorkspaceDropDownWidget targetWorkspace{WidgetID(0xA7B2F), L" "};
  // Open while the dialog is shown; its abort undoes what browsing changed.
  std::unique_ptr<inZOLTBaseCommandSequence> browseSequence;
};
