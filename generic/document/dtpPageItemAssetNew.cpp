/*
 * Makes a new asset frame through the new-asset helper and then turns this item into an ordinary
 * asset item over it. The setters pass position, document and layer to that helper and have to
 * come before create(). Both ways of making the frame share one created flag and fetch the new
 * frame's helpers, on which the inherited methods depend. The inline way goes on to place one
 * asset in the frame.
 */
#include "dtpPageItemAssetNew.h"

#include "dtpAssetDetail.h"
#include "dtpContextID.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpPageItemAssetNewHelper.h"
#include "dtpPageItemHelper.h"
#include "dtpPlaceData.h"
#include "dtpTemporaryAssetCache.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
constexpr double kDefaultInlineSize = 50;
// Place-entry text type of an asset.
constexpr int32_t kAssetEntry = 2;
}  // namespace

// The base starts without helpers, so inherited methods that check for them do nothing until a
// frame is made.
dtpPageItemAssetNew::dtpPageItemAssetNew(dtpPageItemAssetNewHelper* newHelper)
    : dtpPageItemAsset(nullptr, nullptr), newHelper(newHelper) {}

dtpPageItemAssetNew::~dtpPageItemAssetNew() { delete newHelper; }

bool dtpPageItemAssetNew::setLocation(const dtpDocPoint& topLeft, double right, double bottom) {
  return newHelper && newHelper->setLocation(topLeft, right, bottom);
}

bool dtpPageItemAssetNew::setLocationFromItem(const dtpPageItem* item) {
  return newHelper && newHelper->setLocationFromItem(item);
}

bool dtpPageItemAssetNew::setDocument(const dtpDocument* document) {
  return newHelper && newHelper->setDocument(document);
}

bool dtpPageItemAssetNew::setLayer(const std::wstring& layerName, bool createLayer) {
  return newHelper && newHelper->setLayer(layerName, createLayer);
}

// Needs a new-asset helper. The fetched helpers belong to this item from here on; the comparison
// keeps it from deleting one it already holds.
void dtpPageItemAssetNew::takeHelpers() {
  dtpPageItemHelper* made = newHelper->getPageItemHelper();
  if (made != helper) {
    delete helper;
    helper = made;
  }
  dtpPageItemAssetHelper* madeAsset = newHelper->getAssetHelper();
  if (madeAsset != assetHelper) {
    delete assetHelper;
    assetHelper = madeAsset;
  }
}

// A repeated call makes no second frame, while a failed attempt may be tried again.
bool dtpPageItemAssetNew::create() {
  if (!created && newHelper && newHelper->create()) {
    created = true;
    takeHelpers();
  }
  return created;
}

bool dtpPageItemAssetNew::createInlineAsset(const dtpPageItem* textItem, int32_t textIndex,
                                            const dtpContextID& context, const dtpWorkspaceID& workspace,
                                            const std::wstring& versionID, double sizeValue,
                                            const dtpAssetDetail& assetDetail, int32_t sizeOption) {
  double width = kDefaultInlineSize, height = kDefaultInlineSize;
  const bool sized = parseAssetURLSize(width, height, assetDetail.transformation);
  // If the frame already exists this returns true without placing the asset.
  if (created || !newHelper || !newHelper->createInline(textItem, textIndex, width, height)) return created;
  created = true;
  takeHelpers();

  dtpPlaceData placeData;
  // Stored before place(), which starts from the item's record.
  if (!workspace.getID().empty()) {
    dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
    data.W = workspace;
    setZOLTPageItemData(data);
  }
  placeData.resetWithContext(context);
  placeData.addAttribPlace(assetDetail.assetRef, assetDetail.referenceType, kAssetEntry);
  placeData.setAssetSizeValue(sizeValue);
  if (sized) {
    // A URL with only width=120 makes a 120 x 50 frame and option 0; only height=80 gives 50 x 80
    // and option 1; both together give option 4.
    const bool widthGiven = width != kDefaultInlineSize, heightGiven = height != kDefaultInlineSize;
    // Fit to the given width, to the given height, or into the frame.
    placeData.setAssetSizeOption(widthGiven && !heightGiven ? 0 : !widthGiven && heightGiven ? 1 : 4);
  } else {
    placeData.setAssetSizeOption(sizeOption);
  }
  if (!versionID.empty()) placeData.addVersionID(versionID);
  {
    // The cache supplies the given details during placing and ends with this block. The result of
    // place() does not affect the return value.
    dtpTemporaryAssetCache cache(context, workspace, assetDetail.assetRef, {assetDetail});
    place(placeData, 0, 0);
  }
  return created;
}
