// The bookkeeping of one column of a module: the done items stay and take up
// space, continuation notes are kept or dropped, items marked for it are
// aligned to the column bottom, and under automatic pagination a last part
// shorter than the minimum split size makes the previous column be placed
// again with more room left for it.

#include <algorithm>
#include <cfloat>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "dtpAutoPlaceHandler2.h"
#include "dtpDiagnosticInfo.h"
#include "dtpDocumentHelper.h"
#include "dtpLogFunctions.h"
#include "dtpModularPlaceHandler.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPlaceData.h"
#include "dtpZOLTCommandSequence.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTStringUtils.h"

namespace {
const char* const kCategory = "dtpModularPlaceHandler";
const char* const kNotesCategory = "ContinuationNotes";
const char* const kMinSplitCategory = "minSplitSize";

void traceDone(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// Plain bounds, without the other parts of a section.
bool plainBounds(const dtpPageItem* item, double& left, double& top, double& right, double& bottom) {
  // Zeroed before the call so that alignMountBottom, which ignores the result, never reads
  // uninitialised bounds.
  left = top = right = bottom = 0;
  return item && item->getBounds(left, top, right, bottom, false, false);
}

// Deletes the note's frame and its node.
void destroyNote(dtpTemplateItem* note) {
  if (note->getPageItem()) note->getPageItem()->destroy();
  delete note;
}

std::wstring currentObjectID(const dtpPlaceData& placeData) { return placeData.getCurrentObjectRef().objectID; }

// The nodes measured together: smallest top and largest bottom.
struct Extent {
  // The extremes start inverted, so the first node measured replaces both. With no node that has a
  // page item, top stays above bottom and measured() is false, which callers must check before
  // subtracting the two.
  double top = DBL_MAX;
  double bottom = -DBL_MAX;
  bool measured() const { return top <= bottom; }
};

Extent measure(const dtpTemplateItem::List& nodes) {
  Extent extent;
  for (const dtpTemplateItem* node : nodes) {
    if (!node->getPageItem()) continue;
    extent.top = std::min(extent.top, node->getTop(0));
    extent.bottom = std::max(extent.bottom, node->getBottom(0));
  }
  return extent;
}
}  // namespace

// Settles one column in a fixed order: save the state, reserve note space, pick the done nodes,
// keep or drop the notes, align, record the used space, delete the done nodes, and last check the
// minimum size of the final part. Done nodes are freed here, so callers must hold no pointers to
// them afterwards; their frames stay in the document. The result is placeEnd as the split, the
// alignment or a renewed split left it.
double dtpModularPlaceHandler::removeDoneItems(List& items, bool& split, bool force, double placeEnd,
                                               double minFirstSplitSize) {
  traceDone("dtpModularPlaceHandler::removeDoneItems");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "mounting %ls, called with # items: %d (min split %f)\n",
                        currentObjectID(*fPlaceData).c_str(), int(items.size()), minFirstSplitSize);
  dtpDiagnosticInfo scope(L"Remove done items");
  split = false;
  double notesTop = placeEnd;
  // An exact comparison: notes are handled and split can become true only when the caller passes
  // the column bottom itself. It has to be evaluated here, because addBeforeSplitNotes and
  // getRemoveItems may change placeEnd afterwards.
  const bool atColumnEnd = placeEnd == fPagePlaceData.columns[std::size_t(fCurrentColumn)].bottom;
  // Must come before the notes are added: the mark set in here is what a renewed split rolls back
  // to, so frames created after it are undone as well.
  saveStateBeforeRemoveDoneItems(items);

  List notes;
  if (atColumnEnd) addBeforeSplitNotes(placeEnd, items, notes, notesTop);

