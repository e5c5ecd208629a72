// Column data of pages for the place handlers: page bounds, one entry per page
// column and, on request, the vertical stretches that items already occupy.

#include <algorithm>

#include "CmdUtils.h"
#include "IDocument.h"
#include "ILayout.h"
#include "ISession.h"
#include "IinZOLTPageItemData.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "dtpPageItem.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTDocumentHelperLogSource.h"

using inZOLTDocumentHelperInternal::pasteboardBounds;

namespace {
// Absorbs rounding in the coordinates, so that a point lying on a page edge is not missed.
constexpr double kTolerance = 1e-8;

// One edge of an item in one column. An item gives two events for each column it overlaps, its top
// as the start and its bottom as the end, because y grows downwards.
struct SpaceEvent {
  int32 column;
  double position;
  bool start;
  // The end of an item without height (a rule): it must follow its own start.
  bool flat = false;
};

// At one position, ends come before starts, so that items that only touch keep
// apart; the end of a flat item comes after every start there. Left to the
// sort, a rule's end could come before its own start: the depth fell below 0
// and the rule's stretch was lost.
int eventRank(const SpaceEvent& e) { return e.start ? 1 : (e.flat ? 2 : 0); }

// Collects, for every item of the plug-in that overlaps a column, where it starts and ends.
class SpacedUsedCollector : public ItemManipulator {
 public:
  // Keeps references only, so the three vectors must outlive the collector.
  SpacedUsedCollector(const std::vector<dtpPagePlaceData::Column>& columns, std::vector<SpaceEvent>& events,
                      const std::vector<dtpPageItem*>& excluded)
      : columns(columns), events(events), excluded(excluded) {}

  // Returns true on every path, also for items it skips.
  bool ManipulateItem(IHierarchy* pItemHier) override {
    if (!pItemHier) {
      DTP_ASSERT(pItemHier);
      return true;
    }
    InterfacePtr<IinZOLTPageItemData> itemData(pItemHier, PMIID(IinZOLTPageItemData::kDefaultIID));
    // An item without this interface does not belong to the plug-in; that is ordinary, hence no
    // assert.
    if (!itemData) return true;
    inZOLTPageItemHelper self(::GetUIDRef(pItemHier));
    // Excluded items take up no space, for instance one that is about to be moved. The entries are
    // dereferenced unchecked, so they must not be null.
    for (const dtpPageItem* item : excluded)
      if (self.isSameItem(item->getPageItemHelper())) return true;
    PMRect bounds;
    InterfacePtr<IGeometry> itemGeometry(pItemHier, PMIID(IGeometry::kDefaultIID));
    if (!itemGeometry) {
      DTP_ASSERT(itemGeometry);
      return true;
    }
    pasteboardBounds(::GetUIDRef(pItemHier), bounds);
    // Only the horizontal extent is compared, so an item spanning two columns occupies both, and
    // one lying above or below the column is recorded as well.
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // Touching a column's edge is no overlap.
      if (bounds.Left() < columns[i].right && columns[i].left < bounds.Right()) {
        events.push_back({int32(i), bounds.Top(), true});
        // A rule with top and bottom both at 100 gets a flat end: its start ranks 1 and its end 2,
        // which yields the stretch 100 to 100.
        events.push_back({int32(i), bounds.Bottom(), false, bounds.Bottom() <= bounds.Top()});
      }
    }
    return true;
  }

 private:
  const std::vector<dtpPagePlaceData::Column>& columns;
  std::vector<SpaceEvent>& events;
  const std::vector<dtpPageItem*>& excluded;
};

// The page's geometry (one reference) and its bounds in pasteboard coordinates;
// nil (asserted) without geometry.
IGeometry* queryPageBounds(const UIDRef& page, PMRect& bounds) {
  InterfacePtr<IGeometry> pageGeometry(page);
  if (!pageGeometry) {
    DTP_ASSERT(pageGeometry);
    return nil;
  }
  pasteboardBounds(page, bounds);
  // Hands the reference over to the caller, who must release it; without forget it would be
  // released here on return.
  return pageGeometry.forget();
}
}  // namespace

