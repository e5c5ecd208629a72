#pragma once
// The items of one kind in a frame-update record, each with its key, in key order.

#include <utility>
#include <vector>

#include "dtpFrameUpdateData.h"

inline std::vector<std::pair<dtpFrameUpdateKey, dtpFrameUpdateItem>> frameUpdateEntries(
    const dtpFrameUpdateData& record, int32_t kind) {
  std::vector<std::pair<dtpFrameUpdateKey, dtpFrameUpdateItem>> found;
  for (const auto& [key, pieces] : record.items)
    for (const dtpFrameUpdateItem& piece : pieces)
      if (piece.kind == kind) found.emplace_back(key, piece);
  return found;
}
