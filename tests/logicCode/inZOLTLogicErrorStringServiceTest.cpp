/*
 * Checks how error codes of the logic plug-in become text: first the table's text for the code,
 * then the latest logged error in parentheses, if there is one. One test asks for the string
 * directly; the other lets a script method return the code and reads the message that the script
 * catches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../foundation/dtpLogTestFixture.h"
#include "CmdUtils.h"
#include "HostTesting.h"
#include "ScriptRunner.h"
#include "inZOLTLogicErrorStringService.h"

namespace {
class ErrorStringService : public dtpLogTestFixture {
 protected:
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    zhost::testing::resetHost();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    dtpLog::getInstance().initialise();
  }
  void TearDown() override {
    zhost::testing::resetHost();
    dtpLogTestFixture::TearDown();
  }
};
}  // namespace

TEST_F(ErrorStringService, TableTextAloneThenWithTheLatestLoggedError) {
  EXPECT_EQ(ErrorUtils::PMGetErrorString(kZOLTLogicFailureError).GetUTF8String(), "The zoltlink operation failed");
  EXPECT_EQ(ErrorUtils::PMGetErrorString(kZOLTLogicNoResultError).GetUTF8String(),
            "The zoltlink operation gave no result");
  // The log is consulted at each request: the same code that gave the bare table text above gives
  // a longer one after this write.
  dtpLog::getInstance().write(0, "test", "1:f", "no such publication", true);
  EXPECT_EQ(ErrorUtils::PMGetErrorString(kZOLTLogicFailureError).GetUTF8String(),
            "The zoltlink operation failed (no such publication)");
  // A code without a table entry still gets the detail.
  EXPECT_EQ(ErrorUtils::PMGetErrorString(0xA7A0F).GetUTF8String(), " (no such publication)");
  // Codes of other plug-ins are not this service's.
  EXPECT_EQ(ErrorUtils::PMGetErrorString(0xA7B00).GetUTF8String().find("no such"), std::string::npos);
}

TEST_F(ErrorStringService, AFailingScriptMethodShowsTheTextOfItsCode) {
  zhost::testing::resetScripting();
  std::string message;
  zhost::ScriptObjectModel::instance().defineMethod("test", "fail", [](zhost::ScriptCall&) {
    return ErrorCode(kZOLTLogicFailureError);
  });
  // Captures a local by reference, so the method must not be called once this test has ended.
  zhost::ScriptObjectModel::instance().defineMethod("test", "record", [&message](zhost::ScriptCall& call) {
    message = call.arguments.at(0).asString();
    return kSuccess;
  });
  dtpLog::getInstance().write(0, "test", "1:f", "no such publication", true);
  const std::filesystem::path script = std::filesystem::temp_directory_path() / "zolt-error-string.jsx";
  // The script catches the error itself, so RunFile succeeds, and only the recorded message shows
  // that the failing code was thrown.
  std::ofstream(script) << "try { app.test.fail(); } catch (e) { app.test.record(e.message); }\n";
  zhost::RunScriptParams params;
  params.showErrorAlert = false;
  EXPECT_EQ(zhost::ScriptRunner::RunFile(script.string(), params), kSuccess) << params.errorMessage;
  std::filesystem::remove(script);
  EXPECT_NE(message.find("The zoltlink operation failed (no such publication)"), std::string::npos) << message;
  zhost::testing::resetScripting();
}
