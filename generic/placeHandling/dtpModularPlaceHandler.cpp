/*
 * Copies template frames onto the destination page, fills them through a list of template nodes
 * and lets the result flow from column to column until nothing is left. After the column is chosen
 * and the copies are filled and adjusted, each round of place drops what is done at the current
 * column and moves the rest to the next one. The rounds share fPagePlaceData, fCurrentColumn and
 * fPlacePosition, which the column walk may change, so values of the old column must be saved
 * before it. The balance state in the place data decides whether pages may be added and records
 * that space ran out.
 */
#include "dtpModularPlaceHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "dtpDiagnosticInfo.h"
#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpDocumentFunctions.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageInfo.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceData.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageFactory.h"

namespace {
const char* const kCategory = "dtpModularPlaceHandler";
// Bounds the rounds of place. Items still in the list after the last round make place return
// false.
constexpr int kMaxIterations = 1000;
// The pass counter of adjust starts at 1, so at most 99 changing passes run per round. A returned
// count of 100 means the items had not settled, which is what moveItemsToNewLocation tests for.
constexpr int kMaxAdjustPasses = 100;
// A script that keeps asking for the adjustment again would never let it end.
constexpr int kMaxRetriggers = 100;

void trace(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// False for a null item, with the four outputs left as the caller set them; callers that use the
// values regardless set them to zero first.
bool itemBounds(const dtpPageItem* item, double& l, double& t, double& r, double& b) {
  return item && item->getBounds(l, t, r, b, true, false);
}

void logItemLocations(const std::set<dtpPageItem*>& items, const char* format) {
  for (dtpPageItem* item : items) {
    double l = 0, t = 0, r = 0, b = 0;
    itemBounds(item, l, t, r, b);
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, format, l, t, r, b);
  }
}

void setColumnBottoms(dtpPagePlaceData& page, double bottom) {
  for (std::size_t i = 0; i < page.columns.size(); ++i) page.setColumnBottom(static_cast<int32_t>(i), bottom);
}

// The item mount of automatic pagination in progress, if any.
namespace modularMount {
bool hasCurrentInfo() { return gCurrentMount && gCurrentMount->fCurrentInfo; }
// Zero when no mount is in progress, so no minimum is then asked of the first split.
double minFirstSplitSize() { return hasCurrentInfo() ? gCurrentMount->fCurrentInfo->minFirstSplitSize : 0.0; }
// Something was placed in the column just handled.
bool lastColumnHadContent() {
  return gCurrentMount && !gCurrentMount->fStateRecords.empty() && !gCurrentMount->fStateRecords.back().emptyColumn;
}
}  // namespace modularMount

// The left edge of the items the relocation moves. A page added to a spread
// lays its pages out again and moves the items on them, but an item hanging off
// its page stays: taken from the old column's edge alone, the offset of such an
// item was off by the page's move and it landed beside its column. Measured
// before and after the column walk, this tells how far the old column's edge
// has moved for these items.
double movableItemsLeft(const dtpTemplateItem::List& items) {
  // The maximum stands for "no movable item" and is turned into 0 at the end. place subtracts two
  // results, so with nothing movable in both measurements the correction is 0.
  double left = std::numeric_limits<double>::max();
  for (const dtpTemplateItem* node : items) {
    const dtpPageItem* item = node->getPageItem();
    if (item && item->canMove()) left = std::min(left, node->getLeft(0));
  }
  return left == std::numeric_limits<double>::max() ? 0 : left;
}

// True only in balance mode 3 while the page being filled is the one balancing starts from. On
// that page the column bottoms are cut to balancedBottom, both before the first placement and
// again after each relocation.
bool onBalancedPage(const dtpPlaceData::ColumnBalanceState& balance) {
  return balance.balancingActive && balance.balanceMode == 3 && balance.currentBalancePage == balance.pageToBalanceFrom;
}
}  // namespace

dtpModularPlaceHandler::dtpModularPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData)
    : dtpPlaceHandler(templateDoc, destDoc, placeData) {}

dtpModularPlaceHandler::~dtpModularPlaceHandler() = default;

