/*
 * Adds a third helper to a group: it is owned and deleted here, and it receives a new ID only
 * after the base item and the group helper have theirs.
 */
#include "dtpPageItemMultiState.h"

#include "dtpPageItemMultiStateHelper.h"

dtpPageItemMultiState::dtpPageItemMultiState(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper,
                                             dtpPageItemMultiStateHelper* multiStateHelper)
    : dtpPageItemGroup(helper, groupHelper), multiStateHelper(multiStateHelper) {}

dtpPageItemMultiState::~dtpPageItemMultiState() { delete multiStateHelper; }

void dtpPageItemMultiState::setPageItemIDData(const dtpPageItemIDData& id) {
  dtpPageItemGroup::setPageItemIDData(id);
  if (multiStateHelper) multiStateHelper->setPageItemIDData(id);
}
