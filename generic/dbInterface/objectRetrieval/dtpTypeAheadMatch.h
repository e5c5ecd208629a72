#pragma once
// One answer of the type-ahead search: the matching object's name and user
// type, and the references that lead to it from the top of the tree.

#include <string>
#include <vector>

#include "dtpZOLTObjectRef.h"

class dtpTypeAheadMatch {
 public:
  std::vector<dtpZOLTObjectRef> path;
  std::wstring name;
  std::wstring userType;
};
