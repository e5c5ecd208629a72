#include "dtpPageItemAsset.h"

#include "dtpPageItemAssetHelper.h"

dtpPageItemAsset::dtpPageItemAsset(dtpPageItemHelper* helper, dtpPageItemAssetHelper* assetHelper)
    : dtpPageItem(helper), assetHelper(assetHelper) {}

dtpPageItemAsset::~dtpPageItemAsset() { delete assetHelper; }

std::string dtpPageItemAsset::getTypeName() const { return "ASSET"; }
