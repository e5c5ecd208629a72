// Which items of a module are done in a column and where one is split.

#include "dtpModularPlaceHandler.h"

// Neutral until the split decision is filled in: every item counts as done.
dtpModularPlaceHandler::List dtpModularPlaceHandler::getRemoveItems(List& items, double& /*splitPosition*/,
                                                                    List& /*splitList*/, bool /*force*/,
                                                                    double /*minSplitSize*/) {
  return items;
}

dtpModularPlaceHandler::List dtpModularPlaceHandler::getRemoveCandidates(List& items, double& /*splitPosition*/,
                                                                         double /*minSplitSize*/) {
  return items;
}

void dtpModularPlaceHandler::adjustSplitPoint(List& /*items*/, double& /*splitPosition*/, bool /*upwards*/,
                                              double /*minSplitSize*/) {}

void dtpModularPlaceHandler::eraseItemsBelow(List& /*list*/, double /*position*/) {}

dtpModularPlaceHandler::List dtpModularPlaceHandler::getKeepTogetherItems(const List& /*search*/,
                                                                          dtpTemplateItem* node) {
  return List{node};
}

bool dtpModularPlaceHandler::isNextColumnOnOtherSpread() { return false; }
