#pragma once

#include <locale>
#include <string>

// A process locale with a decimal comma and digit grouping; only C++ streams see
// it, which is where a careless number conversion would pick it up.
struct CommaNumbers : std::numpunct<wchar_t> {
  wchar_t do_decimal_point() const override { return L','; }
  wchar_t do_thousands_sep() const override { return L'.'; }
  std::string do_grouping() const override { return "\3"; }
};
