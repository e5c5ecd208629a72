/*
 * Supplies wall time from the host settings and processor time from clock() or an installed
 * replacement.
 */
#include "dtpLogClock.h"

#include <chrono>
#include <ctime>

#include "HostTesting.h"

namespace dtpLogClock {
std::function<std::uint64_t()>& ticksSource() {
  static auto* f = new std::function<std::uint64_t()>;
  return *f;
}

std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(zhost::HostSettings::now().time_since_epoch()).count();
}

std::uint64_t processorTicks() {
  auto& f = ticksSource();
  if (f) return f();
  // clock() is in CLOCKS_PER_SEC, which POSIX fixes at 1000000.
  std::clock_t c = std::clock();
  // clock() returns -1 on failure, which the cast alone would turn into a huge tick count.
  return c < 0 ? 0 : static_cast<std::uint64_t>(c);
}

}  // namespace dtpLogClock
