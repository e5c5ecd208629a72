#include <algorithm>
#include <iterator>

#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"

// Splitting and the space reports keep the page-item answers until they are filled in.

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

std::optional<dtpPageItemIDData> dtpPageItemText::getNextFrameID() const {
  if (!textHelper) return std::nullopt;
  const std::vector<dtpPageItemIDData> parts = textHelper->getParts();
  const auto at = std::find(parts.begin(), parts.end(), dtpPageItemIDData(this));
  if (at == parts.end() || std::next(at) == parts.end()) return std::nullopt;
  return *std::next(at);
}

bool dtpPageItemText::isLastInChain() const { return !getNextFrameID(); }
