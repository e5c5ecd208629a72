#pragma once
// The clocks the log and the performance records read; tests replace them.

#include <cstdint>
#include <functional>

namespace dtpLogClock {
// Wall-clock seconds since the epoch.
std::int64_t nowSeconds();
// Processor time of the process in ticks of 1/1000000 s.
std::uint64_t processorTicks();

// What replaces each clock when set; empty, the system's clock is read.
std::function<std::int64_t()>& secondsSource();
std::function<std::uint64_t()>& ticksSource();

// Installs replacements; an empty function restores the system clock. Defined
// with the tests.
void setForTesting(std::function<std::int64_t()> seconds, std::function<std::uint64_t()> ticks);
}  // namespace dtpLogClock
