// Where mounted items lie (page, column) and the record of what was mounted on
// each page and column, over a host document of six one-page spreads, each
// page with two columns: x -270..-6 and 6..270, tops from y -360 (page p lies
// p * 1000 points lower on the pasteboard).

#include "AutopageFixture.h"
#include "dtpLog.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AutopageRecordsTest : public dtpAutoPlaceHandler2Test {
 protected:
  void SetUp() override {
    dtpAutoPlaceHandler2Test::SetUp();
    makeDocument();
  }
  void TearDown() override {
    items.clear();
    record.reset();
    location.reset();
    helper.reset();
    doc.reset();
    dtpAutoPlaceHandler2Test::TearDown();
  }
  void makeDocument() {
    items.clear();
    doc = std::make_unique<PageItemDocument>("records");
    for (int i = 1; i < kPages; ++i) zhost::Documents::addSpread(doc->db());
    helper = std::make_unique<inZOLTDocumentHelper>(doc->doc);
    for (int p = 0; p < kPages; ++p) setEqualColumns(*helper, p, 2);
    location = std::make_unique<ItemColumnLocation>(helper.get(), L"S1", 1);
    record = std::make_unique<PageMountRecord>(location.get());
  }
  static double pasteboardY(int page, double top) { return page * kSpreadStep - 360 + top; }
  // An item of the section in a column of the page; top and bottom from the margin top.
  dtpPageItem& item(int page, double left, double top, double bottom, const std::wstring& section, int nth,
                    double width = 200) {
    items.push_back(placedFrame(*doc, page, PMRect(left, -360 + top, left + width, -360 + bottom),
                                placeRecord(section, nth)));
    return *items.back();
  }
  dtpPageItem& inColumn(int page, int column, double top, double bottom, const std::wstring& section, int nth) {
    return item(page, column == 0 ? kLeft0 : kLeft1, top, bottom, section, nth);
  }
  bool recordIt(dtpPageItem& i, bool balancing = false) {
    return record->recordItem(&i, i.getPlaceDataHolder(), balancing, kPages);
  }
  std::size_t recorded(int page, double columnLeft) const {
    auto p = record->getPages().find(page);
    if (p == record->getPages().end()) return 0;
    auto c = p->second.find(columnLeft);
    return c == p->second.end() ? 0 : c->second.size();
  }
  std::vector<int32_t> recordedPages() const {
    std::vector<int32_t> pages;
    for (const auto& entry : record->getPages()) pages.push_back(entry.first);
    return pages;
  }

  static constexpr int kPages = 6;
  static constexpr double kLeft0 = -270;
  static constexpr double kLeft1 = 6;
  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<inZOLTDocumentHelper> helper;
  std::unique_ptr<ItemColumnLocation> location;
  std::unique_ptr<PageMountRecord> record;
  std::vector<std::unique_ptr<dtpPageItem>> items;
};

