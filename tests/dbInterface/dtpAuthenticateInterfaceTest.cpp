/*
 * Tests what a logon reply leads to: whether the connection stands, which alerts and log entries
 * appear, where assets are looked for and how configuration values are found. Each test sets the
 * server's answer first, then logs on or sets a connection by hand, and reads the outcome from
 * alerts, the log and the recorded requests. The connection, the services, the alerts and the
 * preferences are shared by the whole process, so loops over cases reset what they depend on
 * before each round.
 */
#include <gtest/gtest.h>

#include "dtpLogonTestFixture.h"
#include "dtpZOLTAppDataHolder.h"

namespace {

class dtpAuthenticateInterfaceTest : public dtpLogonTestFixture {
 protected:
  void answerLogon(const std::string& reply) { server->answerRaw("/IntegrationAPI/AuthenticationWS", reply); }
  static std::string configValue(const std::string& name, const std::string& value) {
    return "<configValues><name>" + name + "</name><value>" + value + "</value></configValues>";
  }
};

}  // namespace

TEST_F(dtpAuthenticateInterfaceTest, InterfaceVersionDecidesTheLogon) {
  // The rows show the rule: a differing first part or fewer than three parts refuses the logon
  // with an alert, a differing second or third part is only logged, and a fourth part is ignored.
  struct Case {
    const char* version;
    bool succeeds;
    bool alert;
    int logLevel;  // level of the log entry with the key, -1 for none
  } cases[] = {
      {"8.13.0", true, false, -1}, {"8.13.5", true, false, 3}, {"8.14.0", true, false, 1},
      {"8.13.0.7", true, false, -1}, {"7.13.0", false, true, -1}, {"8.13", false, true, -1},
      {"9", false, true, -1},
  };
  for (const auto& c : cases) {
    for (int ruleLevel : {1, 3}) {
      SCOPED_TRACE(std::string(c.version) + " logged from level " + std::to_string(ruleLevel));
      dtpDBInterface::resetForTesting();
      resetServices();
      zhost::testing::clearAlerts();
      // The old log file goes before the logger is reset and started again. The check below
      // searches the whole text, so an entry from an earlier round would pass for one of this
      // round.
      std::filesystem::remove(processFolder() / "logs" / "main.log");
      dtpLog::resetForTesting();
      startServiceLog(ruleLevel == 1 ? "warning" : "info");
      answerLogon(authReply(c.version));
      EXPECT_EQ(logon(), c.succeeds);
      EXPECT_EQ(dtpDBInterface::getInstance().isConnected(), c.succeeds);
      EXPECT_EQ(alerted(std::string(c.version) + " != 8.13.0"), c.alert) << testing::PrintToString(alertTexts());
      // An entry shows up when its level does not exceed the rule's. 8.13.5 has level 3, so it is
      // logged under info (3) but not under warning (1); 8.14.0 has level 1 and is logged under
      // both. The -1 rows expect none.
      bool logged = c.logLevel >= 0 && c.logLevel <= ruleLevel;
      // For versions that raise an alert the log is not examined, so the -1 in those rows is never
      // compared.
      if (!c.alert) {
        EXPECT_EQ(logText().find("0xa7a00kZOLTInterfaceVersionMissmatch") != std::string::npos, logged);
      }
    }
  }
}

