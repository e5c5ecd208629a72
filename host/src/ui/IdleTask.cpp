// Idle tasks as cooperative threads on the host's clock. Each task thread is
// a real thread, but control passes like a baton: the host waits while a task
// runs and the task waits while the host runs, so exactly one of them runs at
// any time and the host's state needs no lock.

#include "ui/IdleTask.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "AppInternal.h"
#include "UIInternal.h"
#include "ui/Driver.h"
#include "ui/Scheduler.h"

// The host's way to set the status a task reads from itself; resumeTask uses it before each turn
// it gives.
struct IdleTaskAccess {
  static void setStatus(CIdleTaskThread* task, int32 status) { task->fStatus = status; }
};

namespace zhost::ui {
namespace {

// One installed task and the thread it runs on. The mutex covers the handover fields status,
// taskTurn and finished; the scheduling fields are touched only by the side that holds the turn.
struct TaskRun {
  CIdleTaskThread* task = nullptr;
  // Held while installed, so the task outlives its thread.
  InterfacePtr<IIdleTask> keep;
  // Due time on the host's clock in milliseconds; not looked at while untilNextTurn is set.
  uint64 wake = 0;
  // Decides between tasks due at the same time. It is given once, when the run is created, so
  // rescheduling does not change a task's place.
  uint64 order = 0;
  // Yielded until the next turn: not resumed again in the turn it yielded in.
  uint64 yieldedInTurn = 0;
  bool untilNextTurn = false;
  // Once set, the next resume passes kEndThreadStatus and further yields return it without giving
  // up the turn. InstallTask clears it.
  bool stopRequested = false;

