/*
 * Reads and changes the linked images that are direct children of one host frame: it reports their
 * links and versions, and deletes, places, scales and aligns them. The methods that work on the
 * existing images start from getDataLinkRefList, which reads the hierarchy afresh, so a list taken
 * earlier does not show later changes. A new image goes through importAssetCmd and then
 * placeItemCmd, which may exchange the caller's item for an image nested inside it; scaling has to
 * use the exchanged item. Changes to the document run as host commands, and edges are compared
 * with kEdgeTolerance so that rounding does not count as a difference.
 */
#include "inZOLTPageItemAssetHelper.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "CmdUtils.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "ILinks.h"
#include "IPageItems.h"
#include "ISession.h"
#include "IinZOLTPageItemData.h"
#include "InterfacePtr.h"
#include "dtpAssetDetail.h"
#include "dtpCellOrigin.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemAssetHelperInternal.h"
#include "inZOLTPageItemHelper.h"

using namespace inZOLTAssetFrame;

// Looks one level deep only, so an image nested inside a child is not listed. A frame without
// database or hierarchy gives an empty list, the same answer as a frame without images.
UIDList inZOLTPageItemAssetHelper::getDataLinkRefList() const {
  UIDList items(fItem.GetDataBase());
  InterfacePtr<IHierarchy> hier;
  if (fItem.GetDataBase()) hier = InterfacePtr<IHierarchy>(fItem);
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return items;
  }
  for (int32 i = 0; i < hier->GetChildCount(); ++i) {
    UID child = hier->GetChildUID(i);
    if (child == fItem.GetUID()) continue;
    if (InterfacePtr<IDataLinkReference>(fItem.GetDataBase(), child)) items.Append(child);
  }
  return items;
}

// Runs one delete command per image, last child first. The first failure ends the loop without
// restoring the images already deleted; a frame without images gives true.
bool inZOLTPageItemAssetHelper::clear() {
  UIDList items = getDataLinkRefList();
  for (int32 i = items.Length() - 1; i >= 0; --i) {
    if (!deleteItems(UIDList(items.GetRef(i)))) return false;
  }
  return true;
}

PMRect inZOLTPageItemAssetHelper::getLocation() const {
  UIDList items = getDataLinkRefList();
  return items.Length() == 1 ? boundsIn(items.GetRef(0), CoordinateSpace::kPasteboard, 0) : PMRect();
}

// The result has exactly one entry in every case. With no image, or with several, that entry is
// the default rectangle of getLocation, so the size of the vector says nothing about the number of
// images.
std::vector<dtpPageItemAssetHelper::Location> inZOLTPageItemAssetHelper::getContentLocations() const {
  PMRect r = getLocation();
  return {Location{r.Left(), r.Top(), r.Right(), r.Bottom()}};
}

// A frame whose lock data cannot be read counts as not modifiable.
bool inZOLTPageItemAssetHelper::canModify() const {
  InterfacePtr<IItemLockData> itemLockData;
  if (fItem.GetDataBase()) itemLockData = InterfacePtr<IItemLockData>(fItem);
  if (!itemLockData) {
    dtpSoftwareAssert(DTP_SRC, "itemLockData");
    return false;
  }
  return !itemLockData->GetLock(1);
}

std::vector<dtpCellOrigin> inZOLTPageItemAssetHelper::getCellOrigins() const { return {}; }

// One image without readable data discards the details gathered so far and returns an empty list,
// so callers get either all images or none.
std::vector<dtpAssetDetail> inZOLTPageItemAssetHelper::getBasicAssetDetails(bool withFile) const {
  std::vector<dtpAssetDetail> details;
  UIDList items = getDataLinkRefList();
  for (int32 i = 0; i < items.Length(); ++i) {
    InterfacePtr<IinZOLTPageItemData> itemData(items.GetRef(i));
    if (!itemData) {
      dtpSoftwareAssert(DTP_SRC, "itemData");
      return {};
    }
    dtpAssetDetail detail;
    detail.assetRef = itemData->getPageItemData().RO;
    detail.version = itemData->getPageItemData().RV;
    // True is the starting value and also what remains when withFile is false or the link leads to
    // no file. Only a file that was resolved and then not found on disk turns it to false.
    detail.reservedFlag = true;
    UIDRef link = withFile ? getLinkedObject(items.GetRef(i)) : UIDRef();
    if (link.GetDataBase()) {
      InterfacePtr<ILink> hostLink(link);
      InterfacePtr<ILinkResource> resource(hostLink ? InterfacePtr<ILinkResource>(link.GetDataBase(), hostLink->GetResource())
                                                    : InterfacePtr<ILinkResource>());
      InterfacePtr<ILinkResourceUtils> resourceUtils(queryUtils<ILinkResourceUtils>());
      IDFile file;
      if (resource && resourceUtils->GetFile(::GetUIDRef(resource), &file)) {
        detail.reservedFlag = FileUtils::DoesFileExist(file);
        detail.reservedText = fromPMString(resource->GetName());
      }
    }
    // Entries count as equal when their toString texts match, so two images with the same text
    // give one entry, the one met first.
    bool seen = std::any_of(details.begin(), details.end(),
                            [&](const dtpAssetDetail& d) { return d.toString() == detail.toString(); });
    if (!seen) details.push_back(detail);
  }
  return details;
}

