/*
 * Answers questions about one page item and changes it: its box, kind, layer, locks, page, link
 * data and placement record. Queries read host interfaces from fItem, while changes to geometry,
 * link data and fill are set up as host commands and run through processCommand. getItemBounds is
 * the common source of pasteboard boxes for the hit test, getBounds and setTop. The placement
 * record lies in the attributes of an XML element, which findXMLElement reaches by searching down
 * the item's children and then up the XML tree. destroy() clears fItem, after which the helper
 * counts as null.
 */
#include "inZOLTPageItemHelper.h"

#include <cmath>
#include <memory>

#include "CmdUtils.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IIDXMLElement.h"
#include "ILayout.h"
#include "IOwnedItem.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "IZOLTFrameAdjuster.h"
#include "IinZOLTPageItemData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpVersionedRef.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemTableIterator.h"
#include "inZOLTSetPageItemDataCmd.h"

namespace {
// Answered for items without link data, so callers always get a record.
const dtpZOLTPageItemDataHolder& emptyPageItemData() {
  // Static because getZOLTPageItemData answers by reference, so the empty record has to outlive
  // the call.
  static const dtpZOLTPageItemDataHolder empty;
  return empty;
}

const XMLReference kNullXMLReference;
constexpr double kBoxTolerance = 1e-8;
// Offsets up to this size count as no offset when a duplicate is compared with its original, so a
// copy 0.00005 away is not moved.
constexpr double kDuplicateTolerance = 1e-4;

// With a name, a missing utility is reported under it.
template <class I>
InterfacePtr<I> queryUtils(const char* name = nullptr) {
  // The cast is valid because the utility is asked for by the id of the same interface I. Without
  // a name a missing utility gives a null pointer and no report.
  InterfacePtr<I> utils(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
  if (!utils && name) dtpSoftwareAssert(DTP_SRC, name);
  return utils;
}

CoordinateSpace coordinateSpace(int32 kind) {
  CoordinateSpace space;
  space.kind = kind;
  return space;
}
}  // namespace

inZOLTPageItemHelper::inZOLTPageItemHelper(const UIDRef& item) : fItem(item) {}

bool inZOLTPageItemHelper::isNull() const {
  // Both parts must match the null reference. A reference with a database but no valid UID is not
  // null here; isValid sorts that case out.
  return fItem.GetDataBase() == UIDRef::gNull.GetDataBase() && fItem.GetUID() == UIDRef::gNull.GetUID();
}

bool inZOLTPageItemHelper::isSameItem(const dtpPageItemHelper* other) const {
  auto* host = dynamic_cast<const inZOLTPageItemHelper*>(other);
  if (!host) return false;
  // The UID alone is not enough, since two documents can use the same number for different items.
  return host->fItem.GetUID() == fItem.GetUID() && host->fItem.GetDataBase() == fItem.GetDataBase();
}

bool inZOLTPageItemHelper::isInItemBox(double x, double y) const {
  if (isNull()) return false;
  PMRect box = getLocation();
  if (x < double(box.Left()) - kBoxTolerance || x > double(box.Right()) + kBoxTolerance ||
      y < double(box.Top()) - kBoxTolerance || y > double(box.Bottom()) + kBoxTolerance)
    return false;
  // For items other than text frames the box alone decides.
  if (!isTextItem()) return true;
  // Items anchored in the frame's text and tables own their points.
  dtpPageItemIteratorFilter filter(true, true, true, true, true, true, true, false, false, false);
  inZOLTPageItemTableIterator anchored(filter);
  anchored.init(fItem);
  while (anchored.next()) {
    // Each item from the iterator is released at the end of its round. If a picture anchored in
    // the frame contains the point, the frame answers false although its own box contains the
    // point too, so that the hit can go to the picture.
    std::unique_ptr<dtpPageItem> item(anchored.getCurrentItem());
    if (item && item->containsPoint(x, y)) return false;
  }
  return true;
}

void inZOLTPageItemHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  // An id without a reference makes the helper null instead of being resolved.
  fItem = id.getUIDRef() ? inZOLTLogicUtils::getUIDRef(id) : UIDRef::gNull;
}

