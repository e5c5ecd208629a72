#pragma once
// Automatic pagination over the stand-in host and server: a logged-on
// connection, a publication template made here (spread 1: one page of two
// columns with a header frame; spread 2: one page of three columns) that the
// canned replies hand out for VER-STD, frames with place records, and access
// to the engine's state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../documentCache/DocumentCacheFixture.h"
#include "../support/EqualColumns.h"
#include "../support/PageItemDocument.h"
#include "dtpAutoPlaceHandler2.h"
#include "dtpPageItem.h"
#include "inZOLTDocumentHelper.h"
#include "ILayout.h"
#include "inZOLTPageItemHelper.h"

class dtpAutoPlaceHandler2Test : public DocumentCacheTest {
 protected:
  using Engine = dtpAutoPlaceHandler2;
  static constexpr double kPageHalfWidth = 306;  // pages of 612 x 792, spreads centred on their pages
  static constexpr double kPageHalfHeight = 396;
  static constexpr double kSpreadStep = 1000;    // pasteboard distance of consecutive one-page spreads

  void SetUp() override {
    DocumentCacheTest::SetUp();
    startLog({{"dtpAutopage", "debug"},
              {"columnBalancing", "debug"},
              {"trace", "finest"},
              {category("generic/dtpXMLElement.cpp"), "finest"},
              {category("generic/placeHandling/dtpAutoPlaceHandler2.cpp"), "finest"},
              {category("generic/placeHandling/dtpAutoPlaceHandler2Request.cpp"), "finest"},
              {category("generic/placeHandling/dtpAutoPlaceHandler2Records.cpp"), "finest"},
              {category("generic/placeHandling/dtpAutoPlaceHandler2Mount.cpp"), "finest"},
              {category("generic/placeHandling/dtpAutoPlaceHandler2MountKinds.cpp"), "finest"}});
  }

  // ---- the engine's state ----
  static Engine::SectionData& section(Engine& e) { return e.fCurrentSectionData; }
  static dtpVersionDetail& version(Engine& e) { return e.fVersionDetail; }
  static int32_t& pageIndex(Engine& e) { return e.fCurrentPageIndex; }
  static uint64_t& column(Engine& e) { return e.fColumn; }
  static int32_t& nthOnPage(Engine& e) { return e.fNthOnPage; }
  static int32_t& nthInColumn(Engine& e) { return e.fNthInColumn; }
  static bool& stopPaginating(Engine& e) { return e.fStopPaginating; }
  static std::vector<int64_t>& endedPages(Engine& e) { return e.fMountEndedPages; }
  static std::vector<Engine::SectionData>& history(Engine& e) { return e.fSectionHistory; }
  static dtpLayerMap& layerMap(Engine& e) { return e.fLayerMap; }
  static Engine::Params& params(Engine& e) { return e.fParams; }
  static dtpDocument& ownDoc(Engine& e) { return e.fOwnDoc; }
  static bool& objectIsModule(Engine& e) { return e.fObjectIsModule; }
  static bool& moduleObjectEmpty(Engine& e) { return e.fModuleObjectEmpty; }

  // The section's data from the server, as a mount entry sets it.
  static void startSection(Engine& e, const std::wstring& sectionID = L"SEC-AUTOPAGE") {
    e.fCurrentSectionData =
        Engine::SectionData(e.fVersionDetail, dtpZOLTObjectRef::createPublicationSectionObjectRef(sectionID), 0);
  }

  // ---- the publication template ----
  std::string publicationTemplateBytes() {
    const std::filesystem::path path = root / "scratch" / "Spring.indd";
    std::filesystem::create_directories(path.parent_path());
    PageItemDocument pub("Spring");
    zhost::Documents::addSpread(pub.db());
    inZOLTDocumentHelper helper(pub.doc);
    setEqualColumns(helper, 0, 2);
    setEqualColumns(helper, 1, 3);
    // A header applied to every page (frame type 1), on the layer the version maps.
    EXPECT_NE(pub.newLayer("Products", false), kInvalidUID);
    UIDRef header = pub.frame(PMRect(-270, -390, 270, -370), 0, 1);
    dtpPageItem item(new inZOLTPageItemHelper(header));
    dtpZOLTPageItemDataHolder data;
    data.FT = 1;
    item.setZOLTPageItemData(data);
    EXPECT_EQ(zhost::Documents::save(pub.db(), path.string()), kSuccess);
    zhost::Documents::close(pub.db());
    std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
  }
  // The replies that open the publication template of the version.
  void answerPublicationTemplate() {
    const std::string content = publicationTemplateBytes();
    server->answerPublicationTemplate(base64Encode(content.data(), content.size()), "Spring.indd", 2);
  }

