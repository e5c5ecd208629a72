/*
 * Moves the mounted frames of a page so that each column is filled from the top, from the bottom
 * or evenly. perform turns the request into a run of page indexes, and justifyPage makes a fresh
 * handler each time it is called. The constructor groups the frames into ranges by column, sorts
 * these from top to bottom and reserves room at the column foot; the justify methods rely on that
 * preparation. The handler owns the frames in items, while the ranges hold plain pointers to them.
 * Y values grow downwards.
 */
#include "dtpJustifyPageHandler.h"

#include <algorithm>
#include <limits>

#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpVersionInterface.h"
#include "dtpXMLElement.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "indtpZOLTUtils.h"

namespace {
// Frame kinds that fix the usable height of a column.
bool raisesColumnBottom(int32_t kind) { return kind == 8 || kind == 10; }
bool lowersColumnTop(int32_t kind) { return kind == 9 || kind == 11; }
constexpr int32_t kFurniture = 1;
// Missing pages answered one by one in a request; a document has fewer pages.
constexpr int64_t kMissingPagesAnswered = 100000;

struct Extent {
  double top = 0;
  double bottom = 0;
};

// Smallest top and largest bottom of the frames; zero for none.
Extent extentOf(const std::vector<dtpPageItem*>& frames) {
  Extent extent;
  // Tells the first frame from the zeros the extent starts with. For a single frame from 50 to 80
  // the top would otherwise stay 0, as 50 is not less than 0.
  bool first = true;
  for (const dtpPageItem* frame : frames) {
    double left = 0, top = 0, right = 0, bottom = 0;
    frame->getBounds(left, top, right, bottom, false, false);
    if (first || top < extent.top) extent.top = top;
    if (first || bottom > extent.bottom) extent.bottom = bottom;
    first = false;
  }
  return extent;
}

// A range can lose all its frames to the column bottom; it has no first frame then.
const dtpZOLTPageItemDataHolder& linkDataOf(const dtpJustifyPageHandler::MountRange& range) {
  static const dtpZOLTPageItemDataHolder none;
  return range.items.empty() ? none : range.items.front()->getZOLTPageItemData();
}
}  // namespace

// ---- mount ranges ----

double dtpJustifyPageHandler::MountRange::getTop() const {
  // Sorting asks for the top repeatedly, so it is kept until the frames change. Code that adds,
  // removes or moves frames has to reset topKnown, or an old position would be answered.
  if (!topKnown) {
    cachedTop = extentOf(items).top;
    topKnown = true;
  }
  return cachedTop;
}

// Gaps inside the range count: frames from 10 to 30 and from 50 to 70 give 60, not 40.
double dtpJustifyPageHandler::MountRange::getHeight() const {
  const Extent extent = extentOf(items);
  return extent.bottom - extent.top;
}

void dtpJustifyPageHandler::MountRange::add(dtpPageItem* item) {
  items.push_back(item);
  topKnown = false;
}

std::vector<dtpPageItem*> dtpJustifyPageHandler::MountRange::removeBottomItems() {
  std::vector<dtpPageItem*> removed;
  // The stable partition keeps the order of the remaining frames, and linkDataOf reads the front
  // one. The removed pointers are copied out before the erase; the frames themselves stay owned by
  // the handler.
  auto kept = std::stable_partition(items.begin(), items.end(), [](const dtpPageItem* item) {
    return !raisesColumnBottom(item->getZOLTPageItemData().FT);
  });
  removed.assign(kept, items.end());
  items.erase(kept, items.end());
  topKnown = false;
  return removed;
}

double dtpJustifyPageHandler::MountRange::moveBy(double dy, bool answerBottom) {
  for (dtpPageItem* frame : items) {
    if (frame->canMove()) {
      frame->move(0, dy);
    } else {
      dtpLogMessage(DTP_SRC, kLogError, "Item cannot be moved\n");
    }
  }
  topKnown = false;
  // Measured anew instead of adding dy, since frames that cannot move have stayed behind. With one
  // frame moved from 10-30 to 110-130 and a fixed one at 40-60, the bottom is 130 and the top is
  // 40.
  const Extent moved = extentOf(items);
  return answerBottom ? moved.bottom : moved.top;
}

