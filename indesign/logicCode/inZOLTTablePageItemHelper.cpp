/*
 * Answers page item questions for a table by way of the frame that anchors it. Layer name, modify
 * permission, place data and enclosing frame each fetch the anchor first, and a null anchor gives
 * an empty or false result. A cached kind number, set from the item's boss class, tells a table
 * model from a table frame. Queries that need the table's layout, frame or text container raise an
 * assertion naming that piece and return a neutral value.
 */
#include "inZOLTTablePageItemHelper.h"

#include "IDataBase.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTLogicUtils.h"

// The table frame (0xB62E), table layout (0xB65F) and table text container
// (0xB64F) come to the stand-in host with its table model. Until then every
// answer that reads them is the neutral one that a missing piece gives.

namespace {
// Built on first use and not deleted, so references handed out stay valid even while statics are
// destroyed at exit. All helpers share the one const object.
const dtpZOLTPageItemDataHolder& emptyTableItemData() {
  static const dtpZOLTPageItemDataHolder* empty = new dtpZOLTPageItemDataHolder();
  return *empty;
}
}  // namespace

inZOLTTablePageItemHelper::inZOLTTablePageItemHelper(const UIDRef& item)
    : inZOLTPageItemHelper(item), tableKind(kindOf(item)) {}

inZOLTTablePageItemHelper::inZOLTTablePageItemHelper(const UIDRef& item, const Cell& cell)
    : inZOLTPageItemHelper(item), tableKind(kindOf(item)), cell(cell) {}

// Uses the same numbers as the cell helper's kindOf: 1 for a model, 2 for a frame, 0 for neither.
// The two are separate copies and need to be kept alike.
int32 inZOLTTablePageItemHelper::kindOf(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  if (!db || item.GetUID() == kInvalidUID || !db->IsValidUID(item.GetUID())) return 0;
  ClassID cls = db->GetClass(item.GetUID());
  if (cls == ClassID(kTableModelBoss)) return 1;
  if (cls == ClassID(kTableFrameBoss)) return 2;
  return 0;
}

// The kind is read from fItem after the base call, so it reflects what the base has set. A result
// of 0 keeps the earlier kind: a helper of kind 1 given an unusable item remains kind 1.
void inZOLTTablePageItemHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  inZOLTPageItemHelper::setPageItemIDData(id);
  int32 kind = kindOf(fItem);
  if (kind != 0) tableKind = kind;
}

UIDRef inZOLTTablePageItemHelper::getModelUIDRef() const {
  if (tableKind == 1) return fItem;
  if (tableKind == 2) dtpSoftwareAssert(DTP_SRC, "tableFrame");
  return UIDRef();
}

int32 inZOLTTablePageItemHelper::getFrameIndex() const {
  dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
  return -1;
}

UIDRef inZOLTTablePageItemHelper::getAnchorFrame() const {
  // The frame at getFrameIndex in the story's frame list, once stories exist.
  getFrameIndex();
  return UIDRef();
}

bool inZOLTTablePageItemHelper::isInItemBox(double, double) const {
  dtpSoftwareAssert(DTP_SRC, "tableLayout");
  return false;
}

// A reference without a database counts as no anchor. The temporary base helper asks about the
// anchor frame, not about the table.
std::wstring inZOLTTablePageItemHelper::getLayerName() const {
  UIDRef anchor = getAnchorFrame();
  return anchor.GetDataBase() ? inZOLTPageItemHelper(anchor).getLayerName() : std::wstring();
}

// The anchor is fetched just for the assertion it raises; its result is not used.
const dtpZOLTPageItemDataHolder& inZOLTTablePageItemHelper::getZOLTPageItemData() const {
  getAnchorFrame();
  return emptyTableItemData();
}

void inZOLTTablePageItemHelper::setZOLTPageItemData(const dtpZOLTPageItemDataHolder&) {}

bool inZOLTTablePageItemHelper::move(double, double) { return false; }

void inZOLTTablePageItemHelper::destroy() {}

double inZOLTTablePageItemHelper::setBottom(double) { return 0.0; }

dtpPageItemHelper* inZOLTTablePageItemHelper::clone() const { return new inZOLTTablePageItemHelper(fItem); }

bool inZOLTTablePageItemHelper::canModify() const {
  UIDRef anchor = getAnchorFrame();
  return anchor.GetDataBase() && inZOLTPageItemHelper(anchor).canModify();
}

bool inZOLTTablePageItemHelper::canMove() const {
  dtpSoftwareAssert(DTP_SRC, "tableLayout");
  return false;
}

int inZOLTTablePageItemHelper::getPageIndex() const {
  dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
  return -1;
}

int inZOLTTablePageItemHelper::getSpreadNumber() const {
  dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
  return -1;
}

dtpZOLTPlaceDataHolder inZOLTTablePageItemHelper::getPlaceDataHolder() const {
  UIDRef anchor = getAnchorFrame();
  return anchor.GetDataBase() ? inZOLTPageItemHelper(anchor).getPlaceDataHolder() : dtpZOLTPlaceDataHolder();
}

// Kind 1 reports the layout; kinds 2 and 0 both report the frame.
PMRect inZOLTTablePageItemHelper::getLocation() const {
  dtpSoftwareAssert(DTP_SRC, tableKind == 1 ? "tableLayout" : "tableFrame");
  return PMRect();
}

UIDRef inZOLTTablePageItemHelper::getFrameUIDRef() const {
  UIDRef anchor = getAnchorFrame();
  return anchor.GetDataBase() ? inZOLTLogicUtils::getHierarchyAncestorRef(anchor) : UIDRef();
}
