/*
 * Stores four edges and works out the size, corners and mid-points from them on request. The edges
 * are kept as given and not sorted, so a right edge smaller than the left gives a negative width.
 * Equality compares the edges exactly, without a tolerance.
 */
#pragma once
// A rectangle: left, top, right, bottom in points (y grows downwards).

#include "PMPoint.h"

class PMRect {
 public:
  // The nine points of a rectangle by index: the mid-points of the edges,
  // then the corners clockwise from the top-left, then the centre.
  enum PointIndex {
    kLeftCenter = 0,
    kTopCenter = 1,
    kRightCenter = 2,
    kBottomCenter = 3,
    kTopLeft = 4,
    kTopRight = 5,
    kBottomRight = 6,
    kBottomLeft = 7,
    kCenter = 8
  };
  constexpr PMRect() = default;
  constexpr PMRect(PMReal left, PMReal top, PMReal right, PMReal bottom)
      : fLeft(left), fTop(top), fRight(right), fBottom(bottom) {}
  constexpr PMReal Left() const { return fLeft; }
  constexpr PMReal Top() const { return fTop; }
  constexpr PMReal Right() const { return fRight; }
  constexpr PMReal Bottom() const { return fBottom; }
  // Each edge setter moves that edge alone and so changes the size; shifting a rectangle means
  // setting both opposite edges.
  void Left(PMReal v) { fLeft = v; }
  void Top(PMReal v) { fTop = v; }
  void Right(PMReal v) { fRight = v; }
  void Bottom(PMReal v) { fBottom = v; }
  constexpr PMReal Width() const { return double(fRight) - double(fLeft); }
  constexpr PMReal Height() const { return double(fBottom) - double(fTop); }
  constexpr PMPoint LeftTop() const { return PMPoint(fLeft, fTop); }
  constexpr PMPoint RightBottom() const { return PMPoint(fRight, fBottom); }
  constexpr PMPoint GetPoint(PointIndex index) const {
    // For the rectangle 0, 0, 10, 20 the middles are 5 and 10, so kRightCenter gives (10, 10) and
    // kBottomCenter gives (5, 20).
    const double midX = (double(fLeft) + double(fRight)) / 2, midY = (double(fTop) + double(fBottom)) / 2;
    switch (index) {
      case kLeftCenter: return PMPoint(fLeft, midY);
      case kTopCenter: return PMPoint(midX, fTop);
      case kRightCenter: return PMPoint(fRight, midY);
      case kBottomCenter: return PMPoint(midX, fBottom);
      case kTopLeft: return PMPoint(fLeft, fTop);
      case kTopRight: return PMPoint(fRight, fTop);
      case kBottomRight: return PMPoint(fRight, fBottom);
      case kBottomLeft: return PMPoint(fLeft, fBottom);
      // kCenter lands here, as does any value outside the enum.
      default: return PMPoint(midX, midY);
    }
  }
  constexpr bool operator==(const PMRect& o) const {
    return double(fLeft) == double(o.fLeft) && double(fTop) == double(o.fTop) && double(fRight) == double(o.fRight) &&
           double(fBottom) == double(o.fBottom);
  }

 private:
  PMReal fLeft, fTop, fRight, fBottom;
};

// True when the two rectangles overlap with a positive area.
constexpr bool Intersect(const PMRect& a, const PMRect& b) {
  // The strict comparisons keep neighbours apart: 0, 0, 10, 10 and 10, 0, 20, 10 share only an
  // edge, and 10 < 10 fails, so the result is false.
  return double(a.Left()) < double(b.Right()) && double(b.Left()) < double(a.Right()) &&
         double(a.Top()) < double(b.Bottom()) && double(b.Top()) < double(a.Bottom());
}
