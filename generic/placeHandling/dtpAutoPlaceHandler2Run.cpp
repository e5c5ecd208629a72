// One automatic pagination request from start to reply: take out what is to
// be unmounted and find where to start, run the mount entries, tidy the end of
// the document, mark where its parts end, store them and answer the request.

#include "dtpAutoPlaceHandler2.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "dtpDiagnosticInfo.h"
#include "dtpDocumentFunctions.h"
#include "dtpDocumentHelper.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageInfo.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageFactory.h"

namespace {

void traceRun(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

const wchar_t* const kApplyChangesCommand = L"ApplyChangesCommand";

// Deletes, pass after pass, the items placed for one of the (object, mount
// source) pairs, either as themselves or as the automatic mount object.
void deleteMatchingItems(dtpDocument& destination, const std::set<std::pair<dtpZOLTObjectRef, std::wstring>>& remove,
                         PageMountRecord& mountRecord) {
  const dtpPageItemIteratorFilter filter(true, true, true, true, true, false, true, false, false, false);
  const dtpPageItemIteratorFilter childFilter(true, true, false, true, true, false, true, false, false, false);
  // The mount source is part of the key. With (A, s1) to be removed, an item whose automatic mount
  // object is A goes if its source is s1 and stays if it is s2.
  auto matches = [&](const dtpZOLTPlaceDataHolder& place) {
    return remove.count({place.O, place.T}) || remove.count({place.AMO, place.T});
  };
  // An item the host would not delete (on a locked layer) is not tried again:
  // matched on every new pass, it kept the deletion going without end.
  std::set<dtpPageItemIDData> tried;
  // Returns true only when an item was destroyed, which is what makes the caller start a new pass.
  // The ID is taken first because it has to outlive the item.
  auto take = [&](dtpPageItem& item, const dtpZOLTPlaceDataHolder& place, bool child) {
    const dtpPageItemIDData id(&item);
    if (!matches(place) || !tried.insert(id).second) return false;
    if (child)
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Delete item object (%ls) or (%ls) mountSource(%ls)",
                            place.O.objectID.c_str(), place.AMO.objectID.c_str(), place.T.c_str());
    else
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Delete pageItem object (%ls) or (%ls) mountSource(%ls)",
                            place.O.objectID.c_str(), place.AMO.objectID.c_str(), place.T.c_str());
    // The rollback needs the live item, so it comes before destroy.
    mountRecord.rollbackItem(&item);
    item.destroy();
    return true;
  };
  bool deleted = true;
  // A deletion ends the pass, and the next one starts with a new iterator, so no iterator is used
  // after the document changed under it. Three deletable matches take four passes, the last of
  // which finds nothing and ends the loop.
  while (deleted) {
    deleted = false;
    std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, &destination);
    if (!iterator) return;
    while (!deleted && iterator->next()) {
      std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
      // An anchored item of a kind the page items do not know comes as none.
      if (!item) continue;
      if (!item->isGroupItem()) {
        deleted = take(*item, item->getPlaceDataHolder(), false);
        continue;
      }
      // A group is not matched itself. Its children are tested one by one, so a group can lose
      // some members and keep the others.
      std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(childFilter, item.get());
      while (!deleted && children && children->next()) {
        std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
        if (!child) continue;
        const dtpZOLTPlaceDataHolder place = child->getPlaceDataHolder();
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Found item object(%ls) or (%ls) mountSource(%ls)",
                              place.AMO.objectID.c_str(), place.O.objectID.c_str(), place.T.c_str());
        deleted = take(*child, place, true);
      }
    }
  }
}

// A page count where a document part ends, recorded once.
void endPartAt(std::vector<int64_t>& ends, int64_t pageCount) {
  if (std::find(ends.begin(), ends.end(), pageCount) == ends.end()) ends.push_back(pageCount);
}

}  // namespace

