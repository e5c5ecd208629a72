/*
 * Writes one ASSET element, with the object ID in UTF-8, for each linked asset that has a
 * reference; without an asset helper nothing is written.
 */
#include <ostream>

#include "dtpAssetDetail.h"
#include "dtpDumpDocumentHandler.h"
#include "dtpPageItemAsset.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpZOLTStringUtils.h"

void dtpPageItemAsset::dump(dtpDumpDocumentHandler& dumper) {
  if (!assetHelper) return;
  std::ostream& out = dumper.getOutputStream();
  for (const dtpAssetDetail& asset : assetHelper->getBasicAssetDetails(false)) {
    if (asset.assetRef.isEmpty()) continue;
    out << "<ASSET ID=\"" << dtpZOLTStringUtils::toUTF8(asset.assetRef.objectID) << "\"/>";
  }
}
