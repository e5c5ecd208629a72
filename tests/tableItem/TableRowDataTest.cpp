// Filling a placed table row block by row block: column widths and row
// heights set in runs of equal sizes, header and footer rows, row keeps, cell
// contents, and the rows under a cell spanning rows of automatic height.

#include "../support/LogicEventObserver.h"
#include "TableItemFixture.h"

namespace {
constexpr uint32 kRowKeepWithNext = 0xB6A1;

// With noGrow set the row keeps exactly this size, even if its text needs more. Without it the
// size is a minimum: 12 points become 20 for an empty cell, which needs 4 + 12 + 4.
dtpTable::Dimension fixed(double size, bool noGrow = true, int unit = 3) { return {unit, size, noGrow}; }
// Size 0 means that no height is given, so filling leaves the row at the height the host has for
// it.
dtpTable::Dimension automatic() { return {3, 0, false}; }

// Returns -1 when the row has no value for the attribute, which keeps that case apart from a
// stored 0 or 1.
int32 keepsWithNext(const UIDRef& table, int32 row) {
  InterfacePtr<ITableAttrAccessor> accessor(table, PMIID(ITableAttrAccessor::kDefaultIID));
  AttributeValue value;
  return accessor->GetRowValue(row, ClassID(kRowKeepWithNext), &value) ? value.integer : -1;
}

int countOf(const std::vector<std::string>& names, const std::string& name) {
  return int(std::count(names.begin(), names.end(), name));
}

dtpTable::Cell cellOf(const std::wstring& content, int rowSpan = 1) {
  dtpTable::Cell cell;
  cell.fContent = content;
  cell.fRowSpan = rowSpan;
  return cell;
}
}  // namespace

// Neighbouring columns of equal width are resized by one command. The outer rule is taken in full
// from every column of the last run: with widths 30, none, 30, 30 and a rule of 2 the last two
// become 28, while the first stays 30 and the second keeps the 50 it was made with. If no column
// has a width there is no run and the rule is not applied.
TEST_F(TableItemTest, ColumnWidthsAreSetInRunsAndTheLastRunLosesTheOuterRule) {
  struct Case {
    const char* name;
    std::vector<double> widths;
    double outerRule;
    std::vector<double> expected;
    int resizes;
  };
  const Case cases[] = {
      {"one run", {50, 50, 50, 50}, 1.0, {49, 49, 49, 49}, 1},
      {"a wider column starts a run", {40, 40, 60, 60}, 0, {40, 40, 60, 60}, 2},
      {"a column without width closes a run", {30, 0, 30, 30}, 2.0, {30, 50, 28, 28}, 2},
      {"no widths", {0, 0, 0, 0}, 1.0, {50, 50, 50, 50}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = threadedFrames({PMRect(0, 0, 400, 300)})[0];
    UIDRef table = insertTable(frame, 2, 4);
    dtpTable grid;
    for (double width : c.widths) grid.fColumns.push_back({fixed(width), false, L"", 0});
    grid.fOuterRuleWidth = c.outerRule;
    // Taken after the table has been inserted, so the commands that built it are not counted.
    const int32 undos = zhost::CommandProcessor::undoCount();
    tableItem(table)->setColumnWidths(grid);
    std::vector<double> widths;
    for (int32 col = 0; col < 4; ++col) widths.push_back(colWidth(table, col));
    EXPECT_EQ(widths, c.expected);
    // Counting by name ignores other commands that setting the widths may add. One entry stands
    // for one run.
    EXPECT_EQ(countOf(undoNamesSince(undos), "Resize Columns"), c.resizes);
  }
}

// A run ends where size, unit or growth changes or where an automatic row stands. The return value
// is the sum of the heights the rows really have afterwards, not of those asked for: 12,
// automatic, 12, 12 gives 12 + 30 + 12 + 12 = 66.
TEST_F(TableItemTest, RowHeightsAreSetInRunsAndAddUpToTheHeightTheRowsTake) {
  struct Case {
    const char* name;
    std::vector<dtpTable::Dimension> heights;
    // Rows whose first cell holds two lines beforehand: 32 points where the row may
    // grow, where an empty cell needs 20.
    std::vector<int32> rowsWithText;
    std::vector<double> expected;
    double total;
    int resizes;
  };
  const Case cases[] = {
      {"equal rows go in one run", {fixed(12), fixed(12), fixed(12), fixed(14)}, {}, {12, 12, 12, 14}, 50, 2},
      {"an automatic row closes the run and counts as it stands",
       {fixed(12), automatic(), fixed(12), fixed(12)}, {}, {12, 30, 12, 12}, 66, 2},
      {"a different unit or growth starts a run",
       {fixed(12), fixed(12, true, 2), fixed(12, false, 2), fixed(12, false, 2)}, {}, {12, 12, 20, 20}, 64, 3},
      {"rows that grow count their growth", {fixed(12, false), fixed(12, false), fixed(12), fixed(12)}, {1},
       {20, 32, 12, 12}, 76, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = threadedFrames({PMRect(0, 0, 400, 300)})[0];
    UIDRef table = insertTable(frame, 4, 2);
    // The text goes in before the heights are set. The grids here have no cells, so it survives
    // the filling, and row 1 of the last case grows to 4 + 24 + 4 = 32 although 12 was asked for.
    for (int32 row : c.rowsWithText) ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(row, 0), "a\rb"));
    dtpTableRef ref(tableElement({}), nullptr);
    const int32 undos = zhost::CommandProcessor::undoCount();
    // The end row is exclusive: 0 and 4 cover rows 0 to 3. Rows 0 and 1 of the last case share one
    // run, yet end at 20 and 32, so the total of 76 cannot be had by multiplying a run's size by
    // its length.
    EXPECT_DOUBLE_EQ(tableItem(table)->setRowData(nullptr, gridOfRows(c.heights, 2), ref, 0, 4), c.total);
    std::vector<double> heights;
    for (int32 row = 0; row < 4; ++row) heights.push_back(rowHeight(table, row));
    EXPECT_EQ(heights, c.expected);
    EXPECT_EQ(countOf(undoNamesSince(undos), "Resize Rows"), c.resizes);
  }
  // Stands behind the loop and reads the log of all cases together, so one matching entry is
  // enough.
  EXPECT_NE(takeLog().find("setRowData pStartRow(0) pEndRow(4)"), std::string::npos);
}

