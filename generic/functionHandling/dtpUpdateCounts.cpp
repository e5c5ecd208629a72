/*
 * Tallies updates by type in one shared instance and turns the tally into a log line or an alert.
 * Reporting reads the counts without clearing them, so a further run adds to the old figures
 * unless reset comes between. The set of updated items is separate from the counts: adding an item
 * raises no counter.
 */
#include "dtpUpdateCounts.h"

#include <string>

#include "dtpLogFunctions.h"
#include "inZOLTHostGlue.h"

namespace {
const char* const kSource = "generic/dtpUpdateCounts.cpp";

// In the order of the report.
const char* const kCountKeys[dtpUpdateCounts::kUpdateTypeCount] = {
    "0xa7a00kZOLTUpdatedTextKey",          "0xa7a00kZOLTUpdatedAssetsKey",
    "0xa7a00kZOLTUpdatedTablesKey",        "0xa7a00kZOLTUpdatedTemplateSectionsKey",
    "0xa7a00kZOLTUpdatedRepeatAreasKey",   "0xa7a00kZOLTUpdatedAttributeGroupsKey"};
}  // namespace

dtpUpdateCounts& dtpUpdateCounts::getInstance() {
  static dtpUpdateCounts instance;
  return instance;
}

void dtpUpdateCounts::reset() {
  for (int32_t& count : counts) count = 0;
  updatedItems.clear();
}

void dtpUpdateCounts::incrementCount(int32_t type) {
  // Guards the array index: 0 to 5 pass, while -1 or 6 is logged and dropped, even when counting
  // is suspended.
  if (type < 0 || type >= kUpdateTypeCount) {
    dtpLogMessage(kSource, __LINE__, "incrementCount", kLogError, "Unknown type (%d)", type);
    return;
  }
  if (!suspended) ++counts[type];
}

void dtpUpdateCounts::logUpdates(bool showAlert) const {
  std::wstring text;
  for (int32_t type = 0; type < kUpdateTypeCount; ++type)
    if (counts[type] > 0) text += translateString(kCountKeys[type]) + std::to_wstring(counts[type]) + L"\n";
  if (text.empty()) text = L"0\n";
  if (showAlert)
    dtpAlertWithDetail(kSource, __LINE__, "logUpdates", "0xa7a00kZOLTUpdatedItemsKey", text, kLogInfo);
  else
    dtpLogMessage(kSource, __LINE__, "logUpdates", kLogInfo, "%ls", text.c_str());
}

bool dtpUpdateCounts::isItemUpdated(const dtpPageItemIDData& pageItemID) const {
  return updatedItems.count(pageItemID) != 0;
}

void dtpUpdateCounts::addUpdatedItem(const dtpPageItemIDData& pageItemID) { updatedItems.insert(pageItemID); }

void dtpUpdateCounts::addUpdatedPageItem(const dtpPageItem* pageItem) {
  // A null item is ignored, as there is no ID to record.
  if (pageItem) addUpdatedItem(dtpPageItemIDData(pageItem));
}
