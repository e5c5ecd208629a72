#include "dtpGalleyPlaceHandler.h"

#include "dtpPageItem.h"
#include "dtpPageItemIteratorFilter.h"

// Neutral bodies: the class is there for its callers to build against.

const dtpPageItemIteratorFilter& dtpGalleyPlaceHandler::itemFilter() {
  static const dtpPageItemIteratorFilter filter(1, 1, 1, 0, 0, 0, 1, 0, 0, 0);
  return filter;
}

dtpGalleyPlaceHandler::dtpGalleyPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc,
                                             dtpPlaceData* placeData)
    : dtpPlaceHandler(templateDoc, destDoc, placeData) {}

dtpGalleyPlaceHandler::~dtpGalleyPlaceHandler() = default;

bool dtpGalleyPlaceHandler::place() { return false; }
std::unique_ptr<dtpPageItem> dtpGalleyPlaceHandler::locateSrcItem(const dtpVersionDetail&, bool) { return nullptr; }
int dtpGalleyPlaceHandler::placeIntoDestination(const dtpPageItemIteratorFilter&, const std::wstring&, dtpPageItem*) {
  return kNoDestination;
}
bool dtpGalleyPlaceHandler::hasKeyLetter() { return false; }
