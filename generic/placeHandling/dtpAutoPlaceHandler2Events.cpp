// What the pagination engine does with the events of the placements it
// starts: it follows the place handler over pages and columns, records the
// mounted items and their balance records, marks where a document part may
// end, and answers the section values to scripts.

#include "dtpAutoPlaceHandler2.h"

#include <algorithm>

#include "dtpDBInterface.h"
#include "dtpDocumentFunctions.h"
#include "dtpDocumentHelper.h"
#include "dtpLogFunctions.h"
#include "dtpLog.h"
#include "dtpMount.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceHandler.h"
#include "dtpTemplateItem.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "indtpZOLTUtils.h"

namespace {

// These four names are the ones getValue() answers; the comparison is exact, so a script has to
// use this spelling and case.
const std::wstring kParentSectionObjectType = L"parentSectionObjectType";
const std::wstring kParentSectionObjectID = L"parentSectionObjectID";
const std::wstring kTopSectionObjectType = L"topSectionObjectType";
const std::wstring kTopSectionObjectID = L"topSectionObjectID";

void trace(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// A balance record of the current placement over the given bounds.
dtpPlaceData::LastPlacedPositionData balanceRecord(const dtpPlaceData& placeData, double left, double top, double right,
                                                   double bottom) {
  // The run count, both flags and the placed items are left for the caller, which must set them
  // before handing the record to setBalancePageData().
  dtpPlaceData::LastPlacedPositionData record;
  record.x = left;
  record.y = top;
  // Horizontally the record holds a start and a width, vertically two absolute edges: bounds 50,
  // 90, 260, 200 give x 50, width 210, y 90, bottom 200.
  record.width = right - left;
  record.bottom = bottom;
  record.sectionObjectID = placeData.getSectionObjectID();
  record.itemObject = placeData.getCurrentObjectRef();
  record.mountObject = placeData.getAutopageMountObject();
  record.mountSource = placeData.getMountSource();
  return record;
}

// A page count where a document part ends, recorded once.
void addPartEnd(std::vector<int64_t>& ends, int64_t pageCount) {
  // recordMountedItem() erases a single match, so a value entered twice would survive there and
  // still mark a part end that no longer holds.
  if (std::find(ends.begin(), ends.end(), pageCount) == ends.end()) ends.push_back(pageCount);
}

}  // namespace

// The event object is a singleton that also carries the data of the event. The handlers take no
// arguments and read the place handler, items or page item from it, so they must run while that
// event is still the current one.
void dtpAutoPlaceHandler2::update(Subject* subject) {
  dtpZOLTLogicEvent& event = dtpZOLTLogicEvent::getInstance();
  if (subject != &event) return;
  switch (event.getType()) {
    case dtpZOLTLogicEvent::kAfterAddPage:
      handleAfterAddPageEvent();
      break;
    case dtpZOLTLogicEvent::kAfterMount:
      handleAfterMountEvent();
      break;
    case dtpZOLTLogicEvent::kCompletedMountItems:
      handleCompletedMountItemsEvent();
      break;
    case dtpZOLTLogicEvent::kAfterRelocateMountItems:
      handleAfterRelocateMountItemsEvent();
      break;
    case dtpZOLTLogicEvent::kSplitMountedItem:
      handleSplitMountedItemEvent();
      break;
    case dtpZOLTLogicEvent::kBeforeCopyTemplateToDestination:
      handleBeforeCopyTemplateToDesinationEvent();
      break;
    default:
      break;
  }
}

// The section record in force on every page up to the handler's page.
void dtpAutoPlaceHandler2::extendSectionHistory(int64_t pageIndex) {
  // The index in the history is the page index, and entries already present are not replaced. With
  // two entries and page index 4, the current record is appended three times, filling 2, 3 and 4.
  // A negative index or an empty section record adds nothing.
  while (!fCurrentSectionData.fEmpty && pageIndex >= 0 && static_cast<int64_t>(fSectionHistory.size()) <= pageIndex)
    fSectionHistory.push_back(fCurrentSectionData);
}

void dtpAutoPlaceHandler2::handleAfterAddPageEvent() {
  trace("dtpAutoPlaceHandler2::handleAfterAddPageEvent()");
  dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
  if (!helper) return;
  // The event arrives after the page was added, so n already includes it and n - 1 is the index of
  // the last page.
  const int32_t n = helper->getNumPages();
  applyPubTemplateToPage(n - 1);
  // State 2 means that items of the running mount have already been recorded or split. A page
  // added then belongs to the flow of that mount and is not considered as a part end.
  if (fMountingState == 0 || fMountingState == 1) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAutopage", "New page while not mounting %d (save %d)\n", n - 1,
                          fMountEndedPages.empty() ? 0 : 1);
    if (!fInPlace && !fModuleObjectEmpty) {
      // c becomes the largest recorded end below n - 1, or 0 without one, so the difference is the
      // length of the part since the last end. With ends 3 and 6 and n = 10, the part has 9 - 6 =
      // 3 pages: it is recorded for a minimum of 3, but for a minimum of 4 only when
      // fStopPaginating is set.
      int64_t c = 0;
      for (int64_t e : fMountEndedPages)
        if (e < n - 1 && e > c) c = e;
      if ((n - 1) - c >= fCurrentSectionData.fMinPages || fStopPaginating) addPartEnd(fMountEndedPages, n - 1);
    }
  }
  if (!fParams.fBeforePageInternalID.empty()) {
    helper->insertPages(1, n - 1);
    // The page count is read again because the insertion has just changed it; n is out of date
    // here.
    applyPubTemplateToPage(helper->getNumPages() - 1);
  }
}

