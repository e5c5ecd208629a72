// The per-column bookkeeping of a module: done items, bottom alignment and
// the minimum split sizes of automatic pagination.

#include <algorithm>

#include "dtpModularPlaceHandler.h"
#include "dtpPageItem.h"

// Neutral until the bookkeeping is filled in: the done items leave the list
// and the place position moves below them.
double dtpModularPlaceHandler::removeDoneItems(List& items, bool& split, bool force, double placeEnd,
                                               double minFirstSplitSize) {
  split = false;
  List splitList;
  const List done = getRemoveItems(items, placeEnd, splitList, force, minFirstSplitSize);
  double bottom = placeEnd;
  for (dtpTemplateItem* node : done) {
    bottom = std::max(bottom, node->getBottom(0));
    items.erase(std::remove(items.begin(), items.end(), node), items.end());
    delete node;
  }
  return bottom;
}

void dtpModularPlaceHandler::saveStateBeforeRemoveDoneItems(const List& /*items*/) {}

void dtpModularPlaceHandler::alignMountBottom(double& /*placeEnd*/, List& /*items*/) {}

void dtpModularPlaceHandler::storeDoneItems(const List& /*splitList*/, const List& /*doneList*/) {}

void dtpModularPlaceHandler::resplitRemainingMountItems(List& /*items*/, double& /*placeEnd*/) {}

void dtpModularPlaceHandler::buildItemsFromStateRecord(List& /*nodes*/, std::vector<dtpPageItem*>& /*pageItems*/,
                                                       const CurrentMountRecord::StateRecord& /*record*/) {}

void dtpModularPlaceHandler::removeDeadBalanceRecords(dtpPlaceData& /*placeData*/) {}
