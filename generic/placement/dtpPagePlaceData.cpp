/*
 * Keeps track of which vertical stretches of a page's columns are taken, and answers which column
 * an item belongs to. Page items are first reduced to bounding rectangles, which are tested
 * against the columns and then merged into the sorted interval lists of the columns they meet. The
 * columns must be set up before any space is added, since with none there is nothing to merge
 * into. Interval changes leave the column edges alone, and setting a column's top or bottom does
 * not trim its intervals.
 */
#include "dtpPagePlaceData.h"

#include <algorithm>
#include <cmath>

#include "dtpLogFunctions.h"
#include "dtpPageItem.h"

namespace {

// Edges are inclusive, so an item that merely touches a column counts: with columns 0 to 100 and
// 100 to 200, an item starting at x = 100 and lying within their height takes space in both.
bool overlaps(const dtpPagePlaceData::Column& column, const dtpPagePlaceData::Bounds& item) {
  return column.right >= item.left && item.right >= column.left && column.bottom >= item.top &&
         item.bottom >= column.top;
}

// Only the first interval the extent touches is widened; the handlers rely on
// the resulting intervals, so a widened interval is not merged with later ones.
void mergeExtent(dtpPagePlaceData::Column& column, double top, double bottom) {
  // The list must be ascending by top, because the first interval not wholly above the extent
  // decides the outcome. With 100-200 and 300-400 taken, 220-280 is inserted between them, while
  // 150-350 turns the first into 100-350 and leaves 300-400 as it is.
  auto& intervals = column.intervals;
  for (auto it = intervals.begin(); it != intervals.end(); ++it) {
    if (bottom < it->top) {
      intervals.insert(it, dtpPagePlaceData::Interval{top, bottom});
      return;
    }
    // Equal edges do not skip the interval, so an extent that begins exactly where this one ends
    // widens it instead of starting a new one.
    if (top > it->bottom) continue;
    if (top < it->top) it->top = top;
    if (bottom > it->bottom) it->bottom = bottom;
    return;
  }
  intervals.push_back(dtpPagePlaceData::Interval{top, bottom});
}

bool boundsOf(const dtpPageItem* item, dtpPagePlaceData::Bounds& out) {
  return item && item->getBounds(out.left, out.top, out.right, out.bottom, false, false);
}

// An item with members takes the extent of its members.
bool extentOf(const dtpPageItem* item, dtpPagePlaceData::Bounds& out) {
  if (!item) return false;
  // Members without bounds are passed over. If none has bounds, the item's own rectangle is used,
  // so an empty group can still take space.
  bool found = false;
  for (const dtpPageItem* member : item->getMountedItems()) {
    dtpPagePlaceData::Bounds b;
    if (!boundsOf(member, b)) continue;
    if (!found) {
      out = b;
      found = true;
      continue;
    }
    out.left = std::min(out.left, b.left);
    out.top = std::min(out.top, b.top);
    out.right = std::max(out.right, b.right);
    out.bottom = std::max(out.bottom, b.bottom);
  }
  return found || boundsOf(item, out);
}

}  // namespace

void dtpPagePlaceData::addItemSpace(const dtpPageItem* item) {
  Bounds bounds;
  if (columns.empty() || !boundsOf(item, bounds)) return;
  addItemSpace(bounds);
}

void dtpPagePlaceData::addUsedSpace(const std::vector<dtpPageItem*>& items) {
  std::vector<Bounds> extents;
  for (const dtpPageItem* item : items) {
    Bounds bounds;
    if (extentOf(item, bounds)) extents.push_back(bounds);
  }
  addUsedSpace(extents);
}

bool dtpPagePlaceData::isItemInColumn(const dtpPageItem* item, int32_t columnIndex) const {
  if (columns.size() < 2) return true;
  Bounds bounds;
  item->getBounds(bounds.left, bounds.top, bounds.right, bounds.bottom, false, false);
  return isItemInColumn(bounds.left, bounds.right, columnIndex);
}

void dtpPagePlaceData::addItemSpace(const Bounds& item) {
  for (Column& column : columns)
    if (overlaps(column, item)) mergeExtent(column, item.top, item.bottom);
}

// The extents are gathered per column first and merged once, so the space between items is taken
// too: items at 100-150 and 300-350 give one interval 100-350, where separate addItemSpace calls
// would give two.
void dtpPagePlaceData::addUsedSpace(const std::vector<Bounds>& items) {
  struct Extent {
    bool set = false;
    double top = 0;
    double bottom = 0;
  };
  std::vector<Extent> extents(columns.size());
  for (const Bounds& item : items) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!overlaps(columns[i], item)) continue;
      Extent& e = extents[i];
      if (!e.set) {
        e = Extent{true, item.top, item.bottom};
      } else {
        if (item.top < e.top) e.top = item.top;
        if (item.bottom > e.bottom) e.bottom = item.bottom;
      }
    }
  }
  // A column that no item touched must be skipped, or its default extent 0 to 0 would be entered
  // as taken.
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (extents[i].set) mergeExtent(columns[i], extents[i].top, extents[i].bottom);
}

void dtpPagePlaceData::removeIntervalsFrom(int32_t columnNumber, double y) {
  // The number is not checked here: callers must pass 1 up to the column count, as 0 or less would
  // index outside the vector.
  auto& intervals = columns[static_cast<std::size_t>(columnNumber - 1)].intervals;
  std::erase_if(intervals, [y](const Interval& i) { return i.top > y || (i.top < y && y < i.bottom); });
}

bool dtpPagePlaceData::isItemInColumn(double itemLeft, double itemRight, int32_t columnIndex) const {
  if (columns.size() < 2) return true;
  // The gap between the first two columns stands for every gap. With columns 0-100, 110-210 and
  // 220-320 it is 10, so an item at 105-205 fails the first test (205 > 110) and passes the
  // second.
  const double gap = columns[1].left - columns[0].right;
  const std::size_t last = columns.size() - 1;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    bool inside;
    if (i == 0)
      inside = itemRight <= c.right + gap;
    else if (i == last)
      inside = itemLeft >= c.left - gap;
    else
      inside = itemRight <= c.right + gap && itemLeft >= c.left - gap;
    // The first column that accepts the item decides, even if a later one would accept it as well.
    // An item too wide for each of the tests belongs to no column.
    if (inside) return columnIndex >= 0 && static_cast<std::size_t>(columnIndex) == i;
  }
  return false;
}

void dtpPagePlaceData::setColumnBottom(int32_t columnIndex, double y) {
  if (columnIndex < 0 || static_cast<std::size_t>(columnIndex) >= columns.size()) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, "columnBalancing", "setColumnBottom illegal column index");
    return;
  }
  columns[static_cast<std::size_t>(columnIndex)].bottom = y;
}

void dtpPagePlaceData::setColumnTop(int32_t columnIndex, double y) {
  if (columnIndex < 0 || static_cast<std::size_t>(columnIndex) >= columns.size()) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, "columnBalancing", "setColumnTop illegal column index");
    return;
  }
  columns[static_cast<std::size_t>(columnIndex)].top = y;
}

bool dtpPagePlaceData::hasSameColumns(const dtpPagePlaceData& other) const {
  if (columns.size() != other.columns.size()) return false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Widths are compared, not positions, so columns shifted sideways still match. Widths of 100
    // and 100.8 pass, 100 and 101.5 do not.
    const double width = columns[i].right - columns[i].left;
    const double otherWidth = other.columns[i].right - other.columns[i].left;
    if (std::fabs(width - otherWidth) > 1.0) return false;
  }
  return true;
}
