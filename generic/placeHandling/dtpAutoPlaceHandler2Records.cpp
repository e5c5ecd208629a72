#include "dtpAutoPlaceHandler2.h"

ItemColumnLocation::ItemColumnLocation(dtpDocumentHelper* docHelper, const std::wstring& sectionID, int32_t nth)
    : fDocHelper(docHelper), fSectionID(sectionID), fNth(nth) {}

const dtpPageInfo& ItemColumnLocation::getPageInfo(int32_t) {
  static dtpPageInfo empty;
  return empty;
}

bool ItemColumnLocation::calcColumnLocation(dtpPageItem*, int32_t&, double&, double&, double&) { return false; }

void ItemColumnLocation::trackFirstItem(dtpPageItem*, bool&, int32_t&, dtpDocPoint&) {}

bool PageMountRecord::recordItem(dtpPageItem*, const dtpZOLTPlaceDataHolder&, bool, int32_t) { return false; }

void PageMountRecord::rollbackItem(dtpPageItem*) {}

bool PageMountRecord::isDifferentSectionNthMountedLater(int32_t, const std::wstring&, int32_t) const {
  return false;
}

void PageMountRecord::countItemsBefore(int32_t, int32_t& nthOnPage, int32_t& nthInColumn, double, double) const {
  nthOnPage = 0;
  nthInColumn = 0;
}

int32_t PageMountRecord::getLastContinuedPage(int32_t pageIndex) const { return pageIndex; }

int32_t PageMountRecord::deleteTrailingEmptyPages(int32_t, dtpDocumentHelper* docHelper) {
  return docHelper != nullptr ? docHelper->getNumPages() : 0;
}

void PageMountRecord::shiftPages(int32_t, int32_t) {}

bool PageMountRecord::hasColumnsFrom(int32_t pageIndex) const {
  for (auto it = fPages.lower_bound(pageIndex); it != fPages.end(); ++it) {
    if (!it->second.empty()) return true;
  }
  return false;
}

bool PageMountRecord::hasItemsAfter(int32_t pageIndex) const {
  for (auto it = fPages.upper_bound(pageIndex); it != fPages.end(); ++it) {
    for (const auto& column : it->second) {
      if (!column.second.empty()) return true;
    }
  }
  return false;
}
