// Mounting server assets into an asset frame: matching, relinking, importing,
// sizing and arranging its images.

#include <algorithm>
#include <cmath>

#include "IPageItems.h"
#include "ILinks.h"
#include "IinZOLTPageItemData.h"
#include "dtpAssetDetail.h"
#include "dtpRelinkAssetHandler.h"
#include "dtpUpdateCounts.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTAssetUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemAssetHelperInternal.h"
#include "inZOLTPageItemHelper.h"

using namespace inZOLTAssetFrame;

namespace {
// The folder context comes from the holder passed in, not from the asset. mountAsset passes the
// frame's data, while reimportAsset passes the image's own stored data.
std::wstring assetPath(const dtpZOLTPageItemDataHolder& data, const dtpAssetDetail& asset) {
  return inZOLTAssetUtils::getAssetDetailIncID(data.getContextID(), data.getWorkspaceID(), asset, false);
}

dtpZOLTPageItemDataHolder dataOf(const UIDRef& item) { return inZOLTPageItemHelper(item).getZOLTPageItemData(); }

// Keeps only the UIDs, so all items must belong to db.
UIDList listOf(IDataBase* db, const std::vector<UIDRef>& items) {
  UIDList list(db);
  for (const UIDRef& item : items) list.Append(item.GetUID());
  return list;
}

// A scale of 0 or below (no room left in the frame, an image without size)
// would flatten or mirror the image and put it outside the frame: refused.
bool usableScale(double percent) {
  // NaN already fails the comparison with 0; the isfinite test is there for infinity, which a
  // division by an image width or height of 0 produces.
  if (percent > 0 && std::isfinite(percent)) return true;
  dtpLogMessage(DTP_SRC, kLogError, "asset scale %g%% refused\n", percent);
  return false;
}
}  // namespace

// The holder is taken by value, so the caller's copy stays as it was. The version stored here is
// what mountAssets compares on its next run, which lets an unchanged asset keep its image without
// a relink.
void inZOLTPageItemAssetHelper::markAsset(const UIDRef& item, dtpZOLTPageItemDataHolder data,
                                          const dtpZOLTPageItemDataHolder& frameData,
                                          const dtpAssetDetail& asset) const {
  data.copyContextFrom(frameData);
  data.RO = asset.assetRef;
  data.RV = asset.version;
  inZOLTPageItemHelper(item).setZOLTPageItemData(data);
}

bool inZOLTPageItemAssetHelper::fitAssetToFrame(const UIDRef& item, int32_t count, double gap, bool across) {
  if (getDataLinkRefList().IsEmpty()) return true;
  InterfacePtr<IGeometry> frameGeom;
  if (fItem.GetDataBase()) frameGeom = InterfacePtr<IGeometry>(fItem);
  if (!frameGeom) {
    dtpSoftwareAssert(DTP_SRC, "frameGeom");
    return false;
  }
  PMRect frame = frameGeom->GetPathBoundingBox();
  double available = across ? double(frame.Width()) : double(frame.Height());
  // The gaps lie between the items, one fewer than the items. A frame 320 wide with 3 items and a
  // gap of 10 leaves (320 - 20) / 3 = 100 for each, so an image 200 wide is scaled to 50 percent.
  if (count != 0) available = (available - (count - 1) * gap) / count;
  PMRect box = boundsIn(item, CoordinateSpace::kParent, across ? 0 : 1);
  double size = across ? double(box.Width()) : double(box.Height());
  if (std::fabs(size - available) <= kEdgeTolerance) return true;
  // A size of 0 gives 0 percent instead of a division by zero, and usableScale then refuses it.
  double percent = size > 0 ? available / size * 100 : 0;
  double largest = inZOLTPageItemHelper(fItem).getZOLTPageItemData().getAssetSizeValue();
  // The size value acts as a ceiling: 30 lowers a computed 50 to 30, while 80 leaves it at 50.
  // Zero or less sets no ceiling.
  if (largest > 0 && largest <= percent) percent = largest;
  return usableScale(percent) && scaleItemCmd(item, percent);
}

bool inZOLTPageItemAssetHelper::fitAssetToFrameWidth(const UIDRef& item, int32_t count, double gap) {
  return fitAssetToFrame(item, count, gap, true);
}

