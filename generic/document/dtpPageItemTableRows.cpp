#include "dtpPageItemTable.h"
#include "dtpPageItemTableHelper.h"

double dtpPageItemTable::getDistanceToFrameEnd(bool laterFrames) {
  return tableHelper ? tableHelper->getDistanceToFrameEnd(laterFrames) : 0;
}

bool dtpPageItemTable::isFilledToEndOfLastFrame() { return tableHelper ? tableHelper->isFilledToEndOfLastFrame() : true; }

// Filled in with the row filling; until then no row is written.
double dtpPageItemTable::appendRowsWithData(dtpPageItemText*, const dtpTable&, dtpTableRef&, int, int, bool) {
  return 0;
}

double dtpPageItemTable::setTableData(dtpPageItemText*, const dtpTable&, dtpTableRef&, int) { return 0; }

double dtpPageItemTable::setRowData(dtpPageItemText*, const dtpTable&, dtpTableRef&, int, int) { return 0; }

void dtpPageItemTable::setColumnWidths(const dtpTable&) {}

void dtpPageItemTable::adjustSpannedRowHeights(dtpPageItemText*, const dtpTable&, int, int) {}
