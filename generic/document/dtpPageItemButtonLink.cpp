#include "dtpPageItemButton.h"
#include "dtpPageItemButtonHelper.h"

// Filled in with the button's attribute link; until then a button shows no
// server attribute.

void dtpPageItemButton::addUpdateQueries(dtpQueryHolder& /*queryHolder*/, const dtpUpdateOptions& /*options*/,
                                         bool /*flag*/) {}

bool dtpPageItemButton::update(const dtpUpdateOptions& /*options*/) { return true; }

void dtpPageItemButton::addPageItemDataTo(dtpQueryHolder& /*queryHolder*/) {}

dtpFrameUpdateData dtpPageItemButton::getUpdateData(dtpQueryHolder& queryHolder, bool writeback) {
  return dtpPageItemGroup::getUpdateData(queryHolder, writeback);
}

bool dtpPageItemButton::compareFrameUpdateDataWithDB(dtpFrameUpdateData& /*updateData*/,
                                                     dtpFrameUpdateItem& /*item*/,
                                                     const dtpObjectDetail& /*objectDetail*/,
                                                     bool /*withConversions*/) {
  return false;
}

void dtpPageItemButton::updateButton() {}