  List splitList;
  List done = getRemoveItems(items, placeEnd, splitList, force, minFirstSplitSize);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "found %d itemsToDelete, %d split, from %d\n", int(done.size()),
                        int(splitList.size()), int(items.size()));

  if (atColumnEnd) {
    // Something continues if a node was split, or if some but not all nodes are done. With 5
    // nodes, 3 done means a continuation; 5 done means the module ends here, and 0 done without a
    // split means nothing was placed, so neither needs a note.
    const bool movesOn = !splitList.empty() || (!done.empty() && done.size() < items.size());
    if (movesOn) {
      split = true;
      if (notes.empty()) {
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kNotesCategory, "No before split notes found\n");
      } else {
        if (fPlaceData->getContinuationNotesPosition() == 1) {
          // The notes follow the content directly.
          double contentEnd = placeEnd;
          // After a split placeEnd already is the split position. Without one, a done node may
          // reach below it, so the lowest bottom counts.
          if (splitList.empty())
            for (const dtpTemplateItem* node : done) contentEnd = std::max(contentEnd, node->getBottom(0));
          if (dtpDiffers(contentEnd, notesTop)) {
            std::set<dtpPageItem*> movable;
            for (const dtpTemplateItem* note : notes)
              if (note->getPageItem() && note->getPageItem()->canMove()) movable.insert(note->getPageItem());
            // The offset is negative when the notes have to move up: content ending at 650 with
            // notes starting at 700 gives -50. Frames that cannot be moved were left out above and
            // keep their place.
            fDestHelper->moveItems(int32_t(fPagePlaceData.pageIndex), movable, contentEnd - notesTop, 0);
          }
        }
        // A note stays only on a layer where something continues in the next column.
        std::map<std::wstring, int> continuing;
        // Counts the nodes per layer and takes off the done ones. A layer with 3 nodes of which 2
        // are done keeps 1 and so its note; one with 2 of 2 done drops to 0 and loses it. A split
        // node is counted as continuing as long as it is not in the done list.
        for (const dtpTemplateItem* node : items)
          if (node->getPageItem()) ++continuing[node->getPageItem()->getLayerName()];
        for (const dtpTemplateItem* node : done)
          if (node->getPageItem()) --continuing[node->getPageItem()->getLayerName()];
        for (auto at = notes.begin(); at != notes.end();) {
          dtpPageItem* item = (*at)->getPageItem();
          // A layer without any node of the module reads as 0 here, so its note goes too, as does
          // a note that has lost its page item.
          if (item && continuing[item->getLayerName()] > 0) {
            ++at;
            continue;
          }
          destroyNote(*at);
          at = notes.erase(at);
        }
        releaseBeforeSplitNotes(notes);
      }
    } else {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kNotesCategory, "Deleting %d unnecessary continuation notes",
                            int(notes.size()));
      for (dtpTemplateItem* note : notes) destroyNote(note);
      notes.clear();
    }
  }

  // Alignment waits for the column in which the module ends, since only then is the content final.
  // It has to precede storeDoneItems, so that the used space is taken from the moved frames.
  if (done.size() == items.size()) alignMountBottom(placeEnd, items);
  scope.addMessage(L"removing %d items from processing list since they are complete (%d split)", int(done.size()),
                   int(splitList.size()));
  // The event and storeDoneItems both read the nodes, so they have to run before the deletion
  // below.
  dtpZOLTLogicEvent::getInstance().raiseCompletedMountItems(&done, this);
  storeDoneItems(splitList, done);

  // The nodes that go on forget the done ones before those are deleted: their
  // anchors and keep-with-next links pointed into freed nodes.
  const std::set<const dtpTemplateItem*> gone(done.begin(), done.end());
  items.erase(std::remove_if(items.begin(), items.end(), [&](dtpTemplateItem* node) { return gone.count(node); }),
              items.end());
  for (dtpTemplateItem* node : items) node->forgetRelationsTo(gone);
  for (dtpTemplateItem* node : done) delete node;

  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "removeDoneItems - done. Items remaining: %d\n",
                        int(items.size()));
  // Has to be last: it takes an empty items list as the sign that the module is finished, which
  // holds only after the done nodes have been erased.
  resplitRemainingMountItems(items, placeEnd);
  return placeEnd;
}

