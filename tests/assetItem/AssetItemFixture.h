/*
 * Prepares asset frames whose import finds its answer in the retrieval service's cache. A test
 * makes a frame with assetFrame, files assets for the same object and attribute, runs the item
 * from itemOf and reads the frame back through linked. linkData and file both use context C and
 * workspace W, which lets the frame's lookup meet the filed answer. The service, the update counts
 * and the relink handler are shared through static access, so reset clears all three.
 */
#pragma once
// Asset frames in a real host document whose asset details are filed in the
// object retrieval service's cache, as a prefetch leaves them.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpAssetDetail.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemAsset.h"
#include "dtpRelinkAssetHandler.h"
#include "dtpUpdateCounts.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemHelper.h"

namespace assetItems {
// An asset with the bytes of a host fixture file; no file: never downloaded.
inline dtpAssetDetail asset(const std::wstring& id, const std::wstring& referenceType,
                            const std::string& file = "red-3x2.png", const std::wstring& version = L"1") {
  dtpAssetDetail a;
  a.assetRef = dtpZOLTObjectRef(id, L"Asset");
  a.referenceType = dtpAttribID(referenceType);
  a.version = version;
  a.name = id + L".img";
  // With no file name the content stays empty, which is what the import later sees as a missing
  // image.
  if (!file.empty()) {
    std::ifstream in(std::filesystem::path(ZOLT_FIXTURES_DIR) / "host" / file, std::ios::binary);
    a.content.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The tm fields count years from 1900, so 124 means 2024, and days of the month from 1, so a day
  // of 0 would fall into the month before.
  a.editDate.tm_year = 124;
  a.editDate.tm_mday = 1;
  return a;
}
// Link data of context C and workspace W showing the object's attribute.
inline dtpZOLTPageItemDataHolder linkData(const dtpZOLTObjectRef& object, const dtpAttribID& attribute,
                                          int32_t sizeOption = 2) {
  dtpZOLTPageItemDataHolder data;
  data.C = dtpContextID(L"C");
  data.W = dtpWorkspaceID(L"W");
  data.O = object;
  data.A = attribute;
  data.setAssetSizeOption(sizeOption);
  return data;
}
// Both helpers are built anew from the frame reference, so a call for each step reads what the
// frame itself stores and not what an earlier item remembers.
inline std::unique_ptr<dtpPageItemAsset> itemOf(const UIDRef& frame) {
  return std::make_unique<dtpPageItemAsset>(new inZOLTPageItemHelper(frame), new inZOLTPageItemAssetHelper(frame));
}
// What a prefetch files for the object's attribute in context C and workspace W.
inline void file(const dtpZOLTObjectRef& object, const dtpAttribID& attribute,
                 const std::vector<dtpAssetDetail>& assets) {
  dtpObjectRetrievalInterface& service = dtpObjectRetrievalInterface::getInstance();
  dtpObjectRetrievalInterface::CacheKey key(dtpContextID(L"C"), dtpWorkspaceID(L"W"), object, attribute, L"", L"");
  for (const dtpAssetDetail& a : assets) service.addAssetToCache(key, a);
}
// The assets linked in the frame, back to front.
inline std::vector<std::wstring> linked(const UIDRef& frame) {
  std::vector<std::wstring> ids;
  for (const dtpAssetDetail& a : inZOLTPageItemAssetHelper(frame).getBasicAssetDetails(false))
    ids.push_back(a.assetRef.objectID);
  return ids;
}
inline dtpZOLTObjectRef product() { return dtpZOLTObjectRef(L"P1", L"Product"); }
inline dtpZOLTObjectRef assetObject() { return dtpZOLTObjectRef(L"X1", L"Asset"); }
}  // namespace assetItems

class AssetItemTest : public LogFileTest {
 protected:
  AssetItemTest()
      : LogFileTest("zoltassetitem", "asset",
                    {{std::string("generic/dtpPageItemAssetImport.cpp"), "info"},
                     {std::string("generic/dtpPageItemAssetURL.cpp"), "info"},
                     {std::string("indesign/logicCode/inZOLTPageItemAssetHelper.cpp"), "warning"},
                     {"generic/dtpUpdateCounts.cpp", "info"},
                     {"getMountedLayerVersionData", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("assets");
  }
  void TearDown() override {
    // The document goes before the base fixture's teardown, in the reverse order of SetUp.
    doc.reset();
    LogFileTest::TearDown();
  }
  void reset() override {
    dtpObjectRetrievalInterface::resetForTesting();
    dtpUpdateCounts::resetForTesting();
    dtpRelinkAssetHandler::resetForTesting();
    LogFileTest::reset();
  }

  // The layer counts from 0: 0 is "Layer 1", and 1 is the first layer a test adds with newLayer.
  UIDRef assetFrame(const dtpZOLTPageItemDataHolder& data, const PMRect& bounds = PMRect(0, 0, 100, 100),
                    int32 layer = 0) {
    UIDRef frame = doc->frame(bounds, 0, layer);
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
    return frame;
  }
  // The log is emptied first, so the returned text holds what logUpdates writes and nothing older.
  // The counts are then zeroed, so the next report starts afresh; tests also call this just for
  // that and drop the text.
  std::string countReport() {
    takeLog();
    dtpUpdateCounts::getInstance().logUpdates(false);
    std::string report = takeLog();
    dtpUpdateCounts::getInstance().reset();
    return report;
  }
  // Looking takes the log away, so a test with several texts to check takes the log once and
  // searches its copy.
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
};
