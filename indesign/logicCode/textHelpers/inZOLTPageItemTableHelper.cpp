/*
 * Gives access to the cells, XML attributes, text range and owning text frame of one table,
 * whether it is bound to the table model or to one frame of the table. Operations on the whole
 * table first resolve the binding to the model, while the cell walk depends on which of the two it
 * is. The walk keeps its state in a sorted set of cell anchors and a cursor into it, so firstItem
 * must come before the calls that read the current cell. Cell items are created anew for each
 * request and belong to the caller.
 */
#include "inZOLTPageItemTableHelper.h"

#include <algorithm>
#include <memory>

#include "IDataBase.h"
#include "IIDXMLElement.h"
#include "IOwnedItem.h"
#include "IPageItems.h"
#include "ITableFrame.h"
#include "ITextModel.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemText.h"
#include "dtpTableRef.h"
#include "dtpXMLElement.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTableHelperInternal.h"
#include "inZOLTPageItemTextHelper.h"
#include "inZOLTPageItemTextTableCellHelper.h"
#include "inZOLTTablePageItemHelper.h"
#include "inZOLTTextIterator.h"
#include "inZOLTTextIteratorTextHelperAdaptor.h"

using namespace inZOLTTableHelperDetail;

// fCursor can start at the end of fCells only because the set is declared before it and so is
// built first. Until firstItem has run, nextItem therefore returns null.
inZOLTPageItemTableHelper::inZOLTPageItemTableHelper(const UIDRef& item)
    : fItem(item), fKind(inZOLTTablePageItemHelper::kindOf(item)), fCursor(fCells.end()) {}

// Defined here and not in the header because the unique_ptr member needs the complete adaptor type
// to destroy it, and the header only declares that type.
inZOLTPageItemTableHelper::~inZOLTPageItemTableHelper() = default;

// An item that is neither a model nor a frame gives the null reference without an assert. queryOn
// then yields nil for it, so the calling method asserts its own missing piece.
UIDRef inZOLTPageItemTableHelper::getModelUIDRef() const {
  if (fKind == 1) return fItem;
  if (fKind != 2) return UIDRef();
  InterfacePtr<ITableFrame> frame(queryOn<ITableFrame>(fItem));
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return UIDRef();
  }
  return frame->GetModelRef();
}

dtpPageItemText* inZOLTPageItemTableHelper::makeCellItem(const UIDRef& item, const GridAddress& cell) {
  inZOLTTablePageItemHelper::Cell address{cell.row, cell.col};
  return new dtpPageItemText(new inZOLTTablePageItemHelper(item, address),
                             new inZOLTPageItemTextTableCellHelper(item, address), nullptr);
}

dtpPageItemText* inZOLTPageItemTableHelper::cursorItem() const {
  return fCursor == fCells.end() ? nullptr : makeCellItem(fItem, *fCursor);
}

// ---------------------------------------------------------------------------
// Cells

