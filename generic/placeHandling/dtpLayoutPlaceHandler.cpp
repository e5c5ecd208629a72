/*
 * Places an object by copying its finished layout from a template document into the destination.
 * The constructor works out which layers take part and which versions stand behind them; all later
 * steps read these tables. Placing then picks the items that belong to the object, along with
 * unlinked items lying over them, shifts them to the place position and copies them. The copies
 * are marked, given new section numbers and, where their versions differ, relinked. Only after
 * that are they updated with fetched data, and the place position is moved below the lowest one.
 * Events around these steps let listeners take part.
 */
#include "dtpLayoutPlaceHandler.h"

#include <algorithm>
#include <memory>

#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpTemplateItem.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageFactory.h"
#include "indtpZOLTUtils.h"

namespace {
constexpr const char* kCategory = "dtpLayoutPlaceHander";

void trace(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// Decides in three places: whether PO counts in getItemState, whether a group keeps its members,
// and whether an item gets a new section number.
bool hasSourceReference(const dtpZOLTPageItemDataHolder& data) { return !data.A.getSourceRefID().isEmpty(); }

// Strict: rectangles that only share an edge do not overlap.
bool overlaps(const dtpPageInfo::Rect& a, const dtpPageInfo::Rect& b) {
  // With a right edge of 100 and a left edge of 100, the test 100 < 100 fails.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The rectangle must already hold an item's bounds, or its starting values would be counted in.
// Callers therefore assign the first item's bounds and widen only from the second.
void widen(dtpPageInfo::Rect& rect, const dtpPageInfo::Rect& by) {
  rect.left = std::min(rect.left, by.left);
  rect.top = std::min(rect.top, by.top);
  rect.right = std::max(rect.right, by.right);
  rect.bottom = std::max(rect.bottom, by.bottom);
}

dtpPageInfo::Rect sectionBounds(const dtpPageItem& item) {
  dtpPageInfo::Rect rect;
  item.getBounds(rect.left, rect.top, rect.right, rect.bottom, true, false);
  return rect;
}

const char* decision(bool wanted) { return wanted ? "add" : "ignore"; }

// The relink map that moves the item's own version to the version record.
dtpRelinkMap relinkMapFor(const std::wstring& itemVersion, const dtpVersionDetail& record) {
  dtpRelinkEntry entry;
  entry.versionID = record.versionObjectID;
  entry.versionContextID = record.contextID;
  entry.workspaceID = record.workspaceID;
  return {{itemVersion, entry}};
}
}  // namespace

const dtpPageItemIteratorFilter& dtpLayoutPlaceHandler::pickFilter() {
  static const dtpPageItemIteratorFilter filter(1, 1, 1, 0, 0, 0, 1, 0, 0, 0);
  return filter;
}

const dtpPageItemIteratorFilter& dtpLayoutPlaceHandler::childFilter() {
  // Has the flags of the flat-plan handler's filter that enters groups; pickFilter leaves two of
  // them off, and getItemState looks into a group by itself.
  static const dtpPageItemIteratorFilter filter(1, 1, 1, 1, 1, 0, 1, 0, 0, 0);
  return filter;
}

dtpLayoutPlaceHandler::dtpLayoutPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc,
                                             dtpPlaceData* placeData)
    : dtpPlaceHandler(templateDoc, destDoc, placeData) {
  trace("dtpLayoutPlaceHandler::dtpLayoutPlaceHandler");
  // Comes first, because the layer tables and fSingleVersion below are derived from it.
  fVersions = getVersionMapping();
  fNotesLayer = indtpZOLTUtils::getZOLTAppDataHolder().getNotesLayerName();
  // Without a document or place data the page data keeps its defaults.
  if (fDestDoc && fPlaceData)
    fDestDoc->getColumnData(dtpDocPoint{fPlacePosition.x(), fPlacePosition.y()}, fPagePlaceData, fUseFreeSpace);

  // An adaptor fills all four layer tables itself; otherwise they are built from the version
  // mappings.
  if (PlaceAdaptor* adaptor = getCurrentAdaptor()) {
    adaptor->getLayoutPickupLayers(fLayers, fLayerMap, fLayerVersions, fLayerVersionIDs);
  } else {
    for (const dtpVersionDetail& version : fVersions) {
      for (const auto& [templateLayer, mapping] : version.mappings) {
        // The tables are keyed by the document layer, not the template layer, and each layer maps
        // to itself, so copies stay on a layer of the same name.
        const std::wstring& layer = mapping.documentLayer;
        fLayers.insert(layer);
        fLayerMap[layer] = {layer};
        dtpVersionDetail owner;
        owner.versionObjectID = mapping.ownerVersionID;
        owner.contextID = mapping.ownerContextID;
        owner.workspaceID = mapping.ownerWorkspaceID;
        fLayerVersions[layer] = owner;
        // Collects every version that maps the layer, while fLayerVersions keeps only its owner.
        // If V1 and V2 both map to one layer owned by V1, the owner is V1 and the set holds V1 and
        // V2.
        fLayerVersionIDs[layer].insert(version.versionObjectID);
      }
    }
  }
  // True for one version without any mapping. Layers then play no part in picking or relinking,
  // and the place data's version IDs are used instead.
  fSingleVersion = fVersions.size() == 1 && fVersions.front().mappings.empty();
}

dtpLayoutPlaceHandler::~dtpLayoutPlaceHandler() { trace("dtpLayoutPlaceHandler::~dtpLayoutPlaceHandler"); }

// Empties the set as well, so no freed pointer stays behind in it.
void dtpLayoutPlaceHandler::deleteItems(std::set<dtpPageItem*>& items) {
  for (dtpPageItem* item : items) delete item;
  items.clear();
}

bool dtpLayoutPlaceHandler::place() {
  trace("dtpLayoutPlaceHandler::place");
  if (!fTemplateDoc || !fTemplateDoc->getDocumentHelper() || !fDestDoc || !fDestHelper) return false;
  dtpZOLTLogicEvent& events = dtpZOLTLogicEvent::getInstance();
  events.raiseBeforeLayoutPickup(fDestDoc, fPlaceData, this);
  const bool placed = performPlaceOfPlaceData(false, 0, 0);
  fDestHelper->placementHook();
  // Raised after a failed placement too; listeners that acted on the first event can count on this
  // one.
  events.raiseAfterLayoutPickup(fDestDoc, fPlaceData);
  return placed;
}

// Runs the placement from copying to the final event. With offsetGiven the caller's offsets are
// used as they are, otherwise copyItems works them out from the place position.
bool dtpLayoutPlaceHandler::performPlaceOfPlaceData(bool offsetGiven, double horizontal, double vertical) {
  trace("dtpLayoutPlaceHandler::performPlaceOfPlaceData");
  std::vector<dtpPageItem*> copies;
  // copyItems answers false only for a layer-version mismatch, which is why this alert is the one
  // shown.
  if (!copyItems(copies, offsetGiven, horizontal, vertical)) {
    for (dtpPageItem* copy : copies) delete copy;
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLayerMismatchKey");
    return false;
  }
  // Finding nothing to copy is no failure for copyItems, so the empty list has to be caught here.
  if (copies.empty()) {
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTNoDataMountedKey");
    return false;
  }

  dtpUpdateOptions options(false);
  options.tryTableContent = true;
  // fRelink is set while the items are picked, so the options can only be filled after copyItems.
  options.versionChange = fRelink ? 1 : 0;
  fPlaceData->setForceUpdate(options.forced);

  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  {
    // The queries of all copies are gathered first and fetched together, so the updates below can
    // use the prefetched data.
    dtpQueryHolder queries;
    for (dtpPageItem* copy : copies) copy->addUpdateQueries(queries, options, false);
    retrieval.prefetchData(queries.getQueries(), true);
  }

  // Each node takes over its copy; the list owns the nodes until the end.
  dtpZOLTLogicEvent::MountItems nodes;
  double lowest = fPlacePosition.y();
  // Children were added behind the top-level copies, so walking backwards updates them before the
  // items that contain them.
  for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
    std::unique_ptr<dtpPageItem> item(*copy);
    *copy = nullptr;
    // Unlocked first, so that the update does not meet a locked item.
    item->setLocked(false);
    item->update(options);
    // The bottom starts at the lowest value so far and is read after the update, when the item has
    // its new size. From a place position of 100, items ending at 180 and 150 give 180.
    double left = 0, top = 0, right = 0, bottom = lowest;
    item->getBounds(left, top, right, bottom, true, false);
    nodes.push_back(new dtpTemplateItem(item, nullptr));
    lowest = std::max(lowest, bottom);
  }
  // Starting from the place position, the value can only grow, so the next placement never begins
  // higher than this one did.
  setPlaceY(lowest);

