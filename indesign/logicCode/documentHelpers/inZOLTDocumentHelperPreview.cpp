// The JPEG preview of a page, drawn by the host's snapshot utility into memory.
// The server decides whether previews are made, and at which resolution.

#include "IDocument.h"
#include "ILayout.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITaggedText.h"
#include "SnapshotUtilsEx.h"
#include "dtpAuthenticateInterface.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTVecUcharXfer.h"
#include "inZOLTDocumentHelperLogSource.h"

namespace {
constexpr const char* kCategory = "inZOLTDocumentHelper";
constexpr int32 kDrawingOptions = 0x1200;
constexpr double kTolerance = 1e-8;

// The area covered by the items of every page of the spread, in pasteboard coordinates; false when none.
bool itemsArea(IDataBase* db, ISpread* spread, PMRect& area) {
  InterfacePtr<IPageItemTypeUtils> typeUtils = inZOLTDocumentHelperInternal::queryUtils<IPageItemTypeUtils>();
  // The first item's bounds start the area, which keeps the rectangle's initial value out of the
  // result. The flag is also the return value, so the caller must not use the area when it is
  // false.
  bool any = false;
  for (int32 p = 0; p < spread->GetNumPages(); ++p) {
    UIDList items(db);
    spread->GetItemsOnPage(p, &items, false, false, true);
    for (int32 i = 0; i < items.Length(); ++i) {
      // Images count through the frames that hold them.
      if (typeUtils->IsGraphic(items.GetRef(i)) == 1) continue;
      PMRect b = inZOLTPageItemHelper::getItemBounds(items.GetRef(i));
      if (!any) {
        area = b;
        any = true;
        continue;
      }
      // Each edge moves only outwards, and only by more than the tolerance, so rounding noise
      // leaves it alone. If the area spans 10 to 50 and an item spans 4 to 40, the left edge
      // becomes 4 and the right edge stays at 50.
      if (b.Left() < area.Left() - kTolerance) area.Left(b.Left());
      if (b.Top() < area.Top() - kTolerance) area.Top(b.Top());
      if (b.Right() > area.Right() + kTolerance) area.Right(b.Right());
      if (b.Bottom() > area.Bottom() + kTolerance) area.Bottom(b.Bottom());
    }
  }
  return any;
}
}  // namespace

