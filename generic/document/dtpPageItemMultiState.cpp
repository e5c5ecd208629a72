#include "dtpPageItemMultiState.h"

#include "dtpPageItemMultiStateHelper.h"

dtpPageItemMultiState::dtpPageItemMultiState(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper,
                                             dtpPageItemMultiStateHelper* multiStateHelper)
    : dtpPageItemGroup(helper, groupHelper), multiStateHelper(multiStateHelper) {}

dtpPageItemMultiState::~dtpPageItemMultiState() { delete multiStateHelper; }
