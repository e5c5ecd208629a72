#pragma once
// Logic events under test: a temporary home folder with its process folder, a
// fresh event object, script registry, host and log, the log writing
// everything of the events into one file. EventScriptTest adds handler scripts
// written into the scripts folder and a value handler that keeps what the
// scripts report through the value "seen".

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostTesting.h"
#include "LogFileTestFixture.h"
#include "ScriptRunner.h"
#include "dtpProcessFolderChange.h"
#include "dtpScriptFolderObserver.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTLogicEvent.h"

class LogicEventTest : public LogFileTest {
 protected:
  LogicEventTest() : LogFileTest("zoltevent", "events", {{"dtpZOLTLogicEvent", "finest"}}) {}

  void reset() override {
    dtpZOLTLogicEvent::resetForTesting();
    indtpZOLTLogicEvent::resetForTesting();
    resetLogAndFolders();
    zhost::testing::resetScripting();
    zhost::testing::resetHost();
  }

  static std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  dtpZOLTLogicEvent& event() { return dtpZOLTLogicEvent::getInstance(); }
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
