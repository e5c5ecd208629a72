#include "dtpPageItemText.h"
#include "dtpTableRef.h"

// Filled in with the preparation of tables for the layout.

void dtpTableRef::transformTableForDTP(dtpTable&, dtpPageItemText*) {}

void dtpTableRef::calculateColumnWidth(dtpTable&, dtpPageItemText*) {}

void dtpTableRef::createWorkerTextBox(std::unique_ptr<dtpPageItemText>&, dtpPageItemText*) {}