  retrieval.clearCache(false);
  // Listeners get the nodes before they are deleted; the pointers are not valid after this call.
  dtpZOLTLogicEvent::getInstance().raiseCompletedMountItems(&nodes, this);
  for (dtpTemplateItem* node : nodes) delete node;
  return true;
}

// Fills the list with the copies, top-level ones first and then their children, and hands their
// ownership to the caller. An empty list with true means that no item was picked.
bool dtpLayoutPlaceHandler::copyItems(std::vector<dtpPageItem*>& copies, bool offsetGiven, double horizontal,
                                      double vertical) {
  trace("dtpLayoutPlaceHandler::copyItems");
  if (checkLayerVersionMatch(fVersions)) return false;

  dtpPageInfo::Rect rect;
  int32_t templatePage = 0;
  double dx = 0, dy = 0;
  std::set<dtpPageItem*> items = buildItemsToCopy(rect, templatePage, dx, dy);
  if (items.empty()) return true;
  // Has to run before the offsets are worked out: it may move the placement to another column, and
  // both the position and the page index are read below.
  validatePlaceLocation(rect);

  dtpDocumentHelper* templateHelper = fTemplateDoc->getDocumentHelper();
  if (!offsetGiven) {
    dtpPageInfo destPage, sourcePage;
    fDestHelper->getPageInfo(destPage, int32_t(fPagePlaceData.pageIndex));
    templateHelper->getPageInfo(sourcePage, templatePage);
    horizontal = fPlacePosition.x() - rect.left;
    // The difference of the two page centres makes up for pages of unequal height. With a source
    // page from 0 to 800, a destination page from 0 to 1000, a place y of 200 and a block top of
    // 50, the offset is 400 - 500 + 200 - 50 = 50.
    vertical = (sourcePage.bounds.top + sourcePage.bounds.bottom) / 2 -
               (destPage.bounds.top + destPage.bounds.bottom) / 2 + fPlacePosition.y() - rect.top;
  }
  // Takes the vertical offset before the horizontal one, the reverse of this method's own
  // parameters.
  templateHelper->copyToDestination(int32_t(fPagePlaceData.pageIndex), items, fDestHelper, fLayerMap, copies,
                                    vertical, horizontal);
  // The picked template items are owned here and are needed until the copy is made.
  deleteItems(items);
  // Done before the children join the list, so only the top-level copies are marked.
  markPlacedItems(copies, dx, dy);

  dtpZOLTDocDataHolder docData = fDestHelper->getZOLTDocData();
  // Shared by all copies, so items that had a common section number in the template still have one
  // afterwards.
  std::map<int64_t, int64_t> sections;
  for (dtpPageItem* copy : copies) renumberSections(docData, sections, copy);

  std::vector<dtpPageItem*> children;
  for (dtpPageItem* copy : copies) {
    relinkVersion(copy);
    // A placed group keeps its members to itself.
    const bool keepMembers = copy->isGroupItem() && hasSourceReference(copy->getZOLTPageItemData());
    std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createChildIterator(childFilter(), copy);
    while (walk && walk->next()) {
      std::unique_ptr<dtpPageItem> child(walk->getCurrentItem());
      // An anchored item of a kind the page items do not know comes as none.
      if (!child) continue;
      relinkVersion(child.get());
      // Every child is relinked, but the members of a placed group are freed here and so get no
      // update of their own. The others pass to the list through release().
      if (!keepMembers) children.push_back(child.release());
    }
  }
  // Added only after the loop, because growing the vector while walking it would invalidate its
  // iterators.
  copies.insert(copies.end(), children.begin(), children.end());
  return true;
}

