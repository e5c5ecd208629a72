// Which items of a module are done in the current column, which single item
// is cut at the end of the free space, and where that end finally lies.

#include <algorithm>
#include <cfloat>
#include <set>
#include <string>

#include "dtpDiagnosticInfo.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpModularPlaceHandler.h"
#include "dtpPageItem.h"
#include "dtpPerformance.h"
#include "dtpPlaceData.h"

namespace {
const char* const kCategory = "dtpModularPlaceHandler";

void trace(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

bool contains(const dtpTemplateItem::List& list, const dtpTemplateItem* node) {
  return std::find(list.begin(), list.end(), node) != list.end();
}

void appendNew(dtpTemplateItem::List& list, dtpTemplateItem* node) {
  if (!contains(list, node)) list.push_back(node);
}

struct Edges {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The item's bounds over all its section parts.
Edges edgesOf(const dtpTemplateItem* node) {
  Edges e;
  if (node->getPageItem()) node->getPageItem()->getBounds(e.left, e.top, e.right, e.bottom, true, false);
  return e;
}

bool canMove(const dtpTemplateItem* node) { return node->getPageItem() && node->getPageItem()->canMove(); }
// Where the free space ends below the item's top over the columns it overlaps,
// starting from the item's own bottom.
double localPlaceEnd(const dtpPagePlaceData& page, double left, double top, double right, double bottom) {
  // The result never lies below the item's bottom. For an item from 100 to 300 in a column ending
  // at 700, a taken interval starting at 250 gives 250; without one the item's own 300 stands.
  double end = bottom;
  for (const dtpPagePlaceData::Column& column : page.columns) {
    if (column.right < left || column.left > right) continue;
    double columnEnd = column.bottom;
    for (const dtpPagePlaceData::Interval& taken : column.intervals) {
      // Breaking at the first interval that starts below the top finds the nearest one as long as
      // the intervals are ordered by top.
      if (taken.top > top) {
        columnEnd = std::min(columnEnd, taken.top);
        break;
      }
    }
    end = std::min(end, columnEnd);
  }
  return end;
}
}  // namespace

// Goes through the candidates one keep-together group at a time and decides whether the group
// stays whole, has its last member cut, or goes on. Returns the items that stay, puts cut items
// into splitList, and leaves in splitPosition the place where the kept content ends. What is in
// neither list is left for a later column. The page needs at least one column, as columns[0] is
// read.
dtpModularPlaceHandler::List dtpModularPlaceHandler::getRemoveItems(List& items, double& splitPosition,
                                                                    List& splitList, bool force, double minSplitSize) {
  trace("dtpModularPlaceHandler::getRemoveItems");
  dtpPerformance::Item timing(dtpPerformance::kFunctionState, std::string("getRemoveItems"));
  List done;
  const List candidates = getRemoveCandidates(items, splitPosition, minSplitSize);
  // Follows the lowest bottom kept so far. If the groups end at 200 and 350 in a space reaching to
  // 500, the position handed back is 350.
  double runningEnd = candidates.empty() ? splitPosition : candidates.front()->getTop(0);
  const bool nextOnOtherSpread = isNextColumnOnOtherSpread();
  const double columnTop = fPagePlaceData.columns[0].top;
  std::set<const dtpTemplateItem*> handled;

  for (std::size_t index = 0; index < candidates.size(); ++index) {
    dtpTemplateItem* candidate = candidates[index];
    if (contains(done, candidate) || contains(splitList, candidate) || handled.count(candidate)) continue;
    const List group = getKeepTogetherItems(candidates, candidate);
    if (group.empty()) {
      dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Keep next item list is empty - should never happen");
      continue;
    }
    // A group that goes on lands in neither result list, so its members are noted here; otherwise
    // its next member would bring the same group up again.
    handled.insert(group.begin(), group.end());

    const double groupTop = group.front()->getTop(0);
    dtpTemplateItem* last = group.back();
    double groupBottom = -DBL_MAX;
    bool allMovable = true;
    // One immovable member keeps the whole group in this column, uncut, even when it reaches past
    // the position.
    for (const dtpTemplateItem* member : group) {
      groupBottom = std::max(groupBottom, member->getBottom(0));
      allMovable = allMovable && canMove(member);
    }
    const double lastTop = last->getTop(0);
    const bool lastCanSplit = last->canSplit(nextOnOtherSpread, nullptr, true);
    const bool notAtTop = dtpDiffers(groupTop, columnTop);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                          "candidate %d info canMove %d, pPlaceEnd: %f, b: %f, topOfColumn %d, lastCanSplit: %d, "
                          "lastTop: %f\n",
                          int(index), int(allMovable), splitPosition, groupBottom, int(!notAtTop), int(lastCanSplit),
                          lastTop);

    // A movable group that reaches past the position is cut or goes on. One that starts at the
    // column top and has no cuttable last member above the position falls through to the end of
    // the loop and is kept whole, overrunning the space.
    if (allMovable && dtpIsGreater(groupBottom, splitPosition) &&
        (notAtTop || (lastTop < splitPosition && lastCanSplit))) {
      bool movesOn = true;
      if (lastCanSplit && dtpIsGreater(splitPosition, lastTop)) {
        bool ok = true;
        // The last member alone is cut; those before it are kept. With the position at 500, A from
        // 300 to 400 and B from 400 to 600, A is done, B goes to splitList and the content ends at
        // 500.
        const dtpTemplateItem* upper = last->split(splitPosition, ok);
        if (ok && upper) {
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                                "candidate %d splits & fits pPlaceEnd %d items added, %f bottom %f\n", int(index),
                                int(group.size() - 1), splitPosition, groupBottom);
          for (dtpTemplateItem* member : group)
            if (member != last) appendNew(done, member);
          appendNew(splitList, last);
          runningEnd = splitPosition;
          movesOn = false;
        } else if (ok && !notAtTop) {
          // Nothing below the position: at the column top the group stays whole.
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                                "candidate %d splits & fits pPlaceEnd %d items added, %f bottom %f\n", int(index),
                                int(group.size()), splitPosition, groupBottom);
          for (dtpTemplateItem* member : group) appendNew(done, member);
          runningEnd = splitPosition;
          movesOn = false;
        }
      }
      if (movesOn) {
        // The group goes on whole, and what was taken from at or below its top goes with it.
        splitPosition = groupTop;
        eraseItemsBelow(done, groupTop);
        runningEnd = groupTop;
      }
      continue;
    }