  std::thread thread;
  bool started = false;
  bool finished = false;
  // The baton itself: true while the task may run, false while the host may. Both sides wait on it
  // through the condition variable.
  bool taskTurn = false;
  int32 status = 0;
  std::mutex mutex;
  std::condition_variable changed;
};

// A clock that runs ahead of another by the shared offset. An empty base means the system clock.
struct OffsetClock {
  std::function<std::chrono::system_clock::time_point()> base;
  std::chrono::system_clock::time_point operator()() const;
};

struct IdleState {
  std::vector<std::unique_ptr<TaskRun>> runs;
  uint64 now = 0;
  uint64 nextOrder = 0;
  uint64 turn = 0;
  int32 statusBits = 0;
  std::chrono::milliseconds offset{0};
};

// Allocated once and not freed, so it is still there for threads or destructors that run while the
// program exits.
IdleState& idleState() {
  static IdleState* s = new IdleState();
  return *s;
}

std::chrono::system_clock::time_point OffsetClock::operator()() const {
  return (base ? base() : std::chrono::system_clock::now()) + idleState().offset;
}

// Null on the host's thread; on a task's thread it is set before the task's code starts. This is
// how a yield or an uninstall knows which side is calling.
thread_local TaskRun* tCurrent = nullptr;

TaskRun* runOf(const CIdleTaskThread* task) {
  for (auto& run : idleState().runs)
    if (run->task == task) return run.get();
  return nullptr;
}

// Takes the run out of the list before joining and releasing, so a lookup made while the task is
// being released no longer finds it. The thread must have finished or never been started, or the
// join would wait for a turn nobody gives.
void removeRun(TaskRun* run) {
  auto& runs = idleState().runs;
  auto found = std::find_if(runs.begin(), runs.end(), [run](auto& r) { return r.get() == run; });
  if (found == runs.end()) return;
  std::unique_ptr<TaskRun> owned = std::move(*found);
  runs.erase(found);
  if (owned->thread.joinable()) owned->thread.join();
  // Released last: the task may go with it.
  InterfacePtr<IIdleTask> keep = std::move(owned->keep);
}

// Runs the task's thread until it yields or ends (host side).
void resumeTask(TaskRun* run, int32 status) {
  IdleTaskAccess::setStatus(run->task, status);
  {
    std::unique_lock<std::mutex> lock(run->mutex);
    run->status = status;
    // Set under the lock before the thread is started or notified. The waiting side tests the
    // flag, so the wakeup is not lost even if the thread gets to its wait later.
    run->taskTurn = true;
  }
  if (!run->started) {
    run->started = true;
    // The thread is created at the first turn, not at installation, so a task removed before it is
    // due costs no thread.
    run->thread = std::thread([run] {
      tCurrent = run;
      {
        std::unique_lock<std::mutex> lock(run->mutex);
        run->changed.wait(lock, [run] { return run->taskTurn; });
      }
      run->task->RunThread(run->status);
      std::unique_lock<std::mutex> lock(run->mutex);
      // Both fields change under one lock, so the host cannot see the turn returned without also
      // seeing that the task has ended.
      run->finished = true;
      run->taskTurn = false;
      run->changed.notify_all();
    });
  } else {
    run->changed.notify_all();
  }
  std::unique_lock<std::mutex> lock(run->mutex);
  run->changed.wait(lock, [run] { return !run->taskTurn; });
  const bool finished = run->finished;
  // Unlocked before removeRun, because the mutex is part of the run that is destroyed there.
  lock.unlock();
  if (finished) removeRun(run);
}

// Moves forward only. From 100 to 250 the offset grows by 150, so the application's clock and the
// idle clock advance together.
void moveClockTo(uint64 ms) {
  IdleState& s = idleState();
  if (ms <= s.now) return;
  // If the clock is not yet wrapped, or has been replaced since, the current one becomes the base
  // and the offset starts again from zero.
  if (!zhost::state().clock.target<OffsetClock>()) {
    s.offset = std::chrono::milliseconds(0);
    zhost::state().clock = OffsetClock{zhost::state().clock};
  }
  s.offset += std::chrono::milliseconds(ms - s.now);
  s.now = ms;
}

// The run due earliest up to the given time, or null. Equal times go to the lower order, so tasks
// installed first run first.
TaskRun* nextDue(uint64 until) {
  TaskRun* best = nullptr;
  IdleState& s = idleState();
  for (auto& run : s.runs) {
    // Without this a task that yields until the next turn would be picked again at once within the
    // same advanceClock call.
    if (run->untilNextTurn && run->yieldedInTurn == s.turn) continue;
    uint64 when = run->untilNextTurn ? s.now : run->wake;
    if (when > until) continue;
    uint64 bestWhen = best ? (best->untilNextTurn ? s.now : best->wake) : 0;
    if (!best || when < bestWhen || (when == bestWhen && run->order < best->order)) best = run.get();
  }
  return best;
}
}  // namespace

// Runs what falls due within the span, one task at a time in order of time. Installed with delay 0
// at time 0 and yielding 40 each time, a task runs at 0, 40 and 80 in an advance of 100; its next
// wake, 120, is left for a later call.
void advanceClock(uint32 ms) {
  IdleState& s = idleState();
  ++s.turn;
  const uint64 target = s.now + ms;
  // Bounded, so that a task yielding for 0 ms again and again cannot hold the host.
  for (int step = 0; step < 100000; ++step) {
    TaskRun* run = nextDue(target);
    if (!run) break;
    // The clock is moved to the wake time first, so the task sees the moment it asked for and its
    // next delay counts from there.
    if (!run->untilNextTurn) moveClockTo(run->wake);
    run->untilNextTurn = false;
    int32 status = s.statusBits;
    if (run->stopRequested || (run->started && run->task->IsThreadDone())) status = kEndThreadStatus;
    resumeTask(run, status);
    idle();
  }
  // The span is used up in full even when no task was due.
  moveClockTo(target);
}

uint64 clockMs() { return idleState().now; }

// Stands in for waiting on the user when code outside a task thread yields: it plays one scripted
// step. With no step left it records a failure and returns the end status, so that the waiting
// loop can stop.
int32 eventLoopTurn(const char* waiting) {
  auto& steps = uiState().steps;
  if (steps.empty()) {
    uiState().failures.push_back(std::string("event loop turn with no step left: ") + waiting +
                                 " waits for the user");
    return kEndThreadStatus;
  }
  Step step = steps.front();
  // Removed before it is run, so that a step which itself causes another event loop turn goes on
  // with the following step and does not repeat this one.
  steps.pop_front();
  std::string failure = Driver::run(step);
  if (!failure.empty()) uiState().failures.push_back(failure);
  return idleState().statusBits;
}

int32 installedTaskCount() { return int32(idleState().runs.size()); }

// Tasks that never ran are dropped, the others are resumed with the end status. A task may install
// itself again while ending, which clears its stop request, so the rounds are limited.
void endIdleTasks() {
  IdleState& s = idleState();
  for (int round = 0; round < 100 && !s.runs.empty(); ++round) {
    TaskRun* run = s.runs.front().get();
    if (!run->started) {
      removeRun(run);
      continue;
    }
    run->stopRequested = true;
    resumeTask(run, kEndThreadStatus);
  }
  // A task that will not end keeps its thread: it is never resumed again.
  for (auto& run : s.runs) {
    // The parked thread still waits on the mutex and condition variable inside the run and may use
    // the task, so both stay allocated; destroying them would pull memory from under it.
    run->thread.detach();
    run->keep.forget();
    run.release();
  }
  s.runs.clear();
}

// The clock wrapper may stay installed; with the offset back at zero it gives the same time as its
// base.
void resetIdleTasks() {
  endIdleTasks();
  IdleState& s = idleState();
  s.now = 0;
  s.turn = 0;
  s.statusBits = 0;
  s.offset = std::chrono::milliseconds(0);
}

namespace testing {
void setTaskStatus(int32 bits) { idleState().statusBits = bits; }
}  // namespace testing

namespace {
constexpr uint32 kIdleTaskMgrImpl = 0x7FB37;
class IdleTaskMgrImpl final : public CPMUnknown<IIdleTaskMgr> {
 public:
  using CPMUnknown::CPMUnknown;
};
}  // namespace

void registerIdleTaskClasses() {
  registerHostImplementations({{kIdleTaskMgrImpl, "IdleTaskMgr", &makeImpl<IdleTaskMgrImpl>}});
  HostRegistry::instance().registerClass(
      {ClassID(kSessionBoss), "", {{PMIID(IIdleTaskMgr::kDefaultIID), ImplementationID(kIdleTaskMgrImpl)}}, true},
      "host");
}
}  // namespace zhost::ui

