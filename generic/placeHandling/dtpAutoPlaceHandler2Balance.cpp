// Column balancing of the pagination engine: before and after placements it
// decides whether a page adopts the template's columns and whether a run of
// placed items is balanced; a balance takes the run back and places it again
// under a common column bottom found by successive halving.

#include "dtpAutoPlaceHandler2.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "dtpCachedDoc.h"
#include "dtpDocumentHelper.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTPageFactory.h"

namespace {

// Smallest step worth trying between two candidate bottoms. doColumnBalancing stops lowering the
// bottom once the next halving would move it by this much or less, and columnBalancingHasFailed
// jumps straight to the upper limit when less than this is left.
constexpr double kMinCalculatedGap = 1.0;
constexpr int32_t kMaxBalanceAttempts = 100;

void traceBalance(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// The largest end of the column's intervals above its bottom, or its bottom.
double usedBottomOf(const dtpPagePlaceData::Column& column, bool* hasEnd = nullptr) {
  // Starting from the column bottom means a column without a usable interval counts as full, not
  // as empty. With a bottom of 700 and intervals ending at 200, 450 and 700 the answer is 450,
  // because an end on the bottom itself is ignored; with just the one ending at 700 it is 700.
  // Callers that want an empty column treated otherwise must test its intervals first.
  double best = column.bottom;
  bool found = false;
  for (const dtpPagePlaceData::Interval& interval : column.intervals) {
    if (interval.bottom < column.bottom && (!found || interval.bottom > best)) {
      best = interval.bottom;
      found = true;
    }
  }
  if (hasEnd) *hasEnd = found;
  return best;
}

// The page data under the place position.
bool readPageData(dtpDocument& destination, const dtpPlaceData& placeData, dtpPagePlaceData& page, bool withUsedSpace) {
  // Emptied before the read, so that a failed read does not leave the columns of an earlier page
  // in the caller's data.
  page = dtpPagePlaceData();
  return destination.getColumnData(dtpDocPoint{placeData.getX(), placeData.getY()}, page, withUsedSpace) != 0;
}

// The bottom on the columns from the 1-based one on, only while the page the
// balanced run starts on is balanced.
void imposeBottomFrom(const dtpPlaceData& placeData, double bottom, int64_t fromColumn, dtpPagePlaceData& page) {
  // Three conditions must hold together: a balance is under way, the mode is the balancing one
  // (3), and the run is on its start page. On later pages of the run the columns keep their own
  // bottoms. The page's own bottom stays as it is, and columnBalancingHasFailed relies on that for
  // its upper limit.
  const dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  if (!balance.balancingActive || balance.balanceMode != 3 ||
      balance.currentBalancePage != balance.pageToBalanceFrom || page.columns.empty())
    return;
  // fromColumn must be 1 or more, since 0 would index before the first column.
  for (int64_t c = fromColumn; c <= static_cast<int64_t>(page.columns.size()); ++c)
    page.columns[static_cast<std::size_t>(c - 1)].bottom = bottom;
}

// Below the balanced columns: the lowest used end over the first column and
// every other column that holds something.
bool finishBalance(dtpDocument& destination, dtpPlaceData& placeData, dtpAutoPlaceHandler2::BalanceState& state,
                   bool afterPlacing) {
  dtpPagePlaceData page;
  // After placing, the page is read again from the top left of its first column, this time with
  // the used space, because the place position may be in a later column by then. Before placing,
  // the data under the place position are enough.
  if (afterPlacing) {
    dtpPagePlaceData here;
    readPageData(destination, placeData, here, false);
    destination.getColumnData(dtpDocPoint{here.columns.front().left, here.columns.front().top}, page, true);
  } else {
    readPageData(destination, placeData, page, true);
  }
  const dtpPagePlaceData::Column& first = page.columns.front();
  double y = 0;
  if (afterPlacing) {
    // An empty first column gives its top here; usedBottomOf would answer the column bottom and
    // send the next item to the end of the page.
    y = first.intervals.empty() ? first.top : usedBottomOf(first);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "set initial place to point(%lf,%lf)", first.left, y);
  } else {
    y = usedBottomOf(first);
    // Columns without intervals are skipped because usedBottomOf would report their full bottom.
    // If the first column ends at 300, the second at 340 and the third is empty with a bottom of
    // 700, the next item starts at 340 and not at 700.
    for (std::size_t i = 1; i < page.columns.size(); ++i)
      if (!page.columns[i].intervals.empty()) y = std::max(y, usedBottomOf(page.columns[i]));
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                          "set initial place to point(%lf,%lf) spaceUsedBottom(%lf) fLowestBalanceBottom(%lf)",
                          first.left, y, y, state.fLowestBalanceBottom);
  }
  placeData.setMountPosition(first.left, y);
  // The records belong to the run just finished. Left in place, they would be counted and measured
  // again as part of the next run.
  placeData.clearLastPlacedPositionData();
  state.fBalanceFinished = true;
  state.fStartFromStartNode = false;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Balancing has finished!!!!");
  return true;
}