std::wstring inZOLTPageItemHelper::getLayerName() const {
  InterfacePtr<ISpreadLayer> layer(querySpreadLayer(fItem));
  return layer ? fromPMString(layer->GetName()) : std::wstring();
}

// The result is true even for a null item, which yields the default rectangle; callers that care
// must test isNull or isValid.
bool inZOLTPageItemHelper::getBounds(double& left, double& top, double& right, double& bottom) const {
  PMRect box = getLocation();
  left = box.Left();
  top = box.Top();
  right = box.Right();
  bottom = box.Bottom();
  return true;
}

const dtpZOLTPageItemDataHolder& inZOLTPageItemHelper::getZOLTPageItemData() const {
  InterfacePtr<IinZOLTPageItemData> itemData;
  if (fItem.GetDataBase()) itemData = InterfacePtr<IinZOLTPageItemData>(fItem);
  if (!itemData) {
    dtpSoftwareAssert(DTP_SRC, "itemData");
    return emptyPageItemData();
  }
  // The record lives with the item, not with this reference.
  return itemData->getPageItemData();
}

void inZOLTPageItemHelper::setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) {
  // Equal data runs no command, so writing back an unchanged record does not alter the document.
  if (data == getZOLTPageItemData()) return;
  InterfacePtr<ICommand> setDataCmd(CmdUtils::CreateCommand(kinZOLTSetPageItemDataCmdBoss));
  if (!setDataCmd) {
    dtpSoftwareAssert(DTP_SRC, "setDataCmd");
    return;
  }
  InterfacePtr<IinZOLTPageItemData> setData(setDataCmd);
  if (!setData) {
    dtpSoftwareAssert(DTP_SRC, "setData");
    return;
  }
  setData->setPageItemData(data);
  setDataCmd->SetItemList(UIDList(fItem));
  inZOLTLogicUtils::processCommand(setDataCmd);
}

bool inZOLTPageItemHelper::move(double dx, double dy) { return move(fItem, CoordinateSpace::kPasteboard, dx, dy); }

bool inZOLTPageItemHelper::move(const UIDRef& item, int32 coordinateSpaceKind, double dx, double dy) {
  InterfacePtr<ICommand> moveRelCmd(CmdUtils::CreateCommand(ClassID(kTransformCmdBoss)));
  if (!moveRelCmd) {
    dtpSoftwareAssert(DTP_SRC, "moveRelCmd");
    return false;
  }
  InterfacePtr<ITransformCmdData> moveRelCmdData(moveRelCmd);
  if (!moveRelCmdData) {
    dtpSoftwareAssert(DTP_SRC, "moveRelCmdData");
    return false;
  }
  // The matrix is the identity plus a shift: dx 10 and dy -5 add 10 to each x and take 5 from each
  // y. A pure shift does not depend on the reference point, so the default one will do.
  moveRelCmdData->Set(coordinateSpace(coordinateSpaceKind), ReferencePoint(), PMMatrix(1, 0, 0, 1, dx, dy), 2);
  moveRelCmd->SetItemList(UIDList(item));
  return inZOLTLogicUtils::processCommand(moveRelCmd);
}

void inZOLTPageItemHelper::destroy() {
  if (fItem.GetDataBase()) {
    // The adjuster is told while the item still exists; after the delete command it could no
    // longer be queried from fItem.
    InterfacePtr<IZOLTFrameAdjuster> adjuster(fItem);
    if (adjuster) adjuster->beforeDelete();
  }
  InterfacePtr<ICommand> deleteCmd(CmdUtils::CreateCommand(ClassID(kDeleteCmdBoss)));
  if (!deleteCmd) {
    dtpSoftwareAssert(DTP_SRC, "deleteCmd");
    return;
  }
  deleteCmd->SetItemList(UIDList(fItem));
  inZOLTLogicUtils::processCommand(deleteCmd);
  // Later calls on this helper then see a null item and not the UID of a deleted one.
  fItem = UIDRef::gNull;
}