void dtpAutoPlaceHandler2::handleAfterMountEvent() {
  trace("dtpAutoPlaceHandler2::handleAfterMountEvent()");
  // The state is reset before the handler check, so the next mount starts from 0 even when there
  // is no place handler.
  fMountingState = 0;
  dtpPlaceHandler* handler = dtpZOLTLogicEvent::getInstance().getPlaceHandler();
  if (!handler) return;
  // Without a destination there is no page to read, change or delete: the
  // calls through the missing helper would crash.
  dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
  const dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
  if (balance.balanceMode == 3 && helper) {
    dtpPagePlaceData page;
    helper->getColumnDataForItem(page, fPlaceData.getX(), fPlaceData.getY(), false);
    imposeBalancedBottom(page);
    const dtpPagePlaceData& model = fPlaceData.getTemplateColumnModel();
    if (!page.hasSameColumns(model)) {
      // A page that already carries placed items gets the template's columns only while the mount
      // position is still above its bottom. The 0.001 absorbs rounding: at y 699.9995 and bottom
      // 700 the sum is 700.0005, so the position counts as having reached the bottom and the
      // columns stay.
      const bool placed = !helper->getPlacedItems(helper->getPageNumber(static_cast<int32_t>(page.pageIndex))).empty();
      if (!placed || fPlaceData.getY() + 0.001 < page.bottom) {
        helper->setColumns(static_cast<int32_t>(page.pageIndex), model);
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "CHANGE PAGE COLUMN MODEL -> (%d) columns",
                              static_cast<int>(model.columns.size()));
      }
    }
  }

  // The position is taken before the handler is advanced and written back as the last step, so the
  // next placement starts from these coordinates whatever the calls in between did to them.
  const double x = fPlaceData.getX();
  const double y = fPlaceData.getY();
  handler->getNextActiveColumnData(false, !balance.balancingActive, y, -1);
  const int64_t pageIndex = handler->getPagePlaceData().pageIndex;
  const int64_t column = handler->getCurrentColumn();
  if (pageIndex == fCurrentPageIndex) {
    // A column change on the same page restarts the count within the column but leaves fNthOnPage
    // running. While balancing is active, changing columns is part of the work and is not reported
    // as a split.
    if (column != static_cast<int64_t>(fColumn)) {
      fColumn = static_cast<uint64_t>(column);
      fNthInColumn = 0;
      if (!balance.balancingActive) fSplitToNewColumn = true;
    }
  } else {
    // The index is assigned before setDestDocPageID(), which receives no page argument;
    // handleAfterRelocateMountItemsEvent() keeps the same order.
    fCurrentPageIndex = static_cast<int32_t>(pageIndex);
    setDestDocPageID();
    fColumn = static_cast<uint64_t>(column);
    fNthInColumn = 0;
    fNthOnPage = 0;
    fSplitToNewPage = true;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAutopage", "New page after mount %d vs %d\n",
                          static_cast<int>(pageIndex), static_cast<int>(pageIndex));
    // A page the handler only stepped onto holds nothing of this run yet.
    const bool keep = fMountRecord.hasColumnsFrom(static_cast<int32_t>(pageIndex)) ||
                      (!fParams.fActualDocID.empty() && fMountRecord.hasPage(static_cast<int32_t>(pageIndex)));
    // Pages with recorded columns from this index on are kept. When fActualDocID is set, a record
    // of the page itself is enough to keep it.
    if (!keep && helper) helper->deletePages(static_cast<int32_t>(pageIndex), -1, nullptr, 0);
  }
  fPlaceData.setMountPosition(x, y);
}