void dtpLayoutPlaceHandler::markPlacedItems(const std::vector<dtpPageItem*>& items, double dx, double dy) {
  trace("dtpLayoutPlaceHandler::markPlacedItems");
  fDestDoc->markPlacedItemsAt(*fPlaceData, items, fVersions, dx, dy);
}

// Works in two passes. The walk picks the items linked to the object and sets unlinked ones aside;
// these are judged afterwards, once the area of the linked items is complete. The caller owns the
// returned items. The rectangle encloses them all, and dx and dy are the stored offsets, or 0 when
// the picked items do not agree on one record.
std::set<dtpPageItem*> dtpLayoutPlaceHandler::buildItemsToCopy(dtpPageInfo::Rect& rect, int32_t& templatePageIndex,
                                                               double& dx, double& dy) {
  trace("dtpLayoutPlaceHandler::buildItemsToCopy");
  std::set<dtpPageItem*> result;
  rect = dtpPageInfo::Rect();
  dtpZOLTPlaceDataHolder common;
  bool haveCommon = false, mixed = false;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Looking for %ls\n",
                        fPlaceData->getCurrentObjectRef().objectID.c_str());

  // Items without server link, with their page index.
  std::vector<std::pair<std::unique_ptr<dtpPageItem>, int32_t>> unlinked;
  int firstSpread = 0;
  bool spreadAlerted = false;
  std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createPageItemIterator(pickFilter(), fTemplateDoc);
  while (walk && walk->next()) {
    std::unique_ptr<dtpPageItem> item(walk->getCurrentItem());
    // Also catches a missing item, so the code below can use the pointer.
    if (!isItemToProcess(item.get(), walk->getPageIndex())) continue;
    const int state = getItemState(item.get(), pickFilter());
    if (state == kNotServerItem) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Not a zolt item\n");
      unlinked.emplace_back(std::move(item), walk->getPageIndex());
      continue;
    }
    // The first picked item fixes the spread. Later items of the object on another spread are
    // dropped before any event is raised, with one alert for all of them.
    if (state == kPlacedObjectItem && !result.empty() && item->getSpreadNumber() != firstSpread) {
      if (!spreadAlerted) dtpErrorAlert(DTP_SRC, "0xa7a00kinZOLTLogicLayoutOneSpreadStringKey");
      spreadAlerted = true;
      continue;
    }
    // Only a proposal: items of another object start as not wanted, and the value is tested again
    // after the event.
    bool wanted = state == kPlacedObjectItem;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "layout handler thinks %s\n", decision(wanted));
    dtpZOLTLogicEvent::getInstance().raiseNotifyItemPickup(this, item.get(), wanted);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "after event %s\n", decision(wanted));
    if (!wanted) continue;

    const dtpZOLTPlaceDataHolder record = item->getPlaceDataHolder();
    const dtpPageInfo::Rect bounds = sectionBounds(*item);
    if (result.empty()) {
      rect = bounds;
      firstSpread = item->getSpreadNumber();
      templatePageIndex = walk->getPageIndex();
    } else {
      widen(rect, bounds);
      // For items on several pages the lowest index is kept, whatever order they come in.
      templatePageIndex = std::min(templatePageIndex, int32_t(walk->getPageIndex()));
    }
    // Items with an empty record have no say. Among the others a single different record is enough
    // to give up the stored offsets.
    if (record != dtpZOLTPlaceDataHolder()) {
      if (!haveCommon) {
        common = record;
        haveCommon = true;
      } else if (record != common) {
        mixed = true;
      }
    }
    // Reads the template item's versions, so it has to come before release() empties the pointer.
    checkRelinkNeeded(item.get());
    result.insert(item.release());
  }

  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Checking %d non-zolt items for overlap (found %d)\n",
                        int(unlinked.size()), int(result.size()));
  // A fixed copy, because rect grows in the loop below. Testing against rect would let one
  // unlinked item pull in the next, and the result would depend on their order.
  const dtpPageInfo::Rect serverArea = rect;
  const bool anyServerItem = !result.empty();
  for (auto& [item, pageIndex] : unlinked) {
    if (anyServerItem && item->getSpreadNumber() != firstSpread) continue;
    const dtpPageInfo::Rect bounds = sectionBounds(*item);
    // When no linked item was found there is nothing to overlap, and every unlinked item is
    // proposed.
    bool wanted = !anyServerItem || overlaps(bounds, serverArea);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Non zolt layout handler thinks %s\n", decision(wanted));
    dtpZOLTLogicEvent::getInstance().raiseNotifyItemPickup(this, item.get(), wanted);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Non zolt event thinks %s\n", decision(wanted));
    if (!wanted) continue;
    if (result.empty()) {
      rect = bounds;
      // The copy is measured against the page that held the block: left at
      // its start, a block taken from a later spread landed off the page.
      templatePageIndex = pageIndex;
    } else {
      widen(rect, bounds);
    }
    result.insert(item.release());
  }

  dx = dy = 0;
  // Moves the rectangle's origin to the linked area's edge less the stored offset, however far
  // unlinked items stick out. With Xd 10, a linked left of 100 and a rect left of 80, dx becomes
  // 10 - 20 = -10 and rect.left 80 + 10 = 90, which is 100 - 10.
  if (haveCommon && !mixed) {
    dx = common.Xd;
    dy = common.Yd;
    if (rect.left < serverArea.left) dx -= serverArea.left - rect.left;
    if (rect.top < serverArea.top) dy -= serverArea.top - rect.top;
    rect.left -= dx;
    rect.top -= dy;
  }
  return result;
}