// Returns the bottom edge after the move, from which the caller places the next range. For y 100
// and a movable range from 130 to 180, d is -30, the range ends up at 100 to 150 and 150 is
// returned.
double dtpJustifyPageHandler::MountRange::setTop(double y) {
  // A range whose frames all left for the column bottom takes no room: read as
  // spanning 0 to 0 it sent the ranges after it to the top of the page.
  if (items.empty()) return y;
  const Extent extent = extentOf(items);
  const double d = y - extent.top;
  if (d == 0) return extent.bottom;
  return moveBy(d, true);
}

// Returns the new top, so that ranges can be stacked upwards: for y 500 and a movable range from
// 300 to 380, d is 120 and the answer is 420.
double dtpJustifyPageHandler::MountRange::setBottom(double y) {
  // As in setTop: read as spanning 0 to 0 it sent the ranges above it to the page top.
  if (items.empty()) return y;
  const Extent extent = extentOf(items);
  const double d = y - extent.bottom;
  if (d == 0) return extent.top;
  return moveBy(d, false);
}

// ---- the handler ----

dtpJustifyPageHandler::dtpJustifyPageHandler(dtpDocument& document, int32_t pageIndex, int32_t /*setting*/)
    : document(document) {
  if (dtpDocumentHelper* helper = document.getDocumentHelper()) {
    pageDataValid = helper->getColumnCount(pageData, pageIndex);
    pageNumber = helper->getPageNumber(pageIndex);
  }
  defaultGap = indtpZOLTUtils::getZOLTAppDataHolder().MG;
  // Order matters: the ranges must exist before they are sorted, and reserveBottomItems numbers
  // them by their place from top to bottom.
  buildMountRanges();
  for (auto& [column, ranges] : columnRanges) std::sort(ranges.begin(), ranges.end(), compareRanges);
  reserveBottomItems();
}

dtpJustifyPageHandler::~dtpJustifyPageHandler() = default;

std::wstring dtpJustifyPageHandler::getActionName() { return L"justifyPage"; }

bool dtpJustifyPageHandler::compareRanges(const MountRange& a, const MountRange& b) { return a.getTop() < b.getTop(); }