// Walks back over the earlier balance pages to where the run's top item
// began; that page and column are where the balance starts.
void findBalanceStartBackwards(dtpDocument& destination, dtpPlaceData& placeData, const dtpPagePlaceData& page,
                               dtpAutoPlaceHandler2::BalanceState& state) {
  // The caller must be on balance page 1 or later, as the walk begins by stepping one back. The
  // balance page number and the document page index go down together, because getItemsInColumn
  // picks the records of the current balance page while the columns come from the document page.
  // Columns are taken from last to first and records from bottom to top, so the run is followed in
  // reverse order of placing.
  dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  dtpDocumentHelper* helper = destination.getDocumentHelper();
  const int32_t startBalancePage = balance.currentBalancePage;
  bool matched = false, ended = false;
  int32_t foundBalancePage = startBalancePage;
  int64_t foundColumn = 1;
  int32_t lastMatchBalancePage = -1;
  int64_t lastMatchColumn = -1;
  int64_t pageIndex = page.pageIndex - 1;
  placeData.setCurrentBalancePage(balance.currentBalancePage - 1);
  while (!ended && pageIndex >= 0) {
    dtpPagePlaceData previous;
    helper->getColumnData(previous, static_cast<int32_t>(pageIndex), false, {});
    const int64_t columns = static_cast<int64_t>(previous.columns.size());
    for (int64_t c = columns; c >= 1 && !ended; --c) {
      const std::vector<uint32_t> records = dtpAutoPlaceHandler2::getItemsInColumn(static_cast<int32_t>(c), placeData, previous);
      for (std::size_t k = records.size(); k-- > 0;) {
        const dtpPlaceData::LastPlacedPositionData& record = placeData.getLastPlacedPositionDataIndexVal(records[k]);
        // A record belongs to the run's top item when either the item itself or the object it was
        // mounted for has that ID.
        const bool match = record.itemObject.objectID == state.fFirstObjectID ||
                           record.mountObject.objectID == state.fFirstObjectID;
        if (match) {
          bool moves = false;
          // The start point moves back with the run. The first match sets it; a match in another
          // column or page takes over that record's x and keeps the smaller y; within one column
          // it moves up, or left at the same height within 0.001.
          if (!matched) {
            balance.balanceStartX = record.x;
            balance.balanceStartY = record.y;
            moves = true;
          } else if (c != lastMatchColumn || balance.currentBalancePage != lastMatchBalancePage) {
            balance.balanceStartX = record.x;
            balance.balanceStartY = std::min(balance.balanceStartY, record.y);
            moves = true;
          } else if (record.y < balance.balanceStartY ||
                     (std::fabs(record.y - balance.balanceStartY) <= 0.001 && record.x < balance.balanceStartX)) {
            balance.balanceStartX = record.x;
            balance.balanceStartY = record.y;
            moves = true;
          }
          if (moves) {
            // This is an index into the document, whereas the pageToBalanceFrom of the balance
            // state counts balance pages of the run. The two are not interchangeable.
            state.fPageToBalanceFrom = pageIndex;
            lastMatchBalancePage = balance.currentBalancePage;
            lastMatchColumn = c;
          }
          matched = true;
          continue;
        }
        // The first other item ends the search.
        ended = true;
        foundBalancePage = balance.currentBalancePage;
        const bool lastOfColumn = k + 1 == records.size();
        // With three columns, another item lying above the run in column 2 makes column 2 the
        // start. If that item is the last one in column 2, the run starts in column 3. If it is
        // the last one in column 3, or no match was met before it, nothing of the run is on this
        // page and the balance starts in column 1 of the next balance page.
        if (!matched || (lastOfColumn && c == columns)) {
          foundBalancePage = balance.currentBalancePage + 1;
          foundColumn = 1;
        } else {
          foundColumn = c + (lastOfColumn ? 1 : 0);
        }
        break;
      }
    }
    if (ended || balance.currentBalancePage <= 0) break;
    --pageIndex;
    placeData.setCurrentBalancePage(balance.currentBalancePage - 1);
  }
  // The walk reached the first balance page or the first document page without meeting another
  // item. The run then starts in column 1 of the earliest page with a match, or of the page the
  // walk set out from when nothing matched.
  if (!ended) {
    foundBalancePage = matched ? lastMatchBalancePage : startBalancePage;
    foundColumn = 1;
  }
  // The walk has changed the current balance page, so it is set to the page found.
  // columnBalancingStart copies it into pageToBalanceFrom right afterwards, and
  // makeInitialBalanceAttempt compares it with fBalancePage.
  placeData.setCurrentBalancePage(foundBalancePage);
  state.fBalancePage = foundBalancePage;
  state.fColumnToBalanceFrom = foundColumn;
  if (matched)
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "found split, balance from page(%d) column(%d) object(%ls)",
                          foundBalancePage, static_cast<int>(state.fColumnToBalanceFrom), state.fFirstObjectID.c_str());
  else
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "No split, balance from page(%d) column(%d) object(%ls)",
                          foundBalancePage, static_cast<int>(state.fColumnToBalanceFrom), state.fFirstObjectID.c_str());
}

}  // namespace

// The balanced bottom holds only on the page the balanced run starts on.
void dtpAutoPlaceHandler2::imposeBalancedBottom(dtpPagePlaceData& page) const {
  imposeBottomFrom(fPlaceData, fBalanceState.fBalancePageBottom, 1, page);
}

