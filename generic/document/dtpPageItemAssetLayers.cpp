// Layer actions of asset frames: the frame switches to the version mapped to
// its layer, or to another object, and places that version's assets.

#include "dtpPageItemAsset.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpZOLTPageItemDataHolder.h"

bool dtpPageItemAsset::layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                                   bool contextChanged) {
  // Read before the base class acts, so that a context change made there shows up in the
  // comparison below.
  const dtpContextID before = getZOLTPageItemData().getContextID();
  const bool result = dtpPageItem::layerAction(layerMap, sections, flag, kind, contextChanged);
  const dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  const bool ownContextChanged = data.getContextID() != before;
  // A section frame returns the result of the section action and does not reach the import below.
  if (sections && !data.A.getSourceRefID().getID().empty())
    return layerActionForSection(layerMap, flag, kind, ownContextChanged);
  // Only a linked frame whose layer is in the map imports; a failed import does not alter the
  // returned result.
  if ((!data.O.isEmpty() || !data.A.getID().empty()) && layerMap.count(getLayerName()))
    importAssetData(false, ownContextChanged, false, kind);
  return result;
}

bool dtpPageItemAsset::layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap,
                                             bool flag, int kind, bool contextChanged) {
  const dtpContextID before = getZOLTPageItemData().getContextID();
  const bool result = dtpPageItem::layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
  dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  if (!result || !layerMap.count(getLayerName()) || data.A.getID().empty()) return result;
  const bool ownContextChanged = data.getContextID() != before;
  bool objectChanged = false;
  if (data.O != objectRef) {
    data.O = objectRef;
    setZOLTPageItemData(data);
    objectChanged = true;
    // An empty object leaves nothing to import, so the images are removed here. With kind 2 the
    // code goes on, and importAssetData() then only hands the record to the helper.
    if (kind != 2 && objectRef.isEmpty()) {
      if (assetHelper) assetHelper->clear();
      return result;
    }
  }
  // A changed object clears the old images first; a context change, reported by the caller or seen
  // here, forces a reimport.
  importAssetData(objectChanged, contextChanged || ownContextChanged, false, kind);
  return result;
}
