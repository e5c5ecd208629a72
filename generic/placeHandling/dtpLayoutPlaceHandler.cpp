#include "dtpLayoutPlaceHandler.h"

#include "dtpPageItem.h"
#include "dtpPageItemIteratorFilter.h"

// Neutral bodies: the class is there for its callers to build against.

const dtpPageItemIteratorFilter& dtpLayoutPlaceHandler::pickFilter() {
  static const dtpPageItemIteratorFilter filter(1, 1, 1, 0, 0, 0, 1, 0, 0, 0);
  return filter;
}

const dtpPageItemIteratorFilter& dtpLayoutPlaceHandler::childFilter() {
  static const dtpPageItemIteratorFilter filter(1, 1, 1, 1, 1, 0, 1, 0, 0, 0);
  return filter;
}

dtpLayoutPlaceHandler::dtpLayoutPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc,
                                             dtpPlaceData* placeData)
    : dtpPlaceHandler(templateDoc, destDoc, placeData) {}

dtpLayoutPlaceHandler::~dtpLayoutPlaceHandler() = default;

void dtpLayoutPlaceHandler::deleteItems(std::set<dtpPageItem*>& items) {
  for (dtpPageItem* item : items) delete item;
  items.clear();
}

bool dtpLayoutPlaceHandler::place() { return false; }
bool dtpLayoutPlaceHandler::performPlaceOfPlaceData(bool, double, double) { return false; }
bool dtpLayoutPlaceHandler::copyItems(std::vector<dtpPageItem*>&, bool, double, double) { return true; }
void dtpLayoutPlaceHandler::markPlacedItems(const std::vector<dtpPageItem*>&, double, double) {}
std::set<dtpPageItem*> dtpLayoutPlaceHandler::buildItemsToCopy(dtpPageInfo::Rect&, int32_t&, double&, double&) {
  return {};
}
void dtpLayoutPlaceHandler::validatePlaceLocation(const dtpPageInfo::Rect&) {}
bool dtpLayoutPlaceHandler::isItemToProcess(dtpPageItem*, int32_t) { return false; }
int dtpLayoutPlaceHandler::getItemState(dtpPageItem*, const dtpPageItemIteratorFilter&) { return kNotServerItem; }
void dtpLayoutPlaceHandler::checkRelinkNeeded(dtpPageItem*) {}
void dtpLayoutPlaceHandler::relinkVersion(dtpPageItem*) {}
void dtpLayoutPlaceHandler::renumberSections(dtpZOLTDocDataHolder&, std::map<int64_t, int64_t>&, dtpPageItem*) {}