// Refreshes fPagePlaceData from the document under the place position and puts the balanced bottom
// back on it, since the document does not know that bottom. Columns before fColumnToBalanceFrom
// are already settled and keep their own bottoms. False means the page data could not be read, and
// both balance methods then give up with false.
bool dtpAutoPlaceHandler2::loadBalancedPagePlaceData() {
  traceBalance("dtpAutoPlaceHandler2::loadBalancedPagePlaceData()");
  if (!readPageData(fDestDoc, fPlaceData, fPagePlaceData, fPlaceData.getUseFreeSpace())) return false;
  imposeBottomFrom(fPlaceData, fBalanceState.fBalancePageBottom, fBalanceState.fColumnToBalanceFrom, fPagePlaceData);
  return true;
}

// Run before an item is mounted. It applies the pending gap, compares the page's columns with the
// template's, closes a balanced run that ends here, changes the page's columns if needed and notes
// where a new run begins. In the balance state, balanceStage is the previous column model and
// balanceMode the current one, with 3 as the balancing model. False comes from preMountBalance:
// the mount must not simply go on, because the run may have been taken back or the page could not
// be read.
bool dtpAutoPlaceHandler2::checkForColumnBalancing() {
  traceBalance("dtpAutoPlaceHandler2::checkForColumnBalancing()");
  std::unique_ptr<dtpCachedDoc> cached = dtpCachedDoc::openPlaceDataDocument(fPlaceData, fDestDoc);
  if (!cached || !cached->getDocumentHelper()) return true;
  // A second handle on the template's host document; dropping it leaves the document open.
  dtpDocument templateDoc(cached->getDocumentHelper()->clone());
  dtpDocumentHelper* templateHelper = templateDoc.getDocumentHelper();
  dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
  dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();

  // A destination that could not be made has no helper and no page data:
  // the steps that ask its helper are left out, the empty page data give
  // the place position instead of a first column (called on the missing
  // helper or read from the empty column list, the check crashed).
  dtpPagePlaceData temporary;
  const double adjust = fPlaceData.getPreMountGapAdjust();
  if (adjust != 0 && helper) {
    helper->getColumnDataForItem(temporary, fPlaceData.getX(), fPlaceData.getY(), false);
    imposeBalancedBottom(temporary);
    // The sign gives the direction and the magnitude the distance: -12 moves the position up by
    // 12. This comes before the column comparison, which depends on how much room is left below
    // the position.
    if (adjust > 0)
      fPlaceData.moveDownWithinLimit(temporary, adjust);
    else
      fPlaceData.moveUpWithinLimit(temporary, -adjust);
    // Emptied because the position has moved; the steps below take an empty column list as the
    // sign that the page must be read.
    temporary = dtpPagePlaceData();
  }

  const bool changed = checkColumnModelChange(fDestDoc, fPlaceData, templateDoc);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                        "checkForColumnBalancing() columnModelChanged(%d) previousColumnModel(%d) "
                        "currentColumnModel(%d) currentPageColumnCount(%d)",
                        changed ? 1 : 0, balance.balanceStage, balance.balanceMode,
                        static_cast<int>(temporary.columns.size()));

  auto readTemporary = [&](bool withUsedSpace) {
    readPageData(fDestDoc, fPlaceData, temporary, withUsedSpace);
    imposeBalancedBottom(temporary);
  };

  // The previous run was balanced, and now the model is another one or the columns differ. The run
  // has to be balanced first, while the page still has the columns its items were placed in;
  // changing the columns further down before that would measure the items against the wrong
  // columns. The balance gap is then added below the finished run.
  if (balance.balanceStage == 3 && (balance.balanceMode != 3 || changed)) {
    if (temporary.columns.empty()) readTemporary(false);
    fBalanceState.fPreMountBalance = true;
    if (!preMountBalance()) return false;
    readPageData(fDestDoc, fPlaceData, temporary, true);
    fPlaceData.moveDownWithinLimit(temporary, balance.balanceGap);
  }

  if (changed && helper) {
    // Read again because closing the previous run may have moved the place position, and the page
    // index used for setting the columns must match the new position.
    readTemporary(false);
    dtpPagePlaceData templatePage;
    templateHelper->getColumnDataForItem(templatePage, fPlaceData.getX(), fPlaceData.getY(), false);
    helper->setColumns(static_cast<int32_t>(temporary.pageIndex), templatePage);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "CHANGE PAGE COLUMN MODEL!!!! -> (%d) columns",
                          static_cast<int>(templatePage.columns.size()));
  }

  if (balance.balanceMode != 2 && balance.balanceMode != 3) return true;
  readPageData(fDestDoc, fPlaceData, temporary, false);
  if (balance.balancingActive && balance.balanceMode != 3) return true;
  imposeBalancedBottom(temporary);
  if (balance.balanceMode != 3) return true;

  const bool hasPlacedItems =
      helper && !helper->getPlacedItems(helper->getPageNumber(static_cast<int32_t>(temporary.pageIndex))).empty();
  // A new balanced run begins here. What is noted now is what a retry goes back to, so a run that
  // merely continues (stage 3, same columns) must keep its earlier start.
  if (balance.balanceStage != 3 || changed) {
    balance.balanceStartX = temporary.columns.empty() ? fPlaceData.getX() : temporary.columns.front().left;
    balance.balanceStartY = fPlaceData.getY();
    balance.balanceStartObject = fPlaceData.getAutopageMountObject();
    balance.balanceStartMountSource = fPlaceData.getMountSource();
    balance.balanceStartSection = fPlaceData.getSectionObjectID();
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "COLUMN BALANCE FROM HERE YSTART(%f) object(%ls) mountSource(%ls)",
                          balance.balanceStartY, balance.balanceStartObject.objectID.c_str(),
                          balance.balanceStartMountSource.c_str());
    // Start node coordinates are relative to the page area: with the area's left at 36 and a start
    // node x of 100, the run starts at 136. The flag makes columnBalancingStart look up the column
    // under that x instead of taking the first.
    if (fPlaceData.getStartNodeFlag()) {
      balance.balanceStartX = temporary.left + fPlaceData.getStartNodeX();
      balance.balanceStartY = temporary.top + fPlaceData.getStartNodeY();
      fBalanceState.fStartFromStartNode = true;
    }
    fBalanceState.fPageToBalanceFrom = temporary.pageIndex;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                          "Balance change fPageNumber(%d) fNthOnPage(%d) fNthInColumn(%d) fColumn(%d)",
                          static_cast<int>(fPageNumber), fNthOnPage, fNthInColumn, static_cast<int>(fColumn));
    if (temporary.columns.empty()) readTemporary(false);
    // Records of earlier placements are dropped so that measuring, the width check and the removal
    // of items deal with the new run alone.
    fPlaceData.resetLastPlacedPositionData(temporary.pageIndex);
  }
  if (!changed) {
    // On the run's first page, no later column may rise above the line where the run began, or it
    // would run into items placed before it. If the run started at 200 and the position in the
    // second column is 50, it moves down to 200. On later balance pages the columns may start
    // higher.
    if (hasPlacedItems && balance.balanceStartY > fPlaceData.getY() && balance.currentBalancePage == 0)
      fPlaceData.setY(balance.balanceStartY);
  } else if (!fPlaceData.getStartNodeFlag() && hasPlacedItems && fPlaceData.getY() + 0.001 < temporary.bottom &&
             !temporary.columns.empty()) {
    fPlaceData.setX(temporary.columns.front().left);
  }
  return true;
}

