/*
 * Puts objects onto destination pages, either flowed one after another or mounted at a stored page
 * position. The range walk passes a section's items one at a time to the flowing placement and
 * hands restart details back through reference parameters, so that the caller can run the same
 * range again from the restart object. Both ways share the current page index, the column, the
 * counts of items on the page and in the column, and the mount position in fPlaceData. These have
 * to agree with one another before an item is mounted, which is why a change of page resets or
 * recounts them together.
 */
#include <algorithm>

#include "dtpAutoPlaceHandler2.h"
#include "dtpDBInterface.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"

// Returns a one-based column number. The left edge has a tolerance of 0.5, and the right edge is
// exclusive. With columns 36 to 200 and 212 to 376, x = 211.6 gives 2, because 212 is not beyond
// 212.1. At x = 205 neither column matches and the fallback 1 is returned, as it is for a page
// without columns, so a result of 1 does not prove that the column exists.
int32_t dtpAutoPlaceHandler2::getColumnAtPoint(const dtpPagePlaceData& page, double x) {
  for (std::size_t i = 0; i < page.columns.size(); ++i) {
    if (!(page.columns[i].left > x + 0.5) && page.columns[i].right > x) return static_cast<int32_t>(i) + 1;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "CAN'T CALCULATE COLUMN OF POINT ON PAGE!!!!");
  return 1;
}

int32_t dtpAutoPlaceHandler2::handleObjectAutoPlace(const dtpZOLTObjectRef& object, int32_t nth, int32_t lastNth,
                                                    int32_t& justification, std::wstring& restartSection,
                                                    dtpZOLTObjectRef& restartObject, std::wstring& restartMountSource,
                                                    double x, double y, double gap, int32_t mode,
                                                    bool balancingAlreadyOn, bool startOnNewPage,
                                                    bool balanceAfterPlace, bool specifyPosition,
                                                    bool sectionTreeEnd) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpAutoPlaceHandler2::handleObjectAutoPlace(...)");
  // Only ever raised here: a false argument leaves an earlier request standing.
  if (balanceAfterPlace) fBalanceState.fPostMountBalance = true;

  const dtpObjectDetail detail =
      dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(dtpObjectDetailRequest(fVersionDetail, object),
                                                                       false);
  if (dtpDBInterface::isStatusOK(detail)) fObjectIsModule = detail.isModule;

  dtpMount::Request request = initMountRequest(object, nth, mode);
  dtpMount::Response response;
  getMountResponse(request, response);
  if (!handleItemMount(response, request, false, nth == lastNth, restartSection, x, y, gap, restartObject,
                       restartMountSource, balancingAlreadyOn, startOnNewPage, specifyPosition)) {
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "returning AUTOPAGE_MOUNT_FAILED");
    return AUTOPAGE_MOUNT_FAILED;
  }
  // A restart outranks the successful mount. The return comes before justification is written and
  // before a section end page is added, so neither happens for a placement that is to be repeated.
  if (!restartObject.isEmpty()) {
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "returning AUTOPAGE_RESTART_MOUNT");
    return AUTOPAGE_RESTART_MOUNT;
  }
  justification = response.justifyOption;

  // Without a destination there is no page to add: the new page's columns
  // would be read from the missing document.
  if (sectionTreeEnd && response.sectionEndPageSide != 0 && destHelper() != nullptr) {
    dtpPagePlaceData page;
    fDestDoc.getColumnData(dtpDocPoint{fPlaceData.getX(), fPlaceData.getY()}, page, false);
    // Side 1 asks for a page with pageFlag set, any other nonzero side for one without. With side
    // 1 and pageFlag false the comparison is true != false, so a page is added; with side 2 and
    // pageFlag false nothing is added.
    if ((response.sectionEndPageSide == 1) != page.pageFlag) {
      // One page more, so that the section ends on the side it asks for.
      addPagesAfter(fCurrentPageIndex, 1);
      dtpPagePlaceData added;
      destHelper()->getColumnData(added, fCurrentPageIndex + 1, false, {});
      // The next object will be the first one in the first column of the added page, so the counts
      // and the column start again from zero together with the new page index.
      fNthInColumn = 0;
      fColumn = 0;
      fCurrentPageIndex = static_cast<int32_t>(added.pageIndex);
      setDestDocPageID();
      fNthOnPage = 0;
      if (!added.columns.empty()) {
        // fColumn was just set to 0, so this is the first column. The position lies just inside
        // its bottom edge: a bottom of 700 gives y = 699.999. Without columns the earlier mount
        // position stays.
        fPlaceData.setMountPosition(added.columns[fColumn].left, added.columns[fColumn].bottom - 0.001);
      }
      fSectionEndPageAdded = true;
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAutopage", "added page %d\n", fCurrentPageIndex);
    }
  }
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "returning AUTOPAGE_MOUNT_OK");
  return AUTOPAGE_MOUNT_OK;
}