bool inZOLTPageItemHelper::isValid() const {
  if (isNull() || !fItem.GetDataBase() || fItem.GetUID() == kInvalidUID) return false;
  // A reference that is not null may still name an item deleted in the meantime, and the database
  // is what can tell. The tests above make sure there is a database to ask.
  return fItem.GetDataBase()->IsValidUID(fItem.GetUID());
}

// Moves the lower edge to y in pasteboard coordinates, keeps the top, and returns the former
// bottom, or 0 when the command cannot be set up.
double inZOLTPageItemHelper::setBottom(double y) {
  InterfacePtr<IGeometry> itemGeom;
  if (fItem.GetDataBase()) itemGeom = InterfacePtr<IGeometry>(fItem);
  if (!itemGeom) {
    dtpSoftwareAssert(DTP_SRC, "itemGeom");
    return 0;
  }
  PMRect inner = itemGeom->GetPathBoundingBox();
  // The same box is held twice: inner stays in the item's own coordinates, while the copy is
  // transformed so that it can be compared with y.
  PMRect pasteboard = inner;
  InterfacePtr<ITransform> transform(fItem);
  inZOLTCompatUtils::transformInnerRectToPasteboard(transform, &pasteboard);
  if (double(pasteboard.Bottom()) == y) return y;

  InterfacePtr<ICommand> setBBCmd(CmdUtils::CreateCommand(ClassID(kSetBoundingBoxCmdBoss)));
  if (!setBBCmd) {
    dtpSoftwareAssert(DTP_SRC, "setBBCmd");
    return 0;
  }
  InterfacePtr<IBoundsCmdData> setBBCmdData(setBBCmd);
  if (!setBBCmdData) {
    dtpSoftwareAssert(DTP_SRC, "setBBCmdData");
    return 0;
  }
  // Converts y to inner coordinates by the distance between the two tops. With an inner box from 0
  // to 50 that lies at 100 to 150 on the pasteboard, y = 180 gives 180 + 0 - 100 = 80, so the item
  // becomes 80 high and still starts at 100. This holds for items that are shifted but not scaled
  // or rotated.
  inner.Bottom(y + double(inner.Top()) - double(pasteboard.Top()));
  // The rectangle is in inner coordinates, so another coordinate space is named than in
  // setLocation, which is given pasteboard values.
  setBBCmdData->Set({inner}, inZOLTCompatUtils::makeCoordinateSpaceKind2(), inZOLTCompatUtils::getSetBoundsMode());
  setBBCmd->SetItemList(UIDList(fItem));
  inZOLTLogicUtils::processCommand(setBBCmd);
  // The pasteboard box was read before the command ran, so this is the old bottom.
  return pasteboard.Bottom();
}

// The bottom edge stays, so the height changes: an item from 100 to 150 set to 80 becomes 70 high,
// and the former top 100 is returned.
double inZOLTPageItemHelper::setTop(double y) {
  PMRect bounds = getItemBounds(fItem);
  double former = bounds.Top();
  if (former == y) return y;
  bounds.Top(y);
  setLocation(bounds);
  return former;
}

// The new helper refers to the same page item; duplicate() is the call that copies the item
// itself.
dtpPageItemHelper* inZOLTPageItemHelper::clone() const { return new inZOLTPageItemHelper(fItem); }

// With strict set, just the host's own groups count. Otherwise an item also counts when all its
// children do, tested recursively, with tables excepted.
bool inZOLTPageItemHelper::isGroupItem(bool strict) const {
  if (isNull()) return false;
  InterfacePtr<IPageItemTypeUtils> typeUtils(queryUtils<IPageItemTypeUtils>("pageTypeUtils"));
  if (!typeUtils) return false;
  if (typeUtils->IsGroup(fItem)) return true;
  if (strict || isTableItem()) return false;
  InterfacePtr<IHierarchy> hier;
  if (fItem.GetDataBase()) hier = InterfacePtr<IHierarchy>(fItem);
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return false;
  }
  int32 count = hier->GetChildCount();
  // An item without children ends the recursion with false. A loose group therefore needs a host
  // group on each branch below it; one plain frame among the children makes the whole answer
  // false.
  if (count == 0) return false;
  for (int32 i = 0; i < count; ++i) {
    if (!inZOLTPageItemHelper(UIDRef(fItem.GetDataBase(), hier->GetChildUID(i))).isGroupItem(false)) return false;
  }
  return true;
}

