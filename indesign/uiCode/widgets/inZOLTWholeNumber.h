#pragma once
// A number typed into a field that holds a whole number.

#include <cmath>

#include "HostTypes.h"

// The fraction cut off. Values beyond the integer range are held at its ends:
// converting them as they are is undefined (on this machine 3000000000 and
// 1e12 both became -2147483648). The fields give finite numbers only.
inline int32 inZOLTWholeNumber(double value) {
  const double cut = std::trunc(value);
  if (cut >= 2147483647.0) return 2147483647;
  if (cut <= -2147483648.0) return -2147483647 - 1;
  return int32(cut);
}