bool inZOLTPageItemAssetHelper::fitAssetToFrameHeight(const UIDRef& item, int32_t count, double gap) {
  return fitAssetToFrame(item, count, gap, false);
}

bool inZOLTPageItemAssetHelper::scaleAssetToFrame(const UIDRef& item, int32_t count) {
  if (getDataLinkRefList().IsEmpty()) {
    dtpLogMessage(DTP_SRC, kLogError, "scaleAssetToFrame failed - asset list size %d\n", 0);
    return false;
  }
  const dtpZOLTPageItemDataHolder& stored = inZOLTPageItemHelper(fItem).getZOLTPageItemData();
  PMRect frame = boundsIn(fItem, CoordinateSpace::kInner, 1);
  PMRect box = boundsIn(item, CoordinateSpace::kParent, 0);
  double width = frame.Width(), height = frame.Height();
  // Only the direction in which the images follow one another is shared out. With MAA set, a width
  // of 210, two images and a GAP of 10, each gets 100 of the width and the full height.
  if (count >= 2) {
    double gaps = (count - 1) * stored.GAP;
    if (stored.MAA)
      width = (width - gaps) / count;
    else
      height = (height - gaps) / count;
  }
  // The tighter direction decides, so the image fits in both and keeps its proportions: room of
  // 100 by 150 for an image of 200 by 200 gives 0.5 and 0.75, and 0.5 is used.
  double scale = std::min(width / double(box.Width()), height / double(box.Height()));
  double largest = stored.getAssetSizeValue();
  if (largest > 0) scale = std::min(scale, largest / 100);
  // Scales within 0.0001 of 1 are left alone, so repeated runs do not keep transforming an image
  // that already fits.
  if (std::fabs(scale - 1) <= 1e-4) return true;
  return usableScale(scale * 100) && scaleItemCmd(item, scale * 100);
}

bool inZOLTPageItemAssetHelper::sizeItem(const UIDRef& item, const dtpZOLTPageItemDataHolder& stored, int32_t count,
                                         bool newlyImported) {
  // A count of 0 hands over the whole side. In the width options, three images above one another
  // each get the full width, while three side by side get a third each, less the gaps; the height
  // options work the other way round.
  switch (stored.getAssetSizeOption()) {
    case 0:
    case 3:
    case 6:
      return fitAssetToFrameWidth(item, stored.MAA ? count : 0, stored.GAP);
    case 1:
    case 7:
      return fitAssetToFrameHeight(item, stored.MAA ? 0 : count, stored.GAP);
    case 4:
    case 8:
      return scaleAssetToFrame(item, count);
    default: {
      // A size value of 0 means no size was given: the image keeps its own.
      double value = stored.getAssetSizeValue();
      if (value == 0) return true;
      // A new image is taken to stand at 100 percent, so the value is applied directly and 100
      // needs no command.
      if (newlyImported) return value == 100 || (usableScale(value) && scaleItemCmd(item, value));
      double current = getItemScale(item);
      if (std::fabs(current - value) <= kEdgeTolerance) return true;
      // scaleItemCmd works from the present size, so the target is converted: from 50 to 75
      // percent means scaling by 150. The current scale is tested first because it is the divisor.
      return usableScale(current) && usableScale(100 * value / current) && scaleItemCmd(item, 100 * value / current);
    }
  }
}

// Moves the insertion point beyond an image that stays where it is. The maximum is used because
// the images are met in child order, not by position, and the point must not fall back behind one
// already passed.
void inZOLTPageItemAssetHelper::advancePastItem(const UIDRef& item, Arrangement& at, bool across, double gap) const {
  PMRect frame = boundsIn(fItem, CoordinateSpace::kInner, 1);
  PMRect box = boundsIn(item, CoordinateSpace::kParent, 1);
  // The frame's inner space is the parent space of its images, so the two boxes can be subtracted.
  // With the frame's left edge at 0, an image ending at 100 and a gap of 10, the next image starts
  // at 110.
  double right = double(box.Right()) - double(frame.Left()) + gap;
  double bottom = double(box.Bottom()) - double(frame.Top()) + gap;
  if (across) {
    at.x = std::max(at.x, right);
    at.edge = std::max(at.edge, bottom);
  } else {
    at.y = std::max(at.y, bottom);
    at.edge = std::max(at.edge, right);
  }
}