bool inZOLTPageItemHelper::isMultiStateObject() const {
  if (isNull()) return false;
  InterfacePtr<IPageItemTypeUtils> typeUtils(queryUtils<IPageItemTypeUtils>("pageTypeUtils"));
  return typeUtils && typeUtils->IsMultiStateObject(fItem) == 1;
}

bool inZOLTPageItemHelper::isButton() const {
  if (isNull()) return false;
  InterfacePtr<IPageItemTypeUtils> typeUtils(queryUtils<IPageItemTypeUtils>("pageTypeUtils"));
  return typeUtils && typeUtils->IsButton(fItem) == 1;
}

// The host's answer is not enough: the children must also include a multi-column text frame, which
// the loop looks for.
bool inZOLTPageItemHelper::isTextItem() const {
  if (isNull()) return false;
  InterfacePtr<IPageItemTypeUtils> typeUtils(queryUtils<IPageItemTypeUtils>("pageTypeUtils"));
  if (!typeUtils || !typeUtils->IsTextFrame(fItem)) return false;
  InterfacePtr<IHierarchy> itemHier(fItem);
  if (!itemHier) {
    dtpSoftwareAssert(DTP_SRC, "itemHier");
    return false;
  }
  for (int32 i = 0; i < itemHier->GetChildCount(); ++i) {
    InterfacePtr<IHierarchy> multiHier(itemHier->QueryChild(i));
    if (!multiHier) {
      dtpSoftwareAssert(DTP_SRC, "multiHier");
      return false;
    }
    InterfacePtr<IMultiColumnTextFrame> columns(multiHier, PMIID(IMultiColumnTextFrame::kDefaultIID));
    if (columns) {
      // A first child of this type settles the matter with whatever number of frames it has. A
      // later child must have more than one, so a second child with one frame is passed over and
      // one with two is accepted.
      if (i == 0 || columns->GetFrameCount() > 1) return true;
    } else if (i == 0) {
      // A wrong first child is logged, but the loop goes on, since a later child may still
      // qualify.
      dtpLogMessage(DTP_SRC, kLogWarning, "IsTextFrame, but doesn't have the correct child type");
    }
  }
  return false;
}

bool inZOLTPageItemHelper::isAssetItem() const {
  // The item's kind is read from the mere presence of graphic frame data; nothing is called on the
  // interface.
  return InterfacePtr<IPMUnknown>(fItem, PMIID(IGraphicFrameData::kDefaultIID)) != nil;
}

bool inZOLTPageItemHelper::isTableItem() const {
  if (isNull() || !fItem.GetDataBase()) return false;
  // One of the two interfaces is enough. They are asked for by number and as plain unknowns,
  // because just their presence matters.
  return InterfacePtr<IPMUnknown>(fItem, PMIID(0xB606)) != nil || InterfacePtr<IPMUnknown>(fItem, PMIID(0xB62E)) != nil;
}

void inZOLTPageItemHelper::adjust() {
  if (!fItem.GetDataBase()) return;
  InterfacePtr<IZOLTFrameAdjuster> adjuster(fItem);
  // Items without an adjuster are left alone, and so are those that are locked themselves or
  // through a parent.
  if (!adjuster || !canMove()) return;
  const dtpZOLTPageItemDataHolder& data = getZOLTPageItemData();
  adjuster->adjustFrame(data.getCSValue() != 0, data.FH);
}

