// Normalisation of a server table's grid: where every cell stands, which rows
// and columns carry no cell of their own, and consistent header and footer rows.

#include <cstddef>
#include <vector>

#include "dtpLogFunctions.h"
#include "dtpTable.h"
#include "dtpTableGrid.h"

dtpTableGrid::dtpTableGrid(std::size_t rows, std::size_t columns)
    : fColumnCount(columns), fEntries(rows, std::vector<Entry>(columns)) {}

void dtpTableGrid::placeRow(std::size_t n, const std::vector<dtpTable::Cell>& cells, bool logInvalid,
                            std::vector<bool>* placed) {
  std::vector<Entry>& entries = fEntries[n];
  std::size_t cursor = 0;
  for (std::size_t f = 0; f < cells.size(); ++f) {
    while (cursor < fColumnCount && entries[cursor].isCovered()) ++cursor;
    // The cell's column is its index plus the entries skipped so far: the cursor.
    if (cursor >= fColumnCount) {
      if (logInvalid)
        dtpLogMessage(DTP_SRC, kLogError, "Cell column is invalid - is %d of %d, content %ls\n",
                      static_cast<int>(cursor), static_cast<int>(fColumnCount), cells[f].fContent.c_str());
      continue;
    }
    const dtpTable::Cell& cell = cells[f];
    entries[cursor].startCell = static_cast<int>(f);
    if (placed) (*placed)[f] = true;
    // Rows and columns the cell covers beyond its own entry; spans of 0 or
    // less cover nothing.
    const std::size_t rowEnd = cell.fRowSpan > 0 ? n + static_cast<std::size_t>(cell.fRowSpan) : n;
    const std::size_t columnEnd = cell.fColSpan > 0 ? cursor + static_cast<std::size_t>(cell.fColSpan) : cursor;
    for (std::size_t j = n; j < fEntries.size() && j < rowEnd; ++j) {
      for (std::size_t k = cursor; k < fColumnCount && k < columnEnd; ++k) {
        if (j == n && k == cursor) continue;
        fEntries[j][k].spanRow = static_cast<int>(n);
        fEntries[j][k].spanCell = static_cast<int>(f);
      }
    }
    if (++cursor >= fColumnCount) break;
  }
}

void dtpTable::mergeEmpties() {
  if (fColumns.empty() || fRows.empty()) return;
  const std::size_t columnCount = fColumns.size();
  dtpTableGrid grid(fRows.size(), columnCount);
  std::vector<bool> emptyColumn(columnCount, true);
  bool rowReported = false;

  for (std::size_t n = 0; n < fRows.size();) {
    Row& row = fRows[n];
    std::vector<bool> placed(row.fCells.size(), false);
    grid.placeRow(n, row.fCells, true, &placed);
    bool anyPlaced = false;
    for (bool p : placed) anyPlaced = anyPlaced || p;

    if (!anyPlaced) {
      if (!row.fCells.empty() && !rowReported) {
        dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTTableRowIgnored", false);
        rowReported = true;
      }
      // A first row has nothing above to be counted on; it is just dropped.
      if (n > 0) ++fRows[n - 1].fMergedCount;
      // Cells reaching into the row from above lose it from their row span.
      const dtpTableGrid::Entry* previous = nullptr;
      for (const dtpTableGrid::Entry& entry : grid.row(n)) {
        if (!entry.isCovered()) continue;
        if (!previous || !previous->sameCover(entry)) {
          Cell& spanning = fRows[entry.spanRow].fCells[entry.spanCell];
          if (spanning.fRowSpan >= 2) --spanning.fRowSpan;
        }
        previous = &entry;
      }
      grid.eraseRow(n);
      // Moving the rows up moves their cell storage along: the cells, and the
      // column-cell pointers of the rows above, stay where they are.
      fRows.erase(fRows.begin() + static_cast<std::ptrdiff_t>(n));
      continue;
    }

    row.fColumnCells.assign(columnCount, nullptr);
    for (std::size_t j = 0; j < columnCount; ++j) {
      const dtpTableGrid::Entry& entry = grid.row(n)[j];
      if (entry.isCovered()) {
        row.fColumnCells[j] = &fRows[entry.spanRow].fCells[entry.spanCell];
      } else if (entry.startCell >= 0 && static_cast<std::size_t>(entry.startCell) < row.fCells.size()) {
        row.fColumnCells[j] = &row.fCells[entry.startCell];
        emptyColumn[j] = false;
      } else {
        dtpLogMessage(DTP_SRC, kLogWarning, "Row %d / Column %d has no cell???\n", static_cast<int>(n),
                      static_cast<int>(j));
      }
    }
    ++n;
  }

  // Columns in which no cell starts fold into their left neighbour; the
  // surviving column counts the run folded into it.
  int run = 0;
  for (std::size_t c = columnCount - 1; c >= 1; --c) {
    if (!emptyColumn[c]) {
      run = 0;
      continue;
    }
    const dtpTableGrid::Entry* previous = nullptr;
    for (std::size_t r = 0; r < fRows.size(); ++r) {
      std::vector<Cell*>& columnCells = fRows[r].fColumnCells;
      columnCells.erase(columnCells.begin() + static_cast<std::ptrdiff_t>(c));
      const dtpTableGrid::Entry& entry = grid.row(r)[c];
      if (entry.isCovered() && (!previous || !previous->sameCover(entry))) {
        Cell& spanning = fRows[entry.spanRow].fCells[entry.spanCell];
        if (spanning.fColSpan >= 2) --spanning.fColSpan;
      }
      previous = entry.isCovered() ? &entry : nullptr;
    }
    if (fColumns[c - 1].fWidth.unit == fColumns[c].fWidth.unit) fColumns[c - 1].fWidth.size += fColumns[c].fWidth.size;
    fColumns.erase(fColumns.begin() + static_cast<std::ptrdiff_t>(c));
    fColumns[c - 1].fMergedCount = ++run;
  }
}

void dtpTable::removeBadHeaderRows() {
  bool changed = false;
  for (std::size_t n = 0; n < fRows.size(); ++n) {
    Row& row = fRows[n];
    if (row.fRowType != Row::kHeaderRow) continue;
    for (const Cell& cell : row.fCells) {
      if (cell.fRowSpan < 2) continue;
      bool reachesBody = false;
      for (std::size_t j = n; j < fRows.size() && j < n + static_cast<std::size_t>(cell.fRowSpan); ++j)
        if (fRows[j].fRowType != Row::kHeaderRow) reachesBody = true;
      if (reachesBody) {
        row.fRowType = Row::kBodyRow;
        changed = true;
        break;
      }
    }
  }
  if (changed) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTTableHeaderReset", false);
}

void dtpTable::removeBadFooterRows() {
  bool changed = false;
  for (std::size_t n = 0; n < fRows.size(); ++n) {
    Row& row = fRows[n];
    if (row.fRowType == Row::kFooterRow) {
      for (std::size_t j = n + 1; j < fRows.size(); ++j) {
        if (fRows[j].fRowType != Row::kFooterRow) {
          row.fRowType = Row::kBodyRow;
          changed = true;
          break;
        }
      }
      continue;
    }
    for (const Cell& cell : row.fCells) {
      if (cell.fRowSpan < 2) continue;
      for (std::size_t j = n + 1; j < fRows.size() && j < n + static_cast<std::size_t>(cell.fRowSpan); ++j) {
        if (fRows[j].fRowType == Row::kFooterRow) {
          fRows[j].fRowType = Row::kBodyRow;
          changed = true;
          break;
        }
      }
    }
  }
  if (changed) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTTableFooterReset", false);
}