// Expects the item to lie at the insertion point already and to have its final size, because its
// present bounds decide whether it fits in the row or column.
bool inZOLTPageItemAssetHelper::arrangeItem(const UIDRef& item, Arrangement& at, bool across, double gap) {
  PMRect f = boundsIn(fItem, CoordinateSpace::kInner, 1);
  PMRect r = boundsIn(item, CoordinateSpace::kParent, 1);
  // Across: x runs along the row, y down the rows; down: the other way round.
  double itemStart = across ? r.Left() : r.Top(), itemEnd = across ? r.Right() : r.Bottom();
  double frameStart = across ? f.Left() : f.Top(), frameEnd = across ? f.Right() : f.Bottom();
  double crossStart = across ? r.Top() : r.Left(), crossEnd = across ? r.Bottom() : r.Right();
  double frameCross = across ? f.Top() : f.Left();
  // These are references into at, so writing to them moves the insertion point itself.
  double& along = across ? at.x : at.y;
  double& next = across ? at.y : at.x;
  // An image that starts at the frame's edge stays there even if it is too long, because a new row
  // would give it no more room. In that case the next image begins a new row.
  if (itemEnd <= frameEnd + kEdgeTolerance || std::fabs(itemStart - frameStart) <= kEdgeTolerance) {
    at.edge = std::max(at.edge, crossEnd - frameCross + gap);
    if (itemEnd <= frameEnd + kEdgeTolerance) {
      along += itemEnd - itemStart + gap;
    } else {
      next = at.edge;
      along = 0;
    }
    return true;
  }
  // It sticks out: it starts the next row (column).
  double edge = at.edge;
  // Example across, with the frame's corner at 0, a width of 300, a gap of 10 and an edge of 110:
  // an image 100 wide and 80 high at x 220 would end at 320, so it moves by -220 and +110. The
  // next image then goes to x 110, y 110, and the edge becomes 110 + 80 + 10 = 200.
  double alongMove = frameStart - itemStart, crossMove = edge - (crossStart - frameCross);
  bool moved = inZOLTPageItemHelper::move(item, CoordinateSpace::kParent, across ? alongMove : crossMove,
                                          across ? crossMove : alongMove);
  next = edge;
  along = itemEnd - itemStart + gap;
  at.edge = edge + crossEnd - crossStart + gap;
  return moved;
}

// A skipped file also returns true but leaves item untouched, so callers must look at item to
// learn whether an image was added.
bool inZOLTPageItemAssetHelper::mountAsset(const dtpAssetDetail& asset, Arrangement& at,
                                           const dtpZOLTPageItemDataHolder& frameData,
                                           const dtpZOLTPageItemDataHolder& stored, int32_t count, UIDRef& item) {
  UIDRef imported;
  if (importAssetCmd(assetPath(frameData, asset), imported)) return true;  // no file: skipped
  if (!imported.GetDataBase()) return false;
  if (!placeItemCmd(imported, 0, 0)) return false;
  if ((at.x != 0 || at.y != 0) && !inZOLTPageItemHelper::move(imported, CoordinateSpace::kParent, at.x, at.y))
    return false;
  // Sizing comes before arranging, since arrangeItem measures the image. Scaling keeps the
  // top-left corner in place, so the move made above stays valid.
  if (!sizeItem(imported, stored, count, true)) return false;
  if (!arrangeItem(imported, at, stored.MAA, stored.GAP)) return false;
  dtpZOLTPageItemDataHolder data = dataOf(imported);
  data.A = frameData.A;
  markAsset(imported, data, frameData, asset);
  item = imported;
  return true;
}