// Moves the shared placement state to the page and point of the entry. Relative coordinates count
// from the page margins: a left margin of 36 and fMountX of 100 give x = 136. The page is checked
// before anything is written, so an early return leaves the state as it was.
void dtpAutoPlaceHandler2::setObjectPosMountLocation(const MountEntry& entry, bool relative) {
  dtpDocumentHelper* docHelper = destHelper();
  if (docHelper == nullptr) return;
  // An index past the last page names no page either: taken, the current
  // page would lie beyond the document and the object go onto another page.
  const int32_t pageIndex = docHelper->toPageIndex(entry.fPageNumber);
  if (pageIndex < 0 || pageIndex >= docHelper->getNumPages()) return;
  fCurrentPageIndex = pageIndex;
  dtpPageInfo info;
  docHelper->getPageInfo(info, pageIndex);
  const double x = relative ? info.margin.left + entry.fMountX : entry.fMountX;
  const double y = relative ? info.margin.top + entry.fMountY : entry.fMountY;
  fPlaceData.setMountPosition(x, y);
  // Switches the use of free space off and passes the other options back unchanged. The caller has
  // to save the old setting first if it wants it back.
  fPlaceData.setPlaceOptions(fPlaceData.getSnapToColumn(), fPlaceData.getPlaceInGalley(), false,
                             fPlaceData.getMultiplaceGap());
  fPlaceData.setFixedCellLocation(relative);
  // The point may lie below items already recorded on this page, so the counts come from the
  // record instead of starting at zero.
  fMountRecord.countItemsBefore(fCurrentPageIndex, fNthOnPage, fNthInColumn, x, y);
  for (std::size_t i = 0; i < info.columns.size(); ++i) {
    // The first column ending to the right of x wins, so a point in the gap between two columns
    // belongs to the right-hand one. A point beyond the last column leaves fColumn unchanged.
    if (info.columns[i].right > x) {
      fColumn = i;
      break;
    }
  }
}

// Mounts one object at its stored position. The page test matches the one in
// setObjectPosMountLocation, so that method cannot return early for a bad page and let the mount
// go ahead at the previous position. The restart values are locals and do not reach the caller.
void dtpAutoPlaceHandler2::handleObjectPosMount(const MountEntry& entry) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpAutoPlaceHandler2::handleObjectPosMount(...)");
  if (destHelper() == nullptr) {
    dtpLogMessage(DTP_SRC, kLogError, "Bad mount mode %d\n", entry.fMode);
    return;
  }
  // Mends a number past the last page, which names no page either: mounted
  // there, the object went onto another page and the pages added for it failed.
  const int32_t pageIndex = destHelper()->toPageIndex(entry.fPageNumber);
  if (pageIndex < 0 || pageIndex >= destHelper()->getNumPages()) {
    dtpLogMessage(DTP_SRC, kLogError, "Page number not found %d\n", entry.fPageNumber);
    return;
  }
  // Has to be read before setObjectPosMountLocation turns the option off. It is put back after the
  // mount, so that later placements keep their setting.
  const bool useFreeSpace = fPlaceData.getUseFreeSpace();
  setObjectPosMountLocation(entry, true);
  dtpMount::Request request = initMountRequest(entry.fMountObject, entry.fMountNth, entry.fMode);
  dtpMount::Response response;
  getMountResponse(request, response);
  std::wstring restartSection;
  dtpZOLTObjectRef restartObject;
  std::wstring restartMountSource;
  handleItemMount(response, request, true, true, restartSection, 0, 0, 0, restartObject, restartMountSource, false,
                  false, false);
  fPlaceData.setPlaceOptions(fPlaceData.getSnapToColumn(), fPlaceData.getPlaceInGalley(), useFreeSpace,
                             fPlaceData.getMultiplaceGap());
}

