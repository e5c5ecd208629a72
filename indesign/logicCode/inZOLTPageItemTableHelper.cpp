/*
 * Presents a table, or the part of it that one table frame shows, as cells to walk and as rows and
 * columns to measure, resize, insert or delete. fKind tells how fItem is read: 1 is the table
 * model, 2 a table frame, and getModelUIDRef() turns either into the model. firstItem() fills
 * fCells and sets fCursor, which nextItem() and the current-cell getters then use. Methods that
 * measure free space or count a part's rows call recompose() first. An XML attribute records an
 * extra empty last row, which appendRows(), getPartRowCount() and deleteToTableEnd() take into
 * account.
 */
#include "inZOLTPageItemTableHelper.h"

#include <algorithm>
#include <memory>

#include "IDataBase.h"
#include "IGeometry.h"
#include "IIDXMLElement.h"
#include "ILayout.h"
#include "IOwnedItem.h"
#include "IPageItems.h"
#include "ISession.h"
#include "IStoryList.h"
#include "ITableCommands.h"
#include "ITableFrame.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "IZOLTTableData.h"
#include "InterfacePtr.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemText.h"
#include "dtpPagePlaceData.h"
#include "dtpTable.h"
#include "dtpXMLElement.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"
#include "inZOLTPageItemTextTableCellHelper.h"
#include "inZOLTTablePageItemHelper.h"
#include "inZOLTTextIteratorTextHelperAdaptor.h"

namespace {
constexpr const char* kCategory = "inZOLTPageItemTableHelper";
constexpr const char* kTableRefCategory = "dtpTableRef";
// Slack for comparing pasteboard coordinates, where matrix arithmetic can leave tiny differences;
// contains() and the frame-end distance both rely on it.
constexpr double kTolerance = 1e-8;
// Pages up to this live height never cap their rows.
constexpr double kMaxRowSizePageHeight = 600.0;
// The table reference's flag of a placed table that ends with one extra empty row.
const std::wstring kEmptyLastRow = L"ER";

// Gives a null pointer for an empty reference instead of querying it. Methods can therefore pass
// getModelUIDRef() straight in and need one null test for both a missing table and a missing
// interface.
template <class I>
InterfacePtr<I> queryOn(const UIDRef& object) {
  return object.GetDataBase() && object.GetUID() != kInvalidUID ? InterfacePtr<I>(object) : InterfacePtr<I>();
}

template <class I>
InterfacePtr<I> queryUtils() {
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

// Widens the rectangle by the tolerance on all four sides, so a point on an edge shared by two
// parcels lies in both.
bool contains(const PMRect& r, double x, double y) {
  return r.Left() - kTolerance <= x && x <= r.Right() + kTolerance && r.Top() - kTolerance <= y &&
         y <= r.Bottom() + kTolerance;
}

// The text frame (a frame with a text child) around an object shown in text.
UIDRef enclosingFrame(const UIDRef& shown) { return inZOLTLogicUtils::getHierarchyAncestorRef(shown); }

// Works in pasteboard coordinates, so that the bottom can be compared with a limit given in the
// same space.
PMRect frameBounds(const ITableFrame* frame) {
  return frame->GetInnerToPasteboardMatrix().TransformRect(frame->GetBounds());
}
}  // namespace

// The kind is settled once here and steers the later branches. fCursor starts at the end of the
// empty fCells, so there is no current cell until firstItem() runs; fCells has to be constructed
// before it.
inZOLTPageItemTableHelper::inZOLTPageItemTableHelper(const UIDRef& item)
    : fItem(item), fKind(inZOLTTablePageItemHelper::kindOf(item)), fCursor(fCells.end()) {}

inZOLTPageItemTableHelper::~inZOLTPageItemTableHelper() = default;

// Kind 1 is its own model, kind 2 asks its frame for the model, and any other kind gives an empty
// reference, which queryOn() turns into a null interface.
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

// The caller owns the returned item. Both helpers get the same item and address, so the page item
// side and the text side refer to one cell.
dtpPageItemText* inZOLTPageItemTableHelper::makeCellItem(const UIDRef& item, const GridAddress& cell) {
  inZOLTTablePageItemHelper::Cell address{cell.row, cell.col};
  return new dtpPageItemText(new inZOLTTablePageItemHelper(item, address),
                             new inZOLTPageItemTextTableCellHelper(item, address), nullptr);
}

// Each call builds a new item for the current cell, or gives null at the end.
dtpPageItemText* inZOLTPageItemTableHelper::cursorItem() const {
  return fCursor == fCells.end() ? nullptr : makeCellItem(fItem, *fCursor);
}

// ---------------------------------------------------------------------------
// Cells

dtpPageItemText* inZOLTPageItemTableHelper::firstItem() {
  // Restarting rebuilds the list, so table changes made since the last walk are picked up. The
  // cursor is reset at once because clear() invalidates iterators to the cells, and the early
  // returns below then leave a valid, empty walk.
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
    // The anchor stands for a merged cell at each grid place it covers, so the cell is listed
    // under one address however many rows or columns it spans.
    ColRange columns = model->GetTotalCols();
    auto addRow = [&](int32 row) {
      for (int32 c = columns.start; c < columns.start + columns.count; ++c)
        fCells.insert(model->GetCellAnchor(GridAddress(row, c)));
    };
    // The header and body rows come first; a part's footer rows repeat the
    // table's last rows, so the rows no frame shows follow its last body row.
    int32 lastShown = -1;
    for (const RowRange& rows : {frame->GetHeaderRows(), frame->GetBodyRows()}) {
      for (int32 r = rows.start; r < rows.start + rows.count; ++r) {
        addRow(r);
        lastShown = r;
      }
    }
    // Footer rows are added without moving lastShown. In a table of 12 rows, a last frame showing
    // body rows 5 to 9 and footer row 11 keeps lastShown at 9, and the loop further down adds row
    // 10 and comes to row 11 again under the same addresses.
    RowRange footer = frame->GetFooterRows();
    for (int32 r = footer.start; r < footer.start + footer.count; ++r) addRow(r);
    InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(frame->GetModelRef()));
    if (!layout) {
      dtpSoftwareAssert(DTP_SRC, "tableLayout");
      // The rows added so far are dropped, so a failure gives an empty walk rather than a partial
      // one; fCursor still stands at the end.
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
      // Other frames are passed over, and a frame absent from the layout simply gets no extra
      // rows.
      if (::GetUID(entry) != fItem.GetUID()) continue;
      // Rows that no frame shows belong to the table's last frame.
      if (i == layout->GetFrameCount() - 1) {
        RowRange total = model->GetTotalRows();
        for (int32 r = lastShown + 1; r < total.start + total.count; ++r) addRow(r);
      }
      break;
    }
  }
  fCursor = fCells.begin();
  return cursorItem();
}

