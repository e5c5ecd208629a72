// The place entry: a property straight into the frame at the place position,
// or objects one by one through the handler made for each.

#include <map>
#include <memory>

#include "dtpCachedDoc.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpGalleyPlaceHandler.h"
#include "dtpLayoutPlaceHandler.h"
#include "dtpModularPlaceHandler.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemAssetNew.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpPlaceData.h"
#include "dtpPlaceHandler.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPageFactory.h"
#include "indtpZOLTUtils.h"

// The place entry is part of the place handler and reports under its source file.
#undef DTP_SRC
// The macro expands at each use, so the reported line and function are those of the call in this
// file, although the name is that of the other source.
#define DTP_SRC "generic/placeHandling/dtpPlaceHandler.cpp", __LINE__, __func__

namespace {

constexpr const char* kCategory = "dtpPlaceHandler";
// The kind getObjectKind gives an asset object.
constexpr int32_t kAssetKind = 2;
// Entries of this text type go into an asset frame; placeCurrentEntry also gives it to entries
// whose object turns out to be an asset.
constexpr int32_t kAssetTextType = 2;
// Size of a new frame unless the asset size option says otherwise.
constexpr double kNewFrameSize = 100;

void traceEntry(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// The frame a property goes into: text frames for values, tables and groups
// of attributes, asset frames for assets; groups are entered.
dtpPageItemIteratorFilter propertyFilter(bool isAsset) {
  // The first two flags are opposites, so a search accepts either text frames or asset frames, not
  // both.
  return dtpPageItemIteratorFilter(!isAsset, isAsset, false, true, true, true, true, false, false, false);
}

// Where a new frame for a property goes: at the place position, snapped to
// its column, sized by the asset size option.
struct NewFrameRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The columns matter only for snapping and for the width in columns. If the page has none, x stays
// at the place position and the frame keeps its default size unless options 0, 1, 6 or 7 change
// it.
NewFrameRect newFrameRect(dtpDocument& document, dtpPlaceData& placeData) {
  dtpPagePlaceData page;
  document.getColumnData(dtpDocPoint{placeData.getX(), placeData.getY()}, page, false);
  const dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  if (balance.balancingActive && balance.balanceMode == 3 && balance.currentBalancePage == balance.pageToBalanceFrom)
    for (dtpPagePlaceData::Column& column : page.columns) column.bottom = balance.balancedBottom;

  double x = placeData.getX();
  const double y = placeData.getY();
  for (const dtpPagePlaceData::Column& column : page.columns) {
    // Same choice as in getColumnAtPosition: the first column that does not end left of x. The
    // loop stops there whether or not x is snapped.
    if (column.right < x) continue;
    if (placeData.getSnapToColumn()) x = column.left;
    break;
  }
  // The options below change one edge at most, so the other dimension stays at the default. At
  // position 50/80 the frame starts as 50 to 150 by 80 to 180; option 0 with value 240 moves only
  // the right edge, to 290.
  NewFrameRect rect{x, y, x + kNewFrameSize, y + kNewFrameSize};
  const double value = placeData.getAssetSizeValue();
  switch (placeData.getAssetSizeOption()) {
    case 0:
    case 6:
      if (value > 0) rect.right = x + value;
      break;
    case 1:
    case 7:
      if (value > 0) rect.bottom = y + value;
      break;
    case 3: {
      // As wide as the first n columns.
      const auto n = static_cast<int64_t>(value);
      if (value > 0 && n >= 1 && static_cast<std::size_t>(n) <= page.columns.size()) {
        rect.right = x + (page.columns[static_cast<std::size_t>(n - 1)].right - page.columns.front().left);
        // This changes the caller's place data, so the later place call and the copy taken in
        // placeProperty see option 0.
        placeData.setAssetSizeOption(0);
      }
      break;
    }
    default:
      break;
  }
  return rect;
}

// Location, document and layer are set before create(), which makes the frame from them. Null
// means that the frame could not be created; the item object is freed on that path.
std::unique_ptr<dtpPageItem> createPropertyFrame(dtpDocument* document, dtpPlaceData& placeData, bool isAsset) {
  const NewFrameRect rect = newFrameRect(*document, placeData);
  const dtpDocPoint topLeft{rect.left, rect.top};
  if (isAsset) {
    std::unique_ptr<dtpPageItemAssetNew> frame = inZOLTPageFactory::createPageItemAssetNew();
    frame->setLocation(topLeft, rect.right, rect.bottom);
    frame->setDocument(document);
    frame->setLayer(placeData.getLayer(), false);
    if (!frame->create()) return nullptr;
    return frame;
  }
  std::unique_ptr<dtpPageItemTextNew> frame = inZOLTPageFactory::createPageItemTextNew();
  frame->setLocation(topLeft, rect.right, rect.bottom);
  frame->setDocument(document);
  frame->setLayer(placeData.getLayer(), false);
  if (!frame->create()) return nullptr;
  return frame;
}

void alertLayerMismatch(const std::wstring& version, const std::wstring& layer, const std::wstring& mounted) {
  dtpLogErrorAlert(DTP_SRC,
                   "Mounting version \"%ls\" on layer \"%ls\" would cause a mismatch. Version \"%ls\" is already "
                   "mounted on this layer",
                   version.c_str(), layer.c_str(), mounted.c_str());
}

// The handler for the current entry: galley, layout or modular; never null.
std::unique_ptr<dtpPlaceHandler> makeHandler(dtpDocument* templateDoc, dtpDocument* destination,
                                             dtpPlaceData& placeData) {
  // The galley test comes first, so an entry with mount type 3 still gets the galley handler when
  // it is placed in a galley.
  if (placeData.getPlaceInGalley())
    return std::make_unique<dtpGalleyPlaceHandler>(templateDoc, destination, &placeData);
  if (placeData.getMountType() == 3)
    return std::make_unique<dtpLayoutPlaceHandler>(templateDoc, destination, &placeData);
  return std::make_unique<dtpModularPlaceHandler>(templateDoc, destination, &placeData);
}

}  // namespace

// Chooses between property and object placement by text type. Type 2 goes straight to an asset
// frame, types 1, 3, 7 and 8 to a text frame, and the rest are placed as objects, where layerName
// plays no part.
bool dtpPlaceHandler::placeCurrentEntry(dtpDocument* document, dtpPlaceData& placeData, const std::wstring& layerName) {
  traceEntry("dtpPlaceHandler::placeCurrentEntry");
  if (!placeData.hasCurrentEntry()) return false;
  dtpObjectRetrievalInterface::getInstance().clearCache(false);

  int32_t textType = placeData.getCurrentTextType();
  if (textType != kAssetTextType) {
    // With mount type 0 the object's kind overrides the text type: an entry of type 1 whose object
    // is an asset goes into an asset frame. For other mount types the kind is not looked up.
    if (placeData.getMountType() == 0 &&
        dtpDBInterface::getObjectKind(placeData.getCurrentObjectRef()) == kAssetKind)
      textType = kAssetTextType;
    if (textType == 1 || textType == 3 || textType == 7 || textType == 8)
      return placeProperty(document, placeData, false, layerName);
    if (textType != kAssetTextType) return placeObject(document, placeData);
  }
  return placeProperty(document, placeData, true, layerName);
}

// Uses the frame found at the position or makes one, settles the layer's version, places the
// content and then marks the frame. The version test comes before the content goes in, so a
// refused placement leaves an existing frame as it was.
bool dtpPlaceHandler::placeProperty(dtpDocument* document, dtpPlaceData& placeData, bool isAsset,
                                    const std::wstring& layerName) {
  traceEntry("dtpPlaceHandler::placeProperty");
  // A recorded placement replayed before any document opened has none: asking
  // it for the layer took the host down.
  if (!document) return false;
  // layerName narrows this search only; a new frame is made on the layer held in the place data.
  std::unique_ptr<dtpPageItem> frame = inZOLTPageFactory::findPageItemAtPosition(
      document, placeData.getX(), placeData.getY(), propertyFilter(isAsset), layerName);
  // Remembered so that a version mismatch removes only a frame made here, never one that was
  // already in the document.
  bool created = false;
  if (!frame) {
    if (!document->canCreateOnLayer(placeData.getLayer(), false)) return false;
    frame = createPropertyFrame(document, placeData, isAsset);
    if (!frame) return false;
    created = true;
  }

  bool versionCheck = false;
  if (placeData.hasCurrentEntry()) {
    const dtpZOLTObjectRef& object = placeData.getCurrentObjectRef();
    // Entries that refer to a plain attribute, or to no complete object reference, skip the
    // template check, the alert for a missing version and the marking at the end.
    if (!object.objectID.empty() && !object.objectTypeID.empty() && object.objectTypeID != L"Attribute") {
      checkPublicationTemplate(document, dtpVersionInterface::getInstance().getMapping(placeData.getVersionIDs()));
      versionCheck = true;
    }
  }

  const std::wstring& version = placeData.getVersionDetail().versionObjectID;
  const std::wstring layer = frame->getLayerName();
  // Read after the template check, because that check may itself have changed the versions on the
  // layers.
  const dtpLayerVersionMap mounted = document->getMountedLayerVersionData();
  const auto onLayer = mounted.find(layer);
  // A layer without a mounted version accepts any version. On a layer that has one, even an empty
  // version counts as a mismatch.
  if (onLayer != mounted.end() && !onLayer->second.versionID.empty() && onLayer->second.versionID != version) {
    alertLayerMismatch(version, layer, onLayer->second.versionID);
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLayerMismatchKey");
    if (created) frame->destroy();
    return false;
  }
  // A missing version is only reported; the placement goes on.
  if (version.empty() && versionCheck) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTNoVersionMountedKey");

  // Copied before the place call, so the marking below works with the entry as it stood, whatever
  // placing does to placeData.
  dtpPlaceData placed(placeData);
  if (!frame->place(placeData, placeData.getX(), placeData.getY())) return false;

  dtpDocumentHelper* helper = document->getDocumentHelper();
  if (versionCheck && helper) {
    std::set<dtpPageItem*> mountedItems;
    helper->getMountedItems(mountedItems, placed.getCurrentObjectRef());
    // If the object is already mounted in the document, the new frame is marked with the position
    // recorded there instead of the current place position.
    if (!mountedItems.empty()) {
      const dtpZOLTPlaceDataHolder record = (*mountedItems.begin())->getPlaceDataHolder();
      placed.setMountPosition(record.X, record.Y);
    }
    // The lookup hands these objects over to the caller. Deleting them frees the item objects; the
    // frames in the document stay.
    for (dtpPageItem* item : mountedItems) delete item;
    helper->markPlacedItems(placed, {frame.get()}, dtpLayerVersionMap());
  }
  // Moves past the last entry: one property placement uses up the whole list.
  placeData.setCurrentIndex(placeData.getPlaceEntryCount());
  return true;
}

// Each round opens the entry's template, mounts it through a new handler, moves the position down
// and goes to the next entry. The first failure ends the loop, and entries placed before it stay
// placed.
bool dtpPlaceHandler::placeObject(dtpDocument* document, dtpPlaceData& placeData) {
  traceEntry("dtpPlaceHandler::placeObject");
  checkPublicationTemplate(document, dtpVersionInterface::getInstance().getMapping(placeData.getVersionIDs()));
  bool result = true;
  if (!placeData.hasCurrentEntry()) return true;

  dtpZOLTLogicEvent& events = dtpZOLTLogicEvent::getInstance();
  // Zero means no limit. With a limit of 2 and five entries, a call starting at index 0 places
  // entries 0 and 1 and leaves the index at 2, where the next call goes on.
  const int32_t limit = placeData.getEntryLimit();
  for (int32_t placed = 0; limit == 0 || placed < limit; ++placed) {
    dtpLogMessage(DTP_SRC, kLogInfo, "Mount start\n");
    events.raiseBeforeMount(&placeData, document);
    dtpDocument* templateDoc = nullptr;
    // Returns with the index still on the entry whose template did not open.
    if (!openDocFromCache(placeData, templateDoc, document)) return false;
    std::unique_ptr<dtpDocument> templateHolder(templateDoc);
    // A template without helper still runs through its mount and its events
    // (its handler places nothing), then ends the loop on this entry.
    const bool withoutHelper = !templateDoc->getDocumentHelper();
    if (withoutHelper) result = false;

    // document cannot be null from here on, since openDocFromCache opens nothing without one.
    if (dtpDocumentHelper* helper = document->getDocumentHelper()) helper->placementHook();
    std::unique_ptr<dtpPlaceHandler> handler = makeHandler(templateDoc, document, placeData);
    const dtpZOLTObjectRef& object = placeData.getCurrentObjectRef();
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "placing %ls-%ls at %f/%f\n", object.objectID.c_str(),
                          object.objectTypeID.c_str(), placeData.getX(), placeData.getY());
    if (dtpLog::getInstance().isEnabled(kLogDebug, "writePlaceScript")) writePlaceScript(document, placeData);
    // A failure is only noted here, so the after-mount event is still raised and the index still
    // moves past the entry before the loop ends.
    if (!handler->place()) result = false;

    if (!placeData.getPlaceInGalley()) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "ended at %f/%f, increasing by %f\n", placeData.getX(),
                            placeData.getY(), placeData.getMultiplaceGap());
      // Leaves the gap below what was just placed, so that the next entry starts there. It needs
      // the handler's page columns, which is one reason the handler is still alive here.
      placeData.moveDownWithinLimit(handler->getPagePlaceData(), placeData.getMultiplaceGap());
      dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
      if (dtpDocumentHelper* helper = document->getDocumentHelper())
        balance.balanceGap = helper->convertMillimetresToPoints(balance.balanceGapMM);
    }
    // Raised before the handler and the template are released, because listeners receive the
    // handler.
    events.raiseAfterMount(&placeData, document, handler.get());
    dtpLogMessage(DTP_SRC, kLogInfo, "Mount done\n");
    // The order matters: the handler borrows the template document, and its destructor prefetches
    // for the current entry, so it has to go before the template is deleted and before the index
    // moves on.
    handler.reset();
    templateHolder.reset();
    if (withoutHelper) break;

    placeData.setCurrentIndex(placeData.getCurrentIndex() + 1);
    if (!result || !placeData.hasCurrentEntry()) break;
  }
  return result;
}

