#pragma once
// A graphic frame that shows server assets.

#include "dtpPageItem.h"

class dtpPageItemAssetHelper;

class dtpPageItemAsset : public dtpPageItem {
 public:
  // Takes over both helpers, either of which may be null.
  dtpPageItemAsset(dtpPageItemHelper* helper, dtpPageItemAssetHelper* assetHelper);
  ~dtpPageItemAsset() override;

  dtpPageItemAssetHelper* getPageItemAssetHelper() const { return assetHelper; }

  std::string getTypeName() const override;

 protected:
  dtpPageItemAssetHelper* assetHelper = nullptr;
};