// True tells the caller to put the template's columns on the current page. That is the answer when
// the columns differ and the page is empty, or when balancing starts, goes on or has just been
// switched off (mode 1 after 3) with room left below the position. In mode 2 on a page with items
// the answer is false, and the position moves to a new page instead.
bool dtpAutoPlaceHandler2::checkColumnModelChange(dtpDocument& destination, dtpPlaceData& placeData,
                                                  dtpDocument& templateDoc) {
  traceBalance("dtpAutoPlaceHandler2::checkColumnModelChange()");
  dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  const dtpDocPoint at{placeData.getX(), placeData.getY()};
  // At stage 0 no column model has been in force yet, so the page's present columns are kept as
  // its own model.
  if (balance.balanceStage == 0) {
    dtpPagePlaceData page;
    destination.getColumnData(at, page, false);
    placeData.getPageColumnModel() = page;
  }
  const bool switchedOff = balance.balanceMode == 1 && balance.balanceStage == 3;
  if (balance.balanceMode != 2 && balance.balanceMode != 3 && !switchedOff) return false;

  dtpPagePlaceData page;
  destination.getColumnData(at, page, false);
  // The same bottom goes on both sides, so that a balanced bottom on one of them does not count as
  // a difference in columns.
  imposeBalancedBottom(page);
  dtpPagePlaceData templatePage;
  dtpDocumentHelper* templateHelper = templateDoc.getDocumentHelper();
  templateHelper->getColumnDataForItem(templatePage, at.x, at.y, false);
  imposeBalancedBottom(templatePage);
  placeData.getTemplateColumnModel() = templatePage;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "template doc(%ls) column count(%d) page column count(%d)",
                        templateHelper->getDocumentName().c_str(), static_cast<int>(templatePage.columns.size()),
                        static_cast<int>(page.columns.size()));
  if (page.hasSameColumns(templatePage)) return false;

  // A destination that could not be made has no helper to ask: it holds no
  // placed items (asked for them, the check crashed on the missing helper).
  dtpDocumentHelper* helper = destination.getDocumentHelper();
  const bool empty = !helper || helper->getPlacedItems(helper->getPageNumber(static_cast<int32_t>(page.pageIndex))).empty();
  if (empty) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "page empty columnModelChanged = TRUE");
    return true;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "page not empty");
  if (balance.balanceMode == 3 || switchedOff) {
    // The tolerance treats a position practically on the bottom as full: at 699.9995 with a bottom
    // of 700 there is no room and the columns stay.
    if (placeData.getY() + 0.001 < page.bottom) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Balancing turned off or balancing columnModelChange = TRUE");
      return true;
    }
    return false;
  }
  dtpPagePlaceData next = page;
  dtpDocPoint position{placeData.getX(), placeData.getY()};
  // The position is taken over when the new page could be made; otherwise it stays on the current
  // page. Either way the page that holds items keeps its columns.
  if (createPageAndEnsurePlaceLocation(next, position)) placeData.setMountPosition(position.x, position.y);
  return false;
}

