#pragma once
// The asset helper over one host graphic frame. Its graphic items are the
// frame's direct children that carry a link.

#include "PMRect.h"
#include "UIDRef.h"
#include "dtpPageItemAssetHelper.h"

class inZOLTPageItemAssetHelper : public dtpPageItemAssetHelper {
 public:
  explicit inZOLTPageItemAssetHelper(const UIDRef& frame) : fItem(frame) {}

  // The host frame needs none of these: they do nothing, or answer empty.
  void setPageItemIDData(const dtpPageItemIDData& /*id*/) override {}
  std::vector<dtpCellOrigin> getCellOrigins() const override;
  void setLocked(bool /*locked*/) override {}
  bool isLocked() const override { return false; }
  bool clear() override;
  bool mountAssets(const std::vector<dtpAssetDetail>& assets, const dtpZOLTPageItemDataHolder& frameData,
                   dtpPageItemHelper* frameHelper, bool replace, bool arrange) override;
  std::vector<Location> getContentLocations() const override;
  bool canModify() const override;
  std::vector<dtpAssetDetail> getBasicAssetDetails(bool withFile) const override;
  void setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) override;
  void resetAssetPath(const std::vector<dtpAssetDetail>& assets) override;
  std::set<std::wstring> getAssetFilenames() const override;
  bool sizeFrameToContent() override;

  UIDList getDataLinkRefList() const;
  // The bounds of the only graphic item; zeros unless there is exactly one.
  PMRect getLocation() const;
  // Imports the file; true when nothing importable came of it (then item stays null).
  bool importAssetCmd(const std::wstring& path, UIDRef& item);
  // Puts the imported item into the frame, shifted by (dx, dy), behind its siblings.
  bool placeItemCmd(UIDRef& item, double dx, double dy);
  bool scaleItemCmd(const UIDRef& item, double percent);
  // The smaller of the item's two scales in percent; 100 when unknown.
  double getItemScale(const UIDRef& item) const;
  void alignContent(int32_t alignment);
  // The link of an image, null when it has not exactly one.
  UIDRef getLinkedObject(const UIDRef& item) const;

  // Each scales item, one of the frame's graphic items, to its share of the
  // frame: count items side by side (width) or one above the other (height),
  // gap apart; a count of 0 gives it the whole frame. The frame's asset size
  // value, when positive, is the largest scale allowed.
  bool fitAssetToFrameWidth(const UIDRef& item, int32_t count, double gap);
  bool fitAssetToFrameHeight(const UIDRef& item, int32_t count, double gap);
  bool scaleAssetToFrame(const UIDRef& item, int32_t count);
  // Points the item's link at the asset's current local file and gives the
  // item the asset's reference and version; item becomes the relinked image.
  bool reimportAsset(UIDRef& item, const dtpAssetDetail& asset, const dtpZOLTPageItemDataHolder& frameData);

  static UIDRef findPlaceableItem(const UIDRef& item);

 private:
  // Where the next asset goes, from the frame's inner top-left corner: x and y,
  // and the far edge of the current row (across) or column (down), gap included.
  struct Arrangement {
    double x = 0, y = 0, edge = 0;
  };
  // ASO, MAA and the size value of the frame's stored link data.
  bool sizeItem(const UIDRef& item, const dtpZOLTPageItemDataHolder& stored, int32_t count, bool newlyImported);
  bool fitAssetToFrame(const UIDRef& item, int32_t count, double gap, bool across);
  bool mountAsset(const dtpAssetDetail& asset, Arrangement& at, const dtpZOLTPageItemDataHolder& frameData,
                  const dtpZOLTPageItemDataHolder& stored, int32_t count, UIDRef& item);
  void advancePastItem(const UIDRef& item, Arrangement& at, bool across, double gap) const;
  bool arrangeItem(const UIDRef& item, Arrangement& at, bool across, double gap);
  // The item's link data as it goes with a mounted asset.
  void markAsset(const UIDRef& item, dtpZOLTPageItemDataHolder data, const dtpZOLTPageItemDataHolder& frameData,
                 const dtpAssetDetail& asset) const;

  UIDRef fItem;
};