// The run count of the next balance record: one more than that of the last
// record that starts a run, 0 without one.
int32_t dtpAutoPlaceHandler2::getNextRunCount() const {
  const dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
  // A re-split that took back every record leaves no balance page, while the
  // current one still names the page it was: read there, the records lay
  // past the end of the list. No page holds no record.
  if (balance.currentBalancePage < 0 || static_cast<std::size_t>(balance.currentBalancePage) >= balance.balancePages.size())
    return 0;
  const auto& records = balance.balancePages[static_cast<std::size_t>(balance.currentBalancePage)].lastPlacedPositions;
  // The search runs backwards and skips records with firstFlag set, since those continue a run.
  // For a starting record with count 0 followed by two continuing ones with count 1, the result is
  // 0 + 1 = 1.
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (!it->firstFlag) return it->runCount + 1;
  // Reached when the page has no records or when all of them continue a run.
  return 0;
}


// Turns the finished items of one mount into entries of the mount record, one joint balance record
// in mode 3, and flags telling whether the mount landed on another page or column than expected.
void dtpAutoPlaceHandler2::handleCompletedMountItemsEvent() {
  trace("dtpAutoPlaceHandler2::handleCompletedMountItemsEvent()");
  dtpZOLTLogicEvent& event = dtpZOLTLogicEvent::getInstance();
  dtpZOLTLogicEvent::MountItems* items = event.getMountItems();
  // Leaving here keeps fMountingState as it was, so an event without items does not count as a
  // mount in progress.
  if (!items || items->empty()) return;
  const dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
  // An entry without a template item is passed on as null, which recordMountedItem() logs and
  // ignores.
  for (dtpTemplateItem* item : *items) recordMountedItem(item ? item->getPageItem() : nullptr, balance.balancingActive);

  if (balance.balanceMode == 3) {
    // Must be read before the new record is stored, otherwise the search could find that record
    // and count it as its own predecessor.
    const int32_t runCount = getNextRunCount();
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    int64_t pageIndex = -1;
    std::set<dtpPageItemIDData> ids;
    for (dtpTemplateItem* item : *items) {
      dtpPageItem* pageItem = item ? item->getPageItem() : nullptr;
      if (!pageItem || !pageItem->getPageItemHelper()) continue;
      double l = 0, t = 0, r = 0, b = 0;
      pageItem->getBounds(l, t, r, b, false, false);
      // The first usable item sets the bounds, because a union with the initial zeros would pull
      // left and top to 0. It also decides the page under which the joint record is stored. Items
      // at 50, 100, 150, 200 and 160, 90, 260, 180 give 50, 90, 260, 200.
      if (!any) {
        pageIndex = pageItem->getPageItemHelper()->getPageIndex();
        left = l, top = t, right = r, bottom = b;
        any = true;
      } else {
        left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
      }
      ids.insert(dtpPageItemIDData(pageItem));
    }
    if (any) {
      dtpPlaceData::LastPlacedPositionData record = balanceRecord(fPlaceData, left, top, right, bottom);
      record.placedItems = ids;
      record.runCount = 0;
      // The count serves here just as a test: a non-zero value means that the current balance page
      // already has a record that starts a run.
      record.secondFlag = runCount != 0;
      // As for the run count: the current balance page may name none.
      const std::size_t current = static_cast<std::size_t>(balance.currentBalancePage);
      // The record continues a run if the last one on the page has secondFlag set. The range
      // checks come first, so a negative page number, which turns into a huge index in the cast,
      // is never used to read the list.
      record.firstFlag = balance.currentBalancePage >= 0 && current < balance.balancePages.size() &&
                         !balance.balancePages[current].lastPlacedPositions.empty() &&
                         balance.balancePages[current].lastPlacedPositions.back().secondFlag;
      fPlaceData.setBalancePageData(pageIndex, record);
    }
  }

  dtpPlaceHandler* handler = event.getPlaceHandler();
  if (handler) {
    const int64_t pageIndex = handler->getPagePlaceData().pageIndex;
    const int64_t column = handler->getCurrentColumn();
    // The place is compared only until the first items of a mount are recorded; after that the
    // state is 2 and later events of the same mount raise no flags here.
    if (fMountingState != 2) {
      if (pageIndex == fCurrentPageIndex && column != static_cast<int64_t>(fColumn)) {
        // The end of balancing may itself change the column. The flag is used up by the first such
        // change, which is followed without being reported.
        if (fBalanceState.fBalanceFinished) {
          fBalanceState.fBalanceFinished = false;
          fColumn = static_cast<uint64_t>(column);
        } else {
          // Outside balancing fColumn keeps its old value, as fCurrentPageIndex does in the page
          // case below, so handleAfterMountEvent() can still detect the change and reset its
          // counters.
          if (balance.balancingActive)
            fColumn = static_cast<uint64_t>(column);
          else
            fMountedOnOtherColumn = true;
          fSplitPageIndex = pageIndex;
        }
      } else if (pageIndex != fCurrentPageIndex) {
        fMountedOnOtherPage = true;
        fSplitPageIndex = pageIndex;
      }
    }
    extendSectionHistory(pageIndex);
  }
  // Set last, because the comparison above needs the state from before this event.
  fMountingState = 2;
}

