/*
 * Finds the frames of one template section, measures them, tiles them in rows or columns, and
 * divides them at a vertical position. A scanner takes its match keys from a seed frame, walks the
 * seed's root document and passes each match to a subclass, which either widens a union of bounds
 * or collects the part. The reflow methods move tiles one after another from the first tile's
 * place, wrapping at the section's maximum extent. Splitting hands the lower tiles to a second
 * item and records how much extent is already used, which a later reflow subtracts from that
 * maximum.
 */
#include "dtpPageItemSections.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPagePlaceData.h"
#include "inZOLTPageFactory.h"

// Section parts, the union of their bounds, tiling and splitting.

AbstractSectionPartScanner::AbstractSectionPartScanner(dtpPageItem* seed) : item(seed) {
  if (!seed) return;
  const dtpZOLTPageItemDataHolder& data = seed->getZOLTPageItemData();
  sectionID = data.SID;
  layerName = seed->getLayerName();
  parentRef = data.PO;
}

// Each candidate is owned here until process() returns true; from then on the subclass must own
// it, hence the release() without a delete.
void AbstractSectionPartScanner::scan(bool allParts) {
  const dtpPageItemIteratorFilter filter(true, true, true, false, true, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createRootPageItemIterator(filter, item);
  if (!iterator) return;
  while (iterator->next()) {
    std::unique_ptr<dtpPageItem> candidate(iterator->getCurrentItem());
    const dtpZOLTPageItemDataHolder& data = candidate->getZOLTPageItemData();
    bool isPart = !data.A.getSourceRefID().isEmpty() && data.SID == sectionID &&
                  candidate->getLayerName() == layerName;
    // A frame with no object, or with the section's own parent as its object, is not a copy and
    // drops out here.
    if (isPart && !allParts) isPart = !data.O.isEmpty() && data.O != parentRef;
    if (isPart && process(candidate.get())) candidate.release();
  }
}

// The first part with readable bounds sets the union outright. Starting from the zeros instead
// would pull left and top to 0 for tiles that lie further in. Parts without bounds leave the union
// unchanged.
void PageItemLocationCalculator::widen(dtpPageItem* part) {
  double l = 0, t = 0, r = 0, b = 0;
  if (!part || !part->getBounds(l, t, r, b, false, false)) return;
  if (first) {
    left = l;
    top = t;
    right = r;
    bottom = b;
    first = false;
    return;
  }
  left = std::min(left, l);
  top = std::min(top, t);
  right = std::max(right, r);
  bottom = std::max(bottom, b);
}

// Returning false lets the scan delete the part, as its bounds are all that is needed.
bool PageItemLocationCalculator::process(dtpPageItem* part) {
  widen(part);
  return false;
}

bool PageItemLocationCalculator::calculate(double& l, double& t, double& r, double& b) {
  if (!item) return false;
  std::set<dtpPageItem*> mounted;
  item->collectMountedItems(mounted);
  // Mounted items take precedence, so the document is scanned only when there are none. The set
  // orders them by address, which does not matter for a union.
  if (!mounted.empty()) return calculate(std::vector<dtpPageItem*>(mounted.begin(), mounted.end()), l, t, r, b);
  first = true;
  left = top = right = bottom = 0;
  scan(true);
  l = left;
  t = top;
  r = right;
  b = bottom;
  return !first;
}

// Works without a seed, since it resets the union and reads just the given list.
bool PageItemLocationCalculator::calculate(const std::vector<dtpPageItem*>& items, double& l, double& t, double& r,
                                           double& b) {
  first = true;
  left = top = right = bottom = 0;
  for (dtpPageItem* part : items) widen(part);
  l = left;
  t = top;
  r = right;
  b = bottom;
  return !first;
}

// Ownership passes to the list, and true tells the scan to let go of the part.
bool PageItemSectionPartCollector::process(dtpPageItem* part) {
  parts.emplace_back(part);
  return true;
}

std::vector<std::unique_ptr<dtpPageItem>> collectSectionParts(dtpPageItem* seed, bool allParts) {
  PageItemSectionPartCollector collector(seed);
  collector.scan(allParts);
  return std::move(collector.parts);
}

// Compares the item with the final part in scan order. Callers use it as a gate, so that work on a
// whole section is done through one of its frames.
bool isLastSectionPart(const dtpPageItem* item) {
  // The scan only reads the seed.
  std::vector<std::unique_ptr<dtpPageItem>> parts = collectSectionParts(const_cast<dtpPageItem*>(item), true);
  if (parts.empty()) return true;
  if (!item || !item->getPageItemHelper()) return false;
  return item->isSameItem(parts.back().get());
}

namespace {
bool boundsOf(dtpPageItem* item, double& l, double& t, double& r, double& b) {
  l = t = r = b = 0;
  return item && item->getBounds(l, t, r, b, false, false);
}

// A null seed is enough here, because the list overload never scans. The result is 0 when no item
// has bounds.
double unionBottom(const std::vector<dtpPageItem*>& items) {
  double l = 0, t = 0, r = 0, b = 0;
  PageItemLocationCalculator(nullptr).calculate(items, l, t, r, b);
  return b;
}

// The bottom of the area the page's columns cover; the page's own bottom when it has none.
double columnAreaBottom(const dtpPagePlaceData& page) {
  if (page.columns.empty()) return page.bottom;
  double bottom = page.columns.front().bottom;
  for (const dtpPagePlaceData::Column& column : page.columns) bottom = std::max(bottom, column.bottom);
  return bottom;
}

// Column data that cannot be read leaves the record empty, with a bottom of 0.
double columnBottomOf(const dtpPageItem* item, int pageIndex) {
  dtpPagePlaceData page;
  std::unique_ptr<dtpDocument> document = inZOLTPageFactory::getDocument(item);
  if (document && document->getDocumentHelper())
    document->getDocumentHelper()->getColumnData(page, pageIndex, false, {});
  return columnAreaBottom(page);
}

// Shifts of 0.0001 or less on both axes are skipped as rounding noise.
void moveTile(dtpPageItem* item, double dx, double dy) {
  if ((std::fabs(dx) > 0.0001 || std::fabs(dy) > 0.0001) && item->getPageItemHelper())
    item->getPageItemHelper()->move(dx, dy);
}

// Keeps a tile's top from passing the limit.
double limitMove(double top, double dy, double limit) {
  // With limit 750, a tile at top 700 asked to move by 100 moves by 50. One already at 760 asked
  // to move down stays put and is not pulled back up.
  if (top + dy <= limit) return dy;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem", "constrained move as it exceeeds t %f, dy %f, limit %f\n",
                        top, dy, limit);
  return top < limit ? limit - top : 0;
}
}  // namespace

