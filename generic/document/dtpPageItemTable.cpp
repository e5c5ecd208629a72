#include "dtpPageItemTable.h"

#include "dtpPageItemTableHelper.h"

dtpPageItemTable::dtpPageItemTable(dtpPageItemHelper* helper, dtpPageItemTableHelper* tableHelper)
    : dtpPageItem(helper), tableHelper(tableHelper) {}

dtpPageItemTable::~dtpPageItemTable() { delete tableHelper; }

std::string dtpPageItemTable::getTypeName() const { return "TABLE"; }