// Looks at the lock of the layer, whereas canMove looks at the position locks of the item and its
// parents. Neither includes the other, so a caller that needs both must ask both.
bool inZOLTPageItemHelper::canModify() const {
  InterfacePtr<ISpreadLayer> layer(querySpreadLayer(fItem));
  return layer && !layer->IsLocked();
}

bool inZOLTPageItemHelper::canMove() const {
  InterfacePtr<ILockPosition> lockPosition;
  if (fItem.GetDataBase()) lockPosition = InterfacePtr<ILockPosition>(fItem);
  if (!lockPosition) {
    dtpSoftwareAssert(DTP_SRC, "lockPosition");
    return false;
  }
  if (lockPosition->IsLocked()) return false;
  InterfacePtr<IHierarchy> hier(fItem);
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return false;
  }
  // A lock on a parent also holds the item in place, so the walk goes up to the top. Parents
  // without a position lock are passed over; for the item itself a missing one was already
  // answered with false.
  for (UID parent = hier->GetParentUID(); parent != kInvalidUID;) {
    InterfacePtr<ILockPosition> parentLock(fItem.GetDataBase(), parent);
    if (parentLock && parentLock->IsLocked()) return false;
    InterfacePtr<IHierarchy> parentHier(fItem.GetDataBase(), parent);
    parent = parentHier ? parentHier->GetParentUID() : kInvalidUID;
  }
  return true;
}

int inZOLTPageItemHelper::getPageIndex() const {
  if (isNull()) return -1;
  InterfacePtr<IHierarchy> hier;
  if (fItem.GetDataBase()) hier = InterfacePtr<IHierarchy>(fItem);
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return -1;
  }
  InterfacePtr<ILayoutUtils> layoutUtils(queryUtils<ILayoutUtils>());
  UID page = layoutUtils->GetOwnerPageUID(hier);
  // An item that lies wholly on the pasteboard belongs to no page and gets -1, the same answer as
  // a failure.
  if (page == kInvalidUID) return -1;
  InterfacePtr<IPageList> pageList(inZOLTLogicUtils::getDocumentUIDRef(fItem.GetDataBase()), PMIID(IPageList::kDefaultIID));
  if (!pageList) {
    dtpSoftwareAssert(DTP_SRC, "pageList");
    return -1;
  }
  return pageList->GetPageIndex(page);
}

int inZOLTPageItemHelper::getSpreadNumber() const {
  if (isNull()) return -1;
  InterfacePtr<IHierarchy> hier;
  if (fItem.GetDataBase()) hier = InterfacePtr<IHierarchy>(fItem);
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return -1;
  }
  InterfacePtr<IDocument> doc(inZOLTLogicUtils::queryDocument(fItem.GetDataBase()));
  if (!doc) {
    dtpSoftwareAssert(DTP_SRC, "doc");
    return -1;
  }
  InterfacePtr<ISpreadList> spreadList(doc, PMIID(ISpreadList::kDefaultIID));
  if (!spreadList) {
    dtpSoftwareAssert(DTP_SRC, "spreadList");
    return -1;
  }
  // The spread is found through the hierarchy and not through the page, so an item beside the
  // pages has a spread number even where getPageIndex gives -1.
  return spreadList->GetSpreadIndex(hier->GetSpreadUID());
}