void inZOLTPageItemAssetHelper::setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) {
  inZOLTPageItemHelper(fItem).setZOLTPageItemData(data);
}

UIDRef inZOLTPageItemAssetHelper::getLinkedObject(const UIDRef& item) const {
  InterfacePtr<ILinkManager> linkManager;
  if (item.GetDataBase()) linkManager = InterfacePtr<ILinkManager>(inZOLTLogicUtils::getDocumentUIDRef(item.GetDataBase()));
  if (!linkManager) {
    dtpSoftwareAssert(DTP_SRC, "linkManager");
    return UIDRef();
  }
  UIDList links(item.GetDataBase());
  // Anything but exactly one link is refused: neither zero nor several links say which one belongs
  // to the image.
  if (linkManager->QueryLinksByObject(item.GetUID(), &links) != 1) {
    dtpLogMessage(DTP_SRC, kLogError, "Unable to find linked object for link");
    return UIDRef();
  }
  return links.GetRef(0);
}

// Being a set, the result holds a file name once even if several images share it. When a host
// object is missing, the names collected up to then are returned.
std::set<std::wstring> inZOLTPageItemAssetHelper::getAssetFilenames() const {
  std::set<std::wstring> names;
  UIDList items = getDataLinkRefList();
  IDataBase* db = fItem.GetDataBase();
  for (int32 i = items.Length() - 1; i >= 0; --i) {
    InterfacePtr<ILinkManager> linkManager(inZOLTLogicUtils::getDocumentUIDRef(db));
    if (!linkManager) {
      dtpSoftwareAssert(DTP_SRC, "linkManager");
      return names;
    }
    UIDList links(db);
    // Less strict than getLinkedObject: an image without links is passed over, and one with
    // several is represented by its first.
    if (linkManager->QueryLinksByObject(items[i], &links) == 0) continue;
    InterfacePtr<ILink> link(links.GetRef(0));
    if (!link) {
      dtpSoftwareAssert(DTP_SRC, "link");
      return names;
    }
    InterfacePtr<ILinkResource> linkResource(db, link->GetResource());
    if (!linkResource) {
      dtpSoftwareAssert(DTP_SRC, "linkResource");
      return names;
    }
    names.insert(fromPMString(linkResource->GetName()));
  }
  return names;
}

// Builds the union of the images' bounds and gives it to the frame. A frame that cannot move and a
// frame without images both return true, since leaving them alone is no failure.
bool inZOLTPageItemAssetHelper::sizeFrameToContent() {
  inZOLTPageItemHelper frame(fItem);
  if (!frame.canMove()) {
    dtpLogMessage(DTP_SRC, kLogWarning, "sizeFrameToContent ignored - frame cannot move");
    return true;
  }
  UIDList items = getDataLinkRefList();
  if (items.IsEmpty()) return true;
  PMRect all = boundsIn(items.GetRef(0), CoordinateSpace::kPasteboard, 0);
  for (int32 i = 1; i < items.Length(); ++i) {
    PMRect r = boundsIn(items.GetRef(i), CoordinateSpace::kPasteboard, 0);
    // Each side only grows outward, and only by more than the tolerance. Images spanning 10 to 60
    // and 50 to 120 give a left edge of 10 and a right edge of 120.
    if (double(r.Left()) < double(all.Left()) - kEdgeTolerance) all.Left(r.Left());
    if (double(r.Top()) < double(all.Top()) - kEdgeTolerance) all.Top(r.Top());
    if (double(r.Right()) > double(all.Right()) + kEdgeTolerance) all.Right(r.Right());
    if (double(r.Bottom()) > double(all.Bottom()) + kEdgeTolerance) all.Bottom(r.Bottom());
  }
  PMRect current = frame.getLocation();
  if (std::fabs(double(current.Width()) - double(all.Width())) < kEdgeTolerance &&
      std::fabs(double(current.Height()) - double(all.Height())) < kEdgeTolerance)
    return true;
  return frame.setLocation(all);
}

