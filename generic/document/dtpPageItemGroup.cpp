/*
 * Keeps a group's helper beside the base page item: it is owned here and deleted with the item,
 * and new IDs go to the base first and then to the helper.
 */
#include "dtpPageItemGroup.h"

#include "dtpPageItemGroupHelper.h"

dtpPageItemGroup::dtpPageItemGroup(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper)
    : dtpPageItem(helper), groupHelper(groupHelper) {}

dtpPageItemGroup::~dtpPageItemGroup() { delete groupHelper; }

void dtpPageItemGroup::setPageItemIDData(const dtpPageItemIDData& id) {
  dtpPageItem::setPageItemIDData(id);
  if (groupHelper) groupHelper->setPageItemIDData(id);
}

int dtpPageItemGroup::applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap,
                                      int* mountCount, dtpTemplateItem* parent) {
  if (!groupHelper) return 0;
  // The result of this call is dropped; the answer is that of processTemplateSection.
  dtpPageItem::applyToTemplate(placeData, flag, itemMap, mountCount, parent);
  return processTemplateSection(placeData, itemMap, mountCount, parent);
}

void* dtpPageItemGroup::getExtension() { return groupHelper ? groupHelper->getGroupObject() : nullptr; }

std::string dtpPageItemGroup::getTypeName() const { return "GROUP"; }

// Either lock is enough: the item's own or the host's group flag, which setLocked sets together.
bool dtpPageItemGroup::isLocked() const {
  return dtpPageItem::isLocked() || (groupHelper && groupHelper->getGroupFlag());
}
