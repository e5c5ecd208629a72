// The entry the host calls when it loads zoltlink-logic, and the names of the
// plug-in's hooks still unset, one a line, for whoever loaded the library.
#include <string>

#include "HostRegistry.h"
#include "indesign/logicCode/shell/inZOLTLogicHooks.h"

extern "C" ZHOST_EXPORT zhost::IPlugIn* GetPlugIn() {
  static zhost::LinkedPlugIn plugIn(PluginID(0xA7A00), "zoltlink-logic");
  return &plugIn;
}

extern "C" ZHOST_EXPORT const char* ZoltUnsetHooks() {
  static std::string names;
  names.clear();
  for (const std::string& name : inZOLTLogicHooks::unset()) names += name + "\n";
  return names.c_str();
}