// Runs the request in a fixed order and answers with the parameters as XML on each way out. The
// two early returns, for a missing template and for a document without a helper, neither store nor
// close the document.
std::wstring dtpAutoPlaceHandler2::perform() {
  traceRun("dtpAutoPlaceHandler2::perform()");
  dtpDiagnosticInfo diagnostics(L"Auto Place2");
  if (!fPubTemplate) {
    dtpLogMessage(DTP_SRC, kLogError, "Problem locating Publication Template for autopage");
    return fParams.toXML();
  }
  // performMounts fills this in by reference. A value other than 0 asks for vertical justification
  // of the last page.
  int32_t justify = 0;
  // An in-place run starts from the position already held and needs just the page number. A normal
  // run first unmounts and works out where to start.
  if (fInPlace) {
    dtpPageInfo info;
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper || !helper->getPageInfo(info, fCurrentPageIndex)) {
      dtpLogMessage(DTP_SRC, kLogError, "Problem with getting location of mount page");
      // The run goes on after a failed lookup, with the page index of a default page info.
      info = dtpPageInfo();
    }
    fPageNumber = info.pageIndex;
  } else {
    prepareToPerform(fParams.fFlowFromPageTop);
  }
  performMounts(justify);

  dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
  if (!helper) {
    dtpLogMessage(DTP_SRC, kLogError, "Dest document is invalid after autopage\n");
    return fParams.toXML();
  }
  // Read after the mounts so that it describes the document they left behind.
  int32_t pageCount = helper->getNumPages();
  // The current index may lie past the end: index 5 in a document of 4 pages gives 3.
  const int32_t lastPage = std::min(fCurrentPageIndex, pageCount - 1);

  // Justification is tried only when there is a section history with no more entries than the
  // document has pages. Balance mode 3 takes precedence, and the rule is then reported as ignored.
  if (!fSectionHistory.empty() && static_cast<int64_t>(fSectionHistory.size()) <= pageCount && justify != 0) {
    if (fPlaceData.getColumnBalanceState().balanceMode == 3)
      dtpLogErrorAlert(DTP_SRC, "Vertical alignment pagination rule ignored because column balancing activated.");
    else
      justifyPage(fDestDoc, lastPage, justify);
  }

  if (!fInPlace) {
    // Trailing pages are tidied only when nothing is known to follow: no page named as coming
    // next, no apply-changes action and no reflow boundary.
    if (fParams.fBeforePageInternalID.empty() && fParams.fActionType != kApplyChangesCommand &&
        fParams.fReflowBoundaryPage == 0) {
      if (!fCurrentSectionData.fEmpty && !fSectionEndPageAdded)
        pageCount = fMountRecord.deleteTrailingEmptyPages(fCurrentSectionData.fMinPages, helper);
      const int32_t last = fMountRecord.getLastContinuedPage(fCurrentPageIndex);
      if (last < pageCount - 1 && !fModuleObjectEmpty) {
        // Ends are page counts, not indices. With last 6, 9 pages and an end recorded at 4, g is 7
        // and h is 4, so this part is 3 pages long. With a minimum of 2 it is closed at 7,
        // provided no columns are recorded from page index 7 on.
        const int64_t g = last + 1;
        int64_t h = 0;
        for (int64_t e : fMountEndedPages)
          if (e < g && e > h) h = e;
        if ((g - h >= fCurrentSectionData.fMinPages || fStopPaginating) && !fMountRecord.hasColumnsFrom(last + 1))
          endPartAt(fMountEndedPages, g);
      }
    }
    const bool hasCount = std::find(fMountEndedPages.begin(), fMountEndedPages.end(), pageCount) != fMountEndedPages.end();
    // This keeps the list from being empty, which back() below relies on. With 7 pages, a last end
    // of 4 gets 7 added, while a last end of 6 stays as it is.
    if (fMountEndedPages.empty() || (fMountEndedPages.back() < pageCount - 1 && !hasCount))
      fMountEndedPages.push_back(pageCount);
    const int64_t end = fMountEndedPages.back();
    // The reply names the page number that follows the last part. An end of 7 means page index 6;
    // if that page is numbered 12, firstPage becomes 13.
    fParams.fFirstPage = helper->getPageNumber(static_cast<int32_t>(end - 1)) + 1;
  }

  // Raised ahead of the save and the close, so that receivers are still given an open document.
  dtpZOLTLogicEvent::getInstance().raiseAfterAutopage(&fDestDoc, lastPage);
  if (!fInPlace) {
    handleSaveDocToDB();
    fDestDoc.close(dtpLog::getInstance().getDynamicConfig("dtpAutopage:writeback").empty());
  }
  return fParams.toXML();
}

