/*
 * Reads and changes the rows and columns of a table: counts, sizes, row caps, added and deleted
 * rows, header, footer and keeps. Each operation finds the host table anew through
 * getModelUIDRef() and keeps no host pointer between calls, so rows changed by one call are seen
 * by the next. Changes go through the table commands, with row attributes applied as overrides on
 * a row range. appendRows() also ends the table's state of keeping an empty last row, which the
 * measuring methods depend on.
 */
#include "inZOLTPageItemTableHelper.h"

#include <algorithm>
#include <memory>

#include "CmdUtils.h"
#include "ITableCommands.h"
#include "ITableFrame.h"
#include "IZOLTTableData.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpTable.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemTableHelperInternal.h"
#include "inZOLTTablePageItemHelper.h"

// The helper reports under its one source file, whichever file holds the operation.
#undef DTP_SRC
#define DTP_SRC "indesign/logicCode/inZOLTPageItemTableHelper.cpp", __LINE__, __func__

using namespace inZOLTTableHelperDetail;

// A table command that fails is reported under the name of the host piece that
// failed; the host's error, if any, is left to the caller's command sequence.

namespace {
// Pages up to this live height never cap their rows.
constexpr double kMaxRowSizePageHeight = 600.0;
}  // namespace

// Counts header, body and footer rows alike, and the empty last row as well while the table keeps
// one. A missing model gives 0.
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

// The row is checked against the model's range before the geometry is asked for it. With a range
// starting at 0 and 12 rows, 0 to 11 pass; row 12 is logged as an error and gives 0.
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
  // A missing model makes the count 0, so that case ends here too, with a logged error and a width
  // of 0.
  if (column >= count) {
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

// The end index is exclusive: first 2 and end 5 cover rows 2, 3 and 4. autoGrow matters for rows
// only. Size and auto-grow are two separate commands for a row, and a failed resize is reported
// without keeping the second from running.
void inZOLTPageItemTableHelper::resize(bool columns, int32_t first, int32_t end, bool autoGrow, double size) {
  InterfacePtr<ITableCommands> commands(queryOn<ITableCommands>(getModelUIDRef()));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  if (columns) {
    if (commands->ResizeColumns(ColRange(first, end - first), size) != kSuccess) dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  RowRange rows(first, end - first);
  if (commands->ResizeRows(rows, size) != kSuccess) dtpSoftwareAssert(DTP_SRC, "tableCommands");
  InterfacePtr<ITableAttrInt> grow(CreateObject2<ITableAttrInt>(ClassID(kRowAttrAutoGrowBoss)));
  if (!grow) {
    dtpSoftwareAssert(DTP_SRC, "autoGrow");
    return;
  }
  grow->Set(autoGrow ? 1 : 0);
  AttributeBossList attributes;
  ApplyTableAttribute(&attributes, grow);
  if (commands->ApplyRowOverrides(rows, attributes) != kSuccess) dtpSoftwareAssert(DTP_SRC, "autoGrow");
}

// Reads the current size and sets the sum as the new one, so each call adds again: 20 raised by 5
// gives 25, and a second call 30. For a row this also turns auto-grow on, whatever it was before.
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

// Takes the height between the top and bottom that the document reports for this item's page. The
// output is written only on success, so callers must test the result or preset the value.
bool inZOLTPageItemTableHelper::getPageLiveHeight(double& height) {
  UIDRef modelRef = getModelUIDRef();
  if (!modelRef.GetDataBase()) return false;
  int32 pageIndex = inZOLTTablePageItemHelper(fItem).getPageIndex();
  inZOLTDocumentHelper document(inZOLTLogicUtils::getDocumentUIDRef(modelRef.GetDataBase()));
  double top = 0, left = 0, right = 0, bottom = 0;
  if (!document.getPageDimensions(top, left, right, bottom, pageIndex)) return false;
  height = bottom - top;
  return true;
}

// Caps the rows from first up to, but not including, end at the live height of the page. A page
// height that cannot be read leaves the rows uncapped.
void inZOLTPageItemTableHelper::adjustMaxRowSize(int32_t first, int32_t end) {
  // Any non-empty value switches the cap off, whatever its text says.
  if (!dtpLog::getInstance().getDynamicConfig("disableMaxRowSizeAdjustment").empty()) return;
  double height = 0;
  // The limit itself still counts as small: a live height of 600 sets no cap, one of 720 caps the
  // rows at 720.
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
  if (commands->ApplyRowOverrides(RowRange(first, end - first), attributes) != kSuccess)
    dtpSoftwareAssert(DTP_SRC, "maxRowSizeAttribute");
}

// An unreadable page height answers false, and so does a height exactly equal to the live height.
bool inZOLTPageItemTableHelper::exceedsPageHeight(double height) {
  double live = 0;
  return getPageLiveHeight(live) && height > live;
}

// Sets the column to the widest text found in its own cells and returns that width, or 0 when
// nothing was measured.
double inZOLTPageItemTableHelper::setColumnWidthToUsed(int32_t column) {
  InterfacePtr<ITableModel> model(queryOn<ITableModel>(getModelUIDRef()));
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "tableModel");
    return 0;
  }
  double widest = 0;
  RowRange total = model->GetTotalRows();
  for (int32 r = total.start; r < total.start + total.count; ++r) {
    GridAddress at(r, column);
    // Merged cells and cells anchored elsewhere do not decide the width.
    if (!(model->GetCellAnchor(at) == at) || model->GetCellArea(at).ColSpan() != 1) continue;
    // A cell item is made for each measured row and freed at the end of the pass.
    std::unique_ptr<dtpPageItemText> cell(makeCellItem(fItem, at));
    widest = std::max(widest, cell->getUsedWidth());
  }
  // Used widths of 40, 75 and 60 set the column to 75. A column whose cells are all empty keeps
  // its old width instead of shrinking to nothing.
  if (widest > 0) resize(true, column, column + 1, true, widest);
  return widest;
}

