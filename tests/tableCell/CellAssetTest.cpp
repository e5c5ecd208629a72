// An image in a table cell: the cell's text gives way to an anchored frame of
// the room the grid gives the cell, and a referenced image makes its row grow.

#include "TableCellFixture.h"
#include "dtpCellOrigin.h"
#include "inZOLTPageItemTableHelper.h"

TEST_F(TableCellTest, AnAssetCellHoldsAnAnchoredFrameOfTheCellsRoom) {
  struct Case {
    const char* name;
    double columnWidth;
    double leftInset;
    double width;      // of the anchored frame
    bool referenced;   // the record names where the image comes from
    double rowHeight;  // afterwards
  };
  // Two grid columns of the given width, insets 4 on the right.
  // A referenced image's frame makes its row at least as high as the frame and the insets.
  for (const Case& c :
       {Case{"room left", 50, 6, 100 - 10, true, 40}, Case{"insets wider than the cell", 3, 8, 12, false, 20}}) {
    SCOPED_TRACE(c.name);
    UIDRef t = table(1, 2);
    InterfacePtr<ITableCommands> commands(t, PMIID(ITableCommands::kDefaultIID));
    ASSERT_EQ(commands->ApplyCellOverrides(GridArea(0, 0, 1, 2),
                                           {{ClassID(kCellAttrInsetLeftBoss), AttributeValue::Real(c.leftInset)}}),
              kSuccess);
    dtpTable grid;
    grid.fColumns.resize(2);
    for (dtpTable::Column& column : grid.fColumns) column.fWidth = {3, c.columnWidth, false};
    grid.getRow(0).fHeight = {3, 40, false};
    ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(0, 0), "old text"));
    CellHelper cell(t, {0, 0});
    dtpTable::Cell record;
    if (c.referenced)
      record.fOrigins.push_back(dtpCellOrigin(dtpZOLTObjectRef(L"A1", L"Asset"), dtpAttribID(), 0, 0, 2, L"", L""));
    inZOLTPageItemTableHelper tableHelper(t);
    cell.setAssetCell(grid, record, 2, 1, dtpXMLElement(), &tableHelper);

    int64_t start = 0, end = 0, storyEnd = 0;
    cell.getTextRange(start, end, storyEnd);
    ASSERT_EQ(end - start, 1);
    InterfacePtr<ITextModel> model(cell.getTextModel());
    InterfacePtr<IHierarchy> inlineObject(t.GetDataBase(), model->GetOwnedItem(TextIndex(start)),
                                          PMIID(IHierarchy::kDefaultIID));
    ASSERT_TRUE(inlineObject);
    UID anchored = inlineObject->GetChildUID(0);
    ASSERT_NE(anchored, kInvalidUID);
    PMRect bounds = zhost::Layout::pasteboardBounds(UIDRef(t.GetDataBase(), anchored));
    EXPECT_DOUBLE_EQ(bounds.Right() - bounds.Left(), c.width);
    EXPECT_DOUBLE_EQ(bounds.Bottom() - bounds.Top(), 40 - 8);
    EXPECT_DOUBLE_EQ(cell.getRowHeight(1), c.rowHeight);
  }
}
