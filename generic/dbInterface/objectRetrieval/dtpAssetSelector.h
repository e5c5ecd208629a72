#pragma once
// One asset to fetch with an object: the reference type it hangs on, the
// asset object and, when wanted, one version of it.

#include <string>

#include "dtpAttribID.h"
#include "dtpZOLTObjectRef.h"

class dtpAssetSelector {
 public:
  dtpAssetSelector() = default;
  dtpAssetSelector(const dtpAttribID& referenceType, const dtpZOLTObjectRef& objectRef, const std::wstring& version)
      : referenceType(referenceType), objectRef(objectRef), version(version) {}

  // Reference type, then asset object, then version.
  int compare(const dtpAssetSelector& other) const;
  bool operator<(const dtpAssetSelector& other) const { return compare(other) < 0; }
  bool operator==(const dtpAssetSelector& other) const { return compare(other) == 0; }

  dtpAttribID referenceType;
  dtpZOLTObjectRef objectRef;
  std::wstring version;
};
