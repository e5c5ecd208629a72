/*
 * Answers page-item questions for a table, which is not a page item itself. The item may be a
 * table model (kind 1) or one table frame (kind 2); getModelUIDRef reduces both to the model, from
 * which the story text and its frames are reached. Bounds come from the table frames, while layer,
 * item data and place data are read from the page item around the text frame that holds the
 * table's anchor. Page and spread come from the story's first frame instead. Moving, deleting,
 * setting the bottom and storing item data do nothing here.
 */
#include "inZOLTTablePageItemHelper.h"

#include "IDataBase.h"
#include "IGeometry.h"
#include "IPageItems.h"
#include "ITableFrame.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "IinZOLTPageItemData.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTLogicUtils.h"

namespace {
constexpr const char* kCategory = "inZOLTTablePageItemHelper";
// Slack at the edges for rounding in the matrix arithmetic: with a right edge of 100, x =
// 100.000000005 is still inside and 100.00000002 is not.
constexpr double kTolerance = 1e-8;

// The getter returns a reference, so its fallback must outlive the call; one static empty record
// serves every failure.
const dtpZOLTPageItemDataHolder& emptyTableItemData() {
  static const dtpZOLTPageItemDataHolder empty;
  return empty;
}

template <class I>
InterfacePtr<I> queryOn(const UIDRef& object) {
  // Turns a null reference into a nil pointer, so callers can pass on the result of a failed
  // lookup and test just once.
  return object.GetDataBase() && object.GetUID() != kInvalidUID ? InterfacePtr<I>(object) : InterfacePtr<I>();
}

PMRect pasteboardBounds(const ITableFrame* frame) {
  // Frame bounds are in the frame's own coordinates; the matrix brings them to the pasteboard,
  // where frames can be compared with each other and with a point.
  return frame->GetInnerToPasteboardMatrix().TransformRect(frame->GetBounds());
}

bool contains(const PMRect& r, double x, double y) {
  return r.Left() - kTolerance <= x && x <= r.Right() + kTolerance && r.Top() - kTolerance <= y &&
         y <= r.Bottom() + kTolerance;
}
}  // namespace

inZOLTTablePageItemHelper::inZOLTTablePageItemHelper(const UIDRef& item)
    : inZOLTPageItemHelper(item), tableKind(kindOf(item)) {}

inZOLTTablePageItemHelper::inZOLTTablePageItemHelper(const UIDRef& item, const Cell& cell)
    : inZOLTPageItemHelper(item), tableKind(kindOf(item)), cell(cell) {}

int32 inZOLTTablePageItemHelper::kindOf(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  // The UID is checked before its class is asked for, since it may no longer exist in the
  // database. Anything that is neither model nor frame gives 0.
  if (!db || item.GetUID() == kInvalidUID || !db->IsValidUID(item.GetUID())) return 0;
  ClassID cls = db->GetClass(item.GetUID());
  if (cls == ClassID(kTableModelBoss)) return 1;
  if (cls == ClassID(kTableFrameBoss)) return 2;
  return 0;
}

void inZOLTTablePageItemHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  inZOLTPageItemHelper::setPageItemIDData(id);
  // The kind is worked out from fItem, so this has to follow the base call.
  int32 kind = kindOf(fItem);
  if (kind != 0) tableKind = kind;
}

// Kind 1 is the model already, kind 2 asks its frame for it, and any other kind gives a null
// reference, which queryOn accepts.
UIDRef inZOLTTablePageItemHelper::getModelUIDRef() const {
  if (tableKind == 1) return fItem;
  if (tableKind != 2) return UIDRef();
  InterfacePtr<ITableFrame> frame(queryOn<ITableFrame>(fItem));
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return UIDRef();
  }
  return frame->GetModelRef();
}

// Gives the index of the story frame holding the table's anchor by using up the anchor's text
// position frame by frame. With spans 100, 50 and 80, an anchor at 120 leaves 20 after the first
// frame and falls in frame 1; an anchor at exactly 100 also belongs to frame 1. A story without
// frames gives -1.
int32 inZOLTTablePageItemHelper::getFrameIndex() const {
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(getModelUIDRef()));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return -1;
  }
  InterfacePtr<ITextModel> text(container->QueryTextModel());
  if (!text) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return -1;
  }
  InterfacePtr<IFrameList> frameList(text->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return -1;
  }
  int32 remaining = container->GetTextStart();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Anchor is %d", remaining);
  const int32 count = frameList->GetFrameCount();
  for (int32 i = 0; i < count; ++i) {
    InterfacePtr<ITextFrameColumn> frame(frameList->QueryNthFrame(i));
    // A frame that cannot be queried counts as holding no text and is skipped.
    const int32 span = frame ? frame->TextSpan() : 0;
    if (remaining < span) return i;
    remaining -= span;
  }
  // An anchor past the text of every frame counts for the last one.
  return count - 1;
}