// Works in passes: images whose reference matches an asset are kept and relinked if needed, other
// images are deleted or reused for the remaining assets, and assets still left are imported. A
// failed asset makes the result false but does not stop the others. An empty asset list also gives
// false, though the frame's images are still deleted.
bool inZOLTPageItemAssetHelper::mountAssets(const std::vector<dtpAssetDetail>& assets,
                                            const dtpZOLTPageItemDataHolder& frameData, dtpPageItemHelper*,
                                            bool replace, bool arrange) {
  InterfacePtr<IinZOLTPageItemData> itemData;
  if (fItem.GetDataBase()) itemData = InterfacePtr<IinZOLTPageItemData>(fItem);
  if (!itemData) {
    dtpSoftwareAssert(DTP_SRC, "itemData");
    return false;
  }
  const dtpZOLTPageItemDataHolder stored = itemData->getPageItemData();
  const int32_t count = int32_t(assets.size());
  bool result = !assets.empty();
  bool placed = false;
  // Anything reimported, placed or deleted: one asset update for the frame.
  bool changed = false;
  std::vector<dtpAssetDetail> remaining(assets);
  std::vector<UIDRef> unmatched;
  Arrangement at;

  UIDList items = getDataLinkRefList();
  // Runs from the last child to the first, so unmatched holds the last child first, and reuse
  // below takes the images in that order.
  for (int32 i = items.Length() - 1; i >= 0; --i) {
    UIDRef item = items.GetRef(i);
    dtpZOLTPageItemDataHolder data = dataOf(item);
    auto asset = std::find_if(remaining.begin(), remaining.end(),
                              [&](const dtpAssetDetail& a) { return a.assetRef == data.RO; });
    if (asset == remaining.end()) {
      unmatched.push_back(item);
      continue;
    }
    // The frame's context has to be stored on the image before the call, because reimportAsset
    // builds the file path from the image's own data.
    if (replace || asset->version != data.RV) {
      data.copyContextFrom(frameData);
      inZOLTPageItemHelper(item).setZOLTPageItemData(data);
      if (!reimportAsset(item, *asset, frameData)) result = false;
      changed = true;
    }
    // A matched image is neither moved nor resized; later images are only made to start beyond it.
    advancePastItem(item, at, stored.MAA, stored.GAP);
    // Each asset serves one image. A second image with the same reference needs a second entry in
    // the list, or it ends up unmatched.
    remaining.erase(asset);
  }

  bool noCommand = false;
  // When replacing, the unmatched images go before anything is placed, so none is reused. A host
  // without delete command ends the whole call, whereas a failed deletion is only noted in the
  // result.
  if (replace && !unmatched.empty()) {
    if (!deleteItems(listOf(fItem.GetDataBase(), unmatched), &noCommand)) {
      if (noCommand) return false;
      result = false;
    } else {
      changed = true;
    }
    // Without this, the loop below would reuse images just deleted.
    unmatched.clear();
  }

  UIDRef firstReused;
  for (const dtpAssetDetail& asset : remaining) {
    if (!unmatched.empty()) {
      UIDRef item = unmatched.front();
      unmatched.erase(unmatched.begin());
      bool ok = reimportAsset(item, asset, frameData);
      if (ok) changed = true;
      // The steps are chained through ok, so after a failed move or sizing the image is not
      // arranged.
      if (ok && arrange) {
        if (at.x != 0 || at.y != 0) ok = inZOLTPageItemHelper::move(item, CoordinateSpace::kParent, at.x, at.y);
        ok = ok && sizeItem(item, stored, count, false) && arrangeItem(item, at, stored.MAA, stored.GAP);
      }
      if (!firstReused.GetDataBase()) firstReused = item;
      if (!ok) result = false;
      continue;
    }
    UIDRef item;
    if (!mountAsset(asset, at, frameData, stored, count, item)) {
      result = false;
      continue;
    }
    // A missing file is no failure, but it does not count as a placed image either.
    if (!item.GetDataBase()) continue;
    placed = true;
    // New images take over the text wrap of the first reused one, so both behave alike in the
    // layout.
    if (arrange && firstReused.GetDataBase()) {
      InterfacePtr<ITextWrapUtils> wrapUtils(
          static_cast<ITextWrapUtils*>(UtilsBoss::QueryUtils(PMIID(ITextWrapUtils::kDefaultIID))));
      wrapUtils->CopyTextWrap(firstReused, item);
    }
  }

  // Reached when there were more unmatched images than remaining assets: with three images and one
  // asset, one is reused and two are deleted here.
  if (!unmatched.empty()) {
    if (deleteItems(listOf(fItem.GetDataBase(), unmatched), &noCommand)) {
      changed = true;
    } else {
      if (noCommand) return false;
      result = false;
    }
  }

  // Aligning comes first because it measures against the frame's right edge, which
  // sizeFrameToContent may move. Both are left out after a failure.
  if (result && (placed || arrange)) {
    alignContent(stored.IA);
    int32_t option = frameData.getAssetSizeOption();
    if (option == 0 || option == 1 || option == 5 || option == 8) sizeFrameToContent();
  }
  // Counts once per call however many images were touched, and also when the result is false,
  // since some images may have changed all the same.
  if (changed || placed) dtpUpdateCounts::getInstance().incrementCount(dtpUpdateCounts::kAssetUpdate);
  return result;
}