void dtpJustifyPageHandler::buildMountRanges() {
  if (!pageDataValid) return;
  dtpDocumentHelper* helper = document.getDocumentHelper();
  const dtpPageItemIteratorFilter filter(true, true, true, true, false, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> frames(
      helper->createPageItemIteratorForNthPage(filter, static_cast<int32_t>(pageData.pageIndex)));
  bool widthReported = false;
  while (frames && frames->next()) {
    std::unique_ptr<dtpPageItem> frame(frames->getCurrentItem());
    // An anchored item of a kind the page items do not know comes as none.
    if (!frame) continue;
    const dtpZOLTPlaceDataHolder placeData = frame->getPlaceDataHolder();
    const int32_t kind = frame->getZOLTPageItemData().FT;
    if (placeData.AMO.isEmpty() || kind == kFurniture) continue;
    double left = 0, top = 0, right = 0, bottom = 0;
    frame->getBounds(left, top, right, bottom, false, false);

    // A column reaches to the middle of the gutter to its right.
    const size_t count = pageData.columns.size();
    // count stands for no column found. With a right edge of 200 and the next column starting at
    // 220, the boundary is 210: a frame starting at 205 belongs to the left column, one at 210 to
    // the next. The last column reaches to the right edge of the page, and frames starting at or
    // beyond it are skipped.
    size_t column = count;
    double boundary = 0;
    for (size_t k = 0; k < count; ++k) {
      const dtpPagePlaceData::Column& c = pageData.columns[k];
      boundary = k + 1 < count ? c.right + (pageData.columns[k + 1].left - c.right) * 0.5 : pageData.right;
      if (boundary > left) {
        column = k;
        break;
      }
    }
    if (column == count) continue;
    if (right > boundary && !widthReported) {
      dtpLogErrorAlert(DTP_SRC, "page item is in column %d, but extends to far\n", static_cast<int>(column));
      widthReported = true;
    }
    // These frames push the column top down and join no range, so they are not moved. The lowest
    // one wins: a top at 50 with frames ending at 80 and 70 becomes 80.
    if (lowersColumnTop(kind)) {
      if (bottom > pageData.columns[column].top) pageData.setColumnTop(static_cast<int32_t>(column), bottom);
      continue;
    }

    std::vector<MountRange>& ranges = columnRanges[column];
    // The search covers this column only, so an object mounted across two columns has a range in
    // each.
    auto range = std::find_if(ranges.begin(), ranges.end(), [&placeData](const MountRange& r) {
      return r.placeData.AMO == placeData.AMO && r.placeData.S == placeData.S && r.placeData.NS == placeData.NS;
    });
    if (range == ranges.end()) range = ranges.insert(ranges.end(), MountRange(placeData));
    // The plain pointer is taken before the frame is handed to items and stays good, because
    // moving a unique_ptr does not move the object it points to.
    range->add(frame.get());
    if (raisesColumnBottom(kind)) range->hasBottomItems = true;
    items.push_back(std::move(frame));
  }
}

void dtpJustifyPageHandler::reserveBottomItems() {
  if (!pageDataValid || pageData.columns.empty()) return;
  int32_t onPage = 0;
  for (auto& [column, ranges] : columnRanges) {
    int32_t inColumn = 0;
    for (MountRange& range : ranges) {
      if (range.hasBottomItems) {
        const dtpMount::Response settings = getRangeMountSettings(range, linkDataOf(range), onPage, column, inColumn);
        // At position 0 these frames leave the range and the column ends at the highest of them:
        // with a bottom at 800 and tops at 720 and 760 it becomes 720. At other positions they
        // stay and move with their range.
        if (settings.continuationNotesPosition == 0) {
          for (dtpPageItem* frame : range.removeBottomItems()) {
            double left = 0, top = 0, right = 0, bottom = 0;
            frame->getBounds(left, top, right, bottom, false, false);
            if (top < pageData.columns[column].bottom) pageData.setColumnBottom(static_cast<int32_t>(column), top);
          }
        }
      }
      ++onPage;
      ++inColumn;
    }
  }
}

dtpMount::Response dtpJustifyPageHandler::getRangeMountSettings(const MountRange& range,
                                                                const dtpZOLTPageItemDataHolder& linkData,
                                                                int32_t nthOnPage, uint64_t column,
                                                                int32_t nthInColumn) {
  dtpMount::Request request;
  request.object = range.placeData.AMO;
  request.version = dtpVersionInterface::getInstance().getVersionDetail(linkData.getVersionID());
  request.pageNumber = pageNumber;
  request.nthOnPage = nthOnPage;
  request.column = static_cast<int32_t>(column);
  request.nthInColumn = nthInColumn;
  request.section = dtpZOLTObjectRef::createPublicationSectionObjectRef(range.placeData.S);
  request.nthInSection = static_cast<int32_t>(range.placeData.NS);
  return dtpObjectRetrievalInterface::getInstance().getMountSettings(request, {}, true);
}

double dtpJustifyPageHandler::getRangeGap(const MountRange& range, int32_t nthOnPage, uint64_t column,
                                          int32_t nthInColumn) {
  const dtpMount::Response settings = getRangeMountSettings(range, linkDataOf(range), nthOnPage, column, nthInColumn);
  // The last mount info decides, and only with a gap above 0. Its millimetres are converted to
  // points, 5 mm being about 14.17 points; the default gap is used as it stands.
  if (!settings.mountInfos.empty() && settings.mountInfos.back().mountGap > 0)
    return document.getDocumentHelper()->convertMillimetresToPoints(settings.mountInfos.back().mountGap);
  return defaultGap;
}

int32_t dtpJustifyPageHandler::countRanges() const {
  int32_t count = 0;
  for (const auto& [column, ranges] : columnRanges) count += static_cast<int32_t>(ranges.size());
  return count;
}

bool dtpJustifyPageHandler::justifyTop() {
  if (!pageDataValid) return false;
  for (auto& [column, ranges] : columnRanges) {
    double y = pageData.columns[column].top;
    const int32_t c = static_cast<int32_t>(column);
    // With the column top at 50, heights of 100 and 60 and gaps of 12, the ranges land at 50 to
    // 150 and 162 to 222.
    for (MountRange& range : ranges) y = range.setTop(y) + getRangeGap(range, c, column, 0);
  }
  return true;
}

bool dtpJustifyPageHandler::justifyBottom() {
  if (!pageDataValid) return false;
  const int32_t onPage = countRanges();
  for (auto& [column, ranges] : columnRanges) {
    double y = pageData.columns[column].bottom;
    const int32_t c = static_cast<int32_t>(column);
    const int32_t inColumn = static_cast<int32_t>(ranges.size());
    // Walks upwards, subtracting before each further range the gap that belongs below it. With the
    // bottom at 800, a lowest range 60 high lands at 740 to 800, and with a gap of 12 the next one
    // ends at 728.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
      // The lowest range sits on the column bottom without a gap.
      if (range != ranges.rbegin()) y -= getRangeGap(*range, onPage - c, column, inColumn);
      y = range->setBottom(y);
    }
  }
  return true;
}