  std::unique_ptr<Engine> makeEngine(const std::wstring& request, bool inPlace = false,
                                     dtpDocument* destination = nullptr, int32_t startPage = 0) {
    answerPublicationTemplate();
    auto engine = std::make_unique<Engine>(Engine::Params(request), inPlace, destination, startPage);
    EXPECT_NE(engine->getPubTemplate(), nullptr);
    return engine;
  }
  // An engine on its new document of one page, started on SEC-AUTOPAGE.
  std::unique_ptr<Engine> engineWithDocument() {
    auto engine = makeEngine(L"<autopage2 V=\"VER-STD\"><mount sectionID=\"SEC-AUTOPAGE\"/></autopage2>");
    startSection(*engine);
    engine->createDocFromPubTemplate();
    EXPECT_NE(engine->getDestDoc().getDocumentHelper(), nullptr);
    return engine;
  }

  // ---- pages and columns of a destination ----
  static dtpPagePlaceData columnsOf(Engine& e, int32_t page) {
    dtpPagePlaceData data;
    e.getDestDoc().getDocumentHelper()->getColumnData(data, page, false, {});
    return data;
  }
  static int32_t pageCount(Engine& e) { return e.getDestDoc().getDocumentHelper()->getNumPages(); }
  static dtpDocPoint position(Engine& e) { return {e.getPlaceData().getX(), e.getPlaceData().getY()}; }
  static void moveTo(Engine& e, double x, double y) { e.getPlaceData().setMountPosition(x, y); }

  // ---- frames with place records ----
  // A frame on the spread (spread coordinates: the page spans -306..306 and
  // -396..396) carrying the place record.
  static std::unique_ptr<dtpPageItem> placedFrame(const PageItemDocument& doc, int32 spread, const PMRect& bounds,
                                                  const dtpZOLTPlaceDataHolder& record) {
    UIDRef frame = doc.frame(bounds, spread);
    doc.mark(frame, doc.element(doc.rootElement(), "ZOLTPLACE"), "Item");
    EXPECT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(record));
    return std::make_unique<dtpPageItem>(new inZOLTPageItemHelper(frame));
  }
  // A frame on a page of the engine's destination, left and top from the page's
  // top left corner.
  static std::unique_ptr<dtpPageItem> frameOnPage(Engine& e, int32_t pageIndex, const PMRect& onPage,
                                                  const dtpZOLTPlaceDataHolder& record) {
    auto* host = dynamic_cast<inZOLTDocumentHelper*>(e.getDestDoc().getDocumentHelper());
    if (host == nullptr) return nullptr;
    PageItemDocument view("view");
    view.doc = host->getDocumentRef();
    IDataBase* db = view.db();
    InterfacePtr<IPageList> pages(view.doc, PMIID(IPageList::kDefaultIID));
    const UID page = pages->GetNthPageUID(pageIndex);
    InterfacePtr<IHierarchy> hierarchy(db, page, PMIID(IHierarchy::kDefaultIID));
    const UID spreadUID = hierarchy->GetSpreadUID();
    InterfacePtr<ISpreadList> spreads(view.doc, PMIID(ISpreadList::kDefaultIID));
    int32 spreadIndex = 0;
    while (spreadIndex < spreads->GetSpreadCount() && spreads->GetNthSpreadUID(spreadIndex) != spreadUID) ++spreadIndex;
    // A spread's inner origin is the centre of its pages.
    const PMRect pageBounds = zhost::Layout::pasteboardBounds(UIDRef(db, page));
    const PMRect spreadBounds = zhost::Layout::pasteboardBounds(UIDRef(db, spreadUID));
    const double dx = pageBounds.Left() - (spreadBounds.Left() + spreadBounds.Right()) / 2;
    const double dy = pageBounds.Top() - (spreadBounds.Top() + spreadBounds.Bottom()) / 2;
    return placedFrame(view, spreadIndex,
                       PMRect(onPage.Left() + dx, onPage.Top() + dy, onPage.Right() + dx, onPage.Bottom() + dy),
                       record);
  }
  static dtpZOLTPlaceDataHolder placeRecord(const std::wstring& section, int64_t nth,
                                            const dtpZOLTObjectRef& mountObject = {}) {
    dtpZOLTPlaceDataHolder record;
    record.S = section;
    record.NS = nth;
    record.AMO = mountObject;
    return record;
  }
};
