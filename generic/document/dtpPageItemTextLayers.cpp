#include "dtpPageItemText.h"

void dtpPageItemText::setStateFromPlaceData(const dtpPlaceData& /*placeData*/) {
  // Filled in with the reference edits.
}

void dtpPageItemText::replaceRef(dtpZOLTTextIterator& /*iterator*/, dtpRef& /*ref*/, bool /*erase*/) {
  // Filled in with the reference edits.
}
