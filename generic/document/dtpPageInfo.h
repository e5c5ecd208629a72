#pragma once
// A plain description of one page: its number, its bounds, the rectangle
// inside its margins, one rectangle per column, in points, and the frames on
// it with what they show. Written as the Page element of the page
// descriptions that go to the server with a saved document.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dtpPageItemIteratorFilter.h"
#include "dtpSpaceUsage.h"

struct dtpPageInfo {
  struct Rect {
    double left = 0;
    double top = 0;  // the smaller vertical value
    double right = 0;
    double bottom = 0;

    // Grows to cover the given rectangle too.
    void unite(double otherLeft, double otherTop, double otherRight, double otherBottom);
    // Rectangles that only share an edge do not intersect.
    bool intersects(const Rect& other) const;
    // One element <name L= T= R= B= /> without a line end.
    void writeLine(std::ostream& out, const char* name) const;
  };
  // A frame is the space record its page item fills: kind ("FT"), bounds,
  // placement record, layer, the objects it shows (usages) and those that run
  // over it (oversets).
  using Frame = dtpSpaceUsage;
  using Usage = dtpSpaceUsage::RectEntry;
  using Overset = dtpSpaceUsage::PointEntry;

  // The filler stores the page number the page shows; -1 when not filled.
  int32_t pageIndex = -1;
  Rect bounds;
  Rect margin;
  std::vector<Rect> columns;
  std::vector<Frame> frames;

  // The Page element, one line per element, each ending in a line feed; with
  // previewBytes also a Preview element holding them in base64.
  std::wstring toXML(const std::vector<unsigned char>* previewBytes = nullptr) const;
  static std::wstring writeFrame(const Frame& frame, const std::wstring& indent);
  static std::wstring writeUsage(const Usage& usage, const std::wstring& indent);
  static std::wstring writeOverset(const Overset& overset, const std::wstring& indent);
  static std::wstring writeRect(const Rect& rect, const std::wstring& indent, const wchar_t* name);
};

// The process-wide filter of page walks: text frames, asset frames and groups,
// nothing entered. Flags four to seven are cleared on every call, so a caller
// that changed them gets them back cleared.
dtpPageItemIteratorFilter& getDefaultPageItemIteratorFilter();