// Brings page, column and counters into line with the place handler after items were moved. The
// counters start at 1, not at 0 as after a mount, because the moved items already take up the
// first place.
void dtpAutoPlaceHandler2::handleAfterRelocateMountItemsEvent() {
  trace("dtpAutoPlaceHandler2::handleAfterRelocateMountItemsEvent()");
  dtpPlaceHandler* handler = dtpZOLTLogicEvent::getInstance().getPlaceHandler();
  if (!handler) return;
  const int64_t pageIndex = handler->getPagePlaceData().pageIndex;
  const int64_t column = handler->getCurrentColumn();
  const bool balancing = fPlaceData.getColumnBalanceState().balancingActive;
  if (pageIndex == fCurrentPageIndex) {
    if (column == static_cast<int64_t>(fColumn)) return;
    fColumn = static_cast<uint64_t>(column);
    fNthInColumn = 1;
    fSplitPageIndex = pageIndex;
    // In state 2 items of this mount were already recorded before the move, so it is not reported
    // as a mount that landed elsewhere.
    if (fMountingState != 2 && !balancing) fMountedOnOtherColumn = true;
    return;
  }
  fCurrentPageIndex = static_cast<int32_t>(pageIndex);
  setDestDocPageID();
  fColumn = static_cast<uint64_t>(column);
  fNthInColumn = 1;
  fNthOnPage = 1;
  if (fMountingState != 2) {
    fMountedOnOtherPage = true;
    fSplitPageIndex = fCurrentPageIndex;
  }
}

void dtpAutoPlaceHandler2::handleSplitMountedItemEvent() {
  trace("dtpAutoPlaceHandler2::handleSplitMountedItemEvent()");
  dtpZOLTLogicEvent& event = dtpZOLTLogicEvent::getInstance();
  dtpPageItem* item = event.getPageItem();
  if (!item) return;
  fMountingState = 2;
  const dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
  recordMountedItem(item, balance.balancingActive);
  if (dtpPlaceHandler* handler = event.getPlaceHandler()) extendSectionHistory(handler->getPagePlaceData().pageIndex);
  // The record is stored at the item's page, which only its helper knows: an
  // item without one was a null call.
  if (balance.balanceMode != 3 || !item->getPageItemHelper()) return;
  // As with completed items, the count has to be read before the new record is added.
  const int32_t runCount = getNextRunCount();
  double l = 0, t = 0, r = 0, b = 0;
  item->getBounds(l, t, r, b, false, false);
  dtpPlaceData::LastPlacedPositionData record = balanceRecord(fPlaceData, l, t, r, b);
  record.runCount = runCount;
  // Both flags are set, so the piece continues a run and the next completed record does too, since
  // it takes its firstFlag from this secondFlag. After a starting record with count 0, the piece
  // gets count 1.
  record.firstFlag = true;
  record.secondFlag = true;
  record.placedItems.insert(dtpPageItemIDData(item));
  fPlaceData.setBalancePageData(item->getPageItemHelper()->getPageIndex(), record);
}

