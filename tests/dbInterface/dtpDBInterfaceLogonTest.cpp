#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Observer.h"
#include "dtpLogonTestFixture.h"

namespace {

class CountingObserver : public Observer {
 public:
  explicit CountingObserver(Subject& subject) { attach(&subject); }
  void update(Subject*) override { ++count; }
  int count = 0;
};

class dtpDBInterfaceLogonTest : public dtpLogonTestFixture {
 protected:
  std::string lastAuthenticateBody() const {
    auto requests = server->requestsTo("/IntegrationAPI/AuthenticationWS");
    return requests.empty() ? std::string() : requests.back().body;
  }
  void writeDbPassword(const std::string& content, mode_t mode) {
    auto path = processFolder() / "dbPassword";
    writeFile(path, content);
    ::chmod(path.c_str(), mode);
  }
};

}  // namespace

TEST_F(dtpDBInterfaceLogonTest, PasswordLogonAsksTheServerChecksTheBuildAndTheConversionTable) {
  startServiceLog();
  CountingObserver observer(dtpDBInterface::getInstance());
  ASSERT_TRUE(logon());
  auto& db = dtpDBInterface::getInstance();
  EXPECT_TRUE(db.isConnected());
  EXPECT_EQ(db.getConnection().userName, L"admin");
  EXPECT_EQ(calls("AuthenticationWS"), 1u);
  EXPECT_EQ(calls("ConvWS"), 1u) << "the conversion table is checked after the logon";
  EXPECT_EQ(server->requestsTo(timestampPath()).size(), 1u);
  EXPECT_TRUE(alertTexts().empty()) << "same build, asset path and lt entry: nothing to report";
  EXPECT_EQ(observer.count, 1);
  EXPECT_EQ(dtpDBInterface::getLogonReuseDeadline(), clock + 600);
  EXPECT_NE(logText().find("authenticate server " + server->baseUrl() + ", user admin"), std::string::npos);
}

TEST_F(dtpDBInterfaceLogonTest, RefusedLogonDropsTheConnection) {
  startServiceLog();
  ASSERT_TRUE(logon());
  CountingObserver observer(dtpDBInterface::getInstance());
  clock += 10;
  EXPECT_FALSE(logon(L"admin", "wrong"));
  EXPECT_FALSE(dtpDBInterface::getInstance().isConnected());
  EXPECT_EQ(observer.count, 1);
  EXPECT_EQ(dtpDBInterface::getLogonReuseDeadline(), 0);
  // A refusal the authentication service did not report is not logged here.
  EXPECT_EQ(logText().find("Invalid user name or password"), std::string::npos) << logText();
  EXPECT_EQ(dtpLog::getInstance().getLastError(), L"");
  // Nothing to reuse after a failure: the same logon goes to the server again.
  server->clearRequests();
  EXPECT_TRUE(logon());
  EXPECT_EQ(calls("AuthenticationWS"), 1u);
}