dtpPageItemText* inZOLTPageItemTableHelper::nextItem() {
  // Stays at the end once it is reached, because advancing an end iterator is undefined.
  if (fCursor == fCells.end()) return nullptr;
  ++fCursor;
  return cursorItem();
}

// kBadCoord marks a walk that has not begun or has run out.
int32_t inZOLTPageItemTableHelper::getCurrentRow() { return fCursor == fCells.end() ? kBadCoord : fCursor->row; }

int32_t inZOLTPageItemTableHelper::getCurrentColumn() { return fCursor == fCells.end() ? kBadCoord : fCursor->col; }

// Gives the current cell's position among the cells that start in its row; grid places covered by
// a merged cell do not count. If the cell at column 0 spans three columns, the cell at column 3
// has places 1 and 2 taken off and gets 1. The answer is -1 without a model or a current cell.
int32_t inZOLTPageItemTableHelper::getIteratorNthCell() {
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(getModelUIDRef()));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return -1;
  }
  if (fCursor == fCells.end()) return -1;
  GridAddress cell = *fCursor;
  if (cell.col <= 0) return cell.col;
  int32 index = cell.col;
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
  // n counts steps from cell to cell, not columns. GetNextCell() runs through the whole table, as
  // firstItem() uses it, so a count beyond the row's cells goes on into later rows until the
  // address is no longer valid.
  GridAddress at(row, 0);
  for (int32 i = 0; i < n && model->IsValidAddress(at); ++i) at = model->GetNextCell(at);
  if (!model->IsValidAddress(at)) return nullptr;
  // With n at 0 the address may be covered by a cell merged from above, so the item is made for
  // the anchor.
  return makeCellItem(fItem, model->GetCellAnchor(at));
}

// Looks at the parcels of the whole table, not just the part shown by fItem, and takes the point
// in pasteboard coordinates. The cell item is built on the model, so it is not tied to the frame
// that was hit.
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
      // Ends the search but keeps a cell found on an earlier parcel.
      break;
    }
    // The point relative to the parcel's corner, kept on the parcel within the tolerance.
    double innerX = parcel.bounds.Left() + std::clamp(x - bounds.Left(), 0.0, bounds.Width() - kTolerance);
    // A point on or just past the lower edge is pulled inside: in a parcel 20 high, an offset of
    // 20 becomes 20 - 1e-8, which keeps HitTest() off the next row.
    double innerY = parcel.bounds.Top() + std::clamp(y - bounds.Top(), 0.0, bounds.Height() - kTolerance);
    GridAddress cell = frame->HitTest(PMPoint(innerX, innerY));
    if (!cell.IsValid()) continue;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Row %d, Col %d\n", cell.row, cell.col);
    // A point on several parcels takes the last of them.
    found.reset(makeCellItem(modelRef, cell));
  }
  return found.release();
}

// Goes from the table's first parcel to its frame, from there to the owner that shows it in text,
// and up to the text frame. For a later part this still gives the text frame in which the table
// begins.
dtpPageItemText* inZOLTPageItemTableHelper::getOwner() {
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(getModelUIDRef()));
  if (!layout || layout->GetParcelCount() == 0) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return nullptr;
  }
  InterfacePtr<ITableFrame> frame(fItem.GetDataBase(), layout->GetNthParcel(0).frame);
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return nullptr;
  }
  InterfacePtr<IOwnedItem> owned(frame, PMIID(IOwnedItem::kDefaultIID));
  UIDRef owner = owned ? owned->GetOwnerRef() : UIDRef();
  if (!owner.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "ownedItem");
    return nullptr;
  }
  UIDRef textFrame = enclosingFrame(owner);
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
  // An untagged table is a normal case: it gives an empty element without an assertion, unlike a
  // reference whose element cannot be instantiated.
  if (reference == XMLReference()) return result;
  InterfacePtr<IIDXMLElement> element(reference.Instantiate());
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "xmlElement");
    return result;
  }
  inZOLTLogicUtils::getElementAttributes(result, element);
  return result;
}

void inZOLTPageItemTableHelper::setXMLElement(const dtpXMLElement& attributes) {
  InterfacePtr<IXMLReferenceData> refData(queryOn<IXMLReferenceData>(getModelUIDRef()));
  if (!refData) {
    dtpSoftwareAssert(DTP_SRC, "xmlRefData");
    return;
  }
  XMLReference reference = refData->GetReference();
  // An untagged table has nowhere to store attributes, so the call has no effect, and neither has
  // setKeepsEmptyLastRow().
  if (reference == XMLReference()) return;
  InterfacePtr<IIDXMLElement> element(reference.Instantiate());
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "xmlElement");
    return;
  }
  inZOLTLogicUtils::setElementAttributes(element, attributes);
}

