#pragma once
// One attribute group to fetch with an object, restricted to the given
// attributes (all of them when the set is empty).

#include <set>
#include <string>

#include "dtpAttribID.h"

class dtpAttribGroupSelector {
 public:
  dtpAttribGroupSelector() = default;
  explicit dtpAttribGroupSelector(const std::wstring& groupID, const std::set<dtpAttribID>& attributes = {})
      : groupID(groupID), attributes(attributes) {}

  // Group ID, then the attribute sets element by element.
  int compare(const dtpAttribGroupSelector& other) const;
  bool operator<(const dtpAttribGroupSelector& other) const { return compare(other) < 0; }
  bool operator==(const dtpAttribGroupSelector& other) const { return compare(other) == 0; }

  std::wstring groupID;
  std::set<dtpAttribID> attributes;
};