// Ownership of the opened document passes to the caller through templateDoc. The old document is
// deleted on failure too, and templateDoc is then null, so no stale pointer remains.
bool dtpPlaceHandler::openDocFromCache(dtpPlaceData& placeData, dtpDocument*& templateDoc, dtpDocument* document) {
  traceEntry("dtpPlaceHandler::openDocFromCache");
  std::unique_ptr<dtpCachedDoc> opened;
  if (document) opened = dtpCachedDoc::openPlaceDataDocument(placeData, *document);
  delete templateDoc;
  templateDoc = opened.release();
  if (templateDoc) return true;
  const std::wstring detail = L"Template name: " + placeData.getMountSource() +
                              L" Override default: " + (placeData.getOverrideDefaultTemplate() ? L"1" : L"0") +
                              L" Template path: " + indtpZOLTUtils::getZOLTAppDataHolder().TP;
  dtpAlertWithDetail(DTP_SRC, "0xa7a00kZOLTNoTemplateNotPlaced", detail, kLogWarning);
  return false;
}

// Asks the user about each layer whose mounted version differs from the one about to be placed. A
// document without helper, or with nothing to change, counts as agreed.
bool dtpPlaceHandler::checkPublicationTemplate(dtpDocument* document, const std::vector<dtpVersionDetail>& versions) {
  traceEntry("dtpPlaceHandler::checkPublicationTemplate");
  if (!document || !document->getDocumentHelper()) return true;
  dtpZOLTDocDataHolder data = document->getZOLTDocData();
  // Only a value of 6 goes on. It is set to 3 and stored before the user is asked, so a later call
  // returns here at once, even after a refusal.
  if (data.DL != 6) return true;
  data.DL = 3;
  data.O = dtpZOLTObjectRef();
  data.PO = dtpZOLTObjectRef();
  document->setZOLTDocData(data);

  dtpLayerVersionMap changes;
  for (const auto& [layer, mounted] : document->getMountedLayerVersionData()) {
    if (mounted.versionID.empty()) continue;
    const dtpVersionDetail* governing = nullptr;
    // The search does not stop at a hit, so if several versions map to the same layer, the last
    // one governs it.
    for (const dtpVersionDetail& version : versions)
      for (const auto& [templateLayer, mapping] : version.mappings)
        if (mapping.documentLayer == layer) governing = &version;
    // As in checkLayerVersionMatch, a lone version without mappings stands for every layer. With
    // V1 mounted on a layer and only V2 given, the user is asked whether that layer may change to
    // V2.
    if (!governing && versions.size() == 1 && versions.front().mappings.empty()) governing = &versions.front();
    if (!governing || governing->versionObjectID == mounted.versionID) continue;

    const std::wstring detail = translateString("0xa7a00kZOLTDifferentVersionOnLayer1Key") + L" " +
                                governing->versionObjectID + L" " +
                                translateString("0xa7a00kZOLTDifferentVersionOnLayer2Key") + L" " + layer + L" " +
                                translateString("0xa7a00kZOLTDifferentVersionOnLayer3Key") + L" " +
                                mounted.versionID + L" " + translateString("0xa7a00kZOLTDifferentVersionOnLayer4Key");
    // One refusal drops the changes already accepted for other layers, because they are applied
    // together only after the loop.
    if (!dtpAskOkCancelWithDetail(DTP_SRC, "", detail)) return false;
    dtpLogMessage(DTP_SRC, kLogError,
                  "Found layer version mismatch, updating all objects on layer(%ls) to version(%ls)", layer.c_str(),
                  governing->versionObjectID.c_str());
    dtpLayerVersion& change = changes[layer];
    change.versionID = governing->versionObjectID;
    change.versionContextID = governing->contextID;
    change.workspaceID = governing->workspaceID;
  }
  if (!changes.empty()) document->layerAction(changes, false, 0, false);
  return true;
}

