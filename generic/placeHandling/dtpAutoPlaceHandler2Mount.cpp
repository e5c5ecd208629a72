/*
 * Places one item in the destination document and copes with it not fitting where it was meant to
 * go. A request is built from the running page, column and count fields, the settings for it are
 * fetched, and each entry of the response is placed in turn. Flags raised during placing become a
 * result code, and handleItemMount uses that code to accept the work, undo it, or undo it and try
 * once more with settings fetched for the next page or column. Undoing relies on the page count,
 * start point and request taken before placing, so these must be captured first.
 */
#include <algorithm>
#include <memory>

#include "dtpAutoPlaceHandler2.h"
#include "dtpDBInterface.h"
#include "dtpDocumentFunctions.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceHandler.h"
#include "dtpZOLTCommandSequence.h"
#include "inZOLTPageFactory.h"

namespace {

const char* const kMountCategory = "dtpAutopage";
const char* const kBalanceCategory = "columnBalancing";

// Whether the start point satisfies the page condition and lies at the top of
// the page's columns.
bool fixedPositionMatch(dtpDocumentHelper* docHelper, int32_t position, const dtpDocPoint& start) {
  // Positions 1 and 2 accept every page, 3 and 4 a left or right page, 5 to 7 the first page with
  // or without a side; other values never match. The start must also be no lower than the top of
  // the first column and lie between the first column's left edge, included, and the last one's
  // right edge, excluded. With a top of 36, y = 36 matches and y = 36.5 does not.
  dtpPagePlaceData page;
  if (docHelper == nullptr || !docHelper->getColumnDataForItem(page, start.x, start.y, false)) {
    dtpLogMessage(DTP_SRC, kLogError, "No page data found for location %f/%f\n", start.x, start.y);
    return false;
  }
  const bool left = page.pageFlag;
  const bool first = page.pageIndex == 0;
  bool condition = false;
  switch (position) {
    case 1:
    case 2:
      condition = true;
      break;
    case 3:
      condition = left;
      break;
    case 4:
      condition = !left;
      break;
    case 5:
      condition = first;
      break;
    case 6:
      condition = first && left;
      break;
    case 7:
      condition = first && !left;
      break;
    default:
      return false;
  }
  if (!condition) return false;
  return !(start.y > page.columns.front().top) && start.x >= page.columns.front().left &&
         start.x < page.columns.back().right;
}

}  // namespace

// Points to the live record without owning it, and is null outside a mount. Only one record may
// exist at a time: a second would take over the pointer and leave it null when destroyed, even if
// the first still lived.
CurrentMountRecord* gCurrentMount = nullptr;

CurrentMountRecord::CurrentMountRecord(std::unique_ptr<dtpZOLTCommandSequence> sequence)
    : fSequence(std::move(sequence)) {
  gCurrentMount = this;
}

CurrentMountRecord::~CurrentMountRecord() {
  // Ending the sequence here means that every way out of the scope holding the record closes it.
  // The global pointer is still set while end() runs.
  if (fSequence) fSequence->end();
  gCurrentMount = nullptr;
}