// Looks for another column when the block would run past the bottom of the current one. It reads
// only the size of the rectangle, not its position in the template.
void dtpLayoutPlaceHandler::validatePlaceLocation(const dtpPageInfo::Rect& rect) {
  trace("dtpLayoutPlaceHandler::validatePlaceLocation");
  if (fPagePlaceData.columns.empty()) {
    dtpLogMessage(DTP_SRC, kLogError,
                  "dtpLayoutPlaceHandler::validatePlaceLocation Page Place Data is empty - should never happen\n");
    return;
  }
  // A fixed cell keeps its place even if the block does not fit.
  if (fPlaceData->getFixedCellLocation()) return;

  const double height = rect.bottom - rect.top;
  const double width = rect.right - rect.left;
  const dtpPagePlaceData::Column& first = fPagePlaceData.columns.front();
  const double y = fPlacePosition.y();
  // In a column from 50 to 750, a block 200 high at y 600 would end at 800 and is moved on. One
  // that starts exactly at the column top stays, however tall it is.
  if (y > first.top && y + height > first.bottom) {
    dtpZOLTLogicEvent::MountItems none;
    dtpZOLTLogicEvent::getInstance().raiseBeforeRelocateMountItems(&none, this);
    getNextActiveColumnData(false, true, y + height, -1);
    dtpZOLTLogicEvent::getInstance().raiseAfterRelocateMountItems(&none, this);
  }
  const int32_t pageIndex = int32_t(fPagePlaceData.pageIndex);
  const int32_t pageNumber = fDestHelper->getPageNumber(pageIndex);
  if (fPlacePosition.x() + width > fPagePlaceData.right && pageNumber % 2 == 0 &&
      pageIndex == fDestHelper->getNumPages() - 1) {
    double corner[4] = {0, 0, 0, 0};
    fDestHelper->getPageNCoordinates(pageNumber + 1, corner);
  }
}

