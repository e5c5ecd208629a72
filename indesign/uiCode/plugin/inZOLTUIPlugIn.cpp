// The entry the host calls when it loads zoltlink-ui.
#include "HostRegistry.h"

extern "C" ZHOST_EXPORT zhost::IPlugIn* GetPlugIn() {
  static zhost::LinkedPlugIn plugIn(PluginID(0xA7B00), "zoltlink-ui");
  return &plugIn;
}
