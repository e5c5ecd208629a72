/*
 * Mounts the objects planned for one galley cell of a flat-plan page. The constructor looks up the
 * column data and the layer mapping at the cell's position. mountGalley then gathers the
 * key-letter slots from the page template description, sorts them and walks the cell's mounts in
 * plan order. For each mount, beforeMount settles and opens the source document, and a short-lived
 * handler chosen by mount type does the placing. Source document, place data and slot cursor live
 * in the cell object and carry over from one mount to the next.
 */
#include <algorithm>
#include <limits>

#include "dtpCachedDoc.h"
#include "dtpDocument.h"
#include "dtpFlatPlanGalley.h"
#include "dtpLogFunctions.h"
#include "dtpDocumentFunctions.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTLogicEvent.h"

// Part of the flat-plan handler: its entries report under the handler's source file.
#undef DTP_SRC
#define DTP_SRC "generic/placeHandling/dtpFlatPlanHandler.cpp", __LINE__, __func__

namespace {

constexpr int32_t kNoKeyLetter = std::numeric_limits<int32_t>::max();

// Mount type 3 picks the galley up from a layout; any other flows a galley template.
std::unique_ptr<dtpFlatPlanHandler::Galley> makeGalley(dtpFlatPlanHandler::GalleyCellMount& cell) {
  if (cell.mountPlaceData.getMountType() == 3)
    return std::make_unique<dtpFlatPlanHandler::GalleyPickupHandler>(cell.sourceDocument.get(), &cell,
                                                                    &cell.mountPlaceData);
  return std::make_unique<dtpFlatPlanHandler::GalleyTemplate>(cell.sourceDocument.get(), cell.destination,
                                                             &cell.mountPlaceData, &cell);
}

}  // namespace

// Stops at the first hit, so one call adds at most one slot however many key letters the group
// holds. Children are tried in order: for [text, group[key letter], key letter] the inner group is
// appended, not the outer one.
bool collectKeyLetterGroups(dtpPageTemplateNode& group, std::vector<dtpPageTemplateNode*>& slots) {
  for (dtpPageTemplateNode& child : group.children) {
    if (child.containerType == dtpFlatPlanHandler::kKeyLetter) {
      slots.push_back(&group);
      return true;
    }
    if (child.kind == dtpPageTemplateNode::kGroup && collectKeyLetterGroups(child, slots)) return true;
  }
  return false;
}

bool findKeyLetterOrder(const dtpPageTemplateNode& node, int32_t& order) {
  if (node.containerType == dtpFlatPlanHandler::kKeyLetter) {
    order = node.orderKey;
    return true;
  }
  if (node.kind != dtpPageTemplateNode::kGroup) return false;
  for (const dtpPageTemplateNode& child : node.children)
    if (findKeyLetterOrder(child, order)) return true;
  return false;
}

// A strict ordering, as std::sort requires: two nodes without a key letter both get the int32
// maximum, so neither is less than the other. Such nodes go to the end; orders 4, none, 2 come out
// as 2, 4, none.
bool KeyLetterOrder::operator()(const dtpPageTemplateNode* a, const dtpPageTemplateNode* b) const {
  int32_t ka = kNoKeyLetter, kb = kNoKeyLetter;
  if (!findKeyLetterOrder(*a, ka)) ka = kNoKeyLetter;
  if (!findKeyLetterOrder(*b, kb)) kb = kNoKeyLetter;
  const bool answer = ka < kb;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpFlatPlanHandler", "compare - %ls %d %ls %d %d\n",
                        a->toXML().c_str(), a->orderKey, b->toXML().c_str(), b->orderKey, answer ? 1 : 0);
  return answer;
}

dtpFlatPlanHandler::GalleyCellMount::GalleyCellMount(dtpPageTemplateNode* description_, dtpDocument* destination_,
                                                     dtpCachedDoc* pageTemplate_,
                                                     const dtpObjectDetail& plannedPage_, uint64_t cellIndex_,
                                                     const dtpPlaceData& cellPlaceData_)
    : description(description_),
      destination(destination_),
      pageTemplate(pageTemplate_),
      plannedPage(plannedPage_),
      cellPlaceData(cellPlaceData_),
      cellIndex(cellIndex_) {
  destination->getColumnData(dtpDocPoint{cellPlaceData.getX(), cellPlaceData.getY()}, columnData, false);
  versionDetails = dtpVersionInterface::getInstance().getMapping(cellPlaceData.getVersionIDs());
  layerMap = buildLayerMap(versionDetails, {});
}