dtpPageItemText* inZOLTPageItemTableHelper::firstItem() {
  // Clearing the set invalidates a cursor that stands on a cell, so the cursor is reset at once.
  // The set also orders the walk and drops duplicates, which is why rows below may be added in any
  // order and more than once.
  fCells.clear();
  fCursor = fCells.end();
  if (fKind == 1) {
    InterfacePtr<ITableModel> model(queryOn<ITableModel>(fItem));
    if (!model) {
      dtpSoftwareAssert(DTP_SRC, "tableModel");
      return nullptr;
    }
    for (GridAddress cell = model->GetFirstCell(); cell.IsValid(); cell = model->GetNextCell(cell))
      fCells.insert(cell);
  } else if (fKind == 2) {
    InterfacePtr<ITableFrame> frame(queryOn<ITableFrame>(fItem));
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return nullptr;
    }
    InterfacePtr<ITableModel> model(frame->QueryModel());
    if (!model) {
      dtpSoftwareAssert(DTP_SRC, "tableModel");
      return nullptr;
    }
    ColRange columns = model->GetTotalCols();
    // Each address is replaced by its anchor, so a merged cell over rows 3 to 4 and columns 1 to 2
    // is entered four times as (3, 1) and visited once. If a merged cell begins above this part,
    // the walk reports the anchor's row, which lies outside the part's own rows.
    auto addRow = [&](int32 row) {
      for (int32 c = columns.start; c < columns.start + columns.count; ++c)
        fCells.insert(model->GetCellAnchor(GridAddress(row, c)));
    };
    // The header and body rows come first; a part's footer rows repeat the
    // table's last rows, so the rows no frame shows follow its last body row.
    // Mends the last part of a table with footer rows: counted as shown, the
    // footer ended the rows it shows at the table's end, and the overset body
    // rows were never handed out.
    int32 lastShown = -1;
    // The body must follow the header, because lastShown has to end on the last body row. Without
    // either, it stays -1 and the rows not shown are counted from row 0.
    for (const RowRange& rows : {frame->GetHeaderRows(), frame->GetBodyRows()}) {
      for (int32 r = rows.start; r < rows.start + rows.count; ++r) {
        addRow(r);
        lastShown = r;
      }
    }
    RowRange footer = frame->GetFooterRows();
    // These rows leave lastShown alone on purpose; otherwise the overset rows before the footer
    // would be lost.
    for (int32 r = footer.start; r < footer.start + footer.count; ++r) addRow(r);
    InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(frame->GetModelRef()));
    if (!layout) {
      dtpSoftwareAssert(DTP_SRC, "tableLayout");
      // The cursor still stands at the end from the reset above, so after a failure nextItem
      // returns null and no half-filled walk is handed out.
      fCells.clear();
      return nullptr;
    }
    for (int32 i = 0; i < layout->GetFrameCount(); ++i) {
      InterfacePtr<ITableFrame> entry(layout->QueryNthFrame(i));
      if (!entry) {
        dtpSoftwareAssert(DTP_SRC, "layoutFrame");
        fCells.clear();
        return nullptr;
      }
      // The position of this frame in the layout is needed only to tell whether it is the last
      // one.
      if (::GetUID(entry) != fItem.GetUID()) continue;
      // Rows that no frame shows belong to the table's last frame.
      if (i == layout->GetFrameCount() - 1) {
        RowRange total = model->GetTotalRows();
        // With 12 rows, body rows 5 to 7 shown and row 11 as footer, this adds rows 8 to 11. Row
        // 11 is already in the set and is not visited twice.
        for (int32 r = lastShown + 1; r < total.start + total.count; ++r) addRow(r);
      }
      break;
    }
  }
  fCursor = fCells.begin();
  return cursorItem();
}

dtpPageItemText* inZOLTPageItemTableHelper::nextItem() {
  // Stepping past the end of a set is undefined, so calls after the last cell keep returning null.
  if (fCursor == fCells.end()) return nullptr;
  ++fCursor;
  return cursorItem();
}

// Asked only while the walk stands on a cell.
int32_t inZOLTPageItemTableHelper::getCurrentRow() { return fCursor->row; }

int32_t inZOLTPageItemTableHelper::getCurrentColumn() { return fCursor->col; }

// Gives the current cell's place among the cells that begin in its row, not its grid column. The
// walk must stand on a cell; -1 only reports a missing model.
int32_t inZOLTPageItemTableHelper::getIteratorNthCell() {
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(getModelUIDRef()));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return -1;
  }
  GridAddress cell = *fCursor;
  if (cell.col <= 0) return cell.col;
  int32 index = cell.col;
  // Every position to the left that is covered by a merged cell is taken off. In column 4, with
  // columns 1 and 2 covered by a cell that starts in column 0, the index is 4 - 2 = 2.
  for (int32 c = 0; c < cell.col; ++c)
    if (!(model->GetCellAnchor(GridAddress(cell.row, c)) == GridAddress(cell.row, c))) --index;
  return index;
}