// Places each tile at a running position. With MAA set, tiles run left to right and wrap
// downwards; otherwise they run top to bottom and wrap to the right. For rows with MAX 100, GAP 10
// and tiles 40 wide and 20 high from (0, 0), the second goes to left 50, and the third would end
// at 140, so it wraps to (0, 30).
bool dtpPageItem::reflowItems(const std::vector<dtpPageItem*>& items, double limit) {
  const dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  if (data.MAA && data.RTL) return reflowItemsRTL(items, data, limit);
  const bool rows = data.MAA;
  // A MAX of 0 means no wrapping. The offset is the extent used up by the part this one continues.
  const double maxExtent = data.MAX != 0 ? data.MAX - fSectionOffset : 0;
  const double gap = data.GAP;
  const double initialBottom = unionBottom(items);
  double nextLeft = 0, nextTop = 0, rowStart = 0, rowPos = 0;
  bool firstItem = true;
  for (dtpPageItem* item : items) {
    double L, T, R, B;
    boundsOf(item, L, T, R, B);
    if (firstItem) {
      nextLeft = L;
      nextTop = T;
      // The first tile is the anchor: it stays where it is and fixes the start edge to which later
      // rows or columns return.
      rowStart = rows ? L : T;
      firstItem = false;
    }
    double dx = nextLeft - L;
    double dy = nextTop - T;
    const double newRight = R + dx;
    const double newBottom = B + dy;
    const double extent = (rows ? newRight : newBottom) - rowStart;
    const bool overflow = maxExtent != 0 && extent > maxExtent;
    // Exact comparison works because the running position is assigned from rowStart itself
    // whenever a new row opens. A tile at the start is never wrapped, however long it is, as a
    // fresh row would give it no more room.
    if (rowStart == (rows ? nextLeft : nextTop)) {
      rowPos = rows ? newBottom + gap : newRight + gap;
      if (overflow) {
        // Alone too long for a row: the next item opens the next one.
        if (rows) {
          nextTop = newBottom + gap;
          nextLeft = rowStart;
        } else {
          nextLeft = newRight + gap;
          nextTop = rowStart;
        }
      } else if (rows) {
        nextLeft = newRight + gap;
      } else {
        nextTop = newBottom + gap;
      }
    } else if (overflow) {
      // The tile that did not fit opens the next row, so its move is computed anew from rowPos,
      // and the position for its successor follows from its own size.
      if (rows) {
        dx = rowStart - L;
        dy = rowPos - T;
        nextLeft = rowStart + (R - L) + gap;
        nextTop = rowPos;
        rowPos = rowPos + (B - T) + gap;
      } else {
        dx = rowPos - L;
        dy = rowStart - T;
        nextTop = rowStart + (B - T) + gap;
        nextLeft = rowPos;
        rowPos = rowPos + (R - L) + gap;
      }
    } else if (rows) {
      nextLeft = newRight + gap;
      // rowPos follows the tallest tile of the row, so the next row clears all of them.
      rowPos = std::max(rowPos, newBottom + gap);
    } else {
      nextTop = newBottom + gap;
      rowPos = std::max(rowPos, newRight + gap);
    }
    // Only the move is limited. The running position keeps its unlimited value, so later tiles are
    // placed from there and limited in turn.
    dy = limitMove(T, dy, limit);
    moveTile(item, dx, dy);
    boundsOf(item, L, T, R, B);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem",
                          "Done tile - next left %.1f, next top %.1f, row pos %.1f.  Item at left %.1f, top %.1f, "
                          "bottom %.1f\n",
                          nextLeft, nextTop, rowPos, L, T, B);
  }
  // Reports a change of the common bottom edge, not of single tiles: purely sideways moves give
  // false.
  return dtpDiffers(unionBottom(items), initialBottom);
}

