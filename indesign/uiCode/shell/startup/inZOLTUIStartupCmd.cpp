/*
 * Runs once the scheduled start-up command is processed, adding the default shortcuts before it
 * opens the connect dialog.
 */
#include "inZOLTUIStartupCmd.h"

#include "HostRegistry.h"
#include "ISession.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/login/inZOLTUIConnectDBDialogController.h"

ZHOST_IMPLEMENTATION(inZOLTUIStartupCmd, 0xA7B40);

inZOLTUIStartupCmd::inZOLTUIStartupCmd(IPMUnknown* boss) : Command(boss) {}

void inZOLTUIStartupCmd::SetUpTarget() {
  ISession* session = GetExecutionContextSession();
  // The database is taken from the session's workspace; without a session the target is nil.
  SetTarget(session ? session->GetWorkspaceRef().GetDataBase() : nil);
}

PMString* inZOLTUIStartupCmd::CreateName() { return new PMString("0xa7b00kinZOLTUIStartupKey"); }

void inZOLTUIStartupCmd::Do() {
  inZOLTUIUtils::addShortcuts();
  inZOLTUIUtils::showDialog(inZOLTUIConnectDBDialogController::kDialogRsrc, false);
}
