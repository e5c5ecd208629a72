#pragma once
// A graphic frame that shows server assets. Its link data names the object and
// the asset attribute; the item fetches the asset details, picks the frame's
// assets and lets the asset helper place, size and relink them.

#include <cstddef>
#include <string>
#include <vector>

#include "dtpPageItem.h"

class dtpAssetDetail;
class dtpAttribID;
class dtpCellOrigin;
class dtpPageItemAssetHelper;
class dtpPlaceData;
class dtpZOLTPageItemDataHolder;

class dtpPageItemAsset : public dtpPageItem {
 public:
  // Longest asset URL read for a size, and the largest size it may ask for (points).
  static constexpr std::size_t kMaxAssetURLLength = 8192;
  static constexpr double kMaxAssetURLSize = 100000;

  // Takes over both helpers, either of which may be null.
  dtpPageItemAsset(dtpPageItemHelper* helper, dtpPageItemAssetHelper* assetHelper);
  ~dtpPageItemAsset() override;

  dtpPageItemAssetHelper* getPageItemAssetHelper() const { return assetHelper; }

  std::string getTypeName() const override;

  // The asset helper's cell origins; empty without one.
  virtual std::vector<dtpCellOrigin> getCellOrigins() const;

  // Places the frame's assets from the server: the number placed, 0 when there
  // was nothing to place, -1 on failure. Mode 2 only stores the link data.
  int importAssetData(bool clearFirst, bool reimport, bool applySize, int mode);
  // Points the frame's linked files at the server's current asset files; with
  // onlyMissing only those whose file is gone.
  void resetAssetPath(bool onlyMissing);
  // The link data of one copy of a template-section frame.
  static dtpZOLTPageItemDataHolder getTemplateSectionChildPageItemDataHolder(const dtpZOLTPageItemDataHolder& data);
  // The assets of a server answer that belong to a frame of that attribute:
  // all of them for an asset object, else those of the attribute's reference
  // type, only the Nth when the attribute names a position.
  static std::vector<dtpAssetDetail> selectAssets(const std::vector<dtpAssetDetail>& details,
                                                  const dtpAttribID& attribute, bool isAssetObject);
  // Width and height from a "zolt://...?width=..&height=.." URL; true when
  // either was read. A value that is no positive number up to
  // kMaxAssetURLSize is logged and left out.
  static bool parseAssetURLSize(double& width, double& height, const std::wstring& url);

 protected:
  dtpPageItemAssetHelper* assetHelper = nullptr;
};