TEST_F(dtpAuthenticateInterfaceTest, BuildMismatchIsReportedAndTheLogonStands) {
  startServiceLog();
  // The detail puts the server's stamp left of the != and this build's on the right. An answer
  // that is no date line leaves the left side empty, so the page's markup does not reach the user.
  struct Case {
    const char* name;
    std::string body;
    std::string detail;
  } cases[] = {
      {"another build", "Tue Jan  5 10:00:00 UTC 2027", "Tue Jan  5 10:00:00 UTC 2027 != "},
      {"an error page", "<html><body>gone</body></html>", "0xa7a00kZOLTBuildMissmatch\n != "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dtpDBInterface::resetForTesting();
    resetServices();
    zhost::testing::clearAlerts();
    server->answerRaw(timestampPath(), c.body, 1, 200, "application/octet-stream");
    EXPECT_TRUE(logon());
    EXPECT_TRUE(alerted("0xa7a00kZOLTBuildMissmatch")) << testing::PrintToString(alertTexts());
    EXPECT_TRUE(alerted(c.detail + dtpAuthenticateInterface::buildTimestamp))
        << testing::PrintToString(alertTexts());
  }
}

TEST_F(dtpAuthenticateInterfaceTest, BuildTimestampIsTheDateLineOfThisBuild) {
  const std::string& stamp = dtpAuthenticateInterface::buildTimestamp;
  // A date line such as "Tue Jan  5 10:00:00 UTC 2027" has 28 characters, the day being padded to
  // two places.
  EXPECT_EQ(stamp.size(), 28u) << stamp;
  EXPECT_NE(stamp.back(), '\n') << "the alert's detail would show an empty line";
  EXPECT_EQ(dtpAuthenticateInterface::getInstance().getBuildString(), stamp);
  EXPECT_EQ(dtpAuthenticateInterface::interfaceVersion, "8.13.0");
}

TEST_F(dtpAuthenticateInterfaceTest, TimestampPathFollowsTheHostEdition) {
  startServiceLog();
  for (bool serverMode : {false, true}) {
    SCOPED_TRACE(serverMode);
    zhost::testing::setServerEdition(serverMode);
    ASSERT_TRUE(logon());
    // The logon's own requests are dropped, so the single request expected below can only come
    // from getBuildTimestamp().
    server->clearRequests();
    EXPECT_EQ(dtpAuthenticateInterface::getInstance().getBuildTimestamp(), dtpAuthenticateInterface::buildTimestamp);
    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, timestampPath(serverMode));
    dtpDBInterface::resetForTesting();
    resetServices();
  }
}

TEST_F(dtpAuthenticateInterfaceTest, AssetFolderCheck) {
  // The alert appears when neither source gives a folder: no local one, and a server path that is
  // either empty or not wanted. The logon succeeds in all four cases, so a missing folder is a
  // warning and not a refusal.
  struct Case {
    const char* name;
    const wchar_t* localFolder;
    bool useServerPath;
    const char* serverPath;
    bool alert;
    const wchar_t* location;
  } cases[] = {
      {"server path used", L"", true, "/zolt/assets", false, L"/zolt/assets"},
      {"server path empty", L"", true, "", true, L""},
      {"server path not wanted", L"", false, "/zolt/assets", true, L""},
      {"local folder", L"/local", false, "", false, L"/local"},
  };
  startServiceLog();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dtpDBInterface::resetForTesting();
    resetServices();
    zhost::testing::clearAlerts();
    // This is a copy, so the changes take effect only through setZOLTAppDataHolder(), which has to
    // come before the logon that checks the folder.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.AL = c.localFolder;
    preferences.UDAP = c.useServerPath;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    answerLogon(authReply("8.13.0", c.serverPath));
    EXPECT_TRUE(logon());
    EXPECT_EQ(alerted("0xa7b00kinZOLTCDBAssetPathNotSet"), c.alert) << testing::PrintToString(alertTexts());
    EXPECT_EQ(dtpObjectRetrievalInterface::getInstance().getAssetLocation(), c.location);
  }
}

TEST_F(dtpAuthenticateInterfaceTest, ConfigValuesComeWithTheLogonFromNewServers) {
  startServiceLog();
  ASSERT_TRUE(logon());
  auto& auth = dtpAuthenticateInterface::getInstance();
  EXPECT_TRUE(auth.hasSettingsFromAuthenticate());
  server->clearRequests();
  EXPECT_EQ(auth.getConfigValue(L"PrimaryImage"), L"Primary Image");
  EXPECT_EQ(auth.getConfigValue(L"NotSent"), L"") << "not asked of the server";
  EXPECT_TRUE(server->requests().empty());

  // Logon values survive a reload; the first of a repeated name wins.
  answerLogon(authReply("8.13.0", "/a", configValue("K", "first") + configValue("K", "second")));
  dtpDBInterface::getInstance().reload();
  EXPECT_EQ(auth.getConfigValue(L"K"), L"first");
  // A reload replaces the earlier values and does not merge them: PrimaryImage is missing from the
  // new reply and so reads as empty.
  EXPECT_EQ(auth.getConfigValue(L"PrimaryImage"), L"");
}