// Makes a raw copy through the host's copy command and returns its reference, or a null one on
// failure. Where the copy ends up is left to duplicate() to correct.
UIDRef inZOLTPageItemHelper::copyItem() {
  InterfacePtr<IHierarchy> hier;
  if (fItem.GetDataBase()) hier = InterfacePtr<IHierarchy>(fItem);
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return UIDRef();
  }
  InterfacePtr<IDataExchangeHandler> dataExchangeHandler(
      CreateObject2<IDataExchangeHandler>(ClassID(kDataExchangeHandlerBoss)));
  if (!dataExchangeHandler) {
    dtpSoftwareAssert(DTP_SRC, "dataExchangeHandler");
    return UIDRef();
  }
  InterfacePtr<ICommand> copyCmd(CmdUtils::CreateCommand(ClassID(kCopyCmdBoss)));
  if (!copyCmd) {
    dtpSoftwareAssert(DTP_SRC, "copyCmd");
    return UIDRef();
  }
  InterfacePtr<ICopyCmdData> copyCmdData(copyCmd);
  if (!copyCmdData) {
    dtpSoftwareAssert(DTP_SRC, "copyCmdData");
    return UIDRef();
  }
  // The target is the item's own parent, so the copy becomes a sibling in the same database.
  copyCmdData->Set(UIDList(fItem), UIDRef(fItem.GetDataBase(), hier->GetParentUID()), dataExchangeHandler);
  if (!inZOLTLogicUtils::processCommand(copyCmd)) return UIDRef();
  // The item list is read after processing, when it holds the copies. One item went in, so a count
  // other than 1 is taken as a failure.
  const UIDList* copies = copyCmd->GetItemList();
  int32 count = copies ? copies->Length() : 0;
  if (count != 1) {
    dtpLogMessage(DTP_SRC, kLogError, "Wrong number of items created for a duplicate %d", count);
    return UIDRef();
  }
  return copies->GetRef(0);
}

// Returns a new page item for the copy, which the caller has to release, or null when copying
// failed.
dtpPageItem* inZOLTPageItemHelper::duplicate() {
  UIDRef copy = copyItem();
  dtpPageItem* item = copy.GetDataBase() ? inZOLTLogicUtils::createPageItem(copy) : nullptr;
  if (!item) return nullptr;
  double left = 0, top = 0, right = 0, bottom = 0, copyLeft = 0, copyTop = 0, copyRight = 0, copyBottom = 0;
  // The copy may land beside the original and is then shifted back by the difference of the
  // corners: original left 100, copy left 110, move by -10.
  if (getBounds(left, top, right, bottom) && item->getBounds(copyLeft, copyTop, copyRight, copyBottom, false, false) &&
      (std::fabs(left - copyLeft) > kDuplicateTolerance || std::fabs(top - copyTop) > kDuplicateTolerance))
    item->move(left - copyLeft, top - copyTop);
  return item;
}

dtpVersionedRef inZOLTPageItemHelper::getVersionedRef() const { return dtpVersionedRef(getZOLTPageItemData(), nullptr); }

bool inZOLTPageItemHelper::isRectangularBox() const {
  InterfacePtr<IPathGeometry> pathGeo;
  if (fItem.GetDataBase()) pathGeo = InterfacePtr<IPathGeometry>(fItem);
  if (!pathGeo) {
    dtpSoftwareAssert(DTP_SRC, "pathGeo");
    return false;
  }
  InterfacePtr<IPathUtils> pathUtils(queryUtils<IPathUtils>());
  int32 kind = pathUtils->ClassifyPath(pathGeo);
  return kind == 2 || kind == 3;
}

// Searches the item first and then its children, depth first, for a valid XML reference. When
// there is none it returns the item's own data with the null reference, or nil, so the caller must
// test both. The pointer returned carries a reference count that the caller has to take over, for
// example in an InterfacePtr.
IXMLReferenceData* inZOLTPageItemHelper::queryXMLReferenceData(const UIDRef& item, std::set<UID>& visited) {
  // insert reports false for a UID met before, which keeps the recursion from visiting an item
  // twice.
  if (!visited.insert(item.GetUID()).second) return nil;
  InterfacePtr<IXMLUtils> xmlUtils(queryUtils<IXMLUtils>());
  InterfacePtr<IXMLReferenceData> found(xmlUtils->QueryXMLReferenceData(item));
  if (found && found->GetReference() != kNullXMLReference) return found.forget();
  InterfacePtr<IHierarchy> itemHier;
  if (item.GetDataBase()) itemHier = InterfacePtr<IHierarchy>(item);
  if (!itemHier) {
    dtpSoftwareAssert(DTP_SRC, "itemHier");
    return found.forget();
  }
  for (int32 i = 0; i < itemHier->GetChildCount(); ++i) {
    InterfacePtr<IXMLReferenceData> child(
        queryXMLReferenceData(UIDRef(item.GetDataBase(), itemHier->GetChildUID(i)), visited));
    if (child && child->GetReference() != kNullXMLReference) return child.forget();
  }
  return found.forget();
}

