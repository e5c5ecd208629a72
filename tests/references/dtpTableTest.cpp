/*
 * Builds small dtpTable objects by hand and checks what creating, copying, moving, truncating,
 * writing, reading and updating them does to rows, columns and cells. Much of it turns on
 * fColumnCells, raw pointers to cells of the same table, which have to point into the new table
 * after a copy or move. One stored XML text serves both directions: the writing test fills a table
 * that has to produce it, the reading test parses it and writes it out again. The remaining tests
 * fix how the origins of a cell decide between text and assets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpTable.h"

namespace {

// The reference ID is derived from the name, so "pic" gets "pic-id" and assets with different
// names also differ in their reference.
dtpAssetDetail makeAsset(const std::wstring& name) {
  dtpAssetDetail asset;
  asset.name = name;
  asset.assetRef = dtpZOLTObjectRef(name + L"-id", L"Asset");
  return asset;
}

// Only the kind and the presence of an asset vary, because the origin tests depend on these two.
// The fixed 3, 9, "CT" and "CO" are read back in NewTableRowAndCellDefaults, which ties them to
// their constructor positions.
dtpCellOrigin makeOrigin(int kind, bool withAsset) {
  dtpCellOrigin origin(dtpZOLTObjectRef(L"P1", L"Product"), dtpAttribID(L"Price"), 3, 9, kind, L"CT", L"CO");
  if (withAsset) origin.assets.push_back(makeAsset(L"pic"));
  return origin;
}

dtpTable::Cell makeCell(const std::wstring& content, int colSpan = 1) {
  dtpTable::Cell cell;
  cell.fContent = content;
  cell.fColSpan = colSpan;
  return cell;
}

// rows x columns, one cell per grid position, content "r/c".
dtpTable makeGrid(int rows, int columns) {
  dtpTable table;
  // Sizes grow with the column, 10, 20 and 30 for three columns, all in unit 2.
  for (int c = 0; c < columns; ++c) table.fColumns.push_back({{2, 10.0 * (c + 1), false}, false, L"", 0});
  for (int r = 0; r < rows; ++r) {
    dtpTable::Row& row = table.getRow(r);
    for (int c = 0; c < columns; ++c) row.fCells.push_back(makeCell(std::to_wstring(r) + L"/" + std::to_wstring(c)));
  }
  return table;
}

// Two rows over two columns: row 0 one cell spanning both, row 1 two cells;
// the column-cell lists as the grid normalisation leaves them.
dtpTable makeSpannedTable() {
  dtpTable table;
  table.fColumns.resize(2);
  dtpTable::Row& top = table.getRow(0);
  top.fCells.push_back(makeCell(L"wide", 2));
  top.fCells.front().fRowSpan = 2;
  // This call may grow fRows and relocate row 0, so "top" must not be used from here on.
  dtpTable::Row& bottom = table.getRow(1);
  bottom.fCells.push_back(makeCell(L"left"));
  bottom.fCells.push_back(makeCell(L"right"));
  // The address is taken only once both rows hold all their cells, since adding a row or cell
  // could relocate the cells and leave the pointer dangling.
  dtpTable::Cell* wide = &table.fRows[0].fCells[0];
  table.fRows[0].fColumnCells = {wide, wide};
  // The first entry points into row 0, not into its own row. A copy that looked for the matching
  // cell only within the same row would fail on it.
  table.fRows[1].fColumnCells = {wide, &table.fRows[1].fCells[1]};
  return table;
}

// A stored placed value as earlier versions wrote it; contents are not read back.
const wchar_t* const kStoredTable =
    L"<table H=\"100.5\" RW=\"1\" SO=\"1\" UP=\"pager\" W=\"200\" WU=\"2\" >\n"
    L"\t<col W=\"120\" WU=\"2\" />\n"
    L"\t<col W=\"80.125\" />\n"
    L"\t<tr H=\"12.25\" HD=\"1\" HG=\"1\" HU=\"2\" KN=\"1\" >\n"
    L"\t\t<td BG=\"Yellow\" VJ=\"-1\" colspan=\"2\" rowspan=\"1\" ></td>\n"
    L"\t</tr>\n"
    L"\t<tr H=\"10\" HD=\"99\" HU=\"2\" >\n"
    L"\t\t<td IS=\"50\" PF=\"x&amp;y\" RA=\"thin\" RB=\"thick\" RL=\"l\" RO=\"90\" RR=\"r\" SD=\"1\" TS=\"Body\" "
    L"VJ=\"2\" colspan=\"1\" rowspan=\"1\" ></td>\n"
    L"\t\t<td colspan=\"1\" rowspan=\"1\" ></td>\n"
    L"\t</tr>\n"
    L"</table>\n";

}  // namespace

TEST(dtpTable, NewTableRowAndCellDefaults) {
  dtpTable table;
  EXPECT_TRUE(table.fTableType.isEmpty());
  EXPECT_EQ(table.fStrokeDrawingOrder, 1);
  EXPECT_FALSE(table.fIncludeRulesInWidth);
  EXPECT_FALSE(table.fMountPluginFlag);
  EXPECT_FALSE(table.usesMountPlugin());
  EXPECT_EQ(table.fOuterRuleWidth, 0);
  EXPECT_TRUE(table.fColumns.empty() && table.fRows.empty() && table.fRules.fRowRules.empty());

  const dtpTable::Cell cell;
  EXPECT_EQ(cell.fRowSpan, 1);
  EXPECT_EQ(cell.fColSpan, 1);
  // A new cell starts at -1, whereas a cell read from XML without a "VJ" attribute gets 0, so the
  // two states stay distinguishable.
  EXPECT_EQ(cell.fVJust, -1);
  EXPECT_TRUE(cell.fTyped);

  const dtpCellOrigin origin = makeOrigin(5, false);
  EXPECT_EQ(origin.compositeAttributeTypeID, L"CT");
  EXPECT_EQ(origin.compositeAttributeObjectID, L"CO");
  EXPECT_EQ(origin.start, 3);
  EXPECT_EQ(origin.end, 9);
  EXPECT_EQ(origin.kind, 5);
}

TEST(dtpTable, GetRowAppendsEmptyRows) {
  dtpTable table = makeGrid(2, 1);
  // Asking for index 5 of a two-row table appends rows 2 to 5 and returns the last one, giving six
  // rows. Existing rows keep their cells, and the rows in between hold only defaults.
  table.getRow(5).fTypeID = L"last";
  ASSERT_EQ(table.fRows.size(), 6u);
  for (int r = 2; r < 5; ++r) {
    EXPECT_TRUE(table.fRows[r].fCells.empty());
    EXPECT_EQ(table.fRows[r].fHeight.size, 0);
    EXPECT_EQ(table.fRows[r].fRowType, 0);
  }
  EXPECT_EQ(table.fRows[1].fCells.size(), 1u);
  EXPECT_EQ(table.fRows[5].fTypeID, L"last");
}

// Either the flag or a plug-in name is enough for usesMountPlugin. isWidthRepeatEnabled behaves
// like a search for the exact text widthRepeatEnabled="true": it matches without any surrounding
// element, but not with spaces around the equals sign or with single quotes, although XML treats
// those forms alike.
TEST(dtpTable, MountPluginQueries) {
  dtpTable table;
  table.fMountPluginFlag = true;
  EXPECT_TRUE(table.usesMountPlugin());
  table.fMountPluginFlag = false;
  table.fMountPlugin = L"pager";
  EXPECT_TRUE(table.usesMountPlugin());

  struct Case {
    const wchar_t* data;
    bool enabled;
  } cases[] = {
      {L"<s widthRepeatEnabled=\"true\" />", true},
      {L"widthRepeatEnabled=\"true\"", true},
      {L"<s widthRepeatEnabled=\"false\" />", false},
      {L"<s widthRepeatEnabled = \"true\" />", false},
      {L"<s widthRepeatEnabled='true' />", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    table.fMountPluginData = c.data;
    EXPECT_EQ(table.isWidthRepeatEnabled(), c.enabled) << c.data;
  }
}

// For a typed cell the kind decides: 2 and 3 are asset origins even without an asset, 1 and 5 give
// a value origin only when they hold one, and 0 gives neither even with an asset. For an untyped
// cell the kind is ignored and the presence of assets alone decides, so kind 2 without assets is
// neither and kind 0 with one is both.
TEST(dtpTable, CellOriginKindsDecideAssetAndValueOrigins) {
  struct Case {
    bool typed;
    int kind;
    bool withAsset;
    bool assetOrigin;
    bool valueOrigin;
  } cases[] = {
      {true, 2, false, true, true},   {true, 3, false, true, true},    {true, 1, true, false, true},
      {true, 5, true, false, true},   {true, 1, false, false, false},  {true, 0, true, false, false},
      {false, 2, false, false, false}, {false, 0, true, true, true},
  };
  for (const Case& c : cases) {
    dtpTable::Cell cell;
    cell.fTyped = c.typed;
    // Kind 4 without assets counts as neither, so the second origin alone sets the expected
    // result.
    cell.fOrigins.push_back(makeOrigin(4, false));  // a later origin decides as well
    cell.fOrigins.push_back(makeOrigin(c.kind, c.withAsset));
    EXPECT_EQ(cell.hasAssetOrigin(), c.assetOrigin) << c.typed << " kind " << c.kind;
    EXPECT_EQ(cell.hasValueOrigin(), c.valueOrigin) << c.typed << " kind " << c.kind;
  }
  EXPECT_FALSE(dtpTable::Cell().hasAssetOrigin());
}

TEST(dtpTable, CopyRepointsColumnCellsAtItsOwnCells) {
  // The source lives on the heap so that it can be destroyed before the copies are examined, which
  // shows that they stand without it.
  auto source = std::make_unique<dtpTable>(makeSpannedTable());
  source->fOuterRuleWidth = 3;
  source->fRules.fRowRules = {L"a", L"b", L"c"};
  dtpTable copy(*source);
  dtpTable assigned;
  assigned.fRules.fColumnRules = {L"mine"};
  assigned = *source;
  source.reset();

  for (dtpTable* table : {&copy, &assigned}) {
    ASSERT_EQ(table->fRows.size(), 2u);
    dtpTable::Cell* wide = &table->fRows[0].fCells[0];
    EXPECT_EQ(table->fRows[0].fColumnCells, (std::vector<dtpTable::Cell*>{wide, wide}));
    EXPECT_EQ(table->fRows[1].fColumnCells, (std::vector<dtpTable::Cell*>{wide, &table->fRows[1].fCells[1]}));
    // The source had 3 here. The outer rule width belongs to the state a copy does not take over,
    // like the cached rules below.
    EXPECT_EQ(table->fOuterRuleWidth, 0);
    EXPECT_TRUE(table->fRules.fRowRules.empty());  // cached rules stay behind
  }
  // Assignment does not clear the target's cached rules either: the target keeps what it had
  // before.
  EXPECT_EQ(assigned.fRules.fColumnRules, std::vector<std::wstring>{L"mine"});

  // Re-pointing at itself keeps its own pointers and drops foreign ones.
  dtpTable::Cell stranger;
  dtpTable other = makeSpannedTable();
  // This address belongs to no cell of the table, so it has no counterpart to be mapped to and has
  // to become null, while the neighbouring entries survive.
  other.fRows[1].fColumnCells[0] = &stranger;
  other.assign(other, false);
  EXPECT_EQ(other.fRows[1].fColumnCells[0], nullptr);
  EXPECT_EQ(other.fRows[1].fColumnCells[1], &other.fRows[1].fCells[1]);
  EXPECT_EQ(other.fRows[0].fColumnCells[1], &other.fRows[0].fCells[0]);

  dtpTable& self = copy;
  copy.fOuterRuleWidth = 7;
  // Self-assignment has to leave the table alone entirely, including the width of 7, which an
  // ordinary assignment would not carry over.
  copy = self;
  EXPECT_EQ(copy.fOuterRuleWidth, 7);
  EXPECT_EQ(copy.fRows[0].fColumnCells[0], &copy.fRows[0].fCells[0]);
}

TEST(dtpTable, MovedTableKeepsValidColumnCells) {
  dtpTable source = makeSpannedTable();
  dtpTable moved(std::move(source));
  EXPECT_EQ(moved.fRows[1].fColumnCells[0], &moved.fRows[0].fCells[0]);
  std::vector<dtpTable> tables;
  // As the vector grows it relocates the earlier tables, by move if the move constructor is
  // noexcept and otherwise by copy. The pointers have to end up in the table's own cells in both
  // cases.
  for (int i = 0; i < 5; ++i) tables.push_back(makeSpannedTable());  // reallocation moves
  for (const dtpTable& table : tables) EXPECT_EQ(table.fRows[1].fColumnCells[0], &table.fRows[0].fCells[0]);
}

TEST(dtpTable, TruncatedCopyDropsTrailingRowsThenColumns) {
  const dtpTable source = makeGrid(3, 3);
  // The two numbers are how many rows and columns to keep, not how many to drop: 1 and 1 leave one
  // of three, where dropping one would leave two. Limits above the real size, such as 5, change
  // nothing. A truncated row can hold more cells than the table has columns.
  const dtpTable small = dtpTable::truncatedCopy(source, 1, 1);
  ASSERT_EQ(small.fRows.size(), 1u);
  ASSERT_EQ(small.fColumns.size(), 1u);
  EXPECT_EQ(small.fRows[0].fCells.size(), 3u);  // cells are the grid's business
  EXPECT_EQ(small.fRows[0].fCells[0].fContent, L"0/0");
  EXPECT_EQ(dtpTable::truncatedCopy(source, 5, 5).fRows.size(), 3u);
}

TEST(dtpTable, ToXMLWritesTheStoredForm) {
  dtpTable table;
  table.fHeight = {0, 100.5, true};  // noGrow of the table is not written
  table.fWidth = {2, 200, false};
  table.fMountPlugin = L"pager";
  table.fMountPluginData = L"not written";
  // kStoredTable has no attribute for this flag or for the table type set below. Both are set to
  // show that toXML leaves them out.
  table.fMountPluginFlag = true;
  table.fIncludeRulesInWidth = true;
  table.fTableType = dtpAttribID(L"PriceTable");
  // Of a column only the width and its unit reach the text. The noGrow flag, the second flag,
  // "colType" and 4 do not, and the next column's unit 0 leaves out "WU" altogether.
  table.fColumns.push_back({{2, 120, true}, true, L"colType", 4});
  table.fColumns.push_back({{0, 80.125, false}, false, L"", 0});

  dtpTable::Row& header = table.getRow(0);
  header.fHeight = {2, 12.25, true};
  header.fKeepWithNext = true;
  header.fRowType = dtpTable::Row::kHeaderRow;
  header.fCells.push_back(makeCell(L"A & <B>", 2));
  header.fCells.back().fBackgroundColor = L"Yellow";

  dtpTable::Row& body = table.getRow(1);
  body.fHeight = {2, 10, false};
  // The row type goes out as a number in "HD": the header row gives 1 and this footer row 99.
  body.fRowType = dtpTable::Row::kFooterRow;
  dtpTable::Cell styled = makeCell(L"text");
  styled.fImageScale = 50;
  styled.fProcessingFlags = L"x&y";
  styled.fRuleAbove = L"thin";
  styled.fRuleBelow = L"thick";
  styled.fRuleLeft = L"l";
  styled.fRuleRight = L"r";
  styled.fRotation = 90;
  styled.fStoryDirection = 1;
  styled.fTextStyle = L"Body";
  styled.fVJust = 2;
  styled.fOrigins.push_back(makeOrigin(0, true));  // a text origin: the content counts
  body.fCells.push_back(styled);
  dtpTable::Cell picture = makeCell(L"ignored");
  // Zero is not written, so this cell has no "VJ" attribute in the expected text, while the
  // default of -1 does appear in the header cell.
  picture.fVJust = 0;
  picture.fOrigins.push_back(makeOrigin(3, true));
  picture.fOrigins.front().assets.push_back(makeAsset(L"second"));
  body.fCells.push_back(picture);

  // The texts of several assets follow each other directly, with no separator.
  const std::wstring assets = makeAsset(L"pic").toString() + makeAsset(L"second").toString();
  std::wstring expected = kStoredTable;
  // The stored text has three empty cells, and each replacement swaps the six characters of
  // "></td>" for the same ending with content. The header cell is the first match, the styled cell
  // the first match after "TS=", and the picture cell the last. Cell content is expected
  // unescaped, "A & <B>" as it stands, whereas the attribute "PF" is escaped to "x&amp;y".
  expected.replace(expected.find(L"></td>"), 6, L">A & <B></td>");
  expected.replace(expected.find(L"></td>", expected.find(L"TS=")), 6, L">text</td>");
  expected.replace(expected.rfind(L"></td>"), 6, L">" + assets + L"</td>");
  EXPECT_EQ(table.toXML(), expected);
}

// Without an origin the content is written. In a typed cell kinds 2 and 3, and kind 1 with an
// asset, write the assets, while kind 4 writes the content even though it holds an asset. An
// untyped cell writes assets exactly when its first origin has some.
TEST(dtpTable, CellContentFollowsTheFirstOrigin) {
  struct Case {
    bool typed;
    bool withOrigin;
    int kind;
    bool withAsset;
    bool writesAssets;
  } cases[] = {
      {true, false, 0, false, false}, {true, true, 2, true, true},   {true, true, 3, false, true},
      {true, true, 1, true, true},    {true, true, 5, false, false}, {true, true, 4, true, false},
      {false, true, 4, true, true},   {false, true, 2, false, false},
  };
  for (const Case& c : cases) {
    dtpTable table = makeGrid(1, 1);
    dtpTable::Cell& cell = table.fRows[0].fCells[0];
    cell.fTyped = c.typed;
    if (c.withOrigin) cell.fOrigins.push_back(makeOrigin(c.kind, c.withAsset));
    std::wstring content = c.writesAssets ? (c.withAsset ? makeAsset(L"pic").toString() : L"") : L"0/0";
    // The search text includes the end of the opening tag and the closing tag, so it covers the
    // whole content. Kind 3 without assets therefore has to give " ></td>", not fall back to
    // "0/0".
    EXPECT_NE(table.toXML().find(L" >" + content + L"</td>"), std::wstring::npos)
        << c.typed << " kind " << c.kind << " " << c.withAsset;
  }
}

// Missing rows or missing columns are each enough to make toXML return an empty string, even when
// a cell exists: noColumns has two rows and one cell.
TEST(dtpTable, EmptyGridWritesNothing) {
  dtpTable noRows = makeGrid(0, 2);
  dtpTable noColumns;
  noColumns.getRow(1).fCells.push_back(makeCell(L"x"));
  EXPECT_EQ(noRows.toXML(), L"");
  EXPECT_EQ(noColumns.toXML(), L"");
}

TEST(dtpTable, FromXMLReadsStoredText) {
  dtpTable table;
  table.fromXML(kStoredTable);
  EXPECT_EQ(table.fHeight.size, 100.5);
  EXPECT_EQ(table.fHeight.unit, 0);
  EXPECT_EQ(table.fWidth.unit, 2);
  EXPECT_EQ(table.fMountPlugin, L"pager");
  // Only the plug-in name is stored, so the flag keeps its default. The name alone still makes
  // usesMountPlugin true.
  EXPECT_FALSE(table.fMountPluginFlag);
  EXPECT_TRUE(table.fIncludeRulesInWidth);
  ASSERT_EQ(table.fColumns.size(), 2u);
  EXPECT_EQ(table.fColumns[1].fWidth.size, 80.125);
  EXPECT_EQ(table.fColumns[1].fWidth.unit, 0);
  ASSERT_EQ(table.fRows.size(), 2u);
  const dtpTable::Row& header = table.fRows[0];
  EXPECT_TRUE(header.fHeight.noGrow);
  EXPECT_TRUE(header.fKeepWithNext);
  EXPECT_EQ(header.fRowType, 1);
  // Reading fills fCells but not the column-cell lists, so code that needs them must build them
  // after fromXML.
  EXPECT_TRUE(header.fColumnCells.empty());
  EXPECT_EQ(header.fCells[0].fVJust, -1);
  EXPECT_EQ(header.fCells[0].fColSpan, 2);
  const dtpTable::Cell& styled = table.fRows[1].fCells[0];
  EXPECT_EQ(styled.fProcessingFlags, L"x&y");
  EXPECT_EQ(styled.fRuleRight, L"r");
  EXPECT_EQ(styled.fRotation, 90);
  // The stored text carries no origins, so read cells come back typed and without any. toXML then
  // writes their fContent, which is empty here.
  EXPECT_TRUE(styled.fTyped);
  EXPECT_TRUE(styled.fOrigins.empty());
  const dtpTable::Cell& plain = table.fRows[1].fCells[1];
  EXPECT_EQ(plain.fVJust, 0);  // missing numbers read as 0
  EXPECT_EQ(plain.fStoryDirection, 0);

  // Nothing is lost between reading and writing again.
  EXPECT_EQ(table.toXML(), kStoredTable);
}

// Columns are accepted only before the first row, so the width 5 is read and 6 is ignored. The
// unknown elements "note" and "x" are passed over without ending the reading, since the second row
// still arrives.
TEST(dtpTable, FromXMLSkipsLateColumnsAndOtherChildren) {
  dtpTable table;
  table.fromXML(
      L"<?xml version=\"1.0\"?><table ><col W=\"5\" /><note /><tr ><td colspan=\"1\" ></td><x /></tr>"
      L"<col W=\"6\" /><tr ></tr></table>");
  ASSERT_EQ(table.fColumns.size(), 1u);
  EXPECT_EQ(table.fColumns[0].fWidth.size, 5);
  ASSERT_EQ(table.fRows.size(), 2u);
  EXPECT_EQ(table.fRows[0].fCells.size(), 1u);
  // A new cell spans 1, but reading overwrites that even when the attribute is absent. Code
  // working on a table that was read can therefore meet a span of 0.
  EXPECT_EQ(table.fRows[0].fCells[0].fRowSpan, 0);
  EXPECT_EQ(table.fStrokeDrawingOrder, 0);  // a missing "SO" reads as 0
}

TEST(dtpTable, FromXMLLeavesTableUnchangedOnOtherText) {
  const wchar_t* const texts[] = {
      L"",
      L"<tables ><col W=\"5\" /></tables>",
      L"not xml at all",
      // Cut off: what follows the root's opening tag is read into its name.
      L"<table W=\"3\" >\n\t<col W=\"5\" />\n\t<tr >\n\t\t<td ></td>\n\t</tr>\n\t<tr >\n\t\t<td >",
  };
  for (const wchar_t* text : texts) {
    // The table needs a row and a column, because an empty grid always writes an empty string and
    // the comparison would then prove nothing.
    dtpTable table = makeGrid(1, 1);
    const std::wstring before = table.toXML();
    table.fromXML(text);
    EXPECT_EQ(table.toXML(), before) << text;
  }
  dtpTable selfClosing;
  selfClosing.fromXML(L"<table W=\"3\" />\n");
  // The width is checked directly, since a table without rows and columns has no XML output to
  // compare.
  EXPECT_EQ(selfClosing.fWidth.size, 3);
}

TEST(dtpTable, UpdateCellValuesTakesContentsAndAssetOrigins) {
  dtpTable stored;
  stored.fromXML(L"<table ><col /><col /><tr ><td ></td><td ></td><td ></td></tr><tr ><td ></td></tr>"
                 L"<tr ><td ></td></tr></table>");
  dtpTable server = makeGrid(2, 2);
  server.fRows[1].fCells.push_back(makeCell(L"surplus"));
  // Cells are matched by row and cell index. The stored table keeps its shape of 3, 1 and 1 cells:
  // the third cell of row 0 and all of row 2 have no partner and stay empty, and the server's
  // additional cells in row 1 are ignored.
  stored.updateCellValues(server);
  EXPECT_EQ(stored.fRows[0].fCells[0].fContent, L"0/0");
  EXPECT_EQ(stored.fRows[0].fCells[1].fContent, L"0/1");
  EXPECT_EQ(stored.fRows[0].fCells[2].fContent, L"");
  EXPECT_EQ(stored.fRows[1].fCells.size(), 1u);
  EXPECT_EQ(stored.fRows[1].fCells[0].fContent, L"1/0");
  EXPECT_EQ(stored.fRows[2].fCells[0].fContent, L"");

  // A cell placed from an asset origin takes the new origin with its assets.
  dtpTable placed = makeGrid(1, 2);
  // With an asset origin in first place only that origin is replaced. The content stays "0/0"
  // although the server sends "new text", and the second origin of kind 0 is kept.
  placed.fRows[0].fCells[0].fOrigins.push_back(makeOrigin(2, false));
  placed.fRows[0].fCells[0].fOrigins.push_back(makeOrigin(0, false));
  placed.fRows[0].fCells[1].fOrigins.push_back(makeOrigin(2, false));
  dtpTable fresh = makeGrid(1, 2);
  dtpCellOrigin newOrigin(dtpZOLTObjectRef(L"P2", L"Product"), dtpAttribID(L"Image"), 1, 2, 3, L"T", L"O");
  newOrigin.assets = {makeAsset(L"a"), makeAsset(L"b")};
  fresh.fRows[0].fCells[0].fOrigins.push_back(newOrigin);
  fresh.fRows[0].fCells[0].fContent = L"new text";
  fresh.fRows[0].fCells[1].fOrigins.push_back(makeOrigin(1, false));  // every server cell has one
  placed.updateCellValues(fresh);

  const dtpTable::Cell& cell = placed.fRows[0].fCells[0];
  ASSERT_EQ(cell.fOrigins.size(), 2u);
  const dtpCellOrigin& taken = cell.fOrigins[0];
  EXPECT_EQ(taken.object, newOrigin.object);
  EXPECT_EQ(taken.attribute.getID(), L"Image");
  EXPECT_EQ(taken.kind, 3);
  EXPECT_EQ(taken.start, 1);
  EXPECT_EQ(taken.end, 2);
  // The new origin was built with "T" and "O" as composite IDs, so empty strings here show that
  // they are dropped on purpose while object, attribute, range and assets are taken.
  EXPECT_TRUE(taken.compositeAttributeObjectID.empty() && taken.compositeAttributeTypeID.empty());
  ASSERT_EQ(taken.assets.size(), 2u);
  EXPECT_EQ(taken.assets[1].name, L"b");
  EXPECT_EQ(cell.fContent, L"0/0");
  EXPECT_EQ(cell.fOrigins[1].kind, 0);

  // The origin is taken whatever its kind, without its composite IDs.
  const dtpTable::Cell& second = placed.fRows[0].fCells[1];
  ASSERT_EQ(second.fOrigins.size(), 1u);
  EXPECT_EQ(second.fOrigins[0].kind, 1);
  EXPECT_TRUE(second.fOrigins[0].compositeAttributeTypeID.empty());
}
