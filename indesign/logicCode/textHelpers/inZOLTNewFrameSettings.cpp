/*
 * Collects a new frame's rectangle, document and layer in separate calls, then hands them together
 * to the host-side search for a parent. Document, layer and location must be stored before that
 * search, which reads them unchecked.
 */
#include "inZOLTNewFrameSettings.h"

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"

namespace {
// The least width and height of a frame, in points.
constexpr double kLeastSize = 18;
}  // namespace

void inZOLTNewFrameSettings::storeLocation(const dtpDocPoint& topLeft, double right, double bottom,
                                           const char* sizeAlert) {
  fLeft = topLeft.x;
  fTop = topLeft.y;
  fRight = right;
  fBottom = bottom;
  // Tested before the repair and once for both directions, so one alert covers both. With left 100
  // and right 90, right becomes 118.
  if (fRight <= fLeft || fBottom <= fTop) dtpLogErrorAlert(DTP_SRC, sizeAlert);
  if (fRight <= fLeft) fRight = fLeft + kLeastSize;
  if (fBottom <= fTop) fBottom = fTop + kLeastSize;
  fLocationSet = true;
}

bool inZOLTNewFrameSettings::storeDocument(const dtpDocument* document) {
  auto* docHelper = document ? dynamic_cast<inZOLTDocumentHelper*>(document->getDocumentHelper()) : nullptr;
  if (!docHelper) {
    dtpSoftwareAssert(DTP_SRC, "docHelper");
    return false;
  }
  fDocument = docHelper->getDocumentRef();
  return true;
}

void inZOLTNewFrameSettings::storeLayer(const std::wstring& name, bool create) {
  fLayerName = name;
  fCreateLayer = create;
}

bool inZOLTNewFrameSettings::findParent(UIDRef& parent, PMRect& rect) const {
  // Goes into the search as the new frame's own rectangle.
  rect = PMRect(fLeft, fTop, fRight, fBottom);
  return inZOLTLogicUtils::getNewFrameParent(fDocument, toPMString(fLayerName), fCreateLayer, rect, parent);
}
