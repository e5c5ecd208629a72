/*
 * Runs the plug-in's delete command through the host's command processing against a real temporary
 * file. The fixture writes the file before each test, and command() builds a command that takes
 * its path from its string data, so a test only has to process or schedule it and look at the
 * disk. A command that has lost its string data is covered too.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../foundation/dtpLogTestFixture.h"
#include "CmdUtils.h"
#include "HostTestFixture.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "inZOLTLogicDeleteFileCmd.h"

namespace fs = std::filesystem;

namespace {
class DeleteFileCmd : public dtpLogTestFixture {
 protected:
  void SetUp() override {
    dtpLogTestFixture::SetUp();
    zhost::testing::resetHost();
    dtpLog::getInstance().initialise();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    // The process ID keeps test runs in parallel from deleting each other's file.
    file = fs::temp_directory_path() / ("zolt-delete-" + std::to_string(::getpid()) + ".indd");
    std::ofstream(file) << "x";
  }
  void TearDown() override {
    // Removing a file that is already gone is no error, so this also fits the tests that delete
    // it.
    fs::remove(file);
    zhost::testing::resetHost();
    dtpLogTestFixture::TearDown();
  }
  InterfacePtr<ICommand> command(const std::string& path) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kinZOLTLogicDeleteFileCmdBoss)));
    InterfacePtr<IStringData> data(cmd, PMIID(IStringData::kDefaultIID));
    // One test takes this interface away; the command is then returned without a path.
    if (data) data->Set(PMString(path));
    return cmd;
  }
  fs::path file;
};
}  // namespace

TEST_F(DeleteFileCmd, DeletesTheFileAndMissingFilesAreNoError) {
  InterfacePtr<ICommand> cmd = command(file.string());
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->GetUndoability(), ICommand::kAutoUndo);
  EXPECT_EQ(cmd->GetName().GetUTF8String(), "0xa7a00kZOLTLogicDeleteLocalCopyCmdKey");
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(CmdUtils::ProcessCommand(command(file.string())), kSuccess);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  // Neither of the two commands leaves an undo step, although the command reports kAutoUndo.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);
}

TEST_F(DeleteFileCmd, ScheduledItDeletesWhenTheHostFlushes) {
  CmdUtils::ScheduleCommand(command(file.string()));
  EXPECT_TRUE(fs::exists(file));
  CmdUtils::ProcessScheduledCmds(0);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(DeleteFileCmd, WithoutStringDataNothingIsDeleted) {
  // Has to come before command(), so that the command is created without the interface.
  zhost::testing::removeInterfaceFromClass(ClassID(kinZOLTLogicDeleteFileCmdBoss), PMIID(IStringData::kDefaultIID));
  InterfacePtr<ICommand> cmd = command(file.string());
  ASSERT_TRUE(cmd);
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
  EXPECT_TRUE(fs::exists(file));
  std::wstring reported = dtpLog::getInstance().getLastError();
  EXPECT_EQ(reported.rfind(L"software assert: "), 0u) << dtpZOLTStringUtils::toUTF8(reported);
  EXPECT_NE(reported.find(L", Do, stringData"), std::wstring::npos) << dtpZOLTStringUtils::toUTF8(reported);
}