TEST_F(AutopageRecordsTest, ItemsAreLocatedByPageAndSnappedToAColumn) {
  struct Case {
    const char* name;
    double left;
    double columnLeft;
  } cases[] = {
      {"left of every column", -300, kLeft0},
      {"inside the first column", -100, kLeft0},
      {"exactly on the first column's right edge", -6, kLeft1},
      {"in the gutter", 0, kLeft1},
      {"right of every column", 280, kLeft1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpPageItem& i = item(2, c.left, 60, 110, L"S1", 0, 20);
    int32_t page = -1;
    double top = 0, left = 0, bottom = 0;
    ASSERT_TRUE(location->calcColumnLocation(&i, page, top, left, bottom));
    EXPECT_EQ(page, 2);
    EXPECT_DOUBLE_EQ(left, c.columnLeft);
    EXPECT_DOUBLE_EQ(top, pasteboardY(2, 60));
    EXPECT_DOUBLE_EQ(bottom, pasteboardY(2, 110));
  }
  EXPECT_EQ(location->getCachedPageIndex(), 2);

  int32_t page = 0;
  double top = 0, left = 0, bottom = 0;
  takeLog();
  EXPECT_FALSE(location->calcColumnLocation(nullptr, page, top, left, bottom));
  EXPECT_THAT(takeLog(), HasSubstr("Invalid page item in call to ItemColumnLocation::calcColumnLocation"));
  // An item on the pasteboard beside the pages lies on no page.
  dtpPageItem& outside = item(0, 400, 0, 20, L"S1", 0, 20);
  EXPECT_FALSE(location->calcColumnLocation(&outside, page, top, left, bottom));
  EXPECT_THAT(takeLog(), HasSubstr("Problem with getting location of mount page index -1"));
  // The page read last stays cached.
  EXPECT_EQ(location->getCachedPageIndex(), 2);
  EXPECT_EQ(location->getPageInfo(7).columns.size(), 0u);
  EXPECT_THAT(takeLog(), HasSubstr("Problem with getting columns for page index 7"));
}

TEST_F(AutopageRecordsTest, TheEarliestUnmountedItemIsTracked) {
  // Offered in this order; the found position after each.
  struct Step {
    int page;
    double left;
    double top;
    int nth;
    int32_t pageIndex;
    double x;
    double y;
  } steps[] = {
      {3, 10, 100, 0, 3, kLeft1, pasteboardY(3, 100)},
      {2, 10, 200, 0, 2, kLeft1, pasteboardY(2, 200)},    // a lower page wins
      {2, 10, 150, 0, 2, kLeft1, pasteboardY(2, 150)},    // the same column, higher
      {2, -200, 300, 0, 2, kLeft0, pasteboardY(2, 300)},  // a column further left
      {4, -200, 0, 0, 2, kLeft0, pasteboardY(2, 300)},    // a higher page is ignored
      {2, -200, 250, 1, 2, kLeft0, pasteboardY(2, 250)},  // the first entry's item is met
      {1, -200, 0, 0, 2, kLeft0, pasteboardY(2, 250)},    // after it, other items count no more
  };
  bool found = false;
  int32_t pageIndex = -1;
  dtpDocPoint position;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.page * 1000 + s.top);
    location->trackFirstItem(&item(s.page, s.left, s.top, s.top + 20, L"S1", s.nth, 20), found, pageIndex,
                             position);
    EXPECT_TRUE(found);
    EXPECT_EQ(pageIndex, s.pageIndex);
    EXPECT_DOUBLE_EQ(position.x, s.x);
    EXPECT_DOUBLE_EQ(position.y, s.y);
  }
  EXPECT_TRUE(location->getFound());
}

TEST_F(AutopageRecordsTest, RecordingFindsOtherItemsInTheWay) {
  dtpPageItem& first = inColumn(0, 0, 0, 20, L"S1", 1);
  EXPECT_FALSE(recordIt(first));
  EXPECT_FALSE(recordIt(first));
  EXPECT_EQ(recorded(0, kLeft0), 1u) << "recorded once per page and column";

  // Another item below it, then a part of the first item further down: the
  // other item lies in its way, and the part is not recorded again.
  EXPECT_FALSE(recordIt(inColumn(0, 0, 40, 300, L"S1", 2)));
  EXPECT_TRUE(recordIt(inColumn(0, 0, 200, 220, L"S1", 1)));
  EXPECT_EQ(recorded(0, kLeft0), 2u);

  // What was recorded while balancing is never in the way.
  EXPECT_FALSE(recordIt(inColumn(1, 0, 0, 20, L"S1", 1)));
  EXPECT_FALSE(recordIt(inColumn(1, 0, 40, 300, L"S1", 2), true));
  EXPECT_FALSE(recordIt(inColumn(1, 0, 200, 220, L"S1", 1)));

  // Items without a section, or off the pages, are not recorded.
  EXPECT_FALSE(recordIt(inColumn(2, 0, 0, 20, L"", 0)));
  EXPECT_FALSE(recordIt(item(2, 400, 0, 20, L"S1", 4, 20)));
  EXPECT_EQ(recorded(2, kLeft0), 0u);
  takeLog();
  EXPECT_FALSE(record->recordItem(nullptr, placeRecord(L"S1", 0), false, kPages));
  EXPECT_THAT(takeLog(), HasSubstr("Invalid page item in PageMountRecord::recordItem"));

  // An item wider than its column is recorded in the column it reaches too.
  EXPECT_FALSE(recordIt(item(3, kLeft0, 0, 20, L"S1", 5, 400)));
  EXPECT_EQ(recorded(3, kLeft0), 1u);
  EXPECT_EQ(recorded(3, kLeft1), 1u);
}

