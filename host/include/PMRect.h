#pragma once
// A rectangle: left, top, right, bottom in points (y grows downwards).

#include "PMPoint.h"

class PMRect {
 public:
  constexpr PMRect() = default;
  constexpr PMRect(PMReal left, PMReal top, PMReal right, PMReal bottom)
      : fLeft(left), fTop(top), fRight(right), fBottom(bottom) {}
  constexpr PMReal Left() const { return fLeft; }
  constexpr PMReal Top() const { return fTop; }
  constexpr PMReal Right() const { return fRight; }
  constexpr PMReal Bottom() const { return fBottom; }
  void Left(PMReal v) { fLeft = v; }
  void Top(PMReal v) { fTop = v; }
  void Right(PMReal v) { fRight = v; }
  void Bottom(PMReal v) { fBottom = v; }
  constexpr PMReal Width() const { return double(fRight) - double(fLeft); }
  constexpr PMReal Height() const { return double(fBottom) - double(fTop); }
  constexpr PMPoint LeftTop() const { return PMPoint(fLeft, fTop); }
  constexpr PMPoint RightBottom() const { return PMPoint(fRight, fBottom); }
  constexpr bool operator==(const PMRect& o) const {
    return double(fLeft) == double(o.fLeft) && double(fTop) == double(o.fTop) && double(fRight) == double(o.fRight) &&
           double(fBottom) == double(o.fBottom);
  }

 private:
  PMReal fLeft, fTop, fRight, fBottom;
};

// True when the two rectangles overlap with a positive area.
constexpr bool Intersect(const PMRect& a, const PMRect& b) {
  return double(a.Left()) < double(b.Right()) && double(b.Left()) < double(a.Right()) &&
         double(a.Top()) < double(b.Bottom()) && double(b.Top()) < double(a.Bottom());
}
