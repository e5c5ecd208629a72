// The logic plug-in's start-up and shut-down as the host runs them: the log is
// written from start-up on, the temporary folders are emptied, the server
// edition is told, and the script event object exists before any event.

#include "../support/LogFileTestFixture.h"
#include "HostRegistry.h"
#include "ScriptRunner.h"

namespace fs = std::filesystem;

class StartupShutdownTest : public LogFileTest {
 protected:
  StartupShutdownTest() : LogFileTest("zoltstartup", "shell", {{"trace", "finest"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    // The host starts the plug-in with a log that nothing has initialised yet.
    dtpLog::resetForTesting();
  }

  void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Runs a script file; the error message, or empty on success.
  std::string runScript(const std::string& source) {
    fs::path script = root / "probe.jsx";
    writeFile(script, source);
    zhost::RunScriptParams params;
    params.showErrorAlert = false;
    zhost::ScriptRunner::RunFile(script.string(), params);
    return params.errorMessage;
  }
};

TEST_F(StartupShutdownTest, StartupWritesTheLogAndEmptiesTheTemporaryFolders) {
  writeFile(processFolder() / "tmp" / "left.txt", "x");
  writeFile(processFolder() / "tmp" / "package" / "old.zip", "x");
  writeFile(processFolder() / "scripts" / "kept.jsx", "x");

  zhost::PlugInManager::startup();

  EXPECT_TRUE(dtpLog::getInstance().isInitialised());
  EXPECT_EQ(logText(), "inZOLTLogicStartupShutdown::Startup\n");
  EXPECT_FALSE(fs::exists(processFolder() / "tmp" / "left.txt"));
  EXPECT_FALSE(fs::exists(processFolder() / "tmp" / "package" / "old.zip"));
  EXPECT_TRUE(fs::exists(processFolder() / "scripts" / "kept.jsx"));

  zhost::PlugInManager::shutdown();
  zhost::PlugInManager::shutdown();
  EXPECT_EQ(logText(), "inZOLTLogicStartupShutdown::Startup\ninZOLTLogicStartupShutdown::Shutdown\n");
}

TEST_F(StartupShutdownTest, TheServerEditionIsToldAtStartup) {
  for (bool server : {false, true}) {
    zhost::testing::resetHost();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    zhost::testing::setServerEdition(server);
    zhost::PlugInManager::startup();
    EXPECT_EQ(zhost::testing::serverModeSet(), server);
  }
}

TEST_F(StartupShutdownTest, AScriptRunBeforeAnyEventSeesTheEventObject) {
  const std::string probe = "if (typeof app.zoltLogicEvent !== 'object' || typeof app.zoltLogicEvent.getValue !== "
                            "'function') throw new Error('no event object');\n";
  // The host makes it with the plug-in's script objects, before start-up too.
  EXPECT_EQ(runScript(probe), "");
  zhost::PlugInManager::startup();
  EXPECT_EQ(runScript(probe), "");
}
