#pragma once
// What every benchmark against the stand-in server starts from: a temporary
// user folder, the logic plug-in registered with a fresh host, a log with no
// rules, so that logging costs nothing, and a logged-on stand-in server.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "HostTesting.h"
#include "HostUserFolder.h"
#include "ZoltTestServer.h"
#include "dtpDBInterface.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTStringUtils.h"

// The new home folder, or an empty path when none could be made.
inline std::filesystem::path makeBenchHome(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return {};
  const std::filesystem::path home = pattern;
  zhost::testing::resetHost();
  zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00));
  zhost::testing::setUserFolder(home.string());
  const std::filesystem::path folder = home / "zolt-dtp" / "indesign";
  std::filesystem::create_directories(folder / "logs");
  std::ofstream(folder / "inZOLTLogOptions.xml") << "<dtpLogOptions>\n</dtpLogOptions>\n";
  dtpLog::resetForTesting();
  dtpLog::getInstance().initialise();
  return home;
}

// The home and a stand-in server logged on as admin; error says what failed.
struct BenchServerSetting {
  std::filesystem::path home;
  ZoltTestServer server;
  std::string error;

  explicit BenchServerSetting(const char* prefix) {
    home = makeBenchHome(prefix);
    if (home.empty()) {
      error = "no temporary folder";
      return;
    }
    if (!server.start()) {
      error = server.startError();
      return;
    }
    if (!dtpDBInterface::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(server.baseUrl()), L"admin", "admin",
                                                    L"", 0, L"", ""))
      error = "logon failed";
  }
  ~BenchServerSetting() {
    server.stop();
    dtpLog::resetForTesting();
    zhost::testing::setUserFolder(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};
