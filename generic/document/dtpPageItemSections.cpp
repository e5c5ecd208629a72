#include "dtpPageItem.h"
#include "dtpPlaceData.h"

// Filled in with the section passes: template sections, section parts, reflow and splitting.

bool dtpPageItem::adjustSplitPosition(double /*limit*/, double* /*position*/, bool /*fromEnd*/,
                                      bool /*trySplitFrame*/) {
  return false;
}

bool dtpPageItem::reflowItems(const std::vector<dtpPageItem*>& /*items*/, double /*limit*/) { return true; }

bool dtpPageItem::reflowItems(double limit) { return reflowItems(fMountedItems, limit); }

bool dtpPageItem::reflowItems(const std::vector<dtpPageItem*>& /*items*/) { return true; }

bool dtpPageItem::reflowItemsRTL(const std::vector<dtpPageItem*>& /*items*/,
                                 const dtpZOLTPageItemDataHolder& /*linkData*/, double /*limit*/) {
  return true;
}

void dtpPageItem::handleCopiedSection(dtpTemplateItem* /*templateItem*/, const dtpZOLTObjectRef& /*objectRef*/,
                                      dtpTemplateItemIDMap& /*itemMap*/) {}

void dtpPageItem::replaceContents(dtpPageItem* /*item*/, const dtpObjectDetail& /*objectDetail*/) {}

void dtpPageItem::updateAddItems(const std::vector<dtpObjectDetail>& /*details*/, bool /*forced*/, double /*x*/,
                                 double /*y*/, std::set<dtpZOLTObjectRef>& /*used*/) {}

void dtpPageItem::updateSection(const dtpUpdateOptions& /*options*/) {}

bool dtpPageItem::canSplit(bool /*strict*/, double* /*position*/, bool /*fromEnd*/) { return false; }

bool dtpPageItem::reflowMountedItems() { return true; }

dtpPageItem* dtpPageItem::split(bool& done, double /*position*/) {
  done = true;
  return nullptr;
}

int dtpPageItem::processTemplateSection(dtpPlaceData& /*placeData*/, dtpTemplateItemIDMap& /*itemMap*/,
                                        int* mountCount, dtpTemplateItem* /*parent*/) {
  if (mountCount) *mountCount = 0;
  return 1;
}

void dtpPageItem::handleTemplateSection(dtpTemplateItemIDMap& /*itemMap*/, dtpTemplateItem* /*parent*/) {}

bool dtpPageItem::finishTemplateSection() { return true; }

bool dtpPageItem::layerActionForSection(const dtpLayerVersionMap& /*layerMap*/, bool /*flag*/, int /*kind*/,
                                        bool /*contextChanged*/) {
  return true;
}