TEST_F(dtpAuthenticateInterfaceTest, OldServersAnswerConfigValuesOneByOne) {
  startServiceLog();
  // 6.2.1 reads as 6.2: not above 6.2. Its first part also fails the
  // version check, so the connection is set up by hand.
  answerLogon(authReply("6.2.1"));
  EXPECT_FALSE(logon());
  auto& auth = dtpAuthenticateInterface::getInstance();
  EXPECT_FALSE(auth.hasSettingsFromAuthenticate());
  auto connection = std::make_unique<dtpDBConnection>(serverURL(), L"admin", "admin", L"", 0, L"", "");
  dtpDBInterface::getInstance().setConnection(std::move(connection));
  // Drops the failed logon's request, so the counts below cover only the questions for single
  // values.
  server->clearRequests();
  std::wstring first = auth.getConfigValue(L"PrimaryImage");
  EXPECT_EQ(auth.getConfigValue(L"PrimaryImage"), first);
  EXPECT_EQ(calls("AuthenticationWS"), 1u) << "a value is asked once per connection";
  // After the change notice the remembered value no longer holds, and the next question goes to
  // the server again, raising the count from 1 to 2.
  dtpDBInterface::getInstance().notifyChange();
  auth.getConfigValue(L"PrimaryImage");
  EXPECT_EQ(calls("AuthenticationWS"), 2u);
}

TEST_F(dtpAuthenticateInterfaceTest, FailedCallsEndLikeARefusedLogon) {
  startServiceLog();
  server->failWithFault("/IntegrationAPI/AuthenticationWS", "SOAP-ENV:Server", "database down");
  EXPECT_FALSE(logon());
  EXPECT_TRUE(alerted("SOAP FAULT: SOAP-ENV:Server database down")) << testing::PrintToString(alertTexts());
  EXPECT_EQ(dtpObjectRetrievalInterface::getInstance().defaultAssetPath, L"");
}

// The reply is well-formed but has no result element. The logon fails after one call, with no
// alert, no last error and no log entry about the reply.
TEST_F(dtpAuthenticateInterfaceTest, AMissingReplyFailsTheLogonSilently) {
  startServiceLog();
  answerLogon(ZoltTestServer::envelope("<auth:authenticateResponse></auth:authenticateResponse>"));
  EXPECT_FALSE(logon());
  EXPECT_EQ(calls("AuthenticationWS"), 1u);
  EXPECT_TRUE(alertTexts().empty()) << testing::PrintToString(alertTexts());
  EXPECT_EQ(dtpLog::getInstance().getLastError(), L"");
  EXPECT_EQ(logText().find("logon reply"), std::string::npos) << logText();
}

TEST_F(dtpAuthenticateInterfaceTest, RefusedSettingIsReportedAndNotAskedAgain) {
  startServiceLog();
  // Setting the connection directly avoids a logon, which would add a call to the count and could
  // bring the configuration values with it.
  dtpDBInterface::getInstance().setConnection(
      std::make_unique<dtpDBConnection>(serverURL(), L"admin", "admin", L"", 0, L"", ""));
  server->answerRaw("/IntegrationAPI/AuthenticationWS",
                    ZoltTestServer::envelope("<auth:getConfigSettingResponse><result><status>Denied</status>"
                                             "<value>secret</value></result></auth:getConfigSettingResponse>"));
  auto& auth = dtpAuthenticateInterface::getInstance();
  // The reply carries a value beside its Denied status, and that value must not be handed out. The
  // second question gives the same empty text without another call, so a refusal is remembered
  // like an answer.
  EXPECT_EQ(auth.getConfigValue(L"DTP_JPEG_DPI_PREVIEW"), L"");
  EXPECT_TRUE(alerted("WebService returned error Denied")) << testing::PrintToString(alertTexts());
  EXPECT_EQ(auth.getConfigValue(L"DTP_JPEG_DPI_PREVIEW"), L"");
  EXPECT_EQ(calls("AuthenticationWS"), 1u);
}
