/*
 * Gives access by row number to one shared table of mounted items. setItems replaces the whole
 * table; find turns a position into an entry or null, and getItem turns that null into a shared
 * empty item for the text and flag readers. The user's choice is kept in the flag of the entry
 * itself.
 */
#include "dtpMountedItemsDialogData.h"

#include <iterator>

namespace {

const dtpMountedCell& emptyMountedItem() {
  static const dtpMountedCell item;
  return item;
}

}  // namespace

dtpMountedItemsDialogData::Items& dtpMountedItemsDialogData::items() {
  static Items table;
  return table;
}

dtpMountedCell* dtpMountedItemsDialogData::find(std::size_t index) {
  if (index >= items().size()) return nullptr;
  // Steps forward from the first entry, so index 2 is the third. The range test above keeps
  // std::next from passing the end.
  return &std::next(items().begin(), static_cast<std::ptrdiff_t>(index))->second;
}

void dtpMountedItemsDialogData::setItems(const dtpMountedCellTable& source) {
  // The flags are replaced too: an earlier choice survives only if the source carries it.
  items() = source;
}

bool dtpMountedItemsDialogData::isValidIndex(std::size_t index) { return index < items().size(); }

std::size_t dtpMountedItemsDialogData::getNumItems() { return items().size(); }

const dtpMountedCellKey& dtpMountedItemsDialogData::getItemKey(std::size_t index) {
  static const dtpMountedCellKey emptyKey;
  if (index >= items().size()) return emptyKey;
  return std::next(items().begin(), static_cast<std::ptrdiff_t>(index))->first;
}

const dtpMountedCell& dtpMountedItemsDialogData::getItem(std::size_t index) {
  const dtpMountedCell* item = find(index);
  return item ? *item : emptyMountedItem();
}

const std::wstring& dtpMountedItemsDialogData::getFirstText(std::size_t index) { return getItem(index).objectID; }

const std::wstring& dtpMountedItemsDialogData::getSecondText(std::size_t index) { return getItem(index).mountSource; }

bool dtpMountedItemsDialogData::getStateFlag(std::size_t index) { return getItem(index).locked; }

void dtpMountedItemsDialogData::setChosen(std::size_t index, bool chosen) {
  // Goes through find and not getItem, so a bad index changes nothing.
  if (dtpMountedCell* item = find(index)) item->flag = chosen;
}

bool dtpMountedItemsDialogData::isChosen(std::size_t index) { return getItem(index).flag; }

const std::set<dtpPageItemIDData>& dtpMountedItemsDialogData::getItemMap(std::size_t index) {
  return getItem(index).items;
}