void dtpModularPlaceHandler::saveStateBeforeRemoveDoneItems(const List& items) {
  CurrentMountRecord* mount = gCurrentMount;
  // Records are kept only when a minimum size for the last part is set. While a renewed split runs
  // nothing is recorded, because its own removeDoneItems calls would otherwise add records to the
  // list it is working from.
  if (!mount || !mount->fCurrentInfo || !(mount->fCurrentInfo->minLastSplitSize > 0) || mount->fResplit) return;
  if (std::none_of(items.begin(), items.end(), [](const dtpTemplateItem* node) { return node->getPageItem(); }))
    return;
  CurrentMountRecord::StateRecord record;
  double smallestTop = DBL_MAX, largestBottom = -DBL_MAX;
  auto widen = [&](const dtpPageItem* item) {
    double l, t, r, b;
    if (!plainBounds(item, l, t, r, b)) return;
    smallestTop = std::min(smallestTop, t);
    largestBottom = std::max(largestBottom, b);
  };
  for (const dtpTemplateItem* node : items) {
    const dtpPageItem* item = node->getPageItem();
    if (!item) continue;
    // The height covers the mounted members as well as the item itself, so a member reaching
    // beyond its owner makes the recorded part taller.
    widen(item);
    for (const dtpPageItem* member : item->getMountedItems()) widen(member);
    // Saved from the node instead of keeping its pointer, because done nodes are deleted at the
    // end of removeDoneItems while the record has to outlive them.
    record.savedItems.emplace_back(*node);
  }
  record.pageIndex = fPagePlaceData.pageIndex;
  record.columnIndex = fCurrentColumn;
  record.mark = mount->fSequence->setMark();
  // This is the height of what was still to be placed when the column began. For the column in
  // which the module ends it is therefore the height of the last part, which is what the minimum
  // size is compared with. It is 0 when no bounds could be read.
  record.height = largestBottom >= smallestTop ? largestBottom - smallestTop : 0;
  mount->fStateRecords.push_back(std::move(record));
  const CurrentMountRecord::StateRecord& made = mount->fStateRecords.back();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kMinSplitCategory, "record %d for object %ls, page %d, col %d, height %f",
                        int(mount->fStateRecords.size()), currentObjectID(*fPlaceData).c_str(), int(made.pageIndex),
                        int(made.columnIndex), made.height);
}

// Groups the marked nodes by version and moves each group as a block, so that its lowest edge
// meets the target. Only placeEnd above the target leads to a move; at the target nothing is done,
// and below it a warning is logged.
void dtpModularPlaceHandler::alignMountBottom(double& placeEnd, List& items) {
  traceDone("dtpModularPlaceHandler::alignMountBottom");
  struct Group {
    List nodes;
    double top = 0;
    double bottom = 0;
    double height = 0;
  };
  std::map<std::wstring, Group> groups;
  bool mixed = false, mixedShown = false, heightsShown = false;
  int32_t alignPage = -1;
  // Walks from the end because marked nodes are expected to close the list. Plain, marked, marked
  // raises no alert; marked, plain, marked does, as a marked node then turns up after a plain one
  // has interrupted the run.
  for (auto at = items.rbegin(); at != items.rend(); ++at) {
    dtpTemplateItem* node = *at;
    dtpPageItem* item = node->getPageItem();
    if (!item) continue;
    const dtpZOLTPageItemDataHolder& data = item->getZOLTPageItemData();
    if (!data.AMB) {
      if (!groups.empty()) mixed = true;
      continue;
    }
    double l, t, r, b;
    plainBounds(item, l, t, r, b);
    // Until the first group exists the page is taken from the current node, so the page of the
    // marked node nearest the end of the list decides for all groups.
    if (groups.empty()) alignPage = item->getPageItemHelper()->getPageIndex();
    std::optional<double> earlierHeight;  // an earlier version's group, before this node joined it
    for (const std::wstring& version : data.versions) {
      auto found = groups.find(version);
      if (found == groups.end()) {
        groups[version] = Group{{node}, t, b, b - t};
        continue;
      }
      Group& group = found->second;
      // A node in several versions can have only one position, so the groups it joins should be
      // equally high up to this point. With 50 collected in one version and 70 in another the
      // alert appears, once per call. Both heights are compared before this node is added to them.
      if (earlierHeight && dtpDiffers(*earlierHeight, group.height) && !heightsShown) {
        dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTAlignHeightsDifferentKey", true);
        heightsShown = true;
      }
      if (!earlierHeight) earlierHeight = group.height;
      group.nodes.push_back(node);
      // The summed height serves the comparison only. The move further down uses bottom minus top,
      // which also includes gaps between the nodes.
      group.height += b - t;
      group.bottom = std::max(group.bottom, b);
      group.top = std::min(group.top, t);
    }
    if (mixed && !mixedShown) {
      dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTMixedAlignItemsKey", true);
      mixedShown = true;
    }
  }
  if (groups.empty()) return;

  dtpPagePlaceData page;
  fDestHelper->getColumnCount(page, alignPage);
  // Without a cell the target is the bottom of the page's first column; with one it is the cell
  // bottom, converted from millimetres and counted from the top of the current page data.
  const double target =
      fPlaceData->getCellID().empty()
          ? page.columns.front().bottom
          : fPagePlaceData.top + fDestHelper->convertMillimetresToPoints(fPlaceData->getCellBottom());
  if (target > placeEnd) {
    // The column is the first whose right edge is not left of the place position. Its left edge is
    // needed because moveItemsToNewLocation keeps each item's offset from it.
    double columnLeft = page.columns.front().left;
    for (const dtpPagePlaceData::Column& column : page.columns) {
      if (column.right >= fPlacePosition.x()) {
        columnLeft = column.left;
        break;
      }
    }
    for (auto& [version, group] : groups) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "align bottom for %d items to %f area range %f to %f in version %ls\n",
                            int(group.nodes.size()), target, group.top, group.bottom, version.c_str());
      // A group from 700 to 760 with a target of 800 is placed at 740. The largest double value as
      // limit keeps the move from adjusting the frames, which would change the height just used.
      moveItemsToNewLocation(group.nodes, alignPage, target - (group.bottom - group.top), DBL_MAX, columnLeft);
    }
    // The space down to the target now counts as taken, although the gap above the moved groups is
    // empty.
    placeEnd = target;
  } else if (target < placeEnd) {
    const dtpZOLTObjectRef& object = fPlaceData->getCurrentObjectRef();
    dtpLogCategoryMessage(DTP_SRC, kLogWarning, kCategory,
                          "Align bottom not performed for %s/%s - item below target location %f vs %f",
                          dtpZOLTStringUtils::toUTF8(object.objectID).c_str(),
                          dtpZOLTStringUtils::toUTF8(object.objectTypeID).c_str(), target, placeEnd);
  }
}