// Fills the record from one page. Columns are added to those already in the record, so it should
// come in with none. They are added after the last failure exit, so a false return leaves the
// column list as it was, though other fields may have changed.
bool inZOLTDocumentHelper::getColumnData(IGeometry* pageGeometry, const PMRect& bounds, dtpPagePlaceData& record,
                                         int32_t pageIndex) {
  const UIDRef page = ::GetUIDRef(pageGeometry);
  record.spreadIndex = getSpreadIndex(pageIndex);
  record.pageIndex = pageIndex;
  record.left = bounds.Left();
  record.right = bounds.Right();
  record.top = bounds.Top();
  record.bottom = bounds.Bottom();

  InterfacePtr<ILayoutUtils> layoutUtils = inZOLTDocumentHelperInternal::queryUtils<ILayoutUtils>();
  if (layoutUtils->GetPageType(page) == 2) {
    InterfacePtr<IDocument> theDoc(document);
    if (!theDoc) {
      DTP_ASSERT(theDoc);
      return false;
    }
    InterfacePtr<IPageSetupPrefs> pagePrefs(page.GetDataBase(), theDoc->GetDocWorkSpace());
    if (!pagePrefs) {
      DTP_ASSERT(pagePrefs);
      return false;
    }
    // A right page reaches out by the bleed on its outer side.
    record.right += pagePrefs->GetBleed().Right();
    // The bleed widens only the record's right edge; the columns below are computed from the
    // unwidened bounds.
    record.pageFlag = false;
  } else {
    record.pageFlag = true;
  }
  InterfacePtr<IColumns> pageColumns(page);
  if (!pageColumns) {
    DTP_ASSERT(pageColumns);
    return false;
  }
  InterfacePtr<IMargins> pageMargins(page);
  if (!pageMargins) {
    DTP_ASSERT(pageMargins);
    return false;
  }
  PMReal left, top, right, bottom;
  pageMargins->GetMargins(&left, &top, &right, &bottom);
  std::vector<PMReal> positions;
  pageColumns->GetColumns(&positions);
  // The host gives a left and a right position for each column, measured from the left margin.
  // With the page at 0, a margin of 36 and positions 0, 100, 112, 212, the columns are 36 to 136
  // and 148 to 248. The loop condition also copes with an empty list.
  for (std::size_t i = 0; i + 1 < positions.size(); i += 2) {
    dtpPagePlaceData::Column column;
    column.left = double(positions[i]) + double(bounds.Left()) + double(left);
    column.right = double(positions[i + 1]) + double(bounds.Left()) + double(left);
    // All columns share one top and bottom, set by the page's margins.
    column.top = double(bounds.Top()) + double(top);
    column.bottom = double(bounds.Bottom()) - double(bottom);
    record.columns.push_back(column);
  }
  // A page without columns is logged but still succeeds, so callers must be ready for an empty
  // list.
  if (positions.empty()) dtpLogMessage(DTP_SRC, kLogError, "Page has no columns in getColumnData %d\n", pageIndex);
  return true;
}

// Climbs from the page over its parent to the spread, collects the item edges for the record's
// columns and merges overlapping items into stretches. The stretches are not cut to the column's
// top and bottom. The columns must already be filled in, because the events refer to them by
// index.
bool inZOLTDocumentHelper::getUsedSpace(IGeometry* pageGeometry, dtpPagePlaceData& record,
                                        const std::vector<dtpPageItem*>& excluded) {
  InterfacePtr<IHierarchy> pageHier(pageGeometry, PMIID(IHierarchy::kDefaultIID));
  if (!pageHier) {
    DTP_ASSERT(pageHier);
    return false;
  }
  InterfacePtr<IHierarchy> spreadLayerHier(pageHier->QueryParent());
  if (!spreadLayerHier) {
    DTP_ASSERT(spreadLayerHier);
    return false;
  }
  InterfacePtr<IHierarchy> spreadHier(spreadLayerHier->QueryParent());
  if (!spreadHier) {
    DTP_ASSERT(spreadHier);
    return false;
  }
  InterfacePtr<ISpread> spread(spreadHier, PMIID(ISpread::kDefaultIID));
  if (!spread) {
    DTP_ASSERT(spread);
    return false;
  }
  std::vector<SpaceEvent> events;
  SpacedUsedCollector collector(record.columns, events, excluded);
  spread->ForEachPageItem(collector);
  // Sorting by column, then position, then rank lets one pass handle all columns. Items at 10 to
  // 20 and 20 to 30 stay two stretches, because the end at 20 is sorted before the start at 20.
  std::sort(events.begin(), events.end(), [](const SpaceEvent& a, const SpaceEvent& b) {
    if (a.column != b.column) return a.column < b.column;
    if (a.position != b.position) return a.position < b.position;
    return eventRank(a) < eventRank(b);
  });
  // Counts the items open at the current position. Items at 10 to 50 and 30 to 70 take the depth
  // through 1, 2, 1 and 0 and give the single stretch 10 to 70. Each item adds one start and one
  // end to the same column, so the depth is back at 0 when the next column begins.
  int depth = 0;
  double startPosition = 0;
  for (const SpaceEvent& e : events) {
    if (e.start) {
      // Only the first open item sets the start; one that begins inside it must not move it.
      if (depth == 0) startPosition = e.position;
      ++depth;
    } else if (depth == 1) {
      record.columns[std::size_t(e.column)].intervals.push_back({startPosition, e.position});
      depth = 0;
    } else {
      --depth;
    }
  }
  return true;
}

