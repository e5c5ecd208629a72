// The entry the host calls when it loads zoltlink-logic; for whoever loaded
// the library, the names of the plug-in's hooks still unset, one a line, and
// the socket the desktop-client link connects to.
#include <string>

#include "HostRegistry.h"
#include "dtpAuthenticateInterface.h"
#include "dtpConvInterface.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLog.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpProcessFolder.h"
#include "dtpVersionInterface.h"
#include "indesign/common/indtpZOLTUtilsAppData.h"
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

// The library's symbols are hidden, so the link's own setter is out of reach
// of a program that loaded it; nil or empty restores the client's usual path.
extern "C" ZHOST_EXPORT void ZoltSetClientSocketPath(const char* path) {
  dtpClientLinkTesting::setSocketPath(path ? path : "");
}

// A program that keeps the library loaded from one test to the next starts each
// test as after a fresh load: logged off, the services' caches empty, and the
// process folder, log options and preferences found anew.
extern "C" ZHOST_EXPORT void ZoltResetForTesting() {
  dtpDBInterface::resetForTesting();
  dtpAuthenticateInterface::resetForTesting();
  dtpVersionInterface::resetForTesting();
  dtpConvInterface::resetForTesting();
  dtpObjectRetrievalInterface::resetForTesting();
  dtpLog::resetForTesting();
  indtpZOLTUtils::resetForTesting();
  dtpProcessFolderTesting::reset();
}
