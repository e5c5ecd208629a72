// An asset frame anchored in a table cell stands for that cell's content.

#include "dtpAssetDetail.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemAsset.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpTemporaryAssetCache.h"
#include "dtpUpdateOptions.h"
#include "dtpVersionedRef.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
// Cell-origin kinds of server references that may carry assets.
bool carriesAssets(const dtpCellOrigin& origin) { return origin.kind == 1 || origin.kind == 2; }
}  // namespace

// fTyped is set before the fallback origin is added, so a cell built only from the frame's own
// link has one origin but stays untyped.
dtpTable::Cell dtpPageItemAsset::getTableCell() {
  dtpTable::Cell cell;
  cell.fOrigins = getCellOrigins();
  cell.fTyped = !cell.fOrigins.empty();
  const dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  // Without an attribute or an asset helper the cell keeps just the origins found above, possibly
  // none.
  if (data.A.getID().empty() || !assetHelper) return cell;

  // A cell that shows "asset" shows the object's own content.
  const dtpAttribID attribute =
      data.A.getID() == L"asset" ? dtpAttribID::assetContent(dtpAttribID::SourceRefID()) : data.A;
  std::vector<dtpAssetDetail> linked = assetHelper->getBasicAssetDetails(false);
  // The linked images take the cell's attribute in place of their own reference type.
  for (dtpAssetDetail& detail : linked) detail.referenceType = attribute;
  if (cell.fOrigins.empty()) {
    dtpCellOrigin origin(data.O, attribute, 0, 0, 0, std::wstring(), std::wstring());
    origin.assets = linked;
    cell.fOrigins.push_back(origin);
  } else if (!linked.empty() && !linked.front().assetRef.isEmpty()) {
    // Only the first origin receives the images, which is also the one updateTableCell() reads
    // back.
    cell.fOrigins.front().assets = linked;
  }
  return cell;
}

void dtpPageItemAsset::updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableRef,
                                       const dtpTable& /*table*/, dtpPageItemTableHelper* /*tableHelper*/,
                                       const dtpUpdateOptions* options) {
  // An empty cell gets past this check as long as the frame itself shows a value; it then just
  // updates from its present link.
  if (!cell.hasValueOrigin() && !getTableCell().hasValueOrigin()) {
    dtpLogErrorAlert(DTP_SRC, "dtpPageItemAsset::updateTableCell - shouldn't be called for text cells.");
    return;
  }
  dtpUpdateOptions cellOptions(true, true, true, -1, -1);
  cellOptions.forced = options && options->forced;
  if (cell.fOrigins.empty()) {
    update(cellOptions);
    return;
  }

  dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  const dtpVersionedRef reference(tableRef, nullptr);
  // A changed version sets versionChange, which update() hands to importAssetData() as its
  // reimport argument.
  if (data.setVersionInfo(reference.getVersionID(), reference.getVersionContextID(), reference.getWorkspaceID(),
                          reference.getOwnContextID()))
    cellOptions.versionChange = 1;
  const dtpCellOrigin& origin = cell.fOrigins.front();
  dtpZOLTObjectRef object = origin.object;
  // For these kinds the frame links to the first asset itself, not to the object the origin names.
  if (carriesAssets(origin) && !origin.assets.empty()) object = origin.assets.front().assetRef;
  if (object != data.O) {
    data.O = object;
    // Forcing makes importAssetData() clear the frame first, so no image of the former object
    // stays.
    cellOptions.forced = true;
  }
  // The record must be stored before update(), which reads it again.
  setZOLTPageItemData(data);

  // The cell's own asset details stand in for the server's while updating.
  dtpTemporaryAssetCache cache(data.getContextID(), data.getWorkspaceID(), object, origin.assets);
  update(cellOptions);
}