// Finds how far down the current column can be filled: to the first interval starting below the
// place position, or else to the column bottom. With bottom 800, y 100 and interval tops 50, 300
// and 500 the answer is 300; with y 600 it is 800. The search stops at the first match, so the
// intervals must be sorted by top. fCurrentColumn must be a valid index, which place checks before
// calling.
double dtpModularPlaceHandler::getPlaceEnd() const {
  const dtpPagePlaceData::Column& column = fPagePlaceData.columns[static_cast<std::size_t>(fCurrentColumn)];
  double end = column.bottom;
  const double y = fPlacePosition.y();
  for (const dtpPagePlaceData::Interval& interval : column.intervals) {
    if (interval.top > y) {
      end = std::min(end, interval.top);
      break;
    }
  }
  return end;
}

bool dtpModularPlaceHandler::place() {
  trace("dtpModularPlaceHandler::place()");
  dtpDiagnosticInfo diagnostic(L"Modular Place");
  if (!getColumnAtPosition()) return false;
  // Taken before prepareToPlace, which may move on to another column or page. The marking below
  // needs the position as it was requested, not the one reached afterwards.
  const dtpPlaceData entryCopy(*fPlaceData);
  prepareToPlace();
  dtpPlaceData::ColumnBalanceState& balance = fPlaceData->getColumnBalanceState();
  if (balance.outOfSpace) return false;
  // A mismatch found earlier is kept in the place data. It is answered with an empty placement and
  // without a second alert, and true lets the caller carry on.
  if (fPlaceData->getLayerVersionCheckState() == 1) {
    fPlaceData->addEmptyPlacement();
    return true;
  }
  fPlaceData->getVersionDetails() = getVersionMapping();

  std::vector<dtpPageItem*> copied;
  bool layerMismatch = false;
  // A non-zero result is the page height to hand back to setPageHeight once placing is over; each
  // later way out of this method has to do so.
  const double pageHeight = copyTemplateFramesToDestination(copied, fPlaceData->getVersionDetails(), layerMismatch, 0);
  // Nothing placed still lets the request and a plan's other cells go on.
  if (layerMismatch) {
    for (dtpPageItem* item : copied) delete item;
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLayerMismatchKey");
    fPlaceData->addEmptyPlacement();
    return true;
  }
  if (copied.empty()) {
    if (pageHeight != 0) fDestHelper->setPageHeight(pageHeight);
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTNoDataMountedKey");
    fPlaceData->addEmptyPlacement();
    return true;
  }

  diagnostic.addMessage(L"Work out top/left mounted");
  double minLeft = std::numeric_limits<double>::max();
  double minTop = std::numeric_limits<double>::max();
  for (dtpPageItem* item : copied) {
    double l = 0, t = 0, r = 0, b = 0;
    if (!itemBounds(item, l, t, r, b)) continue;
    minLeft = std::min(minLeft, l);
    minTop = std::min(minTop, t);
  }
  diagnostic.addMessage(L"Mark placed items");
  // The displacement is the distance of the copied block's top left corner from the requested
  // position: a block whose leftmost item is at 120 for a request at x 100 is recorded with 20. It
  // is measured before filling and adjusting can change the items.
  fDestDoc->markPlacedItemsAt(entryCopy, copied, fPlaceData->getVersionDetails(), minLeft - entryCopy.getX(),
                              minTop - entryCopy.getY());

  diagnostic.addMessage(L"Create top item list");
  List items;
  // The copies are wrapped in reverse order and then sorted stably, so items that compare equal
  // stay in reverse copy order. Each copy passes from the vector to its node, which is why the
  // vector is cleared afterwards.
  for (auto it = copied.rbegin(); it != copied.rend(); ++it) {
    std::unique_ptr<dtpPageItem> item(*it);
    items.push_back(new dtpTemplateItem(item, nullptr));
  }
  copied.clear();
  diagnostic.addMessage(L"Sort top item list");
  std::stable_sort(items.begin(), items.end(), topLeftCompare);

  bool firstIteration = entryCopy.getFixedCellLocation();
  // The minimum size of a first split counts only during an automatic mount, and only until a
  // column has received content; after that the switch goes off and the minimum is 0.
  bool minSplitSwitch = modularMount::hasCurrentInfo();

  applyToTemplate(items, fPagePlaceData.bottom);
  if (items.empty()) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTNoDataMountedKey");

  for (int iteration = 0; iteration < kMaxIterations && !items.empty(); ++iteration) {
    bool split = false;
    const auto columnCount = static_cast<int64_t>(fPagePlaceData.columns.size());
    // The column walk leaves -1 behind when it gave up: read as an index, it
    // reached before the first column. The placement ends here.
    if (fCurrentColumn < 0 || fCurrentColumn >= columnCount) {
      dtpLogMessage(DTP_SRC, kLogError, "Index to place data (%d) is too big. Place Data size=%d",
                    static_cast<int>(fCurrentColumn), static_cast<int>(columnCount));
      break;
    }
    const double placeEnd = getPlaceEnd();
    const double minSplitSize = minSplitSwitch ? modularMount::minFirstSplitSize() : 0.0;
    const double newY = removeDoneItems(items, split, firstIteration, placeEnd, minSplitSize);
    // Everything fitted. The place position moves to the end of what was placed, so that the next
    // placement can go on from there.
    if (items.empty()) {
      setPlaceY(newY);
      balance.balanceStage = balance.balanceMode;
      break;
    }

    // Page index and column edge are saved here because the column walk below may replace
    // fPagePlaceData and change fCurrentColumn.
    const int64_t pageIndexBefore = fPagePlaceData.pageIndex;
    const double columnLeftBefore = fPagePlaceData.columns[static_cast<std::size_t>(fCurrentColumn)].left;
    dtpZOLTLogicEvent::getInstance().raiseBeforeRelocateMountItems(&items, this);
    if (modularMount::lastColumnHadContent()) minSplitSwitch = false;
    // Taken after the event, whose handlers receive the list and could change it, so that only
    // shifts caused by the column walk and the column matching enter the difference.
    const double itemsLeftBefore = movableItemsLeft(items);

    // While balancing, pages may be added only before the page balancing starts from. If the walk
    // fails on that page, space has run out: the positions of the remaining items are recorded and
    // the loop ends with items left, so place returns false. A failed walk on an earlier page does
    // not end the loop here.
    if (balance.balancingActive) {
      const bool nextYFlag = balance.currentBalancePage == 0;
      const bool addPage = balance.currentBalancePage < balance.pageToBalanceFrom;
      const double nextY = nextYFlag ? balance.balanceStartY : -1.0;
      if (!getNextActiveColumnData(nextYFlag, addPage, placeEnd, nextY) &&
          balance.currentBalancePage == balance.pageToBalanceFrom) {
        balance.outOfSpace = true;
        storeLastPlacedPositions(*fPlaceData, items);
        break;
      }
    } else {
      const bool nextYFlag = balance.balanceMode == 3 && balance.currentBalancePage == 0;
      const double nextY = nextYFlag ? balance.balanceStartY : -1.0;
      getNextActiveColumnData(nextYFlag, true, placeEnd, nextY);
    }

    const int32_t pagesBefore = fDestHelper->getNumPages();
    matchTemplateColumns();
    const int32_t pagesAfter = fDestHelper->getNumPages();
    if (pagesBefore != pagesAfter)
      dtpLogErrorAlert(DTP_SRC,
                       "Page skipped whilst placing items. Page already has mounted items so could not change column "
                       "settings.");
    if (split) addAfterSplitNotes(items);
    // The old column edge is corrected by the distance the items themselves moved during the walk.
    // With the column at 100 and an item at 110 that a new page pushed to 160, the edge passed is
    // 100 + 160 - 110 = 150, and the item keeps its offset of 10.
    moveItemsToNewLocation(items, pageIndexBefore, fPlacePosition.y(), fPagePlaceData.bottom,
                           columnLeftBefore + movableItemsLeft(items) - itemsLeftBefore);
    dtpZOLTLogicEvent::getInstance().raiseAfterRelocateMountItems(&items, this);
    // A relocation to another page rebuilds the column data and with it the bottoms, so the
    // balanced bottom has to be set again before the next round reads getPlaceEnd.
    if (onBalancedPage(balance)) setColumnBottoms(fPagePlaceData, balance.balancedBottom);
    firstIteration = false;
  }

  dtpObjectRetrievalInterface::getInstance().clearCache(false);
  if (pageHeight != 0) fDestHelper->setPageHeight(pageHeight);
  // Read before the nodes are released. Items left over, whether from lack of space, an invalid
  // column or the round limit, mean false.
  const bool result = items.empty();
  deleteTemplateItems(items);
  fDestHelper->placementHook();
  return result;
}