// Shifts all images by the same distance, so the gaps between them stay. With the frame's right
// edge at 200 and the rightmost image ending at 150, the distance is 50; alignment 1 halves it to
// 25, other non-zero values use it whole. Content reaching beyond the frame gives a negative
// distance and moves left.
void inZOLTPageItemAssetHelper::alignContent(int32_t alignment) {
  UIDList items = getDataLinkRefList();
  if (alignment == 0 || items.IsEmpty()) return;
  double right = boundsIn(items.GetRef(0), CoordinateSpace::kPasteboard, 0).Right();
  for (int32 i = 1; i < items.Length(); ++i) {
    double r = boundsIn(items.GetRef(i), CoordinateSpace::kPasteboard, 0).Right();
    if (r > right + kEdgeTolerance) right = r;
  }
  double d = double(inZOLTPageItemHelper::getItemBounds(fItem).Right()) - right;
  if (alignment == 1) d /= 2;
  for (int32 i = 0; i < items.Length(); ++i) {
    if (!inZOLTPageItemHelper::move(items.GetRef(i), CoordinateSpace::kPasteboard, d, 0)) {
      dtpLogMessage(DTP_SRC, kLogError, "Align Content Failed");
      return;
    }
  }
}

// False covers two outcomes that only item tells apart: a successful import, where item is set,
// and a command that could not be created or run, where item keeps the caller's value. Pass a null
// item, and test the return value first and item second, as mountAsset does.
bool inZOLTPageItemAssetHelper::importAssetCmd(const std::wstring& path, UIDRef& item) {
  if (!fileIsPresent(path)) {
    dtpLogMessage(DTP_SRC, kLogWarning, "image file not found %ls", path.c_str());
    return true;
  }
  IDataBase* db = fItem.GetDataBase();
  if (!db) {
    dtpSoftwareAssert(DTP_SRC, "db");
    return false;
  }
  InterfacePtr<ICommand> importCmd(CmdUtils::CreateCommand(ClassID(kImportCmdBoss)));
  if (!importCmd) {
    dtpSoftwareAssert(DTP_SRC, "importCmd");
    return false;
  }
  InterfacePtr<IImportCmdData> importCmdData(importCmd);
  if (!importCmdData) {
    dtpSoftwareAssert(DTP_SRC, "importCmdData");
    return false;
  }
  InterfacePtr<IURIUtils> uriUtils(queryUtils<IURIUtils>());
  importCmdData->Set(db, uriUtils->FileToURI(assetFile(path)), 0, 0);
  if (!inZOLTLogicUtils::processCommand(importCmd)) return false;
  const UIDList* imported = importCmd->GetItemList();
  item = imported && !imported->IsEmpty() ? imported->GetRef(0) : UIDRef();
  InterfacePtr<IPageItemTypeUtils> typeUtils(queryUtils<IPageItemTypeUtils>());
  // The type utilities are asked only about an item that exists. A rejected item is set to null,
  // which makes the return below answer true.
  if (item.GetDataBase() && !typeUtils->IsGraphicFrame(item) && !typeUtils->IsGraphic(item)) {
    dtpLogMessage(DTP_SRC, kLogWarning, "Attempted to import none graphic item %ls, ignored\n", path.c_str());
    item = UIDRef();
  }
  return item.GetDataBase() == nil;
}

// Searches depth first and asks the children before the item itself, so for a frame around a
// linked image the image is returned, not the frame. The item itself is the answer only when
// nothing below it carries a link.
UIDRef inZOLTPageItemAssetHelper::findPlaceableItem(const UIDRef& item) {
  InterfacePtr<IHierarchy> hier;
  if (item.GetDataBase()) hier = InterfacePtr<IHierarchy>(item);
  for (int32 i = 0; hier && i < hier->GetChildCount(); ++i) {
    UIDRef found = findPlaceableItem(UIDRef(item.GetDataBase(), hier->GetChildUID(i)));
    if (found.GetDataBase()) return found;
  }
  if (item.GetDataBase() && InterfacePtr<IDataLinkReference>(item)) return item;
  return UIDRef();
}

