// Command interceptors installed on the session's command processor, and the
// idle turn that runs scheduled commands.

#include <algorithm>

#include "AppInternal.h"
#include "ui/Scheduler.h"

namespace zhost::ui {
namespace {

class CommandProcessor final : public CPMUnknown<ICommandProcessor> {
 public:
  using CPMUnknown::CPMUnknown;
  void InstallInterceptor(ICommandInterceptor* interceptor) override {
    if (!interceptor) return;
    auto& all = app().interceptors;
    if (std::any_of(all.begin(), all.end(), [&](auto& i) { return bossOf(i) == bossOf(interceptor); })) return;
    interceptor->AddRef();
    all.emplace_back(interceptor);
    interceptor->InstallSelf();
  }
  void RemoveInterceptor(ICommandInterceptor* interceptor) override {
    auto& all = app().interceptors;
    auto found = std::find_if(all.begin(), all.end(), [&](auto& i) { return bossOf(i) == bossOf(interceptor); });
    if (found == all.end()) return;
    InterfacePtr<ICommandInterceptor> removed = std::move(*found);
    all.erase(found);
    removed->DeinstallSelf();
  }
};


bool intercept(ICommand* cmd, ICommandInterceptor::InterceptResult (ICommandInterceptor::*entry)(ICommand*)) {
  if (!cmd) return false;
  // Copied: an interceptor may install or remove interceptors.
  auto all = app().interceptors;
  for (auto& interceptor : all)
    if ((interceptor.get()->*entry)(cmd) != ICommandInterceptor::kCmdNotHandled) return true;
  return false;
}
}  // namespace

bool interceptProcess(ICommand* cmd) { return intercept(cmd, &ICommandInterceptor::InterceptProcessCommand); }
bool interceptSchedule(ICommand* cmd) { return intercept(cmd, &ICommandInterceptor::InterceptScheduleCommand); }

ErrorCode idle() {
  auto& queue = state().scheduled;
  ErrorCode result = kSuccess;
  // Bounded, so that a command that schedules itself again cannot hold the host.
  for (int turn = 0; turn < 10000 && !queue.empty(); ++turn) {
    // The first of the lowest priority value.
    auto next = std::min_element(queue.begin(), queue.end(), [](auto& a, auto& b) { return a.second < b.second; });
    ICommand* cmd = next->first;
    queue.erase(next);
    ErrorCode e = CmdUtils::ProcessCommand(cmd);
    cmd->Release();
    if (e == kSuccess) continue;
    if (result == kSuccess) result = e;
    // One failed command does not stop the ones scheduled after it.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }
  return result;
}

void registerInterceptorClasses() {
  registerHostImplementations({{kCommandProcessorImpl, "HostCommandProcessor", &makeImpl<CommandProcessor>, false}});
  HostRegistry::instance().registerClass(
      ClassEntry{ClassID(kSessionBoss), "", {{PMIID(ICommandProcessor::kDefaultIID), ImplementationID(kCommandProcessorImpl)}}, true},
      "host");
}
}  // namespace zhost::ui
