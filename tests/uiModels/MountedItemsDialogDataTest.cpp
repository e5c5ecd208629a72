// The mounted-items table of the remount and unlock dialog: key order,
// positions, chosen rows, and the defaults outside the table.

#include <limits>

#include "UiModelsFixture.h"
#include "dtpMountedItemsDialogData.h"

namespace {

// The fields line up with the accessors checked below: objectID is the first text, mountSource the
// second, and locked the state flag.
dtpMountedCell mountedCell(const std::wstring& objectID, bool locked = false) {
  dtpMountedCell cell;
  cell.objectID = objectID;
  cell.mountSource = L"Template";
  cell.locked = locked;
  return cell;
}

// The first texts in position order.
std::wstring mountedOrder() {
  // A space follows each text, including the last, so an expected order ends in one.
  std::wstring order;
  for (std::size_t i = 0; i < dtpMountedItemsDialogData::getNumItems(); ++i)
    order += dtpMountedItemsDialogData::getFirstText(i) + L" ";
  return order;
}

}  // namespace

using MountedItemsDialogDataTest = UiModelsTest;

TEST_F(MountedItemsDialogDataTest, ItemsAreAddressedInCoordinateThenTextOrder) {
  dtpMountedCellTable table;
  // Rows are inserted out of order. The left value decides first, so 5 leads and 11 comes last
  // despite its zeros. Among the three at 10 the coordinate 41 outweighs the empty text, and equal
  // coordinates leave the text to decide.
  table[{10, 20, 30, 40, L"cell"}] = mountedCell(L"B");
  table[{10, 20, 30, 40, L"cel"}] = mountedCell(L"A");  // a prefix comes first
  table[{10, 20, 30, 41, L""}] = mountedCell(L"C");
  table[{5, 90, 90, 90, L"z"}] = mountedCell(L"FIRST", true);
  table[{11, 0, 0, 0, L""}] = mountedCell(L"LAST");
  dtpMountedItemsDialogData::setItems(table);

  ASSERT_EQ(dtpMountedItemsDialogData::getNumItems(), 5u);
  EXPECT_EQ(mountedOrder(), L"FIRST A B C LAST ");
  EXPECT_EQ(dtpMountedItemsDialogData::getItemKey(1).cellID, L"cel");
  EXPECT_EQ(dtpMountedItemsDialogData::getItemKey(0).left, 5);
  EXPECT_TRUE(dtpMountedItemsDialogData::getStateFlag(0));
  EXPECT_FALSE(dtpMountedItemsDialogData::getStateFlag(1));
  EXPECT_EQ(dtpMountedItemsDialogData::getSecondText(2), L"Template");
}

// A coordinate that is not a number sorts after every number and equal to
// another one, so that the order stays strict and no item is lost.
TEST_F(MountedItemsDialogDataTest, CoordinatesThatAreNotNumbersKeepTheOrderStrict) {
  // With plain comparisons a NaN is neither less nor greater than a number, so such a key would
  // count as equal to unrelated keys and an ordered table could drop one of them.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::less<dtpMountedCellKey> less;
  struct Case {
    dtpMountedCellKey a, b;
    bool aFirst, bFirst;
  };
  // In turn: NaN against 20 after equal left values, two identical keys, NaN tied so that the text
  // decides, NaN in the first coordinate, and a smaller left value that decides before the NaN is
  // reached.
  for (const Case& c : {Case{{10, nan, 0, 0, L""}, {10, 20, 30, 40, L""}, false, true},
                        Case{{10, nan, 0, 0, L""}, {10, nan, 0, 0, L""}, false, false},
                        Case{{10, nan, 0, 0, L"a"}, {10, nan, 0, 0, L"b"}, true, false},
                        Case{{nan, 0, 0, 0, L""}, {11, 0, 0, 0, L""}, false, true},
                        Case{{9, nan, 0, 0, L""}, {10, 0, 0, 0, L""}, true, false}}) {
    EXPECT_EQ(less(c.a, c.b), c.aFirst) << c.a.left << "," << c.a.top << " / " << c.b.left << "," << c.b.top;
    // Both directions are checked because false in both means the keys are equal, while true in
    // both would break the order.
    EXPECT_EQ(less(c.b, c.a), c.bFirst) << c.a.left << "," << c.a.top << " / " << c.b.left << "," << c.b.top;
  }
}

TEST_F(MountedItemsDialogDataTest, ChosenFlagsStayUntilTheNextFillAndOutsideTheTableNothingHappens) {
  dtpMountedCellTable table;
  for (int i = 0; i < 3; ++i) table[{double(i), 0, 0, 0, L""}] = mountedCell(std::to_wstring(i));
  dtpMountedItemsDialogData::setItems(table);

  dtpMountedItemsDialogData::setChosen(1, true);
  dtpMountedItemsDialogData::setChosen(5, true);
  // Converted to an unsigned type, -1 becomes the largest index, so a "no row" value from a list
  // control is covered by the same range check as 5.
  dtpMountedItemsDialogData::setChosen(static_cast<std::size_t>(-1), true);
  EXPECT_FALSE(dtpMountedItemsDialogData::isChosen(0));
  EXPECT_TRUE(dtpMountedItemsDialogData::isChosen(1));
  EXPECT_FALSE(dtpMountedItemsDialogData::isChosen(5));
  EXPECT_FALSE(dtpMountedItemsDialogData::getItem(5).flag);  // the default was not written through
  EXPECT_FALSE(dtpMountedItemsDialogData::isValidIndex(3));
  EXPECT_TRUE(dtpMountedItemsDialogData::isValidIndex(2));
  EXPECT_EQ(dtpMountedItemsDialogData::getFirstText(5), L"");
  EXPECT_EQ(dtpMountedItemsDialogData::getItemKey(3).cellID, L"");
  // Keys outside the table read as zero coordinates and an empty text, so callers can ask without
  // checking the index first.
  EXPECT_EQ(dtpMountedItemsDialogData::getItemKey(3).right, 0);

  // The source table keeps its own flags; a new fill starts from it.
  dtpMountedItemsDialogData::setItems(table);
  // The same table was filled in again, so row 1 is unchosen because the flag was set on the
  // model's copy alone.
  EXPECT_FALSE(dtpMountedItemsDialogData::isChosen(1));

  // After an empty fill even index 0 is outside the table and must give the defaults, not the rows
  // shown before.
  dtpMountedItemsDialogData::setItems({});
  EXPECT_EQ(dtpMountedItemsDialogData::getNumItems(), 0u);
  for (std::size_t index : {std::size_t{0}, std::size_t{1}}) {
    EXPECT_FALSE(dtpMountedItemsDialogData::isValidIndex(index));
    EXPECT_EQ(dtpMountedItemsDialogData::getFirstText(index), L"");
    EXPECT_EQ(dtpMountedItemsDialogData::getSecondText(index), L"");
    EXPECT_FALSE(dtpMountedItemsDialogData::getStateFlag(index));
    EXPECT_TRUE(dtpMountedItemsDialogData::getItemMap(index).empty());
  }
}