// Furniture, notes and the notes layer are ruled out before the adaptor is asked, so an adaptor
// cannot bring them back in. Without an adaptor the layer decides.
bool dtpLayoutPlaceHandler::isItemToProcess(dtpPageItem* item, int32_t pageIndex) {
  if (!item) {
    dtpLogMessage(DTP_SRC, kLogError, "Bad page item in isItemToProcess - 0");
    return false;
  }
  if (pageIndex < 0) {
    dtpLogMessage(DTP_SRC, kLogError, "Page item returns invalid page index %d, not copied", int(pageIndex));
    return false;
  }
  const dtpZOLTPageItemDataHolder& data = item->getZOLTPageItemData();
  if (data.FT == dtpZOLTPageItemDataHolder::kFurniture) {
    dtpLogMessage(DTP_SRC, kLogInfo, "Furniture page item excluded from pickup list");
    return false;
  }
  if (!data.NID.empty()) {
    dtpLogMessage(DTP_SRC, kLogInfo, "Note page item excluded from pickup list");
    return false;
  }
  const std::wstring layer = item->getLayerName();
  if (layer == fNotesLayer) {
    dtpLogMessage(DTP_SRC, kLogWarning, "Page item is on plan-note layer but not a note.  Excluded from pickup list");
    return false;
  }
  if (PlaceAdaptor* adaptor = getCurrentAdaptor()) return adaptor->includeItemInLayoutPickup(item);
  // No mappings means no list of layers to compare with, so items on every layer are accepted.
  if (fSingleVersion) return true;
  if (fLayers.count(layer)) return true;
  dtpLogMessage(DTP_SRC, kLogInfo, "Page item not included in pickup layers (on layer %ls\n", layer.c_str());
  return false;
}

