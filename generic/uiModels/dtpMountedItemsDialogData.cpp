#include "dtpMountedItemsDialogData.h"

#include <cmath>
#include <iterator>

namespace {

// -1, 0 or 1; not-a-number after every number.
int compareMountedCoordinate(double a, double b) {
  const bool aNaN = std::isnan(a);
  const bool bNaN = std::isnan(b);
  if (aNaN || bNaN) return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
  return a < b ? -1 : (b < a ? 1 : 0);
}

const dtpMountedCell& emptyMountedItem() {
  static const dtpMountedCell item;
  return item;
}

}  // namespace

bool dtpMountedItemsDialogData::KeyOrder::operator()(const dtpMountedCellKey& a, const dtpMountedCellKey& b) const {
  for (const auto& [x, y] :
       {std::pair{a.left, b.left}, std::pair{a.top, b.top}, std::pair{a.right, b.right}, std::pair{a.bottom, b.bottom}})
    if (const int order = compareMountedCoordinate(x, y); order != 0) return order < 0;
  return a.cellID < b.cellID;
}

dtpMountedItemsDialogData::Items& dtpMountedItemsDialogData::items() {
  static Items table;
  return table;
}

dtpMountedCell* dtpMountedItemsDialogData::find(std::size_t index) {
  if (index >= items().size()) return nullptr;
  return &std::next(items().begin(), static_cast<std::ptrdiff_t>(index))->second;
}

void dtpMountedItemsDialogData::setItems(const dtpMountedCellTable& source) {
  items().clear();
  for (const auto& [key, item] : source) items().insert_or_assign(key, item);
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
  if (dtpMountedCell* item = find(index)) item->flag = chosen;
}

bool dtpMountedItemsDialogData::isChosen(std::size_t index) { return getItem(index).flag; }

const std::set<dtpPageItemIDData>& dtpMountedItemsDialogData::getItemMap(std::size_t index) {
  return getItem(index).items;
}
