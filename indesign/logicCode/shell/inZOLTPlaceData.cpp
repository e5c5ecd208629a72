/*
 * Registers the implementation that hands out its place request by reference, so callers change
 * the stored one.
 */
#include "inZOLTPlaceData.h"

#include "HostRegistry.h"

const ImplementationID kinZOLTPlaceDataImpl{0xA7A05};

ZHOST_IMPLEMENTATION(inZOLTPlaceData, 0xA7A05);

inZOLTPlaceData::inZOLTPlaceData(IPMUnknown* boss) : CPMUnknown(boss) {}
