#pragma once
// One text search of the server (obj:search): what to look for, where, and
// which slice of the results to return.

#include <cstdint>
#include <string>
#include <vector>

#include "dtpContextID.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpSearchParameters {
 public:
  std::vector<std::int32_t> searchTypes;  // object kinds, in the order sent
  std::wstring searchString;
  bool caseSensitive = false;
  dtpWorkspaceID workspaceID;
  dtpContextID contextID;
  std::int32_t firstResult = 0;
  std::int32_t resultCount = 0;
  bool searchFreeText = false;
  dtpZOLTObjectRef searchUnder;  // an incomplete reference searches everywhere
};