// Balances the finished run before the next item is mounted. True means mounting may go on, either
// below the balanced columns or, if balancing was not wanted or not possible, from where it was.
// False means the page could not be read or another attempt is needed; in the second case the
// items have been taken back and must be placed again.
bool dtpAutoPlaceHandler2::preMountBalance() {
  traceBalance("dtpAutoPlaceHandler2::preMountBalance()");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "do preMountBalance");
  if (!loadBalancedPagePlaceData()) return false;
  if (!fBalanceState.fPreMountBalance) return true;
  dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
  if (fPagePlaceData.columns.size() < 2) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                          "Current document column count (%d). No column balancing required.",
                          static_cast<int>(fPagePlaceData.columns.size()));
    fBalanceState.fPreMountBalance = false;
    return finishBalance(fDestDoc, fPlaceData, fBalanceState, false);
  }
  // The width check is made once, before the first attempt. If an item is too wide, the run stays
  // as placed and mounting continues.
  if (!balance.balancingActive && !checkItemsPaginatedAreBalanceable()) {
    fBalanceState.fPreMountBalance = false;
    return true;
  }
  if (!doColumnBalancing(fDestDoc, fPlaceData, fPagePlaceData)) {
    // Replaces the restart point that doColumnBalancing may have set; the repeated run starts at
    // the noted balance start.
    fPlaceData.setMountPosition(balance.balanceStartX, balance.balanceStartY);
    return false;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Finished balance current location(%lf,%lf)",
                        fPlaceData.getX(), fPlaceData.getY());
  return finishBalance(fDestDoc, fPlaceData, fBalanceState, false);
}

// The counterpart of preMountBalance for a run that is balanced right after its last item. With
// fewer than two columns it leaves the place position alone, where preMountBalance still moves it
// below the column.
bool dtpAutoPlaceHandler2::postMountBalance() {
  traceBalance("dtpAutoPlaceHandler2::postMountBalance()");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "do postMountBalance");
  if (!loadBalancedPagePlaceData()) return false;
  if (!fBalanceState.fPostMountBalance) return true;
  dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
  if ((!balance.balancingActive && !checkItemsPaginatedAreBalanceable()) || fPagePlaceData.columns.size() < 2) {
    fBalanceState.fPostMountBalance = false;
    return true;
  }
  if (!doColumnBalancing(fDestDoc, fPlaceData, fPagePlaceData)) {
    fPlaceData.setMountPosition(balance.balanceStartX, balance.balanceStartY);
    return false;
  }
  return finishBalance(fDestDoc, fPlaceData, fBalanceState, true);
}

// Each recorded item must fit into one column, or the run cannot flow through columns and is not
// balanced. A run without records passes.
bool dtpAutoPlaceHandler2::checkItemsPaginatedAreBalanceable() {
  traceBalance("dtpAutoPlaceHandler2::checkItemsPaginatedAreBalanceable()");
  const std::vector<dtpPagePlaceData::Column>& columns = fPagePlaceData.columns;
  const uint32_t count = fPlaceData.getLastPlacedPositionDataSize();
  for (uint32_t i = 0; i < count; ++i) {
    const dtpPlaceData::LastPlacedPositionData& record = fPlaceData.getLastPlacedPositionDataIndexVal(i);
    bool fits = false;
    for (std::size_t c = 0; c < columns.size() && !fits; ++c) {
      // A column's room reaches to the left edge of the next one, so the gutter counts; the last
      // column ends at its own right. Half a unit is allowed on both sides. With columns at 40 to
      // 290 and 310 to 560, an item at 40 with width 270 fits (309.5 against 310), while one with
      // width 300 does not (339.5).
      const double right = c + 1 < columns.size() ? columns[c + 1].left : columns[c].right;
      fits = columns[c].left <= record.x + 0.5 && record.x + record.width - 0.5 <= right;
    }
    if (fits) continue;
    dtpLogErrorAlert(DTP_SRC, "Object(%ls) is too wide to column balance. Page %d/column count(%d) PlacePoint(%f/%f)",
                     record.itemObject.objectID.c_str(), static_cast<int>(fPagePlaceData.pageIndex),
                     static_cast<int>(columns.size()), record.x, record.y);
    for (std::size_t c = 0; c < columns.size(); ++c)
      dtpLogErrorAlert(DTP_SRC, "Column(%d) coordinates(%f/%f)", static_cast<int>(c), columns[c].left, columns[c].right);
    fPlaceData.traceBalancePositionData();
    return false;
  }
  return true;
}

