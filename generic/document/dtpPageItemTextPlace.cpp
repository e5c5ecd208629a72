#include "dtpPageItemText.h"

bool dtpPageItemText::placeAt(dtpPlaceData& /*placeData*/, int64_t /*position*/) {
  // Filled in with the placing pass.
  return false;
}

int dtpPageItemText::processFromIndex(int /*mode*/) {
  // Filled in with the placing pass.
  return 0;
}

int dtpPageItemText::processRange(int64_t /*start*/, int64_t /*end*/) {
  // Filled in with the placing pass.
  return 0;
}