    if (runningEnd < groupBottom) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "candidate fits reset placeEnd from %f to %f\n", runningEnd,
                            groupBottom);
      runningEnd = groupBottom;
    }
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "candidate %d fits pPlaceEnd %d items added, %f bottom %f\n",
                          int(index), int(group.size()), splitPosition, groupBottom);
    for (dtpTemplateItem* member : group) appendNew(done, member);
  }

  splitPosition = runningEnd;
  // At a fixed cell location the first column takes the module as it is.
  if (force && done.empty() && splitList.empty()) done = items;
  return done;
}

// Collects, in list order, the items that may stay in this column. The position is first aligned
// by adjustSplitPoint and then drawn up further when an item has to go on, so later items meet a
// stricter limit; those collected earlier are measured again, group by group, in getRemoveItems.
// Nodes without a page item are deleted and taken out of the caller's list.
dtpModularPlaceHandler::List dtpModularPlaceHandler::getRemoveCandidates(List& items, double& splitPosition,
                                                                         double minSplitSize) {
  trace("dtpModularPlaceHandler::getRemoveCandidates");
  dtpPerformance::Item timing(dtpPerformance::kFunctionState, std::string("getRemoveCandidates"));
  List candidates;
  const double previousPlaceEnd = splitPosition;
  const double columnTop = fPagePlaceData.columns[0].top;
  const double columnBottom = fPagePlaceData.columns[0].bottom;
  const bool nextOnOtherSpread = isNextColumnOnOtherSpread();

  adjustSplitPoint(items, splitPosition, true, minSplitSize);
  // Too tall means that the free space reached to the column bottom and the position still rose to
  // the column top. With a column from 50 to 750 and an uncuttable frame from 50 to 900, the
  // upward search gives 50; the second search starts again from 750, goes down and gives 900, so
  // the frame stays and overruns the column.
  const bool tooTall = (splitPosition < columnTop || !dtpDiffers(splitPosition, columnTop)) &&
                       !dtpDiffers(previousPlaceEnd, columnBottom);
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory,
                        "splitAdjustedToTopOfColumn %s, pPlaceEnd: %.10f, columnTop: %.10f, previousPlaceEnd: %.10f, "
                        "columnBottom: %.10f",
                        tooTall ? "true" : "false", splitPosition, columnTop, previousPlaceEnd, columnBottom);
  if (tooTall) {
    dtpPlaceData::ColumnBalanceState& balance = fPlaceData->getColumnBalanceState();
    if (balance.balancingActive) {
      balance.outOfSpace = true;
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "Item on Page Index %d is too tall for the page.",
                            int(fPagePlaceData.pageIndex));
    } else {
      dtpLogCategoryMessage(DTP_SRC, kLogWarning, kCategory, "Item on Page Index %d is too tall for the page.",
                            int(fPagePlaceData.pageIndex));
    }
    splitPosition = previousPlaceEnd;
    adjustSplitPoint(items, splitPosition, false, minSplitSize);
  }

  bool nextPageRead = false;
  bool hasNextPage = false;
  dtpPagePlaceData nextPage;
  int index = 0;
  for (auto at = items.begin(); at != items.end(); ++index) {
    dtpTemplateItem* node = *at;
    if (!node->getPageItem()) {
      dtpLogCategoryMessage(DTP_SRC, kLogInfo, kCategory, "removeDoneItems has invalid item. %d\n", index);
      delete node;
      at = items.erase(at);
      continue;
    }
    ++at;
    const bool movable = canMove(node);
    Edges e = edgesOf(node);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                          "checking item %d, pPlaceEnd: %.10f, l: %10f, t: %10f, r: %10f, b: %10f\n", index,
                          splitPosition, e.left, e.top, e.right, e.bottom);
    const double top = node->getTop(0);
    if (movable && !dtpIsGreater(splitPosition, top)) continue;
    const bool splits = node->canSplit(nextOnOtherSpread, nullptr, true);
    // Immovable items are candidates wherever they start, even below the position, because they
    // cannot go on to another column.
    if (!movable) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "item is a candidate %d of %d\n", index,
                            int(items.size()));
      candidates.push_back(node);
      continue;
    }

    if (dtpIsGreater(e.right, fPagePlaceData.right)) {
      // The item reaches the next page of the spread.
      if (!nextPageRead) {
        nextPageRead = true;
        nextPage = fPagePlaceData;
        bool created = false;
        hasNextPage = fDestDoc->getNextColumnData(nextPage, fUseFreeSpace, {}, created) != 0;
        if (hasNextPage) {
          dtpPlaceData::ColumnBalanceState& balance = fPlaceData->getColumnBalanceState();
          if (created || balance.currentBalancePage < nextPage.pageIndex - balance.firstBalancePageNumber) {
            fPlaceData->setCurrentBalancePage(balance.currentBalancePage + 1);
            dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                                  "getRemoveCandidates Increment current balance page");
            if (balance.balanceMode == 3) fPlaceData->clearLastPlacedPositionData();
          }
          if (nextPage.left > fPagePlaceData.left && !dtpDiffers(nextPage.top, fPagePlaceData.top))
            for (dtpTemplateItem* each : items) each->restoreLeft();
        }
        // Restoring the left edges may have moved this item, so its bounds are read anew.
        e = edgesOf(node);
      }
      const double firstColumnRight = fPagePlaceData.columns[0].right;
      // The item goes on when it starts right of the first column, or the next page lies further
      // left than this one, and there is no next page wide enough for its right edge.
      if ((dtpIsGreater(e.left, firstColumnRight) || fPagePlaceData.left > nextPage.left) &&
          (!hasNextPage || dtpIsGreater(e.right, nextPage.right))) {
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "item should go on next page reset pPlaceEnd from %f to %f\n",
                              splitPosition, top);
        splitPosition = top;
        continue;
      }
    }

    const double bottom = node->getBottom(0);
    const double end = localPlaceEnd(fPagePlaceData, e.left, top, e.right, bottom);
    if (splits) {
      // A cuttable item needs free space below its top; the second condition admits an item of
      // practically no height sitting right at the end. Failing both, it is passed over and the
      // position stays.
      if (dtpIsGreater(end, top) || (!dtpIsGreater(top, end) && bottom - top < 0.00001)) {
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "item canSplit && canMove is a candidate %d of %d\n",
                              index, int(items.size()));
        candidates.push_back(node);
      }
      continue;
    }
    // An uncuttable item at the column top stays even if it overruns; elsewhere its bottom must
    // keep within both the position and the local end. With the position at 500, an item from 450
    // to 520 fails and draws the position up to 450, so a movable item starting at 460 further on
    // is passed over.
    if (!dtpIsGreater(top, columnTop) || (!dtpIsGreater(bottom, splitPosition) && !dtpIsGreater(bottom, end))) {
      candidates.push_back(node);
      continue;
    }
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "item doesn't fit reset pPlaceEnd from %f to %f\n",
                          splitPosition, top);
    splitPosition = top;
  }
  return candidates;
}

