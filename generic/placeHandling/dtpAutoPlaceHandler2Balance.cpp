#include "dtpAutoPlaceHandler2.h"

// Neutral bodies until column balancing is filled in: no balancing.

bool dtpAutoPlaceHandler2::checkForColumnBalancing() { return true; }

bool dtpAutoPlaceHandler2::checkColumnModelChange(dtpDocument&, dtpPlaceData&, dtpDocument&) { return false; }

bool dtpAutoPlaceHandler2::loadBalancedPagePlaceData() { return false; }

bool dtpAutoPlaceHandler2::preMountBalance() { return true; }

bool dtpAutoPlaceHandler2::postMountBalance() { return true; }

bool dtpAutoPlaceHandler2::checkItemsPaginatedAreBalanceable() { return true; }

bool dtpAutoPlaceHandler2::doColumnBalancing(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&) { return true; }

bool dtpAutoPlaceHandler2::columnBalancingHasFailed(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&) {
  return true;
}

bool dtpAutoPlaceHandler2::makeInitialBalanceAttempt(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&,
                                                     const std::wstring&) {
  return false;
}

bool dtpAutoPlaceHandler2::columnBalancingStart(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&) { return false; }

double dtpAutoPlaceHandler2::getColumnUsedHeight(const std::vector<uint32_t>&, const dtpPlaceData&) { return 0; }

void dtpAutoPlaceHandler2::imposeBalancedBottom(dtpPagePlaceData&) const {}

void dtpAutoPlaceHandler2::recordRestartPoint(const dtpPlaceData::LastPlacedPositionData&, const dtpPlaceData&) {}
