#pragma once
// The line styles and data filter a repeat tag ("ZOLTREPEAT") takes from the
// place request that creates it. The separator between entries ("RS") is the
// place request's own repeat separator.

#include <string>

struct dtpRepeatSeparators {
  std::wstring firstLineStyle;     // "L1S"
  std::wstring evenLineStyle;      // "ELS"
  std::wstring oddLineStyle;       // "OLS"
  std::wstring lastEvenLineStyle;  // "LLES"
  std::wstring lastOddLineStyle;   // "LLOS"
  std::wstring dataFilter;         // "NF"

  bool operator==(const dtpRepeatSeparators&) const = default;
};
