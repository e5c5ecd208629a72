/*
 * Checks what a table derives from its cells' rules and sizes: the rule on each row and column
 * edge, rule weights, cell insets, and sums of heights and widths. Edge rules are computed on
 * first request and then kept, so changes to the table come too late unless it is assigned anew.
 * Insets look up cells through the grid's column pointers and therefore need mergeEmpties first,
 * after which rules can be set on single positions. Insets and weights are read from one shared
 * set of line styles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "TableGridFixture.h"
#include "dtpLineStyleMap.h"

namespace {

// Default insets 1 (left), 2 (above), 3 (right), 4 (below); "thin" and
// "thick" with insets of their own, "none" with none, one style without name.
dtpLineStyleMap gridStyles() {
  // Each side has its own number, so an inset taken from the wrong side or style shows up at once.
  // The check is a non-fatal one because a fatal one cannot be used in a function that returns a
  // value.
  dtpLineStyleMap styles;
  EXPECT_TRUE(styles.fromString(
      L"<IN LI=\"1\" AI=\"2\" RI=\"3\" BI=\"4\" >"
      L"<ST NA=\"thin\" WT=\"0.5\" LI=\"10\" RI=\"20\" AI=\"30\" BI=\"40\" />"
      L"<ST NA=\"thick\" WT=\"2\" LI=\"11\" RI=\"21\" AI=\"31\" BI=\"41\" />"
      L"<ST NA=\"none\" />"
      L"<ST WT=\"9\" LI=\"99\" RI=\"99\" AI=\"99\" BI=\"99\" />"
      L"</IN>"));
  return styles;
}

// A rule on one side ('A'bove, 'B'elow, 'L'eft, 'R'ight) of the cell at (row, column).
struct RuleAt {
  int row;
  int column;
  // Any letter other than A, B or L is taken as the right side.
  wchar_t side;
  const wchar_t* style;
};

void setRule(dtpTable& table, const RuleAt& at) {
  // Goes through the column pointers, so the grid must be built and the position must have a cell.
  // At a position inside a span this reaches the spanning cell.
  dtpTable::Cell& cell = *table.fRows[at.row].fColumnCells[at.column];
  std::wstring& rule = at.side == L'A'   ? cell.fRuleAbove
                       : at.side == L'B' ? cell.fRuleBelow
                       : at.side == L'L' ? cell.fRuleLeft
                                         : cell.fRuleRight;
  rule = at.style;
}

class GridRules : public TableGridTest {
 protected:
  // A dynamic setting of the log options, read again at once.
  void setDynamicConfig(const std::string& name, const std::string& value) {
    // Adds the setting as the last element of the options and reloads them. Earlier entries of the
    // same name stay in the file, so the latest one has to count; an empty value switches a
    // setting off again.
    std::filesystem::path options = processFolder() / "inZOLTLogOptions.xml";
    std::string text = readFile(options);
    text.insert(text.rfind("</dtpLogOptions>"), "<dtpDynamicConfig name=\"" + name + "\" value=\"" + value + "\" />\n");
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the options are loaded.
    std::ofstream(options) << text;
    dtpLog::getInstance().loadOptions(true);
  }
};

}  // namespace

TEST_F(GridRules, RulesSitOnTheEdgesTheCellsTouch) {
  dtpTable table = tableOf(L"10/2 10/2 10/2", L"A B C3x1 | D1x2 | E F5x1");
  // A: below and right; B: left (wins over A's right) and above; D spans two
  // columns and sets the edges around both; F's bottom lies beyond the table.
  table.fRows[0].fCells[0].fRuleBelow = L"a-below";
  table.fRows[0].fCells[0].fRuleRight = L"a-right";
  table.fRows[0].fCells[1].fRuleLeft = L"b-left";
  table.fRows[0].fCells[1].fRuleAbove = L"b-above";
  table.fRows[0].fCells[2].fRuleBelow = L"c-below";
  table.fRows[0].fCells[2].fRuleRight = L"c-right";
  dtpTable::Cell& d = table.fRows[1].fCells[0];
  d.fRuleAbove = L"d-above";
  d.fRuleLeft = L"d-left";
  d.fRuleRight = L"d-right";
  table.fRows[2].fCells[1].fRuleBelow = L"f-below";
  table.mergeEmpties();

  const dtpTable::RowColumnRules& rules = table.getRowColumnRules();
  // Three rows have four edges. D's upper rule wins over A's lower one on edge 1, C's lower rule
  // lands on edge 0 + 3 = 3, and F's would be on 2 + 5 = 7, so it is dropped.
  EXPECT_EQ(rules.fRowRules, (std::vector<std::wstring>{L"b-above", L"d-above", L"", L"c-below"}));
  // D covers columns 0 and 1, so its right rule belongs to edge 2, not to edge 1.
  EXPECT_EQ(rules.fColumnRules, (std::vector<std::wstring>{L"d-left", L"b-left", L"d-right", L"c-right"}));
}

TEST_F(GridRules, ANegativeSpanSetsNoRuleBeforeTheFirstEdge) {
  // The server's spans pass through when negative; D's far edges would lie
  // before the first row and column edge.
  dtpTable table = tableOf(L"10/2 10/2", L"A B | C D-3x-2");
  dtpTable::Cell& d = table.fRows[1].fCells[1];
  d.fRuleAbove = L"d-above";
  d.fRuleBelow = L"d-below";
  d.fRuleLeft = L"d-left";
  d.fRuleRight = L"d-right";
  table.mergeEmpties();

  const dtpTable::RowColumnRules& rules = table.getRowColumnRules();
  // D lies at row 1, column 1. Its lower edge would be 1 - 3 = -2 and its right edge 1 - 2 = -1,
  // so both are left out, while its upper and left rules stay on edge 1.
  EXPECT_EQ(rules.fRowRules, (std::vector<std::wstring>{L"", L"d-above", L""}));
  EXPECT_EQ(rules.fColumnRules, (std::vector<std::wstring>{L"", L"d-left", L""}));
}

TEST_F(GridRules, RulesAreComputedOnceAndAssignmentStartsAfresh) {
  dtpTable empty = tableOf(L"10/2 10/2", L"");
  empty.fRows.clear();
  const dtpTable::RowColumnRules& first = empty.getRowColumnRules();
  // There is one edge more than there are rows or columns: no rows give one edge, two columns give
  // three.
  EXPECT_EQ(first.fRowRules, std::vector<std::wstring>{L""});
  EXPECT_EQ(first.fColumnRules, (std::vector<std::wstring>{L"", L"", L""}));

  // Kept although the table changed since.
  dtpTable table = tableOf(L"10/2", L"A");
  table.fRows[0].fCells[0].fRuleAbove = L"old";
  // Called only to have the rules computed and kept before the table changes.
  table.getRowColumnRules();
  table.fRows[0].fCells[0].fRuleAbove = L"changed";
  table.fColumns.push_back(table.fColumns[0]);
  EXPECT_EQ(table.getRowColumnRules().fRowRules, (std::vector<std::wstring>{L"old", L""}));
  // The added column would make three edges; the kept answer still has two.
  EXPECT_EQ(table.getRowColumnRules().fColumnRules.size(), 2u);

  // An assigned table answers the rules of the grid it now holds, copied or
  // moved: neither its own earlier rules nor those the source kept.
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    dtpTable assigned = tableOf(L"10/2", L"X");
    assigned.fRows[0].fCells[0].fRuleLeft = L"stale";
    assigned.getRowColumnRules();
    assigned.fOuterRuleWidth = 3;
    dtpTable source = tableOf(L"10/2 10/2 10/2", L"A | B");
    // The source keeps its rules before the new one is set below. If assignment carried them over,
    // the rule named other would be missing from edge 2.
    source.getRowColumnRules();
    source.fRows[1].fCells[0].fRuleBelow = L"other";
    source.fOuterRuleWidth = 5;
    if (move)
      assigned = std::move(source);
    else
      assigned = source;
    // The outer rule width is neither kept at 3 nor taken over as 5; assignment sets it back to 0.
    EXPECT_EQ(assigned.fOuterRuleWidth, 0);
    const dtpTable::RowColumnRules& rules = assigned.getRowColumnRules();
    EXPECT_EQ(rules.fRowRules, (std::vector<std::wstring>{L"", L"", L"other"}));
    EXPECT_EQ(rules.fColumnRules, (std::vector<std::wstring>{L"", L"", L"", L""}));
  }
}

TEST_F(GridRules, RuleWeightsComeFromTheNamedStyles) {
  const dtpLineStyleMap styles = gridStyles();
  const std::vector<std::wstring> rules = {L"thin", L"", L"thick", L"unknown", L"none"};
  // Indexes before the first and after the last rule weigh 0, as do an empty name, an unknown
  // style and a style without a weight.
  const std::pair<int, double> cases[] = {{-1, 0}, {0, 0.5}, {1, 0}, {2, 2}, {3, 0}, {4, 0}, {5, 0}};
  for (auto [n, weight] : cases) EXPECT_EQ(dtpTable::ruleWeight(rules, styles, n), weight) << n;
  // Starting from 1 the answer is the weight at index 2; after the last index nothing follows, so
  // it is 0.
  EXPECT_EQ(dtpTable::nextRuleWeight(rules, styles, 1), 2);
  EXPECT_EQ(dtpTable::nextRuleWeight(rules, styles, 4), 0);
}

TEST_F(GridRules, InsetsComeFromTheCellAndItsNeighbours) {
  // A style's insets are named as seen from the rule. The cell lies to the right of its left rule,
  // so its left inset is the style's right one: for thin 20, and likewise 40 above, 10 right and
  // 30 below.
  const std::vector<RuleAt> ownThin = {{1, 1, L'L', L"thin"}, {1, 1, L'A', L"thin"}, {1, 1, L'R', L"thin"},
                                       {1, 1, L'B', L"thin"}};
  // The same four edges as seen from outside: each neighbour of the middle cell has a rule on the
  // side that faces it.
  const std::vector<RuleAt> neighboursThick = {{0, 1, L'B', L"thick"}, {1, 0, L'R', L"thick"},
                                               {1, 2, L'L', L"thick"}, {2, 1, L'A', L"thick"}};
  std::vector<RuleAt> both = ownThin;
  both.insert(both.end(), neighboursThick.begin(), neighboursThick.end());
  struct Case {
    const char* name;
    std::vector<RuleAt> rules;
    int row;
    int column;
    bool currentCellOnly;
    double left, top, right, bottom;
  } cases[] = {
      {"no rules: the defaults", {}, 1, 1, false, 1, 2, 3, 4},
      {"the cell's own rules", ownThin, 1, 1, false, 20, 40, 10, 30},
      {"the neighbours' rules", neighboursThick, 1, 1, false, 21, 41, 11, 31},
      // Left and upper neighbours come first, the cell's own rules then win
      // there; the right and lower neighbours come last.
      {"both", both, 1, 1, false, 20, 40, 11, 31},
      {"both, current cell only", both, 1, 1, true, 20, 40, 10, 30},
      {"neighbours, current cell only", neighboursThick, 1, 1, true, 21, 41, 3, 4},
      {"styles without that inset or name", {{1, 1, L'L', L"none"}, {1, 1, L'A', L"unknown"}}, 1, 1, false, 1, 2,
       3, 4},
      {"corner cell", {{0, 1, L'L', L"thick"}, {1, 0, L'A', L"thick"}, {0, 0, L'L', L"thin"}}, 0, 0, false, 20, 2,
       11, 31},
      {"last cell", {{1, 2, L'B', L"thin"}, {2, 1, L'R', L"thin"}}, 2, 2, false, 20, 40, 3, 4},
  };
  const dtpLineStyleMap styles = gridStyles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case, on or off, since the value of the case before would otherwise still
    // hold. When on, the right and lower neighbours are not asked, so their sides fall back to 3
    // and 4 unless the cell has rules of its own; the left and upper neighbours still count.
    setDynamicConfig("useCurrentCellInsets", c.currentCellOnly ? "1" : "");
    dtpTable table = tableOf(L"10/2 10/2 10/2", L"A B C | D E F | G H I");
    // Must come before the rules are set, because setRule finds its cells through the built grid.
    table.mergeEmpties();
    for (const RuleAt& at : c.rules) setRule(table, at);
    double left = -1, top = -1, right = -1, bottom = -1;
    table.getInsets(c.row, c.column, styles, left, top, right, bottom);
    EXPECT_EQ(std::vector<double>({left, top, right, bottom}), std::vector<double>({c.left, c.top, c.right, c.bottom}));
  }
}

TEST_F(GridRules, InsetsOfAnUnbuiltGridAreTheDefaults) {
  dtpTable table = tableOf(L"10/2 10/2", L"A B | C D");
  // This rule would give a left inset of 21 if it were seen. Without mergeEmpties the row has no
  // column pointers, so the defaults are returned and the row is logged, counted from 1.
  table.fRows[0].fCells[0].fRuleLeft = L"thick";
  takeLog();
  double left = 0, top = 0, right = 0, bottom = 0;
  table.getInsets(0, 0, gridStyles(), left, top, right, bottom);
  EXPECT_EQ(std::vector<double>({left, top, right, bottom}), std::vector<double>({1, 2, 3, 4}));
  EXPECT_NE(takeLog().find("Row 1 fColumnCells.size() = 0, is too small.  Table has 2 columns?"), std::string::npos);
}

TEST_F(GridRules, SumsOfRowsAndColumns) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  dtpTable table = tableOf(L"10/2 20/3 30/0 40/2", L"A | B | C | D | E");
  const double heights[] = {10, 20, 0, 30, nan};
  for (int r = 0; r < 5; ++r) table.fRows[r].fHeight.size = heights[r];
  table.fRows[1].fHeightFlag = true;
  table.fColumns[1].fWidthCalculated = true;

  // The last index is exclusive: rows 0 to 1 give 10, rows 0 to 2 give 10 + 20 = 30. A row of
  // height 0 or a column of unit 0 inside the range makes the whole sum 0, as rows 1 to 4 show. A
  // negative first index or an empty range gives 0, and a last index beyond the end is cut off
  // there. The flag tells whether a row or column in the range is marked, even when the sum is 0.
  struct Case {
    bool rows;
    int first;
    int last;
    double sum;
    bool flag;
  } cases[] = {
      {true, 0, 2, 30, true},   {true, 0, 1, 10, false}, {true, 2, 2, 0, false},  {true, -1, 2, 0, false},
      {true, 1, 4, 0, true},    {true, 3, 4, 30, false}, {true, 3, 9, nan, false}, {false, 0, 2, 30, true},
      {false, 0, 3, 0, true},   {false, 3, 9, 40, false}, {false, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves the flag alone fails.
    bool flag = !c.flag;
    double sum = c.rows ? table.sumRowHeights(c.first, c.last, &flag) : table.sumColumnWidths(c.first, c.last, &flag);
    // NaN is unequal even to itself, so it needs a test of its own.
    if (std::isnan(c.sum))
      EXPECT_TRUE(std::isnan(sum));
    else
      EXPECT_EQ(sum, c.sum) << c.rows << " " << c.first << "-" << c.last;
    EXPECT_EQ(flag, c.flag) << c.rows << " " << c.first << "-" << c.last;
  }
  // The flag argument may be left out.
  EXPECT_EQ(table.sumRowHeights(0, 2), 30);

  EXPECT_TRUE(table.isColumnWidthCalculated(1));
  EXPECT_FALSE(table.isColumnWidthCalculated(0));
  // Indexes outside the table, here one past the last and -1, answer false for columns and rows
  // alike.
  EXPECT_FALSE(table.isColumnWidthCalculated(4));
  EXPECT_FALSE(table.isColumnWidthCalculated(-1));
  EXPECT_TRUE(table.rowFlag(1));
  EXPECT_FALSE(table.rowFlag(5));
  EXPECT_FALSE(table.rowFlag(-1));
}
