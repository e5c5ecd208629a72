#pragma once
// The process-wide state of the timing records: the records themselves read
// and change it; the tests reach it to start from nothing.

#include <cstdint>
#include <map>
#include <vector>

#include "dtpPerformance.h"

namespace dtpPerformance {
struct State {
  std::uint64_t counter = 0;
  std::vector<std::uint64_t> active;
  std::map<std::uint64_t, Record> records;
  std::uint64_t limit = 10;
  Statistics statistics;
};

// Created when first used, destroyed when the library unloads.
State& state();
}  // namespace dtpPerformance