bool inZOLTPageItemTableHelper::keepsEmptyLastRow() {
  // The flag is read from the table's element at each call and not cached, so it follows changes
  // made through setXMLElement().
  bool keep = false;
  getXMLElement().getBoolAttribute(kEmptyLastRow, keep);
  return keep;
}

// Reads the attributes, changes one and writes the set back, so that the others read from the
// element go along with it.
void inZOLTPageItemTableHelper::setKeepsEmptyLastRow(bool keep) {
  dtpXMLElement element = getXMLElement();
  element.setBoolAttribute(kEmptyLastRow, keep);
  setXMLElement(element);
}

dtpZOLTTextIterator* inZOLTPageItemTableHelper::createZOLTTextIterator() {
  // The tagged-text iterator over the table's story comes with the story references.
  return nullptr;
}

dtpPageItemTextHelper* inZOLTPageItemTableHelper::createTextHelper() {
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(modelRef));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return nullptr;
  }
  return new inZOLTTextIteratorTextHelperAdaptor(container->GetTextModelRef(), modelRef);
}

// The end is exclusive: a table at 120 with a span of 30 gives 120 and 150. On failure both
// outputs keep their old values.
bool inZOLTPageItemTableHelper::getPositionRange(int64_t& start, int64_t& end) {
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(getModelUIDRef()));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return false;
  }
  start = container->GetTextStart();
  end = start + container->GetTextSpan();
  return true;
}

// The lock belongs to the story's text model, so it covers the table along with the text around
// it. A missing interface counts as locked.
bool inZOLTPageItemTableHelper::canModify() {
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(getModelUIDRef()));
  if (!container) return false;
  InterfacePtr<ITextModel> text(container->QueryTextModel());
  InterfacePtr<IItemLockData> lock(text, PMIID(IItemLockData::kDefaultIID));
  return lock && !lock->GetLock();
}

// ---------------------------------------------------------------------------
// Rows and columns

int32_t inZOLTPageItemTableHelper::getNumRows() {
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(getModelUIDRef()));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return 0;
  }
  return model->GetTotalRows().count;
}

int32_t inZOLTPageItemTableHelper::getNumCols() {
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(getModelUIDRef()));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return 0;
  }
  return model->GetTotalCols().count;
}

// Row numbers run over the whole table, not over the part a frame shows. Zero is also the answer
// for a row outside the table or a missing interface.
double inZOLTPageItemTableHelper::getRowHeight(int32_t row) {
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(modelRef));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return 0;
  }
  RowRange total = model->GetTotalRows();
  if (!total.Contains(row)) {
    dtpLogMessage(DTP_SRC, kLogError, "Requested row not in table range %d vs %d:%d", row, total.start,
                  total.start + total.count);
    return 0;
  }
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return 0;
  }
  InterfacePtr<ITableGeometry> geometry(queryOn<ITableGeometry>(modelRef));
  if (!geometry) {
    dtpSoftwareAssert(DTP_SRC, "tableGeometry");
    return 0;
  }
  return geometry->GetRowHeights(RowRange(row, 1)).ToDouble();
}

double inZOLTPageItemTableHelper::getColWidth(int32_t column) {
  UIDRef modelRef = getModelUIDRef();
  int32 count = getNumCols();
  // getNumCols() gives 0 without a model, so this test then refuses every column.
  if (column < 0 || column >= count) {
    dtpLogMessage(DTP_SRC, kLogError, "invalid column %d vs %d on page index %d\n", column, count,
                  getPartPageIndex());
    return 0;
  }
  InterfacePtr<ITableGeometry> geometry(queryOn<ITableGeometry>(modelRef));
  if (!geometry) {
    dtpSoftwareAssert(DTP_SRC, "tableGeometry");
    return 0;
  }
  return geometry->GetColWidths(ColRange(column, 1)).ToDouble();
}

// The range runs from first up to but not including end: 2 and 5 mean rows 2, 3 and 4. autoGrow
// has an effect on rows and is ignored for columns.
void inZOLTPageItemTableHelper::resize(bool columns, int32_t first, int32_t end, bool autoGrow, double size) {
  InterfacePtr<ITableCommands> commands(queryOn<ITableCommands>(getModelUIDRef()));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  if (columns) {
    inZOLTLogicUtils::chkSuccess(commands->ResizeColumns(ColRange(first, end - first), size),
                                 "Resizing table columns failed %d\n");
    return;
  }
  RowRange rows(first, end - first);
  // The height is set first, and a failure here leaves the auto-grow setting as it was.
  if (!inZOLTLogicUtils::chkSuccess(commands->ResizeRows(rows, size), "Resizing table rows failed %d\n")) return;
  InterfacePtr<ITableAttrInt> grow(CreateObject2<ITableAttrInt>(ClassID(kRowAttrAutoGrowBoss)));
  if (!grow) {
    dtpSoftwareAssert(DTP_SRC, "autoGrow");
    return;
  }
  grow->Set(autoGrow ? 1 : 0);
  AttributeBossList attributes;
  ApplyTableAttribute(&attributes, grow);
  inZOLTLogicUtils::chkSuccess(commands->ApplyRowOverrides(rows, attributes), "Setting row auto-grow failed %d\n");
}

