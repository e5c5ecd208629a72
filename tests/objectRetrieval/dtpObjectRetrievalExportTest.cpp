// The export of an asset through a background process of the stand-in server
// (polls counted, never slept), and the document download with its recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectDetailSelector.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpProcessFolderChange.h"
#include "ProgressBar.h"
#include "inZOLTHostGlue.h"
#include "RetrievalTestData.h"

namespace {


// What the waits since the first bar counted showed on the host's bars.
struct BarTrace {
  std::vector<std::wstring> titles;
  std::vector<int> positions;  // of the last bar
  int open = 0;
};

BarTrace barsFrom(std::size_t first) {
  BarTrace trace;
  const std::vector<zhost::ProgressBarRecord>& bars = zhost::testing::progressBars();
  for (std::size_t i = first; i < bars.size(); ++i) {
    trace.titles.push_back(dtpZOLTStringUtils::fromUTF8(bars[i].title));
    trace.positions.assign(bars[i].positions.begin(), bars[i].positions.end());
    if (bars[i].open) ++trace.open;
  }
  return trace;
}

class ExportTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({{"BGProcess", "debug"},
              {"commsState", recording() ? "msgrecord" : "info"},
              {category("generic/dbInterface/dtpObjectRetrievalInterface.cpp"), "error"}});
    setPreferences(0);
    dtpObjectRetrievalInterface::setExportWaitFunction([this](int seconds) {
      polls.push_back(seconds);
      if (polls.size() > 20) throw std::runtime_error("the wait never ends");
    });
  }
  void TearDown() override {
    dtpObjectRetrievalInterface::setExportWaitFunction(nullptr);
    dtpLogonTestFixture::TearDown();
  }

  virtual bool recording() const { return true; }
  static dtpObjectRetrievalInterface& service() { return dtpObjectRetrievalInterface::getInstance(); }
  // The process ID of a location "/restapi/bgpinstance/N/status".
  static std::string processID(const std::wstring& location) {
    std::string text = dtpZOLTStringUtils::toUTF8(location);
    const std::string prefix = "/restapi/bgpinstance/";
    if (text.rfind(prefix, 0) != 0) return {};
    return text.substr(prefix.size(), text.find('/', prefix.size()) - prefix.size());
  }
  // Clients keep the password in its base64 form; REST calls send it decoded.
  bool logonAsStored() { return logon(L"admin", "YWRtaW4="); }
  std::filesystem::path commsFile(const std::string& name) const { return processFolder() / "comms" / name; }

  std::vector<int> polls;
  const dtpZOLTObjectRef spade{L"A-SPADE", L"Asset"};
  const dtpContextID context{L"EN \u00FC&"};  // escaped in every request
  const dtpWorkspaceID workspace{L"Main"};
};

const std::string kQuery = "?context=EN%20%C3%BC%26&workspace=Main";

}  // namespace

TEST_F(ExportTest, ExportIsStartedPolledUntilFinishedAndItsResultFetched) {
  ASSERT_TRUE(logonAsStored());
  server->clearRequests();
  std::wstring content = service().getExportContent(spade, context, workspace);

  auto requests = server->requests();
  ASSERT_EQ(requests.size(), 4u) << logText();
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/restapi/backgroundprocesses/Exporter");
  EXPECT_EQ(requests[0].body, "assetID=A-SPADE&context=EN%20%C3%BC%26&workspace=Main");
  EXPECT_EQ(requests[0].header("Authorization"), "Basic YWRtaW46YWRtaW4=");
  const std::string id = requests[1].path.substr(21, requests[1].path.find('/', 21) - 21);
  ASSERT_FALSE(id.empty());
  const std::string location = "/restapi/bgpinstance/" + id;
  for (int poll : {1, 2}) {
    EXPECT_EQ(requests[poll].method, "GET");
    EXPECT_EQ(requests[poll].target, location + "/status" + kQuery);
  }
  EXPECT_EQ(requests[3].target, location + "/attachment/OUTPUTFILE" + kQuery);

  EXPECT_EQ(content, dtpZOLTStringUtils::fromUTF8("<export process=\"" + id +
                                                  "\" assetID=\"A-SPADE\" context=\"EN \xC3\xBC&amp;\" "
                                                  "workspace=\"Main\">spade.jpg</export>\n"));
  EXPECT_EQ(polls, std::vector<int>{3}) << "one wait between the running and the finished status";
  const BarTrace bar = barsFrom(0);
  EXPECT_EQ(bar.titles,
            std::vector<std::wstring>{translateString("0xa7a00kZOLTWaitingForBGProcess") +
                                      dtpZOLTStringUtils::fromUTF8(id)});
  EXPECT_EQ(bar.positions, (std::vector<int>{50, 100}));
  EXPECT_EQ(bar.open, 0) << "the bar is closed after the wait";
  const std::string log = logText();
  EXPECT_NE(log.find("Started location is: " + location + "/status"), std::string::npos) << log;
  EXPECT_NE(log.find("Export file is: <export"), std::string::npos);
}

