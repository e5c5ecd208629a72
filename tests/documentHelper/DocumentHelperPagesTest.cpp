// Pages through the document helper: counts, numbers and prefixes, page and
// pasteboard rectangles, new and inserted pages, masters and spread pages.

#include <functional>

#include "../support/LogicEventObserver.h"
#include "DocumentHelperFixture.h"
#include "IGeometry.h"

using layoutfixture::Doc;
using layoutfixture::query;

namespace {
class DocumentHelperPages : public DocumentHelperTest {};

UID masterOf(const Doc& doc, int32 pageIndex) {
  return InterfacePtr<IMasterPage>(doc.at(doc.page(pageIndex)))->GetMasterSpreadUID();
}
}  // namespace

TEST_F(DocumentHelperPages, NullHelperAnswersNeutrallyWithoutHostCalls) {
  inZOLTDocumentHelper helper{UIDRef()};
  EXPECT_FALSE(helper.isValid());
  EXPECT_EQ(helper.getSpreadIndex(0), 0);
  dtpPagePlaceData page;
  EXPECT_FALSE(helper.getColumnData(page, 0, false, {}));
  EXPECT_FALSE(helper.saveDocumentAs(L"/tmp/x", false));
  // A database with UID 0 still names a document for the helper.
  Doc doc = makeDocument({1});
  EXPECT_TRUE(inZOLTDocumentHelper(UIDRef(doc.db(), kInvalidUID)).isValid());
}

TEST_F(DocumentHelperPages, CloneIsIndependent) {
  Doc doc = makeDocument({1, 2});
  inZOLTDocumentHelper helper(doc.ref);
  dtpDocumentHelper* copy = helper.clone();
  EXPECT_EQ(copy->getNumPages(), 3);
  delete copy;
  EXPECT_EQ(helper.getNumPages(), 3);
  EXPECT_EQ(helper.getNumSpreads(), 2);
}