TEST_F(dtpDBInterfaceLogonTest, UnchangedLogonIsReusedWithinTheWindow) {
  struct Case {
    const char* name;
    std::int64_t later;
    bool recording;
    std::size_t secondCalls;
  } cases[] = {
      {"10 s later", 10, false, 0},
      {"700 s later", 700, false, 1},
      {"10 s later while recording", 10, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dtpDBInterface::resetForTesting();
    resetServices();
    dtpLog::resetForTesting();
    if (c.recording)
      startLog({{"commsState", "msgrecord"}});
    else
      startLog({});
    setPreferences(0);
    ASSERT_TRUE(logon());
    CountingObserver observer(dtpDBInterface::getInstance());
    server->clearRequests();
    clock += c.later;
    EXPECT_TRUE(logon());
    EXPECT_EQ(calls("AuthenticationWS"), c.secondCalls);
    EXPECT_EQ(observer.count, static_cast<int>(c.secondCalls));
    if (c.secondCalls) {
      EXPECT_EQ(dtpDBInterface::getLogonReuseDeadline(), clock + 600);
    }
    // A recorded logon saves the document before the next recorded placement.
    EXPECT_EQ(dtpLog::getInstance().recordDocumentPending, c.recording);
  }
}

TEST_F(dtpDBInterfaceLogonTest, AnotherUserInServerModeEmptiesTheCaches) {
  startServiceLog();
  zhost::testing::setServerEdition(true);
  ASSERT_TRUE(logon(L"admin", "admin"));
  auto& versions = dtpVersionInterface::getInstance();
  ASSERT_FALSE(versions.getVersionDetail(L"VER-STD").versionObjectID.empty());
  ASSERT_EQ(versions.cacheSize(), 1u);
  CountingObserver observer(dtpDBInterface::getInstance());
  clock += 10;
  ASSERT_TRUE(logon(L"editor", "zolt"));
  EXPECT_EQ(observer.count, 1) << "one user's cached data must not reach another";
  EXPECT_EQ(versions.cacheSize(), 0u);
  EXPECT_EQ(dtpDBInterface::getLogonReuseDeadline(), clock + 600);
}

TEST_F(dtpDBInterfaceLogonTest, TokenLogonAndRefresh) {
  startServiceLog();
  auto& db = dtpDBInterface::getInstance();
  ASSERT_TRUE(db.authenticate(serverURL(), "stand-in-access-token"));
  EXPECT_TRUE(db.isConnected());
  auto requests = server->requestsTo("/IntegrationAPI/AuthenticationWS");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer stand-in-access-token");
  EXPECT_EQ(requests[0].body.find("<password"), std::string::npos);
  EXPECT_EQ(calls("ConvWS"), 1u);
  EXPECT_TRUE(alertTexts().empty());

  // A refresh of the same connection keeps every cache and asks nobody.
  CountingObserver observer(db);
  server->clearRequests();
  EXPECT_TRUE(db.updateAccessToken("refreshed"));
  EXPECT_TRUE(db.authenticate(serverURL(), "refreshed-again"));
  EXPECT_EQ(db.getConnection().accessToken, "refreshed-again");
  EXPECT_TRUE(server->requests().empty());
  EXPECT_EQ(observer.count, 0);

  // An empty token ends the connection.
  EXPECT_FALSE(db.updateAccessToken(""));
  EXPECT_FALSE(db.isConnected());
  EXPECT_EQ(observer.count, 1);
  EXPECT_FALSE(db.updateAccessToken("late")) << "no connection to refresh";
}

TEST_F(dtpDBInterfaceLogonTest, UnknownTokenFailsTheLogon) {
  startServiceLog();
  auto& db = dtpDBInterface::getInstance();
  EXPECT_FALSE(db.authenticate(serverURL(), "expired"));
  EXPECT_FALSE(db.isConnected());
  EXPECT_EQ(calls("ConvWS"), 0u);
  EXPECT_TRUE(alerted("Please re-authenticate")) << testing::PrintToString(alertTexts());
}

TEST_F(dtpDBInterfaceLogonTest, TokenLogonForAnotherServerReplacesTheConnection) {
  startServiceLog();
  auto& db = dtpDBInterface::getInstance();
  ASSERT_TRUE(logon());
  CountingObserver observer(db);
  server->clearRequests();
  ASSERT_TRUE(db.authenticate(dtpZOLTStringUtils::fromUTF8(server->hostPort()), "stand-in-access-token"));
  EXPECT_EQ(observer.count, 1);
  EXPECT_EQ(calls("AuthenticationWS"), 1u);
  EXPECT_TRUE(db.getConnection().userName.empty());
}

TEST_F(dtpDBInterfaceLogonTest, ReloadEmptiesTheCachesAndLogsOnAgain) {
  startServiceLog();
  auto& db = dtpDBInterface::getInstance();
  ASSERT_TRUE(logon());
  ASSERT_EQ(db.getContextDetail().size(), 2u);
  CountingObserver observer(db);
  server->clearRequests();
  db.reload();
  EXPECT_EQ(observer.count, 1);
  EXPECT_FALSE(db.isContextListValid());
  EXPECT_EQ(calls("AuthenticationWS"), 1u);
  EXPECT_TRUE(db.isConnected());
}

TEST_F(dtpDBInterfaceLogonTest, ServerModeImpersonatesWithThePasswordFile) {
  startServiceLog();
  zhost::testing::setServerEdition(true);
  struct Case {
    const char* name;
    const char* content;
    const char* joined;
  } cases[] = {
      {"one line", "agent\n", "agent"},
      {"stops at the first empty line", "ag\nent\n\nnot read\n", "agent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeDbPassword(c.content, 0600);
    clock += 1000;
    logon(L"admin", "");
    std::string expected = "impersonate:" + std::string(c.joined);
    EXPECT_NE(lastAuthenticateBody().find("<password>" + base64Encode(expected.data(), expected.size()) + "<"),
              std::string::npos)
        << lastAuthenticateBody();
  }
  EXPECT_EQ(logText().find("agent"), std::string::npos) << "the password file's content is never logged";
}

TEST_F(dtpDBInterfaceLogonTest, PasswordFileOthersCanReadIsIgnored) {
  startLog({{category("generic/dbInterface/connection/dtpDBInterface.cpp"), "finest"}});
  setPreferences(0);
  zhost::testing::setServerEdition(true);
  for (mode_t mode : {0644, 0660, 0602}) {
    SCOPED_TRACE(mode);
    writeDbPassword("agent\n", mode);
    clock += 1000;
    logon(L"admin", "");
    EXPECT_EQ(lastAuthenticateBody().find("aW1wZXJzb25hdGU6"), std::string::npos) << lastAuthenticateBody();
  }
  std::string log = logText();
  EXPECT_NE(log.find("dbPassword ignored"), std::string::npos);
  EXPECT_EQ(log.find("agent"), std::string::npos);
}

TEST_F(dtpDBInterfaceLogonTest, DesktopIgnoresThePasswordFile) {
  startServiceLog();
  writeDbPassword("agent\n", 0600);
  logon(L"admin", "");
  EXPECT_EQ(lastAuthenticateBody().find("aW1wZXJzb25hdGU6"), std::string::npos) << lastAuthenticateBody();
}