// Tells the place handler which space on its page is already occupied, before the template is
// copied there. Without a destination document or helper there is no iterator, and the event ends
// with an error in the log.
void dtpAutoPlaceHandler2::handleBeforeCopyTemplateToDesinationEvent() {
  trace("dtpAutoPlaceHandler2::handleBeforeCopyTemplateToDesinationEvent()");
  dtpPlaceHandler* handler = dtpZOLTLogicEvent::getInstance().getPlaceHandler();
  if (!handler) return;
  dtpDocument* destination = handler->getDestinationDocument();
  dtpDocumentHelper* helper = destination ? destination->getDocumentHelper() : nullptr;
  const dtpPageItemIteratorFilter filter(true, true, true, false, false, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> iterator(
      helper ? helper->createPageItemIteratorForNthPage(filter, static_cast<int32_t>(handler->getPagePlaceData().pageIndex))
             : nullptr);
  if (!iterator) {
    dtpLogMessage(DTP_SRC, kLogError, "Problem with iterator creation.\n");
    return;
  }
  while (iterator->next()) {
    // Each item is owned by this loop and deleted at the end of the pass, so the pointer given to
    // addUsedSpace() is valid only during the call.
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    handler->addUsedSpace(item.get());
  }
}

void dtpAutoPlaceHandler2::recordMountedItem(dtpPageItem* item, bool balancing) {
  dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
  const int32_t pageCount = helper ? helper->getNumPages() : 0;
  if (!item) {
    dtpLogMessage(__FILE__, __LINE__, "recordItem", kLogError, "Invalid page item in PageMountRecord::recordItem");
    return;
  }
  const dtpZOLTPlaceDataHolder place = item->getPlaceDataHolder();
  const bool otherInArea = fMountRecord.recordItem(item, place, balancing, pageCount);
  if (otherInArea && !fParams.fActualDocID.empty() && fParams.fReflowBoundaryPage > 0) fOtherObjectInArea = true;
  // An item without a helper is still entered in the mount record, but its page is unknown and no
  // part end can be checked against it.
  if (!item->getPageItemHelper()) return;
  const int64_t pageIndex = item->getPageItemHelper()->getPageIndex();
  // Part ends are page counts while the item gives a zero-based index. An end of 4 covers the
  // indexes 0 to 3, so an item on index 4 shows that the part goes on, and the end is withdrawn.
  auto found = std::find(fMountEndedPages.begin(), fMountEndedPages.end(), pageIndex);
  if (found == fMountEndedPages.end()) return;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAutopage", "Found save pos for recorded item page index %d, removing\n",
                        static_cast<int>(pageIndex));
  fMountEndedPages.erase(found);
}

// Prepares fPlaceData for the next placement from the mount answer. The object asked for stands in
// when the answer names none, and with keepPosition the fixed-cell setting stays as it was.
void dtpAutoPlaceHandler2::setPlaceData(const dtpMount::Info& info, const dtpZOLTObjectRef& requestObject,
                                        bool keepPosition, int32_t justifyOption) {
  fPlaceData.clearPlaceEntries();
  fPlaceData.addObjectPlace(info.object.isEmpty() ? requestObject : info.object);
  fPlaceData.setOverrideDefaultTemplate(true);
  dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
  if (!keepPosition) {
    if (info.mountPosition >= 1 && info.mountPosition <= 7) {
      // ensurePlaceLocation() can move on to another page, so the old index is saved first: the
      // page to justify is the one being left.
      const int32_t before = fCurrentPageIndex;
      const bool changed = ensurePlaceLocation(info.mountPosition);
      fPlaceData.setFixedCellLocation(true);
      if (changed && justifyOption != 0) {
        if (balance.balanceMode == 3)
          dtpLogErrorAlert(DTP_SRC, "Vertical alignment pagination rule ignored because column balancing activated.");
        else
          justifyPage(fDestDoc, before, justifyOption);
      }
    } else {
      fPlaceData.setFixedCellLocation(false);
    }
  }
  dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
  // -1.0 marks that no gap has been remembered yet, so there is nothing to adjust against.
  if (fPreviousMountGap != -1.0) {
    const double p = fPreviousMountGap;
    const double g = info.overrideGap;
    double adjust = 0;
    // Method 2 raises the previous gap to at least g: 3 against 5 gives 2, 6 against 5 gives 0.
    // Method 1 limits it to at most g: 6 against 4 gives -2. Method 0 takes g as it is.
    switch (info.overrideGapCalcMethod) {
      case 2:
        adjust = p < g ? g - p : 0;
        break;
      case 1:
        adjust = p > g ? g - p : 0;
        break;
      case 0:
        adjust = g;
        break;
      default:
        break;
    }
    fPlaceData.setPreMountGapAdjust(helper ? helper->convertMillimetresToPoints(adjust) : adjust);
  }
  double gap = 0;
  if (info.mountGap > 0) {
    gap = helper ? helper->convertMillimetresToPoints(info.mountGap) : info.mountGap;
    // Overwritten only after the adjustment above has used the old value. The millimetre figure is
    // kept, not the points, because the next call compares it with overrideGap before converting.
    fPreviousMountGap = info.mountGap;
  } else {
    gap = indtpZOLTUtils::getZOLTAppDataHolder().MG;
    fPreviousMountGap = gap;
  }
  // The options are set together, so the three that do not change are read and passed back.
  fPlaceData.setPlaceOptions(fPlaceData.getSnapToColumn(), fPlaceData.getPlaceInGalley(), fPlaceData.getUseFreeSpace(),
                             gap);
  // Mode 3 is the value that makes the event handlers above keep balance records.
  balance.balanceMode = info.columnHandlingModel;
  balance.balanceGapMM = info.balanceGap;
}