// Leaves fPagePlaceData and the place position ready for the copy. A fixed cell stays at its
// position; otherwise the walk looks for the next active column, and a failure is reported through
// balance.outOfSpace, which place must test right after the call. Outside balancing the walk may
// add a page.
void dtpModularPlaceHandler::prepareToPlace() {
  trace("dtpModularPlaceHandler::prepareToPlace()");
  dtpPlaceData::ColumnBalanceState& balance = fPlaceData->getColumnBalanceState();
  if (onBalancedPage(balance) && !fPagePlaceData.columns.empty())
    setColumnBottoms(fPagePlaceData, balance.balancedBottom);
  if (!fPlaceData->getFixedCellLocation()) {
    const bool nextYFlag = balance.balanceMode == 3 && balance.currentBalancePage == 0;
    const double nextY = nextYFlag ? balance.balanceStartY : -1.0;
    if (!getNextActiveColumnData(nextYFlag, !balance.balancingActive, fPlacePosition.y(), nextY)) {
      balance.outOfSpace = true;
      return;
    }
  }
  matchTemplateColumns();
}

// Gives the destination page the columns of the first template page, in balance modes 2 and 3
// only. A page that already holds placed items keeps its columns, because changing them would no
// longer agree with what stands there.
void dtpModularPlaceHandler::matchTemplateColumns() {
  const int32_t mode = fPlaceData->getColumnBalanceState().balanceMode;
  if (mode != 2 && mode != 3) return;
  dtpDocumentHelper* templateHelper = fTemplateDoc ? fTemplateDoc->getDocumentHelper() : nullptr;
  if (!templateHelper) return;
  double rect[4] = {0, 0, 0, 0};
  templateHelper->getPageNCoordinates(templateHelper->getPageNumber(0), rect);
  dtpPagePlaceData templatePage;
  fTemplateDoc->getColumnData(dtpDocPoint{rect[0], rect[1]}, templatePage, false);
  if (templatePage.hasSameColumns(fPagePlaceData)) return;
  const auto pageIndex = static_cast<int32_t>(fPagePlaceData.pageIndex);
  if (!fDestHelper->getPlacedItems(fDestHelper->getPageNumber(pageIndex)).empty()) return;
  fDestHelper->setColumns(pageIndex, templatePage);
}

