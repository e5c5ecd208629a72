/*
 * Makes a new rectangular graphic frame in a host document. The setters only collect the
 * rectangle, document and layer name; create() checks them, finds or adds the layer and draws the
 * frame. After that the two getters hand out helpers for the new item. One object makes at most
 * one frame, and fCreated guards this.
 */
#include "inZOLTPageItemAssetNewHelper.h"

#include "IDocument.h"
#include "IPageItems.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemHelper.h"

namespace {
// The least width and height of a frame, in points.
constexpr double kLeastSize = 18;
}  // namespace

// Each axis is corrected on its own. Left 10 with right 5 gives right 28, and top 20 with bottom
// 20 gives bottom 38; a valid axis keeps its values.
bool inZOLTPageItemAssetNewHelper::setLocation(const dtpDocPoint& topLeft, double right, double bottom) {
  fLeft = topLeft.x;
  fTop = topLeft.y;
  fRight = right;
  fBottom = bottom;
  if (fRight <= fLeft || fBottom <= fTop)
    dtpLogErrorAlert(DTP_SRC, "inZOLTPageItemAssetNewHelper::setLocation size is 0");
  if (fRight <= fLeft) fRight = fLeft + kLeastSize;
  if (fTop >= fBottom) fBottom = fTop + kLeastSize;
  fLocationSet = true;
  return true;
}

bool inZOLTPageItemAssetNewHelper::setDocument(const dtpDocument* document) {
  auto* docHelper = document ? dynamic_cast<inZOLTDocumentHelper*>(document->getDocumentHelper()) : nullptr;
  if (!docHelper) {
    dtpSoftwareAssert(DTP_SRC, "docHelper");
    return false;
  }
  // Assigned only after the cast succeeded, so a failed call leaves an earlier document in place.
  fDocument = docHelper->getDocumentRef();
  return true;
}

// Only stores the wish; the layer is looked up, or added, in create(). An unknown name therefore
// shows up there and not here.
bool inZOLTPageItemAssetNewHelper::setLayer(const std::wstring& name, bool create) {
  fLayerName = name;
  fCreateLayer = create;
  return true;
}

bool inZOLTPageItemAssetNewHelper::create() {
  // Answers true for a repeated call after success, without drawing a second frame, and false
  // while the rectangle, the document or the layer name is missing.
  if (!fLocationSet || fCreated || !fDocument.GetDataBase() || fLayerName.empty()) return fCreated;
  IDataBase* db = fDocument.GetDataBase();
  UID layerUID = inZOLTLogicUtils::getLayerUID(db, fDocument.GetUID(), toPMString(fLayerName), fCreateLayer);
  if (layerUID == kInvalidUID) return false;
  InterfacePtr<IDocumentLayer> docLayer(db, layerUID);
  if (!docLayer) {
    dtpSoftwareAssert(DTP_SRC, "docLayer");
    return false;
  }
  // No frame is put on a locked layer.
  if (docLayer->IsLocked()) return false;
  UIDRef parent;
  PMRect rect(fLeft, fTop, fRight, fBottom);
  InterfacePtr<IPMUnknown> document(fDocument, PMIID(IDocument::kDefaultIID));
  // The parent starts as a null reference and is filled in by this call, so it must come before
  // the spline is created.
  if (!inZOLTLogicUtils::getPageItemCreateData(parent, rect, docLayer, document)) return false;
  InterfacePtr<IPathUtils> pathUtils(static_cast<IPathUtils*>(UtilsBoss::QueryUtils(PMIID(IPathUtils::kDefaultIID))));
  if (!pathUtils) {
    dtpSoftwareAssert(DTP_SRC, "pathUtils");
    return false;
  }
  UIDRef frame = pathUtils->CreateRectangleSpline(parent, rect, 2, 1, inZOLTCompatUtils::makeCoordinateSpaceKind2());
  // A reference without a database means no frame was made; fCreated then stays false and create()
  // may be called again.
  if (frame.GetDataBase()) {
    fItem = frame;
    fCreated = true;
  }
  return fCreated;
}

// Null until create() has succeeded; after that, each call makes a new helper over the same item.
dtpPageItemHelper* inZOLTPageItemAssetNewHelper::getPageItemHelper() const {
  return fCreated ? new inZOLTPageItemHelper(fItem) : nullptr;
}

dtpPageItemAssetHelper* inZOLTPageItemAssetNewHelper::getAssetHelper() const {
  return fCreated ? new inZOLTPageItemAssetHelper(fItem) : nullptr;
}

// Takes rectangle and layer name from an existing item, as an alternative to setLocation and
// setLayer. A null item changes nothing and answers whether a rectangle is already set. The
// layer's create flag is not touched.
bool inZOLTPageItemAssetNewHelper::setLocationFromItem(const dtpPageItem* item) {
  if (!item) return fLocationSet;
  double left, top, right, bottom;
  // An item whose bounds cannot be read gives no rectangle to take.
  if (!item->getBounds(left, top, right, bottom, false, false)) return false;
  fLeft = left;
  fTop = top;
  fRight = right;
  fBottom = bottom;
  fLayerName = item->getLayerName();
  // Only a text item also supplies the document; for other items setDocument is still needed
  // before create().
  if (item->getTextHelper()) {
    // The text frame is the item's own host frame.
    auto* frameHelper = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper());
    if (frameHelper) fDocument = inZOLTLogicUtils::getDocumentUIDRef(frameHelper->getFrameUIDRef().GetDataBase());
  }
  fLocationSet = true;
  return true;
}

// Both need the story of a host text frame, which the host's text items do
// not hand out yet: after the guards they report the missing story.
bool inZOLTPageItemAssetNewHelper::createInline(const dtpPageItem* textItem, int32_t, double, double) {
  // A rectangle already set marks this object for a free frame, so the inline route is refused and
  // the answer is just fCreated.
  if (fLocationSet || !textItem || fCreated || !textItem->getTextHelper()) return fCreated;
  dtpSoftwareAssert(DTP_SRC, "textModel");
  return false;
}

bool inZOLTPageItemAssetNewHelper::makeInline(const dtpPageItem* textItem, int32_t, const dtpPageItemIDData& source) {
  if (fLocationSet || !textItem || fCreated || !textItem->getTextHelper() ||
      !inZOLTLogicUtils::getUIDRef(source).GetDataBase())
    return fCreated;
  dtpSoftwareAssert(DTP_SRC, "textModel");
  return false;
}