// One step of the search, taken after each placement of the run. With no balance active it makes
// the first guess; with outOfSpace set the last bottom was too high up and
// columnBalancingHasFailed lowers it down the page; otherwise the run fitted and a tighter bottom
// is tried or the column is settled. False means the run was taken off and must be placed again,
// true that balancing is over.
bool dtpAutoPlaceHandler2::doColumnBalancing(dtpDocument& destination, dtpPlaceData& placeData,
                                             dtpPagePlaceData& page) {
  traceBalance("dtpAutoPlaceHandler2::doColumnBalancing()");
  dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  BalanceState& state = fBalanceState;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "doColumnBalancing. Current balance page(%d)\n",
                        balance.currentBalancePage);
  if (!balance.balancingActive) return columnBalancingStart(destination, placeData, page);
  if (balance.outOfSpace) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "doColumnBalancing", "doColumnBalancing: We have run out of space.");
    return columnBalancingHasFailed(destination, placeData, page);
  }
  const int32_t columnCount = static_cast<int32_t>(page.columns.size());
  if (state.fBottomSearchActive) {
    // fLowerBottom is the last bottom that did not hold the run, and the present bottom did hold
    // it, so the answer lies between them. From 400 and 425 the next try is 412.5. From 400 and
    // 401.5 it would be 400.75, a step of 0.75, so the search stops and keeps 401.5, which is
    // known to fit.
    const double newBottom = state.fLowerBottom + (state.fBalancePageBottom - state.fLowerBottom) * 0.5;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "newCalculatedBottom(%f) previousBottom(%f) min_calculated_gap(%f)",
                          newBottom, state.fBalancePageBottom, kMinCalculatedGap);
    if (std::fabs(newBottom - state.fBalancePageBottom) > kMinCalculatedGap) {
      state.fUpperBottom = state.fBalancePageBottom;
      state.fBalancePageBottom = newBottom;
      balance.balancedBottom = newBottom;
      dtpLogCategoryMessage(DTP_SRC, kLogWarning, "columnBalancing", "doColumnBalancing Use a page bottom of(%f)", newBottom);
      ++state.fBalanceAttempts;
      for (int32_t c = static_cast<int32_t>(state.fColumnToBalanceFrom); c < columnCount; ++c)
        page.removeIntervalsFrom(c, balance.balanceStartY);
      removePaginatedItemsFromPage(destination, placeData, page, state.fFirstObjectID, false, false);
      state.fRestartPending = true;
      placeData.setMountPosition(state.fRestartPoint.x, state.fRestartPoint.y);
      return false;
    }
  }
  // The column is done.
  state.fBalancePage = balance.currentBalancePage;
  if (!state.fLowestBottomSet) {
    // Follows the deepest bottom over all columns settled in this balance; the first one is also
    // compared with the current place position.
    state.fLowestBalanceBottom = std::max(placeData.getY(), state.fBalancePageBottom);
    state.fLowestBottomSet = true;
  } else {
    state.fLowestBalanceBottom = std::max(state.fLowestBalanceBottom, state.fBalancePageBottom);
  }
  ++state.fColumnToBalanceFrom;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Completed balancing for this column, move onto column(%d)",
                        static_cast<int>(state.fColumnToBalanceFrom));
  state.fRestartObject.clear();
  state.fRestartMountSource.clear();

  const int64_t c = state.fColumnToBalanceFrom;
  // With one column settled, the columns after it may still be uneven and are balanced among
  // themselves. This needs the first balance page, at least two columns left, and two or more
  // records in the next column.
  if (balance.currentBalancePage < 1 && c < columnCount) {
    balance.balanceStartX = page.columns[static_cast<std::size_t>(c - 1)].left;
    const std::vector<uint32_t> records = getItemsInColumn(static_cast<int32_t>(c), placeData, page);
    if (records.size() >= 2 && !placeData.getLastPlacedPositionDataIndexVal(records.front()).firstFlag) {
      const dtpPlaceData::LastPlacedPositionData& first = placeData.getLastPlacedPositionDataIndexVal(records.front());
      bool continued = false;
      if (!state.fStartFromStartNode && c > 1) {
        const std::vector<uint32_t> before = getItemsInColumn(static_cast<int32_t>(c - 1), placeData, page);
        if (!before.empty()) {
          const dtpPlaceData::LastPlacedPositionData& last = placeData.getLastPlacedPositionDataIndexVal(before.back());
          // When the column opens with the rest of an item begun in the column before, the item
          // cannot be the start of a separate balance, as its first part would stay behind.
          continued = last.sectionObjectID == first.sectionObjectID && last.itemObject == first.itemObject;
        }
      }
      if (!continued) {
        // Heights are compared in whole units with the fraction cut off: 300.2 and 300.9 count as
        // even, 299.9 and 300.1 do not. One column that differs is enough to start the inner
        // balance.
        const int64_t height = static_cast<int64_t>(getColumnUsedHeight(records, placeData));
        for (int64_t other = c + 1; other <= columnCount; ++other) {
          const int64_t h = static_cast<int64_t>(
              getColumnUsedHeight(getItemsInColumn(static_cast<int32_t>(other), placeData, page), placeData));
          if (h == height) continue;
          balance.balanceStartObject = first.mountObject;
          balance.balanceStartMountSource = first.mountSource;
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "DO INNER BALANCE, USE FIRST OBJECT AS(%ls) mountSource(%ls)",
                                first.mountObject.objectID.c_str(), first.mountSource.c_str());
          return makeInitialBalanceAttempt(destination, placeData, page, L"");
        }
      }
    }
  }

  // All search state is cleared before the event is raised, so its handlers see a balance that has
  // ended and the next run starts with a first guess.
  state.fRestartSection.clear();
  balance.outOfSpace = false;
  balance.balancingActive = false;
  state.fPreMountBalance = false;
  state.fPostMountBalance = false;
  state.fRestartPending = false;
  state.fBalanceAttempts = 0;
  state.fBottomSearchActive = false;
  dtpZOLTLogicEvent::getInstance().raiseAfterColumnBalancing(&destination, &placeData);
  return true;
}

