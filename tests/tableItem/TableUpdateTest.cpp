// Updating a placed table: which placed cells an update asks for, which
// server cell each placed cell stands for (matched by its server references
// alone), and what an update leaves alone.

#include "TableItemFixture.h"
#include "dtpCellOrigin.h"
#include "dtpUpdateOptions.h"

namespace {
// The value mode is stored inside the attribute, so two origins that differ only in mode have
// different attributes. An empty object name leaves the object reference as default-constructed
// instead of making a Product reference with an empty name.
dtpCellOrigin origin(int kind, const std::wstring& attribute, const std::wstring& object = L"P1",
                     int valueMode = 0) {
  dtpCellOrigin result;
  result.kind = kind;
  result.attribute = dtpAttribID(attribute);
  result.attribute.setValueMode(valueMode);
  if (!object.empty()) result.object = dtpZOLTObjectRef(object, L"Product");
  return result;
}

dtpTable::Cell cellWith(std::vector<dtpCellOrigin> origins, bool typed = true) {
  dtpTable::Cell cell;
  cell.fOrigins = std::move(origins);
  cell.fTyped = typed;
  return cell;
}

// Fills only rows and cells, so a cell's position in the nested lists is its (row, column) address
// in the maps compared below.
dtpTable tableOf(const std::vector<std::vector<dtpTable::Cell>>& rows) {
  dtpTable table;
  for (const auto& cells : rows) table.fRows.emplace_back().fCells = cells;
  return table;
}

dtpUpdateOptions options(bool allAttr, bool allAsset, std::set<dtpAttribID> attributes = {}) {
  dtpUpdateOptions result(allAttr, allAsset, false, -1, -1);
  // The attribute set is not a constructor argument, so it is filled in afterwards.
  result.attribSet = std::move(attributes);
  return result;
}
}  // namespace

TEST(TableCellMatchTest, ACellIsRequestedByTheFirstOfItsReferencesTheOptionsInclude) {
  struct Case {
    const char* name;
    dtpTable::Cell cell;
    dtpUpdateOptions options;
    bool requested;
  };
  // In the first case A2 is not listed but A1 is, so a miss on one reference must not end the
  // search. The two asset cases use the same cell and swap the flags, which shows that each flag
  // covers its own kind of reference.
  const Case cases[] = {
      {"a listed attribute", cellWith({origin(1, L"A2"), origin(1, L"A1")}), options(false, false, {dtpAttribID(L"A1")}),
       true},
      {"an attribute not listed", cellWith({origin(1, L"A2")}), options(false, false, {dtpAttribID(L"A1")}), false},
      {"text without attribute under all attributes", cellWith({origin(0, L"", L"")}), options(true, false), true},
      {"an asset cell asks for assets", cellWith({origin(2, L"asset")}), options(false, true), true},
      {"not for attributes", cellWith({origin(2, L"asset")}), options(true, false), false},
      {"a cell without references", cellWith({}), options(true, true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dtpPageItemTable::isUpdateRequested(c.cell, c.options), c.requested);
  }
}

TEST_F(TableItemTest, PlacedCellsMapToTheFirstServerCellWithTheSameReferences) {
  // Only (0, 1) holds A1 of P1 with mode 0: (1, 0) differs by object and (1, 1) by mode.
  const dtpTable server = tableOf({
      {cellWith({}), cellWith({origin(1, L"A1")})},
      {cellWith({origin(1, L"A1", L"P2")}), cellWith({origin(1, L"A1", L"P1", 2)})},
  });
  const dtpTable page = tableOf({
      // Two cells of the same references both map to the first server cell holding them.
      {cellWith({origin(1, L"A1")}), cellWith({origin(1, L"A1")})},
      // The value mode of a value reference tells cells apart; a cell without references
      // takes the first server cell without any.
      {cellWith({origin(1, L"A1", L"P1", 2)}), cellWith({origin(1, L"A1", L"P1", 3)}), cellWith({}, false)},
  });
  // Keys are page positions and values are server positions. Page cell (1, 1) has mode 3, which no
  // server cell has, so it gets no entry. Page cell (1, 2) is untyped yet maps to the typed server
  // cell (0, 0), so the typed flag plays no part in matching.
  const dtpPageItemTable::CellPositionMap expected = {
      {{0, 0}, {0, 1}}, {{0, 1}, {0, 1}}, {{1, 0}, {1, 1}}, {{1, 2}, {0, 0}}};
  EXPECT_EQ(dtpPageItemTable::getCellPositionMap(page, server), expected);
  const std::string log = logText();
  EXPECT_NE(log.find("Page cell (1, 1) could not be found in db table."), std::string::npos);
  // This message is logged even though the cell was mapped, so it does not mean that the match
  // failed.
  EXPECT_NE(log.find("Page cell (1, 2) does not have origin info"), std::string::npos);
}

TEST_F(TableItemTest, AnUpdateNamingNeitherTablesNorAttributesNorAssetsLeavesTheTableAlone) {
  UIDRef frame = threadedFrames({PMRect(0, 0, 300, 400)})[0];
  UIDRef table = insertTable(frame, 2, 2);
  tagTable(frame, table, {{L"TT", L"T7"}, {L"O", L"P1"}, {L"OT", L"Product"}, {L"PV", L"<table/>"}});
  ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(1, 1), "kept"));
  const dtpXMLElement before = inZOLTPageItemTableHelper(table).getXMLElement();
  // Taken after the setup, so that tagging the table and setting the cell text do not count as
  // changes made by the update.
  const int32 undos = zhost::CommandProcessor::undoCount();
  EXPECT_TRUE(tableItem(table)->update(dtpUpdateOptions()));
  EXPECT_EQ(inZOLTPageItemTableHelper(table).getXMLElement().attributes, before.attributes);
  EXPECT_EQ(zhost::TextTables::cellText(table, GridAddress(1, 1)), "kept");
  // Writing the same values back would pass the two comparisons above; an unchanged undo count
  // also rules out an added undo step.
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undos);
}

TEST_F(TableItemTest, TheUpdateChoiceIsLoggedWithTheTableTypeAndPageAsItStands) {
  dtpTable pageTable;
  // A type that looks like a format must come out as it is.
  pageTable.fTableType = dtpAttribID(L"T%s7");
  dtpPageItemTable::logUpdateOptions("0xa7a00kZOLTTableStructErrKey", "0xz2q31ePNERJiaa", pageTable, 3);
  const std::string log = logText();
  EXPECT_NE(log.find("InDesign: "), std::string::npos);
  EXPECT_NE(log.find(". Table type T%s7 page 3"), std::string::npos);
}