bool dtpJustifyPageHandler::distribute() {
  if (!pageDataValid) return false;
  for (auto& [column, ranges] : columnRanges) {
    // A single range stays where it is; the test also keeps the divisor below from being zero.
    if (ranges.size() < 2) continue;
    double height = 0;
    for (const MountRange& range : ranges) height += range.getHeight();
    const dtpPagePlaceData::Column& c = pageData.columns[column];
    // The free height is shared between neighbours: a column from 50 to 800 with heights 200, 100
    // and 150 leaves 300, so 150 goes between each pair. When the ranges are taller than the
    // column, space is negative and they overlap.
    const double space = (c.bottom - c.top - height) / static_cast<double>(ranges.size() - 1);
    double y = c.top;
    for (MountRange& range : ranges) y = range.setTop(y) + space;
  }
  return true;
}

std::wstring dtpJustifyPageHandler::perform(dtpDocument& document, const std::wstring& request) {
  dtpXMLElement element;
  element.parseTree(request);
  std::wstring reply;
  if (element.name != getActionName()) {
    reply = L"wrong element passed: " + request;
  } else if (dtpDocumentHelper* helper = document.getDocumentHelper()) {
    int32_t firstPage = 0, endPage = 0, setting = 0;
    element.getIntAttribute(L"firstPage", firstPage);
    element.getIntAttribute(L"endPage", endPage);
    element.getIntAttribute(L"setting", setting);
    // A page before the first or past the last answers as every missing page
    // does, so one run answers for all of them. Past a count of missing pages
    // that no document reaches, the rest go unanswered: a range reaching four
    // billion pages kept the host busy for hours and built a reply of
    // hundreds of gigabytes.
    const int32_t count = helper->getNumPages();
    const int32_t first = helper->toPageIndex(firstPage);
    const int32_t end = helper->toPageIndex(endPage);
    if (first < end) {
      std::wstring missing;
      // Called for the pages before the document and for those after it. For first -2, end 13 and
      // 10 pages this gives 2 missing, pages 0 to 9, then 3 missing. The counts are int64_t
      // because the difference of two int32_t values can overflow.
      auto answerMissing = [&](int64_t pages, int32_t pageIndex) {
        if (pages <= 0) return;
        if (missing.empty()) missing = justifyPage(document, pageIndex, setting);
        for (int64_t i = 0; i < std::min(pages, kMissingPagesAnswered); ++i) reply += missing;
      };
      answerMissing(int64_t{std::min(end, 0)} - first, first);
      for (int32_t page = std::max(first, 0); page < std::min(end, count); ++page)
        reply += justifyPage(document, page, setting);
      answerMissing(int64_t{end} - std::max(first, count), std::max(first, count));
    }
    if (reply.empty()) reply = L"OK";
  } else {
    reply = L"Actual document not found";
  }
  if (reply != L"OK") dtpLogErrorAlert(DTP_SRC, "Error - %ls\n", reply.c_str());
  return reply;
}

// Returns an empty text on success, so perform answers OK when no page complains. A setting other
// than 0, 1 or 2 moves nothing and also counts as success.
std::wstring justifyPage(dtpDocument& document, int32_t pageIndex, int32_t setting) {
  dtpJustifyPageHandler handler(document, pageIndex, setting);
  bool done = true;
  switch (setting) {
    case 0: done = handler.justifyTop(); break;
    case 1: done = handler.justifyBottom(); break;
    case 2: done = handler.distribute(); break;
    default: break;
  }
  return done ? std::wstring() : L"Problem with page";
}
