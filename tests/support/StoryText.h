#pragma once
// A frame's story as tests compare it: without its final return, each host
// marker shown as '|'.

#include <string>

#include "ITextFrame.h"

inline std::string shownStoryText(const UIDRef& frame) {
  std::string all = zhost::Text::text(zhost::Text::story(frame));
  if (!all.empty()) all.pop_back();
  std::string shown;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all.compare(i, 3, "\xEF\xBB\xBF") == 0) {
      shown += '|';
      i += 2;
    } else {
      shown += all[i];
    }
  }
  return shown;
}
