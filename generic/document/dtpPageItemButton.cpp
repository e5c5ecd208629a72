#include "dtpPageItemButton.h"

#include "dtpPageItemButtonHelper.h"

dtpPageItemButton::dtpPageItemButton(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper,
                                     dtpPageItemButtonHelper* buttonHelper)
    : dtpPageItemGroup(helper, groupHelper), buttonHelper(buttonHelper) {}

dtpPageItemButton::~dtpPageItemButton() { delete buttonHelper; }
