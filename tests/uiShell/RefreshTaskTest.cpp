// The access-token refresh task on the host's clock, against the stand-in
// server's OpenID provider: when it refreshes, what a failed refresh does, and
// when it stops for good.

#include "UiShellFixture.h"
#include "indesign/uiCode/shell/login/inZOLTUIIdleTask.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {
const char* const kRefused = "Update Access Token failed. Stopping automatic refresh of access tokens.";
const char* const kInvalid =
    "Access Token is no longer valid. Stopping "
    "automatic refresh of access tokens.";
}  // namespace

class RefreshTaskTest : public UiShellTest {
 protected:
  static size_t refreshes() { return server().requestsTo("/auth/token").size(); }
  // Logs in through the test browser; the login starts the session's task.
  void loginWithOpenID() {
    Controller controller;
    ASSERT_EQ(controller.loginWithOpenID(dtpZOLTStringUtils::fromUTF8(server().hostPort())), 0) << takeLog();
    ASSERT_TRUE(indtpUIDBInterface::isConnected());
    server().clearRequests();
    takeLog();
  }
};

TEST_F(RefreshTaskTest, TheDelayIsHalfTheShorterLifetimeInWholeSeconds) {
  struct Case {
    std::uint64_t expires, refreshExpires;
    bool tokens;
    uint32 delay;
  };
  const Case cases[] = {
      {300, 1800, true, 150000}, {301, 1800, true, 150000}, {1800, 300, true, 150000},
      {60, 60, true, 30000},     {1, 1800, true, 0},        {300, 1800, false, 1000},
      // A hostile lifetime: the milliseconds taken modulo 2^32 would be 0, a refresh at every turn.
      {1ull << 40, 1ull << 40, true, 4294967000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.expires << "/" << c.refreshExpires << (c.tokens ? "" : " no tokens"));
    inZOLTTokenRetriever retriever("https://x/auth/token", "verifier", "http%3A%2F%2Flocalhost%3A1", "state");
    if (c.tokens) {
      retriever.accessToken = "access";
      retriever.refreshToken = "refresh";
    }
    retriever.expiresIn = c.expires;
    retriever.refreshExpiresIn = c.refreshExpires;
    EXPECT_EQ(inZOLTUIIdleTask::refreshDelay(retriever), c.delay);
  }
}

TEST_F(RefreshTaskTest, AClientWithoutRedirectInstallsNothing) {
  inZOLTUIIdleTask* task = sessionTask();
  ASSERT_NE(task, nullptr);
  task->startRefresh(inZOLTTokenRetriever("https://x/auth/token", "verifier", "", "state"));
  EXPECT_EQ(zhost::ui::installedTaskCount(), 0);
}

TEST_F(RefreshTaskTest, RefreshesAtHalfTheLifetimeKeepsGoingThroughFailuresAndStopsWhenRefused) {
  startWithoutDialog();
  loginWithOpenID();
  ASSERT_EQ(zhost::ui::installedTaskCount(), 1);

  zhost::ui::advanceClock(149999);
  EXPECT_EQ(refreshes(), 0u);
  zhost::ui::advanceClock(1);
  EXPECT_EQ(refreshes(), 1u);
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  zhost::ui::advanceClock(150000);
  EXPECT_EQ(refreshes(), 2u);

  // A refused refresh hands the held token over again and the task goes on.
  openIdControl("revoke=all\n");
  zhost::ui::advanceClock(150000);
  EXPECT_EQ(refreshes(), 3u);
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  EXPECT_EQ(zhost::ui::installedTaskCount(), 1);

  // Once the logic plug-in has no connection it refuses the token: the task
  // ends for good.
  EXPECT_FALSE(indtpUIDBInterface::updateAccessToken(""));
  zhost::ui::advanceClock(150000);
  EXPECT_EQ(refreshes(), 4u);
  EXPECT_EQ(zhost::ui::installedTaskCount(), 0);
  const std::string log = takeLog();
  EXPECT_EQ(count(log, kRefused), 1) << log;
  zhost::ui::advanceClock(10 * 150000);
  EXPECT_EQ(refreshes(), 4u);
}

// A standard provider names no refresh lifetime and no session state: the
// access token's lifetime sets the pace, and nothing is logged as an error.
TEST_F(RefreshTaskTest, AStandardProviderIsRefreshedAtHalfItsAccessTokenLifetime) {
  startWithoutDialog();
  openIdControl("refresh-expires-in=no\nsession-state=no\n");
  takeLog();
  Controller controller;
  ASSERT_EQ(controller.loginWithOpenID(dtpZOLTStringUtils::fromUTF8(server().hostPort())), 0) << takeLog();
  server().clearRequests();
  ASSERT_EQ(zhost::ui::installedTaskCount(), 1);

  for (size_t refreshed = 1; refreshed <= 2; ++refreshed) {
    zhost::ui::advanceClock(149999);
    EXPECT_EQ(refreshes(), refreshed - 1);
    zhost::ui::advanceClock(1);
    EXPECT_EQ(refreshes(), refreshed);
  }
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  const std::string log = takeLog();
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

TEST_F(RefreshTaskTest, AnAnswerForAnotherSessionEndsTheConnectionAndTheTask) {
  startWithoutDialog();
  loginWithOpenID();
  ASSERT_EQ(zhost::ui::installedTaskCount(), 1);

  sessionTask()->retriever.sessionState = "another-session";
  zhost::ui::advanceClock(150000);
  EXPECT_EQ(refreshes(), 1u);
  EXPECT_FALSE(indtpUIDBInterface::isConnected());
  EXPECT_EQ(zhost::ui::installedTaskCount(), 0);
  EXPECT_EQ(count(takeLog(), kInvalid), 1);
}

// RFC 6749 makes the refresh token optional. Without one the access token is
// kept for its lifetime and nothing is asked of the token endpoint; a refresh
// still running for an earlier log-on ends. Once the token has ended, a new
// log-on is needed.
TEST_F(RefreshTaskTest, WithoutARefreshTokenTheTokenIsKeptAndNothingIsAsked) {
  startWithoutDialog();
  loginWithOpenID();
  ASSERT_EQ(zhost::ui::installedTaskCount(), 1);
  struct Case {
    const char* what;
    const char* shape;  // added to the one before
  };
  const Case cases[] = {{"with its lifetime", "refresh-token=no\nrefresh-expires-in=no\nsession-state=no\n"},
                        {"without a lifetime", "expires-in=no\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(openIdControl(c.shape).status, 200);
    loginWithOpenID();
    EXPECT_TRUE(sessionTask()->retriever.refreshToken.empty());
    EXPECT_EQ(zhost::ui::installedTaskCount(), 0);
    for (int minute = 0; minute < 60; ++minute) zhost::ui::advanceClock(60000);
    EXPECT_EQ(refreshes(), 0u);
    EXPECT_TRUE(indtpUIDBInterface::isConnected());
    const std::string log = takeLog();
    EXPECT_EQ(count(log, "Error getting token."), 0) << log;
    EXPECT_EQ(count(log, "Stopping automatic refresh"), 0) << log;
  }
}