// Shifts the position until it no longer falls inside a movable item that cannot be cut, towards
// the items' tops when upwards is set and towards their bottoms otherwise. A change starts a new
// pass, because the new position may fall inside another item. The minimum size is tested on the
// upward way alone.
void dtpModularPlaceHandler::adjustSplitPoint(List& items, double& splitPosition, bool upwards, double minSplitSize) {
  trace("dtpModularPlaceHandler::adjustSplitPoint");
  dtpPerformance::Item timing(dtpPerformance::kFunctionState, std::string("adjustSplitPoint"));
  const bool nextOnOtherSpread = isNextColumnOnOtherSpread();
  double smallestTop = DBL_MAX;
  auto logGeometry = [&](const dtpTemplateItem* node, double candidate) {
    const Edges e = edgesOf(node);
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory,
                          "pPlaceEnd: %.10f, placeEnd: %.10f, l: %.10f, t: %.10f, r: %.10f, b: %.10f", splitPosition,
                          candidate, e.left, e.top, e.right, e.bottom);
  };

  for (;;) {
    double candidate = splitPosition;
    if (upwards) {
      trace("dtpModularPlaceHandler::adjustSplitPoint upwards");
      std::set<double> positions;
      bool found = false;
      // Going backwards lets a position raised by a lower item be tested against the upper ones in
      // the same pass when the list runs from top to bottom.
      for (auto at = items.rbegin(); at != items.rend(); ++at) {
        dtpTemplateItem* node = *at;
        if (!node->getPageItem()) continue;
        logGeometry(node, candidate);
        const double top = node->getTop(0);
        const double bottom = node->getBottom(0);
        if (!dtpDiffers(top, candidate)) {
          candidate = std::min(candidate, top);
          found = true;
          continue;
        }
        if (top < candidate && dtpIsGreater(bottom, candidate) && canMove(node)) {
          if (node->canSplit(nextOnOtherSpread, &candidate, true))
            positions.insert(candidate);
          else
            candidate = top;
          found = true;
        } else {
          positions.insert(bottom);
        }
        smallestTop = std::min(smallestTop, top);
      }
      // Without an item starting above the position there is no first part to
      // measure: measured from DBL_MAX the size test always fails, and a frame
      // starting at the end of the free space was kept past it.
      if (found && smallestTop != DBL_MAX) {
        double end = candidate;
        // The set is sorted, so the last hit is the lowest bottom or cut not past the candidate,
        // which is where the first part really ends.
        for (double position : positions)
          if (!dtpIsGreater(position, candidate)) end = position;
        // With a minimum of 30, a smallest top of 100 and an end of 120, the 20 in between are too
        // little: the position goes to 100 and the whole first part goes on.
        if (dtpIsGreater(minSplitSize, end - smallestTop)) {
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "split point size less than min %f vs %f - %f",
                                minSplitSize, end, smallestTop);
          splitPosition = smallestTop;
          return;
        }
      }
    } else {
      trace("dtpModularPlaceHandler::adjustSplitPoint downwards");
      for (dtpTemplateItem* node : items) {
        if (!node->getPageItem()) continue;
        logGeometry(node, candidate);
        const double top = node->getTop(0);
        const double bottom = node->getBottom(0);
        if (!dtpDiffers(bottom, candidate)) {
          candidate = std::max(candidate, bottom);
        } else if (top < candidate && bottom > candidate && canMove(node) &&
                   !node->canSplit(nextOnOtherSpread, &candidate, false)) {
          candidate = bottom;
        }
      }
    }
    // Compared exactly, so even a shift within tolerance is followed by one more pass; the loop
    // ends when a pass changes nothing.
    if (candidate == splitPosition) return;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "split point adjusted from %f to %f, checking again",
                          splitPosition, candidate);
    splitPosition = candidate;
  }
}