TEST_F(ExportTest, CachedExportsAreAnsweredWithoutARequest) {
  ASSERT_TRUE(logonAsStored());
  server->clearRequests();
  service().fExportCache[spade] = L"<export>kept</export>";
  EXPECT_EQ(service().getExportContent(spade, context, workspace), L"<export>kept</export>");
  EXPECT_TRUE(server->requests().empty());
  EXPECT_EQ(service().fExportCache.size(), 1u);

  // Another asset is not cached by the call itself.
  EXPECT_FALSE(service().getExportContent({L"A-RAKE", L"Asset"}, context, workspace).empty());
  EXPECT_EQ(service().fExportCache.size(), 1u);
}

TEST_F(ExportTest, StatusRepliesDecideTheWait) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> replies;  // HTTP status, body
    bool cancelled;  // the user cancels the bar
    bool finished;
    std::vector<int> positions;
    std::size_t waits;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"any Finished value ends at once", {{200, "<?xml version=\"1.0\"?>\n<Process Finished=\"false\"/>"}}, false, true,
       {100}, 0, "Export status is: <?xml"},
      {"progress, then finished",
       {{200, "<Process id=\"77\" Progress=\"40\"/>"}, {200, "<Process Finished=\"\" Progress=\"90\">x</Process>"}},
       false, true, {40, 100}, 1, "Export status is: <Process id=\"77\""},
      {"unreadable progress counts as 0", {{200, "<Process Progress=\"soon\"/>"}, {200, "<Process Finished=\"1\"/>"}},
       false, true, {0, 100}, 1, nullptr},
      {"cancelled by the user", {{200, "<Process Progress=\"40\"/>"}}, true, false, {40}, 0, nullptr},
      {"no process element", {{200, "<Status state=\"running\"/>"}}, false, false, {}, 0,
       "response not as expected [<Status state=\"running\"/>]"},
      {"cut-off process tag: an empty element, polled again",
       {{200, "<Process Progress=\"40\""}, {200, "<Process Finished=\"1\"/>"}}, false, true, {0, 100}, 1, nullptr},
      {"text after the tag", {{200, "<Process Finished=\"true\"/>\n"}}, false, true, {100}, 0, nullptr},
      {"not UTF-8", {{200, "<Process Finished=\"\xFF\"/>"}}, false, false, {}, 0, "response not as expected []"},
      {"HTTP error", {{500, "<Process Finished=\"1\"/>"}}, false, false, {}, 0, nullptr},
  };
  ASSERT_TRUE(logonAsStored());
  const std::wstring location = L"/restapi/bgpinstance/77/status";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->resetFailures();
    server->clearRequests();
    polls.clear();
    const std::size_t firstBar = zhost::testing::progressBars().size();
    zhost::testing::cancelProgressBars(c.cancelled);
    for (const auto& [status, body] : c.replies)
      server->answerRaw("/restapi/bgpinstance/77/status", body, 1, status, "application/xml");
    EXPECT_EQ(service().waitForProcessToFinish(location, context, workspace), c.finished);
    const BarTrace bar = barsFrom(firstBar);
    EXPECT_EQ(bar.positions, c.positions);
    EXPECT_EQ(bar.titles.size(), 1u);
    EXPECT_EQ(bar.open, 0);
    EXPECT_EQ(polls.size(), c.waits);
    auto requests = server->requests();
    ASSERT_EQ(requests.size(), c.replies.size());
    // Each poll on a handle, and so a connection, of its own.
    EXPECT_EQ(server->connectionsAccepted(), static_cast<int>(c.replies.size()));
    EXPECT_EQ(requests[0].target, "/restapi/bgpinstance/77/status" + kQuery);
    if (c.logged) {
      EXPECT_NE(logText().find(c.logged), std::string::npos) << logText();
    }
    // A failed request was reported where it failed.
    EXPECT_EQ(logText().find("waitForProcessToFinish failed"), std::string::npos) << logText();
  }
}

