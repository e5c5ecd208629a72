// Page descriptions, page rectangles by number, the page under a point and
// unit conversion.

#include "IDocument.h"
#include "ILayout.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTDocumentHelperLogSource.h"

using inZOLTDocumentHelperInternal::pasteboardBounds;

// Clears the description first, then fills in bounds, margins and columns in that order, each
// resting on the one before. On a false return the parts read so far stay filled in, so callers
// should use the description only after true.
bool inZOLTDocumentHelper::getPageInfo(dtpPageInfo& info, int32_t pageIndex) {
  info = dtpPageInfo();
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  if (pageIndex < 0 || pageIndex >= pageList->GetPageCount()) return false;
  UIDRef page(document.GetDataBase(), pageList->GetNthPageUID(pageIndex));
  InterfacePtr<IGeometry> pageGeometry(page);
  if (!pageGeometry) {
    DTP_ASSERT(pageGeometry);
    return false;
  }
  PMRect bounds;
  pasteboardBounds(page, bounds);
  // The description carries the number the page shows, not its position.
  info.pageIndex = getPageNumber(pageIndex);
  info.bounds = {bounds.Left(), bounds.Top(), bounds.Right(), bounds.Bottom()};

  InterfacePtr<IMargins> margins(page);
  if (!margins) {
    DTP_ASSERT(margins);
    return false;
  }
  PMReal left, top, right, bottom;
  margins->GetMargins(&left, &top, &right, &bottom, 1);
  // The host gives margins as distances from the page edges. They become a rectangle in the same
  // coordinates as the bounds: added on the left and top, subtracted on the right and bottom. A
  // page from 0 to 600 with side margins of 36 gives 36 to 564.
  info.margin = {info.bounds.left + left, info.bounds.top + top, info.bounds.right - right,
                 info.bounds.bottom - bottom};

  InterfacePtr<IColumns> columns(page);
  if (!columns) {
    DTP_ASSERT(columns);
    return false;
  }
  int32 orientation = columns->GetOrientation(1);
  std::vector<PMReal> positions;
  columns->GetColumns(&positions, 1);
  const dtpPageInfo::Rect& m = info.margin;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "inZOLTDocumentHelper", "Column direction %d, position %d, %f\n",
                          orientation != 0 ? 1 : 0, int(i), double(positions[i]));
  }
  // Positions come in pairs of start and end, measured from the margin. With m.left at 36, the
  // positions 0, 200, 212, 412 give columns from 36 to 236 and from 248 to 448. The test on i + 1
  // leaves out a last position without a partner.
  for (std::size_t i = 0; i + 1 < positions.size(); i += 2) {
    double a = positions[i], b = positions[i + 1];
    // With a nonzero orientation the pairs run down the page, and each column spans the full width
    // between the margins.
    if (orientation != 0)
      info.columns.push_back({m.left, m.top + a, m.right, m.top + b});
    else
      info.columns.push_back({m.left + a, m.top, m.left + b, m.bottom});
  }
  return true;
}

namespace {
// The host's millimetre unit, one reference, or nil (asserted).
IUnitOfMeasure* queryMillimetres() {
  ISession* session = inZOLTCompatUtils::getExecutionContextSession();
  InterfacePtr<IMeasurementSystem> ms;
  if (session) ms = InterfacePtr<IMeasurementSystem>(session, PMIID(IMeasurementSystem::kDefaultIID));
  if (!ms) {
    DTP_ASSERT(ms);
    return nil;
  }
  InterfacePtr<IUnitOfMeasure> unit(ms->QueryUnitOfMeasure(ms->Location(ClassID(kMillimetresUnitBoss))));
  if (!unit) {
    DTP_ASSERT(unit);
    return nil;
  }
  // Hands the reference over to the caller, who has to hold it in an InterfacePtr, as both
  // conversions below do, or it is never released.
  return unit.forget();
}
}  // namespace

double inZOLTDocumentHelper::convertMillimetresToPoints(double millimetres) {
  InterfacePtr<IUnitOfMeasure> unit(queryMillimetres());
  // Without the unit the result is 0, which a caller cannot tell from a converted 0.
  return unit ? double(unit->UnitsToPoints(millimetres)) : 0;
}

void inZOLTDocumentHelper::convertDTPToMillimetres(double& value) {
  InterfacePtr<IUnitOfMeasure> unit(queryMillimetres());
  // Converts in place. Without the unit the value stays as it was, still in points.
  if (unit) value = unit->PointsToUnits(value);
}

// Takes the number shown on the page, not its position, and may add pages to the document to reach
// it.
bool inZOLTDocumentHelper::getPageNCoordinates(int32_t pageNumber, double rect[4]) {
  InterfacePtr<IDocument> doc(document);
  if (!doc) {
    DTP_ASSERT(doc);
    return false;
  }
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  // In a document of three pages that starts at number 5, page 9 has index 4, so the loop below
  // adds two pages before the rectangle is read.
  int32 index = pageNumber - getPageNumber(0);
  // A number before the first page names no page.
  if (index < 0) return false;
  while (index >= pageList->GetPageCount()) {
    // Each round must add a page, or the loop would never end.
    int32 before = pageList->GetPageCount();
    if (!createPage() || pageList->GetPageCount() <= before) return false;
  }
  UIDRef page(document.GetDataBase(), pageList->GetNthPageUID(index));
  InterfacePtr<IGeometry> pageGeom(page);
  if (!pageGeom) {
    DTP_ASSERT(pageGeom);
    return false;
  }
  PMRect bounds;
  pasteboardBounds(page, bounds);
  rect[0] = bounds.Left();
  rect[1] = bounds.Top();
  rect[2] = bounds.Right();
  rect[3] = bounds.Bottom();
  return true;
}

int32_t inZOLTDocumentHelper::getPageNumberAtLocation(const dtpDocPoint& point) {
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return -1;
  }
  for (int32 i = 0; i < pageList->GetPageCount(); ++i) {
    UIDRef page(document.GetDataBase(), pageList->GetNthPageUID(i));
    InterfacePtr<IGeometry> pageGeom(page);
    if (!pageGeom) {
      DTP_ASSERT(pageGeom);
      return -1;
    }
    PMRect r;
    pasteboardBounds(page, r);
    // All four edges count as inside. A point on the edge shared by two pages therefore belongs to
    // the one that comes first in the page list.
    if (r.Left() <= point.x && point.x <= r.Right() && r.Top() <= point.y && point.y <= r.Bottom())
      return getPageNumber(i);
  }
  // -1 stands for a point on no page as well as for a failed query.
  return -1;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
