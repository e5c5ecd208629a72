#pragma once
// A fresh log (options written by the test), preferences, process folder and
// connection for each transport test; retry waits are counted, never slept.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "../foundation/dtpLogTestFixture.h"
#include "SoapRetryCounter.h"
#include "dtpLogFunctions.h"
#include "dtpDBInterface.h"
#include "dtpZOLTAppDataHolder.h"

class ConnectionTestFixture : public dtpLogTestFixture {
 protected:
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    // TLS peers that hang up mid-write raise SIGPIPE inside OpenSSL; a host
    // process ignores it, and so does the test.
    std::signal(SIGPIPE, SIG_IGN);
    dtpDBInterface::resetForTesting();
    SoapRetryCounter::setWaitFunction([this](int seconds) { waits.push_back(seconds); });
  }
  void TearDown() override {
    SoapRetryCounter::setWaitFunction(nullptr);
    dtpDBInterface::resetForTesting();
    dtpLogTestFixture::TearDown();
  }

  // Starts the log with one target "main.log" and a rule per category.
  void startLog(const std::vector<std::pair<std::string, std::string>>& rules) {
    std::string text = "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                       (processFolder() / "logs" / "main.log").string() +
                       "\" maxsize=\"10M\" skipHeader=\"1\" />\n";
    for (const auto& [category, level] : rules)
      text += "<dtpLogRule category=\"" + category + "\" level=\"" + level + "\" target=\"main\" />\n";
    text += "</dtpLogOptions>\n";
    std::filesystem::create_directories(processFolder() / "logs");
    writeFile(optionsFile(), text);
    dtpLog::getInstance().initialise();
  }
  std::string logText() const { return readFile(processFolder() / "logs" / "main.log"); }
  static std::string sourceCategory(const char* file) {
    return std::string(file);
  }

  void setPreferences(int maxRetries, int timeout = 900) {
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.MSR = maxRetries;
    preferences.STO = timeout;
    preferences.CTO = timeout;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  }

  void connect(const std::string& server, const std::string& token = {}, const std::string& password = "secret") {
    auto connection = std::make_unique<dtpDBConnection>(dtpZOLTStringUtils::fromUTF8(server), L"user", password,
                                                        L"", 0, L"", "");
    connection->accessToken = token;
    dtpDBInterface::getInstance().setConnection(std::move(connection));
  }

  static std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  std::vector<int> waits;
};