// resize() takes the new size, not a difference, so the present size is read and added to: 12 with
// an amount of 6 becomes 18, and a negative amount shrinks. A row also has auto-grow switched on
// by this.
void inZOLTPageItemTableHelper::increaseSize(bool columns, int32_t index, double amount) {
  InterfacePtr<ITableGeometry> geometry(queryOn<ITableGeometry>(getModelUIDRef()));
  if (!geometry) {
    dtpSoftwareAssert(DTP_SRC, "tableGeometry");
    return;
  }
  double current = columns ? geometry->GetColWidths(ColRange(index, 1)).ToDouble()
                           : geometry->GetRowHeights(RowRange(index, 1)).ToDouble();
  resize(columns, index, index + 1, true, current + amount);
}

// The height is left untouched when the answer is false, which happens for a table that is on no
// page or a page whose dimensions cannot be read.
bool inZOLTPageItemTableHelper::getPageLiveHeight(double& height) {
  UIDRef modelRef = getModelUIDRef();
  if (!modelRef.GetDataBase()) return false;
  int32 pageIndex = inZOLTTablePageItemHelper(fItem).getPageIndex();
  inZOLTDocumentHelper document(inZOLTLogicUtils::getDocumentUIDRef(modelRef.GetDataBase()));
  double top = 0, left = 0, right = 0, bottom = 0;
  if (pageIndex < 0 || !document.getPageDimensions(top, left, right, bottom, pageIndex)) return false;
  height = bottom - top;
  return true;
}

void inZOLTPageItemTableHelper::adjustMaxRowSize(int32_t first, int32_t end) {
  // The setting works by being non-empty, whatever its text says, so a value of "0" also turns the
  // cap off.
  if (!dtpLog::getInstance().getDynamicConfig("disableMaxRowSizeAdjustment").empty()) return;
  double height = 0;
  // At a live height of 600 or less, or when it is unknown, the rows keep the maximum they have.
  // At 700 the maximum becomes 700, so that a row cannot outgrow the page.
  if (!getPageLiveHeight(height) || height <= kMaxRowSizePageHeight) return;
  InterfacePtr<ITableCommands> commands(queryOn<ITableCommands>(getModelUIDRef()));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  InterfacePtr<ITableAttrRealNumber> maximum(CreateObject2<ITableAttrRealNumber>(ClassID(kRowAttrMaxHeightBoss)));
  if (!maximum) {
    dtpSoftwareAssert(DTP_SRC, "maxRowSizeAttribute");
    return;
  }
  maximum->Set(height);
  AttributeBossList attributes;
  ApplyTableAttribute(&attributes, maximum);
  inZOLTLogicUtils::chkSuccess(commands->ApplyRowOverrides(RowRange(first, end - first), attributes),
                               "Setting the maximum row height failed %d\n");
}

// An unknown live height answers false, so a table off any page is not reported as too high. A
// height equal to the live height still fits.
bool inZOLTPageItemTableHelper::exceedsPageHeight(double height) {
  double live = 0;
  return getPageLiveHeight(live) && height > live;
}

double inZOLTPageItemTableHelper::setColumnWidthToUsed(int32_t column) {
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(getModelUIDRef()));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return 0;
  }
  // Zero doubles as the answer for a column with nothing to measure. The width is then left as it
  // is, so an empty column does not collapse.
  double widest = 0;
  RowRange total = model->GetTotalRows();
  // Header and footer rows are measured too. A cell spanning several rows counts once, at its
  // anchor row.
  for (int32 r = total.start; r < total.start + total.count; ++r) {
    GridAddress at(r, column);
    // Merged cells and cells anchored elsewhere do not decide the width.
    if (!(model->GetCellAnchor(at) == at) || model->GetCellArea(at).ColSpan() != 1) continue;
    std::unique_ptr<dtpPageItemText> cell(makeCellItem(fItem, at));
    widest = std::max(widest, cell->getTextHelper()->getUsedWidth());
  }
  if (widest > 0) resize(true, column, column + 1, true, widest);
  return widest;
}

// Makes room for the grid rows from first up to but not including end; the contents are not filled
// in here. With a grid of 10 rows, 4 to 8 inserts 4 rows, while 4 to 10 inserts 5 and clears the
// empty-last-row flag.
void inZOLTPageItemTableHelper::appendRows(const dtpTable& grid, int32_t first, int32_t end) {
  const int32 gridRows = static_cast<int32>(grid.fRows.size());
  // A block reaching the grid's end brings no extra empty last row.
  const int32 last = end < gridRows ? end : end - 1;
  // The block can shrink to nothing: with 10 grid rows, 9 to 10 inserts no row but still goes on
  // to clear the flag.
  if (first < last) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory,
                          "Appending rows to table %d. pStartRow(%d) pEndRow(%d) tableRows(%d)\n", last - first,
                          first, end, gridRows);
    UIDRef modelRef = getModelUIDRef();
    InterfacePtr<ITableModel> model(queryOn<ITableModel>(modelRef));
    if (!model) {
      dtpSoftwareAssert(DTP_SRC, "tableModel");
      return;
    }
    InterfacePtr<ITableCommands> commands(model, PMIID(ITableCommands::kDefaultIID));
    if (!commands) {
      dtpSoftwareAssert(DTP_SRC, "tableCommands");
      return;
    }
    // After the last body row, so that footer rows stay last.
    RowRange body = model->GetBodyRows();
    const int32 lastBody = body.start + body.count - 1;
    // A failed insert returns before the flag is touched, so the flag goes on describing the table
    // as it was.
    if (!inZOLTLogicUtils::chkSuccess(commands->InsertRows(lastBody, last - first, Tables::eAfter, 1.0),
                                      "Inserting table rows failed %d\n"))
      return;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "Finished insertRows.\n");
    adjustMaxRowSize(lastBody, lastBody + (last - first));
  }
  if (end >= gridRows) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "pEndRow(%d) >= numberOfTablesRows(%d).\n", end,
                          gridRows);
    setKeepsEmptyLastRow(false);
  }
}

