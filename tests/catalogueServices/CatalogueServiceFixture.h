#pragma once
// The catalogue services against the stand-in server: one server per suite; a
// fresh log, connection (admin, password) and services per test; faults are
// reported at once (no retries).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "dtpAttributeGroupInterface.h"
#include "dtpObjectTypeInterface.h"
#include "dtpReferenceTypeInterface.h"
#include "dtpTableTypeInterface.h"
#include "dtpTaskInterface.h"

class CatalogueServiceFixture : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    resetCatalogueServices();
    std::vector<std::pair<std::string, std::string>> rules = {{"TASK", "debug"}};
    for (const char* service : {"dtpReferenceTypeInterface", "dtpAttributeGroupInterface", "dtpTaskInterface",
                                "dtpObjectTypeInterface", "dtpTableTypeInterface"})
      rules.emplace_back(category(("generic/dbInterface/" + std::string(service) + ".cpp").c_str()),
                         "info");
    startHeaderedLog(rules);
    setPreferences(0);
    connectAsAdmin();
  }
  void TearDown() override {
    resetCatalogueServices();
    dtpLogonTestFixture::TearDown();
  }

  // As startLog, with each entry's header: level, category, line and function.
  void startHeaderedLog(const std::vector<std::pair<std::string, std::string>>& rules) {
    std::string text = "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                       (processFolder() / "logs" / "main.log").string() + "\" maxsize=\"10M\" />\n";
    for (const auto& [name, level] : rules)
      text += "<dtpLogRule category=\"" + name + "\" level=\"" + level + "\" target=\"main\" />\n";
    std::filesystem::create_directories(processFolder() / "logs");
    writeFile(optionsFile(), text + "</dtpLogOptions>\n");
    dtpLog::getInstance().initialise();
  }

  static void resetCatalogueServices() {
    dtpReferenceTypeInterface::resetForTesting();
    dtpAttributeGroupInterface::resetForTesting();
    dtpObjectTypeInterface::resetForTesting();
  }

  // Made current as a logon does: the services are told.
  static void connect(std::unique_ptr<dtpDBConnection> connection) {
    dtpDBInterface::getInstance().setConnection(std::move(connection));
    dtpDBInterface::getInstance().notifyChange();
  }
  static void connectAsAdmin() {
    connect(std::make_unique<dtpDBConnection>(serverURL(), L"admin", "admin", L"", 0, L"", ""));
  }
  // A user without password and without token: not usable.
  static void connectUnusable() {
    connect(std::make_unique<dtpDBConnection>(serverURL(), L"admin", "", L"", 0, L"", ""));
  }

  // The body of the service's last request ("" when there was none).
  static std::string lastRequest(const std::string& service) {
    auto requests = server->requestsTo("/IntegrationAPI/" + service);
    return requests.empty() ? std::string() : requests.back().body;
  }
  static void answer(const std::string& service, const std::string& responseElement, const std::string& result) {
    server->answerRaw("/IntegrationAPI/" + service,
                      ZoltTestServer::envelope(responseElement + "<result>" + result + "</result>" +
                                               "</" + responseElement.substr(1)));
  }
  static bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};
