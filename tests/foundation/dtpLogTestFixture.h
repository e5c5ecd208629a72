/*
 * Gives each test its own directory tree and puts the log's surroundings under the test's control:
 * user folder, former home, wall clock and tick clock. SetUp() redirects all of these before it
 * resets the singletons, so state built afterwards starts from the test's values, and TearDown()
 * undoes it. The path helpers and file helpers let tests look at the disk without going through
 * the log.
 */
#pragma once
// A fresh log, preferences and process folder under a temporary home folder
// for each test, with the clocks under the test's control.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HostTesting.h"
#include "HostUserFolder.h"
#include "dtpLog.h"
#include "dtpLogClock.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

class dtpLogTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() replaces the six X characters in place, so the string must be writable, and it
    // holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "zoltlog-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    home = root / "home";
    formerHome = root / "former";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(formerHome);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::umask(022);
    zhost::testing::resetHost();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    zhost::testing::setHomeFolder(formerHome.string());
    // The previous setting is saved before it is overwritten, so that TearDown() can give it back.
    suiteUserFolder = zhost::userFolder();
    zhost::testing::setUserFolder(home.string());
    // The log reads the host's wall clock.
    zhost::testing::setClock([this] { return std::chrono::system_clock::time_point(std::chrono::seconds(now)); });
    // The clock functions capture this and read the members at each call, so a change to now or
    // ticks takes effect at once. They must not be called once the fixture is gone.
    dtpLogClock::setForTesting([this] { return ticks; });
    resetSingletons();
  }

  void TearDown() override {
    // Comes first, while the folders and clocks that the singletons were using still exist.
    resetSingletons();
    zhost::testing::setUserFolder(suiteUserFolder);
    zhost::testing::resetHost();
    dtpLogClock::setForTesting(nullptr);
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed removal does not fail the test.
    std::filesystem::remove_all(root, ignored);
  }

  // Tests also call this midway to start again with a fresh log, for instance between the cases of
  // a table.
  static void resetSingletons() {
    dtpLog::resetForTesting();
    indtpZOLTUtils::resetForTesting();
    dtpProcessFolderTesting::reset();
  }

  // Worked out from the home folder, not asked of the log, so it keeps naming the folder of
  // instance 0 when a test changes the process folder or the instance.
  std::filesystem::path processFolder() const { return home / "zolt-dtp" / "indesign"; }
  std::filesystem::path optionsFile() const { return processFolder() / "inZOLTLogOptions.xml"; }
  std::filesystem::path logFile() const { return processFolder() / "logs" / "inZOLT.0.log"; }

  // A file that cannot be opened gives an empty string and no error.
  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // A fixture of tests/fixtures/log with LOGDIR standing for the logs folder.
  std::string fixture(const std::string& name) const {
    std::string text = readFile(std::filesystem::path(ZOLT_FIXTURES_DIR) / "log" / name);
    const std::string marker = "LOGDIR";
    std::string logs = (processFolder() / "logs").string();
    // The search goes on behind the inserted path, so a path that itself contained the marker
    // could not cause an endless loop.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + logs.size()))
      text.replace(at, marker.size(), logs);
    return text;
  }
  void installOptions(const std::string& fixtureName) {
    std::filesystem::create_directories(processFolder() / "logs");
    writeFile(optionsFile(), fixture(fixtureName));
  }

  // Lets the next log call look at the options file again.
  void advance(std::int64_t seconds) { now += seconds; }

  std::filesystem::path root;
  std::filesystem::path home;
  std::optional<std::string> suiteUserFolder;
  std::filesystem::path formerHome;
  std::int64_t now = 1700000000;  // 2023-11-14 22:13:20 UTC
  // Stays at 0 unless a test changes it; advance() moves only the wall clock.
  std::uint64_t ticks = 0;
};
