// Tables that reserve an empty last row for the rows still to be placed:
// appending rows up to the grid's end, counting a part's rows and cutting the
// table off clear or respect the flag on the table's element.

#include <memory>

#include "IIDXMLElement.h"
#include "TableHelperFixture.h"
#include "dtpTable.h"
#include "dtpXMLElement.h"

namespace {
// The start marker of a table's element takes a line of 12 points above the
// table: the first frame shows three rows of 30 points below it, the second three more.
const std::vector<PMRect> kTaggedFrames = {PMRect(0, 0, 120, 112), PMRect(0, 150, 120, 250)};

// Tags the table (and its story) so that it carries an element of its own.
void tagTable(PageItemDocument& doc, const UIDRef& frame, const UIDRef& table, bool emptyLastRow) {
  doc.mark(zhost::Text::story(frame), doc.rootElement(), "Story");
  InterfacePtr<IXMLTableUtils> tagging(
      static_cast<IXMLTableUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLTableUtils::kDefaultIID))));
  XMLReference created;
  ASSERT_EQ(tagging->TagTable(table, WideString("ZOLTTABLE"), WideString("ZOLTREF"), &created), kSuccess);
  dtpXMLElement element;
  element.setName(L"ZOLTTABLE");
  if (emptyLastRow) element.setAttribute(L"ER", L"1");
  inZOLTPageItemTableHelper(table).setXMLElement(element);
}
}  // namespace

TEST_F(TableHelperTest, AWholeTablesPartLeavesItsEmptyLastRowUncounted) {
  UIDRef only = threadedFrames({PMRect(0, 0, 120, 300)})[0];
  UIDRef table = insertTable(only, 5, 2);
  tagTable(*doc, only, table, true);
  EXPECT_EQ(inZOLTPageItemTableHelper(part(table, 0)).getPartRowCount(), 4);
  // Split over two frames, the first part shows three real rows.
  doc = std::make_unique<PageItemDocument>("tables");
  std::vector<UIDRef> frames = threadedFrames(kTaggedFrames);
  table = insertTable(frames[0], 5, 2);
  tagTable(*doc, frames[0], table, true);
  EXPECT_EQ(inZOLTPageItemTableHelper(part(table, 0)).getPartRowCount(), 3);
  EXPECT_EQ(inZOLTPageItemTableHelper(part(table, 1)).getPartRowCount(), 2);
}

TEST_F(TableHelperTest, AppendedRowsGoBeforeTheFooterAndTheGridsEndClearsTheEmptyLastRow) {
  struct Case {
    int32 first, end;
    int32 rowsAfter;
    bool emptyLastRow;
  };
  // The grid has five rows; the table shows two of them, an empty last row and a footer.
  const Case cases[] = {
      {2, 5, 3 + 2 + 1, false},  // up to the grid's end: one row fewer, the flag goes
      {2, 3, 3 + 1 + 1, true},
      {3, 3, 3 + 1, true},       // nothing to insert
  };
  dtpTable grid;
  grid.fRows.resize(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " - " << c.end);
    doc = std::make_unique<PageItemDocument>("tables");
    UIDRef frame = threadedFrames({PMRect(0, 0, 300, 700)})[0];
    UIDRef table = insertTable(frame, 3, 1, 0, 1);
    tagTable(*doc, frame, table, true);
    inZOLTPageItemTableHelper helper(table);
    dtpXMLElement element = helper.getXMLElement();
    element.setAttribute(L"TT", L"prices");
    helper.setXMLElement(element);
    ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(3, 0), "total"));

    const int32 undos = undoCount();
    inSequence([&] { helper.appendRows(grid, c.first, c.end); });
    EXPECT_EQ(helper.getNumRows(), c.rowsAfter);
    EXPECT_EQ(zhost::TextTables::cellText(table, GridAddress(c.rowsAfter - 1, 0)), "total");
    EXPECT_EQ(model(table)->GetFooterRows().count, 1);
    EXPECT_EQ(helper.getXMLElement().hasAttribute(L"ER"), c.emptyLastRow);
    EXPECT_EQ(helper.getXMLElement().getAttributeRef(L"TT"), L"prices");
    if (c.rowsAfter == 4 && c.emptyLastRow) {
      EXPECT_EQ(undoCount(), undos);
      continue;
    }
    ASSERT_EQ(undoCount(), undos + 1);
    undo();
    EXPECT_EQ(helper.getNumRows(), 4);
    EXPECT_TRUE(helper.getXMLElement().hasAttribute(L"ER"));
  }
}

TEST_F(TableHelperTest, RowsThatCannotBeInsertedStillLetTheGridsEndClearTheEmptyLastRow) {
  // More rows than a table may hold: the insert fails and is only logged.
  dtpTable grid;
  grid.fRows.resize(10002);
  UIDRef frame = threadedFrames({PMRect(0, 0, 300, 700)})[0];
  UIDRef table = insertTable(frame, 3, 1);
  tagTable(*doc, frame, table, true);
  inZOLTPageItemTableHelper helper(table);
  zhost::testing::clearAlerts();
  inSequence([&] { helper.appendRows(grid, 2, 10002); });
  EXPECT_EQ(helper.getNumRows(), 3);
  EXPECT_TRUE(logged("appendRows, tableCommands"));
  EXPECT_TRUE(zhost::testing::alerts().empty());
  EXPECT_FALSE(helper.getXMLElement().hasAttribute(L"ER"));
}

TEST_F(TableHelperTest, CuttingATableOffAtAPartDeletesItsRowsOrTheWholeTableFromItsFirstPart) {
  struct Case {
    const char* cut;
    int32 rows;  // three rows in the first part, the rest in the second
    int32 at;
    bool emptyLastRow;
    int32 rowsAfter;  // 0: the table is gone
  };
  const Case cases[] = {
      {"at the first part", 5, 0, false, 0},
      {"at the second part", 5, 1, false, 3},
      {"at the placeholder row", 4, 1, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    doc = std::make_unique<PageItemDocument>("tables");
    std::vector<UIDRef> frames = threadedFrames(kTaggedFrames);
    UIDRef table = insertTable(frames[0], c.rows, 1);
    tagTable(*doc, frames[0], table, c.emptyLastRow);
    const int32 undos = undoCount();
    inSequence([&] { inZOLTPageItemTableHelper(part(table, c.at)).deleteToTableEnd(); });
    ASSERT_EQ(undoCount(), undos + 1);
    EXPECT_EQ(table.ExistsInDB(), c.rowsAfter > 0);
    if (c.rowsAfter > 0) {
      inZOLTPageItemTableHelper helper(table);
      EXPECT_EQ(helper.getNumRows(), c.rowsAfter);
      EXPECT_FALSE(helper.getXMLElement().hasAttribute(L"ER"));
    }
    EXPECT_EQ(logged("Deleting empty last row 3\n"), c.emptyLastRow);
    undo();
    ASSERT_TRUE(table.ExistsInDB());
    EXPECT_EQ(inZOLTPageItemTableHelper(table).getNumRows(), c.rows);
  }
}

