/*
 * Builds the whole environment of a UI benchmark in one constructor and takes the server and the
 * folder down in the destructor. Control runs from the temporary folder and log options through
 * the plug-ins to the server, then to the preferences and a prepared reply, with the logon last. A
 * failed step records its reason and throws nothing, so a benchmark has to look at that text
 * before it measures. Host, log and preferences are reached through global calls, so the set-up
 * acts on the whole process.
 */
#pragma once
// The set-up of the UI benchmarks: a host with both plug-ins (the UI side
// linked, the logic side loaded from its library), a log without rules, and a
// stand-in server logged on with the given version of a publication current.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "HostRegistry.h"
#include "HostUserFolder.h"
#include "HostTesting.h"
#include "ZoltTestServer.h"
#include "dtpLog.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtilsAppData.h"

struct UiBenchSetting {
  struct Version {
    const char* publicationName;
    const char* publicationID;
    const char* name;
    const char* id;
  };

  std::filesystem::path home;
  ZoltTestServer server;
  // Empty after a complete set-up; otherwise the reason of the step that failed.
  std::string error;

  // `prefer` adds the benchmark's own preferences to the version's.
  UiBenchSetting(const char* folderPrefix, const Version& version,
                 const std::function<void(dtpZOLTAppDataHolder&)>& prefer = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(folderPrefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside the buffer, so the pattern holds the real folder name only
    // after this call.
    if (!::mkdtemp(pattern.data())) {
      error = "no temporary folder";
      return;
    }
    home = pattern;
    ::setenv("HOME", home.c_str(), 1);
    zhost::testing::setUserFolder(home.string());
    zhost::testing::resetHost();
    zhost::testing::registerLinkedPlugIn(PluginID(0xA7B00), "zoltlink-ui");
    const std::filesystem::path folder = home / "zolt-dtp" / "indesign";
    std::filesystem::create_directories(folder / "logs");
    // The options must be on disk before the log initialises below.
    std::ofstream(folder / "inZOLTLogOptions.xml") << "<dtpLogOptions>\n</dtpLogOptions>\n";
    dtpLog::resetForTesting();
    dtpLog::getInstance().initialise();
    if (zhost::PlugInManager::load(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so") != kSuccess) {
      error = "the logic plug-in did not load";
      return;
    }
    zhost::PlugInManager::startup();
    if (!server.start()) {
      error = server.startError();
      return;
    }
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.V = dtpZOLTStringUtils::fromUTF8(version.id);
    // Runs after the version is set and before the holder is stored, so it sees that version and
    // may replace it.
    if (prefer) prefer(preferences);
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    server.answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                     ZoltTestServer::envelope(
                         std::string("<obj:getPathsToObjectResponse><result><value><status>OK</status>"
                                     "<objects objectType=\"Publication\"><status>OK</status><name>") +
                         version.publicationName + "</name><objectID>" + version.publicationID +
                         "</objectID></objects><objects objectType=\"Version\"><status>OK</status><name>" +
                         version.name + "</name><objectID>" + version.id +
                         "</objectID></objects></value></result></obj:getPathsToObjectResponse>"));
    if (!dtpUIDBFacade::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(server.baseUrl()), L"admin", "admin",
                                                    L"", 0, L"", ""))
      error = "logon failed";
  }
  // Also runs after an early return, since the constructor still completed; home may then be
  // empty.
  ~UiBenchSetting() {
    server.stop();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};