// Mirror of the row case, anchored at the first tile's right edge. With that edge at 500, a width
// of 40 and GAP 10, the next tile's right edge is 450. Extent is measured leftwards from rowStart.
bool dtpPageItem::reflowItemsRTL(const std::vector<dtpPageItem*>& items, const dtpZOLTPageItemDataHolder& linkData,
                                 double limit) {
  const double maxExtent = linkData.MAX != 0 ? linkData.MAX - fSectionOffset : 0;
  const double gap = linkData.GAP;
  const double initialBottom = unionBottom(items);
  double nextRight = 0, nextTop = 0, rowStart = 0, rowPos = 0;
  bool firstItem = true;
  for (dtpPageItem* item : items) {
    double L, T, R, B;
    boundsOf(item, L, T, R, B);
    if (firstItem) {
      nextRight = R;
      nextTop = T;
      rowStart = R;
      firstItem = false;
    }
    double dx = nextRight - R;
    double dy = nextTop - T;
    const double newLeft = L + dx;
    const double newBottom = B + dy;
    const double extent = rowStart - newLeft;
    const bool overflow = maxExtent != 0 && extent > maxExtent;
    if (rowStart == nextRight) {
      rowPos = newBottom + gap;
      if (overflow) {
        nextTop = newBottom + gap;
        nextRight = rowStart;
      } else {
        nextRight = newLeft - gap;
      }
    } else if (overflow) {
      dx = rowStart - R;
      dy = rowPos - T;
      nextRight = rowStart - (R - L) - gap;
      nextTop = rowPos;
      rowPos = rowPos + (B - T) + gap;
    } else {
      nextRight = newLeft - gap;
      rowPos = std::max(rowPos, newBottom + gap);
    }
    // As left to right: the vertical move keeps the tile's top above the limit.
    dy = limitMove(T, dy, limit);
    moveTile(item, dx, dy);
    boundsOf(item, L, T, R, B);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem",
                          "Done tile - next right %.1f, next top %.1f, row pos %.1f.  Item at left %.1f, top %.1f, "
                          "bottom %.1f\n",
                          nextRight, nextTop, rowPos, L, T, B);
  }
  return dtpDiffers(unionBottom(items), initialBottom);
}

bool dtpPageItem::reflowItems(double limit) { return reflowItems(fMountedItems, limit); }

// Tiles each page on its own, starting at that page's first tile and limited by that page's column
// bottom. Within a page the order of the list is kept, so callers sort it beforehand.
bool dtpPageItem::reflowItems(const std::vector<dtpPageItem*>& items) {
  std::map<int, std::vector<dtpPageItem*>> pages;
  int lastIndex = -1;
  for (dtpPageItem* item : items) {
    const int index = item && item->helper ? item->helper->getPageIndex() : -1;
    double l, t, r, b;
    boundsOf(item, l, t, r, b);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem", "item is at %d, %f, %f\n", index, l, t);
    if (index >= 0) lastIndex = index;
    // An item without a page index joins the page of the item before it, or group -1 if no index
    // has been seen yet.
    pages[index >= 0 ? index : lastIndex].push_back(item);
  }
  bool changed = false;
  for (const auto& [pageIndex, pageItems] : pages) {
    const double limit = columnBottomOf(this, pageIndex);
    // Each page gets the full MAX, so an offset left from an earlier split must not shorten it.
    fSectionOffset = 0;
    if (reflowItems(pageItems, limit)) changed = true;
  }
  return changed;
}

