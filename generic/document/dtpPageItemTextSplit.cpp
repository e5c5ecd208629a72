#include "dtpPageItemText.h"

// Filled in with frame splitting and the space reports; until then the
// page-item answers hold.

bool dtpPageItemText::canSplit(bool strict, double* position, bool fromEnd) {
  return dtpPageItem::canSplit(strict, position, fromEnd);
}

bool dtpPageItemText::canSplitFrame(bool strict, double* position, bool fromEnd) {
  return dtpPageItem::canSplitFrame(strict, position, fromEnd);
}

dtpPageItem* dtpPageItemText::split(bool& done, double position) { return dtpPageItem::split(done, position); }

dtpPageItem* dtpPageItemText::splitFrame(bool& done, double position) {
  return dtpPageItem::splitFrame(done, position);
}

void dtpPageItemText::getSpaceUsage(dtpSpaceUsage& record) { dtpPageItem::getSpaceUsage(record); }

std::optional<dtpPageItemIDData> dtpPageItemText::getNextFrameID() const { return std::nullopt; }

bool dtpPageItemText::isLastInChain() const { return true; }
