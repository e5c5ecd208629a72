#pragma once
// The clocks the log and the performance records read. The wall clock is the
// host's; tests replace the processor clock.

#include <cstdint>
#include <functional>

namespace dtpLogClock {
// Wall-clock seconds since the epoch.
std::int64_t nowSeconds();
// Processor time of the process in ticks of 1/1000000 s.
std::uint64_t processorTicks();

// What replaces the processor clock when set; empty, the system's is read.
std::function<std::uint64_t()>& ticksSource();

// Installs a replacement; an empty function restores the system clock.
// Defined with the tests.
void setForTesting(std::function<std::uint64_t()> ticks);
}  // namespace dtpLogClock
