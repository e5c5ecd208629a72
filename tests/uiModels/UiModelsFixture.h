#pragma once
// The UI bridge's fixture with a log that also takes the models' own entries:
// the named categories at debug level, and every model source at error level.

#include <string>
#include <vector>

#include "HostTesting.h"
#include "UiBridgeFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"

template <class Base>
class UiModelsFixture : public UiBridgeFixture<Base> {
 protected:
  void SetUp() override {
    UiBridgeFixture<Base>::SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    writeModelLogOptions({});
    zhost::testing::clearAlerts();
  }

  void writeModelLogOptions(const std::vector<std::string>& debugCategories) {
    UiLogRules rules;
    for (const std::string& category : debugCategories)
      rules.emplace_back(category, "debug");
    for (const char* source :
         {"generic/dtpPathKeyedModel.h", "generic/dtpTreeModel.cpp",
          "generic/dtpDiagnosticDisplay.cpp", "generic/dtpTaskFilter.cpp",
          "generic/dtpObjectListUpdateModel.cpp", "generic/dtpVersionMappingTable.cpp",
          "generic/dtpDBUpdateModel.cpp", "indesign/uiCode/indtpUIDBInterface.cpp",
          "generic/dtpVariantHierarchyModel.cpp", "generic/dtpPublicationTreeController.cpp",
          "generic/dtpAttrTreeModel.cpp", "generic/dtpAttrTreeController.cpp"})
      rules.emplace_back(source, "error");
    writeUiLogOptions(this->processFolder(), this->logPath, rules);
    this->takeLog();
  }

  // The texts of the alerts shown since the last call.
  static std::vector<std::string> takeAlerts() {
    std::vector<std::string> texts;
    for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
    zhost::testing::clearAlerts();
    return texts;
  }
};

using UiModelsTest = UiModelsFixture<::testing::Test>;

// With one stand-in server for the suite, its request log cleared before each test.
class UiModelsServerTest : public UiModelsFixture<ZoltTestServerSuite> {
 protected:
  void SetUp() override {
    UiModelsFixture::SetUp();
    server().resetFailures();
    server().clearRequests();
  }

  // Loads the logic plug-in and logs on with the version VER-STD current.
  void logInWithVersion() {
    loadLogic();
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.V = L"VER-STD";
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    authenticateWithStandardVersion();
    server().clearRequests();
  }

  // The bodies of the requests to the path whose body holds the text.
  static std::vector<std::string> bodiesHolding(const std::string& path, const std::string& text) {
    std::vector<std::string> bodies;
    for (const auto& request : server().requestsTo(path))
      if (request.body.find(text) != std::string::npos) bodies.push_back(request.body);
    return bodies;
  }

  static constexpr const char* kRetrievalPath = "/IntegrationAPI/ObjectRetrievalWS";
};

// A string key's text in the host's string table.
inline std::wstring tr(const char* key) { return translateString(key); }