// Makes one pass over the items. Each is either unmounted or recorded as staying, and the staying
// ones also supply a fallback start. From that it settles the page, the mount position and the
// item counts that the mounts begin with.
void dtpAutoPlaceHandler2::prepareToPerform(bool flowFromPageTop) {
  traceRun("dtpAutoPlaceHandler2::prepareToPerform(...)");
  dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
  if (!helper) return;
  const int32_t pageCount = helper->getNumPages();
  // Done for each page index before the items are recorded, so pages that hold no items are
  // covered too.
  if (!fParams.fActualDocID.empty())
    for (int32_t i = 0; i < pageCount; ++i) fMountRecord.ensurePage(i);

  const dtpPageItemIteratorFilter filter(true, true, true, false, false, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, &fDestDoc);
  if (!iterator) {
    dtpLogMessage(DTP_SRC, kLogError, "Problem with iterator creation.\n");
    return;
  }
  // Nothing in this function assigns it again; trackFirstItem receives it by reference along with
  // the page index and position.
  bool unmounted = false;
  std::set<int32_t> unmountEventPages;
  dtpDocPoint position{fPlaceData.getX(), fPlaceData.getY()};
  std::set<std::wstring> versionIDs;
  // Where new content goes when nothing is unmounted: below the lowest item
  // of the rightmost used column of the first page that holds items.
  bool content = false;
  int32_t contentPage = 0;
  double contentLeft = 0, contentY = 0;

  while (iterator->next()) {
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    if (!item || !item->getPageItemHelper()) continue;
    const dtpZOLTPlaceDataHolder place = item->getPlaceDataHolder();
    // The section has to match as well as the object: the same object placed for another section
    // stays.
    auto section = fParams.fUnmounts.find(place.S);
    if (section != fParams.fUnmounts.end() && section->second.count(place.O)) {
      const int32_t page = item->getPageItemHelper()->getPageIndex();
      // The event goes out once per page, before the first item on that page is destroyed. Three
      // unmounted items on one page raise one event.
      if (unmountEventPages.insert(page).second)
        dtpZOLTLogicEvent::getInstance().raiseBeforeUnmount(&fDestDoc, page);
      // The item's location and versions have to be read before destroy.
      fItemColumnLocation.trackFirstItem(item.get(), unmounted, fCurrentPageIndex, position);
      for (const std::wstring& id : item->getZOLTPageItemData().versions) versionIDs.insert(id);
      item->destroy();
      continue;
    }
    // Once something is unmounted the fallback start is no longer used, so tracking it stops.
    if (!unmounted) {
      int32_t page = 0;
      double top = 0, left = 0, bottom = 0;
      if (fItemColumnLocation.calcColumnLocation(item.get(), page, top, left, bottom)) {
        // An earlier page discards what was found so far. On one page the column further right
        // wins, even if its content ends higher: bottoms of 700 in the column at 50 and 120 in the
        // column at 200 give (200, 120).
        if (!content || page < contentPage) {
          content = true;
          contentPage = page;
          contentLeft = left;
          contentY = bottom;
        } else if (page == contentPage) {
          if (left > contentLeft) {
            contentLeft = left;
            contentY = bottom;
          } else if (left == contentLeft && bottom > contentY) {
            contentY = bottom;
          }
        }
      }
    }
    // Reached only by items that stay, so the record does not count unmounted ones.
    fMountRecord.recordItem(item.get(), place, fPlaceData.getColumnBalanceState().balancingActive, pageCount);
  }

  // The page of the existing content is chosen only if nothing was unmounted, the flow need not
  // start at the page top and there is content at all.
  const int32_t chosen = (unmounted || flowFromPageTop || !content) ? fCurrentPageIndex : contentPage;
  dtpPageInfo info;
  if (!helper->getPageInfo(info, chosen)) {
    dtpLogMessage(DTP_SRC, kLogError, "Problem with getting location of mount page");
    return;
  }
  fPageNumber = info.pageIndex;
  // front and back require the page info to hold at least one column.
  const dtpPageInfo::Rect first = info.columns.front();
  const dtpPageInfo::Rect last = info.columns.back();
  // There are three starts: the top of the first column, the end of the existing content, or the
  // place of the unmounted items.
  if (!unmounted || flowFromPageTop) {
    if (!content || flowFromPageTop) {
      position = {first.left, first.top};
    } else {
      fCurrentPageIndex = contentPage;
      position = {contentLeft, contentY};
    }
  } else {
    fDestDoc.tidyTags();
    // Pulls the old place back into the column area. With columns from 50 to 250 and 270 to 470,
    // top 60 and bottom 700, the point (480, 720) becomes (270, 60): the left edge of the last
    // column, not its right one.
    if (position.x < first.left) position.x = first.left;
    if (position.x > last.right) position.x = last.left;
    if (position.y < first.top || position.y > first.bottom) position.y = first.top;
  }
  fPlaceData.setMountPosition(position.x, position.y);
  // Has to follow the final choice of page and position, since the counts are taken relative to
  // them.
  fMountRecord.countItemsBefore(fCurrentPageIndex, fNthOnPage, fNthInColumn, position.x, position.y);

  // The versions of the unmounted items replace the current version details. The set passes each
  // ID on once, and without any IDs the details stay untouched.
  if (!versionIDs.empty()) {
    fVersionDetails.clear();
    fPlaceData.setVersionDetail(dtpVersionDetail());
    for (const std::wstring& id : versionIDs) {
      fVersionDetails.push_back(dtpVersionInterface::getInstance().getVersionDetail(id));
      fPlaceData.addVersionID(id);
    }
  }
}

