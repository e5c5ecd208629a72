#pragma once
// Retry policy of the SOAP calls: server faults and HTTP 500 to 598 are tried
// again after a wait, up to the preference "MSR" times.

#include <cstdint>
#include <functional>

struct soap;

class SoapRetryCounter {
 public:
  // maximum from the preferences in force, count 1.
  SoapRetryCounter();
  SoapRetryCounter(std::int32_t maximum, std::int32_t count) : maximum(maximum), count(count) {}

  // True when the failed call is to be made again; waits before answering.
  bool retry(struct soap* soap);

  static constexpr int kWaitSeconds = 10;
  // Replaces the wait between attempts; an empty function restores sleeping.
  // Defined with the tests, not shipped.
  static void setWaitFunction(std::function<void(int seconds)> wait);

  std::int32_t maximum;
  std::int32_t count;

 private:
  // What replaces the sleep between attempts when set.
  static std::function<void(int)>& waitFunction();
};
