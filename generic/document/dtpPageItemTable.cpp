#include "dtpPageItemTable.h"

#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"

dtpPageItemTable::dtpPageItemTable(dtpPageItemHelper* helper, dtpPageItemTableHelper* tableHelper)
    : dtpPageItem(helper), tableHelper(tableHelper) {}

dtpPageItemTable::~dtpPageItemTable() { delete tableHelper; }

std::unique_ptr<dtpPageItemText> dtpPageItemTable::createTemporaryTextItem(const dtpUpdateOptions*) const {
  return nullptr;
}

bool dtpPageItemTable::canSplit(bool strict, double* position, bool fromEnd) {
  return dtpPageItem::canSplit(strict, position, fromEnd);
}

dtpPageItem* dtpPageItemTable::split(bool& done, double) {
  done = true;
  return nullptr;
}

bool dtpPageItemTable::adjust(double* newBottom, double limit) { return dtpPageItem::adjust(newBottom, limit); }

int dtpPageItemTable::getOversetState() { return 0; }

bool dtpPageItemTable::place(dtpPlaceData&, double, double) { return true; }

void dtpPageItemTable::addPageItemDataTo(dtpQueryHolder&) {}

void dtpPageItemTable::addUpdateQueries(dtpQueryHolder&, const dtpUpdateOptions&, bool) {}

void dtpPageItemTable::addVersionChangeQueries(dtpQueryHolder&, const dtpLayerVersion&, bool) {}

void dtpPageItemTable::collectObjectRefs(std::set<dtpZOLTObjectRef>&) {}

double dtpPageItemTable::getMinimumHeight() { return 0; }

bool dtpPageItemTable::getCellHelpersForRange(int64_t, int64_t, dtpPageItemHelper*&, dtpPageItemTextHelper*&) {
  return false;
}

void dtpPageItemTable::getRefDataAt(int64_t, int64_t, dtpZOLTPageItemDataHolder&) {}

int dtpPageItemTable::applyToTemplate(dtpPlaceData&, bool, dtpTemplateItemIDMap&, int* mountCount,
                                      dtpTemplateItem*) {
  if (mountCount) *mountCount = 0;
  return 1;
}

dtpFrameUpdateData dtpPageItemTable::getUpdateData(dtpQueryHolder& queryHolder, bool writeback) {
  return dtpPageItem::getUpdateData(queryHolder, writeback);
}

void dtpPageItemTable::getMountedLayerVersionData(dtpLayerVersionMap&) {}

void dtpPageItemTable::getSpaceUsage(dtpSpaceUsage&) {}

dtpPageItemTextHelper* dtpPageItemTable::cloneTextHelper() { return nullptr; }

bool dtpPageItemTable::canModify() const { return false; }

std::vector<dtpPageItemIDData> dtpPageItemTable::getPageItemDataList() { return dtpPageItem::getPageItemDataList(); }

bool dtpPageItemTable::isFirstTablePart(const dtpTableRef&) { return true; }

std::string dtpPageItemTable::getTypeName() const { return "TABLE"; }

void dtpPageItemTable::setLocked(bool locked) { dtpPageItem::setLocked(locked); }

bool dtpPageItemTable::isLocked() const { return dtpPageItem::isLocked(); }

int dtpPageItemTable::eraseVersionInformation() { return dtpPageItem::eraseVersionInformation(); }
