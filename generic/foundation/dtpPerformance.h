#pragma once
// Nested timing records: an Item times the work between its construction and
// its destruction as a child of the record that was active when it started.
// When the outermost record ends, its tree and the statistics are logged.

#include <cstdint>
#include <map>
#include <string>

#include "dtpXMLElement.h"

namespace dtpPerformance {
enum Kind : std::int32_t { kScriptAction = 0, kFunctionState = 1, kAppServerCall = 2, kScriptCall = 3 };

struct Record {
  std::int32_t kind = 0;
  std::wstring name;
  std::uint64_t start = 0;     // processor clock ticks
  std::uint64_t duration = 0;  // ticks; 0 until the record ends
  std::wstring information;
  std::map<std::uint64_t, Record> children;

  // Duration in ticks for a divisor of exactly 1, else ticks / divisor.
  dtpXMLElement toXML(double divisor) const;
};

struct Statistic {
  std::uint64_t minimum = 0;
  std::uint64_t maximum = 0;
  std::uint64_t sum = 0;
  std::uint64_t count = 0;
};

using Statistics = std::map<std::int32_t, std::map<std::wstring, Statistic>>;

class Item {
 public:
  Item(std::int32_t kind, const std::string& name, const std::wstring& information = std::wstring());
  Item(std::int32_t kind, const std::wstring& name, const std::wstring& information = std::wstring());
  virtual ~Item();
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;

  // Appends to the information of the innermost active record.
  void addInfo(const std::wstring& text);
  void addNumberInfo(int number);

 protected:
  void init(const std::wstring& information);

  std::int32_t kind;
  std::wstring name;
};

void addStatistic(std::int32_t kind, const std::wstring& name, std::uint64_t duration);
void setRecordLimit(std::uint64_t limit);
const Statistics& getStatistics();
std::wstring getCategoryName(std::int32_t kind);
// "records" with one "Record" child per kept top-level record, oldest first.
dtpXMLElement getRecordsXML(double divisor);
// The statistics table written to the log when an outermost record ends.
std::wstring getStatisticsText();

// Forgets every record and statistic (tests only).
void resetForTesting();
// Forgets the records but not which of them are active (tests only).
void forgetRecordsForTesting();
}  // namespace dtpPerformance
