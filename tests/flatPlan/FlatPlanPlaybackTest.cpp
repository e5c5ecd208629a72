// A document made from a plan while messages were recorded is made again by a
// playback run of the recording, with every server answer read from the
// recorded files.

#include <fstream>

#include "FlatPlanFixture.h"
#include "dtpPlaybackRun.h"
#include "dtpProcessFolder.h"
#include "dtpProcessFolderChange.h"

namespace {
// The hooks as the plug-in has them when it loads, before a fixture empties them.
const dtpPlaybackRun::Hooks kLoadedPlaybackHooks = dtpPlaybackRun::getHooks();

std::vector<std::string> playbackTexts(dtpDocumentHelper* helper, int32_t page) {
  std::vector<std::string> shown;
  for (dtpPageItem* item : dtpFlatPlanHandler::getItemsOnPage(helper, page)) {
    if (auto* host = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper()))
      if (item->getTextHelper()) shown.push_back(shownStoryText(host->getUIDRef()));
    delete item;
  }
  std::sort(shown.begin(), shown.end());
  return shown;
}
}  // namespace

TEST_F(FlatPlanTest, ADocumentMadeFromAPlanWhileRecordingIsMadeAgainByThePlayback) {
  ASSERT_TRUE(kLoadedPlaybackHooks.createDocFromPlan) << "documents from plans are made on playback";
  const std::filesystem::path made =
      std::filesystem::path(indtpZOLTUtils::getDocumentFolder()) / "GardenFlat_3.indd";

  const dtpObjectDetail plan = plannedPage(L"PP-FLAT-3");

  // A recorded session: the logon, then the document made from the plan.
  startLog({{"commsState", "msgrecord"}, {"replay", "debug"}});
  dtpProcessFolderChange::announce();
  dtpLog& log = dtpLog::getInstance();
  ASSERT_TRUE(log.isRecording());
  ASSERT_TRUE(logon());
  {
    std::unique_ptr<dtpDocumentHelper> recorded(
        dtpFlatPlanHandler::createDocFromPlan(plan, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), L".indd"));
    ASSERT_NE(recorded, nullptr);
    recorded->close(true);
  }
  std::filesystem::remove(made);
  const std::filesystem::path comms = getProcessSubFolder(kCommsFolder);
  std::string parameters;
  for (const auto& entry : std::filesystem::directory_iterator(comms))
    if (entry.path().filename().string().ends_with("_ActionParameters.txt")) parameters = readFile(entry.path());
  EXPECT_EQ(parameters, "EN\nMain\nPP-FLAT-3\nPlanned Page\n");
  // The replay's connection names a server that does not answer.
  std::ofstream(comms / "00001_Connect.txt") << "http://127.0.0.1:9 admin admin";

  startLog({{"replay", "debug"}});
  dtpProcessFolderChange::announce();
  ASSERT_FALSE(log.isRecording());
  dtpPlaybackRun::setHooks(kLoadedPlaybackHooks);
  server->clearRequests();
  ASSERT_TRUE(dtpPlaybackRun::runRecordedMessages(""));

  EXPECT_FALSE(log.isPlayback());
  EXPECT_TRUE(server->requests().empty()) << server->requests().front().path;
  ASSERT_TRUE(std::filesystem::exists(made)) << logText();
  IDataBase* replayed = nullptr;
  for (IDataBase* db : zhost::Documents::all())
    if (zhost::Documents::isOpen(db) && std::filesystem::path(db->GetFilePath()) == made) replayed = db;
  ASSERT_NE(replayed, nullptr) << "the made document stays open";
  inZOLTDocumentHelper helper(UIDRef(replayed, replayed->GetRootUID()));
  ASSERT_EQ(helper.getNumPages(), 1);
  EXPECT_EQ(helper.getPageNumber(0), 3);
  // The right page's furniture of both templates and the page's marker.
  EXPECT_THAT(playbackTexts(&helper, 0),
              ::testing::ElementsAre("Garden pages", "Hoses and cans", "Page \x18", "Prices in EUR", "Spring 2027"));
  helper.close(true);
}