// Judges a group by its highest member, so one member above the position keeps the group complete.
// The nodes are not deleted, just dropped from this list.
void dtpModularPlaceHandler::eraseItemsBelow(List& list, double position) {
  dtpPerformance::Item timing(dtpPerformance::kFunctionState, std::string("eraseItemsBelow"));
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "pLocation %f checking %d items\n", position, int(list.size()));
  // The tolerance makes an item starting right at the position count as below it: at 450 the limit
  // is 449.9999, so a top of 450 goes and one of 449 stays.
  const double limit = position - 0.0001;
  std::set<const dtpTemplateItem*> removed;
  int index = 0;
  for (auto at = list.begin(); at != list.end(); ++index) {
    dtpTemplateItem* node = *at;
    if (removed.count(node)) {
      at = list.erase(at);
      continue;
    }
    const List group = getKeepTogetherItems(list, node);
    double groupTop = DBL_MAX;
    for (const dtpTemplateItem* member : group) groupTop = std::min(groupTop, edgesOf(member).top);
    if (group.empty()) groupTop = node->getTop(0);
    if (!(groupTop < limit)) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Remove item %d, keep-next size %d, t: %f\n", index,
                            int(group.size()), groupTop);
      for (const dtpTemplateItem* member : group)
        if (member != node) removed.insert(member);
      at = list.erase(at);
      continue;
    }
    ++at;
  }
}

