// Relinking an asset frame's missing files: once one is gone, every file of
// the frame is asked of the server, and the frame's images take the files the
// server names now.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "AssetItemFixture.h"
#include "SoapWire.h"
#include "dtpZOLTStringUtils.h"

using namespace assetItems;

// Tests relinking over a logged-on connection: a frame gets two images, one stored file is
// deleted, and resetAssetPath has to bring in the current files for the whole frame. The relink
// handler is a single shared instance, so SetUp and TearDown both reset it to keep its done count
// and waiting assets from reaching another test. currentAssetsReply builds what the test server
// answers. The test then compares the request sent, the handler's state, the images' data and
// size, and the log.
class AssetItemRelinkTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    // The test looks for the missing file's line in the log, so the log has to be running before
    // any relinking starts.
    startLog({{category("generic/dtpPageItemAssetImport.cpp"), "info"}});
    setPreferences(0);
    dtpRelinkAssetHandler::resetForTesting();
    doc = std::make_unique<PageItemDocument>("relink");
  }
  void TearDown() override {
    // Takes things down in the reverse order of SetUp: the document first, then the handler, then
    // the base fixture.
    doc.reset();
    dtpRelinkAssetHandler::resetForTesting();
    dtpLogonTestFixture::TearDown();
  }

  // The object-list reply holding each asset object with its current file.
  static std::string currentAssetsReply(const std::vector<dtpAssetDetail>& assets) {
    std::string values;
    for (const dtpAssetDetail& asset : assets) {
      const std::string id = dtpZOLTStringUtils::toUTF8(asset.assetRef.objectID);
      // One ID serves as the value's name, its object ID and the asset's refObjectID. The width of
      // 7 and height of 9 match header-7x9.jpg, which the test passes in as content.
      values += "<value objectType=\"Asset\"><status>OK</status><name>" + id + "</name><objectID>" + id +
                "</objectID><assets refObjectTypeID=\"Asset\" refObjectVersion=\"" +
                dtpZOLTStringUtils::toUTF8(asset.version) +
                "\" editDate=\"01.12.26 09:30:00\" width=\"7\" height=\"9\"><name>" +
                dtpZOLTStringUtils::toUTF8(asset.name) + "</name><referenceType>Image</referenceType><refObjectID>" +
                id + "</refObjectID><content>" + base64Encode(asset.content.data(), asset.content.size()) +
                "</content></assets></value>";
    }
    return SoapWire::envelope("<obj:getObjectListResponse><result>" + values +
                              "</result></obj:getObjectListResponse>");
  }

  std::unique_ptr<PageItemDocument> doc;
};

TEST_F(AssetItemRelinkTest, OneMissingFileRelinksEveryFileOfTheFrameToTheServersCurrentFiles) {
  ASSERT_TRUE(logon());
  UIDRef frame = doc->frame(PMRect(0, 0, 100, 100));
  inZOLTPageItemHelper(frame).setZOLTPageItemData(linkData(product(), dtpAttribID(L"Image")));
  // A2 starts from a 4 by 5 file, so bounds of 7 by 9 after the relink show that its image took
  // the new one.
  file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image"), asset(L"A2", L"Image", "tiny-4x5.gif")});
  ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 2);
  // Stays empty if no stored file name begins with A2. The removal below then returns false and
  // stops the test.
  std::filesystem::path gone;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(processFolder()))
    if (entry.path().filename().string().rfind("A2", 0) == 0) gone = entry.path();
  ASSERT_TRUE(std::filesystem::remove(gone));

  // Version 2 is the mark by which the loop over the images later tells relinked ones.
  std::vector<dtpAssetDetail> current = {asset(L"A1", L"Image", "header-7x9.jpg", L"2"),
                                         asset(L"A2", L"Image", "header-7x9.jpg", L"2")};
  current[0].name = L"A1-now.img";
  current[1].name = L"A2-now.img";
  // The server answers with the current files of both assets.
  const std::string service = "/IntegrationAPI/ObjectRetrievalWS";
  // Forgets the requests made so far, so that the count of one below covers the relink alone.
  server->clearRequests();
  server->answerRaw(service, currentAssetsReply(current));
  itemOf(frame)->resetAssetPath(true);

  const std::vector<ZoltTestServer::Request> calls = server->requestsTo(service);
  // Both assets have to go out in a single call, so the two IDs are looked for in the same body.
  ASSERT_EQ(calls.size(), 1u);
  const std::string request = calls[0].body;
  EXPECT_NE(request.find("<objectID>A2</objectID>"), std::string::npos) << request;
  // The file still there is asked for too.
  EXPECT_NE(request.find("<objectID>A1</objectID>"), std::string::npos) << request;
  EXPECT_EQ(dtpRelinkAssetHandler::getInstance().getDoneCount(), 2);
  EXPECT_TRUE(dtpRelinkAssetHandler::getInstance().getAssetsToRelink().empty());
  UIDList images = inZOLTPageItemAssetHelper(frame).getDataLinkRefList();
  std::set<std::wstring> relinked;
  for (int32 i = 0; i < images.Length(); ++i) {
    const dtpZOLTPageItemDataHolder data = inZOLTPageItemHelper(images.GetRef(i)).getZOLTPageItemData();
    // An image with another version is passed over here, but its ID is then lacking in the set and
    // the comparison after the loop fails.
    if (data.RV != L"2") continue;
    relinked.insert(data.RO.objectID);
    PMRect bounds = zhost::Layout::pasteboardBounds(images.GetRef(i));
    EXPECT_EQ(double(bounds.Width()), 7);
    EXPECT_EQ(double(bounds.Height()), 9);
  }
  EXPECT_EQ(relinked, (std::set<std::wstring>{L"A1", L"A2"}));
  // Only the missing file is named as missing.
  EXPECT_NE(logText().find("Image " + gone.filename().string() + " not found. Relinking."), std::string::npos)
      << logText();
  EXPECT_EQ(logText().find("A1 not found"), std::string::npos) << logText();
}
