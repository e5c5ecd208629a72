// The page structure through the document helper: deleting page ranges with a
// location that follows its page, renumbering, reducing a template to one page
// and appending another document's spreads.

#include "DocumentHelperFixture.h"

using layoutfixture::Doc;
using layoutfixture::query;

namespace {
// The tests build documents with makeDocument, whose list gives the number of pages in each
// spread, act through the helper and then read the host's model. These two shortcuts query that
// model directly, so a wrong answer from the helper cannot hide a wrong page structure.
class DocumentHelperSpreads : public DocumentHelperTest {
 protected:
  static int32 pagesOfSpread(const Doc& doc, int32 s) { return query<ISpread>(doc.at(doc.spread(s)))->GetNumPages(); }
  static int32 spreads(const Doc& doc) { return query<ISpreadList>(doc.ref)->GetSpreadCount(); }
};
}  // namespace

// The end index is exclusive and -1 runs to the last page: of five pages, (2, -1) leaves 0 and 1,
// while (1, 3) removes 1 and 2. A start of 5 lies past the last page, so the call returns false
// and all five pages stay.
TEST_F(DocumentHelperSpreads, DeletePageRanges) {
  struct Case {
    int32 first;
    int32 end;
    bool deleted;
    std::vector<int32> keptIndexes;  // of the original five pages
  } cases[] = {
      {2, -1, true, {0, 1}}, {5, -1, false, {0, 1, 2, 3, 4}}, {1, 3, true, {0, 3, 4}}, {0, 1, true, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // Each case starts on a reset host, so the plug-in is registered again before the next
    // document is made.
    zhost::testing::resetHost();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    Doc doc = makeDocument({1, 2, 2});
    // Page indexes shift once pages go, so the UIDs are recorded first. Comparing them afterwards
    // shows which pages survived, not just how many.
    std::vector<UID> pages;
    for (int32 i = 0; i < 5; ++i) pages.push_back(doc.page(i));
    inZOLTDocumentHelper helper(doc.ref);
    EXPECT_EQ(helper.deletePages(c.first, c.end, nullptr, 0), c.deleted);
    ASSERT_EQ(doc.pages(), int32(c.keptIndexes.size()));
    for (std::size_t i = 0; i < c.keptIndexes.size(); ++i) EXPECT_EQ(doc.page(int32(i)), pages[c.keptIndexes[i]]);
  }
}

TEST_F(DocumentHelperSpreads, DeletedPagesTakeTheLocationAlongAndRenumber) {
  // Pages 1 and 2 go; the location on page 3 follows page 3 to where it now lies.
  Doc doc = makeDocument({1, 1, 1});
  UID third = doc.page(2);
  PMRect before = doc.bounds(third);
  // The point is 100 right of and 50 below the corner of page 3. The same offsets are checked from
  // the page's new corner after the deletion.
  dtpDocPoint location{double(before.Left()) + 100, double(before.Top()) + 50};
  inZOLTDocumentHelper helper(doc.ref);
  // Deleting, moving the location and renumbering must together leave one undo entry.
  EXPECT_EQ(undoEntriesOf([&] { EXPECT_TRUE(helper.deletePages(0, 2, &location, 3)); }), 1);
  ASSERT_EQ(doc.pages(), 1);
  PMRect after = doc.bounds(third);
  // Proves that the page really moved; otherwise an untouched location would pass the next two
  // checks.
  EXPECT_NE(after.Top(), before.Top());
  EXPECT_DOUBLE_EQ(location.x, double(after.Left()) + 100);
  EXPECT_DOUBLE_EQ(location.y, double(after.Top()) + 50);
  // The last argument of deletePages, 3, became the number of the page that is now first.
  EXPECT_EQ(helper.getPageNumber(0), 3);

  // Undone as one step: the pages, the numbering.
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(doc.pages(), 3);
  EXPECT_EQ(helper.getPageNumber(0), 1);
}

TEST_F(DocumentHelperSpreads, ALocationOnADeletedPageOrNoPageStays) {
  // Offset 0 puts the point on the page being deleted; -5000 puts it far to the left of both
  // pages.
  for (double offset : {0.0, -5000.0}) {
    SCOPED_TRACE(offset);
    zhost::testing::resetHost();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    Doc doc = makeDocument({1, 1});
    PMRect first = doc.bounds(doc.page(0));
    dtpDocPoint location{double(first.Left()) + 10 + offset, double(first.Top()) + 10};
    dtpDocPoint kept = location;
    inZOLTDocumentHelper helper(doc.ref);
    takeLog();
    // A location that cannot be adjusted is logged but does not make the deletion fail.
    EXPECT_TRUE(helper.deletePages(0, 1, &location, 0));
    EXPECT_EQ(location.x, kept.x);
    EXPECT_EQ(location.y, kept.y);
    EXPECT_NE(takeLog().find("Failed to adjust location X: "), std::string::npos);
  }
}

// Three pages, with a second section starting at page index 2 with number 20. Starting the first
// section at 5 gives 5 and 6 to the first two pages and leaves the third at 20, shown as XX.
TEST_F(DocumentHelperSpreads, SectionStartRenumbersTheFirstSectionWithPages) {
  Doc doc = makeDocument({1, 2});
  ASSERT_EQ(doc.newSection(2, 20, "B-", 1), kSuccess);
  inZOLTDocumentHelper helper(doc.ref);
  helper.setSectionStart(5);
  EXPECT_EQ(helper.getPageNumber(0), 5);
  EXPECT_EQ(helper.getPageNumber(1), 6);
  EXPECT_EQ(doc.pageString(2, true), "B-XX");  // the second section keeps its own settings

  // The change to 9 is aborted, so the number from the earlier call must be back.
  abortAfter([&] { helper.setSectionStart(9); });
  EXPECT_EQ(helper.getPageNumber(0), 5);
}

// Spread numbers count from 1. With spreads of 1, 2 and 3 pages, number 2 keeps the two-page
// spread; 0 and 4 name no spread, so the first one stays.
TEST_F(DocumentHelperSpreads, MakeSingleSpreadKeepsTheNamedOrTheFirstSpread) {
  struct Case {
    int32 spreadNumber;
    int32 keptPages;
  } cases[] = {{0, 1}, {2, 2}, {3, 3}, {4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spreadNumber);
    zhost::testing::resetHost();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    Doc doc = makeDocument({1, 2, 3});
    inZOLTDocumentHelper helper(doc.ref);
    helper.makeSingleSpread(c.spreadNumber);
    ASSERT_EQ(spreads(doc), 1);
    EXPECT_EQ(pagesOfSpread(doc, 0), c.keptPages);
  }
}

TEST_F(DocumentHelperSpreads, MakeSinglePageKeepsOnePageOfTheWantedPosition) {
  struct Case {
    std::vector<int> spreads;
    int32 spreadNumber;
    bool keepPositionZero;
    int32 keptIndex;  // index, in the kept spread, of the page that stays
  } cases[] = {
      {{1, 3}, 2, true, 0},   // left page
      {{1, 3}, 2, false, 2},  // right page
      {{1, 3}, 1, true, 0},   // a single page has position 1: the first page stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keptIndex);
    zhost::testing::resetHost();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(0xA7A00)));
    Doc doc = makeDocument(c.spreads);
    // The spread number counts from 1 and doc.spread from 0, hence the subtraction. The UID is
    // read before the reduction, while the page can still be found by its old index.
    UID expected = query<ISpread>(doc.at(doc.spread(c.spreadNumber - 1)))->GetNthPageUID(c.keptIndex);
    ASSERT_NE(doc.newLayer("T"), kInvalidUID);
    inZOLTDocumentHelper helper(doc.ref);
    // The layer map turns T into Doc, and Doc must be the sole layer listed afterwards.
    helper.makeSinglePage(c.spreadNumber, c.keepPositionZero, {{L"T", {L"Doc"}}}, true);
    ASSERT_EQ(doc.pages(), 1);
    EXPECT_EQ(doc.page(0), expected);
    EXPECT_EQ(helper.getLayers(false), (std::set<std::wstring>{L"Doc"}));
  }
}

