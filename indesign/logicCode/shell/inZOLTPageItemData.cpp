/*
 * Keeps the link data in a plain member, so replacing it needs no call to mark the object changed.
 */
#include "inZOLTPageItemData.h"

#include "HostRegistry.h"

const ImplementationID kinZOLTPageItemDataImpl{0xA7A02};

ZHOST_IMPLEMENTATION(inZOLTPageItemData, 0xA7A02);

inZOLTPageItemData::inZOLTPageItemData(IPMUnknown* boss) : CPMUnknown(boss) {}

void inZOLTPageItemData::setPageItemData(const dtpZOLTPageItemDataHolder& newHolder) {
  if (newHolder == holder) return;
  holder = newHolder;
}
