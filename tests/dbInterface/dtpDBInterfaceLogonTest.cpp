#include <gtest/gtest.h>
#include <sys/stat.h>

#include "LoopbackHttpServer.h"
#include "Observer.h"
#include "dtpContextInterface.h"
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

// A server that trickles its logon reply holds the host no longer than the
// time-out, and the logon fails with the alert of a server that sends nothing.
TEST_F(dtpDBInterfaceLogonTest, ALogonReplyNotWholeWithinTheTimeOutFailsAsATimeOutDoes) {
  startServiceLog();
  setPreferences(0, 1);
  std::vector<std::string> timedOut;
  for (const int gapMs : {3000, 2}) {  // nothing sent; a byte every 2 ms
    SCOPED_TRACE(gapMs);
    LoopbackHttpServer trickling;
    ASSERT_TRUE(trickling.start());
    trickling.trickle(gapMs, 4000);
    trickling.reply(200, authReply("8.13.0"));
    zhost::testing::clearAlerts();
    EXPECT_FALSE(dtpDBInterface::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(trickling.url()), L"admin",
                                                            "admin", L"", 0, L"", ""));
    EXPECT_FALSE(dtpDBInterface::getInstance().isConnected());
    if (timedOut.empty()) timedOut = alertTexts();
    EXPECT_EQ(alertTexts(), timedOut);
    ASSERT_EQ(alertTexts().size(), 1u);
    EXPECT_NE(alertTexts()[0].find("timed out (1 sec max recv delay)"), std::string::npos) << alertTexts()[0];
  }
}

// Another HTTP server at the address answers with a page of its own: the
// alert names the status it answered with.
TEST_F(dtpDBInterfaceLogonTest, AnHTTPErrorPageNamesTheStatusThatAnswered) {
  startServiceLog();
  setPreferences(0);
  struct Case {
    int status;
    const char* shown;
  } cases[] = {{501, "(HTTP 501)"}, {404, "404"}, {503, "503"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    LoopbackHttpServer other;
    ASSERT_TRUE(other.start());
    other.reply(c.status, "<!DOCTYPE HTML>\n<html><body><h1>Not this server</h1></body></html>\n",
                "Content-Type: text/html\r\n");
    zhost::testing::clearAlerts();
    EXPECT_FALSE(dtpDBInterface::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(other.url()), L"admin",
                                                            "admin", L"", 0, L"", ""));
    ASSERT_EQ(alertTexts().size(), 1u);
    EXPECT_NE(alertTexts()[0].find(c.shown), std::string::npos) << alertTexts()[0];
  }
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
  startLog({{category("generic/dbInterface/dtpDBInterface.cpp"), "finest"}});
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

namespace {

// An access token of the stand-in provider, got as a browser login gets it: an
// authorization code, then its exchange (the verifier and challenge of RFC 7636).
std::string issuedAccessToken(const ZoltTestServer& server) {
  const std::string redirect = "http%3A%2F%2Flocalhost%3A40999";
  const auto authorized = server.send("GET", "/auth/authorize?response_type=code&client_id=indesign&scope=openid"
                                             "&code_challenge_method=S256"
                                             "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
                                             "&redirect_uri=" + redirect);
  const std::string location = authorized.header("Location");
  const std::size_t code = location.find("code=");
  if (code == std::string::npos) return {};
  const auto answer = server.send("POST", "/auth/token",
                                  "grant_type=authorization_code&client_id=indesign&redirect_uri=" + redirect +
                                      "&code_verifier=dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk&code=" +
                                      location.substr(code + 5, location.find('&', code) - code - 5),
                                  {{"Content-Type", "application/x-www-form-urlencoded"}});
  const std::string member = "\"access_token\":\"";
  const std::size_t at = answer.body.find(member);
  if (at == std::string::npos) return {};
  const std::size_t start = at + member.size();
  return answer.body.substr(start, answer.body.find('"', start) - start);
}

}  // namespace

// Access tokens with many roles or groups pass 2 KB; the SOAP runtime's own
// bearer header cut them at 2,040 characters and the server refused the
// log-on. The stand-in accepts only the whole token it issued.
TEST_F(dtpDBInterfaceLogonTest, ALongTokenGoesWholeOnEverySoapCall) {
  startServiceLog();
  struct ProviderDefaults {
    ~ProviderDefaults() { server->send("POST", "/_control/openid", "access-token-bytes=32"); }
  } restore;
  ASSERT_EQ(server->send("POST", "/_control/openid", "access-token-bytes=6144").status, 200);
  const std::string token = issuedAccessToken(*server);
  ASSERT_EQ(token.size(), 8192u);
  server->clearRequests();
  auto& db = dtpDBInterface::getInstance();
  EXPECT_TRUE(db.authenticate(serverURL(), token));
  EXPECT_TRUE(db.isConnected());
  EXPECT_TRUE(alertTexts().empty()) << testing::PrintToString(alertTexts());
  EXPECT_EQ(calls("AuthenticationWS"), 1u);
  EXPECT_EQ(calls("ConvWS"), 1u);
  for (const auto& request : server->requests()) {
    if (request.path.rfind("/IntegrationAPI/", 0) != 0) continue;
    EXPECT_EQ(request.header("Authorization"), "Bearer " + token) << request.path;
  }

  // A call retried after a busy server sends the whole token again.
  setPreferences(1);
  server->clearRequests();
  server->failWithStatus("/IntegrationAPI/ContextWS", 503);
  waits.clear();
  EXPECT_EQ(getContextList(db.getConnection())->size(), 2u);
  EXPECT_EQ(waits.size(), 1u) << "retried once";
  const auto contexts = server->requestsTo("/IntegrationAPI/ContextWS");
  ASSERT_EQ(contexts.size(), 2u);
  for (const auto& request : contexts) EXPECT_EQ(request.header("Authorization"), "Bearer " + token);
}
