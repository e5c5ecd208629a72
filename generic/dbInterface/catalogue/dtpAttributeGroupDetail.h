#pragma once
// One attribute group of the server's catalogue with its child groups and
// attributes, in the server's order.

#include <cstdio>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpAttributeDetail.h"
#include "dtpServiceResult.h"

class dtpAttributeGroupDetail : public dtpServiceResult {
 public:
  // The status line, the group line, then each child group and attribute,
  // each after an empty line and 16 blanks.
  void print(FILE* stream) const override;

  dtpAttribID groupID;
  std::wstring name;
  std::vector<dtpAttributeGroupDetail> groups;
  std::vector<dtpAttributeDetail> attributes;
};
