#pragma once
// Attribute IDs shared by the asset item tests.

#include "dtpAttribID.h"

inline dtpAttribID withPosition(const wchar_t* id, int nth) {
  dtpAttribID a(id);
  a.setPriceNumber(nth);
  return a;
}
