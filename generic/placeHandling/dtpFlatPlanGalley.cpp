/*
 * Mounts galley text into a planned cell, either picked up from an existing document or flowed
 * into frames copied from a page template. In both cases prepareToMount has to run first: it
 * copies the frames, empties them and fixes the position that mountGalleyItem then uses. The
 * pickup gathers its galley text ranges and key letter items while it is constructed, and later
 * fills the empty copies with those ranges. The template variant copies a slot if it gets one and
 * leaves the text to the base class's place.
 */
#include "dtpFlatPlanGalley.h"

#include "dtpAttribID.h"
#include "dtpCachedDoc.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemGroup.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpQueryHolder.h"
#include "dtpRef.h"
#include "dtpTemplateItem.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

// Part of the flat-plan handler: its entries report under the handler's source file.
#undef DTP_SRC
// Expands to three arguments, so it fits only where a log call expects file, line and function.
#define DTP_SRC "generic/placeHandling/dtpFlatPlanHandler.cpp", __LINE__, __func__

namespace {

const dtpPageItemIteratorFilter kGalleyItems(1, 1, 1, 1, 0, 0, 1, 0, 0, 0);

void traceGalley(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// Compares with isSameItem because the iterator hands out its own objects for the same page items,
// so pointers would not match.
bool isMounted(const std::set<dtpPageItem*>& mounted, const dtpPageItem* item) {
  for (const dtpPageItem* candidate : mounted)
    if (candidate->isSameItem(item)) return true;
  return false;
}

std::wstring wholeText(dtpPageItemTextHelper& helper) {
  int64_t start = 0, end = 0, storyEnd = 0;
  helper.getTextRange(start, end, storyEnd);
  return helper.getText(start, end, false);
}

void deleteWholeText(dtpPageItemTextHelper& helper) {
  int64_t start = 0, end = 0, storyEnd = 0;
  helper.getTextRange(start, end, storyEnd);
  // An empty frame has nothing to delete and is left alone.
  if (end > start) helper.deleteText(start, end);
}

// The copies of one page-template item on the cell mount's destination page.
std::vector<dtpPageItem*> copyFromPageTemplate(dtpFlatPlanHandler::GalleyCellMount& cell, dtpDocumentHelper* source,
                                               const std::set<dtpPageItem*>& items, int32_t templatePageIndex,
                                               dtpDocumentHelper* destination) {
  std::vector<dtpPageItem*> copies;
  double rect[4] = {0, 0, 0, 0};
  // The page is looked up by its number, not its index. The copies are then moved sideways by the
  // column's left edge less the page's: 700 and 600 give 100. They are not moved vertically. The
  // caller owns them and has to delete them.
  source->getPageNCoordinates(source->getPageNumber(templatePageIndex), rect);
  source->copyToDestination(static_cast<int32_t>(cell.columnData.pageIndex), items, destination, cell.layerMap,
                            copies, 0, cell.columnData.left - rect[0]);
  return copies;
}

// Offsets that copy an item of the source to the same place on the destination
// page. A copy keeps the item's spread coordinates, and the two pages need not
// lie at the same place in their spreads: copied without them, galley frames
// and key letters landed beside the planned page.
void samePlaceOnPage(dtpDocumentHelper* source, dtpDocumentHelper* destination, const dtpPageItemIDData& id,
                     int32_t destPageIndex, double& horizontal, double& vertical) {
  // Zero is the answer when either page cannot be looked up, which leaves the copy at its source
  // coordinates.
  horizontal = vertical = 0;
  std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(id);
  dtpPageInfo from, to;
  if (!source->getPageInfo(from, item->getPageItemHelper()->getPageIndex()) ||
      !destination->getPageInfo(to, destPageIndex))
    return;
  // A source page starting at 0 and a destination page starting at 595 in its spread give a
  // horizontal offset of 595.
  horizontal = to.bounds.left - from.bounds.left;
  vertical = to.bounds.top - from.bounds.top;
}

}  // namespace

dtpVersionDetail layerVersionDetail(const dtpVersionDetail& version, const std::wstring& layer) {
  dtpVersionDetail copy(version);
  // Existing mappings are kept. Only an empty list gets one entry, which maps the layer to the
  // version's own IDs.
  if (copy.mappings.empty())
    copy.mappings[layer] = dtpVersionDetail::Mapping(layer, version.versionObjectID, version.contextID,
                                                     version.workspaceID);
  return copy;
}

// ---- galley pickup ----

dtpFlatPlanHandler::GalleyPickupHandler::GalleyPickupHandler(dtpCachedDoc* source, GalleyCellMount* cellMount,
                                                             dtpPlaceData* placeData)
    : dtpLayoutPlaceHandler(source, cellMount->destination, placeData), Galley(cellMount) {
  traceGalley("dtpFlatPlanHandler::GalleyPickupHandler::GalleyPickupHandler");
  dtpDocumentHelper* sourceHelper = source ? source->getDocumentHelper() : nullptr;
  std::set<dtpPageItem*> mounted;
  // These items are owned here and deleted at the end of the constructor; what is kept from the
  // scan are IDs and text ranges.
  sourceHelper->getMountedItems(mounted, placeData->getCurrentObjectRef());
  std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createPageItemIterator(kGalleyItems, source);
  while (walk && walk->next()) {
    std::unique_ptr<dtpPageItem> item(walk->getCurrentItem());
    // An anchored item of a kind the page items do not know comes as none.
    if (!item) continue;
    // With several versions, only items on the layers of this handler count.
    if (!isSingleVersion() && fLayers.count(item->getLayerName()) == 0) continue;
    // Groups and key letter frames have to be mounted for the current object. Galley text frames
    // are taken without that test, since collectGalleyText picks out the object's share by its
    // tags.
    if (dynamic_cast<dtpPageItemGroup*>(item.get())) {
      if (isMounted(mounted, item.get())) collectGroupKeyLetters(item.get());
    } else if (item->getTextHelper()) {
      const int32_t frameType = item->getZOLTPageItemData().FT;
      if (frameType == kKeyLetter && isMounted(mounted, item.get())) {
        for (const dtpPageItemIDData& id : item->getPageItemDataList()) fKeyLetterItems.insert(id);
        fHasKeyLetter = true;
      } else if (frameType == kGalleyTextFrame) {
        collectGalleyText(item.get());
      }
    }
  }
  for (dtpPageItem* item : mounted) delete item;
}

dtpFlatPlanHandler::GalleyPickupHandler::~GalleyPickupHandler() = default;

// The IDs are those of the group itself, so it is later copied as a whole. The members are looked
// at only to find out whether a key letter is among them.
void dtpFlatPlanHandler::GalleyPickupHandler::collectGroupKeyLetters(dtpPageItem* group) {
  for (const dtpPageItemIDData& id : group->getPageItemDataList()) fKeyLetterItems.insert(id);
  std::unique_ptr<dtpPageItemIterator> members = inZOLTPageFactory::createChildIterator(kGalleyItems, group);
  while (members && members->next()) {
    std::unique_ptr<dtpPageItem> member(members->getCurrentItem());
    if (member && member->getZOLTPageItemData().FT == kKeyLetter) fHasKeyLetter = true;
  }
}

// Finds the stretches of the frame's text that belong to the current object. Neighbouring tags of
// that object merge into one range, which runs until a tag of another object begins.
void dtpFlatPlanHandler::GalleyPickupHandler::collectGalleyText(dtpPageItem* frame) {
  auto* text = dynamic_cast<dtpPageItemText*>(frame);
  dtpPageItemTextHelper* helper = text ? text->getTextHelper() : nullptr;
  if (!helper) return;
  std::unique_ptr<dtpZOLTTextIterator> tags = inZOLTPageFactory::createTextIterator(helper);
  const dtpZOLTObjectRef& current = fPlaceData->getCurrentObjectRef();
  std::vector<std::pair<int64_t, int64_t>> ranges;
  int64_t open = -1;
  while (tags->next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = text->createRef(*tags, skipped, nullptr);
    // A tag without a usable object reference neither opens nor closes a range.
    if (!ref || ref->getObjectRef().isEmpty()) continue;
    if (!(ref->getObjectRef() == current)) {
      // With tags of the current object at 10 and 40, another object at 90 and the current one
      // again at 120, the first range is 10 to 90. The second opens at 120 and is closed after the
      // loop.
      if (open >= 0) ranges.emplace_back(open, tags->getTagStart());
      open = -1;
      continue;
    }
    if (open < 0) open = tags->getTagStart();
    if (ref->getAttribID() == dtpAttribID::pseudoKeyletter()) fHasKeyLetter = true;
  }
  // A range still open when the tags run out ends at the iterator's last position.
  if (open >= 0) ranges.emplace_back(open, tags->getPosition());
  if (!ranges.empty()) {
    // Ranges are appended, so an ID met more than once keeps those already found.
    auto& list = fGalleyTexts[dtpPageItemIDData(frame)];
    list.insert(list.end(), ranges.begin(), ranges.end());
  }
}

bool dtpFlatPlanHandler::GalleyPickupHandler::prepareToMount() {
  traceGalley("dtpFlatPlanHandler::GalleyPickupHandler::prepareToMount");
  if (fGalleyTexts.empty()) {
    dtpLogMessage(DTP_SRC, kLogError, "GalleyPickupHandler::prepareToMount - galley frame not found.");
    return false;
  }
  // State 0 makes buildItemsToCopy and copyItems handle the galley frames, so it is set before the
  // placement starts.
  fGalleyState = 0;
  double horizontal = 0, vertical = 0;
  // The offset of the first galley frame serves for all of them.
  samePlaceOnPage(fTemplateDoc ? fTemplateDoc->getDocumentHelper() : nullptr, fDestHelper,
                  fGalleyTexts.begin()->first, static_cast<int32_t>(fPagePlaceData.pageIndex), horizontal, vertical);
  return performPlaceOfPlaceData(true, horizontal, vertical);
}

// Keeps the position of the leading item while collecting. The first item sets it, and a lower
// spread number wins. On the same spread an item further left or higher replaces both values, so
// the pair is the corner of one actual item.
void dtpFlatPlanHandler::GalleyPickupHandler::addItemToCopy(std::set<dtpPageItem*>& items, dtpPageItem* item,
                                                           int& spread, double& left, double& top) {
  double l = 0, t = 0, r = 0, b = 0;
  item->getBounds(l, t, r, b, false, false);
  const int itemSpread = item->getSpreadNumber();
  if (items.empty() || itemSpread < spread || (itemSpread == spread && (l < left || t < top))) {
    spread = itemSpread;
    left = l;
    top = t;
  }
  items.insert(item);
}

// Gathers either the key letter items or the galley frames, depending on the state. The items in
// the returned set were released from their owners, so whoever receives the set is responsible for
// them.
std::set<dtpPageItem*> dtpFlatPlanHandler::GalleyPickupHandler::buildItemsToCopy(dtpPageInfo::Rect& rect,
                                                                               int32_t& templatePageIndex,
                                                                               double& dx, double& dy) {
  traceGalley("dtpFlatPlanHandler::GalleyPickupHandler::buildItemsToCopy");
  std::set<dtpPageItem*> items;
  int spread = 0;
  double left = rect.left, top = rect.top;
  auto add = [&](const dtpPageItemIDData& id) {
    std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(id);
    // The first item decides the template page, so this test has to come before the item is added.
    if (items.empty()) templatePageIndex = item->getPageItemHelper() ? item->getPageItemHelper()->getPageIndex() : 0;
    addItemToCopy(items, item.release(), spread, left, top);
  };
  if (fGalleyState == 1) {
    for (const dtpPageItemIDData& id : fKeyLetterItems) add(id);
  } else {
    for (const auto& [id, ranges] : fGalleyTexts) add(id);
  }
  rect.left = left;
  rect.top = top;
  // No shift is added here, as the page offsets are given to performPlaceOfPlaceData.
  dx = 0;
  dy = 0;
  return items;
}

// Finishes the copies the base class made: key letters get the stored text, while galley frames
// are emptied and supply the mount position.
bool dtpFlatPlanHandler::GalleyPickupHandler::copyItems(std::vector<dtpPageItem*>& copies, bool offsetGiven,
                                                        double horizontal, double vertical) {
  if (!dtpLayoutPlaceHandler::copyItems(copies, offsetGiven, horizontal, vertical)) return false;
  for (dtpPageItem* copy : copies) {
    if (fGalleyState == 1) {
      assignKeyLetterValue(copy);
      continue;
    }
    dtpPageItemTextHelper* helper = copy->getTextHelper();
    if (!helper) continue;
    double l = 0, t = 0, r = 0, b = 0;
    copy->getBounds(l, t, r, b, false, false);
    // The bottom right corner becomes the mount position, by which mountGalleyItem later finds the
    // frame again. With several frames the last one copied sets it.
    fPlaceData->setMountPosition(r, b);
    // The copy brings the source's text along. It is removed because mountGalleyItem inserts just
    // the ranges of the current object.
    deleteWholeText(*helper);
    fPlaceData->setFixedCellLocation(true);
  }
  return true;
}

// Places the key letter first if there is a slot for it, then fills the destination frames with
// the collected text. A failed step is remembered in the result but does not stop the others.
bool dtpFlatPlanHandler::GalleyPickupHandler::mountGalleyItem(dtpPageTemplateNode* slot) {
  traceGalley("dtpFlatPlanHandler::GalleyPickupHandler::mountGalleyItem");
  bool ok = true;
  if (slot) {
    fGalleyState = 1;
    // The slot's text has to be read before the placement, because copyItems writes it into the
    // copied key letters.
    storeKeyletterValue(*slot);
    double horizontal = 0, vertical = 0;
    // Without key letter items the offsets stay 0.
    if (!fKeyLetterItems.empty())
      samePlaceOnPage(fTemplateDoc ? fTemplateDoc->getDocumentHelper() : nullptr, fDestHelper,
                      *fKeyLetterItems.begin(), static_cast<int32_t>(fPagePlaceData.pageIndex), horizontal, vertical);
    ok = performPlaceOfPlaceData(true, horizontal, vertical);
  }
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  for (const auto& [id, ranges] : fGalleyTexts) {
    std::unique_ptr<dtpPageItem> frame = inZOLTPageFactory::createPageItemFromID(id);
    if (!frame || !frame->getTextHelper()) continue;
    const std::wstring layer = frame->getLayerName();
    const std::wstring version = frame->getZOLTPageItemData().getVersionID();
    std::vector<dtpVersionDetail> versions;
    // The data is queried either for the frame's own version, mapped to its layer, or for the
    // versions that it maps to.
    if (isSingleVersion())
      versions.push_back(layerVersionDetail(dtpVersionInterface::getInstance().getVersionDetail(version), layer));
    else
      versions = dtpVersionInterface::getInstance().getMapping({version});

    std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createPageItemIterator(kGalleyItems, fDestDoc);
    while (walk && walk->next()) {
      std::unique_ptr<dtpPageItem> target(walk->getCurrentItem());
      // A target is a text frame on the same layer that contains the mount position, which is how
      // the copies made by prepareToMount are recognised.
      if (!target || !target->getTextHelper() || target->getLayerName() != layer) continue;
      if (!target->containsPoint(fPlaceData->getX(), fPlaceData->getY())) continue;
      for (const auto& [start, end] : ranges) {
        // Queries are gathered for each range separately and prefetched before the text goes in,
        // so that the insertion can draw on the data already retrieved.
        dtpQueryHolder queries(*fPlaceData);
        frame->addDBQueryTo(queries, versions, fPlaceData->getCurrentObjectRef(), start, end);
        retrieval.prefetchData(queries.getQueries(), true);
        if (!target->insertTextFrom(frame.get(), *fPlaceData, start, end)) ok = false;
      }
    }
  }
  // Cleared once, after the last frame, so that the ranges can share what was fetched.
  retrieval.clearCache(false);
  fDestHelper->placementHook();
  return ok;
}

// Searches the slot's tree until it meets a key letter frame and does not look below one. If there
// are several, the text of the last one visited is kept.
void dtpFlatPlanHandler::GalleyPickupHandler::storeKeyletterValue(const dtpPageTemplateNode& node) {
  std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(node.pageItemID);
  if (!item || item->isGroupItem() || item->getZOLTPageItemData().FT != kKeyLetter) {
    for (const dtpPageTemplateNode& child : node.children) storeKeyletterValue(child);
    return;
  }
  if (dtpPageItemTextHelper* helper = item->getTextHelper())
    fKeyLetterText = wholeText(*helper);
  else
    dtpLogMessage(DTP_SRC, kLogError, "Keyletter frame doesn't have a text helper.");
}

void dtpFlatPlanHandler::GalleyPickupHandler::assignKeyLetterValue(dtpPageItem* item) {
  if (item->isGroupItem()) {
    if (!dynamic_cast<dtpPageItemGroup*>(item)) {
      dtpLogMessage(DTP_SRC, kLogError, "Item reported as group but not able to convert to group item");
      return;
    }
    std::unique_ptr<dtpPageItemIterator> members = inZOLTPageFactory::createChildIterator(kGalleyItems, item);
    while (members && members->next()) {
      std::unique_ptr<dtpPageItem> member(members->getCurrentItem());
      // Groups can be nested, so members go through the same steps as a single item.
      if (member) assignKeyLetterValue(member.get());
    }
    return;
  }
  // Other frames in the group keep the text they were copied with.
  if (item->getZOLTPageItemData().FT != kKeyLetter) return;
  dtpPageItemTextHelper* helper = item->getTextHelper();
  if (!helper) {
    dtpLogErrorAlert(DTP_SRC, "Keyletter frame hasn't got a text helper");
    return;
  }
  int64_t start = 0, end = 0, storyEnd = 0;
  helper->getTextRange(start, end, storyEnd);
  helper->replaceText(fKeyLetterText, start, end);
}

// ---- galley template ----

dtpFlatPlanHandler::GalleyTemplate::GalleyTemplate(dtpCachedDoc* source, dtpDocument* destination,
                                                   dtpPlaceData* placeData, GalleyCellMount* cellMount)
    : dtpGalleyPlaceHandler(source, destination, placeData), Galley(cellMount) {}

dtpFlatPlanHandler::GalleyTemplate::~GalleyTemplate() = default;

// Takes the galley text frames from the direct children of the cell's description; deeper ones are
// not searched. The frames belong to this method and are deleted on both ways out.
bool dtpFlatPlanHandler::GalleyTemplate::prepareToMount() {
  traceGalley("dtpFlatPlanHandler::GalleyTemplate::prepareToMount");
  std::vector<dtpPageItem*> frames;
  if (fCellMount->description) {
    for (const dtpPageTemplateNode& child : fCellMount->description->children) {
      if (child.containerType != kGalleyTextFrame) continue;
      if (std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(child.pageItemID))
        frames.push_back(item.release());
    }
  }
  if (!fCellMount->description || fCellMount->description->children.empty() || frames.empty()) {
    dtpLogMessage(DTP_SRC, kLogError,
                  "dtpFlatPlanHandler::GalleyTemplate::prepareToMount - galley frame not found.");
    for (dtpPageItem* frame : frames) delete frame;
    return false;
  }
  const bool copied = copyGalleyFrames(frames);
  for (dtpPageItem* frame : frames) delete frame;
  return copied;
}

bool dtpFlatPlanHandler::GalleyTemplate::copyGalleyFrames(const std::vector<dtpPageItem*>& frames) {
  dtpDocumentHelper* templateHelper =
      fCellMount->pageTemplate ? fCellMount->pageTemplate->getDocumentHelper() : nullptr;
  if (frames.empty() || !templateHelper) return false;
  // The page of the first frame stands for all of them, so the frames have to come from one
  // template page.
  const int32_t templatePage = frames.front()->getPageItemHelper() ? frames.front()->getPageItemHelper()->getPageIndex() : 0;
  std::vector<dtpPageItem*> copies = copyFromPageTemplate(
      *fCellMount, templateHelper, std::set<dtpPageItem*>(frames.begin(), frames.end()), templatePage, fDestHelper);
  // Runs from the last copy to the first, so the place position ends up at the bottom right corner
  // of the first. With three copies the corners are set in the order 3, 2, 1 and that of 1
  // remains.
  for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
    double l = 0, t = 0, r = 0, b = 0;
    (*copy)->getBounds(l, t, r, b, false, false);
    fPlacePosition.set(r, b);
    // Clears the text that came with the template frame before the galley text is placed.
    if (dtpPageItemTextHelper* helper = (*copy)->getTextHelper()) deleteWholeText(*helper);
    // Marking needs the copy, so it comes before the delete. That frees the wrapper object; the
    // frame on the page is not destroyed.
    fDestDoc->markPlacedItems(*fPlaceData, {*copy}, fCellMount->versionDetails);
    delete *copy;
  }
  return !copies.empty();
}