// Returns false when a restart is due or the restart object is not among the items, and true
// otherwise, even if the loop stopped early. entry.fMountNth then names the item after the last
// one placed, which is how progress survives the call.
bool dtpAutoPlaceHandler2::handleSectionRangeMount(MountEntry& entry, int32_t& justification,
                                                   std::wstring& restartSection, dtpZOLTObjectRef& restartObject,
                                                   std::wstring& restartMountSource, double x, double y, double gap,
                                                   bool balancingAlreadyOn, bool startOnNewPage,
                                                   bool balanceAfterPlace, bool specifyPosition,
                                                   bool sectionTreeEnd) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpAutoPlaceHandler2::handleSectionRangeMount(...)");
  const std::vector<dtpZOLTObjectRef>& items = fCurrentSectionData.fItems;
  int32_t start = 0;
  if (restartObject.isEmpty()) {
    start = entry.fMountNth;
    // A position below -1 in the request would index before the first item:
    // the range then starts at the first item.
    if (start < 0 || fPlaceData.getColumnBalanceState().balancingActive) start = 0;
    entry.fMountNth = start;
  } else {
    auto found = std::find(items.begin(), items.end(), restartObject);
    if (found == items.end()) {
      dtpLogMessage(DTP_SRC, kLogError, "Remount object %ls not found\n", restartObject.toString().c_str());
      return false;
    }
    // Cleared before the loop, because handleObjectAutoPlace takes a filled restartObject as a new
    // restart and would report one for the first item mounted.
    restartObject.clear();
    start = static_cast<int32_t>(found - items.begin());
    entry.fMountNth = start;
    setDestDocPageID();
    dtpPagePlaceData page;
    fDestDoc.getColumnData(dtpDocPoint{fPlaceData.getX(), fPlaceData.getY()}, page, false);
    fColumn = static_cast<uint64_t>(getColumnAtPoint(page, fPlaceData.getX()) - 1);
    // A restart point on no page has no first column to compare with: read
    // there, the empty column list was indexed.
    fNthInColumn = !page.columns.empty() && dtpIsGreater(fPlaceData.getY(), page.columns.front().top) ? 0 : 1;
    // The object is first on the page only when it is first in column 0. In column 1 the count is
    // 1 even if fNthInColumn is 0.
    fNthOnPage = fNthInColumn == 1 || fColumn != 0 ? 1 : 0;
  }

  const std::size_t size = items.size();
  // The cast turns a negative fUntilNth into a huge number, so the range then runs to the end of
  // the items: -1 with 12 items gives 12.
  const std::size_t end = static_cast<uint32_t>(entry.fUntilNth) < size ? static_cast<uint32_t>(entry.fUntilNth) : size;
  for (std::size_t i = static_cast<std::size_t>(start); i < end; ++i) {
    if ((!fMountEndedPages.empty() && !(fCurrentPageIndex < fMountEndedPages.front())) || fStopPaginating) break;
    if (balancingAlreadyOn && fNthOnPage == 0) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                            "WE ARE IN THE MIDDLE OF A REFLOW, CAN'T BE FIRST ITEM ON PAGE!!!!, OBJECT(%ls)",
                            fPlaceData.getAutopageMountObject().objectID.c_str());
      ++fNthOnPage;
      ++fNthInColumn;
    }
    // The two end flags use different ends. With 10 items and fUntilNth 6, the item at index 5 is
    // the section tree end, but balancing after placement waits for index 9, which this range does
    // not reach.
    const int32_t result = handleObjectAutoPlace(
        items[i], static_cast<int32_t>(i), static_cast<int32_t>(end) - 1, justification, restartSection,
        restartObject, restartMountSource, x, y, gap, entry.fMode, balancingAlreadyOn, startOnNewPage,
        balanceAfterPlace && i + 1 == size, specifyPosition, sectionTreeEnd && i + 1 == end);
    if (result == AUTOPAGE_RESTART_MOUNT) return false;
    // These flags apply up to the first item that is really placed. A failed item leaves them set
    // for the next one and does not advance fMountNth.
    if (result == AUTOPAGE_MOUNT_OK) {
      entry.fMountNth = static_cast<int32_t>(i) + 1;
      balancingAlreadyOn = false;
      startOnNewPage = false;
      specifyPosition = false;
    }
  }
  return true;
}