void inZOLTPageItemTableHelper::deleteRows(int32_t first, int32_t end) {
  // An empty or reversed range is a normal case with nothing to do, and this test keeps a zero or
  // negative count out of the RowRange below.
  if (first >= end) return;
  UIDRef modelRef = getModelUIDRef();
  if (dtpLog::getInstance().isEnabled(kLogDebug, kTableRefCategory)) {
    InterfacePtr<ITableModel> model(queryOn<ITableModel>(modelRef));
    if (!model) {
      dtpSoftwareAssert(DTP_SRC, "tableModel");
      return;
    }
    InterfacePtr<ITableLayout> layout(model, PMIID(ITableLayout::kDefaultIID));
    if (!layout) {
      dtpSoftwareAssert(DTP_SRC, "tableLayout");
      return;
    }
    RowRange total = model->GetTotalRows();
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "delete rows %d - %d, table has %d - %d\n", first,
                          end, total.start, total.start + total.count);
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "Deleting rows from table %d.\n", end - first);
  InterfacePtr<ITableCommands> commands(queryOn<ITableCommands>(modelRef));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  inZOLTLogicUtils::chkSuccess(commands->DeleteRows(RowRange(first, end - first)), "Deleting table rows failed %d\n");
}

void inZOLTPageItemTableHelper::setHeader(int32_t first, int32_t last) {
  // A header starts at the first row and leaves at least one row after it.
  if (first != 0 || last + 1 == getNumRows()) {
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTTableHeaderInvalid", true);
    return;
  }
  InterfacePtr<ITableCommands> commands(queryOn<ITableCommands>(getModelUIDRef()));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  // last is inclusive, hence the added one: with last at 1, the two rows 0 and 1 are converted.
  inZOLTLogicUtils::chkSuccess(commands->ConvertToHeaderRows(RowRange(0, last + 1)),
                               "Converting header rows failed %d\n");
}

// At least one body row has to remain between header and footer. In a table of 10 rows with one
// header row, rows 8 to 9 pass as RowRange(8, 2), while 1 to 9 is refused because a header count
// of 1 is not below 1.
void inZOLTPageItemTableHelper::setFooter(int32_t first, int32_t last) {
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(modelRef));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return;
  }
  // A footer ends at the last row and starts after the header.
  if (model->GetTotalRows().count != last + 1 || model->GetHeaderRows().count >= first) {
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTTableFooterInvalid", false);
    return;
  }
  InterfacePtr<ITableCommands> commands(model, PMIID(ITableCommands::kDefaultIID));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  inZOLTLogicUtils::chkSuccess(commands->ConvertToFooterRows(RowRange(first, last + 1 - first)),
                               "Converting footer rows failed %d\n");
}

// The setting is written as an override on this single row, so the other rows keep theirs.
void inZOLTPageItemTableHelper::setKeepNext(int32_t row) {
  InterfacePtr<ITableCommands> commands(queryOn<ITableCommands>(getModelUIDRef()));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  InterfacePtr<ITableAttrInt> keep(CreateObject2<ITableAttrInt>(ClassID(kRowAttrKeepWithNextBoss)));
  if (!keep) {
    dtpSoftwareAssert(DTP_SRC, "rowKeeps");
    return;
  }
  keep->Set(1);
  AttributeBossList attributes;
  ApplyTableAttribute(&attributes, keep);
  inZOLTLogicUtils::chkSuccess(commands->ApplyRowOverrides(RowRange(row, 1), attributes),
                               "Setting keep with next failed %d\n");
}

// The height passed in is not applied to the table. The call tells the table's extension that the
// table changed, and a table without that extension is left alone with no assertion.
void inZOLTPageItemTableHelper::setHeight(double) {
  InterfacePtr<IZOLTTableData> extension(queryOn<IZOLTTableData>(getModelUIDRef()));
  if (extension) extension->tableChanged();
}

// ---------------------------------------------------------------------------
// Parts, frames and remaining space

bool inZOLTPageItemTableHelper::recompose() {
  // Works in two stages. Damaged text parcels are composed first, because the table is laid out
  // within its story; a body frame that is still not composed then triggers a recompose of all
  // stories. True means that the stages ran through, not that each frame is composed, so callers
  // test IsComposed() again where they depend on it.
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(modelRef));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return false;
  }
  InterfacePtr<ITextModel> text(container->QueryTextModel());
  InterfacePtr<IFrameList> frameList(text ? text->QueryFrameList() : nil);
  // A story without frames has nothing to compose here and goes straight on to the table's own
  // layout.
  if (frameList && frameList->GetFrameCount() > 0) {
    InterfacePtr<ITextParcelList> parcels(frameList, PMIID(ITextParcelList::kDefaultIID));
    if (parcels && parcels->GetIsDamaged()) {
      InterfacePtr<IFrameListComposer> composer(frameList, PMIID(IFrameListComposer::kDefaultIID));
      if (!composer) {
        dtpSoftwareAssert(DTP_SRC, "frameListComposer");
        return false;
      }
      composer->RecomposeThruLastFrame();
    }
  }
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return false;
  }
  for (int32 i = 0; i < layout->GetParcelCount(); ++i) {
    TableParcel parcel = layout->GetNthParcel(i);
    InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), parcel.frame);
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return false;
    }
    if (parcel.kind != TableParcelKind::kBody || frame->IsComposed()) continue;
    InterfacePtr<IGlobalRecompose> recomposer(inZOLTLogicUtils::getDocumentUIDRef(modelRef.GetDataBase()),
                                              PMIID(IGlobalRecompose::kDefaultIID));
    if (!recomposer) {
      dtpSoftwareAssert(DTP_SRC, "globalRecompose");
      return false;
    }
    // This covers all stories, so one call is enough, and the loop ends rather than go on over
    // parcels that composition may have changed.
    recomposer->RecomposeAllStories();
    break;
  }
  return true;
}