// Compares the item's references with the object being placed. One match settles it at once; a
// filled reference to something else gives kOtherObjectItem, and no filled reference at all gives
// kNotServerItem.
int dtpLayoutPlaceHandler::getItemState(dtpPageItem* item, const dtpPageItemIteratorFilter& filter) {
  const dtpZOLTPlaceDataHolder record = item->getPlaceDataHolder();
  const dtpZOLTPageItemDataHolder& data = item->getZOLTPageItemData();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "found object Place Data=%ls, Page Item Data=%ls",
                        record.O.objectID.c_str(), data.O.objectID.c_str());
  const dtpZOLTObjectRef& wanted = fPlaceData->getCurrentObjectRef();
  std::vector<const dtpZOLTObjectRef*> candidates = {&record.O};
  if (hasSourceReference(data)) candidates.push_back(&data.PO);
  candidates.push_back(&data.O);
  int state = kNotServerItem;
  for (const dtpZOLTObjectRef* candidate : candidates) {
    if (candidate->isEmpty()) continue;
    if (*candidate == wanted) return kPlacedObjectItem;
    state = kOtherObjectItem;
  }
  // A group is searched only when it has no reference of its own. The first member with a link
  // decides for the whole group, and nested groups are entered through the recursion.
  if (state == kNotServerItem && item->isGroupItem()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "scanning group children\n");
    std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createChildIterator(filter, item);
    while (walk && walk->next()) {
      std::unique_ptr<dtpPageItem> child(walk->getCurrentItem());
      if (!isItemToProcess(child.get(), walk->getPageIndex())) continue;
      state = getItemState(child.get(), filter);
      if (state != kNotServerItem) break;
    }
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done with group children\n");
  }
  return state;
}

