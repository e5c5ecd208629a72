#pragma once
// One workflow task of the server, as the task service returns it; both
// plug-ins build it in, the UI receives it by value.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "dtpDB_ID.h"
#include "dtpServiceResult.h"

class dtpTaskInfo : public dtpServiceResult {
 public:
  class ID : public dtpDB_ID {
   public:
    using dtpDB_ID::dtpDB_ID;
    ID() = default;
  };

  // One task variable; its value is what a release sends back.
  class Variable {
   public:
    Variable(const std::wstring& name, std::int32_t type, const std::wstring& value, const std::wstring& description,
             std::int32_t marking)
        : name(name), type(type), value(value), description(description), marking(marking) {}

    std::wstring name;
    std::int32_t type = 0;
    std::wstring value;
    std::wstring description;
    // A character code: 'D', 'O' or 'R'.
    std::int32_t marking = 0;
  };

  dtpTaskInfo() = default;
  explicit dtpTaskInfo(const std::wstring& status) : dtpServiceResult(status) {}
  dtpTaskInfo(const dtpTaskInfo&) = default;
  dtpTaskInfo(dtpTaskInfo&&) = default;
  dtpTaskInfo& operator=(const dtpTaskInfo&) = default;
  dtpTaskInfo& operator=(dtpTaskInfo&&) = default;

  // An index past the variables changes nothing.
  void setVariableValue(std::size_t index, const std::wstring& value) {
    if (index < variables.size()) variables[index].value = value;
  }

  ID taskID;
  std::wstring procDescription;
  std::wstring description;
  std::wstring zoltDescription;
  std::wstring startedBy;
  std::wstring lockedBy;
  // Broken-down times as the server sends them, not normalised.
  std::tm startDate{};
  std::tm deadline{};
  std::int32_t priority = 0;
  std::vector<Variable> variables;
  // Set only in the record that a lock returns.
  bool locked = false;
  bool zoltFlowSpecifics = false;
  bool canRelease = false;
  std::wstring nodeURL;
  std::wstring nodeName;
  std::wstring nodeUserObjectType;
  std::wstring publicationName;
  std::int32_t plannedPageNumber = 0;
};