// Fetches the settings for a request, then repairs them and copies the spreads, minimum page count
// and section ID into fCurrentSectionData. Calling it therefore changes the handler's state as
// well as the response, also when handleItemMount asks only to compare a fresh response with the
// first one.
void dtpAutoPlaceHandler2::getMountResponse(const dtpMount::Request& request, dtpMount::Response& response) {
  dtpCachedDoc::getMountSettingsWithDocuments(request, fVersionDetail.contextID, response);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kMountCategory, "dtpMount %ls,\n         %ls\n",
                        request.toString().c_str(), response.toString().c_str());
  dtpDocumentHelper* templateHelper = fPubTemplate ? fPubTemplate->getDocumentHelper() : nullptr;
  const int32_t spreads = templateHelper != nullptr ? templateHelper->getNumSpreads() : 0;
  // Spreads count from 1, and whatever falls outside the template becomes 1. With three spreads, 3
  // stays 3 while 0 and 4 become 1; without a template the count is 0, so every value becomes 1.
  auto validSpread = [spreads](int32_t spread) { return spread < 1 || spread > spreads ? 1 : spread; };
  response.pubTemplateSpreadForLeftPage = validSpread(response.pubTemplateSpreadForLeftPage);
  response.pubTemplateSpreadForRightPage = validSpread(response.pubTemplateSpreadForRightPage);
  fCurrentSectionData.fLeftSpread = response.pubTemplateSpreadForLeftPage;
  fCurrentSectionData.fRightSpread = response.pubTemplateSpreadForRightPage;
  // A document part has at least two pages; handleItemMount compares the pages since the last
  // ended part with this number.
  fCurrentSectionData.fMinPages = response.minPages > 1 ? response.minPages : 2;
  fCurrentSectionData.fDocStoreSectionID = response.docStoreSectionID;
  response.continuationNotesSpread = validSpread(response.continuationNotesSpread);

  // Split sizes are limited to half a template column, once one was measured.
  double limit = -1;
  // The limit stays at -1 until an entry with a split size needs it, so the template is measured
  // at most once successfully, and not at all when no entry asks for a split size.
  for (dtpMount::Info& info : response.mountInfos) {
    if (!(info.minFirstSplitSize > 0) && !(info.minLastSplitSize > 0)) continue;
    if (limit < 0 && templateHelper != nullptr) {
      // Even page numbers take the left spread and odd ones the right, so page 4 is measured on
      // the left page of its spread.
      const bool even = request.pageNumber % 2 == 0;
      const int32_t page = templateHelper->getPageIndex(
          even ? response.pubTemplateSpreadForLeftPage : response.pubTemplateSpreadForRightPage, even, true);
      dtpPagePlaceData columns;
      if (page >= 0 && templateHelper->getColumnData(columns, page, false, {}) && !columns.columns.empty()) {
        // A first column from 36 to 756 points gives a limit of 360.
        limit = (columns.columns.front().bottom - columns.columns.front().top) * 0.5;
      }
    }
    if (limit < 0) continue;
    // Reaching this point implies a template helper, because the limit can only have been measured
    // through one. The sizes must be in points before they are compared with the limit, which is
    // in points too.
    info.minFirstSplitSize = templateHelper->convertMillimetresToPoints(info.minFirstSplitSize);
    info.minLastSplitSize = templateHelper->convertMillimetresToPoints(info.minLastSplitSize);
    if (info.minFirstSplitSize > limit) {
      info.minFirstSplitSize = limit;
      dtpLogMessage(DTP_SRC, kLogError, "Min first split size too large, constraining to %f points", limit);
    }
    if (info.minLastSplitSize > limit) {
      info.minLastSplitSize = limit;
      dtpLogMessage(DTP_SRC, kLogError, "Min last split size too large, constraining to %f points", limit);
    }
  }
}

// Turns the handler's current position into a request. With a destination the running page number
// is used; without one, the number comes from the start of the current section or, failing that,
// from the first page parameter. The counters are copied as they stand, so they have to be up to
// date before the call.
dtpMount::Request dtpAutoPlaceHandler2::initMountRequest(const dtpZOLTObjectRef& object, int32_t nthInSection,
                                                         int32_t mode) {
  dtpMount::Request request;
  request.object = object;
  request.version = fVersionDetail;
  request.processInternalID = fParams.fProcessInternalID;
  bool withSection = false;
  if (destHelper() != nullptr) {
    request.pageNumber = fPageNumber;
    withSection = !fCurrentSectionData.empty();
  } else {
    request.pageNumber = !fCurrentSectionData.empty() ? fCurrentSectionData.fSectionStart : fParams.fFirstPage;
  }
  request.nthOnPage = fNthOnPage;
  request.column = static_cast<int32_t>(fColumn);
  request.nthInColumn = fNthInColumn;
  if (withSection) {
    // In automatic placement the section itself is left out, yet the index within the section is
    // still sent.
    if (mode != AUTOPAGE_OBJECT_AUTO_PLACE) request.section = fCurrentSectionData.fSection;
    // A section object requested without a current section acts as its own section, at index 0.
    request.nthInSection = nthInSection;
  } else if (object.objectTypeID == fSectionTypeID) {
    request.section = object;
    request.nthInSection = 0;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kBalanceCategory,
                        "initMountRequest Object(%ls) NthOnPage(%d) fColumn(%d) NthInColumn(%d) NthInSection(%d)",
                        object.objectID.c_str(), request.nthOnPage, request.column, request.nthInColumn,
                        request.nthInSection);
  request.previousRequestErrorMessages =
      L"<autopage2>" + dtpLog::getInstance().getMonitoredMessages(true) + L"</autopage2>";
  return request;
}

// Called once a page is finished because mounting has moved on from it. Option 0 means no
// justification, and balance mode 3 rules it out, since both would decide the vertical place of
// the same content.
void dtpAutoPlaceHandler2::justifyStartPage(int32_t startPage, int32_t justifyOption) {
  if (justifyOption == 0) return;
  if (fPlaceData.getColumnBalanceState().balanceMode == 3) {
    dtpLogErrorAlert(DTP_SRC, "Vertical alignment pagination rule ignored because column balancing activated.");
    return;
  }
  justifyPage(fDestDoc, startPage, justifyOption);
}