// A negative index stands for the frame holding the anchor. If that is not found, or the index
// lies past the last frame, the result is null.
UIDRef inZOLTTablePageItemHelper::getStoryFrame(int32 index) const {
  if (index < 0) index = getFrameIndex();
  if (index < 0) return UIDRef();
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(getModelUIDRef()));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return UIDRef();
  }
  InterfacePtr<ITextModel> text(container->QueryTextModel());
  if (!text) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return UIDRef();
  }
  InterfacePtr<IFrameList> frameList(text->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return UIDRef();
  }
  if (index >= frameList->GetFrameCount()) return UIDRef();
  return UIDRef(::GetDataBase(text), frameList->GetNthFrameUID(index));
}

// Climbs from the anchor's text frame column to the page item around it; without an anchor frame
// the result is null, which callers test through its database.
UIDRef inZOLTTablePageItemHelper::getAnchorItem() const {
  UIDRef anchor = getAnchorFrame();
  return anchor.GetDataBase() ? inZOLTLogicUtils::getHierarchyAncestorRef(anchor) : UIDRef();
}

bool inZOLTTablePageItemHelper::isInItemBox(double x, double y) const {
  UIDRef model = getModelUIDRef();
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(model));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return false;
  }
  // A table can run over several text frames and then has one table frame in each, so a hit in any
  // piece counts.
  for (int32 i = 0; i < layout->GetFrameCount(); ++i) {
    InterfacePtr<ITableFrame> frame(layout->QueryNthFrame(i));
    if (frame && contains(pasteboardBounds(frame), x, y)) return true;
  }
  return false;
}

std::wstring inZOLTTablePageItemHelper::getLayerName() const {
  UIDRef item = getAnchorItem();
  // The base helper is built on the surrounding page item, so the layer is that item's and not
  // looked up on the table.
  return item.GetDataBase() ? inZOLTPageItemHelper(item).getLayerName() : std::wstring();
}

const dtpZOLTPageItemDataHolder& inZOLTTablePageItemHelper::getZOLTPageItemData() const {
  UIDRef anchor = getAnchorFrame();
  if (!anchor.GetDataBase()) return emptyTableItemData();
  InterfacePtr<ITextFrameColumn> column(queryOn<ITextFrameColumn>(anchor));
  // The text frame is needed only as proof that the anchor sits in a real frame; the record itself
  // is read from the anchor item.
  InterfacePtr<IMultiColumnTextFrame> textFrame(column ? column->QueryMultiColumnTextFrame() : nil);
  if (!textFrame) {
    dtpSoftwareAssert(DTP_SRC, "textFrame");
    return emptyTableItemData();
  }
  InterfacePtr<IinZOLTPageItemData> itemData(queryOn<IinZOLTPageItemData>(getAnchorItem()));
  if (!itemData) {
    dtpSoftwareAssert(DTP_SRC, "itemData");
    return emptyTableItemData();
  }
  // The record lives with the frame, not with this reference.
  return itemData->getPageItemData();
}

// The record that the getter returns belongs to the surrounding page item, so a record passed in
// here is dropped.
void inZOLTTablePageItemHelper::setZOLTPageItemData(const dtpZOLTPageItemDataHolder&) {}

bool inZOLTTablePageItemHelper::move(double, double) { return false; }

void inZOLTTablePageItemHelper::destroy() {}

// The 0.0 is a fixed answer, not a position.
double inZOLTTablePageItemHelper::setBottom(double) { return 0.0; }

dtpPageItemHelper* inZOLTTablePageItemHelper::clone() const { return new inZOLTTablePageItemHelper(fItem); }

bool inZOLTTablePageItemHelper::canModify() const {
  UIDRef anchor = getAnchorFrame();
  if (!anchor.GetDataBase()) return false;
  InterfacePtr<ITextFrameColumn> column(queryOn<ITextFrameColumn>(anchor));
  InterfacePtr<IMultiColumnTextFrame> textFrame(column ? column->QueryMultiColumnTextFrame() : nil);
  if (!textFrame) {
    dtpSoftwareAssert(DTP_SRC, "textFrame");
    return false;
  }
  // Queried only to confirm that the text frame is part of a hierarchy; the temporary pointer
  // releases it at once.
  if (!InterfacePtr<IHierarchy>(textFrame, PMIID(IHierarchy::kDefaultIID))) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return false;
  }
  // querySpreadLayer hands over one reference, which the InterfacePtr takes and releases. A lock
  // on this layer is the one thing that makes the table unmodifiable once the lookups succeed.
  InterfacePtr<ISpreadLayer> layer(querySpreadLayer(getAnchorItem()));
  if (!layer) {
    dtpSoftwareAssert(DTP_SRC, "spreadLayer");
    return false;
  }
  return !layer->IsLocked();
}

