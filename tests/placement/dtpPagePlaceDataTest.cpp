/*
 * Checks a page made of columns, where a column keeps a list of the vertical intervals already
 * taken by items. Items are merged into the columns they touch, singly or as a list, and intervals
 * can be removed again from a position downwards. The other tests compare the column layouts of
 * two pages, decide which column an item belongs to, and move column limits. Y grows downwards,
 * and item bounds are given as left, top, right, bottom.
 */
#include <gtest/gtest.h>

#include "PlacementLogFixture.h"
#include "dtpPagePlaceData.h"

namespace {

using Intervals = std::vector<std::pair<double, double>>;
using Bounds = dtpPagePlaceData::Bounds;

// Two columns: 0-100 and 120-220, both from 0 to 500.
dtpPagePlaceData twoColumns(const Intervals& first = {}, const Intervals& second = {}) {
  dtpPagePlaceData page;
  for (int i = 0; i < 2; ++i) {
    dtpPagePlaceData::Column c;
    c.left = 120.0 * i;
    c.right = c.left + 100;
    c.top = 0;
    c.bottom = 500;
    // The intervals go straight into the column, past the merging code, so a test can start from
    // any list. The lists passed in are already sorted from top to bottom.
    for (const auto& [top, bottom] : i == 0 ? first : second) c.intervals.push_back({top, bottom});
    page.columns.push_back(c);
  }
  return page;
}

// Turns the intervals into pairs that can be compared and printed. The column index counts from 0,
// and at() throws if the column does not exist.
Intervals intervals(const dtpPagePlaceData& page, std::size_t column) {
  Intervals result;
  for (const auto& i : page.columns.at(column).intervals) result.emplace_back(i.top, i.bottom);
  return result;
}

// Only the test that reads the log needs this fixture; the others use plain TEST.
class dtpPagePlaceDataLog : public PlacementLogTest {};

}  // namespace

