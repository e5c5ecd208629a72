// Column data through the document helper: columns of a page, the space its
// items take, the page under a point, the next page and writing columns back.

#include <memory>

#include "DocumentHelperFixture.h"
#include "dtpPageItem.h"
#include "inZOLTLogicUtils.h"

using layoutfixture::Doc;
using layoutfixture::query;

namespace {
class DocumentHelperColumns : public DocumentHelperTest {
 protected:
  static void setColumns(const Doc& doc, int32 pageIndex, std::vector<PMReal> positions) {
    UIDList items(doc.db(), doc.page(pageIndex));
    auto cmd = layoutfixture::command(kSetPageColumnsCmdBoss, &items);
    layoutfixture::data<IPageColumnsCmdData>(cmd)->Set(positions, false);
    ASSERT_EQ(layoutfixture::run(cmd), kSuccess);
  }
  // A frame on spread 0's first layer, spanning x0..x1 and y0..y1 in pasteboard coordinates.
  static UIDRef frame(const Doc& doc, double x0, double y0, double x1, double y1) {
    return doc.frame(doc.spreadLayer(doc.spread(0), 0), PMRect(x0, y0, x1, y1));
  }
  using Intervals = std::vector<std::pair<double, double>>;
  static Intervals intervals(const dtpPagePlaceData::Column& c) {
    Intervals out;
    for (const auto& i : c.intervals) out.push_back({i.top, i.bottom});
    return out;
  }
};
}  // namespace

TEST_F(DocumentHelperColumns, ColumnsOfAPage) {
  Doc doc = makeDocument({1, 2});
  setColumns(doc, 1, {0, 100, 120, 240});
  inZOLTDocumentHelper helper(doc.ref);
  dtpPagePlaceData page;
  ASSERT_TRUE(helper.getColumnCount(page, 1));
  EXPECT_EQ(page.spreadIndex, 1);
  EXPECT_EQ(page.pageIndex, 1);
  EXPECT_DOUBLE_EQ(page.left, -612);
  EXPECT_DOUBLE_EQ(page.right, 0);
  EXPECT_TRUE(page.pageFlag);
  ASSERT_EQ(page.columns.size(), 2u);
  EXPECT_DOUBLE_EQ(page.columns[1].left, -612 + 36 + 120);
  EXPECT_DOUBLE_EQ(page.columns[1].right, -612 + 36 + 240);
  EXPECT_DOUBLE_EQ(page.columns[1].top, 604 + 36);
  EXPECT_DOUBLE_EQ(page.columns[1].bottom, 1396 - 36);

  // The right page of a spread: flag off.
  ASSERT_TRUE(helper.getColumnCount(page, 2));
  EXPECT_FALSE(page.pageFlag);
  EXPECT_DOUBLE_EQ(page.right, 612);  // no bleed in a new document

  for (int32 bad : {-1, 3}) EXPECT_FALSE(helper.getColumnCount(page, bad));
}

TEST_F(DocumentHelperColumns, UsedSpaceMergesOverlapsPerColumn) {
  // One page, two columns: x from -270 to -70 and from -50 to 270 (pasteboard).
  Doc doc = makeDocument({1});
  setColumns(doc, 0, {0, 200, 220, 540});
  frame(doc, -250, 100, -200, 200);
  UIDRef overlapping = frame(doc, -260, 150, -210, 300);  // overlaps the first: one interval 100-300
  frame(doc, -240, -300, -220, -250);
  UIDRef top = frame(doc, 0, 0, 50, 20);
  frame(doc, 60, 40, 100, 60);    // separate from the one above: two intervals
  frame(doc, -100, -380, -70, -370);  // ends on the first column's right edge: counts there only
  frame(doc, -70, -360, -50, -350);   // touches both column edges: no column
  inZOLTDocumentHelper helper(doc.ref);
  dtpPagePlaceData page;
  ASSERT_TRUE(helper.getColumnData(page, 0, true, {}));
  ASSERT_EQ(page.columns.size(), 2u);
  EXPECT_EQ(intervals(page.columns[0]), (Intervals{{-380, -370}, {-300, -250}, {100, 300}}));
  EXPECT_EQ(intervals(page.columns[1]), (Intervals{{0, 20}, {40, 60}}));

  // Excluded items take no space.
  std::unique_ptr<dtpPageItem> first(inZOLTLogicUtils::createPageItem(overlapping));
  std::unique_ptr<dtpPageItem> second(inZOLTLogicUtils::createPageItem(top));
  page = dtpPagePlaceData();
  ASSERT_TRUE(helper.getColumnData(page, 0, true, {first.get(), second.get()}));
  EXPECT_EQ(intervals(page.columns[0]), (Intervals{{-380, -370}, {-300, -250}, {100, 200}}));
  EXPECT_EQ(intervals(page.columns[1]), (Intervals{{40, 60}}));
}

