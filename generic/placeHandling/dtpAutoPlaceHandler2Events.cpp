#include "dtpAutoPlaceHandler2.h"

// Neutral bodies until the event handling is filled in.

void dtpAutoPlaceHandler2::update(Subject*) {}

std::pair<bool, std::wstring> dtpAutoPlaceHandler2::getValue(const std::wstring&) { return {false, L""}; }

int32_t dtpAutoPlaceHandler2::setValue(const std::wstring&, const std::wstring&) { return 0; }

void dtpAutoPlaceHandler2::handleAfterAddPageEvent() {}

void dtpAutoPlaceHandler2::handleAfterMountEvent() {}

void dtpAutoPlaceHandler2::handleCompletedMountItemsEvent() {}

void dtpAutoPlaceHandler2::handleAfterRelocateMountItemsEvent() {}

void dtpAutoPlaceHandler2::handleSplitMountedItemEvent() {}

void dtpAutoPlaceHandler2::handleBeforeCopyTemplateToDesinationEvent() {}

void dtpAutoPlaceHandler2::setPlaceData(const dtpMount::Info& info, const dtpZOLTObjectRef& requestObject, bool,
                                        int32_t) {
  fPlaceData.clearPlaceEntries();
  fPlaceData.addObjectPlace(info.object.objectID.empty() ? requestObject : info.object);
  fPlaceData.setOverrideDefaultTemplate(true);
}

void dtpAutoPlaceHandler2::recordMountedItem(dtpPageItem*, bool) {}

int32_t dtpAutoPlaceHandler2::tracePerformMount(int32_t result, const dtpMount::Response&) { return result; }

dtpZOLTObjectRef dtpAutoPlaceHandler2::getTopSectionID(const dtpZOLTObjectRef& object) { return object; }

void dtpAutoPlaceHandler2::extendSectionHistory(int64_t) {}

int32_t dtpAutoPlaceHandler2::getNextRunCount() const { return 0; }