// The excluded items matter only when the used space is asked for. An index outside the page list
// returns false without an assert.
bool inZOLTDocumentHelper::getColumnData(dtpPagePlaceData& page, int32_t pageIndex, bool withUsedSpace,
                                         const std::vector<dtpPageItem*>& excluded) {
  if (!isValid()) return false;
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  if (pageIndex < 0 || pageIndex >= pageList->GetPageCount()) return false;
  PMRect bounds;
  InterfacePtr<IGeometry> pageGeometry(
      queryPageBounds(UIDRef(document.GetDataBase(), pageList->GetNthPageUID(pageIndex)), bounds));
  if (!pageGeometry) return false;
  if (!getColumnData(pageGeometry, bounds, page, pageIndex)) return false;
  page.pageIndex = pageIndex;
  return withUsedSpace ? getUsedSpace(pageGeometry, page, excluded) : true;
}

// The count is the size of the column list that this fills in; used space is left out.
bool inZOLTDocumentHelper::getColumnCount(dtpPagePlaceData& page, int32_t pageIndex) {
  return getColumnData(page, pageIndex, false, {});
}

// Finds the page that contains the point, or else the nearest one, and fills the record from it. A
// point off all pages therefore still gets a page as long as the document has one that can be
// read.
bool inZOLTDocumentHelper::getColumnDataForItem(dtpPagePlaceData& page, double x, double y, bool withUsedSpace) {
  if (!isValid()) return false;
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  IDataBase* db = document.GetDataBase();
  int32 nearest = -1;
  double best = 0;
  for (int32 i = 0; i < pageList->GetPageCount(); ++i) {
    PMRect r;
    InterfacePtr<IGeometry> pageGeometry(queryPageBounds(UIDRef(db, pageList->GetNthPageUID(i)), r));
    if (!pageGeometry) return false;
    // The right edge is left out so that a point between facing pages belongs to one of them: with
    // pages at 0 to 600 and 600 to 1200, x = 600 falls on the second. Top and bottom both count as
    // inside.
    bool contains = r.Left() - kTolerance <= x && x < r.Right() - kTolerance && r.Top() - kTolerance <= y &&
                    y <= r.Bottom() + kTolerance;
    if (contains) {
      // If the page's columns cannot be read, the search goes on with the next page and this one
      // is not considered as the nearest.
      if (!getColumnData(pageGeometry, r, page, i)) continue;
      page.pageIndex = i;
      return withUsedSpace ? getUsedSpace(pageGeometry, page, {}) : true;
    }
    // Measured one side at a time; an earlier page keeps its place on a tie.
    for (double distance : {double(r.Left()) - x, x - double(r.Right()), double(r.Top()) - y, y - double(r.Bottom())}) {
      // A negative distance means the point lies on the inner side of that edge. For a page of 600
      // by 800 and the point (650, 100), only the right side counts, with 50.
      if (distance < -kTolerance) continue;
      if (nearest < 0 || distance < best - kTolerance) {
        nearest = i;
        best = distance;
      }
    }
  }
  // Without pages there is no nearest one.
  if (nearest < 0) return false;
  PMRect r;
  InterfacePtr<IGeometry> pageGeometry(queryPageBounds(UIDRef(db, pageList->GetNthPageUID(nearest)), r));
  if (!pageGeometry || !getColumnData(pageGeometry, r, page, nearest)) return false;
  page.pageIndex = nearest;
  return withUsedSpace ? getUsedSpace(pageGeometry, page, {}) : true;
}