// Applies each item, then its children, with place data that names only the given object and
// carries the version of the item's layer.
void dtpPlaceHandler::applyItemsToTemplate(const std::set<dtpPageItem*>& items, const dtpPlaceData& placeData,
                                           const dtpZOLTObjectRef& objectRef,
                                           const std::vector<dtpVersionDetail>& versions) {
  traceEntry("dtpPlaceHandler::applyItemsToTemplate");
  dtpPlaceData base(placeData);
  base.clearPlaceEntries();
  base.addObjectPlace(objectRef);
  base.getVersionDetails() = versions;

  // Lists the whole set before the first item is applied, so each item is applied with all the
  // others known.
  dtpTemplateItemIDMap itemMap;
  for (dtpPageItem* item : items)
    if (item) itemMap[dtpPageItemIDData(item)] = dtpTemplateItemEntry{true, item, 0};

  // Every child of an item, as the child iterator gives it: text frames,
  // assets and groups.
  const dtpPageItemIteratorFilter childFilter(true, true, true, false, false, false, false, false, false, false);
  // The version detail depends on the layer, so place data is built once per layer and shared by
  // the items on it.
  std::map<std::wstring, dtpPlaceData> byLayer;
  for (dtpPageItem* item : items) {
    const std::wstring layer = item->getLayerName();
    auto found = byLayer.find(layer);
    if (found == byLayer.end()) {
      dtpPlaceData layerData(base);
      layerData.setVersionDetail(dtpDocument::findVersionDetail(versions, layer));
      // The layer's detail alone: setting it also lists its version ID.
      layerData.clearVersionIDs();
      layerData.addObjectPlace(objectRef);
      found = byLayer.emplace(layer, layerData).first;
    }
    dtpPlaceData& data = found->second;
    // A fresh copy for each item, because its children are added below and must not show up in the
    // map of the next item.
    dtpTemplateItemIDMap map(itemMap);
    item->applyToTemplate(data, true, map, nullptr, nullptr);

    // Owns the child objects. The map holds plain pointers to them, so they have to live until the
    // last child has been applied.
    std::vector<std::unique_ptr<dtpPageItem>> children;
    if (std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createChildIterator(childFilter, item)) {
      while (iterator->next())
        if (dtpPageItem* child = iterator->getCurrentItem()) children.emplace_back(child);
    }
    // All children are entered before the first is applied, so each one is applied with its
    // siblings in the map.
    for (const auto& child : children) map[dtpPageItemIDData(child.get())] = dtpTemplateItemEntry{true, child.get(), 0};
    for (const auto& child : children) child->applyToTemplate(data, false, map, nullptr, nullptr);
  }
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
