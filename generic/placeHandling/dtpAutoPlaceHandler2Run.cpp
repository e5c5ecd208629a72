#include "dtpAutoPlaceHandler2.h"

// Neutral bodies until the run is filled in.

std::wstring dtpAutoPlaceHandler2::perform() { return fParams.toXML(); }

void dtpAutoPlaceHandler2::prepareToPerform(bool) {}

void dtpAutoPlaceHandler2::performMounts(int32_t&) {}

void dtpAutoPlaceHandler2::removePaginatedItemsFromPage(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&,
                                                        const std::wstring&, bool, bool) {}

std::vector<uint32_t> dtpAutoPlaceHandler2::getItemsInColumn(int32_t, const dtpPlaceData&, const dtpPagePlaceData&) {
  return {};
}
