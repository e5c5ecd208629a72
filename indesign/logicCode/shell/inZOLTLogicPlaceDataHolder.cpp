/*
 * Replaces the held place record only when the new one differs, with no dirty marking or streaming
 * involved.
 */
#include "inZOLTLogicPlaceDataHolder.h"

#include "HostRegistry.h"

const ImplementationID kinZOLTLogicPlaceDataHolderImpl{0xA7A1E};

ZHOST_IMPLEMENTATION(inZOLTLogicPlaceDataHolder, 0xA7A1E);

inZOLTLogicPlaceDataHolder::inZOLTLogicPlaceDataHolder(IPMUnknown* boss) : CPMUnknown(boss) {}

void inZOLTLogicPlaceDataHolder::setDataHolder(const dtpZOLTPlaceDataHolder& newHolder) {
  if (newHolder == holder) return;
  holder = newHolder;
}
