#pragma once
// Whether one planned page of a document still matches its plan.

#include <string>

#include "dtpServiceResult.h"
#include "dtpZOLTObjectRef.h"

class dtpPagePlanState : public dtpServiceResult {
 public:
  enum State { kStateOK = 0, kStateBad = 1, kStateUser = 2, kStateServer = 3 };

  dtpPagePlanState() = default;
  dtpPagePlanState(const dtpPagePlanState&) = default;
  dtpPagePlanState(dtpPagePlanState&&) = default;
  dtpPagePlanState& operator=(const dtpPagePlanState&) = default;
  dtpPagePlanState& operator=(dtpPagePlanState&&) = default;
  ~dtpPagePlanState() = default;

  int pageNumber = -1;
  std::wstring planID;
  dtpZOLTObjectRef planRef;
  dtpZOLTObjectRef parentRef;  // the object above the plan in the publication tree
  // As the server gives it, or the names from the top of the publication tree
  // down to a plan the user chose, joined by "/".
  std::wstring planPath;
  int state = kStateBad;  // kStateUser is only ever set by the user interface
};