// Gathers the group by following keep chains until a round adds nothing. If A leads to B and B to
// C, the start from A yields A and B, the first round adds C and the second finds nothing more.
// The result can be empty, which both callers handle; otherwise getRemoveItems relies on its
// order, taking the first member's top as the group's and cutting the last.
dtpModularPlaceHandler::List dtpModularPlaceHandler::getKeepTogetherItems(const List& search, dtpTemplateItem* node) {
  dtpDiagnosticInfo scope(L"Get items to keep together");
  List group;
  auto addChainOf = [&group](dtpTemplateItem* member) {
    List chain;
    member->collectKeepChain(chain);
    bool added = false;
    for (dtpTemplateItem* each : chain) {
      if (contains(group, each)) continue;
      group.push_back(each);
      added = true;
    }
    return added;
  };
  addChainOf(node);
  for (bool again = true; again;) {
    again = false;
    // The call stands before the or, so a chain is followed even when again is already true. The
    // index loop also reaches members added while it runs.
    for (std::size_t n = 0; n < group.size(); ++n) again = addChainOf(group[n]) || again;
    for (dtpTemplateItem* each : search)
      if (contains(group, each)) again = addChainOf(each) || again;
    if (again)
      scope.addMessage(L"repeating keep-next loop, so far found %d items to keep together", int(group.size()));
  }
  if (group.size() >= 2) {
    std::stable_sort(group.begin(), group.end(), dtpTemplateItem::CandidateOrder(search));
    scope.addMessage(L"found %d items to keep together", int(group.size()));
  }
  return group;
}

bool dtpModularPlaceHandler::isNextColumnOnOtherSpread() {
  if (fPagePlaceData.columns.empty() || fCurrentColumn != int64_t(fPagePlaceData.columns.size()) - 1) return false;
  // The looked-up page is kept while it lies beyond the current one: data for page 5 serves page 4
  // and is read anew once the handler stands on page 5. Keeping it also saves adding and deleting
  // a page at each call.
  if (!fHasNextPagePlaceData || !(fPagePlaceData.pageIndex < fNextPagePlaceData.pageIndex)) {
    fNextPagePlaceData = fPagePlaceData;
    fHasNextPagePlaceData = true;
    bool created = false;
    const int answer = fDestDoc->getNextColumnData(fNextPagePlaceData, fUseFreeSpace, {}, created);
    // Only looked at: a page added for the look is taken away again.
    if (created && answer == 1)
      fDestHelper->deletePages(int32_t(fNextPagePlaceData.pageIndex), -1, nullptr, 0);
  }
  return fPagePlaceData.spreadIndex != fNextPagePlaceData.spreadIndex;
}
