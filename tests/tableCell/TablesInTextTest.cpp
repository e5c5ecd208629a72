// Tables placed into a story's text: inserting a table of the rows that fit,
// deleting one or several tables, and replacing a table by text, with undo.

#include "IDocument.h"
#include "TableCellFixture.h"
#include "dtpPageItemTable.h"
#include "inZOLTPageItemTableHelper.h"
#include "inZOLTPageItemTextHelper.h"
#include "inZOLTTablePageItemHelper.h"
#include "inZOLTTextIteratorTextHelperAdaptor.h"

namespace {
// Builds a grid whose columns differ in width, 50, 51, 52 and so on. Rows come into being through
// getRow and carry no content of their own.
dtpTable grid(int rows, int columns) {
  dtpTable table;
  for (int c = 0; c < columns; ++c) {
    dtpTable::Column column;
    column.fWidth = {3, 50.0 + c, false};
    table.fColumns.push_back(column);
  }
  for (int r = 0; r < rows; ++r) table.getRow(r);
  return table;
}

// Gives the table model behind a placed item, or a null reference when the item is null or its
// helper is of another kind. The item keeps its helper; nothing is handed over.
UIDRef tableOf(const dtpPageItemTable* item) {
  auto* helper = item ? dynamic_cast<inZOLTTablePageItemHelper*>(item->getPageItemHelper()) : nullptr;
  return helper ? helper->getModelUIDRef() : UIDRef();
}

// Needs a table that has the attribute accessor: the pointer is used without a check.
AttributeBossList tableOverrides(const UIDRef& table) {
  return InterfacePtr<ITableAttrAccessor>(table, PMIID(ITableAttrAccessor::kDefaultIID))->GetTableOverrides();
}
}  // namespace

TEST_F(TableCellTest, AFragmentShortOfTheGridGetsOneRowMore) {
  struct Case {
    const char* name;
    int32 rowCount;
    int32 strokeKind;
    int32 rows;         // of the new table
    int32 strokeOrder;  // -1: none applied
  };
  const Case cases[] = {
      {"3 of 10 rows", 3, 1, 4, -1},
      {"all 10 rows", 10, 0, 10, 0},
      {"stroke order 2", 10, 2, 10, 2},
      {"stroke order 3", 10, 3, 10, 3},
      {"any other stroke order", 10, 7, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTPageItemTextHelper text(frame);
    // The last two arguments are the number of rows to place and the stroke kind. Three of ten
    // rows give a table of 3 + 1 = 4 and no stroke order; ten of ten give exactly 10. Kinds 0, 2
    // and 3 are taken over as they are, while 7 becomes 1.
    std::unique_ptr<dtpPageItemTable> item(text.insertTableFragment(grid(10, 3), 1, c.rowCount, c.strokeKind));
    ASSERT_NE(item, nullptr);
    UIDRef t = tableOf(item.get());
    InterfacePtr<ITableModel> model(t, PMIID(ITableModel::kDefaultIID));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTotalRows().count, c.rows);
    // Body rows equal to total rows means that no header or footer rows were made.
    EXPECT_EQ(model->GetBodyRows().count, c.rows);
    EXPECT_EQ(model->GetTotalCols().count, 3);
    InterfacePtr<ITableTextContainer> container(t, PMIID(ITableTextContainer::kDefaultIID));
    // Each turn inserts at index 1 again, ahead of the tables from earlier turns, so the newest
    // one always starts there.
    EXPECT_EQ(container->GetTextStart(), 1);
    AttributeBossList overrides = tableOverrides(t);
    auto order = overrides.find(ClassID(kTableAttrStrokeOrderBoss));
    EXPECT_EQ(order == overrides.end() ? -1 : order->second.integer, c.strokeOrder);
    // Every cell starts without borders.
    InterfacePtr<ITableAttrAccessor> accessor(t, PMIID(ITableAttrAccessor::kDefaultIID));
    // The last cell is checked because in the short fragment it belongs to the additional row.
    for (int32 side : {CellSides::kLeft, CellSides::kTop, CellSides::kRight, CellSides::kBottom})
      EXPECT_EQ(accessor->GetCellStroke(GridAddress(c.rows - 1, 2), side).weight.ToDouble(), 0);
    EXPECT_TRUE(logged("Inserting table fragment with rows " + std::to_string(c.rows) + "."));
  }
}

