// Page descriptions, page rectangles by page number, the page under a point
// and unit conversion through the document helper.

#include "DocumentHelperFixture.h"

using layoutfixture::Doc;
using layoutfixture::query;

namespace {
class DocumentHelperPageInfo : public DocumentHelperTest {
 protected:
  static void setColumns(const Doc& doc, int32 pageIndex, std::vector<PMReal> positions, bool stacked) {
    UIDList items(doc.db(), doc.page(pageIndex));
    auto cmd = layoutfixture::command(kSetPageColumnsCmdBoss, &items);
    layoutfixture::data<IPageColumnsCmdData>(cmd)->Set(positions, stacked);
    ASSERT_EQ(layoutfixture::run(cmd), kSuccess);
  }
};

std::vector<double> flat(const dtpPageInfo::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
}  // namespace

TEST_F(DocumentHelperPageInfo, DescribesBoundsMarginsAndColumns) {
  Doc doc = makeDocument({1, 2});
  ASSERT_EQ(doc.newSection(1, 5, "", 0), kSuccess);
  setColumns(doc, 1, {0, 100, 120, 240}, false);
  setColumns(doc, 2, {0, 200}, true);
  inZOLTDocumentHelper helper(doc.ref);

  dtpPageInfo info;
  ASSERT_TRUE(helper.getPageInfo(info, 1));
  EXPECT_EQ(info.pageIndex, 5);  // the page's number
  // The left page of spread 1: (-612, 1000 - 396) to (0, 1000 + 396).
  EXPECT_EQ(flat(info.bounds), (std::vector<double>{-612, 604, 0, 1396}));
  EXPECT_EQ(flat(info.margin), (std::vector<double>{-576, 640, -36, 1360}));
  ASSERT_EQ(info.columns.size(), 2u);
  EXPECT_EQ(flat(info.columns[0]), (std::vector<double>{-576, 640, -476, 1360}));
  EXPECT_EQ(flat(info.columns[1]), (std::vector<double>{-456, 640, -336, 1360}));

  ASSERT_TRUE(helper.getPageInfo(info, 2));
  ASSERT_EQ(info.columns.size(), 1u);
  EXPECT_EQ(flat(info.columns[0]), (std::vector<double>{36, 640, 576, 840}));
  EXPECT_NE(takeLog().find("Column direction 1, position 1, 200.000000"), std::string::npos);

  // The page count itself: false, and the description reset.
  EXPECT_FALSE(helper.getPageInfo(info, 3));
  EXPECT_EQ(info.pageIndex, -1);
  EXPECT_TRUE(info.columns.empty());
}

TEST_F(DocumentHelperPageInfo, PageCoordinatesByNumberAppendPages) {
  Doc doc = makeDocument({1, 1});
  inZOLTDocumentHelper helper(doc.ref);
  helper.setSectionStart(5);
  double rect[4] = {};
  ASSERT_TRUE(helper.getPageNCoordinates(5, rect));
  EXPECT_EQ(PMRect(rect[0], rect[1], rect[2], rect[3]), doc.bounds(doc.page(0)));

  // Page 9 of a two-page document starting at 5: three pages appended first.
  ASSERT_TRUE(helper.getPageNCoordinates(9, rect));
  ASSERT_EQ(doc.pages(), 5);
  EXPECT_EQ(PMRect(rect[0], rect[1], rect[2], rect[3]), doc.bounds(doc.page(4)));

  // A number before the first page names no page, quietly.
  takeLog();
  EXPECT_FALSE(helper.getPageNCoordinates(4, rect));
  EXPECT_EQ(doc.pages(), 5);
  EXPECT_EQ(takeLog(), "");
}

TEST_F(DocumentHelperPageInfo, PageNumberAtALocation) {
  Doc doc = makeDocument({2});
  inZOLTDocumentHelper helper(doc.ref);
  // The pages of spread 0 meet at x = 0; the first in the list wins on the edge.
  struct Case {
    double x, y;
    int32 number;
  } cases[] = {{-300, 0, 1}, {300, 0, 2}, {0, 0, 1}, {612, 396, 2}, {700, 0, -1}, {0, 500, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(helper.getPageNumberAtLocation({c.x, c.y}), c.number);
  }
}

TEST_F(DocumentHelperPageInfo, MillimetresAndPoints) {
  Doc doc = makeDocument({1});
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_DOUBLE_EQ(helper.convertMillimetresToPoints(25.4), 72.0);
  double value = 144.0;
  helper.convertDTPToMillimetres(value);
  EXPECT_DOUBLE_EQ(value, 50.8);

  // Without the session's measurement system nothing is converted.
  zhost::testing::removeInterface(GetExecutionContextSession(), PMIID(IMeasurementSystem::kDefaultIID));
  takeLog();
  EXPECT_EQ(helper.convertMillimetresToPoints(25.4), 0.0);
  helper.convertDTPToMillimetres(value);
  EXPECT_DOUBLE_EQ(value, 50.8);
  EXPECT_NE(takeLog().find("queryMillimetres, ms\n"), std::string::npos);
}
