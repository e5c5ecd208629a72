// The parts of a table in its frames: rows per part, their page, the room
// left below the table, the limits of its frame, and cutting the table off.

#include <memory>

#include "IDocument.h"
#include "ITextModel.h"
#include "TableHelperFixture.h"
#include "dtpPageItem.h"
#include "dtpPageItemTextHelper.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"


TEST_F(TableHelperTest, APartCountsTheRowsItShowsAndLiesOnThePageOfItsFrame) {
  zhost::Documents::addSpread(doc->db());
  UIDRef first = zhost::Text::createTextFrame(doc->spreadLayer(0), PMRect(0, 0, 120, 100));
  UIDRef second = zhost::Text::createTextFrame(doc->spreadLayer(1), PMRect(0, 0, 120, 100));
  ASSERT_TRUE(zhost::Text::link(first, second));
  UIDRef table = insertTable(first, 5, 2);
  inZOLTPageItemTableHelper a(part(table, 0)), b(part(table, 1)), whole(table);

  EXPECT_EQ(a.getPartRowCount(), 3);
  EXPECT_EQ(b.getPartRowCount(), 2);
  EXPECT_EQ(whole.getPartRowCount(), 5);
  EXPECT_TRUE(logged("Asked for part row count, but working with table model"));
  EXPECT_DOUBLE_EQ(a.getPartRowHeight(2), 30);
  EXPECT_DOUBLE_EQ(b.getPartRowHeight(2), 0);
  EXPECT_DOUBLE_EQ(b.getPartRowHeight(4), 30);
  EXPECT_EQ(a.getPartPageIndex(), 0);
  EXPECT_EQ(b.getPartPageIndex(), 1);
  EXPECT_EQ(whole.getPartPageIndex(), 0);
}

TEST_F(TableHelperTest, TheRoomBelowATableEndsAtItsFrameOrThePagesMarginAndGrowsByTheLaterFrames) {
  struct Case {
    const char* layout;
    std::vector<PMRect> frames;  // the table (rows of 30 points) starts in the first
    int32 header, body, footer;
    double distance, withLaterFrames;
    bool last;
  };
  // Page 0 spans y -396..396 on spread 0; its bottom margin line lies at 360.
  const Case cases[] = {
      {"ends at the frame's bottom", {PMRect(0, 0, 120, 90)}, 1, 1, 1, 0, 0, true},
      {"margin above the frame's bottom", {PMRect(0, 264, 120, 364)}, 1, 1, 1, 6, 6, true},
      {"two later frames", {PMRect(0, 0, 120, 100), PMRect(0, 150, 120, 250), PMRect(0, 300, 120, 500)}, 1, 1, 1, 10,
       310, false},
      // A run of body rows ahead of any other kind ends the last row's height above its bottom.
      {"body rows first", {PMRect(0, 0, 120, 100)}, 0, 3, 0, 40, 40, true},
      {"body rows behind a header", {PMRect(0, 0, 120, 100)}, 1, 2, 0, 40, 40, true},
      // A single body row behind a header: the header ends the table.
      {"one body row behind a header", {PMRect(0, 0, 120, 100)}, 1, 1, 0, 70, 70, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    doc = std::make_unique<PageItemDocument>("tables");
    std::vector<UIDRef> frames = threadedFrames(c.frames);
    UIDRef table = insertTable(frames[0], c.body, 2, c.header, c.footer);
    for (const UIDRef& binding : {table, part(table, 0)}) {
      inZOLTPageItemTableHelper helper(binding);
      double distance = -1;
      bool last = false;
      ASSERT_TRUE(helper.getDistanceToFrameEnd(false, distance, last));
      EXPECT_DOUBLE_EQ(distance, c.distance);
      EXPECT_EQ(last, c.last);
      EXPECT_DOUBLE_EQ(helper.getDistanceToFrameEnd(true), c.withLaterFrames);
      EXPECT_EQ(helper.isLastFrame(), c.last);
      EXPECT_EQ(helper.isFilledToEndOfLastFrame(), c.last && c.distance <= 0);
    }
  }
}

TEST_F(TableHelperTest, TheRemainingSpaceIsTheLimitLessThePartsBottomWithoutThePlaceholderRow) {
  struct Case {
    const char* what;
    std::vector<PMRect> frames;
    int32 header, body;
    int32 row;
    bool noFakeRow;
    double space;
  };
  // Rows of 30 points; the limit is 200.
  const PMRect tall(0, 0, 120, 300);
  const Case cases[] = {
      {"all rows placed", {tall}, 1, 3, 1, true, 200 - 120},
      {"the run's last row is the placeholder", {tall}, 1, 3, 3, false, 200 - (120 - 30)},
      {"a header ahead of a run of rows", {tall}, 1, 3, 0, false, -1},
      {"a header ahead of a single row", {tall}, 1, 1, 0, false, 200 - 60},
      {"a header once all rows are placed", {tall}, 1, 3, 0, true, -1},
      {"a row past the table", {tall}, 1, 3, 4, true, -1},
      {"a row before the table", {tall}, 1, 3, -1, false, -1},
      // Frames of 100 points: rows 0-2 in the first, row 3 and the placeholder
      // in the second. The first frame's run ends with a real row, which is no
      // placeholder; row 3, which went on into the second frame, counts
      // against the first frame's room, so that it is taken back.
      {"a row gone on into a later frame", {PMRect(0, 0, 120, 100), PMRect(0, 150, 120, 250)}, 0, 5, 1, false,
       200 - 90 - 30},
      // The header repeated in the second frame takes no room of the first.
      {"rows gone on behind a repeated header", {PMRect(0, 0, 120, 100), PMRect(0, 150, 120, 250)}, 1, 5, 1, false,
       200 - 90 - 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = std::make_unique<PageItemDocument>("tables");
    UIDRef table = insertTable(threadedFrames(c.frames)[0], c.body, 2, c.header);
    inZOLTPageItemTableHelper helper(table);
    EXPECT_DOUBLE_EQ(helper.getRemainingSpace(c.row, c.noFakeRow, 200), c.space);
  }
  EXPECT_TRUE(logged("table bounds top: 0.000000, bottom: 120.000000, fake row height: 30.000000, limit: 200.000000\n"));
}

TEST_F(TableHelperTest, TheLimitsOfAFrameAreItsBottomAtMostThatOfItsPagesFirstColumn) {
  struct Case {
    const char* where;
    PMRect bounds;
    bool answer;
    double bottom, columnHeight;
    const char* log;
  };
  // Page 0's column runs from -360 to 360 between its margins.
  const Case cases[] = {
      {"inside the column", PMRect(0, 0, 100, 200), true, 200, 720, "t: 0.000000, pFrameBottom: 200.000000, pageIndex 0\n"},
      {"below the column", PMRect(0, 300, 100, 380), true, 360, 720, "pFrameBottom adjusted to: 360.000000\n"},
      {"off the page", PMRect(1000, 0, 1100, 100), false, 100, 0, "Page item is not on the page\n"},
  };
  inZOLTPageItemTableHelper helper(UIDRef::gNull);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(threadedFrames({c.bounds})[0]));
    double bottom = -1, height = -1;
    EXPECT_EQ(helper.getLimits(item.get(), bottom, height), c.answer);
    EXPECT_DOUBLE_EQ(bottom, c.bottom);
    EXPECT_DOUBLE_EQ(height, c.columnHeight);
    EXPECT_TRUE(logged(c.log));
  }
  double bottom = -1, height = -1;
  EXPECT_TRUE(helper.getLimits(nullptr, bottom, height));
  EXPECT_EQ(bottom, 0);
  EXPECT_EQ(height, 0);
}