dtpPageItemText* inZOLTPageItemTableHelper::getItemAt(int32_t row, int32_t n) {
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(getModelUIDRef()));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return nullptr;
  }
  GridAddress at(row, 0);
  // The steps follow the model's cell order, which runs on through the whole table, so n must stay
  // within the cells of the row. Only running off the table ends in null.
  for (int32 i = 0; i < n && model->IsValidAddress(at); ++i) at = model->GetNextCell(at);
  if (!model->IsValidAddress(at)) return nullptr;
  return makeCellItem(fItem, model->GetCellAnchor(at));
}

// Finds the cell under a pasteboard point by testing the rectangle of each table parcel. It
// searches the whole table even if this helper is bound to one frame, and the item it returns is
// bound to the model.
dtpPageItemText* inZOLTPageItemTableHelper::getItemForTableLocation(double x, double y) {
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return nullptr;
  }
  std::unique_ptr<dtpPageItemText> found;
  for (int32 i = 0; i < layout->GetParcelCount(); ++i) {
    TableParcel parcel = layout->GetNthParcel(i);
    PMRect bounds = layout->GetParcelToPasteboardMatrix(i).TransformRect(parcel.bounds);
    if (!contains(bounds, x, y)) continue;
    InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), parcel.frame);
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      // Ends the search but keeps a cell that an earlier parcel has already given.
      break;
    }
    // The point relative to the parcel's corner, kept on the parcel within the tolerance.
    double innerX = parcel.bounds.Left() + std::clamp(x - bounds.Left(), 0.0, bounds.Width() - kTolerance);
    // The upper limit keeps a point on the bottom edge inside the parcel. With a pasteboard top of
    // 100, a height of 20, an inner top of 50 and y at 120, the result is just under 70 instead of
    // on the edge.
    double innerY = parcel.bounds.Top() + std::clamp(y - bounds.Top(), 0.0, bounds.Height() - kTolerance);
    GridAddress cell = frame->HitTest(PMPoint(innerX, innerY));
    // A miss inside this parcel does not discard a cell found on an earlier one.
    if (!cell.IsValid()) continue;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Row %d, Col %d\n", cell.row, cell.col);
    // A point on several parcels takes the last of them.
    found.reset(makeCellItem(modelRef, cell));
  }
  return found.release();
}

dtpPageItemText* inZOLTPageItemTableHelper::getOwner() {
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(getModelUIDRef()));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return nullptr;
  }
  // The first parcel is used whichever part this helper is bound to, so the owner is the text
  // frame in which the table begins.
  InterfacePtr<ITableFrame> frame(fItem.GetDataBase(), layout->GetNthParcel(0).frame);
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return nullptr;
  }
  InterfacePtr<IOwnedItem> owned(frame, PMIID(IOwnedItem::kDefaultIID));
  // A missing interface and an owner that is not set both end as the null reference, so one check
  // covers the two.
  UIDRef owner = owned ? owned->GetOwnerRef() : UIDRef();
  if (!owner.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "ownedItem");
    return nullptr;
  }
  UIDRef textFrame = inZOLTLogicUtils::getHierarchyAncestorRef(owner);
  return new dtpPageItemText(new inZOLTPageItemHelper(textFrame), new inZOLTPageItemTextHelper(textFrame), nullptr);
}

// ---------------------------------------------------------------------------
// The table's element, text and story

dtpXMLElement inZOLTPageItemTableHelper::getXMLElement() {
  dtpXMLElement result;
  InterfacePtr<IXMLReferenceData> refData(queryOn<IXMLReferenceData>(getModelUIDRef()));
  if (!refData) {
    dtpSoftwareAssert(DTP_SRC, "xmlRefData");
    return result;
  }
  XMLReference reference = refData->GetReference();
  // A table without an element is a normal case and gives an empty result without an assert. Only
  // a reference that cannot be turned into an element is asserted.
  if (reference == XMLReference()) return result;
  InterfacePtr<IIDXMLElement> element(reference.Instantiate());
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "xmlElement");
    return result;
  }
  inZOLTLogicUtils::getElementAttributes(result, element);
  return result;
}