double dtpModularPlaceHandler::copyTemplateFramesToDestination(std::vector<dtpPageItem*>& copied,
                                                               std::vector<dtpVersionDetail>& versions,
                                                               bool& layerMismatch, int variantAdaptation) {
  trace("dtpModularPlaceHandler::copyTemplateFramesToDestination(...)");
  dtpDiagnosticInfo diagnostic(L"Copy Template Frames to Destination");
  copied.clear();
  // State 0 means not yet checked, so the check runs once per place data. Afterwards 1 stands for
  // a mismatch, which copies nothing, and 2 for going on.
  if (fPlaceData->getLayerVersionCheckState() == 0)
    fPlaceData->setLayerVersionCheckState(checkLayerVersionMatch(versions) ? 1 : 2);
  layerMismatch = fPlaceData->getLayerVersionCheckState() == 1;
  if (layerMismatch) {
    diagnostic.addMessage(L"copied %d items", 0);
    return 0;
  }
  dtpDocumentHelper* templateHelper = fTemplateDoc ? fTemplateDoc->getDocumentHelper() : nullptr;
  if (!templateHelper || !fDestHelper) {
    diagnostic.addMessage(L"copied %d items", 0);
    return 0;
  }

  const dtpPageItemIteratorFilter filter(true, true, true, false, false, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, fTemplateDoc);
  const int32_t referenceNumber = templateHelper->getPageNumber(0);
  dtpPageInfo referenceInfo;
  templateHelper->getPageInfo(referenceInfo, 0);

  std::set<dtpPageItem*> items;
  int spread = -1;
  bool spreadAlerted = false;
  int smallestPage = std::numeric_limits<int>::max();
  int largestPage = std::numeric_limits<int>::min();
  while (iterator && iterator->next()) {
    // The iterator hands each item over. Items kept in the set must be deleted after the copy, and
    // items of another spread are released here at once, with one alert however many there are.
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    if (spread < 0) spread = iterator->getSpreadIndex();
    if (iterator->getSpreadIndex() != spread) {
      if (!spreadAlerted) dtpErrorAlert(DTP_SRC, "0xa7a00kinZOLTLogicTemplateOneSpreadStringKey");
      spreadAlerted = true;
      continue;
    }
    int page = iterator->getPageIndex();
    smallestPage = std::min(smallestPage, page);
    // An item hanging over the inner edge counts for the neighbouring page too: over the right
    // edge when the reference page number is even, over the left when it is odd. A template with
    // all items on page 0, one of them crossing, gets smallest 0 and largest 1, a span of 2. Items
    // on a page below the largest need no test, since one page more could not exceed it.
    if (page >= largestPage) {
      double l = 0, t = 0, r = 0, b = 0;
      itemBounds(item.get(), l, t, r, b);
      const dtpPageInfo::Rect& edges = referenceInfo.bounds;
      const bool crosses = referenceNumber % 2 == 0
                               ? dtpIsGreater(r, edges.right) && dtpDiffers(r, edges.right)
                               : dtpIsGreater(edges.left, l) && dtpDiffers(edges.left, l);
      if (crosses) page += 1;
    }
    largestPage = std::max(largestPage, page);
    items.insert(item.release());
  }
  iterator.reset();
  // The copies go through the variant adaptation and are announced, also
  // when the template gave none.
  auto finish = [&](double token) {
    if (PlaceAdaptor* adaptor = getCurrentAdaptor(); adaptor && variantAdaptation != 1)
      adaptor->adaptCopiedItems(this, copied);
    dtpZOLTLogicEvent::getInstance().raiseAfterCopyTemplateToDestination(fPlaceData, this);
    diagnostic.addMessage(L"copied %d items", static_cast<int>(copied.size()));
    return token;
  };
  if (items.empty()) return finish(0);

  // With several versions each should own at least one of its mapped layers. The first one that
  // owns none raises the alert and ends the check, but the copy still goes ahead.
  if (fCheckVersionLayers && versions.size() > 1) {
    for (const dtpVersionDetail& version : versions) {
      bool own = false;
      for (const auto& entry : version.mappings) own = own || entry.second.ownerVersionID == version.versionObjectID;
      if (!own) {
        dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLogicVersionWithoutLayerStringKey");
        break;
      }
    }
  }
  fTemplatePageSpan = largestPage - smallestPage + 1;

  double referenceRect[4] = {0, 0, 0, 0};
  templateHelper->getPageNCoordinates(referenceNumber, referenceRect);
  double marginTop = 0, marginLeft = 0, marginRight = 0, marginBottom = 0;
  templateHelper->getPageDimensions(marginTop, marginLeft, marginRight, marginBottom, 0);

  // A template spanning pages has to start on an even page number. From an odd one the walk goes
  // on to the next page and the place position moves with the page corner: a page left going from
  // 0 to 600 turns x 40 into 640. The following page is then fetched into a local copy, so that it
  // exists while fPagePlaceData stays on the first page.
  if (fTemplatePageSpan > 1) {
    bool created = false;
    if (fDestHelper->getPageNumber(static_cast<int32_t>(fPagePlaceData.pageIndex)) % 2 != 0) {
      const double left = fPagePlaceData.left, top = fPagePlaceData.top;
      fDestDoc->getNextColumnData(fPagePlaceData, fUseFreeSpace, {}, created);
      fPlacePosition.set(fPlacePosition.x() + (fPagePlaceData.left - left),
                         fPlacePosition.y() + (fPagePlaceData.top - top));
    }
    dtpPagePlaceData following = fPagePlaceData;
    fDestDoc->getNextColumnData(following, fUseFreeSpace, {}, created);
  }

  dtpPageInfo destinationInfo;
  const auto destPage = static_cast<int32_t>(fPagePlaceData.pageIndex);
  fDestHelper->getPageInfo(destinationInfo, destPage);
  templateHelper->getPageInfo(referenceInfo, 0);
  const double pageHeight = fDestHelper->resizeToAllowPageBelowMargin();
  const dtpLayerMap layerMap = buildLayerMap(versions, templateHelper->getLayers(false));

  dtpZOLTLogicEvent::getInstance().raiseBeforeCopyTemplateToDestination(fPlaceData, this);
  const dtpPageInfo::Rect& t = referenceInfo.bounds;
  const dtpPageInfo::Rect& d = destinationInfo.bounds;
  // Half the height difference of the two pages is part of the vertical shift. With the reference
  // top equal to the top margin, y 200, a destination top of 0 and heights of 800 and 1000, it is
  // 0 + 200 - 100 = 100. Note that copyToDestination takes the vertical shift before the
  // horizontal one.
  const double vertical = (referenceRect[1] - marginTop) + (fPlacePosition.y() - d.top) +
                          0.5 * ((t.bottom - t.top) - (d.bottom - d.top));
  const double horizontal = fPlacePosition.x() - marginLeft;
  templateHelper->copyToDestination(destPage, items, fDestHelper, layerMap, copied, vertical, horizontal);
  // These are the template-side items handed over by the iterator, not the copies, which belong to
  // the caller.
  for (dtpPageItem* item : items) delete item;
  items.clear();
  // The callers and the adaptor go through the copies without testing for null.
  copied.erase(std::remove(copied.begin(), copied.end(), nullptr), copied.end());

  return finish(pageHeight);
}

