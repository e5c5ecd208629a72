// What the layout asks of a normalised grid: the rules on its edges, the
// insets of its cells and the sizes of row and column ranges.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "dtpLineStyleMap.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpTable.h"
#include "dtpTableGrid.h"

namespace {
// Field numbers of the line-style numbers.
constexpr int kWeight = 0;
constexpr int kLeftInset = 1;
constexpr int kRightInset = 2;
constexpr int kAboveInset = 3;
constexpr int kBelowInset = 4;

// Sets out from the style the rule names, when it has a value for the field;
// an empty rule names no style.
void insetFromRule(const dtpLineStyleMap& styles, const std::wstring& rule, int field, double& out) {
  if (!rule.empty()) styles.getStyleNumber(rule, field, out);
}

// Sets rules[index] when the name is not empty and the edge exists. A
// negative span, which the server may send, gives an edge before the first:
// written there, it lay outside the list and overwrote the memory before it.
void setRule(std::vector<std::wstring>& rules, long long index, const std::wstring& name) {
  if (!name.empty() && index >= 0 && static_cast<std::size_t>(index) < rules.size())
    rules[static_cast<std::size_t>(index)] = name;
}
}  // namespace

const dtpTable::RowColumnRules& dtpTable::getRowColumnRules() {
  if (!fRules.fRowRules.empty() && !fRulesStale) return fRules;
  fRulesStale = false;
  fRules.fRowRules.assign(fRows.size() + 1, std::wstring());
  fRules.fColumnRules.assign(fColumns.size() + 1, std::wstring());

  dtpTableGrid grid(fRows.size(), fColumns.size());
  for (std::size_t n = 0; n < fRows.size(); ++n) {
    const std::vector<Cell>& cells = fRows[n].fCells;
    grid.placeRow(n, cells, false);
    // Placed cells in row order; later cells win on a shared edge.
    for (std::size_t column = 0; column < fColumns.size(); ++column) {
      const int f = grid.row(n)[column].startCell;
      if (f < 0) continue;
      const Cell& cell = cells[static_cast<std::size_t>(f)];
      const long long row = static_cast<long long>(n);
      const long long g = static_cast<long long>(column);
      setRule(fRules.fRowRules, row, cell.fRuleAbove);
      setRule(fRules.fRowRules, row + cell.fRowSpan, cell.fRuleBelow);
      setRule(fRules.fColumnRules, g, cell.fRuleLeft);
      setRule(fRules.fColumnRules, g + cell.fColSpan, cell.fRuleRight);
    }
  }
  return fRules;
}

double dtpTable::ruleWeight(const std::vector<std::wstring>& rules, const dtpLineStyleMap& styles, int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= rules.size()) return 0;
  double weight = 0;
  insetFromRule(styles, rules[static_cast<std::size_t>(n)], kWeight, weight);
  return weight;
}

double dtpTable::nextRuleWeight(const std::vector<std::wstring>& rules, const dtpLineStyleMap& styles, int n) {
  return ruleWeight(rules, styles, n + 1);
}

void dtpTable::getInsets(int row, int column, const dtpLineStyleMap& styles, double& left, double& top,
                         double& right, double& bottom) const {
  left = styles.LI;
  top = styles.AI;
  right = styles.RI;
  bottom = styles.BI;

  // By default all four neighbours count; otherwise only those left and above.
  const int reach = dtpLog::getInstance().getDynamicConfig("useCurrentCellInsets").empty() ? 2 : 1;
  const int rowCount = static_cast<int>(fRows.size());
  const int columnCount = static_cast<int>(fColumns.size());
  for (int r = std::max(row - 1, 0); r < std::min(rowCount, row + reach); ++r) {
    const std::vector<Cell*>& columnCells = fRows[static_cast<std::size_t>(r)].fColumnCells;
    for (int c = std::max(column - 1, 0); c < std::min(columnCount, column + reach); ++c) {
      if (static_cast<std::size_t>(c) >= columnCells.size()) {
        dtpLogMessage(DTP_SRC, kLogError, "Row %d fColumnCells.size() = %d, is too small.  Table has %d columns?\n",
                      r, static_cast<int>(columnCells.size()), columnCount);
        continue;
      }
      const Cell* cell = columnCells[static_cast<std::size_t>(c)];
      if (!cell) continue;
      if (r == row) {
        if (c < column) {
          insetFromRule(styles, cell->fRuleRight, kRightInset, left);
        } else if (c == column) {
          insetFromRule(styles, cell->fRuleLeft, kRightInset, left);
          insetFromRule(styles, cell->fRuleAbove, kBelowInset, top);
          insetFromRule(styles, cell->fRuleRight, kLeftInset, right);
          insetFromRule(styles, cell->fRuleBelow, kAboveInset, bottom);
        } else {
          insetFromRule(styles, cell->fRuleLeft, kLeftInset, right);
        }
      } else if (c == column) {
        if (r < row)
          insetFromRule(styles, cell->fRuleBelow, kBelowInset, top);
        else
          insetFromRule(styles, cell->fRuleAbove, kAboveInset, bottom);
      }
    }
  }
}

double dtpTable::sumRowHeights(int first, int last, bool* flagOut) const {
  if (flagOut) *flagOut = false;
  if (first < 0 || first >= last) return 0;
  double sum = 0;
  for (int r = first; r < last && static_cast<std::size_t>(r) < fRows.size(); ++r) {
    const Row& row = fRows[static_cast<std::size_t>(r)];
    if (flagOut && row.fHeightFlag) *flagOut = true;
    if (row.fHeight.size == 0) return 0;
    sum += row.fHeight.size;
  }
  return sum;
}

double dtpTable::sumColumnWidths(int first, int last, bool* flagOut) const {
  if (flagOut) *flagOut = false;
  if (first < 0 || first >= last) return 0;
  double sum = 0;
  for (int c = first; c < last && static_cast<std::size_t>(c) < fColumns.size(); ++c) {
    const Column& column = fColumns[static_cast<std::size_t>(c)];
    if (flagOut && column.fWidthCalculated) *flagOut = true;
    if (column.fWidth.size == 0 || column.fWidth.unit == 0) return 0;
    sum += column.fWidth.size;
  }
  return sum;
}

bool dtpTable::isColumnWidthCalculated(int n) const {
  return n >= 0 && static_cast<std::size_t>(n) < fColumns.size() && fColumns[static_cast<std::size_t>(n)].fWidthCalculated;
}

bool dtpTable::rowFlag(int n) const {
  return n >= 0 && static_cast<std::size_t>(n) < fRows.size() && fRows[static_cast<std::size_t>(n)].fHeightFlag;
}