// Uses one limit, from this item's own page, and keeps the current section offset.
bool dtpPageItem::reflowMountedItems() {
  return reflowItems(fMountedItems, columnBottomOf(this, helper ? helper->getPageIndex() : -1));
}

// Rule 1 permits a split, rule 2 only when not strict. If a position is given, it is moved off any
// tile it would cut.
bool dtpPageItem::canSplit(bool strict, double* position, bool fromEnd) {
  const dtpZOLTPageItemDataHolder& data = getZOLTPageItemData();
  if (data.A.getSourceRefID().isEmpty()) return false;
  const int rule = data.getCSBOValue();
  const bool splittable = rule == 1 || (rule == 2 && !strict);
  if (!position || !splittable) return splittable;
  const double before = *position;
  double at = before;
  const std::size_t count = fMountedItems.size();
  for (std::size_t n = 0; n < count; ++n) {
    dtpPageItem* tile = fMountedItems[fromEnd ? count - 1 - n : n];
    // This item stands for its own frame while its placing is still going on.
    if (tile && tile != this && isSameItem(tile) && !isPlaceComplete()) tile = this;
    double L, T, R, B;
    if (!boundsOf(tile, L, T, R, B)) continue;
    // With tiles at 0 to 100 and 110 to 210, a position of 150 becomes 210, or 110 with fromEnd.
    // Later tiles are tested against the moved value, which is why the loop runs in the direction
    // of the move.
    if (at > T && B > at + 0.00001) at = fromEnd ? T : B;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem", "Adjusting split point from %f to %f\n", before, at);
  *position = at;
  return true;
}

// Applies the same snapping to the tiles of the scanner's seed, without checking the split rule.
// True means that there was a seed and a position, not that the position changed.
bool dtpPageItem::adjustSplitPosition(AbstractSectionPartScanner& scanner, bool strict, double* position,
                                      bool fromEnd, bool trySplitFrame) {
  dtpPageItem* seed = scanner.item;
  if (!seed || !position) return false;
  const std::size_t count = seed->fMountedItems.size();
  for (std::size_t n = 0; n < count; ++n) {
    dtpPageItem* tile = seed->fMountedItems[fromEnd ? count - 1 - n : n];
    if (tile && tile != seed && seed->isSameItem(tile) && !seed->isPlaceComplete()) tile = seed;
    double L, T, R, B;
    if (!boundsOf(tile, L, T, R, B)) continue;
    if (*position > T && B > *position + 0.00001) {
      // If the tile's own frame can be split, the position is not snapped to its edge.
      if (trySplitFrame && tile->canSplitFrame(strict, position, fromEnd)) continue;
      *position = fromEnd ? T : B;
    }
  }
  return true;
}

// Moves tiles that end below the position to a new item and keeps the rest, both in their old
// order. The caller receives the new item as a raw pointer, or null if it cannot be created; done
// is true either way.
dtpPageItem* dtpPageItem::split(bool& done, double position) {
  done = true;
  dtpPageItem* part = inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(this)).release();
  if (!part) return nullptr;
  double minTop = position;
  bool firstTile = true;
  for (std::size_t n = 0; n < fMountedItems.size();) {
    dtpPageItem* tile = fMountedItems[n];
    double L, T, R, B;
    boundsOf(tile, L, T, R, B);
    if (firstTile || T < minTop) minTop = T;
    firstTile = false;
    if (B > position + 0.00001) {
      // An entry for this item must become the new part, or the part's list would point back to
      // the item it was split from.
      part->fMountedItems.push_back(tile == this ? part : tile);
      fMountedItems.erase(fMountedItems.begin() + std::ptrdiff_t(n));
    } else {
      ++n;
    }
  }
  // The part takes the identity of its first tile; until then it refers to the same frame as this
  // item.
  if (!part->fMountedItems.empty()) part->setPageItemIDData(dtpPageItemIDData(part->fMountedItems.front()));
  // With tiles from top 100, a split at 400 and no earlier offset, the part stores 300, so a MAX
  // of 1000 leaves it 700. Rows measure width, which a vertical split does not use up.
  part->fSectionOffset = getZOLTPageItemData().MAA ? 0 : position - minTop + fSectionOffset;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItem", "Split - new item mounted items is %d, old kept %d\n",
                        int(part->fMountedItems.size()), int(fMountedItems.size()));
  return part;
}
