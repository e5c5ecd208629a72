// The statistics of one update run: counters by type in their report order,
// suspension, the reset between runs, the page items already updated, and the
// report as a log line or an information alert.

#include <memory>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "HostTesting.h"
#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"
#include "dtpUpdateCounts.h"
#include "inZOLTPageItemHelper.h"

namespace {
// Drives the process-wide update counters through counting, suspension, reset and reporting, and
// compares the exact text that reaches the log and the alert list. Because the counters are a
// singleton, what one test counts would show up in the next unless it is reset. takeLog() hands
// over the log and empties it, so a test calls it before a step to drop older lines and after it
// to see only that step's lines.
class UpdateCountsTest : public LogFileTest {
 protected:
  UpdateCountsTest() : LogFileTest("zoltupdatecounts", "counts", {{"generic/dtpUpdateCounts.cpp", "info"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    // The counter labels end in a colon and a blank because the number follows directly in the
    // report; the last text is the alert's title and has neither.
    zhost::StringTable::set("0xa7a00kZOLTUpdatedTextKey", "Text: ");
    zhost::StringTable::set("0xa7a00kZOLTUpdatedAssetsKey", "Assets: ");
    zhost::StringTable::set("0xa7a00kZOLTUpdatedTablesKey", "Tables: ");
    zhost::StringTable::set("0xa7a00kZOLTUpdatedTemplateSectionsKey", "Sections: ");
    zhost::StringTable::set("0xa7a00kZOLTUpdatedRepeatAreasKey", "Repeats: ");
    zhost::StringTable::set("0xa7a00kZOLTUpdatedAttributeGroupsKey", "Groups: ");
    zhost::StringTable::set("0xa7a00kZOLTUpdatedItemsKey", "Updated");
  }
  // A plain counts().reset() would not do here: it keeps `suspended`, so a flag set by one test
  // could reach the next.
  void reset() override {
    dtpUpdateCounts::resetForTesting();
    LogFileTest::reset();
  }
  static dtpUpdateCounts& counts() { return dtpUpdateCounts::getInstance(); }
  // The report written to the log.
  std::string report() {
    takeLog();
    counts().logUpdates(false);
    return takeLog();
  }
};
}  // namespace

TEST_F(UpdateCountsTest, ReportsEachCounterAboveZeroInTypeOrder) {
  struct Case {
    const char* name;
    std::vector<int32_t> types;
    const char* report;
    const char* logged;  // while counting
  };
  // Types 0 to 5 stand for the report's lines from top to bottom, and -1 and 6 lie just outside
  // both ends. In "every type", 5 comes three times and 1 twice, hence "Groups: 3" and "Assets:
  // 2".
  const Case cases[] = {
      {"nothing", {}, "0\n", ""},
      {"text before tables whatever came first", {2, 0, 0}, "Text: 2\nTables: 1\n", ""},
      {"every type", {5, 4, 3, 2, 1, 0, 1, 5, 5},
       "Text: 1\nAssets: 2\nTables: 1\nSections: 1\nRepeats: 1\nGroups: 3\n", ""},
      {"unknown types count nothing", {-1, 6, 0}, "Text: 1\n", "Unknown type (-1)\nUnknown type (6)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    counts().reset();
    takeLog();
    for (int32_t type : c.types) counts().incrementCount(type);
    // Must come before report(), which discards whatever the counting logged.
    EXPECT_EQ(takeLog(), c.logged);
    EXPECT_EQ(report(), c.report);
  }
}

TEST_F(UpdateCountsTest, SuspendedCountsNothingAndResetLeavesItSet) {
  counts().incrementCount(dtpUpdateCounts::kTableUpdate);
  counts().suspended = true;
  counts().incrementCount(dtpUpdateCounts::kTextUpdate);
  counts().incrementCount(dtpUpdateCounts::kTableUpdate);
  // Only the table counted before suspension is left; the two later increments are dropped, not
  // held back for later.
  EXPECT_EQ(report(), "Tables: 1\n");

  counts().reset();
  EXPECT_TRUE(counts().suspended);
  // The flag outlived the reset, so this is ignored too and the report is the lone "0" of an empty
  // run.
  counts().incrementCount(dtpUpdateCounts::kTextUpdate);
  EXPECT_EQ(report(), "0\n");

  counts().suspended = false;
  counts().incrementCount(dtpUpdateCounts::kTextUpdate);
  EXPECT_EQ(report(), "Text: 1\n");
}

TEST_F(UpdateCountsTest, AlertShowsTheReportUnderItsTitle) {
  counts().incrementCount(dtpUpdateCounts::kAssetUpdate);
  counts().incrementCount(dtpUpdateCounts::kTextUpdate);
  zhost::testing::clearAlerts();
  takeLog();
  counts().logUpdates(true);
  // An assertion rather than an expectation, since the next lines index the first alert and an
  // empty list would be read out of bounds.
  ASSERT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(zhost::testing::alerts()[0].kind, zhost::AlertRecord::kInformation);
  EXPECT_EQ(zhost::testing::alerts()[0].text, "Updated\nText: 1\nAssets: 1\n");
  // The closing bracket starts a new line because the report inside already ends with a line
  // break.
  EXPECT_EQ(takeLog(), "Updated [Text: 1\nAssets: 1\n]\n");

  // Without the alert only the log hears of it.
  counts().logUpdates(false);
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(takeLog(), "Text: 1\nAssets: 1\n");
}

TEST_F(UpdateCountsTest, RemembersUpdatedPageItemsByHostItemUntilReset) {
  PageItemDocument doc("counts"), other("other");
  UIDRef a = doc.frame(PMRect(0, 0, 10, 10)), b = doc.frame(PMRect(20, 0, 30, 10));
  // The same UID in another document, to show that the document is part of an item's identity.
  UIDRef sameUIDElsewhere = other.at(a.GetUID());

  dtpPageItem itemA(new inZOLTPageItemHelper(a));
  counts().addUpdatedPageItem(&itemA);
  // Null has to be accepted without leaving an entry behind: the empty ID is still not updated
  // below.
  counts().addUpdatedPageItem(nullptr);
  counts().addUpdatedItem(dtpPageItemIDData(b));

  // Another wrapper of the same frame is the same item.
  dtpPageItem againA(new inZOLTPageItemHelper(a));
  EXPECT_TRUE(counts().isItemUpdated(dtpPageItemIDData(&againA)));
  EXPECT_TRUE(counts().isItemUpdated(dtpPageItemIDData(b)));
  EXPECT_FALSE(counts().isItemUpdated(dtpPageItemIDData(sameUIDElsewhere)));
  EXPECT_FALSE(counts().isItemUpdated(dtpPageItemIDData()));

  // Added a second time through another wrapper, so that one reset must forget repeated additions
  // as well.
  counts().addUpdatedPageItem(&againA);
  counts().reset();
  EXPECT_FALSE(counts().isItemUpdated(dtpPageItemIDData(a)));
  EXPECT_FALSE(counts().isItemUpdated(dtpPageItemIDData(b)));
}