dtpFlatPlanHandler::GalleyCellMount::~GalleyCellMount() = default;

bool dtpFlatPlanHandler::GalleyCellMount::beforeMount(const dtpCellMount& mount) {
  mountPlaceData.clearPlaceEntries();
  mountPlaceData.addObjectPlace(mount.objectID);
  if (!mount.placeObjectID.isEmpty()) {
    mountPlaceData.setMountSource(mount.placeObjectID.objectID);
    mountPlaceData.setMountType(mount.isTemplate ? 2 : 3);
  }
  // The mount source is tested only after this event, because the event gets a pointer to the
  // place data and a source set there has to count.
  dtpZOLTLogicEvent::getInstance().raiseBeforeMount(&mountPlaceData, destination);
  if (mountPlaceData.getMountSource().empty()) {
    dtpLogMessage(DTP_SRC, kLogError, "No template for galley mount of %ls", mount.objectID.objectID.c_str());
    return false;
  }
  const dtpZOLTObjectRef reference = dtpZOLTObjectRef::createAssetObjectRef(mountPlaceData.getMountSource(), 1);
  // Consecutive mounts from the same source share one open document. The reference is stored even
  // when opening failed, so the check below has to test the document itself.
  if (!(reference == sourceReference)) {
    sourceDocument =
        dtpCachedDoc::open(plannedPage.contextID, plannedPage.workspaceID, reference, dtpCachedDoc::kPlaceMode);
    sourceReference = reference;
  }
  if (sourceDocument && sourceDocument->getDocumentHelper()) return true;
  dtpLogMessage(DTP_SRC, kLogError, "Problem with source document %ls", mountPlaceData.getMountSource().c_str());
  return false;
}

bool dtpFlatPlanHandler::GalleyCellMount::mountGalley() {
  const std::vector<dtpPageCell>& cells = plannedPage.pagePlan.cells;
  if (cellIndex >= cells.size() || cells[cellIndex].mounts.empty()) return true;

  galleySlots.clear();
  for (dtpPageTemplateNode& child : description->children) {
    if (child.kind == dtpPageTemplateNode::kGroup)
      collectKeyLetterGroups(child, galleySlots);
    else if (child.kind == dtpPageTemplateNode::kContainer && child.containerType == kKeyLetter)
      galleySlots.push_back(&child);
  }
  std::sort(galleySlots.begin(), galleySlots.end(), KeyLetterOrder());
  slotCursor = 0;
  sourceDocument.reset();
  // Document and reference are cleared together. A reference left standing would match the first
  // mount's source and skip the opening while the document is null.
  sourceReference = dtpZOLTObjectRef();
  mountPlaceData = cellPlaceData;
  // Only the second option is forced to true; the other three are read back and written unchanged.
  mountPlaceData.setPlaceOptions(mountPlaceData.getSnapToColumn(), true, mountPlaceData.getUseFreeSpace(),
                                 mountPlaceData.getMultiplaceGap());

  dtpZOLTLogicEvent& events = dtpZOLTLogicEvent::getInstance();
  bool result = true;
  bool first = true;
  for (const dtpCellMount& mount : cells[cellIndex].mounts) {
    if (!beforeMount(mount)) {
      // A refused mount still gets its after event, and the remaining mounts of the cell go on.
      events.raiseAfterMount(&mountPlaceData, destination, nullptr);
      continue;
    }
    std::unique_ptr<Galley> galley = makeGalley(*this);
    // Prepared by the first mount that gets a handler, not by the cell's first
    // mount: when that one has no template, the mounts after it would fill
    // galley frames that were never copied, and the cell would show nothing.
    if (first) galley->prepareToMount();
    first = false;
    // Only mounts with a key letter use up a slot; the others pass null and leave the cursor
    // alone. With two slots and three key-letter mounts, the third is not placed and the result
    // turns false.
    if (galley->hasKeyLetter() && !galleySlots.empty()) {
      if (slotCursor >= galleySlots.size()) {
        result = false;
        continue;
      }
      if (!galley->mountGalleyItem(galleySlots[slotCursor++])) result = false;
    } else if (!galley->mountGalleyItem(nullptr)) {
      result = false;
    }
    // The handler holds raw pointers to this cell and its source document, so it goes before the
    // next beforeMount can replace that document.
    galley.reset();
    events.raiseAfterMount(&mountPlaceData, destination, nullptr);
  }
  return result;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
