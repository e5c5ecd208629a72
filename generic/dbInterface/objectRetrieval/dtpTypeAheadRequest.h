#pragma once
// The question of the type-ahead search (obj:typeAheadSearch): a partly typed
// name, where to look, and which kinds of objects may answer.

#include <cstdint>
#include <string>
#include <vector>

#include "dtpContextID.h"
#include "dtpWorkspaceID.h"

class dtpTypeAheadRequest {
 public:
  std::wstring searchString;
  dtpWorkspaceID workspaceID;
  dtpContextID contextID;
  std::wstring searchUnderObjectID;
  std::wstring searchUnderObjectTypeID;
  std::int32_t resultLimit = 0;
  bool product = false;
  bool asset = false;
  bool classification = false;
  bool entity = false;
  bool publishing = false;
  bool attributeGroup = false;
  bool attribute = false;
  bool reference = false;
  bool tableType = false;
  bool commercial = false;
  std::vector<std::wstring> filterObjectTypeIDs;
};
