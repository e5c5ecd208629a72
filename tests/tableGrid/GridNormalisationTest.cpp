/*
 * Checks how a table's raw rows become a grid in which each column position points to the cell
 * covering it, and how header and footer rows are corrected where spans cross their borders. The
 * cases are written in a compact text notation: a table is built from it, changed, and turned back
 * into text for comparison. Alerts and log are cleared before a case so that only its own messages
 * count. The row type checks run on rows that were not normalised first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableGridFixture.h"

namespace {

// In the notation a column is width/unit, a bar separates rows, and A2x3 is a cell A over two rows
// and three columns. In the picture, +1 on a column or row counts what was folded into it, and a
// dash marks a position without a cell.
struct NormaliseCase {
  const char* name;
  const wchar_t* columns;
  const wchar_t* rows;
  const wchar_t* grid;    // the picture after normalising
  const char* alert;      // empty: none
  const char* logged;     // empty: nothing checked
};

// Two cases traced: with columns 10, 20 and 5, A and C both cover the first two, so no cell starts
// in the second. It folds into the first, 10 + 20 = 30, and both spans shrink to 1. In the case
// with one alert, A covers the only column for three rows, so B and C find no place, their rows
// are removed and counted as +2, and D follows in the next row.
const NormaliseCase kNormaliseCases[] = {
    {"a span over two columns keeps both", L"10/2 20/2", L"A1x2 | B C", L"10/2 20/2 | A1x2 A1x2 | B C", "", ""},
    {"a column in which no cell starts folds left", L"10/2 20/2 5/2", L"A1x2 B | C1x2 D",
     L"30/2+1 5/2 | A B | C D", "", ""},
    {"a folded column of another unit keeps its width apart", L"10/2 20/3 5/2", L"A1x2 B | C1x2 D",
     L"10/2+1 5/2 | A B | C D", "", ""},
    {"a run of such columns folds into one", L"10/2 20/2 30/2", L"A1x3 | B1x3", L"60/2+2 | A | B", "", ""},
    {"a cell over rows and folded columns loses the column once", L"10/2 10/2 10/2", L"A2x2 B | C",
     L"20/2+1 10/2 | A2x1 B | A2x1 C", "", ""},
    {"a row without cells is counted on the row above", L"10/2", L"A | | B", L"10/2 | A +1 | B", "", ""},
    {"a row span over a removed row shrinks", L"10/2 10/2", L"A3x1 B | | C", L"10/2 10/2 | A2x1 B +1 | A2x1 C",
     "", ""},
    {"rows whose cells cannot be placed raise one alert", L"10/2", L"A3x1 | B | C | D", L"10/2 | A +2 | D",
     "0xa7a00kZOLTTableRowIgnored", "Cell column is invalid - is 1 of 1, content B"},
    {"a first row without cells is dropped", L"10/2", L" | A", L"10/2 | A", "", ""},
    {"a cell pushed beyond the last column is left out", L"10/2 10/2", L"A B2x1 E | C D",
     L"10/2 10/2 | A B2x1 | C B2x1", "", "Cell column is invalid - is 2 of 2, content D"},
    {"a column without a cell in a row stays empty there", L"10/2 10/2", L"A B | C", L"10/2 10/2 | A B | C -", "",
     "Row 1 / Column 1 has no cell???"},
    {"spans of 0 or less cover nothing", L"10/2 10/2", L"A0x-1 B | C D", L"10/2 10/2 | A0x-1 B | C D", "", ""},
    {"a table without columns stays as it is", L"", L"A", L" |", "", ""},
};

class GridNormalisation : public TableGridTest {};

}  // namespace

TEST_F(GridNormalisation, MergeEmptiesBuildsTheGrid) {
  for (const NormaliseCase& c : kNormaliseCases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    takeLog();
    dtpTable table = tableOf(c.columns, c.rows);
    table.mergeEmpties();
    EXPECT_EQ(pictureOf(table), c.grid);
    // Rows and cells move while the grid is built, so the column pointers must end up on cells
    // this table holds now.
    EXPECT_TRUE(pointsIntoTable(table));
    EXPECT_EQ(alertTexts(), *c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    if (*c.logged) {
      EXPECT_NE(takeLog().find(c.logged), std::string::npos);
    }
  }
}

TEST_F(GridNormalisation, SpanningCellIsOneCellInEveryColumnItCovers) {
  dtpTable table = tableOf(L"10/2 20/2", L"A2x2 | | B C");
  // A covers both columns of the empty second row. That row is removed and counted on the first,
  // and A's row span drops from 2 to 1.
  table.mergeEmpties();
  ASSERT_EQ(pictureOf(table), L"10/2 20/2 | A1x2 A1x2 +1 | B C");
  EXPECT_EQ(table.fRows[0].fColumnCells[0], &table.fRows[0].fCells[0]);
  EXPECT_EQ(table.fRows[0].fColumnCells[1], &table.fRows[0].fCells[0]);
  // Copies keep the grid on their own cells.
  dtpTable copy(table);
  // A plain copy of the pointers would still lead to the source's cells; the copy has to point to
  // its own.
  EXPECT_EQ(copy.fRows[1].fColumnCells[1], &copy.fRows[1].fCells[1]);
  EXPECT_TRUE(pointsIntoTable(copy));
}

// Row type 1 is a header, 0 a body row and 99 a footer. Rows are passed from top to bottom once:
// in the case of rows already passed, A still sees a header in row 1 and stays, then B reaches
// body row 2 and only row 1 is reset, although A now spans into it.
TEST_F(GridNormalisation, HeaderAndFooterRowsFollowTheSpans) {
  struct Case {
    const char* name;
    bool header;  // removeBadHeaderRows, else removeBadFooterRows
    const wchar_t* rows;
    std::vector<int> before;
    std::vector<int> after;
  } cases[] = {
      {"header spanning into the body", true, L"A2x1 | B", {1, 0}, {0, 0}},
      {"header spanning header rows", true, L"A2x1 | B | C", {1, 1, 0}, {1, 1, 0}},
      {"header span beyond the table", true, L"A | B5x1", {1, 1}, {1, 1}},
      {"two headers reset, one alert", true, L"A3x1 | B2x1 | C", {1, 1, 0}, {0, 0, 0}},
      {"rows already passed stay", true, L"A2x1 | B2x1 | C", {1, 1, 0}, {1, 0, 0}},
      {"footer above a body row", false, L"A | B | C", {99, 0, 99}, {0, 0, 99}},
      {"footer block at the end", false, L"A | B | C", {0, 99, 99}, {0, 99, 99}},
      {"body cell reaching a footer", false, L"A3x1 | B | C", {0, 99, 99}, {0, 0, 99}},
      {"header cell reaching a footer", false, L"A2x1 | B", {1, 99}, {1, 0}},
      {"turned footer does not reach on", false, L"A3x1 | B | C", {99, 0, 99}, {0, 0, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    dtpTable table = tableOf(L"10/2", c.rows);
    for (std::size_t r = 0; r < c.before.size(); ++r) table.fRows[r].fRowType = c.before[r];
    c.header ? table.removeBadHeaderRows() : table.removeBadFooterRows();
    std::vector<int> types;
    for (const dtpTable::Row& row : table.fRows) types.push_back(row.fRowType);
    EXPECT_EQ(types, c.after);
    std::vector<std::string> alert;
    // However many rows change, one alert is expected, and none when the types stay as they were.
    if (types != c.before) alert.push_back(c.header ? "0xa7a00kZOLTTableHeaderReset" : "0xa7a00kZOLTTableFooterReset");
    EXPECT_EQ(alertTexts(), alert);
  }
}
