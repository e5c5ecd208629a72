#pragma once
// Document functions on a real host document over the stand-in server: a
// logged-on connection, one document of one page (612 x 792 points, spread
// coordinates -306..306 and -396..396), and frames carrying place and link data.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../documentCache/DocumentCacheFixture.h"
#include "../support/EqualColumns.h"
#include "../support/PageItemDocument.h"
#include "dtpDocument.h"
#include "dtpLog.h"
#include "dtpProcessFolderChange.h"
#include "dtpPageItem.h"
#include "dtpPagePlaceData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"

class DocFunctionsTest : public DocumentCacheTest {
 protected:
  void SetUp() override {
    DocumentCacheTest::SetUp();
    startLog({{"dtpRelinkAssetHandler", "info"}, {"dtpReapplyPubTemplateHandler", "debug"}});
    // The log is running already: it reads the new rules when told.
    dtpLog::getInstance().update(&dtpProcessFolderChange::instance());
    doc = std::make_unique<PageItemDocument>("functions");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    document.reset();
    doc.reset();
    DocumentCacheTest::TearDown();
  }

  dtpDocumentHelper& helper() { return *document->getDocumentHelper(); }

  // A frame on the layer with the place record (when it has one) and link data of the frame type.
  UIDRef placedFrame(const PMRect& bounds, const dtpZOLTPlaceDataHolder& record, int32_t frameType = 0,
                     int32 spread = 0, int32 layer = 0, const std::set<std::wstring>& versions = {}) {
    UIDRef frame = doc->frame(bounds, spread, layer);
    if (!record.AMO.isEmpty() || !record.S.empty() || !record.O.isEmpty()) {
      doc->mark(frame, doc->element(doc->rootElement(), "ZOLTPLACE"), "Item");
      EXPECT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(record));
    }
    dtpZOLTPageItemDataHolder data;
    data.FT = frameType;
    data.versions = versions;
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
    return frame;
  }
  static dtpZOLTPlaceDataHolder mountRecord(const std::wstring& object, int64_t nthInSection,
                                            const std::wstring& section = L"SEC-1") {
    dtpZOLTPlaceDataHolder record;
    record.AMO = dtpZOLTObjectRef(object, L"Product");
    record.S = section;
    record.NS = nthInSection;
    return record;
  }
  PMRect boundsOf(const UIDRef& frame) const { return zhost::Layout::pasteboardBounds(frame); }

  dtpPagePlaceData columns(int32_t pageIndex) {
    dtpPagePlaceData page;
    EXPECT_TRUE(helper().getColumnCount(page, pageIndex));
    return page;
  }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};