// Returns the code unchanged, so a caller can wrap its result in this call without affecting it.
int32_t dtpAutoPlaceHandler2::tracePerformMount(int32_t code, const dtpMount::Response& response) {
  // Checked first so that the response is not turned into text when nobody logs it.
  if (!dtpLog::getInstance().isEnabled(kLogDebug, "dtpAutopage")) return code;
  static const char* const kNames[] = {"nothing mounted",
                                       "performed OK",
                                       "response split (page)",
                                       "mounted on different page",
                                       "mounted on different column",
                                       "response split (column)",
                                       "other object in mount area",
                                       "restart section mount from object"};
  const char* name = code >= 0 && code <= 7 ? kNames[code] : "default???";
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAutopage", "performMountResponse %ls (%s)\n", response.toString().c_str(),
                        name);
  return code;
}

std::pair<bool, std::wstring> dtpAutoPlaceHandler2::getValue(const std::wstring& name) {
  // A false first member means that there is no answer, which differs from a true answer with an
  // empty text.
  if (fCurrentSectionData.fEmpty) return {false, L""};
  const dtpZOLTObjectRef& section = fCurrentSectionData.fSection;
  if (name == kParentSectionObjectType) return {true, section.objectTypeID};
  if (name == kParentSectionObjectID) return {true, section.objectID};
  // The parent values come straight from the current section, while the top values may need a
  // database request when the cache does not hold the section yet.
  if (name == kTopSectionObjectType) return {true, getTopSectionID(section).objectTypeID};
  if (name == kTopSectionObjectID) return {true, getTopSectionID(section).objectID};
  return {false, L""};
}

// Section values are read-only for scripts: both arguments are ignored.
int32_t dtpAutoPlaceHandler2::setValue(const std::wstring&, const std::wstring&) { return 0; }

dtpZOLTObjectRef dtpAutoPlaceHandler2::getTopSectionID(const dtpZOLTObjectRef& object) {
  // Starting from the object itself means that the type is kept and that an object without a
  // section above it is its own top section.
  dtpZOLTObjectRef answer = object;
  auto cached = fTopSectionCache.find(object);
  if (cached != fTopSectionCache.end()) {
    answer.objectID = cached->second;
    return answer;
  }
  dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), fVersionDetail.contextID, object,
                                 dtpContextID(), L"", L"");
  const std::vector<std::vector<dtpObjectDetail>> paths =
      dtpObjectRetrievalInterface::getInstance().getPathsToObject(request);
  // Without a path the object itself is returned and nothing is cached, so the next call asks
  // again.
  if (paths.empty() || paths.front().empty()) return answer;
  const std::vector<dtpObjectDetail>& path = paths.front();
  // The walk goes from the end of the path towards its start, skips empty references and stops at
  // the first object of another type. For a path of document, S1, S2, S3 it passes S3 and S2 and
  // ends with S1 as the answer.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (it->objectRef.isEmpty()) continue;
    if (it->objectRef.objectTypeID != fSectionTypeID) break;
    answer.objectID = it->objectRef.objectID;
  }
  // The answer is stored for the sections along the path as well, so in that example a later call
  // for S1 or S2 needs no request.
  for (const dtpObjectDetail& element : path)
    if (!element.objectRef.isEmpty() && element.objectRef.objectTypeID == fSectionTypeID)
      fTopSectionCache[element.objectRef] = answer.objectID;
  return answer;
}