// Fills the nodes, then settles and compacts the list. The first failed apply returns false at
// once, so neither the after-apply event nor the adjusting and the compaction take place.
bool dtpModularPlaceHandler::applyToTemplate(List& items, double limit) {
  trace("dtpModularPlaceHandler::applyToTemplate");
  dtpDiagnosticInfo diagnostic(L"Apply to Template");
  dtpTemplateItemIDMap itemMap;
  prefetchForItems(items);
  diagnostic.addMessage(L"pre-fetch complete");
  dtpZOLTLogicEvent& events = dtpZOLTLogicEvent::getInstance();
  events.raiseStartApplyToTemplate(fPlaceData, &items, this);
  // Anchors and item IDs of all nodes are collected before any node is applied, because each apply
  // receives the complete map and may refer to nodes later in the list.
  for (dtpTemplateItem* node : items) {
    node->locateAnchors(items);
    node->recordItemIDs(itemMap);
  }
  events.raiseBeforeApplyToTemplate(fPlaceData, &items, this);
  for (dtpTemplateItem* node : items)
    if (node->applyToTemplate(*fPlaceData, true, itemMap) == dtpTemplateItem::kApplyFailed) return false;
  events.raiseAfterApplyToTemplate(&items, this);
  for (dtpTemplateItem* node : items) node->updateReplacedItems(itemMap);
  adjust(items, false, limit);
  compactHierarchy(items);
  return true;
}

