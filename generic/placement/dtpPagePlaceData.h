#pragma once
// One page as the place handlers see it: its bounds and its columns, and for
// each column the vertical stretches already taken by frames. Filled by the
// document helper, narrowed by the handlers as they place, and copied into the
// balance pages of column balancing.

#include <cstdint>
#include <vector>

class dtpPageItem;

class dtpPagePlaceData {
 public:
  struct Interval {
    double top = 0;
    double bottom = 0;
  };

  struct Column {
    double left = 0;
    double right = 0;
    double top = 0;  // top and bottom lie inside the page margins
    double bottom = 0;
    // Ascending by top; a widened interval may reach into its successor.
    std::vector<Interval> intervals;
  };

  // The rectangle of one page item (left, top, right, bottom), as the page
  // item's bounds give it.
  struct Bounds {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
  };

  void clearColumns() { columns.clear(); }

  // Merges the vertical extent of one item into every column it overlaps.
  void addItemSpace(const Bounds& item);
  // Merges, per column, the combined extent of all the items that overlap it.
  void addUsedSpace(const std::vector<Bounds>& items);
  // The same for page items: nothing for a null item or an item without
  // bounds; the list takes an item with members by the members' extent.
  void addItemSpace(const dtpPageItem* item);
  void addUsedSpace(const std::vector<dtpPageItem*>& items);
  // Column number counted from 1. Drops the intervals that start below y and
  // the one that y cuts; an interval starting exactly at y stays.
  void removeIntervalsFrom(int32_t columnNumber, double y);
  // Whether an item with these left and right edges belongs to the column
  // (index from 0); always true with fewer than two columns.
  bool isItemInColumn(double itemLeft, double itemRight, int32_t columnIndex) const;
  // False for an item without bounds on a page of several columns.
  bool isItemInColumn(const dtpPageItem* item, int32_t columnIndex) const;
  // Column index from 0; an index out of range is logged and changes nothing.
  void setColumnBottom(int32_t columnIndex, double y);
  void setColumnTop(int32_t columnIndex, double y);
  // Same column count and each pair of widths within 1 point.
  bool hasSameColumns(const dtpPagePlaceData& other) const;

  int32_t spreadIndex = 0;
  int64_t pageIndex = 0;
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
  // Cleared by the host helper for a page whose bounds it widened.
  bool pageFlag = true;
  std::vector<Column> columns;  // left to right
};
