#include "inZOLTUIStartupCmd.h"

#include "HostRegistry.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/login/inZOLTUIConnectDBDialogController.h"

ZHOST_IMPLEMENTATION(inZOLTUIStartupCmd, 0xA7B40);

inZOLTUIStartupCmd::inZOLTUIStartupCmd(IPMUnknown* boss) : Command(boss) {}

PMString* inZOLTUIStartupCmd::CreateName() { return new PMString("0xa7b00kinZOLTUIStartupKey"); }

void inZOLTUIStartupCmd::Do() {
  inZOLTUIUtils::addShortcuts();
  inZOLTUIUtils::showDialog(inZOLTUIConnectDBDialogController::kDialogRsrc, false);
}