// The location is the server's text: one too short to hold a process ID is
// still polled, under a bar without an ID.
TEST_F(ExportTest, ALocationTooShortForAProcessIDIsPolledAsItCame) {
  ASSERT_TRUE(logonAsStored());
  server->clearRequests();
  const std::size_t firstBar = zhost::testing::progressBars().size();
  server->answerRaw("/restapi/x", "<Process Finished=\"1\"/>", 1, 200, "application/xml");
  EXPECT_TRUE(service().waitForProcessToFinish(L"/restapi/x", context, workspace));
  const BarTrace bar = barsFrom(firstBar);
  EXPECT_EQ(bar.positions, std::vector<int>{100});
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].target, "/restapi/x" + kQuery);
}

TEST_F(ExportTest, FailuresGiveAnEmptyExportAndAnErrorEntry) {
  // Without a connection nothing is asked.
  EXPECT_TRUE(service().getExportContent(spade, context, workspace).empty());
  EXPECT_FALSE(service().waitForProcessToFinish(L"/restapi/bgpinstance/1/status", context, workspace));
  EXPECT_TRUE(service().getExportResult(L"/restapi/bgpinstance/1/attachment/OUTPUTFILE", context, workspace).empty());
  EXPECT_TRUE(server->requests().empty());
  EXPECT_NE(logText().find("startExportProcess called with invalid info [], [A-SPADE]"), std::string::npos);

  ASSERT_TRUE(logonAsStored());
  server->clearRequests();
  zhost::testing::clearAlerts();
  EXPECT_TRUE(service().startExportProcess({L"", L"Asset"}, context, workspace).empty());
  EXPECT_TRUE(server->requests().empty()) << "an incomplete reference is not sent";
  EXPECT_NE(logText().find("startExportProcess called with invalid info [admin], []"), std::string::npos);
  EXPECT_FALSE(service().waitForProcessToFinish(L"", context, workspace));
  EXPECT_NE(logText().find("waitForProcessToFinish called with invalid info [admin], []"), std::string::npos);

  // An object that is no asset: the server refuses, nothing is polled.
  EXPECT_TRUE(service().getExportContent({L"P-100", L"Product"}, context, workspace).empty());
  EXPECT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(logText().find("startExportProcess failed"), std::string::npos) << "reported by the request alone";
  EXPECT_TRUE(zhost::testing::progressBars().empty());

  // A broken status reply: the wait ends and no result is fetched. Processes
  // are numbered one after the other, so the next one's status is known.
  const std::string started = processID(service().startExportProcess(spade, context, workspace));
  ASSERT_FALSE(started.empty());
  const std::string next = "/restapi/bgpinstance/" + std::to_string(std::stoi(started) + 1);
  server->clearRequests();
  server->answerRaw(next + "/status", "<html>busy</html>", 1, 200, "text/html");
  EXPECT_TRUE(service().getExportContent(spade, context, workspace).empty());
  auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].path, next + "/status");
  EXPECT_NE(logText().find("response not as expected [<html>busy</html>]"), std::string::npos);

  // A result path that fails.
  server->clearRequests();
  EXPECT_TRUE(service().getExportResult(L"/restapi/bgpinstance/999999/attachment/OUTPUTFILE", context, workspace)
                  .empty());
  EXPECT_EQ(logText().find("getExportResult failed"), std::string::npos) << "reported by the request alone";
  EXPECT_TRUE(zhost::testing::alerts().empty()) << "HTTP errors are no transport failures";

  // A server that cannot be reached is shown under the REST key.
  const std::size_t bars = zhost::testing::progressBars().size();
  connect("http://127.0.0.1:1", "stand-in-access-token");
  EXPECT_TRUE(service().getExportContent(spade, context, workspace).empty());
  EXPECT_TRUE(alerted("0xa7a00kZOLTErrorInRestapiCall"));
  EXPECT_EQ(zhost::testing::progressBars().size(), bars) << "no wait without a process";
}

