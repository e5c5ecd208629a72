#pragma once
// Scripts written into a temporary folder and run by the command-line runner
// as a process, or in this process through the host's script runner.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LogFileTestFixture.h"
#include "ScriptRunner.h"
#include "ZoltTestServer.h"

struct ScriptRun {
  int status = -1;
  std::string output;  // stdout
  std::string errors;  // stderr
};

class ScriptingTest : public LogFileTest {
 protected:
  ScriptingTest()
      : LogFileTest("zoltscripting", "script",
                    {{"script", "debug"},
                     {"serverLog", "debug"},
                     {"performance", "debug"},
                     {"dtpXMLActionHandler", "debug"},
                     {"indesign/logicCode/inZOLTLogicCmdScriptProvider.cpp", "debug"},
                     {"indesign/logicCode/inZOLTLogicDocScriptActions.cpp", "debug"}}) {}

  std::filesystem::path writeScript(const std::string& name, const std::string& text) const {
    std::filesystem::path path = root / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs `zolthost run` on the script with the test's home folder, the
  // host's and the plug-ins'.
  ScriptRun runProcess(const std::filesystem::path& script, const std::string& arguments = "run") const {
    ScriptRun run;
    std::filesystem::path out = root / "runner.out", err = root / "runner.err";
    const std::string home = (root / "home").string();
    std::string given = arguments;
    if (given.rfind("run", 0) == 0) given.insert(3, " --home '" + home + "'");
    std::string command = "HOME='" + home + "' '" + std::string(ZOLT_BINARY_DIR) + "/zolthost' " + given + " '" +
                          script.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = readFile(out);
    run.errors = readFile(err);
    return run;
  }

  // Runs the script in this process; stdout is captured.
  ScriptRun runHere(const std::filesystem::path& script) const {
    ScriptRun run;
    zhost::RunScriptParams params;
    params.showErrorAlert = false;
    ::testing::internal::CaptureStdout();
    run.status = zhost::ScriptRunner::RunFile(script.string(), params) == kSuccess ? 0 : 1;
    run.output = ::testing::internal::GetCapturedStdout();
    run.errors = params.errorMessage;
    return run;
  }
};

// Scripts against the stand-in server; connect() is the text that logs a script on.
class ServerScriptingTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    ASSERT_TRUE(server.start()) << server.startError();
  }
  std::string connect() const {
    return "var p = app.zoltLogicPlugin;\n"
           "if (!p.connectToDatabase('" + server.baseUrl() + "', 'admin', 'admin')) print('no logon');\n";
  }

  ZoltTestServer server;
};
