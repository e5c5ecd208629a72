#include "dtpPlaceHandler.h"

#include "dtpDocument.h"
#include "dtpPlaceData.h"

namespace {
dtpPlaceHandler::PlaceAdaptor* gCurrentAdaptor = nullptr;
}

dtpPlaceHandler::PlaceAdaptor* dtpPlaceHandler::getCurrentAdaptor() { return gCurrentAdaptor; }
void dtpPlaceHandler::setCurrentAdaptor(PlaceAdaptor* adaptor) { gCurrentAdaptor = adaptor; }

double dtpPlaceHandler::PlacePosition::x() const { return fPlaceData->getX(); }
double dtpPlaceHandler::PlacePosition::y() const { return fPlaceData->getY(); }
void dtpPlaceHandler::PlacePosition::setX(double x) { fPlaceData->setX(x); }
void dtpPlaceHandler::PlacePosition::setY(double y) { fPlaceData->setY(y); }
void dtpPlaceHandler::PlacePosition::set(double x, double y) { fPlaceData->setMountPosition(x, y); }

dtpPlaceHandler::dtpPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData)
    : fPlacePosition(placeData),
      fSnapToColumn(placeData->getSnapToColumn()),
      fUseFreeSpace(placeData->getUseFreeSpace()),
      fTemplateDoc(templateDoc),
      fDestDoc(destDoc),
      fDestHelper(destDoc ? destDoc->getDocumentHelper() : nullptr),
      fPlaceData(placeData) {}

dtpPlaceHandler::~dtpPlaceHandler() = default;

bool dtpPlaceHandler::getNextColumnData() { return false; }

bool dtpPlaceHandler::getNextActiveColumnData(bool, bool, double, double) { return false; }

bool dtpPlaceHandler::placeCurrentEntry(dtpDocument*, dtpPlaceData&, const std::wstring&) { return false; }

bool dtpPlaceHandler::placeProperty(dtpDocument*, dtpPlaceData&, bool, const std::wstring&) { return false; }

bool dtpPlaceHandler::placeObject(dtpDocument*, dtpPlaceData&) { return false; }

bool dtpPlaceHandler::openDocFromCache(dtpPlaceData&, dtpDocument*&, dtpDocument*) { return false; }

bool dtpPlaceHandler::checkPublicationTemplate(dtpDocument*, const std::vector<dtpVersionDetail>&) { return true; }

void dtpPlaceHandler::writePlaceScript(dtpDocument*, dtpPlaceData&) {}

std::vector<dtpVersionDetail> dtpPlaceHandler::getVersionMapping(const std::vector<std::wstring>&, dtpDocument*) {
  return {};
}

void dtpPlaceHandler::applyItemsToTemplate(const std::set<dtpPageItem*>&, const dtpPlaceData&,
                                           const dtpZOLTObjectRef&, const std::vector<dtpVersionDetail>&) {}

void dtpPlaceHandler::deletePageItems(const std::set<dtpPageItem*>& items) {
  for (dtpPageItem* item : items)
    if (item) item->destroy();
}

std::vector<dtpVersionDetail> dtpPlaceHandler::getVersionMapping() { return {}; }

bool dtpPlaceHandler::checkLayerVersionMatch(const std::vector<dtpVersionDetail>&) { return false; }

bool dtpPlaceHandler::getColumnAtPosition() { return false; }

void dtpPlaceHandler::addUsedSpace(dtpPageItem*) {}

void dtpPlaceHandler::setPlaceY(double y) { fPlacePosition.setY(y); }

void dtpPlaceHandler::deleteTemplateItems(std::vector<dtpTemplateItem*>&) {}

void dtpPlaceHandler::prefetchForItems(const std::vector<dtpTemplateItem*>&) {}