void dtpModularPlaceHandler::storeDoneItems(const List& splitList, const List& doneList) {
  traceDone("dtpModularPlaceHandler::storeDoneItems");
  CurrentMountRecord* mount = gCurrentMount;
  // Marks a column in which nothing was done or split, so that a later renewed split does not
  // count it among the filled ones.
  if (mount && !mount->fResplit && !mount->fStateRecords.empty() && splitList.empty() && doneList.empty())
    mount->fStateRecords.back().emptyColumn = true;
  std::vector<dtpPageItem*> used;
  // For a split node the part staying in this column is its latest split-off node, while the node
  // itself goes on. Each node in splitList must therefore have at least one split-off node, as
  // back() on an empty list is undefined.
  for (const dtpTemplateItem* node : splitList) used.push_back(node->getSplitOffNodes().back()->getPageItem());
  for (const dtpTemplateItem* node : doneList) used.push_back(node->getPageItem());
  fPagePlaceData.addUsedSpace(used);
}

// Rolls back to the start of the last but one recorded column and places it again with its end
// raised, until the part left for the next column reaches the minimum size. It acts only when the
// module is finished, at least two columns were recorded and the last part is too short.
void dtpModularPlaceHandler::resplitRemainingMountItems(List& items, double& placeEnd) {
  traceDone("dtpModularPlaceHandler::resplitRemainingMountItems");
  CurrentMountRecord* mount = gCurrentMount;
  if (!mount || mount->fStateRecords.size() < 2 || !items.empty() || !mount->fCurrentInfo || mount->fResplit) return;
  const dtpMount::Info& info = *mount->fCurrentInfo;
  if (!(info.minLastSplitSize > mount->fStateRecords.back().height)) return;

  mount->fResplit = true;
  // Several columns that held something before: the first part need not be large.
  int earlierFilled = 0;
  // Leaves out the last two records, the short part and the column about to be redone. With 4
  // records the first two are checked, and if both held something the minimum for the first part
  // is dropped to 0.
  for (std::size_t n = 0; n + 2 < mount->fStateRecords.size(); ++n)
    if (!mount->fStateRecords[n].emptyColumn) ++earlierFilled;
  const double minFirst = earlierFilled > 1 ? 0 : info.minFirstSplitSize;
  // The first estimate is exactly what is missing: a minimum of 100 and a last part of 40 give 60.
  // Later attempts add what is still missing.
  double extraHeight = info.minLastSplitSize - mount->fStateRecords.back().height;

  // The attempts work on a copy, so their balancing state does not reach the handler's own place
  // data. One copy serves all attempts.
  dtpPlaceData copy(*fPlaceData);
  mount->fStateRecords.pop_back();
  // Copied by value, as the same record is used to rebuild the nodes and roll back in every
  // attempt.
  const CurrentMountRecord::StateRecord record = mount->fStateRecords.back();
  mount->fSequence->rollBackToMark(record.mark);

  for (int attempt = 0; attempt < 1000; ++attempt) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kMinSplitCategory,
                          "resplit %ls on page %d, column %d, extraHeight %f (%f). cnt=%d",
                          currentObjectID(*fPlaceData).c_str(), int(record.pageIndex), int(record.columnIndex),
                          extraHeight, copy.getColumnBalanceState().balanceStartY, attempt + 1);
    List nodes;
    std::vector<dtpPageItem*> pageItems;
    buildItemsFromStateRecord(nodes, pageItems, record);
    // Remembered so that it can be seen afterwards whether removeDoneItems took any node off the
    // list.
    const std::size_t built = nodes.size();

    auto redo = std::make_unique<dtpModularPlaceHandler>(fTemplateDoc, fDestDoc, &copy);
    dtpPagePlaceData& page = redo->getPagePlaceData();
    fDestHelper->getColumnData(page, int32_t(record.pageIndex), true, pageItems);
    redo->setCurrentColumn(record.columnIndex);
    const dtpPagePlaceData::Column& column = page.columns[std::size_t(record.columnIndex)];
    // Left edge and end are stored as values because redo advances to another column before they
    // are used for the last time.
    const double columnLeft = column.left;
    // With a bottom of 800 and 60 to gain, the column ends at 740, and what lay below moves on to
    // the next column.
    const double end = column.bottom - extraHeight;
    bool splitHere = false;
    redo->removeDoneItems(nodes, splitHere, false, end, minFirst);
    if (splitHere) redo->addAfterSplitNotes(nodes);

    dtpPlaceData::ColumnBalanceState& balance = copy.getColumnBalanceState();
    // The balance page is relative to the first one: page index 12 with a first page number of 10
    // gives 2. Page 0 is where the balance start y is passed on below instead of -1.
    copy.setCurrentBalancePage(int32_t(record.pageIndex - balance.firstBalancePageNumber));
    // As in the main loop, only a failed advance on the page to balance from
    // ends the placing there; the items move on otherwise.
    bool outOfSpace = false;
    if (balance.balancingActive) {
      const bool nextYFlag = balance.currentBalancePage == 0;
      if (!redo->getNextActiveColumnData(nextYFlag, balance.currentBalancePage < balance.pageToBalanceFrom, end,
                                         nextYFlag ? balance.balanceStartY : -1.0) &&
          balance.currentBalancePage == balance.pageToBalanceFrom) {
        balance.outOfSpace = true;
        storeLastPlacedPositions(copy, nodes);
        outOfSpace = true;
      }
    } else {
      const bool nextYFlag = balance.balanceMode == 3 && balance.currentBalancePage == 0;
      redo->getNextActiveColumnData(nextYFlag, true, end, nextYFlag ? balance.balanceStartY : -1.0);
    }
    if (!outOfSpace)
      redo->moveItemsToNewLocation(nodes, record.pageIndex, redo->fPlacePosition.y(), redo->getPagePlaceData().bottom,
                                   columnLeft);

    const Extent last = measure(nodes);
    double shortfall = last.measured() ? info.minLastSplitSize - (last.bottom - last.top) : 0;
    // Raises the end by at least 1.0 per retry, so a remainder of 0.4 does not lead to a long run
    // of tiny steps.
    if (shortfall > 0 && shortfall < 1.0) shortfall = 1.0;
    bool finished;
    // No node was finished and the rest is still too short. If none was split either, everything
    // has already moved on and raising the end further cannot add to it, so the result is accepted
    // as it is.
    if (nodes.size() == built && shortfall > 0) {
      const bool anySplit =
          std::any_of(nodes.begin(), nodes.end(), [](const dtpTemplateItem* n) { return !n->getSplitOffNodes().empty(); });
      finished = !anySplit;
      if (finished) {
        dtpLogCategoryMessage(DTP_SRC, kLogInfo, kCategory,
                              "Nothing mounted during first part of split - must be too small for the rule settings");
        dtpZOLTLogicEvent::getInstance().raiseCompletedMountItems(&nodes, redo.get());
      }
    } else {
      finished = !(shortfall > 0);
      if (finished) dtpZOLTLogicEvent::getInstance().raiseCompletedMountItems(&nodes, redo.get());
    }

    // The nodes left over belong to this attempt and are freed before the rollback; the finished
    // ones were already deleted by removeDoneItems.
    for (dtpTemplateItem* node : nodes) delete node;
    nodes.clear();
    redo.reset();
    if (finished) {
      if (last.measured()) placeEnd = last.bottom;
      // Works on the handler's own place data, not the copy: its balance records may still list
      // frames that the rollback removed.
      removeDeadBalanceRecords(*fPlaceData);
      mount->fResplit = false;
      return;
    }
    mount->fSequence->rollBackToMark(record.mark);
    extraHeight += shortfall;
  }
  mount->fResplit = false;
  dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Resplit Remaining Mount Items failed to complete.");
}

