/*
 * Lets every command pass as not handled, so the host still processes it, and on the way clears
 * the UI facade's data when the user-interface preferences command goes by.
 */
#include "inZOLTUICommandInterceptor.h"

#include "HostRegistry.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"

ZHOST_IMPLEMENTATION(inZOLTUICommandInterceptor, 0xA7B7D);

namespace {
constexpr ClassID kUIPrefsCreator{0x1648E};
}  // namespace

ICommandInterceptor::InterceptResult inZOLTUICommandInterceptor::InterceptProcessCommand(ICommand* cmd) {
  if (cmd->GetCreatorID() != kUIPrefsCreator) return kCmdNotHandled;
  if (fromPMString(cmd->GetName()) == L"Set UserInterface Prefs") dtpUIDBFacade::getInstance().clearUIData();
  return kCmdNotHandled;
}