// Keeps each page count once, in order of first insertion. The order matters: handleItemMount
// looks at the last entry and performMountResponse at the first.
void dtpAutoPlaceHandler2::appendMountEndedPage(int64_t pageCount) {
  if (std::find(fMountEndedPages.begin(), fMountEndedPages.end(), pageCount) == fMountEndedPages.end()) {
    fMountEndedPages.push_back(pageCount);
  }
}

// Mounts one item and, if needed, repeats the work on the next page or column. It returns false
// when nothing was mounted or the document part ended before the item, otherwise true; a response
// that is not OK or asks for no mount also gives true, before a destination is created. The
// restart arguments are passed through to performMountResponse, which fills them when the caller
// has to resume from an earlier mount source.
bool dtpAutoPlaceHandler2::handleItemMount(dtpMount::Response& response, dtpMount::Request& request,
                                           bool keepPosition, bool lastOfRange, std::wstring& restartSection,
                                           double x, double y, double gap, dtpZOLTObjectRef& restartObject,
                                           std::wstring& restartMountSource, bool balancingAlreadyOn,
                                           bool startOnNewPage, bool specifyPosition) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpAutoPlaceHandler2::handleItemMount(...)");
  if (!dtpDBInterface::isStatusOK(response)) {
    dtpLogMessage(DTP_SRC, kLogWarning, "Mount status not OK - %ls", response.status.c_str());
    return true;
  }
  if (response.mountInfos.size() == 1 && response.mountInfos.front().mountOption == dtpMount::Info::kNoMount) {
    return true;
  }

  createDocFromPubTemplate();
  // Lives until the function returns, so the command sequence encloses all attempts, rollbacks
  // included.
  CurrentMountRecord record(inZOLTPageFactory::createCommandSequence("0xa7a00kZOLTLogicAutopageCommandKey", true));

  if (specifyPosition) {
    fPlaceData.setMountPosition(x, y);
    if (startOnNewPage && destHelper() != nullptr) {
      dtpPagePlaceData page;
      if (fDestDoc.getColumnData(dtpDocPoint{x, y}, page, false)) {
        // Page indexes count from 0, and this selects the page after the one that holds the point:
        // a point on index 2 gives 3.
        fCurrentPageIndex = static_cast<int32_t>(page.pageIndex) + 1;
      }
    }
  }

  // These values describe the state before the first attempt and are what a rollback goes back to.
  // The point alone is changed later, when a retry picks a new place.
  dtpDocPoint startPoint{fPlaceData.getX(), fPlaceData.getY()};
  const int32_t startPage = fCurrentPageIndex;
  const uint64_t startColumn = fColumn;
  // A destination that could not be made has no pages to count: asked for
  // them, the mount would crash on the missing document.
  const int32_t pageCount = destHelper() != nullptr ? destHelper()->getNumPages() : 0;
  // Serves both as the number of pages up to and including the start page and as the index of the
  // page after it. For start index 4 it is 5: five pages are kept, and deletion begins at index 5.
  const int32_t nextPageCount = startPage + 1;
  const uint64_t nextColumn = startColumn + 1;
  int attempt = 0;  // 0 first, 1 after a boundary rollback, 2 after a retry, 3 stop
  int32_t r = kNothingMounted;
  int otherObjectResults = 0;

  // Points first to the caller's response and after a retry to the one owned by replacement, which
  // must outlive its use in the loop.
  dtpMount::Response* active = &response;
  std::unique_ptr<dtpMount::Response> replacement;

  // Undoes the attempt and makes room by inserting two pages after the start page and moving the
  // boundary along by two, so start index 4 and boundary 6 give new pages at 5 and 6 and boundary
  // 8. The rollback has to come first, because it compares the document with a page count taken
  // before the insertion.
  auto boundaryRollback = [&]() {
    rollbackDocument(pageCount, request);
    fParams.fReflowBoundaryPage += 2;
    fMountingState = 0;
    fCurrentPageIndex = startPage;
    fPlaceData.setMountPosition(startPoint.x, startPoint.y);
    attempt = 1;
    addPagesAfter(startPage, 2);
  };
  // Without a destination no page has a number, and no boundary is crossed.
  auto pageNumberOf = [this](int32_t pageIndex) {
    return destHelper() != nullptr ? destHelper()->getPageNumber(pageIndex) : 0;
  };
  // Can be fixed before the loop, as boundaryRollback only raises the boundary.
  const bool reflowWithBoundary = !fParams.fActualDocID.empty() && fParams.fReflowBoundaryPage > 0;

  bool finished = false;
  while (attempt != 3 && !finished) {
    const int32_t position = active->mountInfos.empty() ? 0 : active->mountInfos.front().mountPosition;
    // performMountResponse reads these two flags without clearing them, so a value left from the
    // previous attempt would be taken for a new move.
    fMountedOnOtherPage = false;
    fMountedOnOtherColumn = false;
    // The last argument is true only for attempt 0. Then a requested page split stops the work at
    // once so that new settings can be fetched; in later attempts the remaining entries are
    // mounted as well.
    r = performMountResponse(*active, request, request.nthInSection, keepPosition, x, y, gap, restartSection,
                             restartObject, restartMountSource, balancingAlreadyOn, attempt == 0);
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace",
                          "dtpAutoPlaceHandler2::handleItemMount performMountResponse returned %d", r);

    bool retry = false;
    bool asSplit = false;  // go on as for a page split
    switch (r) {
      case kNothingMounted:
      case kPerformedOK:
        // The item fitted but ran past the boundary of the reflowed range, with more of the range
        // to follow, so the work is undone and repeated with more pages.
        if (reflowWithBoundary && fCurrentPageIndex != startPage && !lastOfRange &&
            pageNumberOf(fCurrentPageIndex) > fParams.fReflowBoundaryPage) {
          boundaryRollback();
          continue;
        }
        if (startPage < fCurrentPageIndex) justifyStartPage(startPage, active->justifyOption);
        finished = true;
        break;
      // Decides whether the part ends on the start page instead of continuing with this item. The
      // part's length is counted from the latest ended page count not above the start index: with
      // start index 4 and a part ended at 3, it is 5 - 3 = 2 pages, enough for a minimum of 2.
      case kMountedOnDifferentPage: {
        bool partEnd = false;
        if (!fInPlace && !fModuleObjectEmpty) {
          int64_t u = 0;
          for (int64_t ended : fMountEndedPages) {
            if (ended <= startPage) u = std::max(u, ended);
          }
          partEnd = nextPageCount - u >= fCurrentSectionData.fMinPages || fStopPaginating;
        }
        if (!partEnd && !fMountEndedPages.empty() && fMountEndedPages.back() == nextPageCount) partEnd = true;
        if (partEnd && !fMountRecord.isDifferentSectionNthMountedLater(startPage, request.section.objectID,
                                                                       request.nthInSection)) {
          // The document part ends before this item.
          rollbackDocument(pageCount, request);
          // Starts behind the start page, which remains the last page of the ended part.
          if (destHelper() != nullptr && destHelper()->getNumPages() > 2) {
            destHelper()->deletePages(nextPageCount, -1, nullptr, 0);
          }
          // Has to follow the rollback, which empties the list of ended pages.
          appendMountEndedPage(nextPageCount);
          justifyStartPage(startPage, active->justifyOption);
          // Fills the history up to one entry per page through the start page: with start index 4
          // and three entries, two copies are added.
          while (!fCurrentSectionData.empty() && fSectionHistory.size() <= static_cast<std::size_t>(startPage)) {
            fSectionHistory.push_back(fCurrentSectionData);
          }
          return false;
        }
        asSplit = true;
        break;
      }
      case kResponseSplitPage:
        asSplit = true;
        break;
      case kMountedOnDifferentColumn:
      case kResponseSplitColumn:
        // A retry has already been made, so the second outcome is accepted as it stands.
        if (attempt == 2) {
          finished = true;
        } else {
          retry = true;
        }
        break;
      case kOtherObjectInArea:
        if (reflowWithBoundary) {
          boundaryRollback();
          continue;
        }
        // Performed again as it is; a second such answer counts as a column move.
        if (++otherObjectResults >= 2) {
          r = kMountedOnDifferentColumn;
          finished = true;
        }
        continue;
      case kRestartSectionMount:
        // performMountResponse has already stored where to resume in the restart arguments. The
        // changed code makes this function return true without a retry.
        r = kMountedOnDifferentColumn;
        finished = true;
        break;
      default:
        finished = true;
        break;
    }

    if (asSplit) {
      // An item whose rule fixes its place, and which already starts there, would gain nothing
      // from moving on, so the split is accepted.
      if (position >= 1 && position <= 7 && fixedPositionMatch(destHelper(), position, startPoint)) {
        dtpLogMessage(DTP_SRC, kLogWarning,
                      "Responses split, but rules specific position.  No further process for this mount\n");
        finished = true;
      } else {
        if (position < 0 || position > 7) {
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, kMountCategory, "Unknown position %d", position);
        }
        // The start page is the last one before the boundary, so going to the next page would
        // cross it; pages are inserted before a retry is considered.
        if (attempt == 0 && reflowWithBoundary && pageNumberOf(startPage) == fParams.fReflowBoundaryPage) {
          boundaryRollback();
          continue;
        }
        if (attempt == 2) {
          finished = true;
        } else {
          retry = true;
        }
      }
    }
    if (!retry || finished) continue;

    // Retry once: on the next page (3) or in the next column (5).
    const int32_t retryKind = r | 1;
    if (retryKind == kResponseSplitColumn) {
      // The request must describe the new place before the settings are fetched, as they may
      // differ by page and column.
      request.nthInColumn = 0;
      request.column = static_cast<int32_t>(nextColumn);
      fCurrentPageIndex = startPage;
    } else if (retryKind == kMountedOnDifferentPage) {
      request.pageNumber += 1;
      request.nthInColumn = 0;
      request.nthOnPage = 0;
      request.column = static_cast<int32_t>(fColumn);
    }
    fSplitPageIndex = startPage;
    auto fresh = std::make_unique<dtpMount::Response>();
    getMountResponse(request, *fresh);
    // The item merely moved and the settings for the new place equal the original ones, so what
    // has been placed is kept. A requested split is excluded: it has to be carried out even when
    // the settings are the same.
    if (r != kResponseSplitPage && r != kResponseSplitColumn && *fresh == response) {
      if (r != kMountedOnDifferentColumn) justifyStartPage(startPage, active->justifyOption);
      finished = true;
      continue;
    }
    rollbackDocument(pageCount, request);
    // Done after the rollback, so the start page is justified without the frames of the item that
    // is leaving it.
    if (retryKind == kMountedOnDifferentPage) justifyStartPage(startPage, active->justifyOption);
    // The rollback may have cut off the two pages inserted by boundaryRollback. With no recorded
    // item behind the start page they are inserted again.
    if (attempt == 1 && !fMountRecord.hasItemsAfter(startPage)) addPagesAfter(startPage, 2);
    // A requested split goes to the column after the starting one; after an actual move, fColumn
    // stays where placing left it.
    if (r == kResponseSplitColumn) {
      fColumn = nextColumn;
      fNthInColumn = 0;
    }
    dtpPageInfo info;
    if (destHelper() == nullptr || !destHelper()->getPageInfo(info, startPage)) {
      // Ends the loop without another attempt; the result code is kept, so the function still
      // returns true.
      attempt = 3;
      dtpLogErrorAlert(DTP_SRC, "failed to find page %d", startPage);
      continue;
    }
    // Both kinds of retry begin on the start page again. For a page change it is the start point
    // set below that pushes the item onward.
    fCurrentPageIndex = static_cast<int32_t>(fSplitPageIndex);
    fPageNumber = request.pageNumber;
    if (retryKind == kResponseSplitColumn) {
      fNthInColumn = 0;
      // fColumn counts from 0, so on a page with three columns 2 is the last valid value. For 3
      // the message is logged and the earlier start point remains.
      if (fColumn < info.columns.size()) {
        startPoint = dtpDocPoint{info.columns[fColumn].left, info.margin.top};
      } else {
        dtpLogMessage(DTP_SRC, kLogError,
                      "Column does not exist on the page: column - %d, page - %d, num columns - %d",
                      static_cast<int>(fColumn), startPage, static_cast<int>(info.columns.size()));
      }
    } else {
      fNthOnPage = 0;
      fNthInColumn = 0;
      // Where nothing fits, so that the next item goes to the following page.
      startPoint = dtpDocPoint{info.columns.back().left, info.margin.bottom - 0.002};
    }
    attempt = 2;
    fPlaceData.setMountPosition(startPoint.x, startPoint.y);
    // The response used so far must stay alive until here, because its justify option and entries
    // are read above.
    replacement = std::move(fresh);
    active = replacement.get();
  }

  if (startPage < fCurrentPageIndex) dtpZOLTLogicEvent::getInstance().raiseAfterAutopage(&fDestDoc, startPage);
  fMountingState = 0;
  return r != kNothingMounted;
}

