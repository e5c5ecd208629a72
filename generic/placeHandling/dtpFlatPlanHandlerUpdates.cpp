/*
 * Changes what a flat plan has already put into the destination document: it takes mounts off
 * again, mounts a single cell anew, deletes the items of a mounted cell and finds the place data
 * that belongs to a mounted object. Removal works from mount records, found by plan ID or through
 * the page-to-plan map, and each record is handed to the document helper. Separately, it listens
 * to pickup events and remembers picked-up items, so that an item reported again is turned down.
 */
#include <set>

#include "dtpDocument.h"
#include "dtpFlatPlanHandler.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTPageFactory.h"

// Part of the flat-plan handler: its entries report under the handler's source file.
#undef DTP_SRC
#define DTP_SRC "generic/placeHandling/dtpFlatPlanHandler.cpp", __LINE__, __func__

namespace {

const char* const kUpdateCategory = "dtpFlatPlanHandler";

void traceUpdates(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// Every item of the document, entering groups.
const dtpPageItemIteratorFilter kAllItemsFilter(1, 1, 1, 1, 1, 0, 1, 0, 0, 0);

}  // namespace

// Answers true even when the plan has nothing mounted; the results of the single removals are not
// looked at.
bool dtpFlatPlanHandler::unmountPlannedPage(const dtpObjectDetail& plannedPage) {
  traceUpdates("dtpFlatPlanHandler::unmountPlannedPage");
  for (const auto& record : fDestHelper->getItemsMountedFromPlan(plannedPage.objectRef.objectID))
    fDestHelper->unplaceMount(record);
  return true;
}

bool dtpFlatPlanHandler::unmountPlanFromPage(int32_t pageNumber) {
  traceUpdates("dtpFlatPlanHandler::unmountPlanFromPage");
  // The map is held in a local variable, so the entry stays valid while the mounts of its plan are
  // being removed.
  const dtpPageToPlanMap pages = fDestination->getPageToPlanMap();
  const auto entry = pages.find(pageNumber);
  if (entry == pages.end()) return false;
  for (const auto& record : fDestHelper->getItemsMountedFromPlan(entry->second)) fDestHelper->unplaceMount(record);
  return true;
}

bool dtpFlatPlanHandler::changePlanCell(const dtpObjectDetail& plannedPage, std::size_t cellIndex) {
  traceUpdates("dtpFlatPlanHandler::changePlanCell");
  double location[2] = {0, 0};
  // Must come before mountCell, which is given the same location array and needs a valid page
  // number.
  MountPagePrep prep(fDestination, plannedPage, location);
  const std::vector<dtpVersionDetail> versions =
      dtpVersionInterface::getInstance().getMapping(plannedPage.pagePlan.versionObjectIDList);
  // Required by mountCell as an argument; its value is dropped on return.
  uint32_t checkState = 0;
  if (prep.pageNumber < 1) return false;
  return mountCell(plannedPage, cellIndex, location, versions, checkState);
}

bool dtpFlatPlanHandler::deletePlanPage(const dtpZOLTPlaceDataHolder::PlanCellMount& record) {
  traceUpdates("dtpFlatPlanHandler::deletePlanPage");
  // A set drops duplicate references and keeps the lookup quick, since it is asked once for each
  // item in the document.
  const std::set<dtpZOLTObjectRef> objects(record.objects.begin(), record.objects.end());
  bool deleted = false;
  if (std::unique_ptr<dtpPageItemIterator> iterator =
          inZOLTPageFactory::createPageItemIterator(kAllItemsFilter, fDestination)) {
    while (iterator->next()) {
      std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
      if (!item || !item->getPageItemHelper()) continue;
      if (objects.count(item->getPlaceDataHolder().O) == 0) continue;
      // Removes the item itself, while the unique_ptr only frees the object the iterator handed
      // out.
      item->destroy();
      deleted = true;
    }
  }
  // Kept in a variable of its own: written straight into the || below, the call would be skipped
  // whenever an item had been deleted.
  const bool unplaced = fDestHelper->unplaceMount(record);
  return deleted || unplaced;
}

// The first cell with a matching mount wins, also when the object is mounted in several. Without a
// match the caller gets default place data.
dtpPlaceData dtpFlatPlanHandler::getMountPlaceData(const dtpZOLTObjectRef& object, const dtpObjectDetail& plannedPage,
                                                   const double location[2]) const {
  const std::vector<dtpPageCell>& cells = plannedPage.pagePlan.cells;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    for (const dtpCellMount& mount : cells[i].mounts) {
      if (!(mount.objectID == object)) continue;
      dtpPlaceData placeData = buildCellPlaceData(plannedPage, i, location);
      // A mount that names a place object passes it on as the source; the other mounts keep the
      // source and type that buildCellPlaceData set.
      if (!mount.placeObjectID.isEmpty()) {
        placeData.setMountSource(mount.placeObjectID.objectID);
        placeData.setMountType(2);
      }
      return placeData;
    }
  }
  return dtpPlaceData();
}

// Accepts each item once. On the first report its ID is stored and the state stays 1; on a second
// report of the same item the state is set to 0. Other event types, and items already turned down,
// are left alone.
void dtpFlatPlanHandler::update(Subject* subject) {
  dtpZOLTLogicEvent& events = dtpZOLTLogicEvent::getInstance();
  if (subject != &events) return;
  if (events.getType() != dtpZOLTLogicEvent::kNotifyItemPickup) return;
  dtpPageItem* item = events.getPageItem();
  if (!item || events.getValue(L"pickupItemState") != L"1") return;
  const dtpPageItemIDData id(item);
  if (fPickedUpItems.count(id)) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kUpdateCategory, "pageIDData %ls already exists\n",
                          id.toString().c_str());
    events.setValue(L"pickupItemState", L"0");
    return;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kUpdateCategory, "adding pageIDData %ls\n", id.toString().c_str());
  fPickedUpItems.insert(id);
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