// Tells how far the frame that shows the row stays above limit, in pasteboard coordinates. -1
// stands for a row in no parcel, a frame that is not composed or a missing interface; a frame
// reaching below the limit gives a negative result as well, so the sign alone does not tell these
// cases apart.
double inZOLTPageItemTableHelper::getRemainingSpace(int32_t row, bool noFakeRow, double limit) {
  UIDRef modelRef = getModelUIDRef();
  if (!InterfacePtr<ITableTextContainer>(queryOn<ITableTextContainer>(modelRef))) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return -1;
  }
  // The result can be ignored because the frame's own IsComposed() is tested below. The layout is
  // queried after this call, so that it is read in its composed state.
  recompose();
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return -1;
  }
  const int32 count = layout->GetParcelCount();
  for (int32 i = 0; i < count; ++i) {
    TableParcel parcel = layout->GetNthParcel(i);
    if (!parcel.rows.Contains(row)) continue;
    if (parcel.kind != TableParcelKind::kBody) {
      // Another kind of row is measured only ahead of a real row of its own.
      bool measured = false;
      // The following parcel has to exist, be of a real kind and hold fewer than two rows. With
      // noFakeRow set, a row outside the body is not measured at all.
      if (!noFakeRow && i + 1 < count) {
        TableParcel next = layout->GetNthParcel(i + 1);
        measured = next.kind != TableParcelKind::kNone && next.rows.count < 2;
      }
      if (!measured) return -1;
    }
    InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), parcel.frame);
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return -1;
    }
    // The bounds of a frame that is not composed may be out of date, so the answer is that no
    // space is left.
    if (!frame->IsComposed()) {
      dtpLogMessage(DTP_SRC, kLogInfo, "Table composition isn't composed - returning no space left.\n");
      return -1;
    }
    PMRect bounds = frameBounds(frame);
    double bottom = bounds.Bottom();
    if (noFakeRow || parcel.kind != TableParcelKind::kBody) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "table bounds top: %f, bottom: %f, limit: %f\n",
                            double(bounds.Top()), bottom, limit);
    } else {
      // The part's last row is the placeholder of the row still to come.
      double fake = getRowHeight(parcel.rows.start + parcel.rows.count - 1);
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory,
                            "table bounds top: %f, bottom: %f, fake row height: %f, limit: %f\n",
                            double(bounds.Top()), bottom, fake, limit);
      bottom -= fake;
    }
    // With a limit of 700 and a frame bottom of 650, noFakeRow gives 50. Otherwise, in a body
    // parcel, a placeholder row 20 high is taken off first, and 700 - 630 gives 70.
    return limit - bottom;
  }
  return -1;
}

// Measures from the table's end down to the end of the text frame that shows it, and with
// laterFrames adds the columns that follow. The outputs are set before the checks, so a failure
// ahead of the frame list search leaves lastFrame true, and isLastFrame() passes that on.
bool inZOLTPageItemTableHelper::getDistanceToFrameEnd(bool laterFrames, double& distance, bool& lastFrame) {
  distance = 0;
  lastFrame = true;
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableTextContainer> container(queryOn<ITableTextContainer>(modelRef));
  if (!container) {
    dtpSoftwareAssert(DTP_SRC, "tableTextContainer");
    return false;
  }
  InterfacePtr<ITextModel> text(container->QueryTextModel());
  if (!text) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return false;
  }
  InterfacePtr<IFrameList> frameList(text->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return false;
  }
  if (frameList->GetFrameCount() == 0 || !recompose()) return false;
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return false;
  }
  // The table ends with the last row that its last part shows.
  UID endFrame;
  PMRect endBounds;
  // Each pass overwrites the one before, so what remains is the last parcel in layout order.
  for (int32 i = 0; i < layout->GetParcelCount(); ++i) {
    TableParcel parcel = layout->GetNthParcel(i);
    endFrame = parcel.frame;
    endBounds = layout->GetParcelToPasteboardMatrix(i).TransformRect(parcel.bounds);
  }
  const double end = endBounds.Bottom();
  InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), endFrame);
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return false;
  }
  if (!frame->IsComposed()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "Last frame isn't composed %f, %f, %f, %f, %d.\n",
                          double(endBounds.Left()), double(endBounds.Top()), double(endBounds.Right()),
                          double(endBounds.Bottom()), frame->GetRowCount());
    dtpLogMessage(DTP_SRC, kLogInfo, "Table composition isn't composed - returning false, no space left.\n");
    return false;
  }
  InterfacePtr<IOwnedItem> owned(frame, PMIID(IOwnedItem::kDefaultIID));
  UIDRef column = owned ? owned->GetOwnerRef() : UIDRef();
  if (!column.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "ownedItem");
    return false;
  }
  UIDRef textFrame = enclosingFrame(column);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "is the frame UID %d\n", int(textFrame.GetUID().Get()));
  PMRect frameRect = inZOLTPageItemHelper::getItemBounds(textFrame);
  // The table's end is held against the frame's bottom when the two overlap horizontally.
  // Otherwise it lies beside the frame, and the frame's whole height counts as free.
  if (endBounds.Right() >= frameRect.Left() - kTolerance && frameRect.Right() + kTolerance >= endBounds.Left()) {
    double lower = frameRect.Bottom();
    InterfacePtr<IHierarchy> hier(queryOn<IHierarchy>(textFrame));
    if (!hier) {
      dtpSoftwareAssert(DTP_SRC, "hier");
      return false;
    }
    InterfacePtr<ILayoutUtils> layoutUtils(queryUtils<ILayoutUtils>());
    UIDRef page(textFrame.GetDataBase(), layoutUtils ? layoutUtils->GetOwnerPageUID(hier) : kInvalidUID);
    InterfacePtr<IGeometry> pageGeometry(queryOn<IGeometry>(page));
    if (!pageGeometry) {
      dtpSoftwareAssert(DTP_SRC, "pageGeom");
      return false;
    }
    InterfacePtr<IMargins> margins(queryOn<IMargins>(page));
    if (!margins) return false;
    PMReal marginLeft, marginTop, marginRight, marginBottom;
    margins->GetMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
    double marginLine = inZOLTPageItemHelper::getItemBounds(page).Bottom() - marginBottom.ToDouble();
    // The page's lower margin can cut the frame short. A frame bottom of 760, a page bottom of 792
    // and a margin of 50 give a line at 742, so a table ending at 700 has 42 left. A table that
    // runs past the line gets a negative distance.
    if (marginLine < lower - kTolerance) lower = marginLine;
    distance = lower - end;
  } else {
    distance = frameRect.Height();
  }
  // The frame list holds columns; the table's end lies in the column that shows its frame.
  const int32 endIndex = frameList->GetFrameIndex(column.GetUID());
  lastFrame = endIndex == frameList->GetFrameCount() - 1;
  if (!lastFrame && laterFrames) {
    // Later columns count with their full height: 42 left here and two further columns of 300 make
    // 642.
    for (int32 i = endIndex + 1; i < frameList->GetFrameCount(); ++i) {
      InterfacePtr<ITextFrameColumn> later(frameList->QueryNthFrame(i));
      if (!later) {
        dtpSoftwareAssert(DTP_SRC, "laterFrameGeom");
        return false;
      }
      distance += later->GetColumnBounds().Height();
    }
  }
  return true;
}

