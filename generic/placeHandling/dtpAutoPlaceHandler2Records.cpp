/*
 * Remembers which section items stand where on the destination pages, keyed by page index and then
 * by the left edge of the column. ItemColumnLocation turns a page item into such a key by snapping
 * it to a column, and keeps the layout of one page at a time. PageMountRecord uses those keys to
 * record and roll back items, and answers from its ordered maps what comes before or after a point
 * or page. The record does not follow the document by itself, so it has to be shifted or trimmed
 * whenever pages are inserted or deleted.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "dtpAutoPlaceHandler2.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemTextHelper.h"

namespace {

const char* const kRecordCategory = "dtpAutopage";

// A static object, so that a failed lookup can still return a reference that outlives the call.
const dtpPageInfo& emptyPageInfo() {
  static const dtpPageInfo empty;
  return empty;
}

using SectionItem = std::pair<std::wstring, int32_t>;

}  // namespace

ItemColumnLocation::ItemColumnLocation(dtpDocumentHelper* docHelper, const std::wstring& sectionID, int32_t nth)
    : fDocHelper(docHelper), fSectionID(sectionID), fNth(nth) {}

// The reference points at the one cached page. A later lookup of another page, here or in
// calcColumnLocation, overwrites what it shows, so use it up before asking again.
const dtpPageInfo& ItemColumnLocation::getPageInfo(int32_t pageIndex) {
  if (pageIndex == fPageIndex) return fPageInfo;
  if (fDocHelper == nullptr) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kRecordCategory, "Doc helper is invalid");
    return emptyPageInfo();
  }
  dtpPageInfo info;
  if (!fDocHelper->getPageInfo(info, pageIndex)) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kRecordCategory,
                          "Problem with getting columns for page index %d", pageIndex);
    return emptyPageInfo();
  }
  // Filled only after a successful lookup, so the cached layout and fPageIndex always belong
  // together, and a failure leaves the earlier page usable.
  fPageInfo = info;
  fPageIndex = pageIndex;
  return fPageInfo;
}

// Reports the left edge of the item's column, not of the item, so that items with different
// indents share one key. top and bottom are the item's own. On false the output values must not be
// used, though pageIndex may already have been set.
bool ItemColumnLocation::calcColumnLocation(dtpPageItem* item, int32_t& pageIndex, double& top, double& left,
                                            double& bottom) {
  if (item == nullptr || item->getPageItemHelper() == nullptr) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kRecordCategory,
                          "Invalid page item in call to ItemColumnLocation::calcColumnLocation");
    return false;
  }
  pageIndex = item->getPageItemHelper()->getPageIndex();
  double right = 0;
  if (pageIndex != fPageIndex) {
    if (fDocHelper == nullptr) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, kRecordCategory, "Doc helper is invalid");
      return false;
    }
    dtpPageInfo info;
    if (!fDocHelper->getPageInfo(info, pageIndex)) {
      double l = 0;
      double t = 0;
      double b = 0;
      item->getBounds(l, t, right, b, true, false);
      dtpLogCategoryMessage(DTP_SRC, kLogError, kRecordCategory,
                            "Problem with getting location of mount page index %d from %s, %f, %f, %f, %f",
                            pageIndex, item->getTypeName().c_str(), l, t, right, b);
      dtpPageItemTextHelper* text = item->getTextHelper();
      // Tested first so that the text is not extracted when the message would not be logged.
      if (text != nullptr && dtpLog::getInstance().isEnabled(kLogDebug, kRecordCategory)) {
        int64_t start = 0;
        int64_t end = 0;
        int64_t storyEnd = 0;
        text->getTextRange(start, end, storyEnd);
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRecordCategory, "Content: %ls",
                              text->getTextChars(start, end).c_str());
      }
      return false;
    }
    fPageInfo = info;
    fPageIndex = pageIndex;
  }
  item->getBounds(left, top, right, bottom, true, false);

  const std::vector<dtpPageInfo::Rect>& columns = fPageInfo.columns;
  if (columns.size() == 1) {
    left = columns.front().left;
  } else if (columns.size() > 1) {
    // Takes the first column whose right edge lies beyond the item's left edge, which relies on
    // the columns running from left to right. With columns 36 to 200 and 212 to 376, an item at
    // 205 gets 212. One at 380 passes them all and keeps the last column, also 212. A page without
    // columns leaves the item's own left edge.
    const double itemLeft = left;
    left = columns.back().left;
    for (const dtpPageInfo::Rect& column : columns) {
      if (column.right > itemLeft) {
        left = column.left;
        break;
      }
    }
  }
  return true;
}

// Call it once per item; found, pageIndex and position carry the earliest place so far, ordered by
// page, then column, then top.
void ItemColumnLocation::trackFirstItem(dtpPageItem* item, bool& found, int32_t& pageIndex, dtpDocPoint& position) {
  int32_t page = -1;
  double top = 0;
  double left = 0;
  double bottom = 0;
  if (!calcColumnLocation(item, page, top, left, bottom)) return;
  // With a section set, every item is a candidate until the wanted one turns up. From then on
  // fFound shuts out the others. An empty section ID lets all items count.
  if (!fSectionID.empty()) {
    const dtpZOLTPlaceDataHolder place = item->getPlaceDataHolder();
    if (place.S == fSectionID && place.NS == fNth) {
      fFound = true;
    } else if (fFound) {
      return;
    }
  }
  if (!found || page < pageIndex) {
    pageIndex = page;
    position.x = left;
    position.y = top;
    found = true;
  } else if (page == pageIndex) {
    if (left < position.x) {
      position.x = left;
      // Exact comparison works here because both values are normally copied from the same column
      // edge by calcColumnLocation.
      position.y = top;
    } else if (left == position.x && top < position.y) {
      position.y = top;
    }
  }
}

// Returns true when an earlier piece of the same item is followed by a different item that reaches
// below the top of the new piece and was not recorded while balancing. The result is a signal to
// the caller and does not keep the item from being recorded. Items without a section are not
// recorded.
bool PageMountRecord::recordItem(dtpPageItem* item, const dtpZOLTPlaceDataHolder& placeRecord, bool balancing,
                                 int32_t pageCount) {
  if (item == nullptr) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kRecordCategory,
                          "Invalid page item in PageMountRecord::recordItem");
    return false;
  }
  if (placeRecord.S.empty()) return false;
  int32_t page = -1;
  double top = 0;
  double left = 0;
  double bottom = 0;
  if (!fLocation->calcColumnLocation(item, page, top, left, bottom)) return false;
  const int32_t nth = static_cast<int32_t>(placeRecord.NS);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRecordCategory, "page item is on pageID %d left %f (%ls/%d) top(%f) bottom(%f)",
                        page, left, placeRecord.S.c_str(), nth, top, bottom);

  bool result = false;
  bool seen = false;
  bool alreadyHere = false;
  bool stop = false;
  for (auto pageIt = fPages.begin(); pageIt != fPages.end() && pageIt->first <= page && !stop; ++pageIt) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRecordCategory, "pageID %d", pageIt->first);
    for (auto columnIt = pageIt->second.begin(); columnIt != pageIt->second.end() && !stop; ++columnIt) {
      // Sorts a copy, because the stored entries are in the order they were recorded, not from top
      // to bottom.
      std::vector<Item> sorted = columnIt->second;
      std::stable_sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) { return a.fTop < b.fTop; });
      for (const Item& recorded : sorted) {
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRecordCategory, "column left %f has item %ls/%d at top %f",
                              columnIt->first, recorded.fSectionID.c_str(), recorded.fNth, recorded.fTop);
        // The scan covers what lies before the new piece. It ends at the first entry that is lower
        // on the same page, in this column or one further right.
        if (pageIt->first == page && !(columnIt->first < left) && recorded.fTop > top) {
          stop = true;
          break;
        }
        if (recorded.fSectionID == placeRecord.S && recorded.fNth == nth) {
          seen = true;
          if (pageIt->first == page && columnIt->first == left) alreadyHere = true;
        } else if (seen && recorded.fBottom > top && !recorded.fBalancing) {
          result = true;
          stop = true;
          break;
        }
      }
    }
  }
  // An item already met in this column keeps its first entry, so a further piece adds no second
  // one.
  if (alreadyHere) return result;

  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRecordCategory, "Recording item on page %d/%6.2f section info %ls, %d\n",
                        page, left, placeRecord.S.c_str(), nth);
  const Item entry{placeRecord.S, nth, top, bottom, balancing};
  fPages[page][left].push_back(entry);

  // An item wider than its column is recorded in the columns it reaches too.
  double itemLeft = 0;
  double itemTop = 0;
  double itemRight = 0;
  double itemBottom = 0;
  item->getBounds(itemLeft, itemTop, itemRight, itemBottom, true, false);
  // Looks at most one page further, and not past the end of the document: with 5 pages, an item on
  // page index 4 stays at 4.
  const int32_t lastPage = std::min(pageCount - 1, page + 1);
  for (int32_t p = page; p <= lastPage; ++p) {
    const dtpPageInfo& info = fLocation->getPageInfo(p);
    for (const dtpPageInfo::Rect& column : info.columns) {
      // For an item in column 36 that ends at 376, with columns at 36, 212 and 388, the entry is
      // repeated at 212 only. Its own column is skipped because the entry is already there.
      if (column.left > left && column.left < itemRight) fPages[p][column.left].push_back(entry);
    }
    if (info.bounds.right > itemRight) break;
  }
  return result;
}

// Looks up the place from the item itself, so it has to run while the item still stands where it
// was recorded; the top must match exactly.
void PageMountRecord::rollbackItem(dtpPageItem* item) {
  if (item == nullptr) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kRecordCategory,
                          "Invalid page item in PageMountRecord::recordItem");
    return;
  }
  const dtpZOLTPlaceDataHolder place = item->getPlaceDataHolder();
  if (place.S.empty()) return;
  int32_t page = -1;
  double top = 0;
  double left = 0;
  double bottom = 0;
  if (!fLocation->calcColumnLocation(item, page, top, left, bottom)) return;
  auto pageIt = fPages.find(page);
  if (pageIt == fPages.end()) return;
  auto columnIt = pageIt->second.find(left);
  if (columnIt == pageIt->second.end()) return;
  std::vector<Item>& items = columnIt->second;
  // The column key stays even when its last entry goes. Such a page still counts as having columns
  // for hasColumnsFrom and deleteTrailingEmptyPages, but not as having items for hasItemsAfter.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [&](const Item& recorded) {
                               return recorded.fSectionID == place.S &&
                                      recorded.fNth == static_cast<int32_t>(place.NS) && recorded.fTop == top;
                             }),
              items.end());
}

// Looks strictly after pageIndex. Later pages that hold only further pieces of the given item do
// not count.
bool PageMountRecord::isDifferentSectionNthMountedLater(int32_t pageIndex, const std::wstring& sectionID,
                                                        int32_t nth) const {
  for (auto pageIt = fPages.upper_bound(pageIndex); pageIt != fPages.end(); ++pageIt) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRecordCategory, "pageID %d looking for %ls/%d", pageIt->first,
                          sectionID.c_str(), nth);
    for (const auto& [columnLeft, items] : pageIt->second) {
      for (const Item& recorded : items) {
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRecordCategory, "column left %f has item %ls/%d at top %f",
                              columnLeft, recorded.fSectionID.c_str(), recorded.fNth, recorded.fTop);
        if (recorded.fSectionID != sectionID || recorded.fNth != nth) return true;
      }
    }
  }
  return false;
}

// Counts the items ahead of a point. With three items in column 36 and two in column 212 at tops
// 100 and 300, the point (212, 250) gives nthOnPage 3 + 1 = 4 and nthInColumn 1. The sets keep
// several pieces of one item in a column from counting more than once.
void PageMountRecord::countItemsBefore(int32_t pageIndex, int32_t& nthOnPage, int32_t& nthInColumn, double x,
                                       double y) const {
  nthOnPage = 0;
  nthInColumn = 0;
  auto pageIt = fPages.find(pageIndex);
  if (pageIt == fPages.end()) return;
  bool previousLeftOfX = false;
  for (const auto& [columnLeft, items] : pageIt->second) {
    const bool leftOfX = columnLeft < x - 0.001;
    const bool columnOfX = !leftOfX && std::fabs(columnLeft - x) <= 0.001;
    std::set<SectionItem> distinct;
    if (leftOfX) {
      for (const Item& recorded : items) distinct.insert({recorded.fSectionID, recorded.fNth});
      nthOnPage += static_cast<int32_t>(distinct.size());
    } else if (columnOfX || previousLeftOfX) {
      for (const Item& recorded : items) {
        if (recorded.fTop < y) distinct.insert({recorded.fSectionID, recorded.fNth});
      }
      nthOnPage += static_cast<int32_t>(distinct.size());
      nthInColumn += static_cast<int32_t>(distinct.size());
    }
    previousLeftOfX = leftOfX;
  }
}

// Follows an item across page breaks. If page 2 ends with A/5, page 3 begins with A/5 and ends
// with A/6, and page 4 begins with B/0, then starting from 2 gives 3. A page that is not recorded
// is returned as it is.
int32_t PageMountRecord::getLastContinuedPage(int32_t pageIndex) const {
  auto current = fPages.find(pageIndex);
  if (current == fPages.end()) return pageIndex;
  for (auto next = std::next(current); next != fPages.end(); current = next, ++next) {
    const Columns& p = current->second;
    const Columns& q = next->second;
    if (p.empty() || q.empty()) break;
    const std::vector<Item>& lastColumn = p.rbegin()->second;
    const std::vector<Item>& firstColumn = q.begin()->second;
    // A column emptied by a rollback offers nothing to compare, so it does not break the chain.
    if (!lastColumn.empty() && !firstColumn.empty()) {
      const Item& lowest = *std::max_element(lastColumn.begin(), lastColumn.end(),
                                             [](const Item& a, const Item& b) { return a.fTop < b.fTop; });
      const Item& highest = *std::min_element(firstColumn.begin(), firstColumn.end(),
                                              [](const Item& a, const Item& b) { return a.fTop < b.fTop; });
      if (lowest.fSectionID != highest.fSectionID || lowest.fNth != highest.fNth) break;
    }
  }
  return current->first;
}

// docHelper must not be null, since the page count is read from it even when nothing is deleted.
int32_t PageMountRecord::deleteTrailingEmptyPages(int32_t minPages, dtpDocumentHelper* docHelper) {
  if (!fPages.empty()) {
    const int32_t first = fPages.begin()->first;
    int32_t firstDeleted = -1;
    for (auto it = fPages.rbegin(); it != fPages.rend(); ++it) {
      // Walks back from the last page and keeps at least minPages from the first recorded one.
      // With pages 4 to 8, of which 5 to 8 are empty, and minPages 2, page 6 passes with 6 - 4 = 2
      // and page 5 stops the walk, so deletion starts at 6.
      if (!it->second.empty() || it->first - first < minPages) break;
      firstDeleted = it->first;
    }
    if (firstDeleted >= 0) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRecordCategory, "delete from page index %d, fMountRecord size %d, minPages %d\n",
                            firstDeleted, static_cast<int>(fPages.size()), minPages);
      docHelper->deletePages(firstDeleted, -1, nullptr, 0);
      // Erases the same range as in the document, so that the record names no deleted page.
      fPages.erase(fPages.lower_bound(firstDeleted), fPages.end());
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRecordCategory, "fMountRecord size %d, page count %d\n",
                            static_cast<int>(fPages.size()), docHelper->getNumPages());
    }
  }
  return docHelper->getNumPages();
}

// Renumbers the record after pages were inserted: pageIndex itself stays and the pages after it
// move. With pageIndex 2 and offset 1, page 3 becomes 4. The map is rebuilt because its keys
// cannot be changed in place.
void PageMountRecord::shiftPages(int32_t pageIndex, int32_t offset) {
  Pages shifted;
  for (auto& [page, columns] : fPages) {
    Columns& target = shifted[page > pageIndex ? page + offset : page];
    for (auto& column : columns) target.insert(std::move(column));
  }
  fPages = std::move(shifted);
}

// Includes pageIndex itself, and a column counts even if it holds no items any more.
bool PageMountRecord::hasColumnsFrom(int32_t pageIndex) const {
  for (auto it = fPages.lower_bound(pageIndex); it != fPages.end(); ++it) {
    if (!it->second.empty()) return true;
  }
  return false;
}

// Stricter than hasColumnsFrom: it starts after pageIndex and needs at least one recorded item.
bool PageMountRecord::hasItemsAfter(int32_t pageIndex) const {
  for (auto it = fPages.upper_bound(pageIndex); it != fPages.end(); ++it) {
    for (const auto& column : it->second) {
      if (!column.second.empty()) return true;
    }
  }
  return false;
}