using zhost::ui::idleState;
using zhost::ui::TaskRun;

CIdleTaskThread::CIdleTaskThread(IPMUnknown* boss) : CPMUnknown<IIdleTask>(boss) {}

CIdleTaskThread::~CIdleTaskThread() = default;

// For a task already installed this only sets a new due time and withdraws a stop request; the
// run, its order and its thread are kept.
void CIdleTaskThread::InstallTask(uint32 delayMs) {
  TaskRun* run = zhost::ui::runOf(this);
  if (!run) {
    auto owned = std::make_unique<TaskRun>();
    run = owned.get();
    run->task = this;
    // This reference is the one keep holds until removeRun releases it.
    AddRef();
    run->keep.reset(this);
    run->order = idleState().nextOrder++;
    idleState().runs.push_back(std::move(owned));
  }
  run->stopRequested = false;
  run->untilNextTurn = false;
  run->wake = idleState().now + delayMs;
}

void CIdleTaskThread::UninstallTask() {
  TaskRun* run = zhost::ui::runOf(this);
  if (!run) return;
  if (!run->started) {
    // May release the last reference to this object, so nothing of it is touched afterwards.
    zhost::ui::removeRun(run);
    return;
  }
  // Ends at its next yield (at once when it is waiting).
  run->stopRequested = true;
  // From the task's own thread only the flag is set: resuming itself would wait for a turn that
  // this same thread would have to give back.
  if (zhost::ui::tCurrent != run) zhost::ui::resumeTask(run, kEndThreadStatus);
}

int32 CIdleTaskThread::YieldToEventLoop(uint32 delayMs) {
  TaskRun* run = zhost::ui::tCurrent;
  // Called from outside this task's own thread there is no turn to hand over, so an event loop
  // turn is played instead.
  if (!run || run->task != this) return zhost::ui::eventLoopTurn(TaskName());
  if (run->stopRequested) return kEndThreadStatus;
  run->untilNextTurn = delayMs == kUntilNextTurn;
  run->yieldedInTurn = idleState().turn;
  run->wake = run->untilNextTurn ? idleState().now : idleState().now + delayMs;
  std::unique_lock<std::mutex> lock(run->mutex);
  // Gives the turn to the host and sleeps. The wait releases the mutex, which the host needs to
  // see the change and later to pass the turn back with a new status.
  run->taskTurn = false;
  run->changed.notify_all();
  run->changed.wait(lock, [run] { return run->taskTurn; });
  return run->status;
}
