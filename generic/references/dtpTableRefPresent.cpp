#include "dtpPageItemTable.h"
#include "dtpPageItemText.h"
#include "dtpTableRef.h"

// Filled in with the presentation stage.

bool dtpTableRef::process(dtpZOLTTextIterator*, dtpPageItemText*, bool) {
  fPresentationOutcome = kOutcomeNone;
  return false;
}

bool dtpTableRef::setDTPPresentation(dtpTable&, dtpZOLTTextIterator*, dtpPageItemText*, bool, bool, bool, int64_t,
                                     int64_t) {
  return false;
}

void dtpTableRef::replaceTablePresentation(dtpPageItemText*, bool, dtpTable&) {}

void dtpTableRef::retagPlacedTables(const dtpTable&, dtpPageItemText*, int64_t) {}

int64_t dtpTableRef::removePlacedTables(dtpPageItemText*) { return 0; }

std::vector<std::unique_ptr<dtpPageItemTable>> dtpTableRef::findTablePageItems(dtpPageItemText*, bool, int) {
  return {};
}

bool dtpTableRef::hasPlacedTable() const { return false; }
