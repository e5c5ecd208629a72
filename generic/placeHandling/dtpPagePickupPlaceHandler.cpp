/*
 * Copies the items of an existing page from its source document onto a planned page and marks
 * their objects as placed there. The handler is made by create, which finds the page number and
 * the document and returns null if either is missing. A run goes through pickup, which works out
 * the offset between the two pages and starts the inherited placing; buildItemsToCopy selects the
 * source items and markPlacedItems records the copies. The record, planned page and location are
 * shared through members set for the length of pickup, and markPlacedItems refuses to work without
 * them.
 */
#include "dtpPagePickupPlaceHandler.h"

#include <cwctype>

#include "dtpCachedDoc.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpFlatPlanHandler.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceData.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTPageFactory.h"

namespace {
void trace(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// The leading digits of the name; 0 when it starts with none.
int32_t leadingNumber(const std::wstring& name) {
  int64_t number = 0;
  for (wchar_t c : name) {
    if (!std::iswdigit(c)) break;
    number = number * 10 + (c - L'0');
    // No page number is this large; read on, the digits would overflow and
    // name some other page.
    if (number > 1000000) return 0;
  }
  // The limit above keeps the value small enough for 32 bits. A name such as 12 Sport gives 12,
  // and A12 gives 0.
  return int32_t(number);
}

// The object an item was placed for: the parent of a source reference, its
// own object, or for a group without either the first member's.
dtpZOLTObjectRef placedObjectOf(dtpPageItem* item) {
  // An item with a source reference but no parent falls through to its own object. The result is
  // empty when nothing is found, and markPlacedItems skips such items.
  const dtpZOLTPageItemDataHolder& data = item->getZOLTPageItemData();
  if (!data.A.getSourceRefID().isEmpty() && !data.PO.isEmpty()) return data.PO;
  if (!data.O.isEmpty() || !item->isGroupItem()) return data.O;
  static const dtpPageItemIteratorFilter members(1, 0, 0, 1, 1, 0, 1, 0, 0, 0);
  std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createChildIterator(members, item);
  while (walk && walk->next()) {
    std::unique_ptr<dtpPageItem> member(walk->getCurrentItem());
    if (member && !member->getZOLTPageItemData().O.isEmpty()) return member->getZOLTPageItemData().O;
  }
  return dtpZOLTObjectRef();
}
}  // namespace

std::unique_ptr<dtpPagePickupPlaceHandler> dtpPagePickupPlaceHandler::create(dtpDocument* destDoc,
                                                                             dtpPlaceData* placeData,
                                                                             const dtpObjectDetail& plannedPage) {
  trace("dtpPagePickupPlaceHandler::create");
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  const dtpObjectDetailRequest request(placeData->getVersionDetail(), plannedPage.pagePlan.pickupPageID);
  const dtpObjectDetail page = retrieval.getSingleObjectDetail(request, false);
  const int32_t pageNumber = leadingNumber(page.name);
  if (pageNumber <= 0) return nullptr;
  const std::vector<std::vector<dtpObjectDetail>> paths = retrieval.getPathsToObject(request);
  if (paths.empty() || paths.front().size() < 2) return nullptr;
  // The document is taken from the entry before the last of the first path: with four entries that
  // is index 2. A path of fewer than two has no such entry and has ended the method above.
  const dtpObjectDetail& document = paths.front()[paths.front().size() - 2];
  std::unique_ptr<dtpCachedDoc> source = dtpCachedDoc::open(plannedPage.contextID, plannedPage.workspaceID,
                                                            document.objectRef, dtpCachedDoc::kPlaceMode);
  if (!source) return nullptr;
  return std::make_unique<dtpPagePickupPlaceHandler>(std::move(source), destDoc, placeData, pageNumber);
}

// The base class is built before the members, so it gets the raw pointer while source still owns
// the document; the move into fSource follows.
dtpPagePickupPlaceHandler::dtpPagePickupPlaceHandler(std::unique_ptr<dtpCachedDoc> source, dtpDocument* destDoc,
                                                     dtpPlaceData* placeData, int32_t pageNumber)
    : dtpLayoutPlaceHandler(source.get(), destDoc, placeData), fPageNumber(pageNumber), fSource(std::move(source)) {
  trace("dtpPagePickupPlaceHandler::dtpPagePickupPlaceHandler");
}

dtpPagePickupPlaceHandler::~dtpPagePickupPlaceHandler() {
  trace("dtpPagePickupPlaceHandler::~dtpPagePickupPlaceHandler");
  // The base destructor runs after this body, so fTemplateDoc must not be left pointing at the
  // document freed here.
  fSource.reset();
  fTemplateDoc = nullptr;
}

// Returns false without a source or destination document helper and true otherwise, whatever was
// copied. The record, page and location are borrowed for the run; location must hold two values,
// as markPlacedItems reads both.
bool dtpPagePickupPlaceHandler::pickup(dtpFlatPlanHandler& record, const dtpObjectDetail& plannedPage,
                                       const double* location) {
  trace("dtpPagePickupPlaceHandler::pickup");
  dtpDocumentHelper* sourceHelper = fSource ? fSource->getDocumentHelper() : nullptr;
  if (!sourceHelper || !fDestHelper) return false;
  fPickupRecord = &record;
  fPlannedPage = &plannedPage;
  fPickupLocation = location;

  dtpPageInfo source, destination;
  sourceHelper->getPageInfo(source, sourceHelper->toPageIndex(fPageNumber));
  fDestHelper->getPageInfo(destination, int32_t(fPagePlaceData.pageIndex));
  const double horizontal = destination.margin.left - source.margin.left;
  // Compares the top margins as distances from the page tops and adds half the difference in page
  // height. With distances of 50 in the source and 40 here, and heights of 800 and 780, that is
  // -10 plus 10, so 0.
  const double vertical = (destination.margin.top - destination.bounds.top) - (source.margin.top - source.bounds.top) +
                          ((source.bounds.bottom - source.bounds.top) -
                           (destination.bounds.bottom - destination.bounds.top)) * 0.5;

  dtpZOLTLogicEvent& events = dtpZOLTLogicEvent::getInstance();
  events.raiseBeforePagePickup(fDestDoc, fPlaceData, this);
  performPlaceOfPlaceData(true, horizontal, vertical);
  events.raiseAfterPagePickup(fDestDoc, fPlaceData);

  // Cleared so that a markPlacedItems call after the run logs an error instead of using pointers
  // that may be gone.
  fPickupRecord = nullptr;
  fPlannedPage = nullptr;
  fPickupLocation = nullptr;
  return true;
}

// Chooses what to copy from the source page; the items in the result are released to the caller.
// The rectangle and the offsets are left as they come.
std::set<dtpPageItem*> dtpPagePickupPlaceHandler::buildItemsToCopy(dtpPageInfo::Rect& /*rect*/,
                                                                   int32_t& templatePageIndex, double& /*dx*/,
                                                                   double& /*dy*/) {
  trace("dtpPagePickupPlaceHandler::buildItemsToCopy");
  std::set<dtpPageItem*> result;
  dtpDocumentHelper* sourceHelper = fSource ? fSource->getDocumentHelper() : nullptr;
  templatePageIndex = sourceHelper->toPageIndex(fPageNumber);
  std::unique_ptr<dtpPageItemIterator> walk(
      sourceHelper->createPageItemIteratorForNthPage(pickFilter(), templatePageIndex));
  while (walk && walk->next()) {
    std::unique_ptr<dtpPageItem> item(walk->getCurrentItem());
    const std::wstring layer = item->getLayerName();
    // Unless fSingleVersion is set, items on layers outside fLayers are dropped here, before the
    // event is raised.
    if (!fSingleVersion && !fLayers.count(layer)) continue;
    const dtpZOLTPageItemDataHolder& data = item->getZOLTPageItemData();
    bool wanted = true;
    if (data.FT == dtpZOLTPageItemDataHolder::kFurniture) {
      wanted = false;
    } else if (!data.NID.empty()) {
      dtpLogMessage(DTP_SRC, kLogInfo, "Note page item excluded from pickup list");
      wanted = false;
    } else if (layer == fNotesLayer) {
      dtpLogMessage(DTP_SRC, kLogWarning,
                    "Page item is on plan-note layer but not a note.  Excluded from pickup list");
      wanted = false;
    }
    // Raised for refused items too, which is why wanted is tested after the event.
    dtpZOLTLogicEvent::getInstance().raiseNotifyItemPickup(this, item.get(), wanted);
    if (!wanted) continue;
    checkRelinkNeeded(item.get());
    result.insert(item.release());
  }
  return result;
}

void dtpPagePickupPlaceHandler::markPlacedItems(const std::vector<dtpPageItem*>& items, double dx, double dy) {
  trace("dtpPagePickupPlaceHandler::markPlacedItems");
  if (!fPickupRecord || !fPlannedPage || !fPickupLocation) {
    dtpLogMessage(DTP_SRC, kLogError, "markPlacedItems called before place.  Marking of items failed.");
    return;
  }
  const dtpZOLTObjectRef& pageRef = fPlannedPage->pagePlan.pickupPageID;
  for (dtpPageItem* item : items) {
    if (!item) continue;
    const dtpZOLTObjectRef object = placedObjectOf(item);
    if (item->getZOLTPageItemData().FT == dtpZOLTPageItemDataHolder::kFurniture || object.isEmpty()) continue;

    // The handler's request becomes that of the cell that mounts the object.
    *fPlaceData = fPickupRecord->getMountPlaceData(object, *fPlannedPage, fPickupLocation);
    dtpPlaceData& mark = *fPlaceData;
    // When the record yields no entry for the object, one is built from the planned page, the
    // location and the version list. An empty page reference prevents that, and the item is then
    // left unmarked.
    if (!mark.hasCurrentEntry() && !pageRef.isEmpty()) {
      mark.resetWithContext(dtpContextID());
      mark.setPlaceOptions(false, false, false, 0);
      mark.setPlannedPage(fPlannedPage->objectRef);
      mark.setMountPosition(fPickupLocation[0], fPickupLocation[1]);
      if (dtpDBInterface::getObjectKind(object) == 2)
        mark.addAttribPlace(object, dtpAttribID(), 2);
      else
        mark.addObjectPlace(object);
      for (const std::wstring& id : fPlannedPage->pagePlan.versionObjectIDList) mark.addVersionID(id);
      mark.setMountSource(pageRef.objectID);
      mark.setMountType(3);
    }
    if (!mark.hasCurrentEntry()) continue;
    mark.setMountSource(pageRef.objectID);
    mark.setMountType(3);
    fDestDoc->markPlacedItemsAt(mark, {item}, fVersions, dx, dy);
  }
}
