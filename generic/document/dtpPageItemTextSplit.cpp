#include "dtpPageItemText.h"

std::optional<dtpPageItemIDData> dtpPageItemText::getNextFrameID() const {
  // Filled in with frame splitting.
  return std::nullopt;
}

bool dtpPageItemText::isLastInChain() const {
  // Filled in with frame splitting.
  return true;
}
