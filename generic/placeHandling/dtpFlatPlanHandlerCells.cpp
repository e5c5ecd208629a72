/*
 * Orders the cells of a planned page and mounts them one at a time into the destination document.
 * Each cell is first turned into place data holding its rectangle, its position in points, its
 * mounts and the versions that apply. That place data then goes down one path chosen by the cell's
 * mode or, for a plain cell, by the kind of its current object: galley, note, text marker, asset
 * or object. The paths share the destination, its helper and the page template description, which
 * must be filled beforehand for the ordering and the layer fallback to find template items. Logic
 * events bracket each mount.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "dtpCachedDoc.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpFlatPlanGalley.h"
#include "dtpFlatPlanHandler.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemAssetNew.h"
#include "dtpPageItemText.h"
#include "dtpLayoutPlaceHandler.h"
#include "dtpModularPlaceHandler.h"
#include "dtpPagePickupPlaceHandler.h"
#include "dtpPerformance.h"
#include "dtpPlaceHandler.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTPageFactory.h"

// Part of the flat-plan handler: its entries report under the handler's source file.
#undef DTP_SRC
#define DTP_SRC "generic/placeHandling/dtpFlatPlanHandler.cpp", __LINE__, __func__

namespace {

// The largest key, so cells without a matching template item sort behind those that have one.
constexpr int32_t kNoTemplateItem = std::numeric_limits<int32_t>::max();
// Object kind that sends a cell to mountAssetCell and gives its mounts an attribute entry instead
// of an object entry.
constexpr int32_t kAssetKind = 2;

// DTP_SRC expands here, so line and function in the entry are those of this helper; the name
// passed in is what identifies the caller.
void traceCells(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// Compares all four edges, each with a tolerance below 0.5. A node at x 10 with width 50 matches a
// cell from 10.3 to 60.4 horizontally, but not one that ends at 60.5.
bool matchesCell(const dtpPageTemplateNode& node, const dtpPageCell& cell) {
  return std::fabs(node.x - cell.left) < 0.5 && std::fabs(node.y - cell.top) < 0.5 &&
         std::fabs(node.x + node.width - cell.right) < 0.5 && std::fabs(node.y + node.height - cell.bottom) < 0.5;
}

// An empty filter list admits every version.
bool filterLists(const dtpCellMount& mount, const std::wstring& version) {
  return mount.filterVersionObjectIDList.empty() ||
         std::find(mount.filterVersionObjectIDList.begin(), mount.filterVersionObjectIDList.end(), version) !=
             mount.filterVersionObjectIDList.end();
}

}  // namespace

// Takes the first mapping whose owner is the version itself; layers mapped from other owners are
// passed over.
std::wstring getOwnDocumentLayer(const dtpVersionDetail& version) {
  for (const auto& [key, mapping] : version.mappings)
    if (mapping.ownerVersionID == version.versionObjectID) return mapping.documentLayer;
  return std::wstring();
}

// Returns indexes into plan.cells, sorted by the order key of the template item with the same
// rectangle. Cells with the keys 5, none and 2 are mounted in the order 2, 0, 1.
std::vector<std::size_t> dtpFlatPlanHandler::getCellMountOrder(const dtpPagePlan& plan) const {
  std::vector<std::pair<int32_t, std::size_t>> keyed;
  for (std::size_t i = 0; i < plan.cells.size(); ++i) {
    int32_t key = kNoTemplateItem;
    for (const dtpPageTemplateNode& child : fDescription.children) {
      if (matchesCell(child, plan.cells[i])) {
        key = child.orderKey;
        break;
      }
    }
    keyed.emplace_back(key, i);
  }
  // The sort must be stable: cells with equal keys, including all those without a template item,
  // keep their order in the plan.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> order;
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

// layerVersionCheckState goes in and out: the state left by one cell is handed to the next through
// the caller's variable. The result tells whether the cell counts as mounted, which includes cells
// where nothing had to be done.
bool dtpFlatPlanHandler::mountCell(const dtpObjectDetail& plannedPage, std::size_t cellIndex,
                                   const double location[2], const std::vector<dtpVersionDetail>& versions,
                                   uint32_t& layerVersionCheckState) {
  traceCells("dtpFlatPlanHandler::mountCell");
  dtpPerformance::Item timing(dtpPerformance::kFunctionState, "mountCell");
  timing.addNumberInfo(static_cast<int>(cellIndex));
  const dtpPagePlan& plan = plannedPage.pagePlan;
  dtpPlaceData placeData = buildCellPlaceData(plannedPage, cellIndex, location);
  // Zero leaves the place data's own state alone, 1 is passed on as 1, and any other value becomes
  // 2.
  if (layerVersionCheckState != 0) placeData.setLayerVersionCheckState(layerVersionCheckState == 1 ? 1 : 2);

  dtpZOLTLogicEvent::getInstance().raiseBeforeMountPlanCell(fDestination, plannedPage);
  const dtpPageCell* cell = cellIndex < plan.cells.size() ? &plan.cells[cellIndex] : nullptr;
  const int32_t mode = cell ? cell->mode : kObjectCell;
  bool result = false;
  if (mode == kGalleyCell) {
    // The entries built from the cell's own mounts are dropped before the galley receives its copy
    // of the place data.
    placeData.clearPlaceEntries();
    fDescription.sortTree();
    GalleyCellMount galley(&fDescription, fDestination, fPageTemplate.get(), plannedPage, cellIndex, placeData);
    result = galley.mountGalley();
  } else if (mode == kNoteCell) {
    // A note with a status is left out when EDN is set, yet the cell still counts as mounted.
    if (!(cell->noteStatus && fAppData->EDN))
      mountNote(cell->text, dtpZOLTObjectRef::createPlanNoteObjectRef(cell->text), placeData, versions,
                notesLayerName(), cell->noteStatus ? 2 : 1, cell->cellID);
    result = true;
  } else if (mode == kTextMarkerCell) {
    result = mountTextMarker(cell->text, versions, placeData);
  } else if (dtpDBInterface::getObjectKind(placeData.getCurrentObjectRef()) == kAssetKind) {
    result = mountAssetCell(versions, placeData);
  } else {
    result = mountObjectCell(plannedPage, cellIndex, placeData);
  }

  // The offer note is added on top of whatever the cell holds, but only after that content mounted
  // successfully.
  if (result && cell && !cell->offer.empty())
    mountNote(cell->offer, dtpZOLTObjectRef::createCellOfferObjectRef(cell->offer), placeData, versions,
              notesLayerName(), 0, std::wstring());
  layerVersionCheckState = placeData.getLayerVersionCheckState();
  dtpZOLTLogicEvent::getInstance().raiseAfterMountPlanCell(fDestination, plannedPage);
  return result;
}

// The cell rectangle stays in the plan's millimetres, while the mount position is converted to
// points and shifted by the page's corner. If a left edge converts to 72 points and location[0] is
// 600, x becomes 672. Without a cell the rectangle is zero and the position is the page corner
// itself.
dtpPlaceData dtpFlatPlanHandler::buildCellPlaceData(const dtpObjectDetail& plannedPage, std::size_t cellIndex,
                                                    const double location[2]) const {
  const dtpPagePlan& plan = plannedPage.pagePlan;
  dtpPlaceData placeData;
  placeData.resetWithContext(dtpContextID());
  placeData.setPlaceOptions(false, false, false, 0);
  placeData.setFixedCellLocation(true);

  const dtpPageCell* cell = cellIndex < plan.cells.size() ? &plan.cells[cellIndex] : nullptr;
  placeData.setPlannedPage(plannedPage.objectRef);
  if (cell) {
    placeData.setCellRect(cell->left, cell->top, cell->right, cell->bottom);
    placeData.setCellID(cell->cellID);
  } else {
    placeData.setCellRect(0, 0, 0, 0);
  }
  const double left = cell ? cell->left : 0;
  const double top = cell ? cell->top : 0;
  const double x = fDestHelper->convertMillimetresToPoints(left) + location[0];
  const double y = fDestHelper->convertMillimetresToPoints(top) + location[1];
  placeData.setMountPosition(x, y);

  if (cell) {
    // Every mount gets an entry here, although mountObjectCell later works from the first mount
    // only.
    for (const dtpCellMount& mount : cell->mounts) {
      if (dtpDBInterface::getObjectKind(mount.objectID) == kAssetKind)
        placeData.addAttribPlace(mount.objectID, dtpAttribID(), 2);
      else if (!mount.objectID.isEmpty())
        placeData.addObjectPlace(mount.objectID);
    }
  }

  // Without useMarkets all plan versions apply. With it, a version needs at least one mount that
  // admits it: for versions A and B and a single mount filtered to A, only A is added, and a cell
  // without mounts adds none. For the whole page, a mount in any cell is enough.
  for (const std::wstring& version : plan.versionObjectIDList) {
    bool add = !plan.useMarkets;
    if (!add) {
      auto considers = [&](const dtpPageCell& considered) {
        for (const dtpCellMount& mount : considered.mounts)
          if (filterLists(mount, version)) return true;
        return false;
      };
      if (cell) {
        add = considers(*cell);
      } else {
        for (const dtpPageCell& any : plan.cells) add = add || considers(any);
      }
    }
    if (add) placeData.addVersionID(version);
  }
  if (!placeData.getVersionIDs().empty())
    placeData.getVersionDetails() = dtpVersionInterface::getInstance().getMapping(placeData.getVersionIDs());
  return placeData;
}

// Returns true without raising mount events when there is nothing to do: no such cell, no mount,
// or a filter that names none of the plan's versions. False means that a mount was attempted and
// failed.
bool dtpFlatPlanHandler::mountObjectCell(const dtpObjectDetail& plannedPage, std::size_t cellIndex,
                                         dtpPlaceData& placeData) {
  traceCells("dtpFlatPlanHandler::mountObjectCell");
  const dtpPagePlan& plan = plannedPage.pagePlan;
  if (cellIndex >= plan.cells.size() || plan.cells[cellIndex].mounts.empty()) return true;
  const dtpPageCell& cell = plan.cells[cellIndex];
  const dtpCellMount& mount = cell.mounts.front();
  if (!mount.filterVersionObjectIDList.empty()) {
    bool any = false;
    for (const std::wstring& id : mount.filterVersionObjectIDList)
      any = any || std::find(plan.versionObjectIDList.begin(), plan.versionObjectIDList.end(), id) !=
                       plan.versionObjectIDList.end();
    if (!any) return true;
  }
  placeData.setCellObject(mount.priceTemplate);

  dtpZOLTLogicEvent& events = dtpZOLTLogicEvent::getInstance();
  // The handler works on raw pointers to these documents, so it is declared last and therefore
  // destroyed first.
  std::unique_ptr<dtpCachedDoc> document;
  std::unique_ptr<dtpDocument> placeDataTemplate;
  std::unique_ptr<dtpPlaceHandler> handler;
  bool result = false;
  // The pickup path needs both a pickup page in the plan and the flag on the cell; otherwise the
  // mount's own place object is used.
  if (plan.pickupPageID.isEmpty() || !cell.cellPickup) {
    if (mount.isTemplate) {
      // Source and type are set before the event, so its observers can already read them from the
      // place data.
      placeData.setMountSource(mount.placeObjectID.objectID);
      placeData.setMountType(2);
      events.raiseBeforeMount(&placeData, fDestination);
      if (!mount.placeObjectID.isEmpty())
        document = dtpCachedDoc::open(plannedPage.contextID, plannedPage.workspaceID, mount.placeObjectID,
                                      dtpCachedDoc::kPlaceMode);
      if (document) {
        handler = std::make_unique<dtpModularPlaceHandler>(document.get(), fDestination, &placeData);
      } else {
        // Without a document of its own, the template may still come from the place data. The
        // opened document is owned here and must outlive the handler.
        dtpDocument* opened = nullptr;
        if (dtpPlaceHandler::openDocFromCache(placeData, opened, fDestination)) {
          placeDataTemplate.reset(opened);
          handler = std::make_unique<dtpModularPlaceHandler>(opened, fDestination, &placeData);
        }
      }
    } else {
      events.raiseBeforeMount(&placeData, fDestination);
      if (!mount.placeObjectID.isEmpty())
        document = dtpCachedDoc::open(plannedPage.contextID, plannedPage.workspaceID, mount.placeObjectID,
                                      dtpCachedDoc::kPlaceMode);
      placeData.setMountSource(mount.placeObjectID.objectID);
      placeData.setMountType(3);
      if (document) handler = std::make_unique<dtpLayoutPlaceHandler>(document.get(), fDestination, &placeData);
    }
    result = handler ? handler->place() : false;
  } else {
    events.raiseBeforeMount(&placeData, fDestination);
    const dtpVersionDetail version = dtpVersionInterface::getInstance().getVersionDetail(plan.pubPageVersionID);
    const dtpObjectDetailRequest request(version, plan.pickupPageID);
    const std::vector<std::vector<dtpObjectDetail>> paths =
        dtpObjectRetrievalInterface::getInstance().getPathsToObject(request);
    // The document to open is the entry before the last in the first path, so a path needs at
    // least two entries; with three, it is the one at index 1.
    if (!paths.empty() && paths.front().size() >= 2) {
      const dtpObjectDetail& parent = paths.front()[paths.front().size() - 2];
      document = dtpCachedDoc::open(request.contextID, dtpDBInterface::getMainWorkspaceID(), parent.objectRef,
                                    dtpCachedDoc::kPlaceMode);
      if (document) {
        placeData.setMountSource(parent.objectRef.objectID);
        placeData.setMountType(3);
        // The pickup handler takes over the document, and the local handler stays null.
        dtpPagePickupPlaceHandler pickup(std::move(document), fDestination, &placeData,
                                         getPlannedPageNumber(plannedPage));
        const double position[2] = {placeData.getX(), placeData.getY()};
        result = pickup.pickup(*this, plannedPage, position);
      }
    }
  }
  // Reached on failure too, so each raiseBeforeMount gets its counterpart. The handler passed is
  // null after a pickup or when no document could be opened.
  events.raiseAfterMount(&placeData, fDestination, handler.get());
  return result;
}

// All or nothing: one version without a layer of its own empties the whole list, which lets
// mountAssetCell tell that it needs its fallback. Otherwise the layers follow the order of the
// versions.
std::vector<std::wstring> dtpFlatPlanHandler::getVersionLayers(const std::vector<dtpVersionDetail>& versions) {
  std::vector<std::wstring> layers;
  for (const dtpVersionDetail& version : versions) {
    bool owned = false;
    for (const auto& [key, mapping] : version.mappings) owned = owned || mapping.ownerVersionID == version.versionObjectID;
    if (!owned) return {};
    layers.push_back(getOwnDocumentLayer(version));
  }
  return layers;
}

// Places one frame per layer, so an asset planned for three versions with their own layers gets
// three frames at the same position.
bool dtpFlatPlanHandler::mountAssetCell(const std::vector<dtpVersionDetail>& versions, dtpPlaceData& placeData) {
  traceCells("dtpFlatPlanHandler::mountAssetCell");
  std::vector<std::wstring> layers = getVersionLayers(versions);
  // Only a single version may fall back to a guessed layer: first that of a template item under
  // the cell, then one from the destination. With several versions the method returns false
  // instead.
  if (layers.empty() && versions.size() == 1) {
    for (const dtpPageTemplateNode& child : fDescription.children) {
      if (child.kind != dtpPageTemplateNode::kContainer ||
          (child.containerType != kObjectLocation && child.containerType != kImageLocation))
        continue;
      // Touching edges count as overlap: a container from 10 to 50 meets a cell that starts at 50.
      // The first container that meets the cell ends the search, even if its page item can't be
      // created.
      if (placeData.getCellRight() >= child.x && placeData.getCellLeft() <= child.x + child.width &&
          placeData.getCellBottom() >= child.y && placeData.getCellTop() <= child.y + child.height) {
        std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(child.pageItemID);
        if (item) layers.push_back(item->getLayerName());
        break;
      }
    }
    if (layers.empty()) {
      const std::set<std::wstring> documentLayers = fDestHelper->getLayers(false);
      // The set is sorted, so this is the first layer by name, not by stacking order.
      if (!documentLayers.empty()) layers.push_back(*documentLayers.begin());
    }
  }
  if (layers.empty()) return false;

  bool result = true;
  std::vector<std::unique_ptr<dtpPageItem>> frames;
  for (const std::wstring& layer : layers) {
    // Only the detail itself: setVersionDetail would drop the asset entry.
    placeData.getVersionDetail() = dtpDocument::findVersionDetail(versions, layer);
    std::unique_ptr<dtpPageItem> frame = createCellFrame(placeData, true, layer);
    dtpZOLTPageItemDataHolder data(frame->getZOLTPageItemData());
    data.setAssetSizeOption(4);
    frame->setZOLTPageItemData(data);
    // A frame that fails does not stop the loop; the remaining layers are still tried.
    if (frame->place(placeData, placeData.getX(), placeData.getY()))
      frames.push_back(std::move(frame));
    else
      result = false;
  }
  // Items are marked together and only when every layer was placed. The list holds plain pointers,
  // while frames keeps ownership during the call.
  if (result) {
    std::vector<dtpPageItem*> items;
    for (const auto& frame : frames) items.push_back(frame.get());
    fDestination->markPlacedItems(placeData, items, versions);
  }
  return result;
}

// The position in the place data is already in points, so only the width and height are converted
// here.
std::unique_ptr<dtpPageItem> dtpFlatPlanHandler::createCellFrame(const dtpPlaceData& placeData, bool asset,
                                                                 const std::wstring& layerName) {
  const double width = fDestHelper->convertMillimetresToPoints(placeData.getCellRight() - placeData.getCellLeft());
  const double height = fDestHelper->convertMillimetresToPoints(placeData.getCellBottom() - placeData.getCellTop());
  const dtpDocPoint topLeft{placeData.getX(), placeData.getY()};
  // Generic because the two factory calls may return different pointer types; both come back as a
  // dtpPageItem. Location, layer and document are set before create is called.
  auto make = [&](auto frame) -> std::unique_ptr<dtpPageItem> {
    frame->setLocation(topLeft, topLeft.x + width, topLeft.y + height);
    if (!layerName.empty()) frame->setLayer(layerName, true);
    frame->setDocument(fDestination);
    frame->create();
    return frame;
  };
  if (asset) return make(inZOLTPageFactory::createPageItemAssetNew());
  return make(inZOLTPageFactory::createPageItemTextNew());
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