// Only header rows at the top and footer rows at the bottom form a run. In the first case rows 0
// and 1 become headers, but row 4, a header between body rows, is not counted, as host headers
// must be contiguous from the top.
TEST_F(TableItemTest, HeaderAndFooterRowsAreHandedOnAsRunsAndRowsKeepWithTheNext) {
  using R = dtpTable::Row;
  struct Case {
    const char* name;
    std::vector<int> types;
    int32 headerRows;
    int32 footerRows;
  };
  const Case cases[] = {
      {"a header row apart from the run is left out",
       {R::kHeaderRow, R::kHeaderRow, R::kBodyRow, R::kBodyRow, R::kHeaderRow, R::kBodyRow, R::kFooterRow,
        R::kFooterRow},
       2, 2},
      {"footer rows without header rows", {R::kBodyRow, R::kBodyRow, R::kBodyRow, R::kFooterRow}, 0, 1},
      {"body rows only", {R::kBodyRow, R::kBodyRow}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Alerts outlive a pass of the loop, so they are emptied here for the check at the end to
    // speak of this case alone.
    zhost::testing::clearAlerts();
    UIDRef frame = threadedFrames({PMRect(0, 0, 400, 600)})[0];
    const int32 rows = int32(c.types.size());
    UIDRef table = insertTable(frame, rows, 2);
    dtpTable grid = gridOfRows(std::vector<dtpTable::Dimension>(c.types.size(), automatic()), 2);
    for (size_t r = 0; r < c.types.size(); ++r) grid.fRows[r].fRowType = c.types[r];
    // Row 1 is a header, a body row or the last row depending on the case, and the keep must
    // arrive in all three.
    grid.fRows[1].fKeepWithNext = true;
    dtpTableRef ref(tableElement({}), nullptr);
    tableItem(table)->setRowData(nullptr, grid, ref, 0, rows);
    InterfacePtr<ITableModel> model(table, PMIID(ITableModel::kDefaultIID));
    EXPECT_EQ(model->GetHeaderRows().count, c.headerRows);
    EXPECT_EQ(model->GetFooterRows().count, c.footerRows);
    // A neighbour without the flag has to read 0, so the keep is set per row and does not spread
    // over a run.
    EXPECT_EQ(keepsWithNext(table, 0), 0);
    EXPECT_EQ(keepsWithNext(table, 1), 1);
    // No header run was handed on that the table refuses.
    EXPECT_TRUE(zhost::testing::alerts().empty());
  }
}

// The table holds rows 0 and 1 plus an empty one, and the grid has four. Appending from row 2 must
// fill the empty row's place and add one more, ending with four rows and not five.
TEST_F(TableItemTest, AppendedRowsTakeTheirCellsAndEachRowRaisesItsEvent) {
  UIDRef frame = threadedFrames({PMRect(0, 0, 400, 600)})[0];
  // Two rows placed and the empty row kept for the rest.
  UIDRef table = insertTable(frame, 3, 2);
  tagTable(frame, table, {{L"TT", L"T1"}, {L"O", L"P1"}, {L"OT", L"Product"}, {L"ER", L"1"}});
  dtpTable grid = gridOfRows({fixed(12, false), fixed(12, false), fixed(12, false), fixed(40)}, 2);
  // A cell's content is its row times ten plus its column, so "21" can only come from row 2,
  // column 1.
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 2; ++col) grid.fRows[r].fCells.push_back(cellOf(std::to_wstring(r * 10 + col)));
  std::unique_ptr<dtpPageItemTable> item = tableItem(table);
  std::vector<uint64_t> rows;
  {
    LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
      // Filling may raise other kinds of events too; they are passed over, so the list holds one
      // number per finished row.
      if (event.getType() != dtpZOLTLogicEvent::kAfterSetRowData) return;
      // The event carries the very item that is being filled, not another wrapper of the same
      // table.
      EXPECT_EQ(event.getPageItem(), item.get());
      rows.push_back(event.getRowNumber());
    });
    // Built from the table's stored element, so the reference knows about the ER mark set above.
    dtpTableRef ref(inZOLTPageItemTableHelper(table).getXMLElement(), nullptr);
    // Rows 2 and 3 are new: one line of text each, the last row fixed.
    EXPECT_DOUBLE_EQ(item->appendRowsWithData(nullptr, grid, ref, 2, 4, true), 20 + 40);
  }
  EXPECT_EQ(rows, (std::vector<uint64_t>{2, 3}));
  InterfacePtr<ITableModel> model(table, PMIID(ITableModel::kDefaultIID));
  EXPECT_EQ(model->GetTotalRows().count, 4);
  // No rows are left to place, so the mark for an empty last row must go along with the row
  // itself.
  EXPECT_FALSE(inZOLTPageItemTableHelper(table).getXMLElement().hasAttribute(L"ER"));
  EXPECT_EQ(zhost::TextTables::cellText(table, GridAddress(2, 1)), "21");
  EXPECT_EQ(zhost::TextTables::cellText(table, GridAddress(3, 0)), "30");
  // Rows already placed are not written again.
  EXPECT_EQ(zhost::TextTables::cellText(table, GridAddress(0, 0)), "");
}

