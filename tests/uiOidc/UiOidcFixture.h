#pragma once
// The UI plug-in against the stand-in server's OpenID provider over TLS: one
// server with a test CA per suite, the CA as the plug-ins' bundle, the test
// "open" first on PATH, and the UI's own log of the login at finest level.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ISession.h"
#include "InterfacePtr.h"
#include "OwnMountNamespace.h"
#include "UiBridgeFixture.h"
#include "ZoltTestCertificates.h"
#include "ZoltTestServer.h"
#include "dtpZOLTStringUtils.h"
#include "indesign/uiCode/shell/login/inZOLTUIConnectDBDialogController.h"
#include "indesign/uiCode/shell/login/inZOLTUIIdleTask.h"
#include "ui/IdleTask.h"
#include "ui/Resources.h"

class OidcTlsSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    certificates_ = new ZoltTestCertificates;
    ASSERT_TRUE(certificates_->create()) << certificates_->error();
    server_ = new ZoltTestServer;
    server_->useTls(certificates_->serverCertificate(), certificates_->serverKey(), certificates_->caCertificate());
    ASSERT_TRUE(server_->start()) << server_->startError();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    delete certificates_;
    certificates_ = nullptr;
  }
  static ZoltTestServer& server() { return *server_; }
  static ZoltTestCertificates& certificates() { return *certificates_; }

 private:
  static inline ZoltTestServer* server_ = nullptr;
  static inline ZoltTestCertificates* certificates_ = nullptr;
};

class UiOidcTest : public UiBridgeFixture<OidcTlsSuite> {
 protected:
  void SetUp() override {
    UiBridgeFixture::SetUp();
    // Registered again, this time with the plug-in's resource files: the
    // session then holds the refresh task the login starts. Without the
    // string table, alerts and answers show their keys.
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.resources",
                                             PluginID(0xA7B00), "zoltlink-ui", zhost::linkedResources()),
              "");
    zhost::StringTable::clear();
    server().resetFailures();
    server().clearRequests();
    openIdControl(kProviderDefaults);
    // Both plug-ins verify the server against the bundle in the process folder.
    std::ofstream(processFolder() / "cacerts.pem") << readFile(certificates().caCertificate());
    savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (std::string(ZOLT_OPEN_DIR) + ":" + savedPath).c_str(), 1);
    ::setenv("ZOLT_TEST_CA", certificates().caCertificate().c_str(), 1);
    writeOidcLogOptions();
  }
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    ::unsetenv("ZOLT_TEST_CA");
    UiBridgeFixture::TearDown();
  }

  // Everything of the login, the token client and the requests' traffic.
  void writeOidcLogOptions() {
    UiLogRules rules;
    for (const char* category :
         {"indesign/uiCode/inZOLTUIConnectDBDialogController.cpp", "indesign/uiCode/inZOLTTokenRetriever.cpp",
          "indesign/uiCode/inZOLTOpenIDConfiguration.cpp", "generic/dtpUIDBFacade.cpp",
          "indesign/uiCode/indtpUIDBInterface.cpp", "generic/dbInterface/dtpCurlWrapper.cpp",
          "inZOLTUIConnectDBDialogController", "CurlWrapper"})
      rules.emplace_back(category, "finest");
    writeUiLogOptions(processFolder(), logPath, rules, "4M");
  }

  // The stand-in provider as it starts, in the shape of the ZOLT server's own.
  static constexpr const char* kProviderDefaults =
      "access-lifetime=300\nrefresh-lifetime=1800\nrevoke=all\nauthorize-query=\nhttp-endpoints=no\n"
      "refresh-token=yes\nexpires-in=yes\nrefresh-expires-in=yes\nsession-state=yes\n";

  // The refresh task on the session, which a login starts with its token client.
  static inZOLTUIIdleTask* sessionTask() {
    InterfacePtr<IIdleTask> task(GetExecutionContextSession(), PMIID(inZOLTUIIdleTask::kDefaultIID));
    return static_cast<inZOLTUIIdleTask*>(task.get());  // the session keeps it
  }

  static ZoltTestServer::Reply openIdControl(const std::string& body) {
    return server().send("POST", "/_control/openid", body);
  }
  static std::wstring url() { return dtpZOLTStringUtils::fromUTF8(server().baseUrl()); }
  static std::string tokenEndpoint() { return server().baseUrl() + "/auth/token"; }

 private:
  std::string savedPath;
};
