// The entry the host calls when it loads zoltlink-ui; for whoever loaded the
// library, the names of the plug-in's hooks still unset, one a line.
#include <ctime>
#include <string>

#include "HostRegistry.h"
#include "generic/uiModels/dtpZOLTTaskPanelUtils.h"
#include "indesign/uiCode/shell/startup/inZOLTUIHooks.h"

extern "C" ZHOST_EXPORT zhost::IPlugIn* GetPlugIn() {
  static zhost::LinkedPlugIn plugIn(PluginID(0xA7B00), "zoltlink-ui");
  return &plugIn;
}

extern "C" ZHOST_EXPORT const char* ZoltUnsetHooks() {
  static std::string names;
  names.clear();
  for (const std::string& name : inZOLTUIHooks::unset()) names += name + "\n";
  return names.c_str();
}

// The library's symbols are hidden, so the task panel's clock is out of reach
// of a program that loaded it; nil restores the real clock.
extern "C" ZHOST_EXPORT void ZoltSetTaskPanelClock(const std::time_t* at) {
  if (!at) {
    dtpZOLTTaskPanelUtils::taskClock() = nullptr;
    return;
  }
  const std::time_t fixed = *at;
  dtpZOLTTaskPanelUtils::taskClock() = [fixed] { return fixed; };
}
