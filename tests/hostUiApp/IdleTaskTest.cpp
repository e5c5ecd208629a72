// Idle tasks on the host's clock: due times, yields and the status each step
// sees, uninstalling, the host's question whether a thread is done, and reset.

#include "UiAppFixture.h"
#include "ui/Driver.h"

namespace uiapp {
namespace {

// Drives idle tasks by moving the host's clock by hand, so no test waits for real time. A task
// takes its yields in turn from taskScript(), logs the time and status of each step, and ends when
// no yield is left. advanceClock() runs what falls due on the way, and a negative status tells a
// waiting task to finish. The script is shared by all tasks of a test.
class IdleTaskTest : public UiAppTest {
 protected:
  static InterfacePtr<IIdleTask> task() {
    return InterfacePtr<IIdleTask>(CreateObject2<IIdleTask>(ClassID(kTaskBoss), PMIID(kTaskIID)));
  }
};

TEST_F(IdleTaskTest, TaskRunsWhenDueAndResumesAfterEachYield) {
  // Traced: the start at 100 yields 50 and resumes at 150, the 0 resumes at 150 again, and the
  // last yield waits for another turn.
  taskScript().yields = {50, 0, kUntilNextTurn};
  task()->InstallTask(100);
  EXPECT_EQ(zhost::ui::installedTaskCount(), 1) << "the host keeps the task";
  zhost::ui::advanceClock(99);
  EXPECT_EQ(joined(log()), "");
  zhost::ui::advanceClock(1);
  EXPECT_EQ(joined(log()), "start 100 status 0");
  log().clear();
  zhost::ui::advanceClock(49);
  EXPECT_EQ(joined(log()), "");
  zhost::ui::testing::setTaskStatus(kModalDialogUp);
  // The clock goes from 149 to 159, but the steps see 150, the time at which they were due.
  zhost::ui::advanceClock(10);
  // A yield of 0 ms resumes at once; one until the next turn waits for it.
  EXPECT_EQ(joined(log()), "resumed 150 status 16 | resumed 150 status 16");
  log().clear();
  zhost::ui::testing::setTaskStatus(0);
  // Advancing by 0 still counts as a turn, which is what the waiting task needs.
  zhost::ui::advanceClock(0);
  EXPECT_EQ(joined(log()), "resumed 159 status 0 | end 159");
  EXPECT_EQ(zhost::ui::installedTaskCount(), 0);
}

TEST_F(IdleTaskTest, ClockMovesTheHostTimeAndTasksRunEarliestFirst) {
  const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1000));
  // The time source stands still, so the difference checked below can come only from
  // advanceClock().
  zhost::testing::setClock([start] { return start; });
  taskScript().yields = {};
  auto late = task();
  auto early = task();
  // The later task is installed first, so running in order of installation would fail.
  late->InstallTask(300);
  early->InstallTask(200);
  zhost::ui::advanceClock(1500);
  EXPECT_EQ(joined(log()), "start 200 status 0 | end 200 | start 300 status 0 | end 300");
  EXPECT_EQ(zhost::HostSettings::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(zhost::ui::clockMs(), 1500u);
}

TEST_F(IdleTaskTest, UninstallingOrAskingTheThreadToEndResumesItWithANegativeStatus) {
  taskScript().yields = {1000, 1000};
  auto first = task();
  first->InstallTask(0);
  zhost::ui::advanceClock(0);
  // The task waits until 1000, but uninstalling resumes it at once with -1 and lets it end.
  first->UninstallTask();
  EXPECT_EQ(joined(log()), "start 0 status 0 | resumed 0 status -1 | end 0");
  log().clear();

  auto second = task();
  second->InstallTask(0);
  zhost::ui::advanceClock(0);
  // From here the host is told the thread is done, so the resume due at 1000 comes with -1 instead
  // of the normal status.
  taskScript().done = true;
  zhost::ui::advanceClock(1000);
  EXPECT_EQ(joined(log()), "start 0 status 0 | resumed 1000 status -1 | end 1000");

  auto never = task();
  never->InstallTask(10);
  never->UninstallTask();
  zhost::ui::advanceClock(100);
  EXPECT_EQ(zhost::ui::installedTaskCount(), 0);
}

TEST_F(IdleTaskTest, AYieldOffTheTasksThreadRunsTheNextQueuedStepAndEndsWhenNoneIsLeft) {
  using zhost::ui::Driver;
  using zhost::ui::Step;
  int32 steps = 0;
  Driver::registerStep("count", [&steps](const Step&) {
    ++steps;
    return std::string();
  });
  Driver::clearFailures();
  Driver::queue(Step::custom("count", zhost::ui::Target::front()));
  Driver::queue(Step::custom("count", zhost::ui::Target::front()));
  zhost::ui::testing::setTaskStatus(kInBackground);
  auto waiting = task();
  // The cast gives access to YieldToEventLoop(), which the test then calls from its own thread
  // rather than from the task's.
  auto* thread = dynamic_cast<CIdleTaskThread*>(waiting.get());
  ASSERT_NE(thread, nullptr);
  // One step a turn, as a plug-in waiting on the host's thread sees it.
  EXPECT_EQ(thread->YieldToEventLoop(0), kInBackground);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(thread->YieldToEventLoop(0), kInBackground);
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(Driver::failures().empty());
  // Nobody is left to act: the wait must end.
  EXPECT_LT(thread->YieldToEventLoop(0), 0);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(Driver::failures(),
            std::vector<std::string>{"event loop turn with no step left: " + std::string(thread->TaskName()) +
                                     " waits for the user"});
  Driver::clearFailures();
}

TEST_F(IdleTaskTest, ResettingTheHostEndsWaitingThreads) {
  taskScript().yields = {1000};
  task()->InstallTask(0);
  zhost::ui::advanceClock(0);
  zhost::testing::resetHost();
  // The reset also touches the selection extensions, so their lines are left out before comparing.
  std::vector<std::string> ofTheTask;
  for (const std::string& line : log())
    if (line.rfind("extension", 0) != 0) ofTheTask.push_back(line);
  EXPECT_EQ(joined(ofTheTask), "start 0 status 0 | resumed 0 status -1 | end 0");
  EXPECT_EQ(zhost::ui::installedTaskCount(), 0);
  EXPECT_EQ(zhost::ui::clockMs(), 0u);
}
}  // namespace
}  // namespace uiapp