// Zero covers both a frame that is filled exactly and a failed measurement; a caller that must
// tell them apart needs the form with output parameters.
double inZOLTPageItemTableHelper::getDistanceToFrameEnd(bool laterFrames) {
  double distance = 0;
  bool last = true;
  return getDistanceToFrameEnd(laterFrames, distance, last) ? distance : 0;
}

bool inZOLTPageItemTableHelper::isFilledToEndOfLastFrame() {
  double distance = 0;
  bool last = true;
  // A table that cannot be measured counts as filled, so callers do not reckon with space that is
  // unknown.
  if (!getDistanceToFrameEnd(true, distance, last)) return true;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "space %f, last %d\n", distance, int(last));
  // A table that ends in an earlier frame is not filled, however little space is left, because
  // frames still follow.
  return last && distance <= 0;
}

bool inZOLTPageItemTableHelper::isLastFrame() {
  double distance = 0;
  bool last = true;
  if (getDistanceToFrameEnd(true, distance, last))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "space %f, last %d\n", distance, int(last));
  return last;
}

int32_t inZOLTPageItemTableHelper::getPartRowCount() {
  if (fKind != 2) {
    dtpLogMessage(DTP_SRC, kLogInfo, "Asked for part row count, but working with table model");
    return getNumRows();
  }
  // A frame's row count depends on composition, so this has to come before GetRowCount() is read.
  recompose();
  InterfacePtr<ITableFrame> frame(queryOn<ITableFrame>(fItem));
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return 0;
  }
  // recompose() does not promise that this frame is composed, so a full pass is made here if it is
  // not.
  if (!frame->IsComposed()) {
    InterfacePtr<IGlobalRecompose> recomposer(inZOLTLogicUtils::getDocumentUIDRef(fItem.GetDataBase()),
                                              PMIID(IGlobalRecompose::kDefaultIID));
    if (!recomposer) {
      dtpSoftwareAssert(DTP_SRC, "globalRecompose");
      return 0;
    }
    recomposer->RecomposeAllStories();
  }
  const bool emptyLastRow = keepsEmptyLastRow();
  const int32 shown = frame->GetRowCount();
  // The extra empty row is left out when this frame shows the whole table: 8 rows shown of 8 count
  // as 7, while 5 shown of 8 stay 5.
  return emptyLastRow && shown == getNumRows() ? shown - 1 : shown;
}

// For a table frame the height comes from the parcel that shows the row in this very frame, and a
// row shown elsewhere gives 0. Otherwise it is the row's height in the table.
double inZOLTPageItemTableHelper::getPartRowHeight(int32_t row) {
  if (fKind != 2) return getRowHeight(row);
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(getModelUIDRef()));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return 0;
  }
  int32 parcel = layout->FindParcel(fItem.GetUID(), row);
  return parcel < 0 ? 0.0 : layout->GetNthParcel(parcel).bounds.Height().ToDouble();
}

// failed tells the two meanings of -1 apart: true when the lookup broke down, false when the frame
// lies on no page. getPartPageIndex() relies on this to pass over frames off the pages but stop at
// a failure.
int32_t inZOLTPageItemTableHelper::pageIndexOfFrame(const ITableFrame* frame, bool& failed) {
  failed = true;
  InterfacePtr<IOwnedItem> owned(frame, PMIID(IOwnedItem::kDefaultIID));
  if (!owned) {
    dtpSoftwareAssert(DTP_SRC, "ownedItem");
    return -1;
  }
  InterfacePtr<IHierarchy> hier(queryOn<IHierarchy>(owned->GetOwnerRef()));
  if (!hier) {
    dtpSoftwareAssert(DTP_SRC, "hier");
    return -1;
  }
  // The owner is known from here on, so a page that is not found is a valid answer; a missing page
  // list sets the flag again.
  failed = false;
  InterfacePtr<ILayoutUtils> layoutUtils(queryUtils<ILayoutUtils>());
  UID page = layoutUtils ? layoutUtils->GetOwnerPageUID(hier) : kInvalidUID;
  if (page == kInvalidUID) return -1;
  InterfacePtr<IPageList> pageList(inZOLTLogicUtils::getDocumentUIDRef(::GetDataBase(frame)),
                                   PMIID(IPageList::kDefaultIID));
  if (!pageList) {
    dtpSoftwareAssert(DTP_SRC, "pageList");
    failed = true;
    return -1;
  }
  return pageList->GetPageIndex(page);
}