TEST_F(DocumentHelperColumns, RulesTakeSpaceAndTouchingItemsStayApart) {
  Doc doc = makeDocument({1});
  setColumns(doc, 0, {0, 200, 220, 540});
  // Enough items in the column that the order of equal positions is up to the sort.
  Intervals expected;
  for (int i = 0; i < 12; ++i) {
    const double y = -300 + 20 * i;
    frame(doc, -250, y, -100, y);  // a rule: no height
    expected.push_back({y, y});
  }
  frame(doc, -250, 100, -200, 150);
  frame(doc, -250, 150, -200, 200);  // touches the one above
  frame(doc, -250, 150, -200, 150);  // a rule where they touch: part of the lower one
  frame(doc, -250, 300, -200, 400);
  frame(doc, -240, 350, -200, 350);  // a rule inside an item
  expected.insert(expected.end(), {{100, 150}, {150, 200}, {300, 400}});
  inZOLTDocumentHelper helper(doc.ref);
  dtpPagePlaceData page;
  ASSERT_TRUE(helper.getColumnData(page, 0, true, {}));
  ASSERT_EQ(page.columns.size(), 2u);
  EXPECT_EQ(intervals(page.columns[0]), expected);
}

TEST_F(DocumentHelperColumns, PageUnderAPointOrTheNearestPage) {
  Doc doc = makeDocument({2});
  inZOLTDocumentHelper helper(doc.ref);
  struct Case {
    double x, y;
    int32 page;
  } cases[] = {
      {-300, 0, 0},        // inside the left page
      {0, 0, 1},           // the left page's right edge belongs to the next page
      {300, 396, 1},       // the bottom edge belongs to the page
      {-2000, 0, 0},       // left of the first page
      {2000, 0, 1},        // right of the last page
      {300, 1000, 0},      // as far below both pages: the earlier one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    dtpPagePlaceData page;
    ASSERT_TRUE(helper.getColumnDataForItem(page, c.x, c.y, false));
    EXPECT_EQ(page.pageIndex, c.page);
  }
}

TEST_F(DocumentHelperColumns, NextColumnDataAppendsAPageAtTheEnd) {
  Doc doc = makeDocument({1, 1});
  inZOLTDocumentHelper helper(doc.ref);
  dtpPagePlaceData page;
  ASSERT_TRUE(helper.getColumnCount(page, 0));
  bool created = false;
  ASSERT_TRUE(helper.getNextColumnData(page, false, {}, created));
  EXPECT_FALSE(created);
  EXPECT_EQ(page.pageIndex, 1);
  ASSERT_TRUE(helper.getNextColumnData(page, true, {}, created));
  EXPECT_TRUE(created);
  EXPECT_EQ(doc.pages(), 3);
  EXPECT_EQ(page.pageIndex, 2);
  EXPECT_EQ(page.columns.size(), 1u);

  // No columns: the contract message, and the record stays as it is.
  dtpPagePlaceData empty;
  empty.pageIndex = 7;
  takeLog();
  EXPECT_FALSE(helper.getNextColumnData(empty, false, {}, created));
  EXPECT_EQ(empty.pageIndex, 7);
  EXPECT_NE(takeLog().find("Contract condition error with getNextColumnData, 0 : 0"), std::string::npos);
}

TEST_F(DocumentHelperColumns, SetColumnsWritesSideBySideOrStackedPositions) {
  Doc doc = makeDocument({1});
  inZOLTDocumentHelper helper(doc.ref);
  auto column = [](double l, double t, double r, double b) {
    dtpPagePlaceData::Column c;
    c.left = l, c.top = t, c.right = r, c.bottom = b;
    return c;
  };
  struct Case {
    std::vector<dtpPagePlaceData::Column> columns;
    int32 orientation;
    std::vector<PMReal> positions;
  } cases[] = {
      {{column(10, 0, 110, 500), column(130, 0, 230, 500)}, 0, {0, 100, 120, 220}},
      // Two columns with one left edge still count as side by side.
      {{column(10, 0, 110, 200), column(10, 220, 110, 500)}, 0, {0, 100, 0, 100}},
      {{column(10, 50, 110, 150), column(10, 170, 110, 300), column(10, 320, 110, 400)}, 1, {0, 100, 120, 250, 270, 350}},
  };
  for (const Case& c : cases) {
    dtpPagePlaceData page;
    page.columns = c.columns;
    EXPECT_TRUE(helper.setColumns(0, page));
    auto columns = query<IColumns>(doc.at(doc.page(0)));
    std::vector<PMReal> positions;
    columns->GetColumns(&positions);
    EXPECT_EQ(columns->GetOrientation(), c.orientation);
    EXPECT_EQ(positions, c.positions);
  }
  dtpPagePlaceData none;
  EXPECT_FALSE(helper.setColumns(0, none));
  none.columns = cases[0].columns;
  EXPECT_FALSE(helper.setColumns(1, none));
}
