#include "dtpPagePickupPlaceHandler.h"

#include "dtpCachedDoc.h"
#include "dtpObjectDetail.h"

// Neutral bodies: the class is there for its callers to build against.

std::unique_ptr<dtpPagePickupPlaceHandler> dtpPagePickupPlaceHandler::create(dtpDocument*, dtpPlaceData*,
                                                                             const dtpObjectDetail&) {
  return nullptr;
}

dtpPagePickupPlaceHandler::dtpPagePickupPlaceHandler(std::unique_ptr<dtpCachedDoc> source, dtpDocument* destDoc,
                                                     dtpPlaceData* placeData, int32_t pageNumber)
    : dtpLayoutPlaceHandler(source.get(), destDoc, placeData), fPageNumber(pageNumber), fSource(std::move(source)) {}

dtpPagePickupPlaceHandler::~dtpPagePickupPlaceHandler() {
  fSource.reset();
  fTemplateDoc = nullptr;
}

bool dtpPagePickupPlaceHandler::pickup(dtpFlatPlanHandler&, const dtpObjectDetail&, const double*) { return false; }
std::set<dtpPageItem*> dtpPagePickupPlaceHandler::buildItemsToCopy(dtpPageInfo::Rect&, int32_t&, double&, double&) {
  return {};
}
void dtpPagePickupPlaceHandler::markPlacedItems(const std::vector<dtpPageItem*>&, double, double) {}
