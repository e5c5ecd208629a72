#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "dtpLogonTestFixture.h"
#include "dtpObjectDetail.h"
#include "dtpPlaceData.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTObjectRef.h"

namespace {

struct Replayed {
  std::vector<std::string> steps;
  std::wstring planName;
  std::vector<std::wstring> versionIDs;
  dtpZOLTObjectRef object;
  dtpVersionDetail version;
  std::wstring documentPath;
};

class dtpPlaybackRunTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({});
    comms = dtpZOLTStringUtils::toUTF8(getProcessSubFolder(4));
    std::filesystem::create_directories(comms);
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(ZOLT_FIXTURES_DIR) / "comms-playback"))
      std::filesystem::copy_file(file.path(), std::filesystem::path(comms) / file.path().filename());

    dtpPlaybackRun::Hooks hooks;
    hooks.createDocFromPlan = [this](const dtpObjectDetail& plan, const dtpContextID& context,
                                     const dtpWorkspaceID& workspace, const std::wstring& extension) {
      replayed.steps.push_back("create " + dtpZOLTStringUtils::toUTF8(context.getID()) + "/" +
                               dtpZOLTStringUtils::toUTF8(workspace.getID()) + " " +
                               dtpZOLTStringUtils::toUTF8(extension));
      replayed.planName = plan.name;
    };
    hooks.openDocument = [this](const std::wstring& path) {
      replayed.steps.push_back("open");
      replayed.documentPath = path;
    };
    hooks.performPlace = [this](dtpPlaceData& place) {
      replayed.steps.push_back("place");
      replayed.versionIDs = place.getVersionIDs();
      replayed.object = place.getCurrentObjectRef();
      replayed.version = place.getVersionDetail();
    };
    hooks.releaseDocument = [this] { replayed.steps.push_back("release"); };
    dtpPlaybackRun::setHooks(std::move(hooks));
  }

  std::string comms;
  Replayed replayed;
};

}  // namespace

TEST_F(dtpPlaybackRunTest, RecordedSessionPlaysBackWithoutTheServer) {
  server->stop();
  ASSERT_TRUE(dtpPlaybackRun::runRecordedMessages(""));

  EXPECT_FALSE(dtpLog::getInstance().isPlayback()) << "the run ends the playback";
  auto& db = dtpDBInterface::getInstance();
  EXPECT_TRUE(db.isConnected()) << "the logon was answered from the recording";
  EXPECT_EQ(db.getConnection().serverURL, L"http://127.0.0.1:9");
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  EXPECT_EQ(preferences.S, L"http://127.0.0.1:9");
  EXPECT_EQ(preferences.UN, L"admin");
  EXPECT_FALSE(alerted("0xa7a00kZOLTltTagMappingNotSetStringKey"));

  // Action 1 read its place data, fetched its version from the recording,
  // opened the document once and placed; action 7 and the file numbered 0 did
  // nothing; action 0 asked for the plan with empty IDs for its missing lines
  // and got the recorded plan detail.
  EXPECT_EQ(replayed.steps, (std::vector<std::string>{"open", "place", "create DE/Spring2027 .indd", "release"}));
  EXPECT_EQ(replayed.versionIDs, std::vector<std::wstring>{L"VER-DE"});
  EXPECT_EQ(replayed.object.objectID, L"P-SPADE");
  EXPECT_EQ(replayed.version.versionObjectID, L"VER-DE");
  EXPECT_EQ(replayed.version.contextID.getID(), L"DE");
  EXPECT_EQ(replayed.version.mappings[L"Products"].documentLayer, L"Products DE");
  EXPECT_EQ(replayed.documentPath, dtpZOLTStringUtils::fromUTF8(comms + "00003_Document.indd"));
  EXPECT_EQ(replayed.planName, L"Spring 2027");
}

// A named folder plays back whether or not its name ends in "/"; the
// recorded files are read inside it.
TEST_F(dtpPlaybackRunTest, ANamedFolderPlaysBackWithOrWithoutItsClosingSlash) {
  server->stop();
  ASSERT_EQ(comms.back(), '/');
  for (const std::string& named : {comms, comms.substr(0, comms.size() - 1)}) {
    SCOPED_TRACE(named);
    replayed = Replayed();
    ASSERT_TRUE(dtpPlaybackRun::runRecordedMessages(named));
    EXPECT_EQ(replayed.steps, (std::vector<std::string>{"open", "place", "create DE/Spring2027 .indd", "release"}));
    EXPECT_EQ(replayed.versionIDs, std::vector<std::wstring>{L"VER-DE"});
    EXPECT_EQ(replayed.documentPath, dtpZOLTStringUtils::fromUTF8(comms + "00003_Document.indd"));
  }
}