// Draws either the items of the page's spread, cropped to their common area, or the whole page,
// and then exports the drawing as JPEG into the returned vector. pageIndex counts from zero over
// the whole document. The vector is empty when previews are disabled or when a needed interface is
// absent. A failed draw is logged, and the export is still attempted.
std::vector<unsigned char> inZOLTDocumentHelper::getPagePreview(int32_t pageIndex, bool itemsOnly,
                                                                int32_t zoomPercent) {
  dtpAuthenticateInterface& auth = dtpAuthenticateInterface::getInstance();
  std::wstring setting = auth.getConfigValue(L"DTPPagePreviewImage");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "pageIndex %d, items %d, zoom %d - setting %ls\n", pageIndex,
                        int(itemsOnly), zoomPercent, setting.c_str());
  std::vector<unsigned char> result;
  if (setting == L"disabled") return result;

  IDataBase* db = document.GetDataBase();
  InterfacePtr<IPageList> pageList;
  // The page list is queried only when the reference has a database; otherwise the pointer stays
  // empty and the check below ends the call.
  if (db) pageList = InterfacePtr<IPageList>(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return result;
  }
  UID pageUID = pageList->GetNthPageUID(pageIndex);
  double resolution = dtpZOLTStringUtils::toDouble(auth.getConfigValue(L"DTP_JPEG_DPI_"));
  // A resolution of 0 would leave nothing to draw with, so it becomes 72. The zoom is a separate
  // factor: 50 percent gives a scale of 0.5 at the same resolution.
  if (resolution == 0) resolution = 72.0;
  double scale = zoomPercent / 100.0;
  // Only this one value lowers the quality; every other setting that gets here draws at full
  // resolution.
  bool fullResolution = setting != L"Low-resolution";

  std::unique_ptr<SnapshotUtilsEx> snapshot;
  // Begins as the index in the document and becomes the index within the spread as the loop below
  // passes spreads.
  int32_t indexInSpread = pageIndex;
  if (itemsOnly) {
    InterfacePtr<ISpreadList> spreadList(document);
    if (!spreadList) {
      DTP_ASSERT(spreadList);
      return result;
    }
    InterfacePtr<ISpread> pageSpread;
    // Finds the spread holding the page by taking off the page count of each spread passed. With
    // spreads of 1, 2 and 2 pages, index 4 becomes 3, then 1, which is less than 2, so the page is
    // the second one of the third spread. If the spreads run out, pageSpread stays empty and the
    // whole page is drawn instead.
    for (int32 s = 0; s < spreadList->GetSpreadCount() && !pageSpread; ++s) {
      InterfacePtr<IGeometry> nthSpreadGeom(db, spreadList->GetNthSpreadUID(s));
      if (!nthSpreadGeom) {
        DTP_ASSERT(nthSpreadGeom);
        return result;
      }
      InterfacePtr<ISpread> theSpread(nthSpreadGeom, PMIID(ISpread::kDefaultIID));
      if (!theSpread) {
        DTP_ASSERT(theSpread);
        return result;
      }
      if (indexInSpread < theSpread->GetNumPages())
        pageSpread = theSpread;
      else
        indexInSpread -= theSpread->GetNumPages();
    }
    PMRect area;
    // A spread without items has no area to crop to, so it also falls through to the snapshot of
    // the whole page.
    if (pageSpread && itemsArea(db, pageSpread, area)) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "construct snapShotUtils 1\n");
      InterfacePtr<ITransform> spreadTransform(pageSpread, PMIID(ITransform::kDefaultIID));
      // itemsArea measures in pasteboard coordinates, but the snapshot is made relative to the
      // spread, so the rectangle must be converted before it is passed on.
      inZOLTCompatUtils::transformPasteboardRectToInner(spreadTransform, &area);
      snapshot = std::make_unique<SnapshotUtilsEx>(area, PMMatrix(1, 0, 0, 1, 0, 0), ::GetUIDRef(pageSpread), scale,
                                                   scale, resolution, resolution, 1.0, 1, false, false);
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "draw snapShotUtils 1\n");
      ErrorCode code = snapshot->Draw(pageUID, kDrawingOptions, fullResolution, 3.0, 1, 0, nil, nil, 0);
      if (code != kSuccess)
        dtpLogMessage(DTP_SRC, kLogError,
                      "Snapshot error drawing items. Document: %ls, page index: %d. Error Code: %d \n",
                      getDocumentName().c_str(), indexInSpread, int(code));
    }
  }
  // Must be noted before the fallback below, since afterwards a snapshot exists in both cases. It
  // selects which index the export error reports: the one within the spread or the one in the
  // document.
  const bool itemsSnapshot = snapshot != nullptr;
  // Reached when the whole page was asked for, and also when an items-only request found no spread
  // or no items.
  if (!snapshot) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "construct snapShotUtils 2\n");
    snapshot = std::make_unique<SnapshotUtilsEx>(UIDRef(db, pageUID), scale, scale, resolution, 72.0, 0.0, 1, false,
                                                 false);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "draw snapShotUtils 2\n");
    ErrorCode code = snapshot->Draw(kDrawingOptions, fullResolution, 3.0, 1, 0, nil, nil, 0);
    if (code != kSuccess)
      dtpLogMessage(DTP_SRC, kLogError, "Snapshot error drawing page. Document: %ls, page index: %d. Error Code: %d \n",
                    getDocumentName().c_str(), pageIndex, int(code));
  }

  // The sink feeds the result vector and is declared before the stream, so it outlives the stream
  // that writes through it.
  inZOLTVecUcharXfer sink(result);
  std::unique_ptr<zhost::ByteStream> memStream = StreamUtil::CreateMemoryStreamWrite(&sink, false, true);
  if (!memStream) {
    DTP_ASSERT(memStream);
    return result;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "ExportImageToJPEG\n");
  ErrorCode code = snapshot->ExportImageToJPEG(memStream.get(), 0, 2, false);
  // Releasing the stream writes its last block into the vector.
  memStream.reset();
  // Tested only after the stream is released, so the vector is complete in either case. After an
  // error the caller still gets whatever bytes had arrived by then.
  if (code != kSuccess)
    dtpLogErrorAlert(DTP_SRC, "Error exporting to JPEG. Document: %ls, page index: %d. Error Code: %d \n",
                     getDocumentName().c_str(), itemsSnapshot ? indexInSpread : pageIndex, int(code));
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done\n");
  return result;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
