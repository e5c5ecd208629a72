#pragma once
// Command interceptors and the command processor that installs them.

#include "ICommand.h"
#include "IPMUnknown.h"

// Sees commands before the host runs or schedules them.
class ICommandInterceptor : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x100A;
  enum InterceptResult { kCmdNotHandled = 0, kCmdHandled = 1 };
  // Before each command is processed; kCmdHandled: the command does not run.
  virtual InterceptResult InterceptProcessCommand(ICommand* cmd) = 0;
  // When a command is scheduled; kCmdHandled: it is not scheduled.
  virtual InterceptResult InterceptScheduleCommand(ICommand* cmd) = 0;
  // Told when installed and removed.
  virtual void InstallSelf() = 0;
  virtual void DeinstallSelf() = 0;
};

// On the session: the processor of the session's commands.
class ICommandProcessor : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB08;
  // Interceptors are asked in the order installed; installing one twice installs it once.
  virtual void InstallInterceptor(ICommandInterceptor* interceptor) = 0;
  // Removing one that is not installed does nothing.
  virtual void RemoveInterceptor(ICommandInterceptor* interceptor) = 0;
};

namespace zhost::ui {
// The host's hooks: true when an interceptor handled the command.
ZHOST_API bool interceptProcess(ICommand* cmd);
ZHOST_API bool interceptSchedule(ICommand* cmd);
}  // namespace zhost::ui