// Works through the entries by index instead of by iterator, because a failed section range can
// send it back to an earlier entry.
void dtpAutoPlaceHandler2::performMounts(int32_t& justify) {
  traceRun("dtpAutoPlaceHandler2::performMounts(...)");
  // perform reads both flags after the mounts, so they have to start clean for this run.
  fStopPaginating = false;
  fSectionEndPageAdded = false;
  std::wstring remountFromSection;
  dtpZOLTObjectRef remountFromObject;
  std::wstring remountFromMountSource;
  // A recorded end is a page count, so it equals the index of the first page after the part. With
  // 4 recorded first, index 3 still continues and index 4 stops.
  auto partEnded = [this] {
    return (!fMountEndedPages.empty() && fCurrentPageIndex >= fMountEndedPages.front()) || fStopPaginating;
  };
  std::vector<MountEntry>& mounts = fParams.fMounts;
  for (std::size_t i = 0; i < mounts.size();) {
    if (partEnded()) break;
    MountEntry& entry = mounts[i];
    const dtpZOLTObjectRef section = entry.fMode == AUTOPAGE_OBJECT_AUTO_PLACE
                                         ? entry.fMountObject
                                         : dtpZOLTObjectRef::createPublicationSectionObjectRef(entry.fSectionID);
    // Section data is built anew for each entry, also when an entry is run again.
    fCurrentSectionData = SectionData(fVersionDetail, section, entry.fMode);
    fCurrentSectionData.fSectionStart = fParams.fFirstPage;
    switch (entry.fMode) {
      case AUTOPAGE_OBJECT_POS_MOUNT:
        handleObjectPosMount(entry);
        break;
      case AUTOPAGE_OBJECT_AUTO_PLACE:
        // The location has to be set before the placement, which is then asked for the first
        // object only, from 1 to 1.
        setObjectPosMountLocation(entry, false);
        handleObjectAutoPlace(entry.fMountObject, 1, 1, justify, remountFromSection, remountFromObject,
                              remountFromMountSource, entry.fStartNodeX, entry.fStartNodeY, entry.fStartNodeGap, entry.fMode,
                              entry.fBalancingAlreadyOn, entry.fStartNodeNewPage, entry.fBalanceAfterPlace,
                              entry.fSpecifyPlacePosition, entry.fSectionTreeEnd);
        break;
      case AUTOPAGE_SECTION_RANGE_MOUNT: {
        // A name left by an earlier call must not cause a jump. The object and mount source are
        // kept, so an entry that is run again receives them.
        remountFromSection.clear();
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                              "handleSectionRangeMount(section(%ls)) remountFromSection(%ls) remountFromObject(%ls) "
                              "remountFromMountSource(%ls)",
                              entry.fSectionID.c_str(), remountFromSection.c_str(), remountFromObject.objectID.c_str(),
                              remountFromMountSource.c_str());
        const bool ok = handleSectionRangeMount(entry, justify, remountFromSection, remountFromObject,
                                                remountFromMountSource, entry.fStartNodeX, entry.fStartNodeY,
                                                entry.fStartNodeGap, entry.fBalancingAlreadyOn, entry.fStartNodeNewPage,
                                                entry.fBalanceAfterPlace, entry.fSpecifyPlacePosition,
                                                entry.fSectionTreeEnd);
        // A failed range may name the section to go back to. If the third of A, B, C fails and
        // names A, the index returns to 0 and A, B and C run again. A name that no entry has is
        // passed over, and the next entry follows.
        if (!ok && !remountFromSection.empty()) {
          auto again = std::find_if(mounts.begin(), mounts.end(),
                                    [&](const MountEntry& m) { return m.fSectionID == remountFromSection; });
          if (again != mounts.end()) {
            i = static_cast<std::size_t>(again - mounts.begin());
            continue;
          }
        }
        break;
      }
      default:
        dtpLogMessage(DTP_SRC, kLogError, "Mount mode invalid (%d) - how?\n", entry.fMode);
        break;
    }
    ++i;
  }
}