// Makes room for the grid rows from first up to, but not including, end. In a grid of 10 rows the
// block 3 to 6 inserts three rows. The block 6 to 10 also inserts three, because the empty last
// row already in the table takes the fourth.
void inZOLTPageItemTableHelper::appendRows(const dtpTable& grid, int32_t first, int32_t end) {
  const int32 gridRows = static_cast<int32>(grid.fRows.size());
  // A block reaching the grid's end brings no extra empty last row.
  const int32 last = end < gridRows ? end : end - 1;
  // A block of only the grid's last row, 9 to 10, inserts nothing and goes straight on to clearing
  // the flag below.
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
    if (commands->InsertRows(lastBody, last - first, Tables::eAfter, 1.0) != kSuccess)
      dtpSoftwareAssert(DTP_SRC, "tableCommands");
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "Finished insertRows.\n");
    adjustMaxRowSize(lastBody, lastBody + (last - first));
  }
  // The last row is now a real one. Left set, the flag would make getPartRowCount() leave that row
  // out and deleteToTableEnd() treat it as empty.
  if (end >= gridRows) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kTableRefCategory, "pEndRow(%d) >= numberOfTablesRows(%d).\n", end,
                          gridRows);
    setKeepsEmptyLastRow(false);
  }
}

// The end index is exclusive, so 4 to 7 removes three rows, and an empty or reversed range does
// nothing. The flag for an empty last row is not touched here, unlike in deleteToTableEnd(), so a
// caller that removes that row must settle the flag itself.
void inZOLTPageItemTableHelper::deleteRows(int32_t first, int32_t end) {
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
  if (commands->DeleteRows(RowRange(first, end - first)) != kSuccess) dtpSoftwareAssert(DTP_SRC, "tableCommands");
}

// Here last is inclusive, unlike the end index of resize() and deleteRows(): 0 and 1 make two
// header rows. A refused range raises an alert and leaves the table as it was.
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
  if (commands->ConvertToHeaderRows(RowRange(0, last + 1)) != kSuccess) dtpSoftwareAssert(DTP_SRC, "tableCommands");
}

// Takes an inclusive last row, as setHeader() does: in a table of 12 rows, 10 and 11 become a
// footer of two rows.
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
  if (commands->ConvertToFooterRows(RowRange(first, last + 1 - first)) != kSuccess)
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
}

// Works in one direction: the attribute is set to 1 on this single row, and there is no argument
// to clear it.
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
  if (commands->ApplyRowOverrides(RowRange(row, 1), attributes) != kSuccess) dtpSoftwareAssert(DTP_SRC, "rowKeeps");
}

// The height passed in is not applied to any row. The call only tells the table's extension data
// that the table has changed, and a table without that data is left alone.
void inZOLTPageItemTableHelper::setHeight(double) {
  InterfacePtr<IZOLTTableData> extension(queryOn<IZOLTTableData>(getModelUIDRef()));
  if (extension) extension->tableChanged();
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
