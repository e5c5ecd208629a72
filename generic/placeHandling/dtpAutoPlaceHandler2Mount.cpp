#include "dtpAutoPlaceHandler2.h"

#include "dtpZOLTCommandSequence.h"

CurrentMountRecord* gCurrentMount = nullptr;

CurrentMountRecord::CurrentMountRecord(std::unique_ptr<dtpZOLTCommandSequence> sequence)
    : fSequence(std::move(sequence)) {
  gCurrentMount = this;
}

CurrentMountRecord::~CurrentMountRecord() {
  if (fSequence) fSequence->end();
  gCurrentMount = nullptr;
}

void dtpAutoPlaceHandler2::getMountResponse(const dtpMount::Request&, dtpMount::Response&) {}

dtpMount::Request dtpAutoPlaceHandler2::initMountRequest(const dtpZOLTObjectRef& object, int32_t nthInSection,
                                                         int32_t) {
  dtpMount::Request request;
  request.object = object;
  request.nthInSection = nthInSection;
  return request;
}

bool dtpAutoPlaceHandler2::handleItemMount(dtpMount::Response&, dtpMount::Request&, bool, bool, std::wstring&, double,
                                           double, double, dtpZOLTObjectRef&, std::wstring&, bool, bool, bool) {
  return true;
}

int32_t dtpAutoPlaceHandler2::performMountResponse(const dtpMount::Response&, const dtpMount::Request&, int32_t,
                                                   bool, double, double, double, std::wstring&, dtpZOLTObjectRef&,
                                                   std::wstring&, bool, bool) {
  return kNothingMounted;
}

void dtpAutoPlaceHandler2::rollbackDocument(int32_t, const dtpMount::Request&) {}

void dtpAutoPlaceHandler2::addPagesAfter(int32_t, int32_t) {}

int32_t dtpAutoPlaceHandler2::classifyObjectType(const std::wstring& typeID) const {
  if (typeID == fPublicationTypeID || typeID == fVersionTypeID) return 0;
  if (typeID == fSectionTypeID) return 1;
  return 2;
}

void dtpAutoPlaceHandler2::justifyStartPage(int32_t, int32_t) {}

void dtpAutoPlaceHandler2::preMountBalanceFailed() {}
