// A placed table as a page item: its geometry comes from its frames, its
// layer, link data, lock and place from the text frame that holds its anchor,
// its page from the story's first frame; the page-item factory makes table
// items with their table helper.

#include <memory>

#include "IDocument.h"
#include "IGeometry.h"
#include "TableHelperFixture.h"
#include "dtpPageItemTable.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

TEST_F(TableHelperTest, ATableAnchoredInTheThirdFrameAnswersForThatFrameAndItsPageForTheFirst) {
  zhost::Documents::addSpread(doc->db());
  UID second = doc->newLayer("Second", false);
  ASSERT_NE(second, kInvalidUID);
  // Two lines a frame; the table follows four lines of text.
  std::vector<UIDRef> frames = {zhost::Text::createTextFrame(doc->spreadLayer(0), PMRect(0, 0, 120, 24)),
                                zhost::Text::createTextFrame(doc->spreadLayer(0), PMRect(0, 50, 120, 74)),
                                zhost::Text::createTextFrame(doc->spreadLayer(1, 1), PMRect(0, 0, 120, 200))};
  ASSERT_TRUE(zhost::Text::link(frames[0], frames[1]));
  ASSERT_TRUE(zhost::Text::link(frames[1], frames[2]));
  ASSERT_TRUE(zhost::Text::insert(story(frames[0]), 0, "aaaa\rbbbb\rcccc\rdddd\r"));
  UIDRef table = insertTable(frames[0], 2, 2, 0, 0, 20);
  dtpZOLTPageItemDataHolder data;
  data.FID = L"F3";
  inZOLTPageItemHelper(frames[2]).setZOLTPageItemData(data);

  for (const UIDRef& binding : {table, part(table, 0)}) {
    inZOLTTablePageItemHelper helper(binding);
    EXPECT_EQ(helper.getModelUIDRef(), table);
    EXPECT_EQ(helper.getFrameIndex(), 2);
    EXPECT_EQ(helper.getLayerName(), L"Second");
    EXPECT_EQ(helper.getZOLTPageItemData().FID, L"F3");
    EXPECT_EQ(helper.getFrameUIDRef(), frames[2]);
    EXPECT_EQ(helper.getPageIndex(), 0);
    EXPECT_EQ(helper.getSpreadNumber(), 0);
    EXPECT_TRUE(helper.canModify());
  }
  EXPECT_TRUE(logged("Anchor is 20"));
  ASSERT_EQ(doc->lockLayer(1), kSuccess);
  EXPECT_FALSE(inZOLTTablePageItemHelper(table).canModify());
}

TEST_F(TableHelperTest, AnAnchorBeyondTheTextOfEveryFrameCountsForTheLastFrame) {
  std::vector<UIDRef> frames = threadedFrames({PMRect(0, 0, 120, 12), PMRect(0, 50, 120, 62)});
  ASSERT_TRUE(zhost::Text::insert(story(frames[0]), 0, "aaaa\rbbbb\rcccc\r"));
  UIDRef table = insertTable(frames[0], 1, 1, 0, 0, 15);
  inZOLTTablePageItemHelper helper(table);
  EXPECT_EQ(helper.getFrameIndex(), 1);
  EXPECT_EQ(helper.getFrameUIDRef(), frames[1]);
}

TEST_F(TableHelperTest, TheLocationIsThatOfTheTableThePartOrTheCellItShows) {
  // Three rows of 30 points in the first frame, two in the second; columns of 50.
  std::vector<UIDRef> frames = threadedFrames({PMRect(0, 0, 120, 100), PMRect(0, 150, 120, 250)});
  UIDRef table = insertTable(frames[0], 5, 2);
  struct Case {
    const char* what;
    UIDRef item;
    inZOLTTablePageItemHelper::Cell cell;
    PMRect location;
  };
  const Case cases[] = {
      {"whole table", table, {}, PMRect(0, 0, 100, 90)},
      {"first part", part(table, 0), {}, PMRect(0, 0, 100, 90)},
      {"second part", part(table, 1), {}, PMRect(0, 150, 100, 210)},
      {"cell of the part", part(table, 0), {1, 1}, PMRect(50, 30, 100, 60)},
      {"cell of the other part", part(table, 0), {3, 0}, PMRect()},
      {"cell of the second part", part(table, 1), {4, 1}, PMRect(50, 180, 100, 210)},
      {"no table", frames[0], {}, PMRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(inZOLTTablePageItemHelper(c.item, c.cell).getLocation(), c.location);
  }
  // A cell is placed through its frame's geometry; without one it has no place.
  takeLog();
  zhost::testing::removeInterface(part(table, 1), PMIID(IGeometry::kDefaultIID));
  EXPECT_EQ(inZOLTTablePageItemHelper(part(table, 1), {4, 1}).getLocation(), PMRect());
  EXPECT_TRUE(logged("itemGeom"));
  EXPECT_EQ(inZOLTTablePageItemHelper(part(table, 1)).getLocation(), PMRect(0, 150, 100, 210));

  inZOLTTablePageItemHelper helper(table);
  EXPECT_TRUE(helper.isInItemBox(10, 160));
  EXPECT_TRUE(helper.isInItemBox(100 + 1e-9, 10));
  EXPECT_FALSE(helper.isInItemBox(100 + 1e-6, 10));
  EXPECT_FALSE(helper.isInItemBox(10, 120));
  EXPECT_TRUE(helper.canMove());
  ASSERT_EQ(doc->lockPosition(frames[1]), kSuccess);
  EXPECT_FALSE(helper.canMove());
}

TEST_F(TableHelperTest, ThePageItemFactoryGivesATableFrameATableItemWithItsTableHelper) {
  UIDRef table = insertTable(threadedFrames({PMRect(0, 0, 120, 100)})[0], 2, 2);
  std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(part(table, 0)));
  auto* tableItem = dynamic_cast<dtpPageItemTable*>(item.get());
  ASSERT_NE(tableItem, nullptr);
  auto* tableHelper = dynamic_cast<inZOLTPageItemTableHelper*>(tableItem->getPageItemTableHelper());
  ASSERT_NE(tableHelper, nullptr);
  // Bound to the table frame: its cells stay bound to it.
  std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem());
  EXPECT_EQ(itemOf(cell.get()), part(table, 0));
  auto* itemHelper = dynamic_cast<inZOLTTablePageItemHelper*>(item->getPageItemHelper());
  ASSERT_NE(itemHelper, nullptr);
  EXPECT_EQ(itemHelper->getTableKind(), 2);
  EXPECT_EQ(tableHelper->getNumRows(), 2);
}
