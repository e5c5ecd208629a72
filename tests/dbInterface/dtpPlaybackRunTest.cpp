#include <gtest/gtest.h>

#include "dtpLogonTestFixture.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTObjectRef.h"

namespace {

struct Replayed {
  std::vector<std::string> steps;
  std::wstring placeDataText;
  dtpVersionDetail version;
  std::wstring documentPath;
};

class RecordedPlace : public dtpReplayedPlace {
 public:
  RecordedPlace(Replayed& replayed, std::wstring versionID) : replayed(replayed), versionID(std::move(versionID)) {}
  std::wstring firstVersionID() const override { return versionID; }
  void setVersionDetail(const dtpVersionDetail& version) override { replayed.version = version; }
  Replayed& replayed;
  std::wstring versionID;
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
    hooks.createDocFromPlan = [this](const dtpContextID& context, const dtpWorkspaceID& workspace,
                                     const dtpZOLTObjectRef& plan) {
      replayed.steps.push_back("create " + dtpZOLTStringUtils::toUTF8(context.getID()) + "/" +
                               dtpZOLTStringUtils::toUTF8(workspace.getID()) + "/" +
                               dtpZOLTStringUtils::toUTF8(plan.objectID) + "/" +
                               dtpZOLTStringUtils::toUTF8(plan.objectTypeID));
    };
    hooks.readPlaceData = [this](const std::wstring& text) {
      replayed.placeDataText = text;
      return std::make_unique<RecordedPlace>(replayed, L"VER-DE");
    };
    hooks.openDocument = [this](const std::wstring& path) {
      replayed.steps.push_back("open");
      replayed.documentPath = path;
    };
    hooks.performPlace = [this](dtpReplayedPlace&) { replayed.steps.push_back("place"); };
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

  // Action 1 fetched its version from the recording, opened the document once
  // and placed; action 7 and the file numbered 0 did nothing; action 0 got
  // empty IDs for its missing lines.
  EXPECT_EQ(replayed.steps,
            (std::vector<std::string>{"open", "place", "create DE/Spring2027//", "release"}));
  EXPECT_EQ(replayed.placeDataText, L"<placedata><versionid>VER-DE</versionid></placedata>");
  EXPECT_EQ(replayed.version.versionObjectID, L"VER-DE");
  EXPECT_EQ(replayed.version.mappings[L"Products"].documentLayer, L"Products DE");
  EXPECT_EQ(replayed.documentPath, dtpZOLTStringUtils::fromUTF8(comms + "00003_Document.indd"));
}

TEST_F(dtpPlaybackRunTest, ActionsReplayInRecordingOrderNotNameOrder) {
  // "3_Action.dat" sorts after "00005_Action.dat" by name, but was recorded first.
  std::filesystem::rename(std::filesystem::path(comms) / "00003_Action.dat", std::filesystem::path(comms) / "3_Action.dat");
  server->stop();
  ASSERT_TRUE(dtpPlaybackRun::runRecordedMessages(""));
  EXPECT_EQ(replayed.steps,
            (std::vector<std::string>{"open", "place", "create DE/Spring2027//", "release"}));
}

TEST_F(dtpPlaybackRunTest, RefusedWhileRecording) {
  dtpLog::resetForTesting();
  startLog({{"commsState", "msgrecord"}});
  EXPECT_FALSE(dtpPlaybackRun::runRecordedMessages(""));
  EXPECT_TRUE(alerted("0xa7a00kZOLTRunningPlayBackKey"));
  EXPECT_TRUE(replayed.steps.empty());
  EXPECT_FALSE(dtpDBInterface::getInstance().isConnected());
}

TEST(dtpPlaybackRunFileNames, NumberAtTheStart) {
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"00003_Action.dat", 3}, {"00000_Action.dat", 0}, {"123456_Action.dat", 12345},
               {"x1_Action.dat", 0},    {"7.dat", 7}};
  for (const auto& c : cases) EXPECT_EQ(dtpPlaybackRun::fileNumber(c.name), c.number) << c.name;
}