TEST(dtpPagePlaceData, MergingOneItem) {
  // Just the top and bottom of an item end up in the column: an item of 10, 50, 90, 80 leaves the
  // interval 50-80. Sharing an edge counts as overlap, so 20-30 joins 10-20. An item that overlaps
  // two intervals widens the first and leaves the second as it is, so 15-35 turns 10-20 and 30-40
  // into 10-35 and 30-40. Intervals of a column may therefore overlap each other.
  struct Case {
    const char* what;
    Intervals before;
    Bounds item;
    Intervals after;
  } cases[] = {
      {"empty column: appended", {}, {10, 50, 90, 80}, {{50, 80}}},
      {"between two intervals: inserted", {{10, 20}, {100, 120}}, {10, 40, 90, 60}, {{10, 20}, {40, 60}, {100, 120}}},
      {"above all: inserted first", {{100, 120}}, {10, 40, 90, 60}, {{40, 60}, {100, 120}}},
      {"below all: appended", {{10, 20}}, {10, 40, 90, 60}, {{10, 20}, {40, 60}}},
      {"overlapping the first of two widens only it", {{10, 20}, {30, 40}}, {0, 15, 90, 35}, {{10, 35}, {30, 40}}},
      {"touching: widened", {{10, 20}}, {0, 20, 90, 30}, {{10, 30}}},
      {"around an interval: widened both ways", {{10, 20}}, {0, 5, 90, 25}, {{5, 25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpPagePlaceData page = twoColumns(c.before);
    page.addItemSpace(c.item);
    EXPECT_EQ(intervals(page, 0), c.after);
    EXPECT_TRUE(intervals(page, 1).empty());  // the item lies in the first column only
  }

  dtpPagePlaceData page = twoColumns();
  // The item reaches from 50 to 150 and so touches both 0-100 and 120-220; each column gets the
  // full height 10-20. The next item starts at 600, below the column bottom of 500, and leaves no
  // trace.
  page.addItemSpace({50, 10, 150, 20});  // spans both columns
  page.addItemSpace({0, 600, 90, 700});  // below the columns
  EXPECT_EQ(intervals(page, 0), (Intervals{{10, 20}}));
  EXPECT_EQ(intervals(page, 1), (Intervals{{10, 20}}));

  dtpPagePlaceData noColumns;
  noColumns.addItemSpace({0, 0, 10, 10});
  EXPECT_TRUE(noColumns.columns.empty());
}

TEST(dtpPagePlaceData, MergingAListCombinesTheItemsPerColumn) {
  dtpPagePlaceData page = twoColumns({{0, 5}}, {{300, 310}});
  // The items of one column are first joined into a single span: 50-60 and 100-110 become 50-110,
  // which also takes up the free space between them. Adding the same items singly would leave two
  // intervals.
  page.addUsedSpace({{10, 50, 90, 60}, {10, 100, 90, 110}, {130, 200, 210, 220}, {130, 400, 210, 450}});
  EXPECT_EQ(intervals(page, 0), (Intervals{{0, 5}, {50, 110}}));
  // 200-450 overlaps the interval 300-310, which is widened.
  EXPECT_EQ(intervals(page, 1), (Intervals{{200, 450}}));

  dtpPagePlaceData untouched = twoColumns({{1, 2}});
  // An empty list must not leave an interval behind, neither in the column that has one nor in the
  // empty one.
  untouched.addUsedSpace(std::vector<dtpPagePlaceData::Bounds>());
  EXPECT_EQ(intervals(untouched, 0), (Intervals{{1, 2}}));
  EXPECT_TRUE(intervals(untouched, 1).empty());
}

TEST(dtpPagePlaceData, RemovingIntervalsFromAPosition) {
  // At 30 the interval that starts there stays and 50-60 goes; at 35 both 30-40 and 50-60 go; at
  // 40 the interval that ends there stays. 0 lies above everything and clears the column, while
  // 100 lies below and changes nothing.
  const Intervals start = {{10, 20}, {30, 40}, {50, 60}};
  struct Case {
    double y;
    Intervals after;
  } cases[] = {
      {30, {{10, 20}, {30, 40}}},  // at an exact top: kept
      {35, {{10, 20}}},            // cuts 30-40: removed
      {40, {{10, 20}, {30, 40}}},  // at an exact bottom: kept
      {0, {}},
      {100, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    dtpPagePlaceData page = twoColumns({}, start);
    // The column number counts from 1 here, so 2 means columns[1]. The index passed to
    // isItemInColumn and setColumnTop counts from 0.
    page.removeIntervalsFrom(2, c.y);
    EXPECT_EQ(intervals(page, 1), c.after);
    EXPECT_TRUE(intervals(page, 0).empty());
  }
}

TEST(dtpPagePlaceData, SameColumnsWithinOnePoint) {
  dtpPagePlaceData a = twoColumns();
  dtpPagePlaceData b = twoColumns();
  EXPECT_TRUE(a.hasSameColumns(b));
  // Widths are compared, and a difference of exactly 1 still passes: 101 against 100 is the same,
  // 101.01 is not.
  b.columns[1].right += 1.0;
  EXPECT_TRUE(a.hasSameColumns(b));
  b.columns[1].right += 0.01;
  EXPECT_FALSE(a.hasSameColumns(b));
  b = twoColumns();
  b.columns[0].left += 500;  // moved, same width
  b.columns[0].right += 500;
  EXPECT_TRUE(a.hasSameColumns(b));
  // A different number of columns is enough to make the layouts differ, while two pages without
  // columns count as the same.
  b.columns.pop_back();
  EXPECT_FALSE(a.hasSameColumns(b));
  EXPECT_TRUE(dtpPagePlaceData().hasSameColumns(dtpPagePlaceData()));
}

TEST(dtpPagePlaceData, ColumnOfAnItem) {
  dtpPagePlaceData page = twoColumns();
  dtpPagePlaceData::Column third;
  third.left = 240;
  third.right = 340;
  page.columns.push_back(third);  // columns 0-100, 120-220, 240-340: gap 20
  // A column accepts an item that stays within it plus one gap of 20 on the side of a neighbour.
  // The middle column 120-220 thus takes 100 to 240. The last column needs a left edge of at least
  // 220 but has no limit to the right, so 300-400 fits. 150-250 ends past 240 and starts before
  // 220, so no column takes it.
  struct Case {
    double left, right;
    int column;
  } cases[] = {
      {0, 100, 0}, {50, 120, 0},   // the first column reaches one gap further
      {110, 230, 1}, {100, 240, 1}, {230, 250, 2}, {300, 400, 2},
      {150, 250, -1}, {-50, 500, -1},  // too wide for a middle column, too far left for the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "-" << c.right);
    // Every item is tried against all three columns, which also shows that none of them belongs to
    // two columns at once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(page.isItemInColumn(c.left, c.right, i), i == c.column) << i;
  }

  dtpPagePlaceData one = twoColumns();
  one.columns.pop_back();
  // With a single column the position is not looked at, and neither is the index: 500-900 lies far
  // outside 0-100, and 7 is no column of the page.
  for (int i : {0, 1, 7}) EXPECT_TRUE(one.isItemInColumn(500, 900, i));
}

TEST_F(dtpPagePlaceDataLog, ColumnTopAndBottom) {
  dtpPagePlaceData page = twoColumns();
  page.setColumnBottom(1, 300);
  page.setColumnTop(0, 25);
  EXPECT_EQ(page.columns[1].bottom, 300);
  EXPECT_EQ(page.columns[0].top, 25);
  EXPECT_EQ(takeLog(), "");

  // The indexes just before the first and just after the last column. Each call logs one line and
  // leaves the columns as they were. The log was emptied by the takeLog above, so the comparison
  // below can be exact.
  for (int index : {-1, 2}) {
    page.setColumnBottom(index, 1);
    page.setColumnTop(index, 1);
  }
  EXPECT_EQ(takeLog(),
            "setColumnBottom illegal column index\nsetColumnTop illegal column index\n"
            "setColumnBottom illegal column index\nsetColumnTop illegal column index\n");
  EXPECT_EQ(page.columns[0].bottom, 500);
  EXPECT_EQ(page.columns[1].top, 0);
}