TEST_F(TableCellTest, APlacedTableWithContentTakesTheDocumentsDefaultTableStyle) {
  InterfacePtr<IDocument> document(doc->doc, PMIID(IDocument::kDefaultIID));
  AttributeBossList styled;
  styled[ClassID(kCellAttrInsetTopBoss)] = AttributeValue::Real(2);
  UID style = zhost::TextTables::addTableStyle(UIDRef(doc->db(), document->GetDocWorkSpace()), "Grid", styled);
  ASSERT_NE(style, kInvalidUID);
  // A grid without rows has no content: its table keeps the host's own style.
  struct Case {
    const char* name;
    int rows;
    UID style;
  };
  const Case cases[] = {{"a grid with content", 2, style}, {"a grid without rows", 0, kInvalidUID}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTPageItemTextHelper text(frame);
    // Two rows are asked for in both cases. The grid without rows still yields a table of two
    // rows, but without the style.
    std::unique_ptr<dtpPageItemTable> item(text.insertTableFragment(grid(c.rows, 2), 1, 2, 1));
    ASSERT_NE(item, nullptr);
    InterfacePtr<ITableModel> model(tableOf(item.get()), PMIID(ITableModel::kDefaultIID));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTotalRows().count, 2);
    EXPECT_EQ(model->GetTableStyleUID(), c.style);
  }
}

TEST_F(TableCellTest, AnEmptyGridInsertsNoTable) {
  inZOLTPageItemTextHelper text(frame);
  // With no rows to place the call gives null, leaves a note in the log and does not touch the
  // story.
  EXPECT_EQ(text.insertTableFragment(grid(0, 2), 1, 0, 1), nullptr);
  EXPECT_TRUE(logged("endRow"));
  EXPECT_EQ(storyText(story), "ab\r");
}

TEST_F(TableCellTest, DeletingATableRemovesItsTextAndUndoBringsItBack) {
  UIDRef t = table(2, 2);
  ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(1, 1), "cell"));
  std::string before = storyText(story);
  // A frame's helper has no table of its own.
  EXPECT_EQ(inZOLTPageItemTextHelper(frame).deleteTable(), 0);
  EXPECT_EQ(storyText(story), before);

  // This helper is given the story and the table, so it has a table to delete, unlike the frame's
  // helper above.
  inZOLTTextIteratorTextHelperAdaptor adaptor(story, t);
  int32 undos = undoCount();
  EXPECT_EQ(adaptor.deleteTable(), 1);
  EXPECT_EQ(storyText(story), "ab\r");
  // The anchor and the cell texts go in one undoable step, so a single undo restores both and the
  // table reference works again.
  EXPECT_EQ(undoCount(), undos + 1);
  undo();
  EXPECT_EQ(storyText(story), before);
  EXPECT_EQ(cellText(t, 1, 1), "cell");
}

TEST_F(TableCellTest, ATableIsReplacedByText) {
  UIDRef t = table(1, 1);
  inZOLTTextIteratorTextHelperAdaptor adaptor(story, t);
  // The new text takes the anchor's place: a, anchor, b becomes a, xy, b.
  adaptor.replaceTable(L"xy");
  EXPECT_EQ(storyText(story), "axyb\r");
  // Without a table nothing changes.
  inZOLTTextIteratorTextHelperAdaptor(story, UIDRef()).replaceTable(L"z");
  EXPECT_EQ(storyText(story), "axyb\r");
}

TEST_F(TableCellTest, SeveralTablesGoInOneDeleteFromTheFirstAnchor) {
  zhost::Text::insert(story, 2, std::string("cd"));  // "abcd"
  UIDRef first = table(1, 1, 1);                     // "a" T "bcd"
  UIDRef second = table(1, 2, 4);                    // "a" T "bc" T "d"
  std::vector<std::unique_ptr<dtpPageItemTable>> items;
  // The tables are handed over in reverse order and with a frame that is no table, so the result
  // cannot depend on the first part being the first anchor or on every part having a table.
  for (const UIDRef& t : {second, first, frame})
    items.emplace_back(new dtpPageItemTable(new inZOLTTablePageItemHelper(t), new inZOLTPageItemTableHelper(t)));
  std::vector<dtpPageItemTable*> parts;
  for (auto& item : items) parts.push_back(item.get());

  int32 undos = undoCount();
  // Everything from the first anchor to the last is removed, including the bc between them:
  // positions 1 to 4 go, and a and d remain. The result is 1 for two tables, so it is not the
  // number of tables.
  EXPECT_EQ(inZOLTPageItemTextHelper(frame).deleteTables(parts), 1);
  EXPECT_EQ(storyText(story), "ad\r");
  EXPECT_EQ(undoCount(), undos + 1);
  EXPECT_EQ(inZOLTPageItemTextHelper(frame).deleteTables({}), 0);
  EXPECT_EQ(storyText(story), "ad\r");
}
