// Picking up the items of a plan from another document onto a page of this one.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"
#include "dtpVersionInterface.h"

// Returns this document's page count if pageIndex is out of range or the source has no helper, and
// 0 in the other cases, including a plan that is not found.
int dtpDocument::pickupPages(dtpDocument& source, const std::wstring& planID,
                             const std::vector<std::wstring>& versionIDs, const dtpObjectDetail& planDetail,
                             int32_t pageIndex) {
  const int32_t count = fHelper ? fHelper->getNumPages() : 0;
  dtpDocumentHelper* sourceHelper = source.getDocumentHelper();
  if (pageIndex < 0 || pageIndex >= count || !sourceHelper) return count;

  dtpVersionInterface& versionService = dtpVersionInterface::getInstance();
  dtpLayerMap layers;
  // Each document layer of the requested versions is mapped to itself, so layer names are the same
  // on both sides.
  for (const dtpVersionDetail& version : versionService.getMapping(versionIDs))
    for (const auto& [templateLayer, mapping] : version.mappings) layers[mapping.documentLayer] = {mapping.documentLayer};

  int32_t sourcePage = -1;
  // The map names only the leading plan of a page, so a plan outnumbered on its page is not found
  // here.
  for (const auto& [page, plan] : source.getPageToPlanMap())
    if (plan == planID) {
      sourcePage = page;
      break;
    }
  if (sourcePage < 0) return 0;

  double sourceRect[4] = {0, 0, 0, 0}, targetRect[4] = {0, 0, 0, 0};
  // Coordinates are asked for by page number: sourcePage already is one, while pageIndex must be
  // converted.
  if (!sourceHelper->getPageNCoordinates(sourcePage, sourceRect) ||
      !fHelper->getPageNCoordinates(fHelper->getPageNumber(pageIndex), targetRect))
    return 0;
  const double offset = targetRect[0] - sourceRect[0];

  const dtpPlanCellMountList mounts = sourceHelper->getItemsMountedFromPlan(planID);
  const std::vector<dtpVersionDetail> planVersions = versionService.getMapping(planDetail.pagePlan.versionObjectIDList);
  for (const dtpZOLTPlaceDataHolder::PlanCellMount& mount : mounts) {
    dtpPlaceData placeData;
    for (const dtpZOLTObjectRef& object : mount.objects) placeData.addObjectPlace(object);
    // Cell positions are millimetres relative to the page, the page rectangle is in points. The
    // cell rectangle below stays in millimetres.
    placeData.setMountPosition(targetRect[0] + fHelper->convertMillimetresToPoints(mount.cellLeft),
                               targetRect[1] + fHelper->convertMillimetresToPoints(mount.cellTop));
    placeData.setCellRect(mount.cellLeft, mount.cellTop, mount.cellRight, mount.cellBottom);
    placeData.setCellID(mount.cellID);
    placeData.setPlannedPage(planDetail.objectRef);
    placeData.setMountSource(mount.mountSource);
    placeData.setMountType(mount.mountType);

    // A set, because several objects of one mount may lead to the same item, which must be copied
    // and deleted once.
    std::set<dtpPageItem*> items;
    for (const dtpZOLTObjectRef& object : mount.objects) sourceHelper->getMountedItems(items, object);
    std::vector<dtpPageItem*> copies;
    sourceHelper->copyToDestination(pageIndex, items, fHelper, layers, copies, 0, offset);
    markPlacedItems(placeData, copies, planVersions);
    // Both the source items and the copies are owned here, and the copies are needed until
    // markPlacedItems is done.
    for (dtpPageItem* item : items) delete item;
    for (dtpPageItem* copy : copies) delete copy;
  }
  return 0;
}
