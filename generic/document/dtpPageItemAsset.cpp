/*
 * Implements the parts of the asset frame item that need no server query: ownership, locking,
 * reference collection, template conversion and space reporting. The link data record comes from
 * the base class, while file names, asset details and cell origins come from the asset helper.
 * State changes go to both helpers, and most methods check the asset helper for null before using
 * it. References and space entries are added to containers the caller passes in.
 */
#include "dtpPageItemAsset.h"

#include "dtpAssetDetail.h"
#include "dtpCellOrigin.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpPageItemHelper.h"
#include "dtpSpaceUsage.h"
#include "dtpVersionedRef.h"
#include "dtpZOLTPageItemDataHolder.h"

dtpPageItemAsset::dtpPageItemAsset(dtpPageItemHelper* helper, dtpPageItemAssetHelper* assetHelper)
    : dtpPageItem(helper), assetHelper(assetHelper) {}

// The base destructor runs after this body, so the asset helper is deleted while the page-item
// helper still exists.
dtpPageItemAsset::~dtpPageItemAsset() { delete assetHelper; }

std::string dtpPageItemAsset::getTypeName() const { return "ASSET"; }

std::vector<dtpCellOrigin> dtpPageItemAsset::getCellOrigins() const {
  return assetHelper ? assetHelper->getCellOrigins() : std::vector<dtpCellOrigin>();
}

void dtpPageItemAsset::setPageItemIDData(const dtpPageItemIDData& id) {
  dtpPageItem::setPageItemIDData(id);
  if (assetHelper) assetHelper->setPageItemIDData(id);
}

void dtpPageItemAsset::setLocked(bool locked) {
  dtpPageItem::setLocked(locked);
  if (assetHelper) assetHelper->setLocked(locked);
}

bool dtpPageItemAsset::isLocked() const { return dtpPageItem::isLocked() || (assetHelper && assetHelper->isLocked()); }

// The asset item's queries leave their own entries.
void dtpPageItemAsset::leavePageItemData(dtpQueryHolder& /*queryHolder*/) {}

void dtpPageItemAsset::getRefDataAt(int64_t /*start*/, int64_t /*end*/, dtpZOLTPageItemDataHolder& holder) {
  holder = getZOLTPageItemData();
}

// PO and O are collected even without an asset helper; the set drops an object that is also among
// the frame's assets.
void dtpPageItemAsset::collectObjectRefs(std::set<dtpZOLTObjectRef>& objects) {
  const dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  if (!data.PO.isEmpty()) objects.insert(data.PO);
  if (!data.O.isEmpty()) objects.insert(data.O);
  if (!assetHelper) return;
  for (const dtpAssetDetail& detail : assetHelper->getBasicAssetDetails(false))
    if (!detail.assetRef.isEmpty()) objects.insert(detail.assetRef);
}

void dtpPageItemAsset::getMountedLayerVersionData(dtpLayerVersionMap& layerMap) {
  if (!helper) return;
  const dtpVersionedRef reference = helper->getVersionedRef();
  if (reference.isValid())
    setLayerMap(reference, layerMap, helper->getLayerName());
  else
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "getMountedLayerVersionData", "asset skipped - invalid dtpVersionedRef\n");
}

// Without an asset helper the frame counts as not modifiable, whatever the base answers.
bool dtpPageItemAsset::canModify() const { return dtpPageItem::canModify() && assetHelper && assetHelper->canModify(); }

void dtpPageItemAsset::convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillColour, int& made,
                                         int& framesLeft, int& /*charsLeft*/) {
  const std::set<std::wstring> names = assetHelper ? assetHelper->getAssetFilenames() : std::set<std::wstring>();
  if (!names.empty()) {
    // The first match in the object's order wins. With a frame showing b.jpg and object assets
    // a.jpg and b.jpg, a.jpg is skipped, b.jpg's reference type is stored and made rises by 1.
    for (const dtpAssetDetail& detail : object.assets) {
      if (!names.count(detail.name)) continue;
      // Names are non-empty only when there is an asset helper, so no null check is needed here.
      assetHelper->clear();
      dtpZOLTPageItemDataHolder data;
      data.A = detail.referenceType;
      setZOLTPageItemData(data);
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "convertToTemplate", "Asset match found. Name: %ls, Ref Type: %ls\n",
                            detail.name.c_str(), detail.referenceType.getID().c_str());
      ++made;
      return;
    }
  }
  // Also reached when the frame has files but none matches by name.
  if (helper) helper->applySwatch(fillColour, 100);
  ++framesLeft;
}

void dtpPageItemAsset::getSpaceUsage(dtpSpaceUsage& record) {
  dtpPageItem::getSpaceUsage(record);
  dtpSpaceUsage::RectEntry entry;
  dtpSpaceUsage::Area area;
  getBounds(area.left, area.top, area.right, area.bottom, true, false);
  if (!assetHelper) return;
  entry.areas.push_back(area);
  const dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  // A frame without an attribute is reported as kind 2 with its area alone; kind 3 adds the
  // object, the attribute and the assets.
  if (data.A.getID().empty()) {
    entry.kind = 2;
  } else {
    entry.kind = 3;
    entry.objectRef = data.O;
    entry.attribID = data.A;
    for (const dtpAssetDetail& asset : assetHelper->getBasicAssetDetails(false)) entry.assets.insert(asset);
  }
  record.rectEntries.push_back(entry);
}