IIDXMLElement* inZOLTPageItemHelper::findXMLElement(const UIDRef& item) {
  std::set<UID> visited;
  InterfacePtr<IXMLReferenceData> data(queryXMLReferenceData(item, visited));
  if (!data || data->GetReference() == kNullXMLReference) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "inZOLTPageItemHelper", "Can't find valid XML Reference on frame");
    return nil;
  }
  InterfacePtr<IIDXMLElement> elem(data->GetReference().Instantiate());
  InterfacePtr<IIDXMLElement> candidate;
  // Climbs from the element found to the root and overwrites the candidate at each match, so the
  // outermost matching element wins. With matches one and three levels up, the one three levels up
  // is returned; with no match the result is nil.
  while (true) {
    if (!elem) {
      dtpSoftwareAssert(DTP_SRC, "elem");
      return nil;
    }
    if (fromPMString(elem->GetTagString()) == dtpZOLTPlaceDataHolder::getElementName()) candidate = elem;
    XMLReference parent = elem->GetParent();
    if (parent == kNullXMLReference) break;
    elem = InterfacePtr<IIDXMLElement>(parent.Instantiate());
  }
  return candidate.forget();
}

dtpZOLTPlaceDataHolder inZOLTPageItemHelper::getPlaceDataHolder() const {
  InterfacePtr<IIDXMLElement> element(findXMLElement(fItem));
  // An item without a placement element yields a default record, so callers need no null test.
  if (!element) return dtpZOLTPlaceDataHolder();
  return dtpZOLTPlaceDataHolder(inZOLTLogicUtils::makeXMLElement(element));
}

bool inZOLTPageItemHelper::setPlaceDataHolder(const dtpZOLTPlaceDataHolder& record) {
  InterfacePtr<IIDXMLElement> element(findXMLElement(fItem));
  // Writing goes to the element that getPlaceDataHolder reads. No element is created here, so an
  // item that has none reports false.
  if (!element) return false;
  inZOLTLogicUtils::setElementAttributes(element, record.toXMLElement());
  return true;
}

void inZOLTPageItemHelper::applySwatch(const std::wstring& swatchName, double tint) {
  InterfacePtr<ISwatchUtils> swatchUtils(queryUtils<ISwatchUtils>());
  InterfacePtr<IGraphicAttributeUtils> attributeUtils(queryUtils<IGraphicAttributeUtils>());
  UID swatch = swatchUtils->FindSwatch(fItem.GetDataBase(), toPMString(swatchName));
  // An unknown swatch name leaves the fill colour alone, and the tint below is still applied.
  if (swatch != kInvalidUID) {
    InterfacePtr<ICommand> swatchCmd(attributeUtils->CreateFillSwatchCommand(swatch, UIDList(fItem), true, true));
    if (swatchCmd) inZOLTLogicUtils::processCommand(swatchCmd);
  }
  // A tint of 100 is the full colour and sends no command.
  if (tint != 100) {
    InterfacePtr<ICommand> tintCmd(attributeUtils->CreateFillTintCommand(tint, UIDList(fItem), true, true));
    if (tintCmd) inZOLTLogicUtils::processCommand(tintCmd);
  }
}

PMRect inZOLTPageItemHelper::getLocation() const { return getItemBounds(fItem); }

UIDRef inZOLTPageItemHelper::getFrameUIDRef() const { return fItem; }

