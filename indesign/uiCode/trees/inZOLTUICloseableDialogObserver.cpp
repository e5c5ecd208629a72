/*
 * Closes a dialog on behalf of a widget inside it. The dialog is found by climbing from this
 * observer's parent, the controller on the observer's own boss. Validation comes first, and only a
 * dialog that passes it is applied, ended and closed, in that order; a missing piece is asserted
 * and leaves the dialog as it was.
 */
#include "inZOLTUICloseableDialogObserver.h"

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "dtpLogFunctions.h"

void inZOLTUICloseableDialogObserver::closeDialog(const WidgetID& widget) {
  InterfacePtr<IWidgetParent> parentHolder(this, PMIID(IWidgetParent::kDefaultIID));
  if (!parentHolder) {
    dtpSoftwareAssert(DTP_SRC, "parentHolder");
    return;
  }
  InterfacePtr<IDialog> dialog(static_cast<IDialog*>(parentHolder->QueryParentFor(PMIID(IDialog::kDefaultIID))));
  if (!dialog) {
    dtpSoftwareAssert(DTP_SRC, "dialog");
    return;
  }
  InterfacePtr<IDialogController> dialogController(this, PMIID(IDialogController::kDefaultIID));
  if (!dialogController) {
    dtpSoftwareAssert(DTP_SRC, "dialogController");
    return;
  }
  // Must precede the command sequence: a field that fails is selected and the early return then
  // leaves no sequence open.
  const WidgetID invalid = dialogController->ValidateDialog();
  if (invalid != kInvalidWidgetID) {
    dialogController->SelectDialogWidget(invalid);
    return;
  }
  // As the host's OK: applied, ended and closed in one step the user can undo.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  // The sequence may be nil; the steps below then run ungrouped.
  if (sequence) sequence->SetName(dialog->GetName());
  dialogController->ApplyDialog(widget);
  if (dialog->WantsEndDialogCmd()) FireOffEndDialogCmd(true);
  CloseDialog(dialog->IsApplied());
  if (sequence) CmdUtils::EndCommandSequence(sequence);
}

ZHOST_IMPLEMENTATION(inZOLTUICloseableDialogObserver, 0xA7B48);