// Repeats passes until no node changes any more and returns the number of passes in the last
// round: three changing passes and one quiet one give 4, and nothing to do gives 1. A silent call
// raises no events and so cannot be triggered again.
int dtpModularPlaceHandler::adjust(List& items, bool silent, double limit) {
  trace("dtpModularPlaceHandler::adjust");
  dtpDiagnosticInfo diagnostic(L"Adjust");
  dtpZOLTLogicEvent& events = dtpZOLTLogicEvent::getInstance();
  int count = 1;
  for (int round = 0; round < kMaxRetriggers; ++round) {
    if (!silent) events.raiseBeforeMountAdjust(&items);
    count = 1;
    while (count < kMaxAdjustPasses) {
      dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, "adjust cnt=%d", count);
      bool changed = false;
      for (dtpTemplateItem* node : items) {
        // One change ends the pass and the next starts at the first node again, since a changed
        // node can affect those already looked at.
        if (node->adjustAfterApply(limit)) {
          changed = true;
          break;
        }
      }
      if (!changed) break;
      ++count;
    }
    if (silent) break;
    events.raiseAfterMountAdjust(&items);
    if (!events.getRetriggerEvent()) break;
  }
  return count;
}

// Removes and deletes the nodes that no longer have a page item, keeping the order of the others.
// The anchors are repaired over the whole list first, while the nodes about to be deleted still
// exist.
void dtpModularPlaceHandler::compactHierarchy(List& items) {
  trace("dtpModularPlaceHandler::compactHierarchy");
  for (dtpTemplateItem* node : items) node->fixDeletedAnchor();
  List kept;
  kept.reserve(items.size());
  for (dtpTemplateItem* node : items) {
    if (node->getPageItem())
      kept.push_back(node);
    else
      delete node;
  }
  items.swap(kept);
}

