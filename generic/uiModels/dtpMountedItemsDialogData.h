#pragma once
// The table behind the remount-items and unlock-items dialog: the mounted
// items of the front document as the logic plug-in delivers them, addressed by
// their position in key order, with the rows the user chose. Out-of-range
// positions answer shared empty defaults.

#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "dtpDocumentHelper.h"

class dtpMountedItemsDialogData {
 public:
  using Items = dtpMountedCellTable;

  // The table carries no data of its own; every operation is static.
  static dtpMountedItemsDialogData getInstance() { return {}; }

  static void setItems(const dtpMountedCellTable& items);
  static bool isValidIndex(std::size_t index);
  static std::size_t getNumItems();
  // References stay valid until the next setItems.
  static const dtpMountedCellKey& getItemKey(std::size_t index);
  static const dtpMountedCell& getItem(std::size_t index);
  static const std::wstring& getFirstText(std::size_t index);
  static const std::wstring& getSecondText(std::size_t index);
  static bool getStateFlag(std::size_t index);
  static void setChosen(std::size_t index, bool chosen);
  static bool isChosen(std::size_t index);
  static const std::set<dtpPageItemIDData>& getItemMap(std::size_t index);

 private:
  static Items& items();
  static dtpMountedCell* find(std::size_t index);
};
