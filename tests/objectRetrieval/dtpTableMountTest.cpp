/*
 * Checks how a table is cut down by row and column filters and how a script's decisions, given as
 * XML, reach the reply of a mount request. Most tests build a small grid, wrap it in a
 * FilteredTable and tie it to a request and a reply with copyMountState. After that, fromXML takes
 * in the filter flags, cell values and action, and the tests compare the complete table, the
 * visible table and the reply. The reply is held by pointer, so it has to be attached before
 * fromXML and stay alive while in use. Rows also hold pointers to cells, and several tests check
 * that these lead into the right copy of the table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dtpTableMount.h"

using dtpTableMount::FilteredTable;

namespace {

// rows x columns, one cell per grid position with content "r/c", type IDs
// "r<n>" and "c<n>", the column-cell lists filled.
dtpTable makeGrid(int rows, int columns) {
  dtpTable table;
  table.fTableType = dtpAttribID(L"PriceGrid");
  table.fMountPlugin = L"pager";
  for (int c = 0; c < columns; ++c) {
    table.fColumns.emplace_back();
    table.fColumns.back().fTypeID = L"c" + std::to_wstring(c);
  }
  for (int r = 0; r < rows; ++r) {
    dtpTable::Row& row = table.getRow(r);
    row.fTypeID = L"r" + std::to_wstring(r);
    for (int c = 0; c < columns; ++c) {
      row.fCells.emplace_back();
      row.fCells.back().fContent = std::to_wstring(r) + L"/" + std::to_wstring(c);
    }
  }
  // The pointers are taken in a second pass, once every row and cell exists, because adding more
  // could move cells and leave earlier pointers dangling.
  for (dtpTable::Row& row : table.fRows)
    for (dtpTable::Cell& cell : row.fCells) row.fColumnCells.push_back(&cell);
  return table;
}

std::wstring withScriptAttributes(std::wstring xml, const std::wstring& attributes) {
  // Inserts directly after the element name and its space, so the text must begin with exactly
  // that. The new attributes then stand before those toXML wrote.
  xml.insert(std::wstring(L"<FilteredTable ").size(), attributes + L" ");
  return xml;
}

// An index is the position among the visible rows or columns, or -1 for a filtered one.
std::vector<int64_t> indices(const std::vector<FilteredTable::Filter>& filters) {
  std::vector<int64_t> out;
  for (const auto& filter : filters) out.push_back(filter.index);
  return out;
}

}  // namespace

TEST(dtpTableMount, RecordDefaults) {
  const dtpTableMount::Response response;
  EXPECT_EQ(response.status, L"");
  // A new reply says done; only copyMountState turns it to error, as a later test shows.
  EXPECT_EQ(response.fPaginationReply, dtpTableMount::kDone);
  EXPECT_TRUE(response.fTable.fRows.empty());

  // The three sizes differ so that swapped constructor arguments would be noticed.
  const dtpTableMount::Request request(L"s1", true, false, 100, 200, 300);
  EXPECT_EQ(request.state, L"s1");
  EXPECT_TRUE(request.mountedOnLeftPage);
  EXPECT_FALSE(request.nextMountIsLeftPage);
  EXPECT_EQ(request.frameWidth, 100);
  EXPECT_EQ(request.frameHeight, 200);
  EXPECT_EQ(request.pageColumnHeight, 300);
  EXPECT_TRUE(request.colWidths.empty() && request.rowHeights.empty());
}

TEST(dtpTableMount, UnfilteredTableWritesNoFilterOrPartNumbers) {
  FilteredTable filtered(makeGrid(2, 2));
  EXPECT_EQ(indices(filtered.rowFilter), (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(indices(filtered.columnFilter), (std::vector<int64_t>{0, 1}));
  // No reply is attached until copyMountState is called.
  EXPECT_EQ(filtered.reply, nullptr);
  EXPECT_EQ(filtered.toXML(),
            L"<FilteredTable mountPlugin=\"pager\" tableType=\"PriceGrid\" >"
            L"<FilteredColumn columnTypeID=\"c0\" /><FilteredColumn columnTypeID=\"c1\" />"
            L"<FilteredRow rowTypeID=\"r0\" ><Cell content=\"0/0\" /><Cell content=\"0/1\" /></FilteredRow>"
            L"<FilteredRow rowTypeID=\"r1\" ><Cell content=\"1/0\" /><Cell content=\"1/1\" /></FilteredRow>"
            L"</FilteredTable>");
}

TEST(dtpTableMount, PartNumbersFollowTheMeasuredLists) {
  dtpTable table = makeGrid(3, 3);
  // This flag is what toXML writes as useScriptMountPlugin; the unfiltered grid above leaves it
  // unset and the attribute is missing there.
  table.fMountPluginFlag = true;
  table.fRows[2].fCells[0].fRuleAbove = L"thin";
  table.fRows[2].fCells[0].fRuleRight = L"a<b";
  FilteredTable filtered(table);
  dtpTableMount::Request request(L"state", false, true, 10, 20, 30);
  // Three widths but only two heights. A part number is written when the visible index is above 0
  // and below the number of measured sizes: column c2 with index 1 gets one, row r2 with index 2
  // does not.
  request.colWidths = {1, 2, 3};
  request.rowHeights = {4, 5};
  dtpTableMount::Response reply;
  filtered.copyMountState(request, reply);
  // The reply starts as an error, so it stays one unless a valid action arrives from the script.
  EXPECT_EQ(reply.fPaginationReply, dtpTableMount::kError);
  EXPECT_EQ(filtered.reply, &reply);
  EXPECT_EQ(filtered.mountRequest.state, L"state");
  EXPECT_EQ(filtered.mountRequest.colWidths, request.colWidths);
  EXPECT_EQ(filtered.mountRequest.pageColumnHeight, 30);
  EXPECT_TRUE(filtered.mountRequest.nextMountIsLeftPage);

  filtered.columnFilter[0].isFiltered = true;
  // Renumbers after the flag is set: c0 becomes -1, c1 moves to 0 and c2 to 1, which is why c2
  // carries part number 1 below.
  filtered.rebuild(true);
  const std::wstring xml = filtered.toXML();
  EXPECT_NE(xml.find(L"useScriptMountPlugin=\"1\""), std::wstring::npos);
  EXPECT_NE(xml.find(L"<FilteredColumn columnTypeID=\"c0\" isFiltered=\"1\" />"
                     L"<FilteredColumn columnTypeID=\"c1\" />"
                     L"<FilteredColumn columnTypeID=\"c2\" partColumnNumber=\"1\" />"),
            std::wstring::npos);
  // Row 2's index is not below the two measured heights.
  EXPECT_NE(xml.find(L"<FilteredRow partRowNumber=\"1\" rowTypeID=\"r1\" >"), std::wstring::npos);
  // The cell of filtered column c0 is still written, because the XML describes the complete table.
  EXPECT_NE(xml.find(L"<FilteredRow rowTypeID=\"r2\" >"
                     L"<Cell content=\"2/0\" ruleAbove=\"thin\" ruleRight=\"a&lt;b\" />"),
            std::wstring::npos);

  // Taking over its own request changes nothing.
  filtered.copyMountState(filtered.mountRequest, reply);
  // Source and target are the same object here, so a copy that cleared its lists first would lose
  // the heights.
  EXPECT_EQ(filtered.mountRequest.rowHeights, request.rowHeights);
}

TEST(dtpTableMount, FilteringOuterColumnsLeavesOneVisible) {
  FilteredTable filtered(makeGrid(2, 3));
  filtered.columnFilter[0].isFiltered = true;
  filtered.columnFilter[2].isFiltered = true;
  filtered.rebuild(true);
  EXPECT_EQ(indices(filtered.columnFilter), (std::vector<int64_t>{-1, 0, -1}));
  ASSERT_EQ(filtered.visibleTable.fColumns.size(), 1u);
  EXPECT_EQ(filtered.visibleTable.fColumns[0].fTypeID, L"c1");
  for (const dtpTable::Row& row : filtered.visibleTable.fRows) {
    ASSERT_EQ(row.fColumnCells.size(), 1u);
    // The cell of c1 is still at index 1, so the cell of filtered c0 stays in the row; only the
    // column and its per-column entry go. The pointer must lead to the visible table's own cell,
    // not the complete table's.
    EXPECT_EQ(row.fColumnCells[0], &row.fCells[1]);
  }
  // Filtering never shortens the complete table, so a column can be shown again later.
  EXPECT_EQ(filtered.completeTable.fColumns.size(), 3u);
}

// A table as the server's reply gives it has cells but no per-column lists.
TEST(dtpTableMount, AColumnIsFilteredFromATableWithoutPerColumnLists) {
  dtpTable table = makeGrid(2, 3);
  // Empties only the pointer lists; the cells themselves stay.
  for (dtpTable::Row& row : table.fRows) row.fColumnCells.clear();
  FilteredTable filtered(table);
  dtpTableMount::Response reply;
  filtered.copyMountState(dtpTableMount::Request(), reply);
  // Filter elements are matched to columns by position, and the middle one, without the attribute,
  // stays visible.
  filtered.fromXML(L"<FilteredTable useScriptMountPlugin=\"1\" action=\"3\" >"
                   L"<FilteredColumn isFiltered=\"1\" /><FilteredColumn /><FilteredColumn isFiltered=\"1\" />"
                   L"</FilteredTable>");
  EXPECT_EQ(indices(filtered.columnFilter), (std::vector<int64_t>{-1, 0, -1}));
  ASSERT_EQ(reply.fTable.fColumns.size(), 1u);
  EXPECT_EQ(reply.fTable.fColumns[0].fTypeID, L"c1");
  ASSERT_EQ(reply.fTable.fRows.size(), 2u);
  // The lists stay empty instead of being filled in, and removing a column must not reach into
  // them.
  for (const dtpTable::Row& row : reply.fTable.fRows) EXPECT_TRUE(row.fColumnCells.empty());
}

TEST(dtpTableMount, ScriptDecisionsReachTheReply) {
  FilteredTable filtered(makeGrid(3, 2));
  dtpTableMount::Response reply;
  filtered.copyMountState(dtpTableMount::Request(), reply);
  // Sends the table's own XML back with a decision added. The script flag is still unset in the
  // grid, so toXML has not written it and the attribute does not appear twice.
  filtered.fromXML(withScriptAttributes(filtered.toXML(), L"action=\"4\" useScriptMountPlugin=\"1\""));
  EXPECT_TRUE(filtered.completeTable.fMountPluginFlag);
  EXPECT_EQ(reply.fPaginationReply, dtpTableMount::kContinueInNewColumn);
  ASSERT_EQ(reply.fTable.fRows.size(), 3u);
  EXPECT_EQ(reply.fTable.fColumns.size(), 2u);
  EXPECT_EQ(reply.fTable.fRows[2].fCells[1].fContent, L"2/1");
  // The reply gets its own table, so its pointers must lead to its own cells.
  EXPECT_EQ(reply.fTable.fRows[2].fColumnCells[1], &reply.fTable.fRows[2].fCells[1]);

  // A filtered row: its new cell values stay in the complete table only.
  filtered.fromXML(L"<FilteredTable useScriptMountPlugin=\"1\" action=\"1\" >"
                   L"<FilteredColumn />"
                   L"<FilteredRow ><Cell content=\"new\" ruleBelow=\"thick\" /></FilteredRow>"
                   L"<FilteredRow isFiltered=\"1\" ><x content=\"hidden\" /></FilteredRow>"
                   L"<FilteredRow isFiltered=\"yes\" /></FilteredTable>");
  EXPECT_EQ(reply.fPaginationReply, dtpTableMount::kTryThis);
  // Only "1" filters. The value "yes" leaves the third row visible, and it takes index 1 because
  // the second row drops out.
  EXPECT_EQ(indices(filtered.rowFilter), (std::vector<int64_t>{0, -1, 1}));
  const dtpTable& complete = filtered.completeTable;
  EXPECT_EQ(complete.fRows[0].fCells[0].fContent, L"new");
  EXPECT_EQ(complete.fRows[0].fCells[0].fRuleBelow, L"thick");
  EXPECT_EQ(complete.fRows[0].fCells[1].fContent, L"0/1");  // fewer cells given
  // Cells are matched by position whatever their element is called, so the one named x still sets
  // the first cell.
  EXPECT_EQ(complete.fRows[1].fCells[0].fContent, L"hidden");
  ASSERT_EQ(reply.fTable.fRows.size(), 2u);
  // The second visible row is the complete table's third.
  EXPECT_EQ(reply.fTable.fRows[1].fCells[0].fContent, L"2/0");
}

// The action reads as the element reads any number: from its leading digits,
// 0 when there are none; outside 0 to 6 it is ignored.
TEST(dtpTableMount, ScriptActionsAreReadAsNumbers) {
  // An expected error means the action was ignored, since copyMountState set that value
  // beforehand. "two" has no digits and reads as 0, which is in range and so does reach the reply.
  const struct {
    const wchar_t* action;
    int32_t reply;
  } cases[] = {
      {L"7", dtpTableMount::kError}, {L"-1", dtpTableMount::kError}, {L"4x", 4}, {L" 3", 3},
      {L"5.9", 5},                   {L"two", 0},                    {L"", 0},
  };
  for (const auto& c : cases) {
    FilteredTable filtered(makeGrid(1, 1));
    dtpTableMount::Response reply;
    filtered.copyMountState(dtpTableMount::Request(), reply);
    filtered.fromXML(std::wstring(L"<FilteredTable useScriptMountPlugin=\"1\" action=\"") + c.action + L"\" />");
    EXPECT_EQ(reply.fPaginationReply, c.reply) << c.action;
    // The script flag is taken over even when the action is ignored.
    EXPECT_TRUE(filtered.completeTable.fMountPluginFlag) << c.action;
  }
}

TEST(dtpTableMount, XMLWithoutScriptFlagChangesNothing) {
  // In turn: no script flag, a flag that is not "1", text without its opening bracket, and an
  // element without a name.
  const wchar_t* const texts[] = {
      L"<FilteredTable action=\"3\" ><FilteredColumn isFiltered=\"1\" /></FilteredTable>",
      L"<FilteredTable useScriptMountPlugin=\"true\" action=\"3\" />",
      L"FilteredTable useScriptMountPlugin=\"1\"",
      L"<>",
  };
  for (const wchar_t* text : texts) {
    FilteredTable filtered(makeGrid(1, 2));
    dtpTableMount::Response reply;
    filtered.copyMountState(dtpTableMount::Request(), reply);
    // Kept as a snapshot, so that any change to filters or cells shows up as different text.
    const std::wstring before = filtered.toXML();
    filtered.fromXML(text);
    EXPECT_EQ(filtered.toXML(), before) << text;
    EXPECT_EQ(reply.fPaginationReply, dtpTableMount::kError) << text;
    // The visible table has a row, but it is not copied to the reply without the script flag.
    EXPECT_TRUE(reply.fTable.fRows.empty()) << text;
  }
}

TEST(dtpTableMount, SurplusElementsDoNotGrowTheLists) {
  FilteredTable filtered(makeGrid(1, 1));
  // One surplus column, cell and row each. The surplus column and row are marked as filtered, so
  // an entry applied to the wrong place would hide the only real one. No reply is attached, so
  // fromXML has to work without one.
  filtered.fromXML(L"<FilteredTable useScriptMountPlugin=\"1\" ><FilteredColumn /><FilteredColumn isFiltered=\"1\" />"
                   L"<FilteredRow ><Cell content=\"a\" /><Cell content=\"b\" /></FilteredRow>"
                   L"<FilteredRow isFiltered=\"1\" ><Cell content=\"c\" /></FilteredRow></FilteredTable>");
  EXPECT_EQ(filtered.columnFilter.size(), 1u);
  EXPECT_EQ(filtered.rowFilter.size(), 1u);
  EXPECT_FALSE(filtered.columnFilter[0].isFiltered);
  ASSERT_EQ(filtered.completeTable.fRows.size(), 1u);
  ASSERT_EQ(filtered.completeTable.fRows[0].fCells.size(), 1u);
  EXPECT_EQ(filtered.completeTable.fRows[0].fCells[0].fContent, L"a");
  EXPECT_EQ(filtered.visibleTable.fRows.size(), 1u);
}

TEST(dtpTableMount, FilteredRowLeavesNoPointerToItsCells) {
  dtpTable table = makeGrid(3, 2);
  // Row 0's first cell spans down over rows 1 and 2.
  table.fRows[0].fCells[0].fRowSpan = 3;
  // The spanning cell covers the first column of rows 1 and 2, so each of them keeps just its cell
  // for the second column.
  table.fRows[1].fCells.erase(table.fRows[1].fCells.begin());
  table.fRows[2].fCells.erase(table.fRows[2].fCells.begin());
  // Set after the erasing, which shifts cells and would spoil earlier pointers. In all three rows
  // column 0 points to the spanning cell of row 0, and column 1 to the row's own last cell.
  for (int r = 0; r < 3; ++r)
    table.fRows[r].fColumnCells = {&table.fRows[0].fCells[0], &table.fRows[r].fCells.back()};

  FilteredTable filtered(table);
  dtpTableMount::Response reply;
  filtered.copyMountState(dtpTableMount::Request(), reply);
  // Filters row 0, the owner of the cell that the other two rows point to.
  filtered.fromXML(L"<FilteredTable useScriptMountPlugin=\"1\" action=\"3\" >"
                   L"<FilteredRow isFiltered=\"1\" /></FilteredTable>");
  ASSERT_EQ(reply.fTable.fRows.size(), 2u);
  for (const dtpTable::Row& row : reply.fTable.fRows) {
    // The spanning cell went with its row, so the entry becomes null but keeps its place, and
    // column 1 stays at index 1. Code that walks these lists has to expect null.
    EXPECT_EQ(row.fColumnCells[0], nullptr);
    ASSERT_NE(row.fColumnCells[1], nullptr);
    // The remaining pointer must lead into the reply's own row, as the reply holds a separate
    // table.
    EXPECT_EQ(row.fColumnCells[1], &row.fCells.back());
    EXPECT_EQ(row.fColumnCells[1]->fContent, row.fCells.back().fContent);
  }
}
