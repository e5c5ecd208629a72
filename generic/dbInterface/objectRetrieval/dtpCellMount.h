#pragma once
// One object to mount in a cell of a page plan.

#include <string>
#include <vector>

#include "dtpZOLTObjectRef.h"

class dtpCellMount {
 public:
  dtpZOLTObjectRef objectID;
  dtpZOLTObjectRef placeObjectID;  // of type "DTPDocument" once read from a reply
  std::wstring placeVersion;
  bool isTemplate = false;
  std::vector<std::wstring> filterVersionObjectIDList;
  dtpZOLTObjectRef priceTemplate;
};