// Expects pasteboard coordinates, the same that getItemBounds returns, so a box can be read,
// changed and written back as setTop does.
bool inZOLTPageItemHelper::setLocation(const PMRect& rect) {
  InterfacePtr<ICommand> setBBCmd(CmdUtils::CreateCommand(ClassID(kSetBoundingBoxCmdBoss)));
  if (!setBBCmd) {
    dtpSoftwareAssert(DTP_SRC, "setBBCmd");
    return false;
  }
  InterfacePtr<IBoundsCmdData> setBBCmdData(setBBCmd);
  if (!setBBCmdData) {
    dtpSoftwareAssert(DTP_SRC, "setBBCmdData");
    return false;
  }
  setBBCmdData->Set({rect}, inZOLTCompatUtils::makeCoordinateSpaceKind0(), inZOLTCompatUtils::getSetBoundsMode());
  setBBCmd->SetItemList(UIDList(fItem));
  return inZOLTLogicUtils::processCommand(setBBCmd);
}

PMRect inZOLTPageItemHelper::getItemBounds(const UIDRef& item) {
  // A null item has no geometry to ask for and gets the default rectangle.
  if (item == UIDRef::gNull) return PMRect();
  InterfacePtr<IGeometryUtils> geometryUtils(queryUtils<IGeometryUtils>());
  return geometryUtils->GetItemBounds(item, coordinateSpace(CoordinateSpace::kPasteboard));
}

// Finds the layer through the hierarchy or, for an item inside text, through the frame that holds
// it. The pointer returned is counted and the caller must release it.
ISpreadLayer* inZOLTPageItemHelper::querySpreadLayer(const UIDRef& item) {
  if (item == UIDRef::gNull) return nil;
  InterfacePtr<IHierarchy> hier;
  if (item.GetDataBase()) hier = InterfacePtr<IHierarchy>(item);
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return nil;
  }
  InterfacePtr<ILayerUtils> layerUtils(queryUtils<ILayerUtils>());
  UID layer = layerUtils->GetLayerUID(hier);
  // An item placed on a spread has its layer in the hierarchy and is done here; forget passes the
  // count on to the caller.
  if (layer != kInvalidUID) return InterfacePtr<ISpreadLayer>(item.GetDataBase(), layer).forget();
  // An item inside text lies on the layer of the frame that shows its anchor,
  // or of its story's last frame when none does.
  UIDList owned(item.GetDataBase());
  hier->GetDescendents(&owned, PMIID(IOwnedItem::kDefaultIID));
  InterfacePtr<ISpreadLayer> found;
  for (UID uid : owned) {
    InterfacePtr<IOwnedItem> ownedItem(item.GetDataBase(), uid);
    if (!ownedItem) {
      dtpSoftwareAssert(DTP_SRC, "ownedItem");
      return nil;
    }
    UIDRef owner = ownedItem->GetOwnerRef();
    if (owner != UIDRef::gNull) {
      // Recursion is needed because the owner may itself be anchored: a picture in frame A, which
      // is anchored in frame B, gets the layer of B. When several owned items are found, the last
      // one decides.
      found = InterfacePtr<ISpreadLayer>(querySpreadLayer(owner));
      continue;
    }
    // Without an owner no frame shows the anchor, for instance in overset text, so the story's
    // frames are used instead.
    InterfacePtr<ITextModel> textModel(ownedItem->GetStoryRef(), PMIID(ITextModel::kDefaultIID));
    if (!textModel) {
      dtpSoftwareAssert(DTP_SRC, "textModel");
      return nil;
    }
    InterfacePtr<IFrameList> frameList(textModel->QueryFrameList());
    if (!frameList) {
      dtpSoftwareAssert(DTP_SRC, "frameList");
      return nil;
    }
    int32 frames = frameList->GetFrameCount();
    // Frames count from 0, so of three frames number 2 is taken. A story without frames gives no
    // layer.
    found = InterfacePtr<ISpreadLayer>(
        frames > 0 ? querySpreadLayer(UIDRef(item.GetDataBase(), frameList->GetNthFrameUID(frames - 1))) : nil);
  }
  if (!found) dtpSoftwareAssert(DTP_SRC, "spreadLayer");
  return found.forget();
}

void inZOLTPageItemGroupHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  // As in inZOLTPageItemHelper, an id without a reference makes the helper null.
  fItem = id.getUIDRef() ? inZOLTLogicUtils::getUIDRef(id) : UIDRef::gNull;
}