// Puts the mount point back to where balancing started, but only if the balanced page data can be
// loaded and balancing has not failed for it. Otherwise the point is left alone.
void dtpAutoPlaceHandler2::preMountBalanceFailed() {
  if (loadBalancedPagePlaceData() && !columnBalancingHasFailed(fDestDoc, fPlaceData, fPagePlaceData)) {
    const dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
    fPlaceData.setMountPosition(balance.balanceStartX, balance.balanceStartY);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kBalanceCategory, "preMountHasFailed, set place point to (%lf,%lf)",
                          balance.balanceStartX, balance.balanceStartY);
  }
}

// Places the entries of a response one after another and sums up the outcome in one code. The
// first placed entry sets the result, and later ones can change it. An entry is judged by flags
// that are cleared just before it is placed, apart from the two that handleItemMount clears once
// per attempt.
int32_t dtpAutoPlaceHandler2::performMountResponse(const dtpMount::Response& response,
                                                   const dtpMount::Request& request, int32_t nthInSection,
                                                   bool keepPosition, double x, double y, double gap,
                                                   std::wstring& restartSection, dtpZOLTObjectRef& restartObject,
                                                   std::wstring& restartMountSource, bool balancingAlreadyOn,
                                                   bool firstAttempt) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpAutoPlaceHandler2::performMountResponse(...)");
  fPlaceData.setAutopageMountObject(request.object);

  if (balancingAlreadyOn) {
    // Continue below what the reflowed column already holds.
    fPagePlaceData.clearColumns();
    fDestDoc.getColumnData(dtpDocPoint{fPlaceData.getX(), fPlaceData.getY()}, fPagePlaceData, true);
    for (const dtpPagePlaceData::Column& column : fPagePlaceData.columns) {
      // Picks the column containing x, allowing its left edge to lie up to 0.5 to the right of x.
      if (column.left > fPlaceData.getX() + 0.5 || !(column.right > fPlaceData.getX())) continue;
      double candidate = column.bottom;
      bool found = false;
      for (const dtpPagePlaceData::Interval& interval : column.intervals) {
        // Finds the lowest interval end above the column's bottom, or the bottom itself if there
        // is none. The point only moves up: with ends at 200 and 430, a bottom of 756 and a gap of
        // 12, y = 500 becomes 442 while y = 400 stays.
        if (interval.bottom < column.bottom && (!found || interval.bottom > candidate)) {
          candidate = interval.bottom;
          found = true;
        }
      }
      if (!(candidate + gap > fPlaceData.getY())) fPlaceData.setY(candidate + gap);
      break;
    }
  }
  fPlaceData.setStartNode(balancingAlreadyOn, x, y);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kBalanceCategory, "Mount Object(%ls) fMountInfos.size(%d) mountSource(%ls)",
                        request.object.objectID.c_str(), static_cast<int>(response.mountInfos.size()),
                        fPlaceData.getMountSource().c_str());
  fPlaceData.setContinuationNotes(fPubTemplate ? fPubTemplate->getDocumentHelper() : nullptr,
                                  response.continuationNotesSpread, response.continuationNotesPosition);
  fModuleObjectEmpty = false;
  int32_t result = kNothingMounted;
  bool emptyObjectSeen = false;
  const std::size_t count = response.mountInfos.size();

  for (std::size_t i = 0; i < count; ++i) {
    const dtpMount::Info& info = response.mountInfos[i];
    const bool last = i + 1 == count;
    // Makes the current entry reachable through the global record while it is being placed. The
    // pointer refers into the response and is not owned.
    if (gCurrentMount != nullptr) gCurrentMount->fCurrentInfo = &info;
    if (fObjectIsModule && info.object.isEmpty()) emptyObjectSeen = true;
    if (info.mountOption == dtpMount::Info::kMountOption2) {
      fPlaceData.setMountSource(info.mountObject.assetRef.objectID);
      fPlaceData.setMountType(3);
    } else if (info.mountOption == dtpMount::Info::kMountOption1) {
      fPlaceData.setMountSource(info.mountObject.assetRef.objectID);
      fPlaceData.setMountType(2);
    } else {
      // Skipped entries still count in the index and in the total, so the tests for first and last
      // entry below refer to the whole list.
      continue;
    }
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kBalanceCategory,
                          "performMountResponse got mountSource(%ls) looking for mountSource(%ls)",
                          fPlaceData.getMountSource().c_str(), restartMountSource.c_str());
    // When resuming, entries are passed over until the wanted source turns up. Clearing the string
    // then lets the rest through and tells the caller that the source was found.
    if (!restartMountSource.empty()) {
      if (restartMountSource != fPlaceData.getMountSource()) continue;
      restartMountSource.clear();
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kBalanceCategory, "Reached mount source looking for.");
    }
    if (!fCurrentSectionData.empty() && classifyObjectType(request.object.objectTypeID) != 1) {
      fCurrentSectionData.fLeftSpread = response.pubTemplateSpreadForLeftPage;
      fCurrentSectionData.fRightSpread = response.pubTemplateSpreadForRightPage;
    }
    setPlaceData(info, request.object, keepPosition, response.justifyOption);

    // Ended pages are stored as counts and compared with an index from 0: with 5 stored, index 4
    // still belongs to the part and index 5 lies behind it.
    const bool partEnded =
        (!fMountEndedPages.empty() && !(fMountEndedPages.front() > fCurrentPageIndex)) || fStopPaginating;
    // Before the first entry nothing has been placed, so there is nothing to undo. Further on, the
    // code for a different page leads handleItemMount to its part end check; after the first
    // attempt this no longer interrupts the work.
    if (partEnded && (i == 0 || firstAttempt)) {
      const bool before = i == 0;
      if (dtpLog::getInstance().isEnabled(kLogDebug, kMountCategory)) {
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kMountCategory,
                              before ? "performMountResponse %ls (mountedEnded before perform - nothing mounted)\n"
                                     : "performMountResponse %ls (mountedEnded during perform - mounted on different page)\n",
                              response.toString().c_str());
      }
      return before ? kNothingMounted : kMountedOnDifferentPage;
    }

    if (!fCurrentSectionData.empty()) {
      fPlaceData.setSection(fCurrentSectionData.fSection.objectID, static_cast<uint64_t>(nthInSection));
    } else {
      dtpLogMessage(DTP_SRC, kLogError, "Auto mount without a section %ls\n", request.object.objectID.c_str());
    }
    dtpZOLTLogicEvent::getInstance().setScriptEventHandlers(info.scriptEventHandler);
    fSplitToNewPage = false;
    fSplitToNewColumn = false;
    fOtherObjectInArea = false;

    // If the balancing check declines, nothing is placed and the counters stay as they are, but
    // the balancing and restart steps below still run.
    if (checkForColumnBalancing()) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kBalanceCategory, "PLACE OBJECT(%ls) at location(%f/%f)",
                            request.object.objectID.c_str(), fPlaceData.getX(), fPlaceData.getY());
      // Raised before the call, so code run during placing already sees this entry counted.
      ++fNthOnPage;
      ++fNthInColumn;
      fMountingState = 1;
      dtpPlaceHandler::placeCurrentEntry(&fDestDoc, fPlaceData, L"");
    }

    const bool outOfSpace = fPlaceData.getColumnBalanceState().outOfSpace;
    if (fBalanceState.fPreMountBalance && outOfSpace) {
      preMountBalanceFailed();
    } else if (fBalanceState.fPostMountBalance) {
      // A post-mount balance is used up by one entry. Running out of space sends it the same way
      // as a failed pre-mount balance.
      if (outOfSpace) {
        preMountBalanceFailed();
      } else {
        postMountBalance();
      }
      fBalanceState.fPostMountBalance = false;
    }

    // Balancing wants earlier content mounted again. The place to resume goes to the caller, and
    // page and column are set back to the balancing start. That column counts from 1 and fColumn
    // from 0, so 2 becomes 1.
    if (fBalanceState.fRestartPending) {
      restartSection = fBalanceState.fRestartSection;
      restartObject = fBalanceState.fRestartObject;
      restartMountSource = fBalanceState.fRestartMountSource;
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kBalanceCategory, "FORCE REMOUNT FROM MOUNTSOURCE(%ls)",
                            restartMountSource.c_str());
      fBalanceState.fRestartPending = false;
      fCurrentPageIndex = static_cast<int32_t>(fBalanceState.fPageToBalanceFrom);
      if (destHelper() != nullptr) fPageNumber = destHelper()->getPageNumber(fCurrentPageIndex);
      fColumn = static_cast<uint64_t>(fBalanceState.fColumnToBalanceFrom - 1);
      result = kRestartSectionMount;
      break;
    }

    bool stop = false;
    auto splitToPage = [&]() {
      fSplitPageIndex = fCurrentPageIndex;
      result = kResponseSplitPage;
      stop = firstAttempt;
    };
    auto markEmptyModule = [&]() {
      if (emptyObjectSeen && fObjectIsModule) fModuleObjectEmpty = true;
    };
    // No entry has set a result yet. An actual move outranks another object in the area, which
    // outranks a requested split, and a split needs at least two entries, as otherwise nothing
    // would be left to split off.
    if (result == kNothingMounted) {
      if (fMountedOnOtherPage) {
        result = kMountedOnDifferentPage;
      } else if (fMountedOnOtherColumn) {
        result = kMountedOnDifferentColumn;
      } else if (fOtherObjectInArea) {
        result = kOtherObjectInArea;
      } else if (count >= 2 && fSplitToNewPage) {
        splitToPage();
      } else if (fSplitToNewColumn && count >= 2) {
        fSplitPageIndex = fCurrentPageIndex;
        result = kResponseSplitColumn;
        // With more than two entries the loop goes on; of the branches below, only a page split or
        // another object in the area can still replace this result.
        stop = firstAttempt && count == 2;
      } else {
        result = kPerformedOK;
        markEmptyModule();
      }
    } else if (fSplitToNewPage && !last) {
      splitToPage();
    } else if (fOtherObjectInArea) {
      result = kOtherObjectInArea;
    } else if (result == kPerformedOK) {
      // Earlier entries fitted and this one moved, so the item is reported as split and handled
      // again as a whole. A module marked as empty is exempt and keeps its OK result.
      if (fMountedOnOtherPage) {
        fSplitPageIndex = fCurrentPageIndex;
        if (!(fObjectIsModule && fModuleObjectEmpty)) {
          result = kResponseSplitPage;
          stop = true;
        }
      } else if (fMountedOnOtherColumn || (fSplitToNewColumn && !last)) {
        fSplitPageIndex = fCurrentPageIndex;
        // An empty module stays OK. Other items become a column split, but the loop is cut short
        // only in the first attempt and at the last entry.
        if (!fObjectIsModule || (!fModuleObjectEmpty && firstAttempt)) {
          result = kResponseSplitColumn;
          stop = firstAttempt && last;
        } else {
          result = fModuleObjectEmpty ? kPerformedOK : kResponseSplitColumn;
        }
      } else {
        result = kPerformedOK;
        markEmptyModule();
      }
    }
    if (stop) break;
  }

  fModuleObjectEmpty = false;
  return tracePerformMount(result, response);
}