// One spread plus three makes four. The appended spreads keep their order behind the target's own,
// so indexes 1 to 3 have 2, 1 and 3 pages.
TEST_F(DocumentHelperSpreads, AppendDocumentCopiesEverySpread) {
  Doc target = makeDocument({1}, "target");
  Doc source = makeDocument({2, 1, 3}, "source");
  PMRect page = source.bounds(source.page(0));
  source.frame(source.spreadLayer(source.spread(0), 0),
               PMRect(page.Left() + 10, page.Top() + 10, page.Left() + 60, page.Top() + 60));
  inZOLTDocumentHelper helper(target.ref);
  EXPECT_EQ(undoEntriesOf([&] { EXPECT_TRUE(helper.appendDocument(source.ref, 0)); }), 1);
  ASSERT_EQ(spreads(target), 4);
  EXPECT_EQ(pagesOfSpread(target, 1), 2);
  EXPECT_EQ(pagesOfSpread(target, 2), 1);
  EXPECT_EQ(pagesOfSpread(target, 3), 3);
  // The frame placed on the source's first spread must arrive with it, on the matching layer.
  EXPECT_EQ(query<IHierarchy>(target.spreadLayer(target.spread(1), 0))->GetChildCount(), 1);
  // An appended page refers to no master spread.
  EXPECT_EQ(InterfacePtr<IMasterPage>(target.at(target.page(1)))->GetMasterSpreadUID(), kInvalidUID);

  // A closed source: nothing appended.
  zhost::Documents::close(source.db());
  takeLog();
  // The source reference is still held here, but its database is closed. The call must report that
  // and leave the target at four spreads.
  EXPECT_FALSE(helper.appendDocument(source.ref, 0));
  EXPECT_EQ(spreads(target), 4);
  EXPECT_NE(takeLog().find("sourceSpreadList"), std::string::npos);
}