// A table frame answers for its own page. A table model takes the first parcel in layout order
// that lies on a page, so a table that begins off the pages can still get an index.
int32_t inZOLTPageItemTableHelper::getPartPageIndex() {
  bool failed = false;
  if (fKind == 2) {
    InterfacePtr<ITableFrame> frame(queryOn<ITableFrame>(fItem));
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return -1;
    }
    return pageIndexOfFrame(frame, failed);
  }
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return -1;
  }
  for (int32 i = 0; i < layout->GetParcelCount(); ++i) {
    InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), layout->GetNthParcel(i).frame);
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return -1;
    }
    // Parts off any page are passed over.
    int32 index = pageIndexOfFrame(frame, failed);
    if (failed || index >= 0) return index;
  }
  return -1;
}

// On a table frame this removes the rows from this part to the table's end. On a table model, or
// on a part with no rows ahead of it, the whole table goes.
void inZOLTPageItemTableHelper::deleteToTableEnd() {
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableCommands> commands(queryOn<ITableCommands>(modelRef));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  auto deleteTable = [&] { inZOLTLogicUtils::chkSuccess(commands->DeleteTable(), "Deleting the table failed %d\n"); };
  if (fKind != 2) {
    deleteTable();
    return;
  }
  InterfacePtr<ITableLayout> layout(queryOn<ITableLayout>(modelRef));
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return;
  }
  // Rows before this frame: the first frame's header and rows, then each further frame's rows.
  int32 before = 0;
  UID previous;
  bool firstFrame = true;
  for (int32 i = 0; i < layout->GetParcelCount(); ++i) {
    TableParcel parcel = layout->GetNthParcel(i);
    if (parcel.frame == fItem.GetUID()) break;
    // A frame can own several parcels in a row, and its rows must be added once.
    if (parcel.frame == previous) continue;
    previous = parcel.frame;
    InterfacePtr<ITableFrame> frame(modelRef.GetDataBase(), parcel.frame);
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return;
    }
    // A header repeated in later frames is made of the same table rows, so it counts with the
    // first frame alone. With 1 header and 6 body rows in the first frame and 5 body rows in the
    // second, the third part starts at row 12.
    before += firstFrame ? frame->GetHeaderRows().count + frame->GetBodyRows().count : frame->GetBodyRows().count;
    firstFrame = false;
  }
  // With nothing ahead, the range below would take in every row, so the table itself is deleted
  // instead.
  if (before == 0) {
    deleteTable();
    return;
  }
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(modelRef));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return;
  }
  const int32 rows = model->GetTotalRows().count;
  // Here the extra empty row is all that remains from this part on, for example 13 rows with 12
  // before. The flag has to go with that row, or getPartRowCount() could later take off a row that
  // belongs to the content.
  if (rows == before + 1 && keepsEmptyLastRow()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Deleting empty last row %d\n", before);
    setKeepsEmptyLastRow(false);
  }
  // With 20 rows and 12 before, this removes RowRange(12, 8), which takes in the footer rows at
  // the table's end.
  inZOLTLogicUtils::chkSuccess(commands->DeleteRows(RowRange(before, rows - before)),
                               "Deleting table rows failed %d\n");
}

// Gives the lowest line the item can use and the height of its page's first column. False means
// that the item is on no page. Without an item, or without column data for its page, the answer is
// true with columnHeight at 0, so a caller must not take 0 for a measured height.
bool inZOLTPageItemTableHelper::getLimits(const dtpPageItem* item, double& frameBottom, double& columnHeight) {
  frameBottom = 0;
  columnHeight = 0;
  if (!item || !item->getPageItemHelper()) return true;
  double left = 0, top = 0, right = 0, bottom = 0;
  item->getBounds(left, top, right, bottom, false, false);
  frameBottom = bottom;
  const int32 pageIndex = item->getPageItemHelper()->getPageIndex();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "t: %f, pFrameBottom: %f, pageIndex %d\n", top, frameBottom,
                        pageIndex);
  auto* hostHelper = dynamic_cast<const inZOLTPageItemHelper*>(item->getPageItemHelper());
  // The host helper leads to the item's database and so to its document. An item with another kind
  // of helper keeps its own bottom as the limit.
  if (hostHelper && pageIndex >= 0) {
    inZOLTDocumentHelper document(inZOLTLogicUtils::getDocumentUIDRef(hostHelper->getUIDRef().GetDataBase()));
    dtpPagePlaceData page;
    if (document.getColumnCount(page, pageIndex) && !page.columns.empty()) {
      const dtpPagePlaceData::Column& column = page.columns.front();
      // The column can cut the frame short but not extend it: an item ending at 800 on a column
      // from 40 to 750 gives a frameBottom of 750 and a columnHeight of 710.
      if (column.bottom < frameBottom) {
        frameBottom = column.bottom;
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "pFrameBottom adjusted to: %f\n", frameBottom);
      }
      columnHeight = column.bottom - column.top;
      return true;
    }
  }
  if (pageIndex == -1) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Page item is not on the page\n");
    return false;
  }
  return true;
}