bool inZOLTPageItemAssetHelper::placeItemCmd(UIDRef& item, double dx, double dy) {
  UIDRef placeable = findPlaceableItem(item);
  if (!placeable.GetDataBase()) return false;
  // The image has to leave its wrapper before the wrapper is destroyed. Afterwards item must name
  // the image, because the old reference points to the destroyed wrapper.
  if (placeable != item) {
    InterfacePtr<ICommand> removeFromHierarchyCmd(CmdUtils::CreateCommand(ClassID(kRemoveFromHierarchyCmdBoss)));
    if (!removeFromHierarchyCmd) {
      dtpSoftwareAssert(DTP_SRC, "removeFromHierarchyCmd");
      return false;
    }
    removeFromHierarchyCmd->SetItemList(UIDList(placeable));
    inZOLTLogicUtils::processCommand(removeFromHierarchyCmd);
    inZOLTPageItemHelper(item).destroy();
    item = placeable;
  }
  InterfacePtr<ICommand> placeCmd(CmdUtils::CreateCommand(ClassID(kPlaceItemInGraphicFrameCmdBoss)));
  if (!placeCmd) {
    dtpSoftwareAssert(DTP_SRC, "placeItemInGrapicFrameCmd");
    return false;
  }
  InterfacePtr<IPlacePICmdData> placePIData(placeCmd);
  if (!placePIData) {
    dtpSoftwareAssert(DTP_SRC, "placePIData");
    return false;
  }
  // The image is placed at its own pasteboard bounds plus the shift, so its size does not change:
  // edges at 10 and 110 with a dx of 5 become 15 and 115.
  PMRect r = boundsIn(item, CoordinateSpace::kPasteboard, 1);
  placePIData->Set(fItem, {PMPoint(double(r.Left()) + dx, double(r.Top()) + dy),
                           PMPoint(double(r.Right()) + dx, double(r.Bottom()) + dy)},
                   false, true);
  placeCmd->SetItemList(UIDList(item));
  if (!inZOLTLogicUtils::processCommand(placeCmd)) return false;
  InterfacePtr<IArrangeUtils> arranger(queryUtils<IArrangeUtils>());
  // An item that cannot go further back needs no command, and the placement already counts as
  // done.
  if (!arranger->CanSendBack(UIDList(item))) return true;
  InterfacePtr<ICommand> sendToBackCmd(CmdUtils::CreateCommand(ClassID(kSendToBackCmdBoss)));
  if (!sendToBackCmd) {
    dtpSoftwareAssert(DTP_SRC, "sendToBackCmd");
    return false;
  }
  sendToBackCmd->SetItemList(UIDList(item));
  return inZOLTLogicUtils::processCommand(sendToBackCmd);
}

// The percentage is relative to the item's present size, not to its original one: 50 halves
// whatever is there. Callers aiming at an absolute scale must convert first, as sizeItem does.
bool inZOLTPageItemAssetHelper::scaleItemCmd(const UIDRef& item, double percent) {
  InterfacePtr<ICommand> transformCmd(CmdUtils::CreateCommand(ClassID(kTransformCmdBoss)));
  if (!transformCmd) {
    dtpSoftwareAssert(DTP_SRC, "transformCmd");
    return false;
  }
  InterfacePtr<ITransformCmdData> transformData(transformCmd);
  if (!transformData) {
    dtpSoftwareAssert(DTP_SRC, "transformData");
    return false;
  }
  InterfacePtr<IGeometry> itemGeom;
  if (item.GetDataBase()) itemGeom = InterfacePtr<IGeometry>(item);
  if (!itemGeom) {
    dtpSoftwareAssert(DTP_SRC, "itemGeom");
    return false;
  }
  // About the point of index 4, the top-left corner: the image keeps the place
  // its arrangement gave it.
  PMPoint pivot = itemGeom->GetPathBoundingBox().GetPoint(PMRect::PointIndex(4));
  // A rectangle of no width and height stands in for the point, since the conversion works on
  // rectangles. The pivot is read in the item's inner coordinates but the transformation runs in
  // parent coordinates, so without this step it would scale about the wrong spot.
  PMRect asParent(pivot.X(), pivot.Y(), pivot.X(), pivot.Y());
  InterfacePtr<ITransform> transform(item);
  inZOLTCompatUtils::transformInnerRectToParent(transform, &asParent);
  CoordinateSpace space;
  space.kind = CoordinateSpace::kParent;
  ReferencePoint origin;
  origin.kind = CoordinateSpace::kParent;
  origin.hasPoint = true;
  origin.point = PMPoint(asParent.Left(), asParent.Top());
  double factor = percent / 100;
  transformData->Set(space, origin, PMMatrix(factor, 0, 0, factor, 0, 0), 2);
  transformCmd->SetItemList(UIDList(item));
  return inZOLTLogicUtils::processCommand(transformCmd);
}

double inZOLTPageItemAssetHelper::getItemScale(const UIDRef& item) const {
  InterfacePtr<ITransformUtils> transformFacade(queryUtils<ITransformUtils>("transformFacade"));
  if (!transformFacade) return 100;
  PMReal x, y;
  if (!transformFacade->GetItemScale(item, &x, &y)) return 100;
  // The utilities give factors, so 0.5 and 0.6 become 50. Because sizeItem divides by this result,
  // the fallback of 100 treats an item of unknown scale as unscaled.
  return std::min(double(x), double(y)) * 100;
}
