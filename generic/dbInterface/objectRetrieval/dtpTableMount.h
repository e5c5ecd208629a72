#pragma once
// Table pagination by the server's table-mount plug-in or by a script: the
// geometry sent, the answer, and the table-mount data that event scripts see
// as "FilteredTable" XML.

#include <cstdint>
#include <string>
#include <vector>

#include "dtpServiceResult.h"
#include "dtpTable.h"

namespace dtpTableMount {

// The table's situation in the frame it is being fitted into.
class Request {
 public:
  Request() = default;
  Request(const std::wstring& state, bool mountedOnLeftPage, bool nextMountIsLeftPage, double frameWidth,
          double frameHeight, double pageColumnHeight);

  std::vector<double> colWidths;   // as measured in the frame
  std::vector<double> rowHeights;  // as measured in the frame
  double frameWidth = 0;
  double frameHeight = 0;
  double pageColumnHeight = 0;
  std::wstring state;  // of the previous answer, empty at the start
  bool mountedOnLeftPage = false;
  bool nextMountIsLeftPage = false;
};

enum PaginationReply : int32_t {
  kRestart = 0,
  kTryThis = 1,
  kTryInNewColumn = 2,
  kContinueWithThis = 3,
  kContinueInNewColumn = 4,
  kDone = 5,
  kError = 6
};

class Response : public dtpServiceResult {
 public:
  std::wstring fState;
  dtpTable fTable;
  int32_t fPaginationReply = kDone;
};

// The table-mount data of the two table events.
class FilteredTable {
 public:
  struct Filter {
    bool isFiltered = false;
    int64_t index = 0;  // position in the visible table, -1 when filtered
  };

  // Both tables copies of table, nothing filtered.
  explicit FilteredTable(const dtpTable& table);

  // Takes over the request's geometry and state and attaches reply, whose
  // action stays Error unless a script decides otherwise.
  void copyMountState(const Request& request, Response& reply);
  // Renumbers the filters and removes the filtered rows and columns from the
  // visible table; with reset the visible table is first the complete one again.
  void rebuild(bool reset);

  std::wstring toXML() const;
  // Applies a script's decisions; ignored unless "useScriptMountPlugin" is "1".
  void fromXML(const std::wstring& text);

  dtpTable visibleTable;
  dtpTable completeTable;
  std::vector<Filter> rowFilter;     // one per row of completeTable
  std::vector<Filter> columnFilter;  // one per column of completeTable
  Request mountRequest;
  Response* reply = nullptr;  // not owned
};

}  // namespace dtpTableMount
