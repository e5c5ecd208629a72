// The invalid-transformations dialog (4900): the entries the document's
// placed text uses that the server does not accept, ticked for repair.

#include "HostRegistry.h"
#include "IinZOLTLogicDocCmd.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/update/inZOLTUpdateIDs.h"
#include "inZOLTUIITDialogController.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"

void inZOLTUIITDialogController::InitializeDialogFields(IActiveContext*) {
  // The chosen set is process-wide and outlives the dialog, so ticks from an earlier run are
  // dropped before the tree reads them for its rows.
  unchooseAll();
  DialogControllerIPanelControlDataAdaptor adaptor(this);
  inZOLTTreeViewWidget tree{inZOLTUpdateIDs::kInvalidTransTree};
  tree.activate(adaptor);
  tree.changeRoot(false);
}

void inZOLTUIITDialogController::ApplyDialogFields(IActiveContext* context, const WidgetID&) {
  // With nothing chosen no document command is queried, so closing with OK leaves the document
  // untouched. Otherwise the chosen pairs themselves are passed on, not their row indices.
  if (getChosen().empty()) return;
  InterfacePtr<IinZOLTLogicDocCmd> docCmd(inZOLTUIUtils::queryDocCommand(context));
  if (!docCmd) {
    dtpSoftwareAssert(DTP_SRC, "logicDocCmd");
    return;
  }
  docCmd->fixInvalidTransformations(getChosen());
}

ZHOST_IMPLEMENTATION(inZOLTUIITDialogController, 0xA7B95);
