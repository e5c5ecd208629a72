#pragma once
// Idle tasks: cooperative threads that the host runs on its clock (see "Idle
// tasks" in host/README.md).

#include "IPMUnknown.h"

// Status bits handed to a task: the application is in the background, a menu is
// shown, a modal dialog is open. A negative status: the thread must end.
enum : int32 { kInBackground = 0x04, kMenuUp = 0x08, kModalDialogUp = 0x10, kEndThreadStatus = -1 };
// Yield delay: until the next turn of the host, whatever the time.
constexpr uint32 kUntilNextTurn = 0xFFFFFFFE;

class IIdleTask : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FB09;
  // Runs the task once the delay (ms on the host's clock) has passed; a task
  // already installed runs at the new time instead.
  virtual void InstallTask(uint32 delayMs) = 0;
  virtual void UninstallTask() = 0;
  virtual const char* TaskName() = 0;
};

// The idle task manager, on the session: plug-ins' idle tasks are interfaces
// of its boss.
class IIdleTaskMgr : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x14F;
};

// A task that runs as a thread of its own, one step at a time: the host starts
// RunThread when the task is due; the thread gives control back with
// YieldToEventLoop and ends when RunThread returns. Only one thread runs at a
// time, so the host's state needs no lock.
class ZHOST_API CIdleTaskThread : public CPMUnknown<IIdleTask> {
 public:
  explicit CIdleTaskThread(IPMUnknown* boss);
  ~CIdleTaskThread() override;
  void InstallTask(uint32 delayMs) override;
  void UninstallTask() override;
  const char* TaskName() override { return "CIdleTaskThread"; }

  // The thread's body; status: the host's status bits, negative when the
  // thread must end at once.
  virtual void RunThread(int32 status) = 0;
  // Asked before each resumption: true ends the thread (it is resumed with a
  // negative status).
  virtual bool IsThreadDone() const { return false; }

  // Gives control back to the host until the delay (ms) has passed, or until
  // the host's next turn for kUntilNextTurn; answers the new status. Called
  // off the task's thread it runs one turn of the host's event loop instead.
  int32 YieldToEventLoop(uint32 delayMs);

 protected:
  // The status last handed to the thread.
  int32 GetStatus() const { return fStatus; }

 private:
  friend struct IdleTaskAccess;
  int32 fStatus = 0;
};

namespace zhost::ui {
// Moves the host's clock (and HostSettings::now) forward, running every task
// whose time has come, earliest first, each until it yields or ends; the idle
// turn (scheduled commands) follows each task's step.
ZHOST_API void advanceClock(uint32 ms);
// Milliseconds the clock has advanced since the host was reset.
ZHOST_API uint64 clockMs();
// Installed tasks (running or waiting).
ZHOST_API int32 installedTaskCount();
}  // namespace zhost::ui

namespace zhost::ui::testing {
// The status bits handed to tasks from now on (0 until set).
ZHOST_API void setTaskStatus(int32 bits);
}  // namespace zhost::ui::testing