// The host puts all the height a spanning cell lacks into the span's last row. Filling therefore
// shrinks the earlier rows to what their own cells need: in the first case the rows stand at 30 +
// 38 = 68, row 0 goes down to 20 for one empty line, and the host then raises row 1 to 68 - 20 =
// 48. The logged span height of 58 is 20 + 38, before that raise.
TEST_F(TableItemTest, RowsUnderACellSpanningAutomaticRowsAreShrunkAndTheSpanKeepsItsHeight) {
  struct Case {
    const char* name;
    int32 rows;
    double firstRowMinimum;  // the host row's height before filling
    // Used as a number of returns. With 50 of them the cell needs at least 4 + 50 * 12 + 4 = 608
    // points, more than the 600 the row stops at, so the row is overset and shrinking it would
    // hide more text.
    int otherCellLines;      // of the cell beside the spanning one
    int end;                 // of the block filled
    bool switchedOff;
    std::vector<double> expected;
    std::vector<std::string> logLines;
  };
  // The spanning cell holds five lines (68 points); the host gives what the
  // span lacks to its last row.
  const Case cases[] = {
      {"the first row shrinks to what its cells need", 2, 30, 0, 2, false, {20, 48},
       {"Row 1 has height 38.000000 before adjust. Variable height",
        "Adjusted height of row 0 from 30.000000 to 20.000000",
        "Row 0 height adjustment complete. Span Height = 58.000000"}},
      {"a row already overset is left", 2, 30, 50, 2, false, {600, 30},
       {"Row 0 was already overset. Row height = 600.000000"}},
      {"the span's deficit is shared by its automatic rows", 3, 100, 0, 3, false, {45, 55, 30},
       {"Adjusted height of row 0 from 100.000000 to 20.000000", "Row 0 height adjusted from 20.000000 to 45.000000",
        "Row 1 height adjusted from 30.000000 to 55.000000", "Row 0 height adjustment complete."}},
      {"the block's last row is only logged", 3, 100, 0, 2, false, {45, 30, 30},
       {"Row 0 height adjusted from 20.000000 to 45.000000", "Row 1 height automatically adjusted to 30.000000"}},
      {"any value of the setting switches it off", 2, 30, 0, 2, true, {30, 38}, {}},
  };
  // In the three-row cases row 0 first falls from 100 to 20, then gains 25 to reach 45. If the
  // block also covers row 2, row 1 gains the same 25 and goes from 30 to 55. If the block ends
  // with row 1, that row keeps 30, and 45 + 30 = 75 is still enough for the 68 points of the
  // spanning cell.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value is "false" and still turns the adjustment off: being set is what counts. The rows
    // then stay as the host left them, 30 and 38.
    if (c.switchedOff) setDynamicConfig("disableSpannedRowHeightsAdjustment", "false");
    UIDRef frame = threadedFrames({PMRect(0, 0, 400, 500)})[0];
    UIDRef table = insertTable(frame, c.rows, 2);
    inZOLTPageItemTableHelper(table).resize(false, 0, 1, true, c.firstRowMinimum);
    dtpTable grid = gridOfRows(std::vector<dtpTable::Dimension>(size_t(c.rows), automatic()), 2);
    grid.fRows[0].fCells = {cellOf(L"1\r2\r3\r4\r5", 2), cellOf(std::wstring(size_t(c.otherCellLines), L'\r'))};
    // Row 1 starts no cell of its own in the grid: the spanning cell covers its first column.
    if (c.rows > 2) grid.fRows[2].fCells = {cellOf(L""), cellOf(L"")};
    std::unique_ptr<dtpPageItemText> holder = frameItem(frame);
    double left = 0, top = 0, right = 0, bottom = 0;
    // The frame's bounds are kept for comparison, because the heights may change during the
    // adjustment but the frame must end up with the same bottom edge.
    ASSERT_TRUE(holder->getBounds(left, top, right, bottom, false, true));
    takeLog();

    dtpTableRef ref(tableElement({}), nullptr);
    tableItem(table)->setRowData(holder.get(), grid, ref, 0, c.end);
    std::vector<double> heights;
    for (int32 row = 0; row < c.rows; ++row) heights.push_back(rowHeight(table, row));
    EXPECT_EQ(heights, c.expected);
    const std::string log = takeLog();
    for (const std::string& line : c.logLines) EXPECT_NE(log.find(line), std::string::npos) << line;
    // Every line of the adjustment speaks of a height; the grid's inset
    // lookup may log about the rows too.
    if (c.logLines.empty()) {
      EXPECT_EQ(log.find("height"), std::string::npos) << log;
    }
    double newLeft = 0, newTop = 0, newRight = 0, newBottom = 0;
    holder->getBounds(newLeft, newTop, newRight, newBottom, false, true);
    EXPECT_DOUBLE_EQ(newBottom, bottom);
    // The setting is kept in the options file and in the process-wide log instance, so it would
    // outlast this pass if it were not written again.
    setDynamicConfig("disableSpannedRowHeightsAdjustment", "");
  }
}

