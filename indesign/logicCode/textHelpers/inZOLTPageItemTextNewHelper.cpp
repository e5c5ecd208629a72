/*
 * Gathers the settings for one text frame and makes that frame in the host document, either from
 * the stored rectangle, layer and document or on top of an existing page item. The setters fill
 * shared settings, which create() requires before it looks for a parent. Both ways of creating end
 * in createUnder, which records the frame and sets the created flag. After that, further creation
 * calls return true without making a second frame, and the two getters hand out helpers for the
 * recorded one.
 */
#include "inZOLTPageItemTextNewHelper.h"

#include "IDocument.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITextFrame.h"
#include "InterfacePtr.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemTextHelper.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"

bool inZOLTPageItemTextNewHelper::setLocation(const dtpDocPoint& topLeft, double right, double bottom) {
  storeLocation(topLeft, right, bottom, "inZOLTPageItemTextNewHelper::setLocation size is 0");
  return true;
}

// A null item changes nothing and reports whether a location was stored earlier.
bool inZOLTPageItemTextNewHelper::setLocationFromItem(const dtpPageItem* item) {
  if (!item) return fLocationSet;
  item->getBounds(fLeft, fTop, fRight, fBottom, true, false);
  fLayerName = item->getLayerName();
  // The document comes from the database of the item's text frame. An item without a text helper
  // leaves fDocument as it was, so create() then depends on setDocument.
  if (dtpPageItemTextHelper* textHelper = item->getTextHelper())
    fDocument = inZOLTLogicUtils::getDocumentUIDRef(textHelper->getFrameUIDRef().GetDataBase());
  fLocationSet = true;
  return true;
}

bool inZOLTPageItemTextNewHelper::setLayer(const std::wstring& name, bool create) {
  storeLayer(name, create);
  return true;
}

bool inZOLTPageItemTextNewHelper::setDocument(const dtpDocument* document) { return storeDocument(document); }

bool inZOLTPageItemTextNewHelper::create() {
  // Returns true when the frame already exists and false while a setting is still missing.
  if (!fLocationSet || fCreated || !fDocument.GetDataBase() || fLayerName.empty()) return fCreated;
  UIDRef parent;
  PMRect rect;
  if (!findParent(parent, rect)) return false;
  return createUnder(parent, rect);
}

bool inZOLTPageItemTextNewHelper::createFrom(const dtpPageItem* item) {
  if (!item || fCreated) return fCreated;
  auto* itemHelper = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper());
  if (!itemHelper) return false;
  InterfacePtr<IHierarchy> hierarchy;
  UIDRef frame = itemHelper->getFrameUIDRef();
  if (frame.GetDataBase()) hierarchy = InterfacePtr<IHierarchy>(frame);
  if (!hierarchy) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return false;
  }
  InterfacePtr<ILayerUtils> layerUtils(
      static_cast<ILayerUtils*>(UtilsBoss::QueryUtils(PMIID(ILayerUtils::kDefaultIID))));
  InterfacePtr<ISpreadLayer> spreadLayer;
  if (layerUtils) spreadLayer = InterfacePtr<ISpreadLayer>(frame.GetDataBase(), layerUtils->GetLayerUID(hierarchy));
  if (!spreadLayer) {
    dtpSoftwareAssert(DTP_SRC, "spreadLayer");
    return false;
  }
  // A locked layer is a normal refusal, so it raises no assert.
  if (spreadLayer->IsLocked()) return false;
  // The bounds are pasteboard ones; the spread layer shares its spread's coordinates.
  // Taken as they are, the frame would land away from its item on every spread
  // that does not lie at the pasteboard's origin.
  PMRect rect = inZOLTPageItemHelper::getItemBounds(itemHelper->getUIDRef());
  InterfacePtr<ITransform> spreadTransform(frame.GetDataBase(), hierarchy->GetSpreadUID());
  if (spreadTransform) TransformPasteboardRectToInner(spreadTransform, &rect);
  return createUnder(::GetUIDRef(spreadLayer), rect);
}

bool inZOLTPageItemTextNewHelper::createUnder(const UIDRef& parent, const PMRect& rect) {
  UIDRef frame = SDKLayoutHelper().CreateTextFrame(parent, rect);
  // A frame without a database counts as failure and leaves the state untouched, so creation can
  // be tried again.
  if (frame.GetDataBase()) {
    fFrame = frame;
    fCreated = true;
  }
  return fCreated;
}

// Each call allocates a new helper for the same frame.
dtpPageItemHelper* inZOLTPageItemTextNewHelper::getPageItemHelper() const {
  return fCreated ? new inZOLTPageItemHelper(fFrame) : nullptr;
}

dtpPageItemTextHelper* inZOLTPageItemTextNewHelper::getTextHelper() const {
  return fCreated ? new inZOLTPageItemTextHelper(fFrame) : nullptr;
}