TEST_F(AutopageRecordsTest, RollingBackTakesOnlyTheItemAtItsTop) {
  dtpPageItem& upper = inColumn(0, 1, 0, 20, L"S1", 1);
  dtpPageItem& lower = inColumn(0, 1, 100, 120, L"S1", 1);
  recordIt(upper);
  record->recordItem(&lower, lower.getPlaceDataHolder(), false, kPages);
  // The lower part counts as already recorded in that column.
  EXPECT_EQ(recorded(0, kLeft1), 1u);
  record->rollbackItem(&lower);
  EXPECT_EQ(recorded(0, kLeft1), 1u) << "another top: nothing taken back";
  record->rollbackItem(&upper);
  EXPECT_EQ(recorded(0, kLeft1), 0u);
  EXPECT_EQ(record->getPages().at(0).count(kLeft1), 1u) << "the emptied column stays";
  record->rollbackItem(&inColumn(4, 0, 0, 20, L"S1", 1));
  EXPECT_EQ(record->getPages().count(4), 0u);
}

TEST_F(AutopageRecordsTest, ItemsBeforeAPositionAreCountedPerColumn) {
  recordIt(inColumn(0, 0, 0, 50, L"S1", 0));
  recordIt(inColumn(0, 0, 100, 150, L"S1", 1));
  recordIt(inColumn(2, 0, 0, 50, L"S1", 1));  // another page
  recordIt(inColumn(0, 1, 0, 50, L"S1", 2));
  struct Case {
    const char* name;
    int page;
    double x;
    double top;
    int32_t onPage;
    int32_t inColumn;
  } cases[] = {
      {"in the second column", 0, kLeft1, 50, 3, 1},
      {"within 0.001 of the column's left", 0, kLeft1 + 0.0005, 50, 3, 1},
      {"just past the column's left", 0, kLeft1 + 0.002, 50, 3, 0},
      {"in the first column", 0, kLeft0, 50, 1, 1},
      {"at the first column's top", 0, kLeft0, 0, 0, 0},
      {"between the columns", 0, 0, 150, 3, 1},
      {"a page without a record", 3, kLeft0, 500, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t onPage = -1, inColumn = -1;
    record->countItemsBefore(c.page, onPage, inColumn, c.x, pasteboardY(c.page, c.top));
    EXPECT_EQ(onPage, c.onPage);
    EXPECT_EQ(inColumn, c.inColumn);
  }
  // Two parts of one item in a column count once.
  recordIt(inColumn(0, 1, 200, 250, L"S1", 7));
  recordIt(inColumn(0, 1, 300, 350, L"S1", 7));
  int32_t onPage = 0, inColumn = 0;
  record->countItemsBefore(0, onPage, inColumn, kLeft1, pasteboardY(0, 400));
  EXPECT_EQ(onPage, 4);
  EXPECT_EQ(inColumn, 2);
}

TEST_F(AutopageRecordsTest, ContinuedPagesAndLaterItems) {
  recordIt(inColumn(1, 1, 0, 50, L"S2", 4));
  recordIt(inColumn(1, 1, 300, 700, L"S2", 5));  // runs on onto page 2
  recordIt(inColumn(2, 0, 0, 200, L"S2", 5));
  recordIt(inColumn(2, 0, 300, 400, L"S2", 6));
  recordIt(inColumn(2, 1, 0, 50, L"S2", 7));
  recordIt(inColumn(3, 0, 0, 50, L"S2", 8));  // page 3 starts with another item

  EXPECT_EQ(record->getLastContinuedPage(1), 2);
  EXPECT_EQ(record->getLastContinuedPage(3), 3);
  EXPECT_EQ(record->getLastContinuedPage(5), 5) << "a page without a record";

  EXPECT_FALSE(record->isDifferentSectionNthMountedLater(2, L"S2", 8));
  EXPECT_TRUE(record->isDifferentSectionNthMountedLater(2, L"S2", 7));
  EXPECT_TRUE(record->isDifferentSectionNthMountedLater(2, L"S3", 8));
  EXPECT_FALSE(record->isDifferentSectionNthMountedLater(3, L"S3", 1)) << "no later pages";
}

TEST_F(AutopageRecordsTest, TrailingEmptyPagesAreDeletedDownToTheMinimum) {
  struct Case {
    const char* name;
    std::vector<int> withItems;
    int minPages;
    int32_t pages;
  } cases[] = {
      {"three empty pages at the end", {0, 1, 2}, 2, 3},
      {"the minimum keeps a page", {0}, 2, 2},
      {"minimum one", {0}, 1, 1},
      {"no empty page", {0, 1, 2, 3, 4, 5}, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDocument();
    for (int p = 0; p < kPages; ++p) record->ensurePage(p);
    for (int p : c.withItems) recordIt(inColumn(p, 0, 0, 50, L"S1", p));
    EXPECT_EQ(record->deleteTrailingEmptyPages(c.minPages, helper.get()), c.pages);
    EXPECT_EQ(helper->getNumPages(), c.pages);
    EXPECT_EQ(static_cast<int32_t>(record->getPages().size()), c.pages);
  }

  // A page whose only item was taken back still counts as used.
  makeDocument();
  for (int p = 0; p < kPages; ++p) record->ensurePage(p);
  recordIt(inColumn(0, 0, 0, 50, L"S1", 0));
  dtpPageItem& taken = inColumn(4, 0, 0, 50, L"S1", 4);
  recordIt(taken);
  record->rollbackItem(&taken);
  EXPECT_EQ(record->deleteTrailingEmptyPages(2, helper.get()), 5);
  EXPECT_THAT(recordedPages(), ElementsAre(0, 1, 2, 3, 4));
}

TEST_F(AutopageRecordsTest, PagesShiftAfterAnInsertion) {
  for (int p = 0; p < 5; ++p) recordIt(inColumn(p, 0, 0, 50, L"S1", p));
  record->shiftPages(2, 1);
  EXPECT_THAT(recordedPages(), ElementsAre(0, 1, 2, 4, 5));
  EXPECT_EQ(record->getPages().at(4).at(kLeft0).front().fNth, 3);
  EXPECT_EQ(record->getPages().at(2).at(kLeft0).front().fNth, 2);
}

// The records' errors are the engine's: the rule of "dtpAutopage" takes them
// at error level, and no other rule sees them.
TEST_F(AutopageRecordsTest, TheRecordsErrorsGoToTheAutopageCategory) {
  const std::filesystem::path own = processFolder() / "logs" / "autopage.log";
  const std::filesystem::path other = processFolder() / "logs" / "main.log";
  writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" + other.string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n<dtpLogFile targetName=\"own\" file=\"" +
                               own.string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n<dtpLogRule category=\"dtpAutopage\" "
                               "level=\"error\" target=\"own\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().loadOptions(true);
  dtpLog::getInstance().initialise();

  int32_t page = 0;
  double top = 0, left = 0, bottom = 0;
  location->calcColumnLocation(nullptr, page, top, left, bottom);
  // Off the pages after an item on page 2: no page index -1 to read.
  location->calcColumnLocation(&inColumn(2, 0, 0, 20, L"S1", 1), page, top, left, bottom);
  location->calcColumnLocation(&item(0, 400, 0, 20, L"S1", 0, 20), page, top, left, bottom);
  location->getPageInfo(7);
  ItemColumnLocation helperless;
  helperless.getPageInfo(1);
  helperless.calcColumnLocation(&inColumn(2, 0, 0, 20, L"S1", 1), page, top, left, bottom);
  record->recordItem(nullptr, placeRecord(L"S1", 0), false, kPages);
  record->rollbackItem(nullptr);

  const std::string logged = readFile(own);
  const char* const texts[] = {"Invalid page item in call to ItemColumnLocation::calcColumnLocation",
                               "Problem with getting location of mount page index -1",
                               "Problem with getting columns for page index 7", "Doc helper is invalid",
                               "Invalid page item in PageMountRecord::recordItem"};
  for (const char* text : texts) {
    EXPECT_THAT(logged, HasSubstr(text));
    EXPECT_THAT(readFile(other), ::testing::Not(HasSubstr(text)));
  }
  // Once for the page asked for, once for the item located.
  std::size_t withoutHelper = 0;
  for (auto at = logged.find("Doc helper is invalid"); at != std::string::npos;
       at = logged.find("Doc helper is invalid", at + 1))
    ++withoutHelper;
  EXPECT_EQ(withoutHelper, 2u);
}