// The run did not fit above the tried bottom. Either it gives up and returns true, leaving the
// items where the last attempt put them, or it moves the bottom down, takes the run off and
// returns false for another placement.
bool dtpAutoPlaceHandler2::columnBalancingHasFailed(dtpDocument& destination, dtpPlaceData& placeData,
                                                    dtpPagePlaceData& page) {
  traceBalance("dtpAutoPlaceHandler2::columnBalancingHasFailed()");
  dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  BalanceState& state = fBalanceState;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Run out of space. Attempt(%d)\n", state.fBalanceAttempts);
  // The exact comparison of the two bottoms works because the step below assigns the upper limit
  // itself once it is nearly reached.
  if (state.fBalanceAttempts == kMaxBalanceAttempts || state.fBalancePageBottom == state.fUpperBottom) {
    const std::wstring& objectID = placeData.getAutopageMountObject().objectID;
    if (state.fBalanceAttempts == kMaxBalanceAttempts)
      dtpLogErrorAlert(DTP_SRC, "Tried %d times to balance object %ls, giving up.\n", kMaxBalanceAttempts, objectID.c_str());
    else
      dtpLogErrorAlert(DTP_SRC, "Reached the bottom of the page and unable to balance object %ls, giving up.\n",
                       objectID.c_str());
    state.fRestartSection.clear();
    state.fRestartObject.clear();
    balance.outOfSpace = false;
    balance.balancingActive = false;
    state.fRestartPending = false;
    state.fBalanceAttempts = 0;
    state.fPreMountBalance = false;
    state.fPostMountBalance = false;
    state.fBottomSearchActive = false;
    state.fLowestBalanceBottom = state.fBalancePageBottom;
    return true;
  }
  balance.outOfSpace = false;
  // The first failure opens the search between the failed bottom and the page bottom, starting a
  // quarter of the way down because the average is usually close. From 400 with a page bottom of
  // 700 it tries 475. If that fails too, the lower limit becomes 475 and 587.5 follows; if it
  // fits, doColumnBalancing tries 437.5.
  state.fLowerBottom = state.fBalancePageBottom;
  if (!state.fBottomSearchActive) {
    state.fBottomSearchActive = true;
    state.fUpperBottom = page.bottom;
    state.fBalancePageBottom = state.fLowerBottom + (state.fUpperBottom - state.fLowerBottom) * 0.25;
  } else {
    state.fBalancePageBottom = state.fLowerBottom + (state.fUpperBottom - state.fLowerBottom) * 0.5;
    // With an upper limit of 700 and a candidate of 699.2 the remaining 0.8 is not worth another
    // halving; 700 is tried, and a failure there ends the search.
    if (state.fUpperBottom - state.fBalancePageBottom < kMinCalculatedGap) state.fBalancePageBottom = state.fUpperBottom;
  }
  balance.balancedBottom = state.fBalancePageBottom;
  dtpLogCategoryMessage(DTP_SRC, kLogWarning, "columnBalancing", "columnBalancingHasFailed Use a page bottom of(%lf)",
                        state.fBalancePageBottom);
  for (int64_t c = state.fColumnToBalanceFrom; c <= static_cast<int64_t>(page.columns.size()); ++c)
    page.removeIntervalsFrom(static_cast<int32_t>(c), balance.balanceStartY);
  removePaginatedItemsFromPage(destination, placeData, page, state.fFirstObjectID, false, true);
  state.fRestartPending = true;
  placeData.setMountPosition(state.fRestartPoint.x, state.fRestartPoint.y);
  ++state.fBalanceAttempts;
  return false;
}

// The first guess spreads the used height evenly over the columns taking part. It returns false
// because the run is taken off and has to be placed again under the new bottom.
bool dtpAutoPlaceHandler2::makeInitialBalanceAttempt(dtpDocument& destination, dtpPlaceData& placeData,
                                                     dtpPagePlaceData& page, const std::wstring& firstObjectID) {
  traceBalance("dtpAutoPlaceHandler2::makeInitialBalanceAttempt()");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "makeInitialBalanceAttempt.\n");
  dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  BalanceState& state = fBalanceState;
  const int64_t n = static_cast<int64_t>(page.columns.size());
  const bool onStartPage = balance.currentBalancePage == state.fBalancePage;
  const int64_t start = onStartPage ? state.fColumnToBalanceFrom : 1;
  double total = 0;
  // Must come before the removal below, since the heights are measured on the items in the
  // document.
  for (int64_t c = start; c <= n; ++c)
    total += getColumnUsedHeight(getItemsInColumn(static_cast<int32_t>(c), placeData, page), placeData);
  const int64_t count = onStartPage ? n + 1 - state.fColumnToBalanceFrom : n;
  // With used heights of 500, 200 and 0 in three columns the average is 233.3, which is rounded up
  // to 234; a run starting at 100 gets a bottom of 334.
  const double average = total / static_cast<double>(count);

  removePaginatedItemsFromPage(destination, placeData, page, firstObjectID, true, false);

  // A run that starts on balance page 0 begins below earlier content, so its own start is the
  // base. On a later page it begins at the top of the columns.
  const double base = balance.pageToBalanceFrom == 0 ? balance.balanceStartY : page.columns.front().top;
  const double bottom = std::ceil(average) + base;
  state.fBalancePageBottom = bottom;
  balance.balancedBottom = bottom;
  dtpLogCategoryMessage(DTP_SRC, kLogWarning, "columnBalancing", "InitialBalance Use a page bottom of(%f)", bottom);
  if (balance.pageToBalanceFrom == 0)
    for (int64_t c = state.fColumnToBalanceFrom; c <= n; ++c) page.setColumnBottom(static_cast<int32_t>(c - 1), bottom);
  for (int64_t c = state.fColumnToBalanceFrom; c <= n; ++c)
    page.removeIntervalsFrom(static_cast<int32_t>(c), balance.balanceStartY);
  state.fBalanceAttempts = 1;
  balance.balancingActive = true;
  // A first guess that fits is accepted at once, without trying a tighter one; the search starts
  // when the guess fails.
  state.fBottomSearchActive = false;
  return false;
}

