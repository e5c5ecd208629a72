#pragma once
// A fresh log and host for tests that check what the placement records log
// or alert: every category goes to one file without line headers (warnings
// and errors; "columnBalancing" down to debug).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HostTesting.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"
#include "indtpZOLTUtils.h"

class PlacementLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zoltplacement-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    dtpProcessFolderTesting::setUserFolder((root / "home").wstring());
    reset();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    zhost::testing::setHomeFolder((root / "host-home").string());
    std::filesystem::path folder = root / "home" / "zolt-dtp" / "indesign";
    std::filesystem::create_directories(folder / "logs");
    logPath = folder / "logs" / "placement.log";
    std::ofstream(folder / "inZOLTLogOptions.xml")
        << "<dtpLogOptions>\n"
        << "<dtpLogFile targetName=\"placement\" file=\"" << logPath.string()
        << "\" maxsize=\"1M\" skipHeader=\"1\" />\n"
        << "<dtpLogRule category=\"columnBalancing\" level=\"debug\" target=\"placement\" />\n"
        << "</dtpLogOptions>\n";
    dtpLog::getInstance().initialise();
  }
  void TearDown() override {
    reset();
    dtpProcessFolderTesting::setUserFolder(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  static void reset() {
    dtpLog::resetForTesting();
    indtpZOLTUtils::resetForTesting();
    dtpProcessFolderTesting::reset();
    zhost::testing::resetHost();
  }

  // What was logged since the last call.
  std::string takeLog() {
    std::ifstream in(logPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::string fresh = all.substr(std::min(seen, all.size()));
    seen = all.size();
    return fresh;
  }

  std::filesystem::path root;
  std::filesystem::path logPath;
  std::size_t seen = 0;
};