TEST_F(TableHelperTest, TheTablesStoryFrameRangeAndLockAreThoseOfTheTextHoldingIt) {
  std::vector<UIDRef> frames = threadedFrames({PMRect(0, 0, 120, 100), PMRect(0, 150, 120, 250)});
  zhost::Text::insert(story(frames[0]), 0, "ab\r");
  UIDRef table = insertTable(frames[0], 5, 1, 0, 0, 3);
  inZOLTPageItemTableHelper helper(part(table, 1));

  int64_t start = -1, end = -1;
  ASSERT_TRUE(helper.getPositionRange(start, end));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 4);
  std::unique_ptr<dtpPageItemText> owner(helper.getOwner());
  ASSERT_NE(owner, nullptr);
  auto* ownerHelper = dynamic_cast<inZOLTPageItemHelper*>(owner->getPageItemHelper());
  ASSERT_NE(ownerHelper, nullptr);
  EXPECT_EQ(ownerHelper->getUIDRef(), frames[0]);
  std::unique_ptr<dtpPageItemTextHelper> text(helper.createTextHelper());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getTableModelUIDRef(), table);
  InterfacePtr<ITextModel> model(text->getTextModel());
  EXPECT_EQ(::GetUIDRef(model), story(frames[0]));

  EXPECT_TRUE(helper.canModify());
  ASSERT_EQ(doc->lockLayer(0), kSuccess);
  EXPECT_FALSE(helper.canModify());
}

TEST_F(TableHelperTest, TheTextIteratorStandsBehindTheTableAnchorAndFindsTagsInItsCells) {
  std::vector<UIDRef> frames = threadedFrames({PMRect(0, 0, 120, 300)});
  zhost::Text::insert(story(frames[0]), 0, "ab\r");
  UIDRef table = insertTable(frames[0], 1, 1, 0, 0, 3);
  inZOLTPageItemTableHelper helper(table);
  std::unique_ptr<dtpPageItemText> cell(helper.firstItem());
  ASSERT_NE(cell, nullptr);
  int64_t start = 0, end = 0, storyEnd = 0;
  cell->getTextHelper()->getTextRange(start, end, storyEnd);
  ASSERT_TRUE(cell->getTextHelper()->insertText(L"<ZOLTREF ID=\"7\"/>", start, true));

  std::unique_ptr<dtpZOLTTextIterator> iterator(helper.createZOLTTextIterator());
  ASSERT_NE(iterator, nullptr);
  EXPECT_EQ(iterator->getPosition(), 4);
  EXPECT_EQ(iterator->getTagStart(), 3);
  EXPECT_EQ(iterator->next(), 2);
  EXPECT_EQ(iterator->getTagStart(), start);
}
