#include "dtpPageItem.h"
#include "dtpPlaceData.h"

// Filled in with the place-information and layer-version passes.

void dtpPageItem::storePlaceInfo(const dtpPlaceData& /*placeData*/) {}

void dtpPageItem::addLayerActionQueries(dtpQueryHolder& /*queryHolder*/, const dtpLayerVersion& /*entry*/) {}

bool dtpPageItem::layerAction(const dtpLayerVersionMap& /*layerMap*/, bool /*sections*/, bool /*flag*/, int /*kind*/,
                              bool /*contextChanged*/) {
  return true;
}

void dtpPageItem::applyLayerVersion(dtpZOLTPageItemDataHolder& /*linkData*/, const dtpLayerVersion& /*entry*/) {}

void dtpPageItem::setLayerMap(const dtpVersionedRef& /*ref*/, dtpLayerVersionMap& /*layerMap*/,
                              const std::wstring& /*layerName*/) {}

void dtpPageItem::relinkDocument(const std::map<std::wstring, std::wstring>& /*itemArg*/,
                                 const dtpRelinkMap& /*relinkMap*/, const dtpUpdateOptions& /*options*/) {}

const dtpRelinkEntry* dtpPageItem::findRelinkEntry(const dtpRelinkMap& /*relinkMap*/,
                                                   const std::wstring& /*versionID*/,
                                                   const std::wstring& /*layerName*/) {
  return nullptr;
}
