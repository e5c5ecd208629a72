// Relinking a whole document's assets against the stand-in server: frames on
// the page and in groups are relinked, locked ones never tried, and what is
// left over is named in the reply and the alert.

#include <gtest/gtest.h>

#include "../assetItem/AssetItemFixture.h"
#include "DocFunctionsFixture.h"
#include "HostTesting.h"
#include "ITableCommands.h"
#include "ITextFrame.h"
#include "dtpRelinkAssetHandler.h"

// Runs the relink handler over a document whose frames were filled from cached files, then
// compares its XML reply, its alerts or log line, and the requests that reached the server. The
// frames are placed first; only then does the server get answers carrying version 2 of an asset,
// so a renewed link can be told from the old one. The handler is one shared instance whose done
// count outlasts a run, so it is reset before and after each test.
class RelinkAssetsTest : public DocFunctionsTest {
 protected:
  void SetUp() override {
    DocFunctionsTest::SetUp();
    dtpRelinkAssetHandler::resetForTesting();
    zhost::StringTable::set("0xa7a00kZOLTAssetRelinkKey", "Relink assets");
    zhost::StringTable::set("0xa7a00kZOLTAssetRelinkDoneKey", "assets relinked");
    zhost::StringTable::set("0xa7a00kZOLTAssetRelinkErrKey", "Not relinked:");
  }
  void TearDown() override {
    dtpRelinkAssetHandler::resetForTesting();
    DocFunctionsTest::TearDown();
  }

  // A frame of the product's images holding the assets, placed from the cache.
  UIDRef imageFrame(const PMRect& bounds, const std::wstring& attribute, const std::vector<std::wstring>& assets,
                    int32 layer = 0) {
    // The frame gets its link to product and attribute first, because the import works from the
    // frame alone and is handed neither of them.
    UIDRef frame = doc->frame(bounds, 0, layer);
    inZOLTPageItemHelper(frame).setZOLTPageItemData(
        assetItems::linkData(assetItems::product(), dtpAttribID(attribute)));
    std::vector<dtpAssetDetail> details;
    for (const std::wstring& id : assets) details.push_back(assetItems::asset(id, attribute));
    // The files are stored under the same product and attribute as the frame's link, and before
    // the import. The import is expected to return the number of assets placed, so {A1, A2} must
    // give 2.
    assetItems::file(assetItems::product(), dtpAttribID(attribute), details);
    EXPECT_EQ(assetItems::itemOf(frame)->importAssetData(false, false, true, 0), int(assets.size()));
    return frame;
  }
  // The server's answer for an asset object with its current file.
  void answerCurrentFile(const std::wstring& id, int times = 1) {
    // The id serves as name, object ID and file reference alike, so an answer for A2 fits only A2.
    // Its refObjectVersion of 2 is what a relinked image later shows as its RV.
    const std::string name = dtpZOLTStringUtils::toUTF8(id);
    const dtpAssetDetail current = assetItems::asset(id, L"Image", "header-7x9.jpg", L"2");
    server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                      ZoltTestServer::envelope(
                          "<obj:getObjectListResponse><result><value objectType=\"Asset\"><status>OK</status><name>" +
                          name + "</name><objectID>" + name +
                          "</objectID><assets refObjectTypeID=\"Asset\" refObjectVersion=\"2\" editDate=\"01.12.26 "
                          "09:30:00\" width=\"7\" height=\"9\"><name>" + name +
                          "-now.jpg</name><referenceType>Image</referenceType><refObjectID>" + name +
                          "</refObjectID><content>" + base64Encode(current.content.data(), current.content.size()) +
                          "</content></assets></value></result></obj:getObjectListResponse>"),
                      times);
  }
  static std::vector<std::pair<int, std::string>> alertRecords() {
    std::vector<std::pair<int, std::string>> records;
    for (const auto& alert : zhost::testing::alerts()) records.emplace_back(int(alert.kind), alert.text);
    return records;
  }
};