// Removes what the request's item has placed and the pages added for it. It does not reset the
// page index, counters or mount point; callers have to do that themselves.
void dtpAutoPlaceHandler2::rollbackDocument(int32_t pageCountAtStart, const dtpMount::Request& request) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpAutoPlaceHandler2::rollbackDocument(...)");
  // The item's frames go first: deleting pages moves the frames of the pages
  // that stay, and the record would then no longer find them; and while the
  // record still held the item, the pages added for it were never deleted.
  // Pages are kept while other recorded items remain on them.
  dtpPageItemIteratorFilter filter(true, true, true, true, false, false, true, false, false, false);
  // Frames are collected first and destroyed after the loop, so the document does not change under
  // the iterator.
  std::vector<std::unique_ptr<dtpPageItem>> mounted;
  if (std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, &fDestDoc)) {
    while (iterator->next()) {
      std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
      // An anchored item of a kind the page items do not know comes as none.
      if (!item) continue;
      const dtpZOLTPlaceDataHolder place = item->getPlaceDataHolder();
      // Object, section and index within the section must all agree, so another occurrence of the
      // same object keeps its frames.
      if (place.AMO == request.object && place.S == request.section.objectID &&
          place.NS == static_cast<int64_t>(request.nthInSection)) {
        mounted.push_back(std::move(item));
      }
    }
  }
  for (auto& item : mounted) {
    // The record is given the item while it still exists, so this has to come before destroy().
    fMountRecord.rollbackItem(item.get());
    item->destroy();
  }

  dtpDocumentHelper* docHelper = destHelper();
  // With 5 pages at the start and 8 now, indexes 5 to 7 are deleted, provided that the record has
  // nothing after index 4.
  if (docHelper != nullptr && docHelper->getNumPages() > pageCountAtStart &&
      !fMountRecord.hasItemsAfter(pageCountAtStart - 1)) {
    docHelper->deletePages(pageCountAtStart, -1, nullptr, 0);
  }

  fMountEndedPages.clear();
  const std::size_t pages = docHelper != nullptr ? static_cast<std::size_t>(docHelper->getNumPages()) : 0;
  // The history may not have more entries than there are pages; without a destination it becomes
  // empty.
  if (fSectionHistory.size() > pages) fSectionHistory.resize(pages);
}

