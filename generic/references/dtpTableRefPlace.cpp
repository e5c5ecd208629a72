#include "dtpPageItemText.h"
#include "dtpTableRef.h"

// Filled in with the placement across frames.

void dtpTableRef::getMountRange(const dtpTable& table, uint64_t, uint64_t& endRow, double) {
  endRow = table.fRows.size();
}

bool dtpTableRef::continuePlace(int, dtpPageItemText*, bool&) { return isPlaceComplete(); }

void dtpTableRef::updateAfterMove(dtpPageItemText*) {}
