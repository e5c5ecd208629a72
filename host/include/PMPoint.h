/*
 * Holds an x and y pair that starts at the origin; equality is exact, so coordinates that differ
 * only by rounding compare unequal.
 */
#pragma once
// A point of the host's geometry.

#include "PMReal.h"

class PMPoint {
 public:
  constexpr PMPoint() = default;
  constexpr PMPoint(PMReal x, PMReal y) : fX(x), fY(y) {}
  constexpr PMReal X() const { return fX; }
  constexpr PMReal Y() const { return fY; }
  void X(PMReal x) { fX = x; }
  void Y(PMReal y) { fY = y; }
  constexpr bool operator==(const PMPoint& o) const { return double(fX) == double(o.fX) && double(fY) == double(o.fY); }

 private:
  PMReal fX, fY;
};
