/*
 * Times nested pieces of work and keeps the results as trees of records plus running statistics.
 * Constructing an Item opens a record under the innermost active one; destroying it fills in the
 * duration and feeds the statistics. Both work on one shared State, whose active list holds the
 * keys from the outermost open record down to the innermost. Items must end in reverse order of
 * construction, since the destructor closes whichever record is innermost. When the outermost
 * ends, old records beyond the limit are dropped.
 */
#include "dtpPerformance.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "dtpLog.h"
#include "dtpLogClock.h"
#include "dtpLogFunctions.h"
#include "dtpPerformanceState.h"
#include "dtpZOLTStringUtils.h"

namespace dtpPerformance {
State& state() {
  static State s;
  return s;
}

namespace {

// The active record at nesting level n (0 the outermost), or null.
Record* findActiveRecord(std::size_t level) {
  State& s = state();
  std::map<std::uint64_t, Record>* map = &s.records;
  Record* record = nullptr;
  // Each key is looked up among the children of the record found before it: with active keys 4 and
  // 7, key 4 is sought in the top-level records and 7 in the children of 4.
  for (std::size_t i = 0; i <= level && i < s.active.size(); ++i) {
    auto found = map->find(s.active[i]);
    if (found == map->end()) {
      dtpLogMessage(DTP_SRC, kLogError, "key %ul not found in active list at level %d\n",
                    static_cast<unsigned>(s.active[i]), static_cast<int>(i));
      return nullptr;
    }
    record = &found->second;
    map = &record->children;
  }
  return record;
}

Record* innermost() { return state().active.empty() ? nullptr : findActiveRecord(state().active.size() - 1); }

// Keys are handed out in rising order, so the first entry is the oldest: with a limit of 10 and 11
// records, the lowest key goes.
void prune() {
  State& s = state();
  while (s.records.size() > s.limit) s.records.erase(s.records.begin());
}
}  // namespace

Item::Item(std::int32_t kind, const std::string& name, const std::wstring& information)
    : kind(kind), name(dtpZOLTStringUtils::fromUTF8(name)) {
  init(information);
}

Item::Item(std::int32_t kind, const std::wstring& name, const std::wstring& information) : kind(kind), name(name) {
  init(information);
}

// Both constructors set kind and name before calling this, because the record copies them.
void Item::init(const std::wstring& information) {
  Record record;
  record.kind = kind;
  record.name = name;
  record.start = dtpLogClock::processorTicks();
  record.information = information;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "performance", "created for %ls, at %lu\n", name.c_str(),
                        static_cast<unsigned long>(record.start));

  State& s = state();
  if (s.active.empty()) {
    std::uint64_t key = s.counter++;
    s.active.push_back(key);
    s.records.emplace(key, std::move(record));
    return;
  }
  // Looked up before the new key joins the active list; afterwards innermost() would search for a
  // record that is not stored yet.
  Record* parent = innermost();
  if (!parent) {
    dtpLogMessage(DTP_SRC, kLogError, "Could not find old record\n");
    return;
  }
  std::uint64_t key = s.counter++;
  s.active.push_back(key);
  parent->children.emplace(key, std::move(record));
}

Item::~Item() {
  State& s = state();
  if (!s.active.empty()) {
    if (Record* record = innermost()) {
      std::uint64_t now = dtpLogClock::processorTicks();
      record->duration = now - record->start;
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "performance", "done for %ls, at %lu (start %lu), calc duration %lu\n",
                            name.c_str(), static_cast<unsigned long>(dtpLogClock::processorTicks()),
                            static_cast<unsigned long>(record->start), static_cast<unsigned long>(record->duration));
      addStatistic(record->kind, record->name, record->duration);
    }
  }
  // Tested before the key is popped, so a size of 1 means the outermost record is ending. It is
  // the last top-level entry because it has the highest key there. The texts are built only when
  // info logging is on.
  if (s.active.size() == 1 && dtpLog::getInstance().isEnabled(kLogInfo, trimSourcePath(__FILE__))) {
    std::wstring tree = s.records.rbegin()->second.toXML(1.0).toIndentedString(0);
    dtpLogMessage(DTP_SRC, kLogInfo, "log\n%ls", tree.c_str());
    std::wstring table = getStatisticsText();
    dtpLogMessage(DTP_SRC, kLogInfo, "stats\n%ls", table.c_str());
  }
  if (!s.active.empty()) s.active.pop_back();
  // Pruning waits until nothing is active, so that an open record is not dropped; a limit of 0
  // keeps none once the tree is logged.
  if (s.active.empty()) prune();
}

