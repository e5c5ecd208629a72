#include "dtpDocument.h"
#include "dtpPlaceData.h"

// Filled in with the placement engine: until it places, a replaced or
// changed item is only removed.

bool dtpDocument::replacePlaced(const std::vector<dtpZOLTObjectRef>& /*objects*/, const std::wstring& /*mountSource*/,
                                bool /*galley*/, bool /*freeSpace*/) {
  return false;
}

bool dtpDocument::unplace(const std::vector<dtpZOLTObjectRef>& /*objects*/, bool /*skip*/) { return false; }

bool dtpDocument::changePlacedItem(const dtpZOLTObjectRef& /*object*/, bool /*placeInGalley*/, bool /*placeAgain*/,
                                   const std::wstring& /*versionID*/, const std::wstring& /*mountSource*/,
                                   int32_t /*mountType*/) {
  return false;
}

dtpLayerVersionMap dtpDocument::getMountedLayerVersionData() { return {}; }

std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> dtpDocument::getPageItemDataHolders() { return {}; }

std::vector<dtpObjectDetail> dtpDocument::getDefaultReferences(const dtpObjectDetail& /*detail*/) { return {}; }

int dtpDocument::saveToDB(int32_t /*dataChoice*/, const std::wstring& /*sectionID*/, const dtpContextID& /*contextID*/,
                          bool /*adopt*/, int32_t /*checkMode*/, bool /*validate*/) {
  return 0;
}
