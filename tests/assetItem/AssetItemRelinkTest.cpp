// Relinking an asset frame's missing files: only they are asked of the
// server, and the frame's image takes the file the server names now.

#include <memory>
#include <string>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "AssetItemFixture.h"
#include "SoapWire.h"
#include "dtpZOLTStringUtils.h"

using namespace assetItems;

class AssetItemRelinkTest : public dtpLogonTestFixture {
 protected:
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({{category("generic/document/dtpPageItemAssetImport.cpp"), "info"}});
    setPreferences(0);
    dtpRelinkAssetHandler::resetForTesting();
    doc = std::make_unique<PageItemDocument>("relink");
  }
  void TearDown() override {
    dtpObjectRetrievalInterface::setCallHookForTesting(nullptr);
    doc.reset();
    dtpRelinkAssetHandler::resetForTesting();
    dtpLogonTestFixture::TearDown();
  }

  // The object-list reply holding the asset object with its current file.
  static std::string currentAssetReply(const dtpAssetDetail& asset) {
    const std::string id = dtpZOLTStringUtils::toUTF8(asset.assetRef.objectID);
    return SoapWire::envelope(
        "<obj:getObjectListResponse><result><value objectType=\"Asset\"><status>OK</status><name>" + id +
        "</name><objectID>" + id + "</objectID><assets refObjectTypeID=\"Asset\" refObjectVersion=\"" +
        dtpZOLTStringUtils::toUTF8(asset.version) + "\" editDate=\"01.12.26 09:30:00\" width=\"7\" height=\"9\"><name>" +
        dtpZOLTStringUtils::toUTF8(asset.name) + "</name><referenceType>Image</referenceType><refObjectID>" + id +
        "</refObjectID><content>" + base64Encode(asset.content.data(), asset.content.size()) +
        "</content></assets></value></result></obj:getObjectListResponse>");
  }

  std::unique_ptr<PageItemDocument> doc;
  std::vector<std::unique_ptr<SoapWire>> wires;
};

TEST_F(AssetItemRelinkTest, MissingFilesAreRelinkedToTheServersCurrentFiles) {
  ASSERT_TRUE(logon());
  UIDRef frame = doc->frame(PMRect(0, 0, 100, 100));
  inZOLTPageItemHelper(frame).setZOLTPageItemData(linkData(product(), dtpAttribID(L"Image")));
  file(product(), dtpAttribID(L"Image"), {asset(L"A1", L"Image"), asset(L"A2", L"Image", "tiny-4x5.gif")});
  ASSERT_EQ(itemOf(frame)->importAssetData(false, false, true, 0), 2);
  std::filesystem::path gone;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(processFolder()))
    if (entry.path().filename().string().rfind("A2", 0) == 0) gone = entry.path();
  ASSERT_TRUE(std::filesystem::remove(gone));

  dtpAssetDetail current = asset(L"A2", L"Image", "header-7x9.jpg", L"2");
  current.name = L"A2-now.img";
  dtpObjectRetrievalInterface::setCallHookForTesting([this, current](struct soap* soap) {
    wires.push_back(std::make_unique<SoapWire>(soap));
    wires.back()->reply(currentAssetReply(current));
  });
  itemOf(frame)->resetAssetPath(true);

  ASSERT_EQ(wires.size(), 1u);
  const std::string request = wires[0]->lastBody();
  EXPECT_NE(request.find("<objectID>A2</objectID>"), std::string::npos) << request;
  EXPECT_EQ(request.find("<objectID>A1</objectID>"), std::string::npos) << request;
  EXPECT_EQ(dtpRelinkAssetHandler::getInstance().getDoneCount(), 1);
  EXPECT_EQ(dtpRelinkAssetHandler::getInstance().getAssetsToRelink(),
            (std::set<dtpZOLTObjectRef>{dtpZOLTObjectRef(L"A1", L"Asset")}));
  UIDList images = inZOLTPageItemAssetHelper(frame).getDataLinkRefList();
  bool relinked = false;
  for (int32 i = 0; i < images.Length(); ++i) {
    const dtpZOLTPageItemDataHolder data = inZOLTPageItemHelper(images.GetRef(i)).getZOLTPageItemData();
    if (data.RO.objectID != L"A2") continue;
    relinked = true;
    EXPECT_EQ(data.RV, L"2");
    PMRect bounds = zhost::Layout::pasteboardBounds(images.GetRef(i));
    EXPECT_EQ(double(bounds.Width()), 7);
    EXPECT_EQ(double(bounds.Height()), 9);
  }
  EXPECT_TRUE(relinked);
  EXPECT_NE(logText().find("not found. Relinking."), std::string::npos) << logText();
}
