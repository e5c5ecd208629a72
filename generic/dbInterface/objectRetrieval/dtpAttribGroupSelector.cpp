/*
 * Orders attribute group selectors lexicographically.
 */
#include "dtpAttribGroupSelector.h"

#include "dtpDB_ID.h"

int dtpAttribGroupSelector::compare(const dtpAttribGroupSelector& other) const {
  int result = dtpDB_ID::compareText(groupID, other.groupID);
  if (result != 0) return result;
  auto mine = attributes.begin();
  auto theirs = other.attributes.begin();
  for (; mine != attributes.end() && theirs != other.attributes.end(); ++mine, ++theirs) {
    result = mine->compareTo(*theirs);
    if (result != 0) return result;
  }
  // The shared positions all tie here, so the longer set sorts last: {a, b} against {a} gives 1,
  // and two empty sets give 0.
  if (mine != attributes.end()) return 1;
  if (theirs != other.attributes.end()) return -1;
  return 0;
}