// Columns count from 1; a number out of range is logged and yields an empty list. The indices come
// back in the order of the records, which lets the caller walk them backwards from the latest. The
// records are those of the balance page currently selected in placeData.
std::vector<uint32_t> dtpAutoPlaceHandler2::getItemsInColumn(int32_t column, const dtpPlaceData& placeData, const dtpPagePlaceData& page) {
  traceRun("dtpAutoPlaceHandler2::getItemsInColumn(...)");
  std::vector<uint32_t> indices;
  const int32_t count = static_cast<int32_t>(page.columns.size());
  if (column < 1 || column > count) {
    dtpLogMessage(DTP_SRC, kLogError,
                  "getItemsInColumn WARNING Illegal columnNumber has been supplied column(%d) columns on page(%d)",
                  column - 1, count);
    return indices;
  }
  const dtpPagePlaceData::Column& c = page.columns[static_cast<std::size_t>(column - 1)];
  const uint32_t size = placeData.getLastPlacedPositionDataSize();
  for (uint32_t i = 0; i < size; ++i) {
    const double x = placeData.getLastPlacedPositionDataIndexVal(i).x;
    // The left edge allows half a unit of rounding, while the right edge belongs to the column no
    // longer. For a column from 100 to 200, 99.5 is in, 99.4 is out and 200 is out.
    if (c.left <= x + 0.5 && x < c.right) indices.push_back(i);
  }
  return indices;
}

