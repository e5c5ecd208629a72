#pragma once
// What every benchmark against the stand-in server starts from: a temporary
// user folder, the logic plug-in registered with a fresh host, and a log with
// no rules, so that logging costs nothing.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostTesting.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"

// The new home folder, or an empty path when none could be made.
inline std::filesystem::path makeBenchHome(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return {};
  const std::filesystem::path home = pattern;
  zhost::testing::resetHost();
  zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00));
  dtpProcessFolderTesting::setUserFolder(home.wstring());
  const std::filesystem::path folder = home / "zolt-dtp" / "indesign";
  std::filesystem::create_directories(folder / "logs");
  std::ofstream(folder / "inZOLTLogOptions.xml") << "<dtpLogOptions>\n</dtpLogOptions>\n";
  dtpLog::resetForTesting();
  dtpLog::getInstance().initialise();
  return home;
}
