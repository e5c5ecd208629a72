/*
 * Fills a host table from a dtpTable and sizes its columns and rows through tableHelper.
 * setTableData sets the column widths first and then hands the rows to setRowData, while
 * appendRowsWithData adds the missing host rows before it does the same. setRowData fills the
 * cells, sets row sizes in runs and marks header and footer rows. It ends with
 * adjustSpannedRowHeights, which needs filled cells and set sizes to see which text is overset.
 * Heights are totalled row by row and go back to the caller.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpTableRef.h"
#include "dtpZOLTLogicEvent.h"

namespace {
const char* const kCategory = "dtpPageItemTable";
// Room the holding frame gets while rows are shrunk, so that no cell is overset for want of it.
constexpr double kAdjustExtraHeight = 5000.0;
constexpr double kShrinkStep = 1.0;

// Consecutive rows of one fixed size, set in one host call.
struct RowRun {
  int start = -1;
  int unit = 0;
  double size = 0;
  bool noGrow = false;
  bool open() const { return start >= 0; }
  bool continues(const dtpTable::Dimension& height) const {
    return height.unit == unit && height.size == size && height.noGrow == noGrow;
  }
};

// A run of header or footer rows; a row that does not follow the run's last is left out.
struct RowBlock {
  int first = -1;
  int last = -1;
  bool open() const { return first >= 0; }
  void add(int row) {
    if (!open())
      first = last = row;
    else if (row == last + 1)
      last = row;
  }
};
}  // namespace

double dtpPageItemTable::getDistanceToFrameEnd(bool laterFrames) {
  return tableHelper ? tableHelper->getDistanceToFrameEnd(laterFrames) : 0;
}

bool dtpPageItemTable::isFilledToEndOfLastFrame() { return tableHelper ? tableHelper->isFilledToEndOfLastFrame() : true; }

double dtpPageItemTable::appendRowsWithData(dtpPageItemText* textItem, const dtpTable& table, dtpTableRef& tableRef,
                                            int first, int end, bool last) {
  if (!tableHelper) return 0;
  tableHelper->appendRows(table, first, end);
  double height = setRowData(textItem, table, tableRef, first, end);
  // Told once, with the last batch, and with the height of that batch alone.
  if (last) tableHelper->setHeight(height);
  return height;
}

double dtpPageItemTable::setTableData(dtpPageItemText* textItem, const dtpTable& table, dtpTableRef& tableRef,
                                      int rowCount) {
  setColumnWidths(table);
  return setRowData(textItem, table, tableRef, 0, rowCount);
}

// Neighbouring columns of equal width go to the host in one call. A width of 0 or less ends the
// run and leaves that column as it is: with widths 50, 50, 0, 30 the columns [0, 2) are set to 50
// when column 2 is reached, and the run from column 3 is set after the loop.
void dtpPageItemTable::setColumnWidths(const dtpTable& table) {
  if (!tableHelper) return;
  const int count = int(table.fColumns.size());
  int runStart = -1;
  double runWidth = 0;
  for (int c = 0; c < count; ++c) {
    const double width = table.fColumns[c].fWidth.size;
    if (width > 0) {
      if (runStart >= 0 && width == runWidth) continue;
      if (runStart >= 0) tableHelper->resize(true, runStart, c, true, runWidth);
      runStart = c;
      runWidth = width;
    } else if (runStart >= 0) {
      tableHelper->resize(true, runStart, c, true, runWidth);
      runStart = -1;
    }
  }
  if (runStart >= 0) tableHelper->resize(true, runStart, count, true, runWidth - table.fOuterRuleWidth);
}

double dtpPageItemTable::setRowData(dtpPageItemText* textItem, const dtpTable& table, dtpTableRef& tableRef,
                                    int first, int end) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "setRowData pStartRow(%d) pEndRow(%d)", first, end);
  double total = 0;
  if (tableHelper && first != end) {
    RowBlock header;
    RowBlock footer;
    RowRun run;
    // Sets the open run up to the row and counts what its rows grew beyond their size.
    auto closeRun = [&](int upTo) {
      tableHelper->resize(false, run.start, upTo, !run.noGrow, run.size);
      // The row loop counts each of these rows at its fixed size, so only the growth is added
      // here: two rows of 12, one of which grew to 20, count 24 there and 8 here.
      if (!run.noGrow)
        for (int i = run.start; i < upTo; ++i) total += tableHelper->getRowHeight(i) - run.size;
      run.start = -1;
    };
    for (int r = first; r < end; ++r) {
      const dtpTable::Row& row = table.fRows[r];
      for (size_t c = 0; c < row.fCells.size(); ++c) {
        std::unique_ptr<dtpPageItemText> cell(tableHelper->getItemAt(r, int32_t(c)));
        if (cell) cell->setTableCellData(row.fCells[c], tableRef, table, tableHelper);
      }
      // The event comes when the row's cells are filled but before its fixed size is set, since
      // its run is closed at a later row or after the loop.
      dtpZOLTLogicEvent::getInstance().raiseAfterSetRowData(this, uint64_t(r));

      if (row.fRowType == dtpTable::Row::kHeaderRow) {
        header.add(r);
      } else if (row.fRowType == dtpTable::Row::kFooterRow) {
        // A footer row ends the header run. Emptying it keeps the same run from being set again
        // after the loop and lets later header rows start a new one.
        if (header.open()) tableHelper->setHeader(header.first, header.last);
        header = RowBlock();
        footer.add(r);
      }
      if (row.fKeepWithNext) tableHelper->setKeepNext(r);

      const dtpTable::Dimension& height = row.fHeight;
      if (height.size > 0) {
        total += height.size;
        if (run.open() && run.continues(height)) continue;
        if (run.open()) closeRun(r);
        run = RowRun{r, height.unit, height.size, height.noGrow};
      } else {
        total += tableHelper->getRowHeight(r);
        if (run.open()) closeRun(r);
      }
    }
    if (run.open()) closeRun(end);
    if (header.open()) tableHelper->setHeader(header.first, header.last);
    if (footer.open()) tableHelper->setFooter(footer.first, footer.last);
  }
  adjustSpannedRowHeights(textItem, table, first, end);
  return total;
}

// Takes back height that the first row of a span does not need for its text. Only rows without a
// fixed size are tried, from top to bottom, so a row changed for one span enters a later span with
// its new height. A non-empty config value switches the whole step off.
void dtpPageItemTable::adjustSpannedRowHeights(dtpPageItemText* textItem, const dtpTable& table, int first,
                                               int end) {
  if (!dtpLog::getInstance().getDynamicConfig("disableSpannedRowHeightsAdjustment").empty()) return;
  if (!tableHelper) return;
  dtpPageItemHelper* frame = textItem ? textItem->getPageItemHelper() : nullptr;
  double oldBottom = 0;
  if (frame) {
    double left = 0, top = 0, right = 0, bottom = 0;
    frame->getBounds(left, top, right, bottom);
    // The bottom that setBottom answers is set back at the end of the method, so no return may
    // come in between.
    oldBottom = frame->setBottom(bottom + kAdjustExtraHeight);
    // Reading the range brings the story's composition up to the taller frame.
    if (dtpPageItemTextHelper* text = textItem->getTextHelper()) {
      int64_t start = 0, stop = 0, storyEnd = 0;
      text->getTextRange(start, stop, storyEnd);
    }
  }

  // A span is cut at the last row the host table has so far.
  const int rows = tableHelper->getNumRows();
  auto log = [](const char* format, auto... args) {
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, format, args...);
  };
  auto setRow = [this](int row, double height) { tableHelper->resize(false, row, row + 1, false, height); };
  auto rowOverset = [&](int row) {
    for (size_t c = 0; c < table.fRows[row].fCells.size(); ++c) {
      std::unique_ptr<dtpPageItemText> cell(tableHelper->getItemAt(row, int32_t(c)));
      if (cell && cell->getOversetState() == 1) return true;
    }
    return false;
  };

  for (int r = first; r < end; ++r) {
    const dtpTable::Row& row = table.fRows[r];
    if (row.fHeight.size > 0) continue;
    int span = 0;
    for (const dtpTable::Cell& cell : row.fCells) span = std::max(span, cell.fRowSpan);
    if (span <= 1) continue;
    const int spanEnd = std::min(r + span, rows);

    const double rowHeight = tableHelper->getRowHeight(r);
    double spanHeight = 0;
    for (int i = r; i < spanEnd; ++i) {
      spanHeight += tableHelper->getRowHeight(i);
      log("Row %d has height %f before adjust. %ls", i, tableHelper->getRowHeight(i),
          table.fRows[i].fHeight.size > 0 ? L"Fixed height" : L"Variable height");
    }

    double height = rowHeight;
    bool shrunk = false;
    // The height is found by trial, one step at a time, with the cells asked for their overset
    // state after each. The loop also ends once the height is no longer above 1, so the row is
    // never set to zero.
    while (!rowOverset(r) && height > kShrinkStep) {
      height -= kShrinkStep;
      setRow(r, height);
      shrunk = true;
    }
    if (!shrunk) {
      log("Row %d was already overset. Row height = %f", r, rowHeight);
      continue;
    }
    // The last step made a cell overset, so the row goes back up by it.
    height += kShrinkStep;
    setRow(r, height);
    log("Adjusted height of row %d from %f to %f", r, rowHeight, height);
    if (!dtpDiffers(height, rowHeight)) {
      log("Row %d already a minimum height. Row height = %f", r, height);
      continue;
    }
    const double newSpanHeight = spanHeight - rowHeight + height;
    // The spanned rows together are still at least as high as this row alone was, so the spanning
    // cell keeps its former room.
    if (newSpanHeight >= rowHeight) {
      log("Row %d height adjustment complete. Span Height = %f", r, newSpanHeight);
      continue;
    }
    // A row of 40 above one of 12 spans 52. Shrunk to 15 it leaves 27, so 13 are missing to 40.
    // With both rows automatic each share is 6.5, for heights of 21.5 and 18.5; with the second
    // row fixed, the first takes all 13 and becomes 28.
    const double deficit = rowHeight - newSpanHeight;
    std::vector<int> automatic;
    for (int i = r; i < spanEnd; ++i)
      if (table.fRows[i].fHeight.size <= 0) automatic.push_back(i);
    if (automatic.size() < 2) {
      setRow(r, height + deficit);
      log("Row %d height adjustment complete. Row adjusted to %f", r, height + deficit);
      continue;
    }
    const double share = deficit / double(automatic.size());
    for (int j : automatic) {
      const double current = tableHelper->getRowHeight(j);
      // The last row of the range and rows beyond it are not set here; their present height is
      // only logged.
      if (j < end - 1) {
        setRow(j, current + share);
        log("Row %d height adjusted from %f to %f", j, current, current + share);
      } else {
        log("Row %d height automatically adjusted to %f", j, current);
      }
    }
    log("Row %d height adjustment complete.", r);
  }

  if (frame) frame->setBottom(oldBottom);
}