// Moves the remaining items so that the topmost lands at placeY and the leftmost keeps its
// distance from the column edge. columnLeftBefore is the old edge, already corrected for a page
// shift. The passed limit is handed to the adjusting afterwards; the maximum double switches that
// off.
void dtpModularPlaceHandler::moveItemsToNewLocation(List& items, int64_t pageIndexBefore, double placeY,
                                                    double limit, double columnLeftBefore) {
  trace("dtpModularPlaceHandler::moveItemsToNewLocation(...)");
  dtpDiagnosticInfo diagnostic(L"Move Items to New Location");
  // A column walk that gave up leaves -1 behind: read as an index, it reached
  // before the first column. With no column to move to, the items stay where
  // they stand.
  if (fCurrentColumn < 0) return;
  std::set<dtpPageItem*> moving;
  double oldOffset = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < items.size(); ++i) {
    dtpTemplateItem* node = items[i];
    dtpPageItem* item = node->getPageItem();
    if (!item) continue;
    if (!item->canMove()) {
      dtpLogMessage(DTP_SRC, kLogError, "moveItemsToNewLocation - item cannot be moved %d", static_cast<int>(i));
      continue;
    }
    oldOffset = std::min(oldOffset, node->getLeft(0) - columnLeftBefore);
    node->collectPageItems(moving);
  }

  const bool pageChanged = fPagePlaceData.pageIndex != pageIndexBefore;
  const auto pageIndex = static_cast<int32_t>(fPagePlaceData.pageIndex);
  if (!moving.empty()) {
    const bool finest = dtpLog::getInstance().isEnabled(kLogFinest, kCategory);
    if (finest)
      logItemLocations(moving, "item location before moveItems - l: %.10f, t: %.10f, r: %.10f, b: %.10f");
    // The change of page comes first and without a shift, because the bounds that give the real
    // shift have to be measured on the new page.
    if (pageChanged) fDestHelper->moveItems(pageIndex, moving, 0, 0);
    // A walk that may not add a page stops past the last column, at the
    // bottom of the page it stood on: the items go there, from the page's left.
    const double columnLeft = fCurrentColumn < static_cast<int64_t>(fPagePlaceData.columns.size())
                                  ? fPagePlaceData.columns[static_cast<std::size_t>(fCurrentColumn)].left
                                  : fPagePlaceData.left;
    double smallestTop = std::numeric_limits<double>::max();
    double smallestLeft = std::numeric_limits<double>::max();
    for (dtpPageItem* item : moving) {
      double l = 0, t = 0, r = 0, b = 0;
      if (!itemBounds(item, l, t, r, b)) continue;
      smallestTop = std::min(smallestTop, t);
      smallestLeft = std::min(smallestLeft, l);
    }
    const double newOffset = smallestLeft - columnLeft;
    // With an old offset of 10, the new column at 300 and the items now at 110, the new offset is
    // -190 and the shift 200, which puts them at 310. Vertically, a top of 700 and placeY 50 give
    // -650.
    const double xShift = oldOffset - newOffset;
    const double yShift = placeY - smallestTop;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                          "moveItemsToNewLocation - page id %d, x shift: %f, y shift: %f, # items: %d\n", pageIndex,
                          xShift, yShift, static_cast<int>(moving.size()));
    const bool offsetsDiffer = dtpDiffers(oldOffset, newOffset);
    // Nothing is moved when the items already stand right on the same page. A horizontal
    // difference within the tolerance of dtpDiffers counts as none, so rounding does not make them
    // creep.
    if (!(smallestTop == placeY && !offsetsDiffer && !pageChanged))
      fDestHelper->moveItems(pageIndex, moving, yShift, offsetsDiffer ? xShift : 0);
    if (finest) logItemLocations(moving, "item location after moveItems - l: %.10f, t: %.10f, r: %.10f, b: %.10f");
  }

  // Anchors are refreshed after the move and before adjusting, which would otherwise work with the
  // old positions.
  for (dtpTemplateItem* node : items) node->refreshAnchors(items);
  if (limit != std::numeric_limits<double>::max()) {
    const int count = adjust(items, false, limit);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "   moveItemsToNewLocation - adjusted %d, limit %f\n", count,
                          limit);
    if (count > kMaxAdjustPasses - 1)
      dtpLogErrorAlert(DTP_SRC, "moveItemsToNewLocation adjust loop didn't terminate");
  }
  // The column data still describes the new page without these items, so it is read afresh, with
  // the moved items passed along.
  if (pageChanged) {
    std::vector<dtpPageItem*> moved(moving.begin(), moving.end());
    fPagePlaceData = dtpPagePlaceData();
    fDestHelper->getColumnData(fPagePlaceData, pageIndex, fUseFreeSpace, moved);
  }
}

