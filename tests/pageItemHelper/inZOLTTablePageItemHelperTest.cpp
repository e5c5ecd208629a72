// The table-as-item helper leaves what it stands for untouched: the changes
// meant for ordinary page items do nothing, and an item that is no table
// answers the neutral results.

#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpPageItemIDData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTTablePageItemHelper.h"

// Both tests place the helper on a real host frame together with a cell, so a neutral answer comes
// from the helper itself and not from a frame that is absent.
class inZOLTTablePageItemHelperTest : public LogFileTest {
 protected:
  inZOLTTablePageItemHelperTest()
      : LogFileTest("zolttableitem", "table", {{"inZOLTTablePageItemHelper", "debug"}}) {}
};

TEST_F(inZOLTTablePageItemHelperTest, ChangesOfOrdinaryItemsLeaveItUntouched) {
  PageItemDocument doc("table");
  UIDRef frame = doc.frame(PMRect(10, 10, 60, 40));
  inZOLTTablePageItemHelper helper(frame, {2, 3});
  EXPECT_EQ(helper.getTableKind(), 0);
  EXPECT_EQ(helper.getModelUIDRef(), UIDRef());

  dtpZOLTPageItemDataHolder data;
  data.FID = L"F1";
  helper.setZOLTPageItemData(data);
  EXPECT_FALSE(helper.move(5, 5));
  // The answer is 0.0, neither the requested 100 nor the frame's own bottom of 40.
  EXPECT_DOUBLE_EQ(helper.setBottom(100), 0.0);
  helper.destroy();
  // The calls above say little about the host, so the frame itself is checked: it exists, has its
  // old bounds, and no undo step was left behind.
  EXPECT_TRUE(frame.ExistsInDB());
  EXPECT_EQ(zhost::Layout::pasteboardBounds(frame), PMRect(10, 10, 60, 40));
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), 0);

  // The point lies inside the frame's 10 to 60 by 10 to 40, so a false answer shows that the
  // frame's box is not consulted.
  EXPECT_FALSE(helper.isInItemBox(20, 20));
  EXPECT_EQ(helper.getLocation(), PMRect());
  EXPECT_EQ(helper.getLayerName(), L"");
  EXPECT_TRUE(helper.getZOLTPageItemData() == dtpZOLTPageItemDataHolder());
  EXPECT_TRUE(helper.getPlaceDataHolder() == dtpZOLTPlaceDataHolder());
  EXPECT_FALSE(helper.canModify());
  EXPECT_FALSE(helper.canMove());
  EXPECT_EQ(helper.getPageIndex(), -1);
  EXPECT_EQ(helper.getSpreadNumber(), -1);
  EXPECT_EQ(helper.getFrameUIDRef(), UIDRef());
}

TEST_F(inZOLTTablePageItemHelperTest, CloneAndRebindingKeepTheirOwnCell) {
  PageItemDocument doc("table");
  UIDRef frame = doc.frame(PMRect(10, 10, 60, 40));
  inZOLTTablePageItemHelper helper(frame, {2, 3});
  std::unique_ptr<dtpPageItemHelper> copy(helper.clone());
  auto* table = dynamic_cast<inZOLTTablePageItemHelper*>(copy.get());
  ASSERT_NE(table, nullptr);
  // The clone counts as the same item although its cell is reset to kBadCoord, so identity does
  // not depend on the cell.
  EXPECT_TRUE(table->isSameItem(&helper));
  EXPECT_EQ(table->getCell().row, kBadCoord);
  EXPECT_EQ(table->getCell().column, kBadCoord);

  // Unlike cloning, binding the helper to another frame keeps the cell 2, 3.
  helper.setPageItemIDData(dtpPageItemIDData(doc.frame(PMRect(0, 0, 5, 5))));
  EXPECT_EQ(helper.getCell().row, 2);
  EXPECT_EQ(helper.getCell().column, 3);
  EXPECT_EQ(helper.getTableKind(), 0);
}