// The span in the grid may be longer than the table, since the rest of its rows is placed later.
// The adjustment must stop at the last host row instead of asking for the height of row 2, which
// does not exist yet.
TEST_F(TableItemTest, ASpanReachingPastTheHostTableIsCutAtItsLastRow) {
  // The block placed so far holds two rows; the grid's spanning cell covers three.
  UIDRef frame = threadedFrames({PMRect(0, 0, 400, 500)})[0];
  UIDRef table = insertTable(frame, 2, 2);
  inZOLTPageItemTableHelper(table).resize(false, 0, 1, true, 30);
  dtpTable grid = gridOfRows(std::vector<dtpTable::Dimension>(3, automatic()), 2);
  grid.fRows[0].fCells = {cellOf(L"1\r2\r3\r4\r5", 3), cellOf(L"")};
  // One cell is enough here, as the first column of this row is covered by the spanning cell.
  grid.fRows[2].fCells = {cellOf(L"")};
  std::unique_ptr<dtpPageItemText> holder = frameItem(frame);
  takeLog();
  dtpTableRef ref(tableElement({}), nullptr);
  // The end row of 2 matches the rows the table has, while the spanning cell starting in row 0
  // would reach up to row 2.
  tableItem(table)->setRowData(holder.get(), grid, ref, 0, 2);
  const std::string log = takeLog();
  // Shows that the adjustment ran at all. Without this the two checks for missing entries would
  // also pass if nothing had been logged.
  EXPECT_NE(log.find("Row 1 has height"), std::string::npos) << log;
  EXPECT_EQ(log.find("Row 2 has height"), std::string::npos) << log;
  EXPECT_EQ(log.find("not in table range"), std::string::npos) << log;
}