// Works in three steps: it collects the keys of what is to go, walking back from the current
// balance page to the starting one, deletes the matching items in the document, and then trims the
// placement records. Collecting needs the records, so they are trimmed last.
void dtpAutoPlaceHandler2::removePaginatedItemsFromPage(dtpDocument& destination, dtpPlaceData& placeData,
                                                        dtpPagePlaceData& page, const std::wstring& firstObjectID, bool balancing,
                                                        bool includeFailedMount) {
  traceRun("dtpAutoPlaceHandler2::removePaginatedItemsFromPage(...)");
  using Key = std::pair<dtpZOLTObjectRef, std::wstring>;
  std::set<Key> remove;
  dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  BalanceState& state = fBalanceState;
  auto add = [&](const dtpZOLTObjectRef& object, const std::wstring& mountSource) {
    if (remove.insert({object, mountSource}).second)
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Add object to delete list object(%ls) mountSource(%ls)",
                            object.objectID.c_str(), mountSource.c_str());
  };
  // The failed mount is added directly instead of being looked up in the records, under both its
  // automatic mount object and its current object.
  if (includeFailedMount && !placeData.getAutopageMountObject().objectID.empty()) {
    remove.insert({placeData.getAutopageMountObject(), placeData.getMountSource()});
    remove.insert({placeData.getCurrentObjectRef(), placeData.getMountSource()});
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                          "Add failed mount object to delete list object(%ls/%ls) mountSource(%ls)",
                          placeData.getAutopageMountObject().objectID.c_str(),
                          placeData.getCurrentObjectRef().objectID.c_str(), placeData.getMountSource().c_str());
  }

  // Kept because the walk below moves the current balance page, and the final cleanup needs to
  // know where it began.
  const int32_t startBalancePage = balance.currentBalancePage;
  const int32_t columnCount = static_cast<int32_t>(page.columns.size());
  bool firstMet = false;
  bool done = false;
  bool firstPage = true;
  while (!done) {
    // The first page uses the geometry passed in; earlier ones use what the place data holds for
    // the page just selected.
    const dtpPagePlaceData geometry = firstPage ? page : placeData.getCurrentBalancePage().pagePlaceData;
    for (int32_t column = columnCount; column >= 1 && !done; --column) {
      // The walk ends at this one column. The same column number on a later page does not stop it.
      const bool startColumn = column == state.fColumnToBalanceFrom && balance.currentBalancePage == state.fBalancePage;
      const std::vector<uint32_t> records = getItemsInColumn(column, placeData, geometry);
      // Testing before the decrement keeps the unsigned index from wrapping at zero.
      for (std::size_t k = records.size(); k-- > 0;) {
        const dtpPlaceData::LastPlacedPositionData record = placeData.getLastPlacedPositionDataIndexVal(records[k]);
        if (balancing) {
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                                "CalcStartPoint: currentColumn(%d) columnToBalanceFrom(%d) currentPage(%d) "
                                "pageToBalanceFrom(%d)",
                                column, static_cast<int>(state.fColumnToBalanceFrom), balance.currentBalancePage,
                                state.fBalancePage);
          // When balancing, a column other than the starting one is cleared completely, whatever
          // the first object ID is.
          if (!startColumn) {
            add(record.itemObject, record.mountSource);
            continue;
          }
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "pPlaceData section(%ls) object(%ls) mountSource(%ls)",
                                balance.balanceStartSection.c_str(), balance.balanceStartObject.objectID.c_str(),
                                balance.balanceStartMountSource.c_str());
          // Each accepted record overwrites the restart point. As the walk runs backwards, the
          // earliest one placed is what remains: visiting records 7, 5 and 4 leaves that of 4.
          if (firstObjectID.empty() || firstObjectID == record.itemObject.objectID) {
            recordRestartPoint(record, placeData);
            placeData.setMountPosition(state.fRestartPoint.x, state.fRestartPoint.y);
          }
        }
        // Removal covers what was placed after the first object and the object itself. For A, B,
        // B, C with B as first object, C and both B are added and A ends the column.
        if (!firstObjectID.empty()) {
          if (record.itemObject.objectID == firstObjectID)
            firstMet = true;
          else if (firstMet)
            break;
        }
        add(record.itemObject, record.mountSource);
      }
      if (startColumn) done = true;
    }
    if (done) break;
    // Steps back one page at a time, and stops at the starting page even if the starting column
    // was not met there.
    if (balance.currentBalancePage > state.fBalancePage) {
      placeData.setCurrentBalancePage(balance.currentBalancePage - 1);
      firstPage = false;
    } else {
      break;
    }
  }

  if (!remove.empty()) deleteMatchingItems(destination, remove, fMountRecord);

  // Later pages lose their records entirely. Going from page 5 back to 3 clears 5 and 4, and page
  // 3 is then selected for trimming.
  for (int32_t p = startBalancePage; p > state.fBalancePage; --p) {
    placeData.setCurrentBalancePage(p);
    placeData.clearLastPlacedPositionData();
  }
  placeData.setCurrentBalancePage(state.fBalancePage);
  // Deleting from the end keeps the lower indices valid. Without a first object ID the page's
  // records are all removed.
  for (uint32_t n = placeData.getLastPlacedPositionDataSize(); n-- > 0;) {
    if (!firstObjectID.empty() && placeData.getLastPlacedPositionDataIndexVal(n).itemObject.objectID != firstObjectID) break;
    placeData.deleteLastPlacedPositionDataIndexVal(n);
  }
}

