#pragma once
// Variant plans against the stand-in server: a logged-on connection, the
// sample catalogue's planned page with markets (PP-GARDEN-3: the German market
// is the default of its context and the base of the Austrian one), and a host
// document whose frames carry the link data and place records of a mount.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../documentCache/DocumentCacheFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpDocument.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpUpdateCounts.h"
#include "dtpVariantFlatPlanHandler.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"

class VariantPlanTest : public DocumentCacheTest {
 protected:
  static inline const std::wstring kPlanID = L"PP-GARDEN-3";
  static inline const std::wstring kGerman = L"VER-DE";
  static inline const std::wstring kAustrian = L"VER-AT";
  static inline const std::wstring kAustrianSale = L"VER-AT-SALE";
  static inline const std::wstring kGermanName = L"German market (Standard - Deutsch)";
  static inline const std::wstring kAustrianName = L"Austrian market (Deutsch)";
  static inline const std::wstring kAustrianSaleName = L"Austrian sale prices (Deutsch)";

  void SetUp() override {
    DocumentCacheTest::SetUp();
    // The log reads its options once: start it again with the handler's categories.
    dtpLog::resetForTesting();
    startLog({{"dtpCachedDoc", "debug"},
              {"trace", "finest"},
              {"dtpVariantPlanHandler", "debug"},
              {"writePlaceScript", "debug"},
              {"generic/placeHandling/dtpVariantFlatPlanHandler.cpp", "debug"}});
    zhost::StringTable::set("0xa7a00kZOLTDefaultVariantKey", "Standard");
    plan = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(
        dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"DE"),
                               dtpZOLTObjectRef::createPlannedPageObjectRef(kPlanID), dtpContextID(L"DE"), L"", L""),
        true);
    ASSERT_EQ(plan.pagePlan.planVariants.size(), 2u);
    doc = std::make_unique<PageItemDocument>("market");
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    document.reset();
    doc.reset();
    dtpUpdateCounts::resetForTesting();
    dtpZOLTLogicEvent::resetForTesting();
    DocumentCacheTest::TearDown();
  }

  // The index of the layer of that name in the document, made when missing.
  static int32 layerIndex(PageItemDocument& d, const std::wstring& name) {
    InterfacePtr<ILayerList> list(d.doc, PMIID(ILayerList::kDefaultIID));
    const PMString text(dtpZOLTStringUtils::toUTF8(name).c_str());
    if (list->FindByName(text) < 0) {
      EXPECT_NE(d.newLayer(dtpZOLTStringUtils::toUTF8(name).c_str(), false), kInvalidUID);
    }
    return list->FindByName(text);
  }
  // A frame on the layer of the document, mounted for the version from the plan's cell.
  static UIDRef mountedOn(PageItemDocument& d, const std::wstring& layer, const std::wstring& objectID,
                          const std::wstring& version, const std::wstring& cellID, double top = 100,
                          const std::wstring& planID = kPlanID, int32 spread = 0) {
    UIDRef frame = d.frame(PMRect(100, top, 200, top + 40), spread, layerIndex(d, layer));
    dtpZOLTPageItemDataHolder data;
    data.O = dtpZOLTObjectRef(objectID, L"Product");
    data.C = dtpContextID(L"DE");
    data.MC = dtpContextID(L"DE");
    data.W = dtpWorkspaceID(L"Main");
    data.MO = version;
    if (!version.empty()) data.versions.insert(version);
    inZOLTPageItemHelper helper(frame);
    helper.setZOLTPageItemData(data);
    d.mark(frame, d.rootElement(), "ZOLTPLACE");
    dtpZOLTPlaceDataHolder record;
    record.O = data.O;
    record.PL = planID;
    record.CID = cellID;
    EXPECT_TRUE(helper.setPlaceDataHolder(record));
    return frame;
  }
  UIDRef mounted(const std::wstring& layer, const std::wstring& objectID, const std::wstring& version,
                 const std::wstring& cellID, double top = 100, const std::wstring& planID = kPlanID) {
    return mountedOn(*doc, layer, objectID, version, cellID, top, planID);
  }

  // Each frame of the document as "layer|object|version|cell".
  std::multiset<std::wstring> frames() {
    std::multiset<std::wstring> found;
    const dtpPageItemIteratorFilter filter(true, true, true, false, false, false, false, false, false, false);
    document->forEachPageItem(filter, [&](dtpPageItem& item, const dtpPageItemIterator&) {
      found.insert(item.getLayerName() + L"|" + item.getZOLTPageItemData().O.objectID + L"|" +
                   item.getZOLTPageItemData().getVersionID() + L"|" + item.getPlaceDataHolder().CID);
    });
    return found;
  }
  std::set<std::wstring> layers(bool visibleOnly = false) {
    return document->getDocumentHelper()->getLayers(visibleOnly);
  }

  dtpObjectDetail plan;
  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};