TEST_F(RelinkAssetsTest, FramesOnThePageAndInGroupsAreRelinkedAndFailuresNamed) {
  UIDRef plain = imageFrame(PMRect(-200, -200, -100, -100), L"Image", {L"A1", L"A2"});
  // This frame goes into a group with an empty one, so A3 is reached only if the handler looks
  // inside groups.
  UIDRef member = imageFrame(PMRect(0, -200, 100, -100), L"Detail", {L"A3"});
  UIDRef other = doc->frame(PMRect(0, 0, 50, 50));
  doc->group({member, other});
  ASSERT_NE(doc->newLayer("Locked", false), kInvalidUID);
  // The frame has to be filled before its layer is locked.
  imageFrame(PMRect(0, 100, 100, 200), L"Logo", {L"A4"}, 1);
  ASSERT_EQ(doc->lockLayer(1), kSuccess);
  // The server has a current file for A2 and A3 only.
  answerCurrentFile(L"A2");
  answerCurrentFile(L"A3");
  // Only the requests of the run itself are to be counted below.
  server->clearRequests();
  zhost::testing::clearAlerts();

  const std::wstring reply = dtpRelinkAssetHandler::getInstance().perform(*document, false);

  // A2 and A3 make the count of 2. A1 has no answer and becomes the problem object, while A4 on
  // the locked layer counts as neither done nor failed.
  EXPECT_EQ(reply, L"<relinkAssets DoneCount=\"2\" ><ProblemObject O=\"A1\" OT=\"Asset\" /></relinkAssets>");
  EXPECT_EQ(calls("ObjectRetrievalWS"), 2u);  // the locked frame is never tried
  // A failed asset keeps its place in the frame: A1 is still linked, now behind the renewed A2.
  EXPECT_EQ(assetItems::linked(plain), (std::vector<std::wstring>{L"A2", L"A1"}));
  EXPECT_EQ(alertRecords(), (std::vector<std::pair<int, std::string>>{
                                {zhost::AlertRecord::kError,
                                 "Relink assets\n2 assets relinked\nNot relinked: A1"}}));
}

TEST_F(RelinkAssetsTest, ARunWithoutFailuresIsAnInformationOrOnlyALogLine) {
  placedFrame(PMRect(0, 0, 50, 50), dtpZOLTPlaceDataHolder());
  // With nothing relinked the reply carries no DoneCount at all, though the alert still says 0.
  EXPECT_EQ(dtpRelinkAssetHandler::getInstance().perform(*document, false), L"<relinkAssets />");
  EXPECT_EQ(alertRecords(), (std::vector<std::pair<int, std::string>>{
                                {zhost::AlertRecord::kInformation, "Relink assets\n0 assets relinked"}}));

  // Alerts and log are emptied so that the second run, with true as its last argument, is judged
  // alone.
  zhost::testing::clearAlerts();
  takeLog();
  EXPECT_EQ(dtpRelinkAssetHandler::getInstance().perform(*document, true), L"<relinkAssets />");
  EXPECT_TRUE(alertRecords().empty());
  EXPECT_NE(takeLog().find("Relink assets [0 assets relinked]"), std::string::npos);
  EXPECT_EQ(calls("ObjectRetrievalWS"), 0u);
}

TEST_F(RelinkAssetsTest, AssetsAnchoredInTableCellsAreRelinked) {
  UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(-200, -200, 100, 100));
  UIDRef story = zhost::Text::story(frame);
  zhost::TextTables::insertTable(story, 0, 1, 1, 60.0, 100.0);
  // The image is filled while it still stands on the page and is anchored in the cell afterwards.
  UIDRef image = imageFrame(PMRect(200, 200, 240, 240), L"Image", {L"A5"});
  // The only cell's text starts behind the table's anchor and the final return.
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 2, image.GetUID()));
  answerCurrentFile(L"A5", 0);

  const std::wstring reply = dtpRelinkAssetHandler::getInstance().perform(*document, false);
  server->resetFailures();
  EXPECT_EQ(reply.find(L"ProblemObject"), std::wstring::npos) << reply;
  // Only a lower bound is set, so the test does not depend on how often the walk meets the
  // anchored frame.
  EXPECT_GE(dtpRelinkAssetHandler::getInstance().getDoneCount(), 1);
  // The list is read afresh from the frame. Exactly one image shows that the new version replaced
  // the old one instead of joining it.
  UIDList images = inZOLTPageItemAssetHelper(image).getDataLinkRefList();
  ASSERT_EQ(images.Length(), 1);
  EXPECT_EQ(inZOLTPageItemHelper(images.GetRef(0)).getZOLTPageItemData().RV, L"2");
}