void dtpModularPlaceHandler::buildItemsFromStateRecord(List& nodes, std::vector<dtpPageItem*>& pageItems,
                                                       const CurrentMountRecord::StateRecord& record) {
  dtpTemplateItem::NodeMap map;
  std::vector<std::pair<const dtpTemplateItem::SavedItem*, dtpTemplateItem*>> made;
  for (const dtpTemplateItem::SavedItem& saved : record.savedItems) {
    // Entries whose item no longer exists are skipped, so fewer nodes than saved items may result.
    // The caller owns the new nodes.
    if (!saved.id.isValid()) continue;
    auto* node = new dtpTemplateItem(saved, map, nullptr);
    nodes.push_back(node);
    if (node->getPageItem()) pageItems.push_back(node->getPageItem());
    made.emplace_back(&saved, node);
  }
  // A second pass, because an anchor can refer to a node that comes later in the record and is in
  // the map only once all nodes are built.
  for (const auto& [saved, node] : made) dtpTemplateItem::restoreAnchors(*node, *saved, map);
}

void dtpModularPlaceHandler::removeDeadBalanceRecords(dtpPlaceData& placeData) {
  dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  const dtpZOLTObjectRef& current = placeData.getCurrentObjectRef();
  for (dtpPlaceData::BalancePage& page : balance.balancePages) {
    auto& records = page.lastPlacedPositions;
    for (auto at = records.begin(); at != records.end();) {
      // Records of other objects stay untouched, even if they hold invalid items.
      if (!(at->itemObject == current)) {
        ++at;
        continue;
      }
      for (auto item = at->placedItems.begin(); item != at->placedItems.end();)
        item = item->isValid() ? std::next(item) : at->placedItems.erase(item);
      at = at->placedItems.empty() ? records.erase(at) : std::next(at);
    }
  }
  auto& pages = balance.balancePages;
  pages.erase(std::remove_if(pages.begin(), pages.end(),
                             [](const dtpPlaceData::BalancePage& page) { return page.lastPlacedPositions.empty(); }),
              pages.end());
  // Dropping pages can leave the current index past the end: with index 2 and only 2 pages left it
  // becomes 1. If no page is left, the index is not changed.
  if (!pages.empty() && balance.currentBalancePage >= int32_t(pages.size())) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing", "adjusting balance page from %d to %d",
                          balance.currentBalancePage, int32_t(pages.size()) - 1);
    placeData.setCurrentBalancePage(int32_t(pages.size()) - 1);
  }
}