// Extends the base walk for templates that span pages: it must end on an even page number, so an
// odd one costs a second step. The following page is looked up in a copy, which creates it where
// needed without leaving the first page.
bool dtpModularPlaceHandler::getNextColumnData() {
  bool result = dtpPlaceHandler::getNextColumnData();
  if (!result || fTemplatePageSpan <= 1) return result;
  if (fDestHelper->getPageNumber(static_cast<int32_t>(fPagePlaceData.pageIndex)) % 2 != 0) {
    if (!dtpPlaceHandler::getNextColumnData()) return false;
  }
  dtpPagePlaceData following = fPagePlaceData;
  bool created = false;
  if (fDestDoc->getNextColumnData(following, fUseFreeSpace, {}, created)) {
    dtpPlaceData::ColumnBalanceState& balance = fPlaceData->getColumnBalanceState();
    // The second page of the pair has to count in the balance as well. With the first balance page
    // at index 2, the following page at 4 and the counter at 1, 1 < 2 moves the counter on to 2; a
    // newly created page does so in any case.
    if (created || balance.currentBalancePage < following.pageIndex - balance.firstBalancePageNumber) {
      fPlaceData->setCurrentBalancePage(balance.currentBalancePage + 1);
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                            "dtpModularPlaceHandler::getNextColumnData Increment current balance page");
    }
  }
  return result;
}

void dtpModularPlaceHandler::storeLastPlacedPositions(dtpPlaceData& placeData, const List& items) {
  for (const dtpTemplateItem* node : items) {
    const dtpPageItem* item = node->getPageItem();
    if (!item) continue;
    double l = 0, t = 0, r = 0, b = 0;
    itemBounds(item, l, t, r, b);
    dtpPlaceData::LastPlacedPositionData record;
    record.x = l;
    record.y = t;
    record.width = r - l;
    record.sectionObjectID = placeData.getSectionObjectID();
    record.itemObject = item->getZOLTPageItemData().O;
    record.mountObject = placeData.getAutopageMountObject();
    record.mountSource = item->getPlaceDataHolder().T;
    const auto& records = placeData.getCurrentBalancePage().lastPlacedPositions;
    // The run continues from the last record only while that one's firstFlag is clear: a count of
    // 2 gives 3. An empty list or a set flag starts again at 0.
    record.runCount = records.empty() || records.back().firstFlag ? 0 : records.back().runCount + 1;
    record.firstFlag = true;
    record.secondFlag = true;
    placeData.addLastPlacedPositionData(record);
  }
}
