/*
 * Keeps the database's access token current from an idle thread: startRefresh stores the token
 * client and schedules the task, and RunThread passes on a token, then sleeps until the next one
 * is due. A refused token ends the loop.
 */
#include "inZOLTUIIdleTask.h"

#include <algorithm>

#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "indtpUIDBInterface.h"

ZHOST_IMPLEMENTATION(inZOLTUIIdleTask, 0xA7B89);

namespace {
// Status bits after which the task first lets the host take its turn.
constexpr int32 kBusyBits = 0x1C;
}  // namespace

inZOLTUIIdleTask::inZOLTUIIdleTask(IPMUnknown* boss) : CIdleTaskThread(boss) {}

uint32 inZOLTUIIdleTask::refreshDelay(const inZOLTTokenRetriever& retriever) {
  if (!retriever.hasTokens()) return 1000;
  // Bounded so that a lifetime beyond the clock's range still waits, not wraps.
  const std::uint64_t ms = (retriever.getLifetime() / 2) * 1000;
  // Waits half the lifetime, in milliseconds: 300 seconds give 150000.
  return uint32(std::min<std::uint64_t>(ms, 0xFFFFFFF0u));
}

void inZOLTUIIdleTask::startRefresh(const inZOLTTokenRetriever& source) {
  retriever = source;
  if (retriever.isConfigured()) InstallTask(refreshDelay(retriever));
}

void inZOLTUIIdleTask::RunThread(int32 flags) {
  while (flags >= 0) {
    if (flags & kBusyBits) {
      // A negative result, here or from the longer wait below, ends the loop before another token
      // is fetched.
      flags = YieldToEventLoop(kUntilNextTurn);
      if (flags < 0) break;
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
    // Worked out anew each round, as the retriever's lifetime may have changed with the last
    // token.
    flags = YieldToEventLoop(refreshDelay(retriever));
  }
}
