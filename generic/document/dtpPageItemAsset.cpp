#include "dtpPageItemAsset.h"

#include "dtpCellOrigin.h"
#include "dtpPageItemAssetHelper.h"

dtpPageItemAsset::dtpPageItemAsset(dtpPageItemHelper* helper, dtpPageItemAssetHelper* assetHelper)
    : dtpPageItem(helper), assetHelper(assetHelper) {}

dtpPageItemAsset::~dtpPageItemAsset() { delete assetHelper; }

std::string dtpPageItemAsset::getTypeName() const { return "ASSET"; }

// The host's asset frames carry no cell origins of their own.
std::vector<dtpCellOrigin> dtpPageItemAsset::getCellOrigins() const { return {}; }
