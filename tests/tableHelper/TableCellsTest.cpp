// Cells of a table one at a time: the parts of a table split across threaded
// frames, merged cells, the n-th cell of a row and the cell under a point.

#include "TableHelperFixture.h"

namespace {
// Frame A shows three rows of 30 points, frame B one; a fifth row is overset.
const PMRect kFrameA(0, 0, 120, 100);
const PMRect kFrameB(0, 150, 120, 190);
}  // namespace

TEST_F(TableHelperTest, EachPartOfASplitTableHandsOutTheCellsOfItsRowsAndTheLastAlsoTheOversetOnes) {
  std::vector<UIDRef> frames = threadedFrames({kFrameA, kFrameB});
  UIDRef table = insertTable(frames[0], 5, 2);
  ASSERT_EQ(partCount(table), 2);

  struct Case {
    const char* binding;
    UIDRef item;
    std::vector<GridAddress> cells;
  };
  const Case cases[] = {
      {"first part", part(table, 0), rowsOf(0, 3, 2)},
      {"last part", part(table, 1), rowsOf(3, 5, 2)},
      {"whole table", table, rowsOf(0, 5, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    inZOLTPageItemTableHelper helper(c.item);
    EXPECT_EQ(iterate(helper, c.item), c.cells);
    // The end stays the end.
    EXPECT_EQ(helper.nextItem(), nullptr);
    // A second walk starts afresh.
    EXPECT_EQ(iterate(helper, c.item), c.cells);
  }
}

TEST_F(TableHelperTest, HeaderAndFooterRowsRepeatInEveryPartsCells) {
  // One header and one footer row around four body rows; each 100-point frame
  // holds the header, one body row (two do not fit with the footer) and the footer.
  std::vector<UIDRef> frames = threadedFrames({PMRect(0, 0, 120, 100), PMRect(0, 150, 120, 250)});
  UIDRef table = insertTable(frames[0], 4, 1, 1, 1);
  ASSERT_EQ(partCount(table), 2);
  inZOLTPageItemTableHelper first(part(table, 0));
  EXPECT_EQ(iterate(first, part(table, 0)), (std::vector<GridAddress>{{0, 0}, {1, 0}, {5, 0}}));
  inZOLTPageItemTableHelper last(part(table, 1));
  EXPECT_EQ(iterate(last, part(table, 1)), (std::vector<GridAddress>{{0, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
}

TEST_F(TableHelperTest, AMergedCellIsHandedOutOnceAtItsAnchorAndCountsOnceInItsRow) {
  std::vector<UIDRef> frames = threadedFrames({PMRect(0, 0, 300, 200)});
  UIDRef table = insertTable(frames[0], 3, 4);
  ASSERT_EQ(commands(table)->MergeCells(GridArea(1, 0, 2, 3)), kSuccess);
  inZOLTPageItemTableHelper helper(table);

  std::vector<GridAddress> cells;
  std::vector<int32> indexes;
  for (std::unique_ptr<dtpPageItemText> item(helper.firstItem()); item; item.reset(helper.nextItem())) {
    cells.push_back(cellOf(item.get()));
    indexes.push_back(helper.getIteratorNthCell());
  }
  EXPECT_EQ(cells, (std::vector<GridAddress>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 3}, {2, 0}, {2, 1}, {2, 2},
                                             {2, 3}}));
  EXPECT_EQ(indexes, (std::vector<int32>{0, 1, 2, 3, 0, 1, 0, 1, 2, 3}));

  struct Case {
    int32 row, n;
    GridAddress cell;  // bad: none
  };
  const Case cases[] = {
      {0, 0, {0, 0}}, {1, 1, {1, 3}}, {1, 2, {2, 0}}, {2, 3, {2, 3}}, {2, 4, {}}, {3, 0, {}}, {-1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " n " << c.n);
    std::unique_ptr<dtpPageItemText> item(helper.getItemAt(c.row, c.n));
    EXPECT_EQ(cellOf(item.get()), c.cell);
  }
}

TEST_F(TableHelperTest, ThePointLookupFindsTheCellOfTheLastPartHitWithinTheTolerance) {
  std::vector<UIDRef> frames = threadedFrames({kFrameA, kFrameB});
  UIDRef table = insertTable(frames[0], 5, 2);
  struct Case {
    double x, y;
    GridAddress cell;  // bad: none
  };
  const Case cases[] = {
      {10, 10, {0, 0}},
      {60, 40, {1, 1}},
      {25, 30, {1, 0}},             // on the edge of two rows: the later one
      {25, -1e-9, {0, 0}},          // just above the table
      {99.999999999, 89.9, {2, 1}}, // inside its last corner
      {100 + 1e-9, 85, {2, 1}},     // just right of it
      {25, 90 + 1e-6, {}},          // between the parts
      {-1, 10, {}},
      {75, 165, {3, 1}},            // in the second part
  };
  inZOLTPageItemTableHelper helper(part(table, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    std::unique_ptr<dtpPageItemText> item(helper.getItemForTableLocation(c.x, c.y));
    EXPECT_EQ(cellOf(item.get()), c.cell);
    // Cells found by position stand for the whole table.
    if (item) {
      EXPECT_EQ(itemOf(item.get()), table);
    }
  }
  EXPECT_TRUE(logged("Row 3, Col 1\n"));
}
