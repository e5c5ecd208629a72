// The entry the host calls when it loads zoltlink-ui; for whoever loaded the
// library, the names of the plug-in's hooks still unset, one a line.
#include <string>

#include "HostRegistry.h"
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