void Item::addInfo(const std::wstring& text) {
  Record* record = innermost();
  if (!record) {
    dtpLogMessage(DTP_SRC, kLogError, "Could not find old record adding info %ls\n", text.c_str());
    return;
  }
  if (!record->information.empty()) record->information += L";";
  record->information += text;
}

void Item::addNumberInfo(int number) { addInfo(std::to_wstring(number)); }

void addStatistic(std::int32_t kind, const std::wstring& name, std::uint64_t duration) {
  auto& byName = state().statistics[kind];
  auto found = byName.find(name);
  if (found == byName.end()) {
    byName.emplace(name, Statistic{duration, duration, duration, 1});
    return;
  }
  Statistic& st = found->second;
  st.minimum = std::min(st.minimum, duration);
  st.maximum = std::max(st.maximum, duration);
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Rather than let the sum or count wrap around, the average restarts from this duration with a
  // count of 1; minimum and maximum carry on.
  if (st.count < kMax && st.sum <= kMax - duration) {
    st.sum += duration;
    ++st.count;
  } else {
    st.sum = duration;
    st.count = 1;
  }
}

void setRecordLimit(std::uint64_t limit) {
  state().limit = limit;
  if (state().active.empty()) prune();
}

const Statistics& getStatistics() { return state().statistics; }

std::wstring getCategoryName(std::int32_t kind) {
  switch (kind) {
    case kScriptAction: return L"script action";
    case kFunctionState: return L"function state";
    case kAppServerCall: return L"appserver call";
    case kScriptCall: return L"script call";
    default: return L"Unknown category";
  }
}

std::wstring getStatisticsText() {
  std::wstring text = L"Category\tSub-category\tCount\tMin\tMax\tAverage (/ 1000000 for s)\n";
  for (const auto& [kind, byName] : state().statistics) {
    for (const auto& [name, st] : byName) {
      // A count starts at 1 and only grows or returns to 1, so the division is defined; it drops
      // the fraction, 7 ticks over 2 runs giving 3.
      text += getCategoryName(kind) + L"\t" + name + L"\t" + std::to_wstring(st.count) + L"\t" +
              std::to_wstring(st.minimum) + L"\t" + std::to_wstring(st.maximum) + L"\t" +
              std::to_wstring(st.sum / st.count) + L"\n";
    }
  }
  return text;
}

dtpXMLElement getRecordsXML(double divisor) {
  dtpXMLElement records;
  records.setName(L"records", true);
  for (const auto& [key, record] : state().records) records.addChild(record.toXML(divisor));
  return records;
}

dtpXMLElement Record::toXML(double divisor) const {
  dtpXMLElement e;
  e.setName(L"Record", true);
  e.setAttribute(L"Category", getCategoryName(kind));
  e.setAttribute(L"Sub-Category", name);
  if (divisor == 1.0)
    e.setULongAttribute(L"Duration", duration);
  else
    e.setDoubleAttribute(L"Duration", static_cast<double>(duration) / divisor);
  e.setAttribute(L"Information", information);
  std::vector<const Record*> sorted;
  // Pointers are sorted so that no subtree is copied. The longest child comes first, and equal
  // durations stay in key order.
  for (const auto& [key, child] : children) sorted.push_back(&child);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Record* a, const Record* b) { return a->duration > b->duration; });
  for (const Record* child : sorted) e.addChild(child->toXML(divisor));
  return e;
}

}  // namespace dtpPerformance