bool inZOLTPageItemAssetHelper::reimportAsset(UIDRef& item, const dtpAssetDetail& asset,
                                              const dtpZOLTPageItemDataHolder& frameData) {
  // Read before relinking, because the image may afterwards be a different item; this data is then
  // written to it.
  dtpZOLTPageItemDataHolder former = dataOf(item);
  std::wstring path = assetPath(former, asset);
  if (!fileIsPresent(path)) {
    dtpLogMessage(DTP_SRC, kLogError, "image file not found %ls\n", path.c_str());
    return false;
  }
  UIDRef link = getLinkedObject(item);
  if (!link.GetDataBase()) return false;
  IDataBase* db = item.GetDataBase();
  InterfacePtr<ILinkManager> linkManager(inZOLTLogicUtils::getDocumentUIDRef(db));
  if (!linkManager) {
    dtpSoftwareAssert(DTP_SRC, "linkManager");
    return false;
  }
  InterfacePtr<ILink> hostLink(link);
  if (!hostLink) {
    dtpSoftwareAssert(DTP_SRC, "link");
    return false;
  }
  InterfacePtr<ILinkResource> linkResource(db, hostLink->GetResource());
  if (!linkResource) {
    dtpSoftwareAssert(DTP_SRC, "linkResource");
    return false;
  }
  IDFile file = assetFile(path);
  UIDRef relinked = link;
  // With an unchanged path the old link stays valid and serves for the search below, so the image
  // still receives the asset's new version.
  if (linkResource->GetPath() == file.path()) {
    dtpLogMessage(DTP_SRC, kLogInfo, "Asset Path has not changed.  No need to relink asset %ls\n", path.c_str());
  } else {
    InterfacePtr<IURIUtils> uriUtils(queryUtils<IURIUtils>());
    InterfacePtr<ILinkUtils> linkUtils(queryUtils<ILinkUtils>());
    ErrorCode code = linkUtils->RelinkLink(link, uriUtils->FileToURI(file), &relinked);
    if (code != kSuccess) {
      std::string text = ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
      dtpLogErrorAlert(DTP_SRC, "RelinkLink failed (%d : %s)\n", int(code), text.c_str());
      // The global error outlasts this call, so it is cleared once its text has been read; the
      // return value carries the failure.
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
      return false;
    }
  }
  // The list is read again because relinking can exchange the image. The one holding the relinked
  // link is the right one, and item changes only when it is found, so a failed call leaves the
  // caller's reference as it was.
  UIDList items = getDataLinkRefList();
  for (int32 i = 0; i < items.Length(); ++i) {
    InterfacePtr<IDataLinkReference> reference(items.GetRef(i));
    if (!reference || reference->GetLinkUID() != relinked.GetUID()) continue;
    item = items.GetRef(i);
    markAsset(item, former, frameData, asset);
    return true;
  }
  return false;
}

// Registers each image's asset for relinking before trying it, and marks it as relinked only after
// reimportAsset succeeds. An image whose reference is not among the assets therefore stays
// registered without being marked here.
void inZOLTPageItemAssetHelper::resetAssetPath(const std::vector<dtpAssetDetail>& assets) {
  InterfacePtr<IinZOLTPageItemData> itemData;
  if (fItem.GetDataBase()) itemData = InterfacePtr<IinZOLTPageItemData>(fItem);
  if (!itemData) {
    dtpSoftwareAssert(DTP_SRC, "itemData");
    return;
  }
  const dtpZOLTPageItemDataHolder stored = itemData->getPageItemData();
  UIDList items = getDataLinkRefList();
  for (int32 i = items.Length() - 1; i >= 0; --i) {
    UIDRef item = items.GetRef(i);
    const dtpZOLTObjectRef ref = dataOf(item).RO;
    dtpRelinkAssetHandler::getInstance().addAssetToRelink(ref);
    auto asset = std::find_if(assets.begin(), assets.end(), [&](const dtpAssetDetail& a) { return a.assetRef == ref; });
    if (asset != assets.end() && reimportAsset(item, *asset, stored))
      dtpRelinkAssetHandler::getInstance().setAssetRelinked(asset->assetRef);
  }
}
