#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The comparison's distance written out as the whole table, row by row: a
// leading part of b is free (first row 0), every other step costs one. The
// reference the banded comparison is checked against.
inline std::size_t tableDistance(const std::wstring& a, const std::wstring& b) {
  std::vector<std::size_t> above(b.size() + 1, 0), row(b.size() + 1, 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j)
      row[j] = std::min({above[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), row[j - 1] + 1, above[j] + 1});
    std::swap(above, row);
  }
  return above[b.size()];
}
