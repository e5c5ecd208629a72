/*
 * Runs the plug-in's one-time work at both ends of the host session. Startup prepares the log,
 * clears temporary folders, puts the session in server mode where the host offers that and
 * installs the hooks; Shutdown tells the log first, then lets go of the cached documents.
 */
#include "inZOLTLogicStartupShutdown.h"

#include "HostRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpCachedDoc.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTLogicHooks.h"
#include "indtpZOLTUtils.h"

ZHOST_IMPLEMENTATION(inZOLTLogicStartupShutdown, kinZOLTLogicStartupShutdownImpl);
ZHOST_CLASS(kinZOLTLogicStartupShutdownBoss, "kinZOLTLogicStartupShutdownBoss",
            {{PMIID(IStartupShutdownService::kDefaultIID), ImplementationID(kinZOLTLogicStartupShutdownImpl)}});
ZHOST_SERVICE(zhost::ServiceKind::kStartupShutdown, kinZOLTLogicStartupShutdownBoss);

void inZOLTLogicStartupShutdown::Startup() {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "inZOLTLogicStartupShutdown::Startup");
  dtpLog::getInstance().initialise();
  indtpZOLTUtils::cleanTemporaryFolders();
  ISession* session = inZOLTCompatUtils::getExecutionContextSession();
  InterfacePtr<IServerEdition> serverEdition(session, PMIID(IServerEdition::kDefaultIID));
  // A host without the server interface gives a null pointer here and simply keeps its mode.
  if (serverEdition) serverEdition->SetServerMode(true);
  inZOLTLogicHooks::install();
  // Must follow install, or hooks about to be set would be reported too.
  inZOLTLogicHooks::reportUnset();
}

void inZOLTLogicStartupShutdown::Shutdown() {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "inZOLTLogicStartupShutdown::Shutdown");
  dtpLog::getInstance().beginShutdown();
  // The host closes the documents itself.
  dtpCachedDoc::shutdown();
}
