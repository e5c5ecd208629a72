// Asset downloads during conversion: over REST from the stand-in server, and
// their record and playback files.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "../dbInterface/StandInServerTestFixture.h"
#include "WireObjects.h"
#include "ZoltTestServer.h"
#include "dtpObjectDetailConversion.h"
#include "dtpObjectRetrievalInterface.h"
#include "RetrievalTestData.h"

namespace {

using Conversion = dtpObjectDetailConversion;

class AssetDownloadTest : public StandInServerTestFixture {
 protected:
  void SetUp() override {
    StandInServerTestFixture::SetUp();
    dtpObjectRetrievalInterface::resetForTesting();
    ASSERT_NE(server, nullptr);
    server->clearRequests();
  }
  void TearDown() override {
    dtpObjectRetrievalInterface::resetForTesting();
    StandInServerTestFixture::TearDown();
  }

  void connectWithToken() { connect(server->baseUrl(), "stand-in-access-token"); }
  // Records the traffic of "commsState"; downloads debug lines of the service.
  void startRecording() {
    startLog({{"commsState", "msgrecord"}, {"dtpObjectRetrievalInterface", "debug"}});
  }
  std::filesystem::path commsFile(const std::string& name) const { return processFolder() / "comms" / name; }

  obj__AssetDetail* assetToDownload(const char* id, const char* type) {
    auto* asset = w.make<obj__AssetDetail>();
    asset->name = "img.jpg";
    asset->refObjectID = id;
    asset->refObjectTypeID = type;
    asset->needsDownload = w.flag(true);
    asset->sizeString = w.text(" 4096");
    asset->content.resize(1);
    static unsigned char delivered[] = {'x'};
    asset->content[0].__ptr = delivered;
    asset->content[0].__size = 1;
    return asset;
  }

  WireObjects w;
};

const std::string kSpade =
    "<asset nodeID=\"A-SPADE\" nodeType=\"Asset\" contextID=\"EN\" workspaceID=\"Main\">spade.jpg</asset>\n";

}  // namespace

TEST_F(AssetDownloadTest, MarkedAssetsAreDownloadedDuringConversion) {
  startLog({{"dtpObjectRetrievalInterface", "debug"}});
  connectWithToken();
  auto* item = w.make<obj__ObjectDetail>();
  item->contextID = w.text("EN");
  item->workspaceID = w.text("Main");
  item->assets = {assetToDownload("A-SPADE", "Asset")};
  dtpObjectDetail detail = Conversion::convertObjectDetail(item);
  ASSERT_EQ(detail.assets.size(), 1u);
  EXPECT_EQ(text(detail.assets[0].content), kSpade) << "the delivered bytes are replaced";

  auto requests = server->requestsTo("/IntegrationAPI/assetdownload");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer stand-in-access-token");
  for (const char* field : {"name=\"nodeID\"", "name=\"nodeType\"", "name=\"contextID\"", "name=\"workspaceID\""})
    EXPECT_NE(requests[0].body.find(field), std::string::npos) << field;
  EXPECT_NE(logText().find("pSize 4096"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(commsFile("asset1"))) << "nothing recorded";
}

TEST_F(AssetDownloadTest, AnAnnouncedSizeBeyondMemoryStillDownloads) {
  connectWithToken();
  auto& service = dtpObjectRetrievalInterface::getInstance();
  for (std::uint64_t announced : {std::uint64_t{4096}, std::numeric_limits<std::uint64_t>::max()}) {
    SCOPED_TRACE(announced);
    EXPECT_EQ(text(service.downloadAssetDetail(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), {L"A-SPADE", L"Asset"},
                                               announced)),
              kSpade);
  }
}

TEST_F(AssetDownloadTest, ErrorAnswersAreNoContentAndIncompleteReferencesAreNotAsked) {
  connectWithToken();
  auto& service = dtpObjectRetrievalInterface::getInstance();
  std::vector<unsigned char> missing = service.downloadAssetDetail(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                                                   {L"NOPE", L"Asset"});
  EXPECT_TRUE(missing.empty()) << "the server's error page is no asset: " << text(missing);
  EXPECT_TRUE(service.downloadAssetDetail({}, {}, {L"A-SPADE", L""}).empty());
  EXPECT_TRUE(service.downloadAssetDetail({}, {}, {L"", L"Asset"}).empty());
  EXPECT_EQ(server->requestsTo("/IntegrationAPI/assetdownload").size(), 1u);

  dtpDBInterface::resetForTesting();  // no connection
  dtpObjectRetrievalInterface::resetForTesting();
  EXPECT_TRUE(dtpObjectRetrievalInterface::getInstance().downloadAssetDetail({}, {}, {L"A-SPADE", L"Asset"}).empty());
  EXPECT_EQ(server->requestsTo("/IntegrationAPI/assetdownload").size(), 1u);
}

TEST_F(AssetDownloadTest, RecordingWritesEveryDownloadAndPlaybackReadsThemInOrder) {
  startRecording();
  connectWithToken();
  dtpLog& log = dtpLog::getInstance();
  auto& service = dtpObjectRetrievalInterface::getInstance();
  EXPECT_EQ(text(service.downloadAssetDetail(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), {L"A-SPADE", L"Asset"})),
            kSpade);
  EXPECT_TRUE(service.downloadAssetDetail({}, {}, {L"A-RAKE", L""}).empty());
  EXPECT_EQ(log.downloadCounter, 3);
  EXPECT_EQ(readFile(commsFile("asset1")), kSpade);
  ASSERT_TRUE(std::filesystem::exists(commsFile("asset2"))) << "an empty download is recorded too";
  EXPECT_EQ(std::filesystem::file_size(commsFile("asset2")), 0u);
  EXPECT_EQ(server->requestsTo("/IntegrationAPI/assetdownload").size(), 1u);

  // Play the recording back: the same two results, in order, without the server.
  server->clearRequests();
  log.playbackActive = true;
  log.playbackFolder = (processFolder() / "comms").string() + "/";
  log.downloadCounter = 1;
  auto* item = w.make<obj__ObjectDetail>();
  item->assets = {assetToDownload("A-SPADE", "Asset"), assetToDownload("ANY", "Asset")};
  dtpObjectDetail detail = Conversion::convertObjectDetail(item);
  ASSERT_EQ(detail.assets.size(), 2u);
  EXPECT_EQ(text(detail.assets[0].content), kSpade);
  EXPECT_TRUE(detail.assets[1].content.empty());
  EXPECT_EQ(log.downloadCounter, 3);
  EXPECT_TRUE(service.downloadAssetDetail({}, {}, {L"A-SPADE", L"Asset"}).empty()) << "no third recording";
  EXPECT_EQ(log.downloadCounter, 4);
  EXPECT_TRUE(server->requests().empty());
  EXPECT_FALSE(std::filesystem::exists(commsFile("asset3"))) << "playback records nothing";
  log.playbackActive = false;
}
