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

bool inZOLTUIIdleTask::endsWithAccessToken(const inZOLTTokenRetriever& retriever) {
  return retriever.isConfigured() && !retriever.accessToken.empty() && retriever.refreshToken.empty();
}

uint32 inZOLTUIIdleTask::refreshDelay(const inZOLTTokenRetriever& retriever) {
  std::uint64_t seconds = 0;
  if (retriever.hasTokens())
    seconds = retriever.getLifetime() / 2;
  else if (endsWithAccessToken(retriever))
    seconds = retriever.expiresIn;
  else
    return 1000;
  // Bounded so that a lifetime beyond the clock's range still waits, not wraps.
  return uint32(std::min<std::uint64_t>(std::min<std::uint64_t>(seconds, 0xFFFFFFF0u / 1000) * 1000, 0xFFFFFFF0u));
}

void inZOLTUIIdleTask::startRefresh(const inZOLTTokenRetriever& source) {
  retriever = source;
  if (!retriever.isConfigured()) return;
  if (endsWithAccessToken(retriever))
    dtpLogMessage(DTP_SRC, kLogError,
                  "No refresh token was issued: the access token is not refreshed and the session ends when it "
                  "expires in %llu s.",
                  static_cast<unsigned long long>(retriever.expiresIn));
  InstallTask(refreshDelay(retriever));
}

void inZOLTUIIdleTask::RunThread(int32 flags) {
  while (flags >= 0) {
    if (flags & kBusyBits) {
      flags = YieldToEventLoop(kUntilNextTurn);
      if (flags < 0) break;
    }
    if (endsWithAccessToken(retriever)) {
      // An empty token ends the logic plug-in's connection; the user logs on anew.
      indtpUIDBInterface::updateAccessToken(std::string());
      dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTCDBSessionExpired");
      return;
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