bool dtpFlatPlanHandler::GalleyTemplate::mountGalleyItem(dtpPageTemplateNode* slot) {
  traceGalley("dtpFlatPlanHandler::GalleyTemplate::mountGalleyItem");
  // The slot uses the place data of the cell mount, not that of the galley. The result of this
  // copy is not part of the return value, which comes from place alone.
  if (slot) copyPageItemToDestination(fCellMount->pageTemplate, *slot, fCellMount->mountPlaceData);
  return place();
}

bool dtpFlatPlanHandler::GalleyTemplate::copyPageItemToDestination(dtpCachedDoc* pageTemplate,
                                                                   const dtpPageTemplateNode& node,
                                                                   dtpPlaceData& placeData) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpFlatPlanHandler", "copyPageItemToDestination - %ls\n",
                        node.toXML().c_str());
  dtpDocumentHelper* templateHelper = pageTemplate ? pageTemplate->getDocumentHelper() : nullptr;
  std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(node.pageItemID);
  // Without a template helper or the item itself nothing is copied, and the result is false.
  if (!templateHelper || !item) return false;
  const int32_t templatePage = item->getPageItemHelper() ? item->getPageItemHelper()->getPageIndex() : 0;
  std::vector<dtpPageItem*> copies =
      copyFromPageTemplate(*fCellMount, templateHelper, {item.get()}, templatePage, fDestHelper);
  for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
    // Takes over the raw copy, so it is freed even if a later step in the loop leaves early.
    std::unique_ptr<dtpPageItem> owned(*copy);
    // Marking comes before the template item is built, since that receives the owning pointer and
    // may take the copy over.
    fDestDoc->markPlacedItems(placeData, {owned.get()}, fCellMount->versionDetails);
    // From here to the end of the loop body this name hides the parameter, so applyToTemplate
    // works on the copy.
    dtpTemplateItem node(owned, nullptr);
    dtpTemplateItemIDMap ids;
    node.applyToTemplate(placeData, true, ids);
  }
  // True means that at least one copy was made.
  return !copies.empty();
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
