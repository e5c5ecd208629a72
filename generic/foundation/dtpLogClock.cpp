#include "dtpLogClock.h"

#include <chrono>
#include <ctime>

#include "HostTesting.h"

namespace {
std::function<std::int64_t()>& secondsSeam() {
  static auto* f = new std::function<std::int64_t()>;
  return *f;
}
std::function<std::uint64_t()>& ticksSeam() {
  static auto* f = new std::function<std::uint64_t()>;
  return *f;
}
}  // namespace

namespace dtpLogClock {
std::int64_t nowSeconds() {
  auto& f = secondsSeam();
  if (f) return f();
  return std::chrono::duration_cast<std::chrono::seconds>(zhost::HostSettings::now().time_since_epoch()).count();
}

std::uint64_t processorTicks() {
  auto& f = ticksSeam();
  if (f) return f();
  // clock() is in CLOCKS_PER_SEC, which POSIX fixes at 1000000.
  std::clock_t c = std::clock();
  return c < 0 ? 0 : static_cast<std::uint64_t>(c);
}

void setForTesting(std::function<std::int64_t()> seconds, std::function<std::uint64_t()> ticks) {
  secondsSeam() = std::move(seconds);
  ticksSeam() = std::move(ticks);
}
}  // namespace dtpLogClock