// Writes to an element that exists already and never creates one, so on an untagged table the call
// has no effect. Code that needs the attributes kept must have tagged the table first.
void inZOLTPageItemTableHelper::setXMLElement(const dtpXMLElement& attributes) {
  InterfacePtr<IXMLReferenceData> refData(queryOn<IXMLReferenceData>(getModelUIDRef()));
  if (!refData) {
    dtpSoftwareAssert(DTP_SRC, "xmlRefData");
    return;
  }
  XMLReference reference = refData->GetReference();
  if (reference == XMLReference()) return;
  InterfacePtr<IIDXMLElement> element(reference.Instantiate());
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "xmlElement");
    return;
  }
  inZOLTLogicUtils::setElementAttributes(element, attributes);
}

dtpVersionedRef inZOLTPageItemTableHelper::getVersionedRef() { return dtpVersionedRef(getXMLElement(), nullptr); }

bool inZOLTPageItemTableHelper::keepsEmptyLastRow() { return dtpTableRef(getXMLElement(), nullptr).hasEmptyLastRow(); }

void inZOLTPageItemTableHelper::setKeepsEmptyLastRow(bool keep) {
  // The flag is changed on a copy of the current attributes, so that the others are written back
  // with it.
  dtpTableRef tableRef(getXMLElement(), nullptr);
  tableRef.setEmptyLastRow(keep);
  setXMLElement(tableRef);
}

dtpZOLTTextIterator* inZOLTPageItemTableHelper::createZOLTTextIterator() {
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(modelRef));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return nullptr;
  }
  // The iterator only borrows the adaptor. A second call replaces the adaptor and destroys the
  // former one, so an iterator from an earlier call must no longer be used.
  fIteratorAdaptor = std::make_unique<inZOLTTextIteratorTextHelperAdaptor>(container->GetTextModelRef(), modelRef);
  auto* iterator = new inZOLTTextIterator(fIteratorAdaptor.get());
  // The table stands as one tag over its anchor: the iterator starts behind it.
  iterator->setPosition(container->GetTextStart() + container->GetTextSpan());
  iterator->setTagLength(container->GetTextSpan());
  return iterator;
}

dtpPageItemTextHelper* inZOLTPageItemTableHelper::createTextHelper() {
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(modelRef));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return nullptr;
  }
  // This adaptor is separate from the one kept for iterators and goes to the caller, so later
  // iterator calls do not affect it.
  return new inZOLTTextIteratorTextHelperAdaptor(container->GetTextModelRef(), modelRef);
}

bool inZOLTPageItemTableHelper::getPositionRange(int64_t& start, int64_t& end) {
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(getModelUIDRef()));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return false;
  }
  // The end is exclusive: start 40 and span 1 give 40 to 41. On failure both outputs keep the
  // values the caller gave them.
  start = container->GetTextStart();
  end = start + container->GetTextSpan();
  return true;
}

// The lock is read from the text model that contains the table, so a locked story makes its tables
// unchangeable. If any piece on the way is missing, the answer is false, the same as for a locked
// story.
bool inZOLTPageItemTableHelper::canModify() {
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(getModelUIDRef()));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return false;
  }
  InterfacePtr<ITextModel> text(container->QueryTextModel());
  if (!text) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return false;
  }
  InterfacePtr<IItemLockData> lock(text, PMIID(IItemLockData::kDefaultIID));
  if (!lock) {
    dtpSoftwareAssert(DTP_SRC, "itemLockData");
    return false;
  }
  return !lock->GetLock();
}

