/*
 * Orders asset selectors field by field; a later field decides only when the earlier ones tie.
 */
#include "dtpAssetSelector.h"

int dtpAssetSelector::compare(const dtpAssetSelector& other) const {
  int result = referenceType.compareTo(other.referenceType);
  if (result == 0) result = objectRef.compare(other.objectRef);
  if (result == 0) result = dtpDB_ID::compareText(version, other.version);
  return result;
}
