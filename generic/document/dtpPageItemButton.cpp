/*
 * Adds a button helper to a group item, which owns it and gives it the same ID data as the group.
 * Applying a template handles the group first and refreshes the button afterwards; the result is 1
 * whatever the group returns, or 0 without a button helper.
 */
#include "dtpPageItemButton.h"

#include "dtpPageItemButtonHelper.h"

dtpPageItemButton::dtpPageItemButton(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper,
                                     dtpPageItemButtonHelper* buttonHelper)
    : dtpPageItemGroup(helper, groupHelper), buttonHelper(buttonHelper) {}

dtpPageItemButton::~dtpPageItemButton() { delete buttonHelper; }

void dtpPageItemButton::setPageItemIDData(const dtpPageItemIDData& id) {
  dtpPageItemGroup::setPageItemIDData(id);
  if (buttonHelper) buttonHelper->setPageItemIDData(id);
}

int dtpPageItemButton::applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap,
                                       int* mountCount, dtpTemplateItem* parent) {
  if (!buttonHelper) return 0;
  dtpPageItemGroup::applyToTemplate(placeData, flag, itemMap, mountCount, parent);
  updateButton();
  return 1;
}
