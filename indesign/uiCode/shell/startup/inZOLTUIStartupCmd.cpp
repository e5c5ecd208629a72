#include "inZOLTUIStartupCmd.h"

#include "HostRegistry.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/shell/login/inZOLTUIConnectDBDialogController.h"

ZHOST_IMPLEMENTATION(inZOLTUIStartupCmd, 0xA7B40);

namespace {
std::function<void()>& shortcutInstaller() {
  static std::function<void()> install;
  return install;
}
std::function<void(int32)>& dialogOpener() {
  static std::function<void(int32)> open;
  return open;
}
}  // namespace

inZOLTUIStartupCmd::inZOLTUIStartupCmd(IPMUnknown* boss) : Command(boss) {}

void inZOLTUIStartupCmd::setShortcutInstaller(std::function<void()> install) {
  shortcutInstaller() = std::move(install);
}

void inZOLTUIStartupCmd::setDialogOpener(std::function<void(int32)> open) { dialogOpener() = std::move(open); }

PMString* inZOLTUIStartupCmd::CreateName() { return new PMString("0xa7b00kinZOLTUIStartupKey"); }

void inZOLTUIStartupCmd::Do() {
  if (shortcutInstaller())
    shortcutInstaller()();
  else
    inZOLTUIUtils::addShortcuts();
  const int32 rsrc = inZOLTUIConnectDBDialogController::kDialogRsrc;
  if (dialogOpener())
    dialogOpener()(rsrc);
  else
    inZOLTUIUtils::showDialog(rsrc, false);
}
