// What only the tests ask of the UI plug-in, kept out of the plug-in: the
// headers declare it, the tests define it. Built into every test of the UI
// plug-in's code, not into the logic side's test support.
#include "indesign/uiCode/shell/actions/inZOLTUIActionComponent.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/login/inZOLTUIConnectDBDialogController.h"

void dtpUIDBFacade::resetForTesting() { instanceSlot().reset(); }

void inZOLTUIActionComponent::resetForTesting() {
  setViews(Views());
  convertDialogState() = ConvertDialogState();
}

void inZOLTUIConnectDBDialogController::resetLastLoginForTesting() { storedLogin() = LastLogin(); }