// Inserts pages behind the given index and gives each the publication template: index 4 and count
// 2 create pages 5 and 6. The mount record is shifted by the same count, as its entries for later
// pages would otherwise refer to the wrong ones. A destination document must exist.
void dtpAutoPlaceHandler2::addPagesAfter(int32_t pageIndex, int32_t count) {
  dtpDocumentHelper* docHelper = destHelper();
  fMountRecord.shiftPages(pageIndex, count);
  docHelper->insertPages(count, pageIndex);
  for (int32_t i = 1; i <= count; ++i) applyPubTemplateToPage(pageIndex + i);
  if (pageIndex >= 0 && static_cast<std::size_t>(pageIndex) < fSectionHistory.size()) {
    // Copied by value, because a reference into the vector would become invalid when push_back
    // reallocates it.
    const SectionData copy = fSectionHistory[static_cast<std::size_t>(pageIndex)];
    while (fSectionHistory.size() < static_cast<std::size_t>(docHelper->getNumPages())) fSectionHistory.push_back(copy);
  }
}

// Gives 0 for a publication or version, 1 for a section and 2 for everything else.
// performMountResponse relies on 1 to leave the section's spreads untouched when the item is
// itself a section.
int32_t dtpAutoPlaceHandler2::classifyObjectType(const std::wstring& typeID) const {
  if (typeID == fPublicationTypeID || typeID == fVersionTypeID) return 0;
  if (typeID == fSectionTypeID) return 1;
  return 2;
}
