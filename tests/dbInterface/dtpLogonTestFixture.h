#pragma once
// Logon tests against the stand-in server: one server per suite, fresh
// connection, services, log and preferences per test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostTesting.h"
#include "StandInServerTestFixture.h"
#include "ZoltTestServer.h"
#include "dtpLogFunctions.h"
#include "dtpAuthenticateInterface.h"
#include "dtpConvInterface.h"
#include "dtpDBInterface.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPlaybackRun.h"
#include "dtpVersionInterface.h"

class dtpLogonTestFixture : public StandInServerTestFixture {
 protected:
  void SetUp() override {
    StandInServerTestFixture::SetUp();
    resetServices();
    ASSERT_NE(server, nullptr);
    if (!server->running()) {
      ASSERT_TRUE(server->start()) << server->startError();
    }
    server->resetFailures();
    server->clearRequests();
    dtpDBInterface::setClockForTesting([this] { return clock; });
    zhost::testing::clearAlerts();
  }
  void TearDown() override {
    resetServices();
    dtpDBInterface::setClockForTesting(nullptr);
    StandInServerTestFixture::TearDown();
  }

  static void resetServices() {
    dtpPlaybackRun::setHooks({});
    dtpVersionInterface::resetForTesting();
    dtpConvInterface::resetForTesting();
    dtpAuthenticateInterface::resetForTesting();
    dtpObjectRetrievalInterface::resetForTesting();
  }

  // Log rules for the trace lines and the services' own entries.
  void startServiceLog(const std::string& level = "finest") {
    startLog({{"trace", level},
              {category("generic/dbInterface/dtpAuthenticateInterface.cpp"), level},
              {category("generic/dbInterface/dtpConvInterface.cpp"), level}});
    setPreferences(0);
  }

  // The log category of a source file of the tree.
  static std::string category(const char* file) {
    return std::string(file);
  }

  static std::wstring serverURL() { return dtpZOLTStringUtils::fromUTF8(server->baseUrl()); }

  bool logon(const std::wstring& user = L"admin", const std::string& password = "admin") {
    return dtpDBInterface::getInstance().authenticate(serverURL(), user, password, L"", 0, L"", "");
  }

  std::size_t calls(const std::string& service) const {
    return server->requestsTo("/IntegrationAPI/" + service).size();
  }
  static std::string timestampPath(bool serverMode = false) {
    return serverMode ? "/dtp/plugins/timestamp/indesign/zoltlink.osx.server.cc15.zip"
                      : "/dtp/plugins/timestamp/indesign/zoltlink.osx.client.cc15.dmg";
  }

  // The logon reply with another version, build or asset path.
  static std::string authReply(const std::string& version, const std::string& assetPath = "/zolt/assets",
                               const std::string& configValues = {}) {
    return ZoltTestServer::envelope("<auth:authenticateResponse><result><status>OK</status><version>" + version +
                                    "</version><build>b</build><defaultAssetPath>" + assetPath +
                                    "</defaultAssetPath>" + configValues + "</result></auth:authenticateResponse>");
  }

  static std::vector<std::string> alertTexts() {
    std::vector<std::string> texts;
    for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
    return texts;
  }
  // A string key is looked for as the text the string table gives it.
  static bool alerted(const std::string& part) {
    PMString text(part.c_str());
    text.Translate();
    for (const auto& alert : zhost::testing::alerts())
      if (alert.text.find(text.GetUTF8String()) != std::string::npos) return true;
    return false;
  }

  std::int64_t clock = 1800000000;
};
