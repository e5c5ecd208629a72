#pragma once
// A temporary home folder with its process folder, a fresh host and log, and
// log options that write the chosen categories into one file without line
// headers (every other category with its default level).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HostTesting.h"
#include "HostUserFolder.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"
#include "indtpZOLTUtils.h"

class LogFileTest : public ::testing::Test {
 protected:
  // Category and level of each rule writing into the file.
  using Rules = std::vector<std::pair<std::string, std::string>>;

  LogFileTest(std::string folderPrefix, std::string target, Rules rules)
      : logFolderPrefix(std::move(folderPrefix)), logTarget(std::move(target)), logRules(std::move(rules)) {}

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / (logFolderPrefix + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    suiteUserFolder = zhost::userFolder();
    zhost::testing::setUserFolder((root / "home").string());
    reset();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    zhost::testing::setHomeFolder((root / "host-home").string());
    std::filesystem::create_directories(processFolder() / "logs");
    logPath = processFolder() / "logs" / (logTarget + ".log");
    std::ofstream options(processFolder() / "inZOLTLogOptions.xml");
    options << "<dtpLogOptions>\n"
            << "<dtpLogFile targetName=\"" << logTarget << "\" file=\"" << logPath.string()
            << "\" maxsize=\"1M\" skipHeader=\"1\" />\n";
    for (const auto& [category, level] : logRules)
      options << "<dtpLogRule category=\"" << category << "\" level=\"" << level << "\" target=\"" << logTarget
              << "\" />\n";
    options << "</dtpLogOptions>\n";
    options.close();
    dtpLog::getInstance().initialise();
  }
  void TearDown() override {
    reset();
    zhost::testing::setUserFolder(suiteUserFolder);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  // Fixtures with singletons of their own reset them around resetLogAndFolders.
  virtual void reset() {
    resetLogAndFolders();
    zhost::testing::resetHost();
  }
  static void resetLogAndFolders() {
    dtpLog::resetForTesting();
    indtpZOLTUtils::resetForTesting();
    dtpProcessFolderTesting::reset();
  }

  std::filesystem::path processFolder() const { return root / "home" / "zolt-dtp" / "indesign"; }

  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string logText() const { return readFile(logPath); }
  // What was logged since the last call.
  std::string takeLog() {
    std::string all = logText();
    std::string fresh = all.substr(std::min(logSeen, all.size()));
    logSeen = all.size();
    return fresh;
  }

  std::filesystem::path root;
  std::optional<std::string> suiteUserFolder;
  std::filesystem::path logPath;

 private:
  std::string logFolderPrefix;
  std::string logTarget;
  Rules logRules;
  std::size_t logSeen = 0;
};