TEST_F(ExportTest, DocumentDownloadReturnsTheBytesAndRecordsThemWithTheSharedCounter) {
  ASSERT_TRUE(logonAsStored());
  const std::string id = processID(service().startExportProcess(spade, context, workspace));
  ASSERT_FALSE(id.empty());
  server->clearRequests();
  dtpLog& log = dtpLog::getInstance();
  log.downloadCounter = 5;

  std::vector<unsigned char> document = service().downloadFile(id);
  EXPECT_EQ(text(document), "<export process=\"" + id +
                                "\" assetID=\"A-SPADE\" context=\"EN \xC3\xBC&amp;\" workspace=\"Main\">spade.jpg"
                                "</export>\n");
  auto requests = server->requestsTo("/IntegrationAPI/documentdownload");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_NE(requests[0].header("Content-Type").find("multipart/form-data"), std::string::npos);
  EXPECT_NE(requests[0].body.find("name=\"bgProcessID\"\r\n\r\n" + id + "\r\n"), std::string::npos);
  EXPECT_EQ(readFile(commsFile("file_download5")), text(document));
  EXPECT_EQ(log.downloadCounter, 6);

  // An error answer is no document: nothing comes back, and nothing is
  // recorded in its place; the asset download goes on with the same counter.
  EXPECT_TRUE(service().downloadFile("no-such").empty());
  EXPECT_EQ(readFile(commsFile("file_download6")), "");
  service().downloadAssetDetail(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), spade);
  EXPECT_TRUE(std::filesystem::exists(commsFile("asset7")));
  EXPECT_EQ(log.downloadCounter, 8);

  // Without a connection: nothing asked, nothing recorded.
  dtpDBInterface::resetForTesting();
  server->clearRequests();
  EXPECT_TRUE(service().downloadFile(id).empty());
  EXPECT_TRUE(server->requests().empty());
  EXPECT_EQ(log.downloadCounter, 8);
}

class ExportWithoutRecordingTest : public ExportTest {
 protected:
  bool recording() const override { return false; }
};

TEST_F(ExportWithoutRecordingTest, DownloadsAreNotRecordedWithoutTheRecordingLevel) {
  ASSERT_TRUE(logonAsStored());
  dtpLog& log = dtpLog::getInstance();
  log.downloadCounter = 1;
  const std::string id = processID(service().startExportProcess(spade, context, workspace));
  EXPECT_FALSE(service().downloadFile(id).empty());
  EXPECT_FALSE(std::filesystem::exists(commsFile("file_download1")));
  EXPECT_EQ(log.downloadCounter, 1);
}

// The recording level decides, also while a playback runs: a download made
// then is recorded with the rest of what the level records.
TEST_F(ExportTest, DownloadsAreRecordedAtTheRecordingLevelAlsoDuringAPlayback) {
  ASSERT_TRUE(logonAsStored());
  const std::string id = processID(service().startExportProcess(spade, context, workspace));
  ASSERT_FALSE(id.empty());
  dtpLog& log = dtpLog::getInstance();
  log.startPlayback((root / "playback").string());
  const std::vector<unsigned char> document = service().downloadFile(id);
  log.stopPlayback();
  EXPECT_FALSE(document.empty());
  EXPECT_EQ(readFile(commsFile("file_download1")), text(document));
  EXPECT_EQ(log.downloadCounter, 2);
}

