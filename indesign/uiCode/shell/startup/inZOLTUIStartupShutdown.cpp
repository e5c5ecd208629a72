/*
 * Brings the plug-in up and takes it down. Startup initialises the log, installs the hooks and
 * reports those still empty, then schedules the start-up command and installs the interceptor
 * found on its own boss. Shutdown looks up the same interceptor and the session's command
 * processor again and undoes the installation; neither pointer is kept in between.
 */
#include "inZOLTUIStartupShutdown.h"

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "inZOLTUIHooks.h"
#include "ui/Interceptors.h"
#include "ui/Scheduler.h"

ZHOST_IMPLEMENTATION(inZOLTUIStartupShutdown, 0xA7B3F);
// The bosses are defined in the plug-in's bosses.json.
ZHOST_SERVICE(zhost::ServiceKind::kStartupShutdown, 0xA7BF1);

namespace {
constexpr ClassID kStartupCmdBoss{0xA7B51};

InterfacePtr<ICommandProcessor> queryProcessor() {
  return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
}

// The service's own interceptor and the host's command processor; false, with
// the assertion naming the missing one, when either is missing.
bool queryInterceptorAndProcessor(IPMUnknown* service, InterfacePtr<ICommandInterceptor>& interceptor,
                                  InterfacePtr<ICommandProcessor>& processor) {
  // Both pointers are usable only when true is returned, since the interceptor may be set before
  // the processor turns out to be missing.
  interceptor = InterfacePtr<ICommandInterceptor>(service, PMIID(ICommandInterceptor::kDefaultIID));
  if (!interceptor) {
    dtpSoftwareAssert(DTP_SRC, "cmdInterceptor");
    return false;
  }
  processor = queryProcessor();
  if (!processor) {
    dtpSoftwareAssert(DTP_SRC, "proc");
    return false;
  }
  return true;
}

}  // namespace

void inZOLTUIStartupShutdown::Startup() {
  dtpLog::getInstance().initialise();
  inZOLTUIHooks::install();
  inZOLTUIHooks::reportUnset();
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kStartupCmdBoss));
  // Returning here also skips the interceptor, which is installed only after the command has been
  // scheduled.
  if (!cmd) {
    dtpSoftwareAssert(DTP_SRC, "startup");
    return;
  }
  // Scheduling only queues the command, so Startup does not wait for the connect dialog.
  CmdUtils::ScheduleCommand(cmd.get(), kHighestPriority);
  InterfacePtr<ICommandInterceptor> interceptor;
  InterfacePtr<ICommandProcessor> processor;
  if (queryInterceptorAndProcessor(this, interceptor, processor)) processor->InstallInterceptor(interceptor.get());
}

void inZOLTUIStartupShutdown::Shutdown() {
  InterfacePtr<ICommandInterceptor> interceptor;
  InterfacePtr<ICommandProcessor> processor;
  // When the lookup fails, the helper has already asserted and there is nothing further to undo
  // here.
  if (queryInterceptorAndProcessor(this, interceptor, processor)) processor->RemoveInterceptor(interceptor.get());
}
