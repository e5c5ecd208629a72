#pragma once
// The host side of a generic asset frame: the images placed in it from
// server assets, their links and their arrangement in the frame.

#include <set>
#include <string>
#include <vector>

#include "dtpAssetDetail.h"
class dtpCellOrigin;
class dtpPageItemHelper;
class dtpPageItemIDData;
class dtpZOLTPageItemDataHolder;

class dtpPageItemAssetHelper {
 public:
  // Pasteboard bounds in points.
  struct Location {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Location&) const = default;
  };

  virtual ~dtpPageItemAssetHelper() = default;
  virtual void setPageItemIDData(const dtpPageItemIDData& id) = 0;
  virtual bool clear() = 0;
  virtual bool mountAssets(const std::vector<dtpAssetDetail>& assets, const dtpZOLTPageItemDataHolder& frameData,
                           dtpPageItemHelper* frameHelper, bool replace, bool arrange) = 0;
  virtual std::vector<Location> getContentLocations() const = 0;
  virtual bool canModify() const = 0;
  virtual std::vector<dtpAssetDetail> getBasicAssetDetails(bool withFile) const = 0;
  virtual void setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) = 0;
  virtual std::vector<dtpCellOrigin> getCellOrigins() const = 0;
  virtual void setLocked(bool locked) = 0;
  virtual bool isLocked() const = 0;
  virtual void resetAssetPath(const std::vector<dtpAssetDetail>& assets) = 0;
  virtual std::set<std::wstring> getAssetFilenames() const = 0;
  virtual bool sizeFrameToContent() = 0;
};
