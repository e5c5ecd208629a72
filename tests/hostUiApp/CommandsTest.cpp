// Command interceptors see each command's creator and name before it runs and
// may handle it themselves; scheduled commands run at the idle turn by priority.

#include "UiAppFixture.h"
#include "ui/Scheduler.h"

namespace uiapp {
namespace {

// Runs named commands at once or through the schedule and compares the order of the lines they and
// the interceptor log. An interceptor is asked when a command is processed and when it is
// scheduled, and a command it handles goes no further. Scheduled commands wait until
// zhost::ui::idle() runs them.
class CommandsTest : public UiAppTest {
 protected:
  static InterfacePtr<ICommandInterceptor> interceptor() {
    return InterfacePtr<ICommandInterceptor>(CreateObject2<ICommandInterceptor>(ClassID(kInterceptorBoss)));
  }
  static ErrorCode process(const std::string& name) {
    InterfacePtr<ICommand> cmd(namedCommand(name));
    return CmdUtils::ProcessCommand(cmd);
  }
};

TEST_F(CommandsTest, InterceptorSeesEveryCommandUntilRemovedAndMayHandleIt) {
  auto processor = onSession<ICommandProcessor>();
  auto watcher = interceptor();
  processor->InstallInterceptor(watcher);
  // Installing the same interceptor again has no effect: the log has one "installed" and one
  // "intercept" a command.
  processor->InstallInterceptor(watcher);
  EXPECT_EQ(process("Plain"), kSuccess);
  EXPECT_EQ(process("Handled"), kSuccess);
  EXPECT_EQ(joined(log()), "installed | intercept 0xB1A05 Plain | run Plain | intercept 0xB1A05 Handled");
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0) << "a handled command leaves no trace";

  log().clear();
  InterfacePtr<ICommand> later(namedCommand("Later"));
  InterfacePtr<ICommand> handled(namedCommand("Handled"));
  CmdUtils::ScheduleCommand(later);
  CmdUtils::ScheduleCommand(handled);
  // Later was accepted while the interceptor was installed, so it stays scheduled after the
  // removal and runs unobserved.
  processor->RemoveInterceptor(watcher);
  processor->RemoveInterceptor(watcher);
  EXPECT_EQ(process("Unseen"), kSuccess);
  EXPECT_EQ(zhost::ui::idle(), kSuccess);
  EXPECT_EQ(joined(log()), "schedule Later | schedule Handled | removed | run Unseen | run Later")
      << "a scheduled command the interceptor handled is not scheduled";
}

TEST_F(CommandsTest, IdleRunsScheduledCommandsByPriorityThenOrderAndPastFailures) {
  // Priorities are mixed on purpose, so running in plain scheduling order would fail the test.
  const std::pair<const char*, int32> entries[] = {
      {"low1", kLowestPriority}, {"fail high1", kHighestPriority}, {"low2", kLowestPriority}, {"high2", kHighestPriority}};
  for (const auto& [name, priority] : entries) {
    InterfacePtr<ICommand> cmd(namedCommand(name));
    CmdUtils::ScheduleCommand(cmd, priority);
  }
  // One failing command makes the whole turn answer kFailure, yet the three after it still run.
  EXPECT_EQ(zhost::ui::idle(), kFailure);
  EXPECT_EQ(joined(log()), "run fail high1 | run high2 | run low1 | run low2");
  // The failure is told by the return value alone and does not stay behind as the global error.
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(zhost::ui::idle(), kSuccess) << "nothing left";
}
}  // namespace
}  // namespace uiapp
