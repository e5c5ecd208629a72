// The entry the host calls when it loads zoltlink-logic.
#include "HostRegistry.h"

extern "C" ZHOST_EXPORT zhost::IPlugIn* GetPlugIn() {
  static zhost::LinkedPlugIn plugIn(PluginID(0xA7A00), "zoltlink-logic");
  return &plugIn;
}
