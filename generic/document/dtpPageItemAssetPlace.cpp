// Placing, updating and applying templates to asset frames.

#include "dtpPageItemAsset.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpPageItemHelper.h"
#include "dtpPlaceData.h"
#include "dtpTemplateItem.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
// Place-entry text type of an asset.
constexpr int32_t kAssetEntry = 2;
// Asset size option that scales by the size value.
constexpr int32_t kScaleBySizeValue = 5;
}  // namespace

// Takes the first asset entry at or after the current index and links the frame to it; earlier
// entries are not looked at again. With entry types 2, 1, 2 and current index 1, entry 2 is used.
bool dtpPageItemAsset::place(dtpPlaceData& placeData, double /*x*/, double /*y*/) {
  if (!helper || !assetHelper) return false;
  uint64_t index = placeData.getCurrentIndex();
  while (index < placeData.getPlaceEntryCount() && placeData.getPlaceEntries()[index].textType != kAssetEntry)
    ++index;
  if (index >= placeData.getPlaceEntryCount()) return false;
  // The current object and attribute read below are those of this index, so it has to be set
  // first.
  placeData.setCurrentIndex(index);
  storePlaceInfo(placeData);

  dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  const int32_t option = placeData.getAssetSizeOption();
  if (option == kScaleBySizeValue)
    data.setAssetSizeOption(option, placeData.getAssetSizeValue());
  else
    data.setAssetSizeOption(option);
  data.O = placeData.getCurrentObjectRef();
  data.A = placeData.getCurrentAssetAttribID();
  addPlaceVersions(data, placeData);
  // importAssetData() reads the record again, so the new link must be in place before it runs.
  helper->setZOLTPageItemData(data);
  return importAssetData(false, false, false, 0) >= 0;
}

// The base result stands unless the assets are really imported; then the import decides, and
// finding no assets still counts as success.
bool dtpPageItemAsset::update(const dtpUpdateOptions& options) {
  bool result = dtpPageItem::update(options);
  if (!assetHelper || options.dontUpdateValue) return result;
  // Checked after the base update, since the frame may no longer be valid by then.
  if (!helper || !helper->isValid()) return result;
  const dtpZOLTPageItemDataHolder& data = getZOLTPageItemData();
  dtpAttribID attribute = data.A.withoutPosition();
  // An object without an attribute shows its asset content, so the filter is asked about that.
  if (attribute.getID().empty() && !data.O.isEmpty()) attribute = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  if (options.isAssetIncluded(attribute) && options.isObjectIncluded(getPlaceDataHolder().O))
    result = importAssetData(options.forced, options.versionChange != 0, false, 0) >= 0;
  return result;
}

// Outside the section branch, 1 means the frame stays and 2 that it was destroyed.
int dtpPageItemAsset::applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap,
                                      int* mountCount, dtpTemplateItem* parent) {
  dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  const bool hasSource = !data.A.getSourceRefID().getID().empty();
  if (flag && hasSource) {
    dtpPageItem::applyToTemplate(placeData, true, itemMap, mountCount, nullptr);
    return processTemplateSection(placeData, itemMap, mountCount, parent);
  }
  if (!hasSource) dtpPageItem::applyToTemplate(placeData, flag, itemMap, mountCount, nullptr);
  if (data.A.getID().empty()) {
    // Read again because the base class may have changed the record since the first copy. With
    // neither object nor attribute, importAssetData() returns 0 at once.
    data = getZOLTPageItemData();
    data.O = dtpZOLTObjectRef();
    setZOLTPageItemData(data);
  }
  const int placed = importAssetData(false, false, true, 0);
  // The count may also be -1, when the import failed.
  if (mountCount) *mountCount = placed;
  if (placed > 0 || !getZOLTPageItemData().D) return 1;
  // Nothing could be placed in a frame that goes when it stays empty.
  if (helper) helper->destroy();
  delete helper;
  // Both pointers are nulled because the item outlives its frame, and later calls test them.
  helper = nullptr;
  delete assetHelper;
  assetHelper = nullptr;
  return 2;
}

int dtpPageItemAsset::applyToTemplateSection(dtpTemplateItem* templateItem, dtpPlaceData& placeData,
                                             dtpTemplateItemIDMap& itemMap) {
  return templateItem ? templateItem->applyToTemplate(placeData, false, itemMap) : dtpTemplateItem::kApplyFailed;
}
