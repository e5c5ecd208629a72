#include "dtpPageItemGroup.h"

#include "dtpPageItemGroupHelper.h"

dtpPageItemGroup::dtpPageItemGroup(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper)
    : dtpPageItem(helper), groupHelper(groupHelper) {}

dtpPageItemGroup::~dtpPageItemGroup() { delete groupHelper; }

std::string dtpPageItemGroup::getTypeName() const { return "GROUP"; }
