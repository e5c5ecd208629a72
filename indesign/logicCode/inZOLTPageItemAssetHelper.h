#pragma once
// The asset helper over one host graphic frame. Its graphic items are the
// frame's direct children that carry a link.

#include "PMRect.h"
#include "UIDRef.h"
#include "dtpPageItemAssetHelper.h"

class inZOLTPageItemAssetHelper : public dtpPageItemAssetHelper {
 public:
  explicit inZOLTPageItemAssetHelper(const UIDRef& frame) : fItem(frame) {}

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

  static UIDRef findPlaceableItem(const UIDRef& item);

 private:
  UIDRef fItem;
};