TEST_F(dtpPlaybackRunTest, RefusedWhileRecording) {
  dtpLog::resetForTesting();
  startLog({{"commsState", "msgrecord"}});
  EXPECT_FALSE(dtpPlaybackRun::runRecordedMessages(""));
  EXPECT_TRUE(alerted("0xa7a00kZOLTRunningPlayBackKey"));
  EXPECT_TRUE(replayed.steps.empty());
  EXPECT_FALSE(dtpDBInterface::getInstance().isConnected());
}

// Recorded files come from outside. A FIFO at a recorded name would block
// playback, a link to a device would grow without end and a huge file read
// whole cost its size in memory: such a file is not read, the log names it,
// and the run goes on as without that file. An action file is read for its
// four bytes only, whatever its length.
TEST_F(dtpPlaybackRunTest, RecordedFilesAreReadOnlyWhenRegularAndWithinTheirBound) {
  namespace fs = std::filesystem;
  startLog({{"generic/dtpLog.cpp", "error"}});
  server->stop();
  struct Form {
    const char* name;
    void (*make)(const fs::path& file, std::uintmax_t bound);
    const char* logged;
  } forms[] = {
      {"FIFO", [](const fs::path& f, std::uintmax_t) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "is not a regular file"},
      {"link to /dev/zero", [](const fs::path& f, std::uintmax_t) { fs::create_symlink("/dev/zero", f); },
       "is not a regular file"},
      // Sparse: as long as the bound plus one byte, at no cost of disk.
      {"one byte over the bound",
       [](const fs::path& f, std::uintmax_t bound) {
         { std::ofstream(f, std::ios::binary) << "http://127.0.0.1:9 admin admin\n"; }
         fs::resize_file(f, bound + 1);
       },
       "is larger than"},
  };
  struct File {
    const char* name;
    std::uintmax_t bound;  // 0: read in part, so any length is read
    // What playback shows without the file.
    void (*check)(const Replayed& replayed);
  } files[] = {
      {"00001_Connect.txt", std::uintmax_t{1} << 20,
       [](const Replayed&) { EXPECT_EQ(dtpDBInterface::getInstance().getConnection().serverURL, L""); }},
      {"00003_Action.dat", 0,
       [](const Replayed& r) {
         EXPECT_EQ(r.steps, (std::vector<std::string>{"create DE/Spring2027 .indd", "release"}));
       }},
      {"00003_ActionParameters.txt", std::uintmax_t{64} << 20,
       [](const Replayed& r) {
         EXPECT_EQ(r.steps, (std::vector<std::string>{"open", "place", "create DE/Spring2027 .indd", "release"}));
         EXPECT_TRUE(r.versionIDs.empty());
       }},
  };
  const fs::path fixtures = fs::path(ZOLT_FIXTURES_DIR) / "comms-playback";
  for (const File& file : files) {
    for (const Form& form : forms) {
      if (file.bound == 0 && std::string(form.logged) == "is larger than") continue;
      SCOPED_TRACE(std::string(file.name) + " as " + form.name);
      dtpDBInterface::getInstance().clearConnection();
      replayed = Replayed();
      const fs::path path = fs::path(comms) / file.name;
      fs::remove(path);
      form.make(path, file.bound);
      ASSERT_TRUE(dtpPlaybackRun::runRecordedMessages(""));
      file.check(replayed);
      const std::string log = logText();
      EXPECT_NE(log.find(path.string() + " " + form.logged), std::string::npos) << log;
      fs::remove(path);
      fs::copy_file(fixtures / file.name, path);
    }
  }
}

TEST_F(dtpPlaybackRunTest, AnActionFileOfAnyLengthGivesItsFirstFourBytes) {
  namespace fs = std::filesystem;
  server->stop();
  const fs::path action = fs::path(comms) / "00003_Action.dat";
  fs::resize_file(action, (std::uintmax_t{64} << 20) + 1);  // sparse
  ASSERT_TRUE(dtpPlaybackRun::runRecordedMessages(""));
  EXPECT_EQ(replayed.steps, (std::vector<std::string>{"open", "place", "create DE/Spring2027 .indd", "release"}));
}

TEST(dtpPlaybackRunFileNames, NumberAtTheStart) {
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"00003_Action.dat", 3}, {"00000_Action.dat", 0}, {"123456_Action.dat", 12345},
               {"x1_Action.dat", 0},    {"7.dat", 7},           {" 42_Action.dat", 42},
               {"+0012_Action.dat", 12}, {"-0003_Action.dat", -3}, {"+123456_Action.dat", 1234}};
  for (const auto& c : cases) EXPECT_EQ(dtpPlaybackRun::fileNumber(c.name), c.number) << c.name;
}