TEST_F(DocumentHelperPages, NumbersPrefixesAndIndexesFollowTheSections) {
  Doc doc = makeDocument({1, 2, 2});
  ASSERT_EQ(doc.newSection(3, 12, "A-", 0), kSuccess);
  inZOLTDocumentHelper helper(doc.ref);
  struct Case {
    int32 index;
    int32 number;
    std::wstring text;
    std::wstring prefix;
  } cases[] = {{0, 1, L"1", L""}, {2, 3, L"3", L""}, {3, 12, L"12", L"A-"}, {4, 13, L"13", L"A-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(helper.getPageNumber(c.index), c.number);
    EXPECT_EQ(helper.getPageNumberStr(c.index), c.text);
    EXPECT_EQ(helper.getPageNumberPrefix(c.index), c.prefix);
  }
  // A page number less the first page's: past the last page too, and held at
  // the bounds where the difference would overflow.
  EXPECT_EQ(helper.toPageIndex(3), 2);
  EXPECT_EQ(helper.toPageIndex(0), -1);
  EXPECT_EQ(helper.toPageIndex(20), 19);
  EXPECT_EQ(helper.toPageIndex(INT32_MIN), INT32_MIN);
  EXPECT_EQ(helper.toPageIndex(INT32_MAX), INT32_MAX - 1);
  takeLog();
  // Out of range: the first page's number plus the index, and an error entry.
  EXPECT_EQ(helper.getPageNumber(7), 8);
  EXPECT_NE(takeLog().find("Invalid page index requested index: 7 count: 5"), std::string::npos);
  EXPECT_EQ(helper.getPageNumberPrefix(-1), L"");
  EXPECT_NE(takeLog().find("Invalid page index requested index: -1 count: 5"), std::string::npos);
}

TEST_F(DocumentHelperPages, PageAndPasteboardRectangles) {
  Doc doc = makeDocument({1, 2});
  inZOLTDocumentHelper helper(doc.ref);
  double top, left, right, bottom;
  // Page 0 is the only page of spread 0 (origin 0, 0); only top and left margins apply.
  ASSERT_TRUE(helper.getPageDimensions(top, left, right, bottom, 0));
  EXPECT_DOUBLE_EQ(top, -396 + 36);
  EXPECT_DOUBLE_EQ(left, -306 + 36);
  EXPECT_DOUBLE_EQ(right, 306);
  EXPECT_DOUBLE_EQ(bottom, 396);
  // Page 2 is the right page of spread 1, 1000 points lower.
  ASSERT_TRUE(helper.getPageDimensions(top, left, right, bottom, 2));
  EXPECT_DOUBLE_EQ(top, 1000 - 396 + 36);
  EXPECT_DOUBLE_EQ(left, 0 + 36);
  EXPECT_DOUBLE_EQ(right, 612);

  struct Case {
    int32 spreadIndex;
    PMRect expected;
  } cases[] = {{0, doc.bounds(doc.spread(0))}, {1, doc.bounds(doc.spread(1))}, {2, doc.bounds(doc.spread(0))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spreadIndex);
    ASSERT_TRUE(helper.getPasteboardDimensions(top, left, right, bottom, c.spreadIndex));
    EXPECT_EQ(PMRect(left, top, right, bottom), c.expected);
  }
  // A negative index names no spread (an item without one), so nothing is
  // measured on the first spread instead.
  takeLog();
  EXPECT_FALSE(helper.getPasteboardDimensions(top, left, right, bottom, -1));
  EXPECT_NE(takeLog().find("nthSpreadGeom"), std::string::npos);
  // No such page: an assertion and false.
  EXPECT_FALSE(helper.getPageDimensions(top, left, right, bottom, 3));
  EXPECT_NE(takeLog().find("pageGeom"), std::string::npos);
}

TEST_F(DocumentHelperPages, CreatePageAppendsToTheLastSpreadWithItsMaster) {
  Doc doc = makeDocument({1, 2});
  UID body = doc.newMaster("B", "Body", 2);
  ASSERT_NE(body, kInvalidUID);
  inZOLTDocumentHelper helper(doc.ref);
  helper.applyMasterPage(L"B-Body", 2);
  ASSERT_EQ(masterOf(doc, 2), body);

  EXPECT_EQ(undoEntriesOf([&] { EXPECT_TRUE(helper.createPage()); }), 1);
  EXPECT_EQ(doc.pages(), 4);
  EXPECT_EQ(query<ISpread>(doc.at(doc.spread(1)))->GetNumPages(), 3);
  EXPECT_EQ(masterOf(doc, 3), body);

  // A last page without master gives a page without master.
  InterfacePtr<IMasterPage>(doc.at(doc.page(3)))->SetMasterSpreadUID(kInvalidUID);
  EXPECT_TRUE(helper.createPage());
  EXPECT_EQ(masterOf(doc, 4), kInvalidUID);

  abortAfter([&] { EXPECT_TRUE(helper.createPage()); });
  EXPECT_EQ(doc.pages(), 5);
}

TEST_F(DocumentHelperPages, InsertPagesFollowTheGivenPageWithItsMaster) {
  Doc doc = makeDocument({2, 1});
  UID body = doc.newMaster("B", "Body", 1);
  inZOLTDocumentHelper helper(doc.ref);
  helper.applyMasterPage(L"B-Body", 1);
  UID second = doc.page(1), third = doc.page(2);

  EXPECT_TRUE(helper.insertPages(2, 1));
  ASSERT_EQ(doc.pages(), 5);
  EXPECT_EQ(query<ISpread>(doc.at(doc.spread(0)))->GetNumPages(), 4);
  EXPECT_EQ(doc.page(1), second);
  EXPECT_EQ(masterOf(doc, 2), body);
  EXPECT_EQ(masterOf(doc, 3), body);
  EXPECT_EQ(doc.page(4), third);

  // A page index past the end: nothing inserted.
  takeLog();
  EXPECT_FALSE(helper.insertPages(1, 9));
  EXPECT_EQ(doc.pages(), 5);
  EXPECT_NE(takeLog().find("software assert"), std::string::npos);
}

TEST_F(DocumentHelperPages, PageEventsCloseAroundTheCommandOnly) {
  using E = dtpZOLTLogicEvent;
  Doc doc = makeDocument({1, 2});
  inZOLTDocumentHelper helper(doc.ref);
  // UID 0 of the database holds no spreads or pages.
  inZOLTDocumentHelper noPages(UIDRef(doc.db(), kInvalidUID));
  auto withoutPageData = [] {
    zhost::testing::removeInterfaceFromClass(ClassID(kNewPageCmdBoss), PMIID(INewPageCmdData::kDefaultIID));
  };
  struct Case {
    const char* what;
    std::function<bool()> call;
    bool result;
    std::vector<int> events;
    std::function<void()> prepare;
  } cases[] = {
      {"page appended", [&] { return helper.createPage(); }, true, {E::kBeforeAddPage, E::kAfterAddPage}, {}},
      {"pages inserted", [&] { return helper.insertPages(1, 0); }, true,
       {E::kBeforeInsertPages, E::kAfterInsertPages}, {}},
      // Refused before the command: no closing event.
      {"no spread to append to", [&] { return noPages.createPage(); }, false, {E::kBeforeAddPage}, {}},
      {"no page to insert after", [&] { return helper.insertPages(1, 9); }, false, {E::kBeforeInsertPages}, {}},
      // A command that cannot be set up is never processed: no closing event either.
      {"no page data to append with", [&] { return helper.createPage(); }, false, {E::kBeforeAddPage},
       withoutPageData},
      {"no page data to insert with", [&] { return helper.insertPages(1, 0); }, false, {E::kBeforeInsertPages},
       withoutPageData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.prepare) c.prepare();
    std::vector<int> seen;
    LogicEventObserver observer([&](E& event) { seen.push_back(event.getType()); });
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(seen, c.events);
  }
}

TEST_F(DocumentHelperPages, MastersByName) {
  Doc doc = makeDocument({1, 1});
  UID first = doc.newMaster("B", "Body", 1);
  UID later = doc.newMaster("B", "Body", 1);
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_EQ(helper.getMasterPageName(0), L"A-Master");

  helper.applyMasterPage(L"B-Body", 1);
  EXPECT_NE(first, later);
  EXPECT_EQ(masterOf(doc, 1), later);  // the later master of one name wins
  EXPECT_EQ(helper.getMasterPageName(1), L"B-Body");
  EXPECT_EQ(masterOf(doc, 0), doc.master(0));

  takeLog();
  helper.applyMasterPage(L"C-Cover", 1);
  EXPECT_NE(takeLog().find("Master spread name not found C-Cover to page index 1"), std::string::npos);
  EXPECT_EQ(masterOf(doc, 1), later);
  helper.applyMasterPage(L"A-Master", 2);
  EXPECT_NE(takeLog().find("Invalid page index 2 (max 2)"), std::string::npos);

  // A direct change, undone with the caller's sequence.
  abortAfter([&] { helper.applyMasterPage(L"A-Master", 1); });
  EXPECT_EQ(masterOf(doc, 1), later);
}

TEST_F(DocumentHelperPages, PageIndexOfASpreadSide) {
  Doc doc = makeDocument({1, 2, 3});
  inZOLTDocumentHelper helper(doc.ref);
  struct Case {
    int32 spread;
    bool side;
    int32 expected;
    const char* log;  // expected in the log when not empty
  } cases[] = {
      {2, true, 1, ""},    {2, false, 2, ""}, {3, true, 3, ""},  {3, false, 5, ""},
      {99, true, 0, "Requested page not found 1, 1"},  // out of range: spread 1, whose only page is of kind 1
      {0, false, 0, "Requested page not found 1, 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spread);
    takeLog();
    EXPECT_EQ(helper.getPageIndex(c.spread, c.side, false), c.expected);
    if (*c.log) {
      EXPECT_NE(takeLog().find(c.log), std::string::npos);
    }
  }
  EXPECT_EQ(helper.getPageIndex(1, true, true), 0);
  EXPECT_NE(takeLog().find("getPageIndex() page not found"), std::string::npos);
}

TEST_F(DocumentHelperPages, PageHeight) {
  Doc doc = makeDocument({1, 2});
  inZOLTDocumentHelper helper(doc.ref);
  EXPECT_DOUBLE_EQ(helper.resizeToAllowPageBelowMargin(), 792);
  // The same height within 1e-8 issues no command.
  EXPECT_EQ(undoEntriesOf([&] { helper.setPageHeight(792 + 1e-9); }), 0);
  EXPECT_EQ(undoEntriesOf([&] { helper.setPageHeight(500); }), 1);
  EXPECT_DOUBLE_EQ(helper.resizeToAllowPageBelowMargin(), 500);
  EXPECT_DOUBLE_EQ(query<IGeometry>(doc.at(doc.page(2)))->GetPathBoundingBox().Width(), 612);
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_DOUBLE_EQ(helper.resizeToAllowPageBelowMargin(), 792);
}

TEST_F(DocumentHelperPages, ClosedDocumentAnswersNeutrally) {
  Doc doc = makeDocument({1, 2});
  inZOLTDocumentHelper helper(doc.ref);
  zhost::Documents::close(doc.db());
  takeLog();
  EXPECT_EQ(helper.getNumPages(), 0);
  EXPECT_EQ(helper.getNumSpreads(), 0);
  EXPECT_EQ(helper.getMasterPageName(0), L"");
  EXPECT_FALSE(helper.createPage());
  EXPECT_FALSE(helper.insertPages(1, 0));
  EXPECT_NE(takeLog().find("software assert"), std::string::npos);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}
