#pragma once
// A plain description of one page's geometry: its number, its bounds, the
// rectangle inside its margins and one rectangle per column, in points.

#include <cstdint>
#include <vector>

struct dtpPageInfo {
  struct Rect {
    double left = 0;
    double top = 0;  // the smaller vertical value
    double right = 0;
    double bottom = 0;
  };

  int32_t pageIndex = -1;
  Rect bounds;
  Rect margin;
  std::vector<Rect> columns;
};
