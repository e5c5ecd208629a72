#include "inZOLTUIIdleTask.h"

#include <algorithm>

#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

ZHOST_IMPLEMENTATION(inZOLTUIIdleTask, 0xA7B89);

namespace {
// Status bits after which the task first lets the host take its turn.
constexpr int32 kBusyBits = 0x1C;
}  // namespace

inZOLTUIIdleTask::inZOLTUIIdleTask(IPMUnknown* boss) : CIdleTaskThread(boss) {}

uint32 inZOLTUIIdleTask::refreshDelay(const inZOLTTokenRetriever& retriever) {
  if (!retriever.hasTokens()) return 1000;
  // Bounded so that a lifetime beyond the clock's range still waits, not wraps.
  std::uint64_t seconds = std::min<std::uint64_t>(retriever.getLifetime() / 2, 0xFFFFFFF0u / 1000);
  return uint32(seconds * 1000);
}

void inZOLTUIIdleTask::startRefresh(const inZOLTTokenRetriever& source) {
  retriever = source;
  if (!retriever.isConfigured()) return;
  // A provider that gave no refresh token leaves the access token as it is for
  // its lifetime; then a new log-on is needed. Run without one, the task asked
  // the token endpoint every second with an empty refresh token, for ever; so
  // also a refresh still running for an earlier log-on ends here.
  if (retriever.refreshToken.empty())
    UninstallTask();
  else
    InstallTask(refreshDelay(retriever));
}

void inZOLTUIIdleTask::RunThread(int32 flags) {
  while (flags >= 0) {
    if (flags & kBusyBits) {
      flags = YieldToEventLoop(kUntilNextTurn);
    }
    const std::string token = retriever.getToken(std::string());
    if (!indtpUIDBInterface::updateAccessToken(token)) {
      dtpLogMessage(DTP_SRC, kLogError,
                    retriever.hasTokens() ? "Update Access Token failed. Stopping automatic "
                                            "refresh of access tokens."
                                          : "Access Token is no longer valid. Stopping automatic "
                                            "refresh of access tokens.");
      return;
    }
    flags = YieldToEventLoop(refreshDelay(retriever));
  }
}