// Only ever turns the flag on. One differing item is enough, and relinkVersion then treats every
// copy and child.
void dtpLayoutPlaceHandler::checkRelinkNeeded(dtpPageItem* item) {
  if (fRelink) return;
  const std::set<std::wstring>& versions = item->getZOLTPageItemData().versions;
  const std::vector<std::wstring>& placed = fPlaceData->getVersionIDs();
  if (fSingleVersion) {
    // Equal sizes alone prove nothing: an item with V1 and a placement of V2 both count one, and
    // only the lookup below finds the difference.
    if (versions.size() != placed.size()) {
      fRelink = true;
      return;
    }
    for (const std::wstring& id : placed)
      if (!versions.count(id)) fRelink = true;
    return;
  }
  const std::wstring layer = item->getLayerName();
  const auto layerIDs = fLayerVersionIDs.find(layer);
  // A layer missing from either table gives nothing to compare with and leaves the flag as it is.
  if (!fLayerVersions.count(layer) || layerIDs == fLayerVersionIDs.end()) return;
  if (versions.size() != placed.size()) {
    fRelink = true;
    return;
  }
  for (const std::wstring& id : layerIDs->second)
    if (!versions.count(id)) fRelink = true;
}

// Replaces the versions in the item's link data and then moves its content to the new version
// record. Does nothing unless a picked item showed a difference.
void dtpLayoutPlaceHandler::relinkVersion(dtpPageItem* item) {
  if (!fRelink) return;
  dtpUpdateOptions options;
  options.versionChange = 1;
  dtpZOLTPageItemDataHolder data = item->getZOLTPageItemData();
  // Read before the versions are replaced, since the relink map needs the old version as its key.
  const std::wstring itemVersion = data.getVersionID();
  std::set<std::wstring> versionIDs;
  dtpVersionDetail record;
  if (fSingleVersion) {
    versionIDs.insert(fPlaceData->getVersionIDs().begin(), fPlaceData->getVersionIDs().end());
    record = fVersions.front();
  } else {
    const std::wstring layer = item->getLayerName();
    const auto owner = fLayerVersions.find(layer);
    const auto ids = fLayerVersionIDs.find(layer);
    // Without an owner and a version set for the layer the item stays as it was copied; the others
    // are still relinked.
    if (owner == fLayerVersions.end() || ids == fLayerVersionIDs.end()) {
      dtpLogMessage(DTP_SRC, kLogError, "Item layer not found %ls", layer.c_str());
      return;
    }
    versionIDs = ids->second;
    record = owner->second;
  }
  data.versions = versionIDs;
  // Stored before relinkDocument, so the item already carries its new versions when its content is
  // relinked.
  item->setZOLTPageItemData(data);
  item->relinkDocument({}, relinkMapFor(itemVersion, record), options);
  if (auto* text = dynamic_cast<dtpPageItemText*>(item)) text->resetProcessPosition();
}

// Gives copied sections numbers that are new to the destination. With the counter at 7, items
// numbered 3, 3 and 5 become 8, 8 and 9. Members of a group are handled before the group itself.
void dtpLayoutPlaceHandler::renumberSections(dtpZOLTDocDataHolder& docData, std::map<int64_t, int64_t>& sectionMap,
                                             dtpPageItem* item) {
  if (item->isGroupItem()) {
    std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createChildIterator(childFilter(), item);
    while (walk && walk->next()) {
      std::unique_ptr<dtpPageItem> child(walk->getCurrentItem());
      renumberSections(docData, sectionMap, child.get());
    }
  }
  dtpZOLTPageItemDataHolder data = item->getZOLTPageItemData();
  // Items without a source reference keep their section number and use up no new one.
  if (!hasSourceReference(data)) return;
  const auto known = sectionMap.find(data.SID);
  if (known != sectionMap.end()) {
    data.SID = known->second;
  } else {
    ++docData.SI;
    // Written back with each new number, so the document's counter keeps pace with the numbers in
    // use.
    fDestHelper->setZOLTDocData(docData);
    // The old number is the key, so the entry has to be made before data.SID is overwritten.
    sectionMap[data.SID] = docData.SI;
    data.SID = docData.SI;
  }
  item->setZOLTPageItemData(data);
}