TEST_F(ExportTest, OnAServerAProcessThatNeverFinishesIsGivenUpAtTheTransferTimeOut) {
  struct Case {
    const char* name;
    bool server;            // nobody there to cancel the bar
    int timeout;            // the preference "CTO"
    std::size_t waits;
    std::size_t cancelAt;   // the user cancels after this many waits; 0: never
  } cases[] = {
      {"server, time-out of 30 s", true, 30, 10, 0},
      {"server, no time-out: its default of 900 s", true, 0, 300, 0},
      {"desktop: the wait goes on until the user cancels", false, 30, 400, 400},
  };
  ASSERT_TRUE(logonAsStored());
  std::size_t cancelAt = 0;
  dtpObjectRetrievalInterface::setExportWaitFunction([this, &cancelAt](int seconds) {
    polls.push_back(seconds);
    if (polls.size() == cancelAt) zhost::testing::cancelProgressBars(true);
    if (polls.size() > 1000) throw std::runtime_error("the wait never ends");
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::setServerEdition(c.server);
    zhost::testing::cancelProgressBars(false);
    cancelAt = c.cancelAt;
    setPreferences(0, c.timeout);
    server->clearRequests();
    polls.clear();
    const std::string before = logText();
    server->answerRaw("/restapi/bgpinstance/77/status", "<Process Progress=\"40\"/>", 0, 200, "application/xml");
    EXPECT_FALSE(service().waitForProcessToFinish(L"/restapi/bgpinstance/77/status", context, workspace));
    server->resetFailures();
    EXPECT_EQ(polls, std::vector<int>(c.waits, 3));
    EXPECT_EQ(server->requests().size(), c.waits + 1);
    const std::string gaveUp = "waitForProcessToFinish gave up on [/restapi/bgpinstance/77/status]: not finished after " +
                               std::to_string(c.waits * 3) + " seconds";
    EXPECT_EQ(logText().find(gaveUp, before.size()) != std::string::npos, c.server);
  }
  zhost::testing::setServerEdition(false);
  zhost::testing::cancelProgressBars(false);
}

TEST_F(ExportTest, ErrorEntriesGoUnderTheServicesSourceFile) {
  // The service's own category takes the entries; the export file's category
  // names a target that does not exist, so entries under it are lost.
  writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                               (processFolder() / "logs" / "main.log").string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                               "<dtpLogRule category=\"generic/dbInterface/dtpObjectRetrievalInterface.cpp\" "
                               "level=\"error\" target=\"main\" />\n"
                               "<dtpLogRule category=\"generic/dbInterface/dtpObjectRetrievalExport.cpp\" "
                               "level=\"finest\" target=\"nowhere\" />\n</dtpLogOptions>\n");
  // The log is running already: it reads the new rules when told.
  dtpLog::getInstance().update(&dtpProcessFolderChange::instance());
  ASSERT_TRUE(logonAsStored());
  setPreferences(0, 3);
  zhost::testing::setServerEdition(true);
  const std::wstring location = L"/restapi/bgpinstance/9/status";
  struct Case {
    const char* text;
    std::function<void()> call;
  } cases[] = {
      {"startExportProcess called with invalid info [admin], []",
       [&] { service().startExportProcess({L"", L"Asset"}, context, workspace); }},
      {"waitForProcessToFinish called with invalid info [admin], []",
       [&] { service().waitForProcessToFinish(L"", context, workspace); }},
      {"response not as expected [<Status/>]",
       [&] {
         server->answerRaw("/restapi/bgpinstance/9/status", "<Status/>", 1, 200, "application/xml");
         service().waitForProcessToFinish(location, context, workspace);
       }},
      {"waitForProcessToFinish gave up on [/restapi/bgpinstance/9/status]",
       [&] {
         server->answerRaw("/restapi/bgpinstance/9/status", "<Process Progress=\"1\"/>", 0, 200, "application/xml");
         service().waitForProcessToFinish(location, context, workspace);
         server->resetFailures();
       }},
      {"getExportResult called with invalid info [admin], []",
       [&] { service().getExportResult(L"", context, workspace); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t before = logText().size();
    c.call();
    EXPECT_NE(logText().find(c.text, before), std::string::npos) << logText();
  }
  zhost::testing::setServerEdition(false);
}

TEST_F(ExportTest, RestGetOfAnEmptyPathAsksNothing) {
  ASSERT_TRUE(logonAsStored());
  server->clearRequests();
  std::vector<unsigned char> body = {'x'};
  service().executeRestAPIGet("", 8, body);
  EXPECT_TRUE(server->requests().empty());
  EXPECT_EQ(text(body), "x");
}

TEST_F(ExportTest, PrefetchFetchesExportContentOncePerObjectBeforeItsBatch) {
  ASSERT_TRUE(logonAsStored());
  dtpObjectDetailRequest exported{workspace, context, spade, context, std::wstring(), std::wstring()};
  exported.getSelector().attributes.insert(dtpAttribID::pseudoExportData());
  dtpObjectDetailRequest plain{workspace, context, dtpZOLTObjectRef(L"P-SPADE", L"Product"), context,
                               std::wstring(), std::wstring()};
  plain.getSelector().attributes.insert(dtpAttribID(L"ProductName"));
  server->clearRequests();
  service().prefetchData({plain, exported}, true);
  auto requests = server->requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].target, "/restapi/backgroundprocesses/Exporter") << "the export comes before the batch";
  EXPECT_EQ(server->requestsTo("/restapi/backgroundprocesses/Exporter").size(), 1u);
  ASSERT_EQ(service().fExportCache.count(spade), 1u);
  EXPECT_NE(service().fExportCache.at(spade).find(L"spade.jpg"), std::wstring::npos);

  // Kept while the caches are: the next prefetch asks for no second export.
  service().setClearCacheOnPrefetch(false);
  server->clearRequests();
  service().prefetchData({exported}, true);
  EXPECT_TRUE(server->requestsTo("/restapi/backgroundprocesses/Exporter").empty());
  service().setClearCacheOnPrefetch(true);
}
