#pragma once
// Logic events under test: a temporary home folder with its process folder, a
// fresh event object, script registry, host and log, the log writing
// everything of the events into one file. EventScriptTest adds handler scripts
// written into the scripts folder and a value handler that keeps what the
// scripts report through the value "seen".

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostTesting.h"
#include "ScriptRunner.h"
#include "dtpLog.h"
#include "dtpProcessFolder.h"
#include "dtpProcessFolderChange.h"
#include "dtpScriptFolderObserver.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTLogicEvent.h"
#include "indtpZOLTUtils.h"

class LogicEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zoltevent-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    dtpProcessFolderTesting::setUserFolder((root / "home").wstring());
    reset();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    zhost::testing::setHomeFolder((root / "host-home").string());
    std::filesystem::create_directories(processFolder() / "logs");
    logPath = processFolder() / "logs" / "events.log";
    std::ofstream(processFolder() / "inZOLTLogOptions.xml")
        << "<dtpLogOptions>\n"
        << "<dtpLogFile targetName=\"events\" file=\"" << logPath.string() << "\" maxsize=\"1M\" skipHeader=\"1\" />\n"
        << "<dtpLogRule category=\"dtpZOLTLogicEvent\" level=\"finest\" target=\"events\" />\n"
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
    dtpZOLTLogicEvent::resetForTesting();
    indtpZOLTLogicEvent::resetForTesting();
    dtpLog::resetForTesting();
    indtpZOLTUtils::resetForTesting();
    dtpProcessFolderTesting::reset();
    zhost::testing::resetScripting();
    zhost::testing::resetHost();
  }

  std::filesystem::path processFolder() const { return root / "home" / "zolt-dtp" / "indesign"; }

  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string logText() const { return readFile(logPath); }
  static std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  dtpZOLTLogicEvent& event() { return dtpZOLTLogicEvent::getInstance(); }

  std::filesystem::path root;
  std::filesystem::path logPath;
};

class ScriptReports : public dtpZOLTLogicEvent::ValueHandler {
 public:
  std::pair<bool, std::wstring> getValue(const std::wstring&) override { return {false, L""}; }
  std::int32_t setValue(const std::wstring& name, const std::wstring& value) override {
    if (name != L"seen") return 0;
    seen.push_back(dtpZOLTStringUtils::toUTF8(value));
    return 1;
  }
  std::vector<std::string> seen;
};

class EventScriptTest : public LogicEventTest {
 protected:
  void SetUp() override {
    LogicEventTest::SetUp();
    if (HasFatalFailure()) return;
    dtpZOLTLogicEvent::getInstance().addValueHandler(&reports);
    zhost::ScriptObjectModel::instance().defineMethod("testHooks", "raiseCustom", [](zhost::ScriptCall& call) {
      if (call.arguments.empty()) return kFailure;
      std::wstring name = dtpZOLTStringUtils::fromUTF8(call.arguments[0].asString());
      dtpZOLTLogicEvent::getInstance().raiseCustomEvent(nullptr, name);
      return kSuccess;
    });
  }

  std::filesystem::path scriptsFolder() const { return processFolder() / "scripts"; }

  // Writes a handler script into a folder (the scripts folder by default).
  void writeScript(const std::string& name, const std::string& text, std::filesystem::path folder = {}) {
    if (folder.empty()) folder = scriptsFolder();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << text;
  }
  // Copies a script of tests/fixtures/scripts under the given name.
  void installScript(const std::string& fixture, const std::string& name, std::filesystem::path folder = {}) {
    writeScript(name, readFile(std::filesystem::path(ZOLT_FIXTURES_DIR) / "scripts" / fixture), folder);
  }
  // Lets the registry read the folder again, as after a process-folder change.
  static void announceFolderChange() { dtpProcessFolderChange::announce(); }

  ScriptReports reports;
};