// Checks each composed piece of the table and climbs through the parents of its text frame; a
// single locked ancestor anywhere makes the answer false.
bool inZOLTTablePageItemHelper::canMove() const {
  UIDRef model = getModelUIDRef();
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(model));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return false;
  }
  for (int32 i = 0; i < layout->GetFrameCount(); ++i) {
    InterfacePtr<ITableFrame> frame(layout->QueryNthFrame(i));
    // Pieces that are invalid or not composed are left out, so a table with no composed piece
    // counts as movable.
    if (!frame || !frame->IsValid() || !frame->IsComposed()) continue;
    InterfacePtr<ITextFrameColumn> column(queryOn<ITextFrameColumn>(frame->GetTextFrameColumnRef()));
    InterfacePtr<IMultiColumnTextFrame> textFrame(column ? column->QueryMultiColumnTextFrame() : nil);
    if (!textFrame) {
      dtpSoftwareAssert(DTP_SRC, "textFrame");
      return false;
    }
    InterfacePtr<IHierarchy> hier(textFrame, PMIID(IHierarchy::kDefaultIID));
    if (!hier) {
      dtpSoftwareAssert(DTP_SRC, "hier");
      return false;
    }
    IDataBase* db = ::GetDataBase(textFrame);
    for (UID ancestor = hier->GetParentUID(); ancestor != kInvalidUID;) {
      InterfacePtr<ILockPosition> lock(db, ancestor);
      if (lock && lock->IsLocked()) return false;
      InterfacePtr<IHierarchy> ancestorHier(db, ancestor);
      // The climb ends at the root, or at the first ancestor without a hierarchy.
      ancestor = ancestorHier ? ancestorHier->GetParentUID() : kInvalidUID;
    }
  }
  return true;
}

int inZOLTTablePageItemHelper::getPageIndex() const {
  // The story's first frame, wherever the anchor lies.
  UIDRef first = getStoryFrame(0);
  return first.GetDataBase() ? inZOLTPageItemHelper(inZOLTLogicUtils::getHierarchyAncestorRef(first)).getPageIndex()
                             : -1;
}

int inZOLTTablePageItemHelper::getSpreadNumber() const {
  // As with the page index, the story's first frame decides, and -1 means the story has none.
  UIDRef first = getStoryFrame(0);
  return first.GetDataBase()
             ? inZOLTPageItemHelper(inZOLTLogicUtils::getHierarchyAncestorRef(first)).getSpreadNumber()
             : -1;
}

dtpZOLTPlaceDataHolder inZOLTTablePageItemHelper::getPlaceDataHolder() const {
  UIDRef item = getAnchorItem();
  return item.GetDataBase() ? inZOLTPageItemHelper(item).getPlaceDataHolder() : dtpZOLTPlaceDataHolder();
}

PMRect inZOLTTablePageItemHelper::getLocation() const {
  // For a model the first table frame stands for the whole table, so a table that spans several
  // frames reports just its first piece. A table without frames gives an empty rectangle.
  if (tableKind == 1) {
    InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(fItem));
    if (!layout) {
      dtpSoftwareAssert(DTP_SRC, "tableLayout");
      return PMRect();
    }
    if (layout->GetFrameCount() == 0) return PMRect();
    InterfacePtr<ITableFrame> frame(layout->QueryNthFrame(0));
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return PMRect();
    }
    return frame->IsValid() ? pasteboardBounds(frame) : PMRect();
  }
  InterfacePtr<ITableFrame> frame(queryOn<ITableFrame>(fItem));
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return PMRect();
  }
  if (!frame->IsValid() || !frame->IsComposed()) return PMRect();
  // If either coordinate is unset there is no cell to look for, and the whole frame is the answer.
  if (cell.row == kBadCoord || cell.column == kBadCoord) return pasteboardBounds(frame);
  // The cell may lie in another piece of the table; this frame then has no place for it and
  // returns an empty rectangle.
  if (!frame->ContainsRow(cell.row) || !frame->ContainsColumn(cell.column)) return PMRect();
  InterfacePtr<IGeometry> itemGeom(frame, PMIID(IGeometry::kDefaultIID));
  if (!itemGeom) {
    dtpSoftwareAssert(DTP_SRC, "itemGeom");
    return PMRect();
  }
  PMRect bounds = frame->GetCellBounds(GridAddress(cell.row, cell.column));
  InterfacePtr<ITransform> transform(itemGeom, PMIID(ITransform::kDefaultIID));
  // Cell bounds are in inner coordinates, so they are converted to match the pasteboard
  // coordinates that the other branches return.
  TransformInnerRectToPasteboard(transform, &bounds);
  return bounds;
}

// The frame reported is the page item around the anchor, not the table frame that fItem may refer
// to.
UIDRef inZOLTTablePageItemHelper::getFrameUIDRef() const { return getAnchorItem(); }
