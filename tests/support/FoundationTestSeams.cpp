// What only the tests ask of the foundation's process-wide state, kept out of
// the plug-ins: the headers declare it, the tests define it.
#include <stdexcept>

#include "dtpLogClock.h"
#include "dtpPerformanceState.h"
#include "dtpSoapTrafficLog.h"
#include "dtpXMLElement.h"
#include "dtpZOLTLogicEvent.h"

void dtpSoapTrafficLog::resetForTesting() { sState = State(); }

void dtpPerformance::resetForTesting() { state() = State(); }

void dtpPerformance::forgetRecordsForTesting() { state().records.clear(); }

void dtpLogClock::setForTesting(std::function<std::uint64_t()> ticks) { ticksSource() = std::move(ticks); }

void dtpZOLTLogicEvent::resetForTesting() {
  std::lock_guard<std::recursive_mutex> guard(getLock());
  instanceSlot().reset();
}

dtpXMLAttributes::dtpXMLAttributes(const Map& map) { insert(map.begin(), map.end()); }

const std::wstring& dtpXMLAttributes::at(std::wstring_view key) const {
  const_iterator it = find(key);
  if (it == end()) throw std::out_of_range("dtpXMLAttributes::at");
  return it->second;
}
