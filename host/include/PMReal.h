#pragma once
// A real number of the host's geometry (points).

#include <cmath>

class PMReal {
 public:
  constexpr PMReal() = default;
  constexpr PMReal(double value) : fValue(value) {}  // NOLINT: reals mix freely with doubles
  constexpr operator double() const { return fValue; }
  constexpr double ToDouble() const { return fValue; }
  PMReal& operator+=(PMReal other) { fValue += other.fValue; return *this; }
  PMReal& operator-=(PMReal other) { fValue -= other.fValue; return *this; }
  PMReal& operator*=(PMReal other) { fValue *= other.fValue; return *this; }
  PMReal& operator/=(PMReal other) { fValue /= other.fValue; return *this; }

 private:
  double fValue = 0.0;
};

inline PMReal Abs(PMReal value) { return PMReal(std::fabs(value.ToDouble())); }