// Moves the record on to the following page, adding a page when the current one is the last. On
// entry the record must hold the current page with its columns. The flag pageCreated is only ever
// set to true here, so the caller must clear it beforehand.
bool inZOLTDocumentHelper::getNextColumnData(dtpPagePlaceData& page, bool withUsedSpace,
                                             const std::vector<dtpPageItem*>& excluded, bool& pageCreated) {
  if (!isValid() || page.columns.empty()) {
    dtpLogMessage(DTP_SRC, kLogError, "Contract condition error with getNextColumnData, %d : %d\n",
                  isValid() ? 0 : 1, int(page.columns.size()));
    return false;
  }
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  // Read before the record is cleared, as its page index is the only note of the current position.
  int32 next = int32(page.pageIndex) + 1;
  // Clearing drops the old columns, to which the new ones would otherwise be added. After a later
  // failure the record therefore no longer describes the old page.
  page = dtpPagePlaceData();
  int32 count = pageList->GetPageCount();
  // A page is added only when the next index is exactly one past the end; the count is then read
  // again because the page list has grown.
  if (next == count && createPage()) {
    pageCreated = true;
    count = pageList->GetPageCount();
  }
  // Also catches a failed page creation, where next still equals the count.
  if (next >= count) return false;
  PMRect bounds;
  InterfacePtr<IGeometry> pageGeometry(
      queryPageBounds(UIDRef(document.GetDataBase(), pageList->GetNthPageUID(next)), bounds));
  if (!pageGeometry || !getColumnData(pageGeometry, bounds, page, next)) return false;
  return withUsedSpace ? getUsedSpace(pageGeometry, page, excluded) : true;
}

// Writes the columns as positions relative to the first column, so the record's absolute place on
// the pasteboard does not matter. Columns at 36 to 136 and 148 to 248 become 0, 100, 112, 212, the
// same pairs that getColumnData reads.
bool inZOLTDocumentHelper::setColumns(int32_t pageIndex, const dtpPagePlaceData& page) {
  if (page.columns.empty()) return false;
  InterfacePtr<IPageList> pageList(document);
  if (!pageList) {
    DTP_ASSERT(pageList);
    return false;
  }
  if (pageIndex < 0 || pageIndex >= pageList->GetPageCount()) return false;
  UIDRef pageRef(document.GetDataBase(), pageList->GetNthPageUID(pageIndex));
  InterfacePtr<IGeometry> pageGeometry(pageRef);
  if (!pageGeometry) {
    DTP_ASSERT(pageGeometry);
    return false;
  }
  const auto& columns = page.columns;
  // Columns count as stacked rows when there are more than two and the first two share a left
  // edge; their vertical extents are then used. Tops at 36 and 236 with a height of 190 give 0,
  // 190, 200, 390 for the first two rows. Two columns alone are always treated as side by side.
  bool stacked = columns.size() > 2 && columns[0].left == columns[1].left;
  std::vector<PMReal> positions;
  for (const auto& c : columns) {
    if (stacked) {
      positions.push_back(c.top - columns[0].top);
      positions.push_back(c.bottom - columns[0].top);
    } else {
      positions.push_back(c.left - columns[0].left);
      positions.push_back(c.right - columns[0].left);
    }
  }
  InterfacePtr<ICommand> setPageColumnsCmd(CmdUtils::CreateCommand(ClassID(kSetPageColumnsCmdBoss)));
  if (!setPageColumnsCmd) {
    DTP_ASSERT(setPageColumnsCmd);
    return false;
  }
  InterfacePtr<IPageColumnsCmdData> pageColumnsCmdData(setPageColumnsCmd);
  if (!pageColumnsCmdData) {
    DTP_ASSERT(pageColumnsCmdData);
    return false;
  }
  pageColumnsCmdData->Set(positions, stacked, 1);
  setPageColumnsCmd->SetItemList(UIDList(pageRef));
  inZOLTLogicUtils::processCommand(setPageColumnsCmd);
  return true;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
