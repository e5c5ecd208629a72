#include "inZOLTUICloseableDialogObserver.h"

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "dtpLogFunctions.h"

void inZOLTUICloseableDialogObserver::closeDialog(const WidgetID& widget) {
  InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
  if (!parent) {
    dtpSoftwareAssert(DTP_SRC, "parentHolder");
    return;
  }
  IDialog* dialog = zhost::ui::dialogOf(this);
  if (!dialog) {
    dtpSoftwareAssert(DTP_SRC, "dialog");
    return;
  }
  InterfacePtr<IDialogController> controller(this, PMIID(IDialogController::kDefaultIID));
  if (!controller) {
    dtpSoftwareAssert(DTP_SRC, "dialogController");
    return;
  }
  WidgetID focus = controller->ValidateDialogFields(nil);
  if (focus != kInvalidWidgetID) {
    dialog->SetFocus(focus);
    return;
  }
  InterfacePtr<IWindow> window(dialog, PMIID(IWindow::kDefaultIID));
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence && window) sequence->SetName(window->GetTitle());
  controller->ApplyDialogFields(nil, widget);
  if (sequence) CmdUtils::EndCommandSequence(sequence);
  dialog->Close();
}

ZHOST_IMPLEMENTATION(inZOLTUICloseableDialogObserver, 0xA7B48);