// Finds the page, column and object the balance starts from, then makes the first guess. A run on
// a single page starts in column 1, or in the column under the start node. For a run over several
// pages the top item of the last page is taken as possibly split, and findBalanceStartBackwards
// looks for its beginning.
bool dtpAutoPlaceHandler2::columnBalancingStart(dtpDocument& destination, dtpPlaceData& placeData,
                                                dtpPagePlaceData& page) {
  traceBalance("dtpAutoPlaceHandler2::columnBalancingStart()");
  dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  BalanceState& state = fBalanceState;
  state.fLowestBottomSet = false;
  state.fColumnToBalanceFrom = 1;
  if (state.fStartFromStartNode) {
    int64_t found = 0;
    for (std::size_t c = 0; c < page.columns.size() && !found; ++c)
      if (page.columns[c].left <= balance.balanceStartX + 0.5 && page.columns[c].right > balance.balanceStartX)
        found = static_cast<int64_t>(c) + 1;
    if (!found) {
      dtpLogCategoryMessage(__FILE__, __LINE__, "getColumnAtPoint", kLogDebug, "columnBalancing",
                            "CAN'T CALCULATE COLUMN OF POINT ON PAGE!!!!");
      found = 1;
    }
    state.fColumnToBalanceFrom = found;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Balancing from a reflow calc column(%d) coord(%f)",
                          static_cast<int>(found), balance.balanceStartX);
  }
  state.fFirstObjectID.clear();

  if (balance.currentBalancePage < 1) {
    state.fBalancePage = 0;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "no splits overlapping part of balance, pageToBalanceFrom(%d)", 0);
  } else {
    const std::vector<uint32_t> top = getItemsInColumn(1, placeData, page);
    // Without a top item there is nothing to follow back, so the guess is made over all columns of
    // the current balance page alone.
    if (top.empty()) {
      state.fBalancePage = 0;
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                            "PROBLEM: no items found on page. Make roughly first balance guess pageToBalanceFrom(%d) "
                            "last balance page now(%d)",
                            balance.pageToBalanceFrom, balance.currentBalancePage);
      balance.pageToBalanceFrom = balance.currentBalancePage;
      return makeInitialBalanceAttempt(destination, placeData, page, state.fFirstObjectID);
    }
    const dtpPlaceData::LastPlacedPositionData first = placeData.getLastPlacedPositionDataIndexVal(top.front());
    state.fFirstObjectID = first.itemObject.objectID;
    placeData.setBalanceStart(first, page.columns.front());
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                          "Multiple balance pages top item last page FIRST OBJECT(%ls) FIRST MOUNT SOURCE(%ls)",
                          state.fFirstObjectID.c_str(), first.mountSource.c_str());
    // Holds if the walk back finds no earlier part of the top item; a match there overwrites it.
    state.fPageToBalanceFrom = page.pageIndex;
    findBalanceStartBackwards(destination, placeData, page, fBalanceState);
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                        "about to make first balance attempt, set last balance page to current balance page is (%d)",
                        balance.currentBalancePage);
  // From here on this page alone gets the balanced bottom in imposeBottomFrom, so it has to be set
  // after the walk back has chosen the page.
  balance.pageToBalanceFrom = balance.currentBalancePage;
  return makeInitialBalanceAttempt(destination, placeData, page, state.fFirstObjectID);
}

// The span from the highest top to the lowest bottom of the items, gaps included: items at 100 to
// 180 and 200 to 350 give 250. Items that cannot be created or have no bounds are left out, and a
// column without any gives 0.
double dtpAutoPlaceHandler2::getColumnUsedHeight(const std::vector<uint32_t>& records, const dtpPlaceData& placeData) {
  bool any = false;
  double top = 0, bottom = 0;
  for (uint32_t index : records) {
    for (const dtpPageItemIDData& id : placeData.getLastPlacedPositionDataIndexVal(index).placedItems) {
      std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(id);
      double l = 0, t = 0, r = 0, b = 0;
      if (!item || !item->getBounds(l, t, r, b, false, false)) continue;
      top = any ? std::min(top, t) : t;
      bottom = any ? std::max(bottom, b) : b;
      any = true;
    }
  }
  return any ? bottom - top : 0;
}

// Restarting puts the run back from the balance start; the point is the
// highest record of the start column met while the restart is pending.
void dtpAutoPlaceHandler2::recordRestartPoint(const dtpPlaceData::LastPlacedPositionData& record,
                                              const dtpPlaceData& placeData) {
  const dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  BalanceState& state = fBalanceState;
  // Section, object and mount source come from the balance start and not from the record, which
  // supplies nothing but the point.
  state.fRestartSection = balance.balanceStartSection;
  state.fRestartObject = balance.balanceStartObject;
  state.fRestartMountSource = balance.balanceStartMountSource;
  // While no restart is pending the stored point is a leftover and is replaced whatever its
  // height. After that just a higher record wins: tops of 300, 120 and 200 leave 120.
  if (!state.fRestartPending || record.y < state.fRestartPoint.y) state.fRestartPoint = dtpDocPoint{record.x, record.y};
  state.fRestartPending = true;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Restart mount from object(%ls) section(%ls) mountSource(%ls) at %f/%f",
                        record.itemObject.objectID.c_str(), record.sectionObjectID.c_str(), record.mountSource.c_str(),
                        state.fRestartPoint.x, state.fRestartPoint.y);
}
