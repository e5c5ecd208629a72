// The engine on its destination: construction from the request, the document
// made from the publication template, the template applied to new pages, and
// the place position moved by the placement rules.

#include "AutopageFixture.h"

using ::testing::HasSubstr;

// Runs engines against a destination document and reads the outcome back from its pages. The first
// two tests build the engine with makeEngine, because they look at it before a document exists;
// the others start from engineWithDocument, which already has one. From there a test sets section
// data, layer map, counters or position through the fixture's accessors, makes the call under test
// and compares columns, page numbers, template items and position. Expected positions are read
// from the page itself through columnStart, so they follow the template instead of fixed numbers.
class AutopagePlacesTest : public dtpAutoPlaceHandler2Test {
 protected:
  // Left and top of a column of a page of the destination.
  static dtpDocPoint columnStart(Engine& e, int32_t page, std::size_t column) {
    const dtpPagePlaceData data = columnsOf(e, page);
    // A column the page does not have gives a default point, so a wrong column count shows up as a
    // failed comparison and not as a read past the vector.
    return column < data.columns.size() ? dtpDocPoint{data.columns[column].left, data.columns[column].top}
                                        : dtpDocPoint{};
  }
  // Counts the items whose FT is 1, which the tests take as the mark of a template copy. The
  // pointers in the set belong to this function: each is deleted in the same pass, counted or not,
  // so nothing may keep them.
  static std::size_t templateItemsOn(Engine& e, int32_t page) {
    std::set<dtpPageItem*> items = getItemsOnPage(e.getDestDoc().getDocumentHelper(), page);
    std::size_t count = 0;
    for (dtpPageItem* item : items) {
      if (item->getZOLTPageItemData().FT == 1) ++count;
      delete item;
    }
    return count;
  }
};

TEST_F(AutopagePlacesTest, ConstructionTakesTheRequest) {
  struct Case {
    const char* name;
    std::wstring request;
    std::wstring sectionID;
    int32_t nth;
  } cases[] = {
      {"no mount entries", L"<autopage2 V=\"VER-STD\"/>", L"", 0},
      {"a whole section first", L"<autopage2 V=\"VER-STD\"><mount sectionID=\"SEC-AUTOPAGE\"/></autopage2>",
       L"SEC-AUTOPAGE", 0},
      {"from the fourth item",
       L"<autopage2 V=\"VER-STD\"><mount sectionID=\"SEC-AUTOPAGE\" mountNth=\"3\"/><mount sectionID=\"S2\"/>"
       L"</autopage2>",
       L"SEC-AUTOPAGE", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = makeEngine(c.request);
    EXPECT_EQ(engine->getItemColumnLocation().getSectionID(), c.sectionID);
    // The position comes from the first mount entry alone: the entry for S2 leaves no trace.
    // Counting starts at 0, so mountNth 3 is the fourth item, and an entry without mountNth starts
    // at 0.
    EXPECT_EQ(engine->getItemColumnLocation().getNth(), c.nth);
    EXPECT_EQ(engine->getItemColumnLocation().getCachedPageIndex(), -1);
    EXPECT_EQ(engine->getDestDoc().getDocumentHelper(), nullptr) << "made when the first item is mounted";
    EXPECT_EQ(version(*engine).versionObjectID, L"VER-STD");
    EXPECT_EQ(engine->getPlaceData().getVersionDetails().size(), 1u);
    EXPECT_EQ(engine->getLayerMap(), (dtpLayerMap{{L"Products", {L"Products"}}}));
    // Out of place, snapping follows the application's SC setting; the in-place engine further
    // down has it on.
    EXPECT_EQ(engine->getPlaceData().getSnapToColumn(), indtpZOLTUtils::getZOLTAppDataHolder().SC);
  }

  // In place: the caller's document, never the actual document, and snapped to columns.
  PageItemDocument callers("callers");
  dtpDocument destination(new inZOLTDocumentHelper(callers.doc));
  server->clearRequests();
  auto engine = makeEngine(L"<autopage2 V=\"VER-STD\" actualDocID=\"DOC-GARDEN\"/>", true, &destination, 0);
  // Addresses are compared: the engine must work on the caller's own object, not on a copy of it.
  EXPECT_EQ(&engine->getDestDoc(), &destination);
  EXPECT_TRUE(engine->getPlaceData().getSnapToColumn());
  EXPECT_FALSE(engine->getParams().fActualDocMissing);
  EXPECT_FALSE(alerted("Actual document not found"));

  // An actual document the server does not have is reported and remembered.
  engine.reset();
  auto missing = makeEngine(L"<autopage2 V=\"VER-STD\" actualDocID=\"DOC-NONE\"/>");
  EXPECT_TRUE(missing->getParams().fActualDocMissing);
  EXPECT_TRUE(alerted("Actual document not found"));
}

TEST_F(AutopagePlacesTest, TheNewDocumentIsOnePageOfThePublicationTemplate) {
  auto engine = makeEngine(L"<autopage2 V=\"VER-STD\" firstPage=\"7\"/>");
  // Empties the log, so that the text checked below can only come from the call that follows.
  takeLog();
  // Called before a section is started, this fails its check on the current section data, logs
  // that and leaves the destination without a helper.
  engine->createDocFromPubTemplate();
  EXPECT_EQ(engine->getDestDoc().getDocumentHelper(), nullptr) << "no section yet";
  EXPECT_THAT(takeLog(), HasSubstr("!fCurrentSectionData.empty()"));

  startSection(*engine);
  EXPECT_EQ(section(*engine).fItems.size(), 100u);
  EXPECT_EQ(section(*engine).fItems[99], dtpZOLTObjectRef(L"AP-100", L"Product"));
  EXPECT_EQ(section(*engine).fSectionName, L"Autopage section");
  engine->createDocFromPubTemplate();
  dtpDocumentHelper* helper = engine->getDestDoc().getDocumentHelper();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->getNumPages(), 1);
  EXPECT_EQ(helper->getPageNumber(0), 7) << "the section starts at the first page asked for";
  EXPECT_EQ(engine->getPageNumber(), 7);
  EXPECT_EQ(section(*engine).fSectionStart, 7);
  // The first page is used up: 7 has moved into the page number and the section start, and the
  // request's value falls back to 0.
  EXPECT_EQ(params(*engine).fFirstPage, 0);
  EXPECT_EQ(columnsOf(*engine, 0).columns.size(), 2u);
  // The place position is the top left of the page's margins.
  dtpPageInfo info;
  ASSERT_TRUE(helper->getPageInfo(info, 0));
  EXPECT_DOUBLE_EQ(position(*engine).x, info.margin.left);
  EXPECT_DOUBLE_EQ(position(*engine).y, info.margin.top);
  EXPECT_EQ(templateItemsOn(*engine, 0), 1u);

  // A second call keeps the document.
  engine->createDocFromPubTemplate();
  // The same pointer as before shows that no second document was made.
  EXPECT_EQ(engine->getDestDoc().getDocumentHelper(), helper);
}

TEST_F(AutopagePlacesTest, ThePublicationTemplateIsAppliedToAPage) {
  auto engine = engineWithDocument();
  // Page 1 is a right page: the template's second spread gives it three
  // columns and no header; the earlier header goes.
  section(*engine).fRightSpread = 2;
  // Spread numbers count from 1: 2 picks the three-column spread without a header, 1 the
  // two-column spread with one.
  engine->applyPubTemplateToPage(0);
  EXPECT_EQ(columnsOf(*engine, 0).columns.size(), 3u);
  EXPECT_EQ(templateItemsOn(*engine, 0), 0u);

  section(*engine).fRightSpread = 1;
  engine->applyPubTemplateToPage(0);
  EXPECT_EQ(columnsOf(*engine, 0).columns.size(), 2u);
  EXPECT_EQ(templateItemsOn(*engine, 0), 1u);
  // Applied again, the earlier copy is replaced.
  engine->applyPubTemplateToPage(0);
  EXPECT_EQ(templateItemsOn(*engine, 0), 1u);

  // A template layer maps onto itself; an entry left without a target goes.
  layerMap(*engine) = {{L"Base", {L"Products"}}};
  engine->applyPubTemplateToPage(0);
  EXPECT_EQ(templateItemsOn(*engine, 0), 1u);
  layerMap(*engine).clear();
  // The earlier copy is removed even though nothing replaces it, so the count drops from 1 to 0
  // instead of staying at 1.
  engine->applyPubTemplateToPage(0);
  EXPECT_EQ(templateItemsOn(*engine, 0), 0u) << "an empty layer map copies nothing";

  takeLog();
  // Closing leaves the destination without a helper; applying the template must then log the
  // failed check and return.
  engine->getDestDoc().close(false);
  engine->applyPubTemplateToPage(0);
  EXPECT_THAT(takeLog(), HasSubstr("fDestDoc.getDocumentHelper()"));
}

TEST_F(AutopagePlacesTest, PlacementRulesMoveThePosition) {
  // The page start, as placed by a previous rule, and whether a page is added.
  struct Case {
    const char* name;
    int rule;
    // Offsets from the top left of the first column. Up to 0.005 on either axis still counts as
    // the page start, while 0.006 on one axis alone is already off it.
    double dx;
    double dy;
    // Pages in the document afterwards. From page 1, the next odd page is page 3, so rule 4 below
    // the start adds two pages and ends at index 2. At the start, page 1 is itself an odd page
    // with nothing placed above, and it is kept.
    int32_t pages;
    int32_t pageIndex;
    bool changed;
  } cases[] = {
      {"next page at the page start", 2, 0.004, 0.005, 1, 0, false},
      {"next page below the start", 2, 0, 0.006, 2, 1, true},
      {"next page right of the start", 2, 0.006, 0, 2, 1, true},
      {"next even page from page 1", 3, 0, 0, 2, 1, true},
      {"next odd page from page 1 at its start", 4, 0, 0, 1, 0, false},
      {"next odd page from page 1 below the start", 4, 0, 10, 3, 2, true},
      {"no rule", 0, 0, 10, 1, 0, false},
      {"an unknown rule", 8, 0, 10, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = engineWithDocument();
    const dtpDocPoint start = columnStart(*engine, 0, 0);
    moveTo(*engine, start.x + c.dx, start.y + c.dy);
    EXPECT_EQ(engine->ensurePlaceLocation(c.rule), c.changed);
    EXPECT_EQ(pageCount(*engine), c.pages);
    EXPECT_EQ(engine->getCurrentPageIndex(), c.pageIndex);
    if (c.changed) {
      // Read only after the call, since the page may not have existed before it.
      const dtpDocPoint now = columnStart(*engine, c.pageIndex, 0);
      EXPECT_DOUBLE_EQ(position(*engine).x, now.x);
      EXPECT_DOUBLE_EQ(position(*engine).y, now.y);
      EXPECT_EQ(engine->getColumn(), 0u);
      EXPECT_EQ(engine->getNthOnPage(), 0);
      EXPECT_EQ(engine->getPageNumber(), c.pageIndex + 1);
    } else {
      // A position that counts as the start is left as it is: the 0.005 is kept, not snapped away.
      EXPECT_DOUBLE_EQ(position(*engine).y, start.y + c.dy);
    }
  }
}

TEST_F(AutopagePlacesTest, NextColumnThenNextPage) {
  auto engine = engineWithDocument();
  const dtpDocPoint first = columnStart(*engine, 0, 0);
  // At the top of a column nothing moves.
  EXPECT_FALSE(engine->ensurePlaceLocation(1));
  EXPECT_DOUBLE_EQ(position(*engine).x, first.x);

  // Nothing is mounted here, so the counters are set by hand to values that show which of them a
  // move resets.
  nthOnPage(*engine) = 3;
  nthInColumn(*engine) = 2;
  moveTo(*engine, first.x, first.y + 100);
  // The position moves to the second column, yet the answer is false: true stands for a change of
  // page, not for any move.
  EXPECT_FALSE(engine->ensurePlaceLocation(1));
  const dtpDocPoint second = columnStart(*engine, 0, 1);
  EXPECT_DOUBLE_EQ(position(*engine).x, second.x);
  EXPECT_DOUBLE_EQ(position(*engine).y, second.y);
  EXPECT_EQ(engine->getColumn(), 1u);
  EXPECT_EQ(engine->getNthInColumn(), 0);
  // A new column resets the count in the column (2 to 0) but keeps the count on the page (3),
  // which goes back to 0 only with the new page below.
  EXPECT_EQ(engine->getNthOnPage(), 3);

  // Below the top of the last column: the first column of a new page.
  moveTo(*engine, second.x, second.y + 50);
  nthInColumn(*engine) = 4;
  EXPECT_TRUE(engine->ensurePlaceLocation(1));
  EXPECT_EQ(pageCount(*engine), 2);
  EXPECT_EQ(engine->getCurrentPageIndex(), 1);
  EXPECT_EQ(engine->getColumn(), 0u);
  EXPECT_EQ(engine->getNthInColumn(), 0);
  EXPECT_EQ(engine->getNthOnPage(), 0);
  EXPECT_EQ(engine->getPageNumber(), 2);
  const dtpDocPoint next = columnStart(*engine, 1, 0);
  EXPECT_DOUBLE_EQ(position(*engine).x, next.x);
  EXPECT_DOUBLE_EQ(position(*engine).y, next.y);
}

// Rules 5 to 7 never add a page here. At the start of page 1 the page is kept and, for an even
// document, renumbered from 1 to 2; elsewhere the engine is told to stop paginating and the number
// stays 1.
TEST_F(AutopagePlacesTest, NewDocumentRules) {
  struct Case {
    const char* name;
    int rule;
    bool atStart;
    bool stop;
    int64_t sectionStart;
  } cases[] = {
      {"new document at the start of page 1", 5, true, false, 1},
      {"new document elsewhere", 5, false, true, 1},
      {"new even document at the start", 6, true, false, 2},
      {"new even document elsewhere", 6, false, true, 1},
      {"new odd document at the start of an odd page", 7, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = engineWithDocument();
    // Gives left pages a spread with another column count, so that renumbering page 1 to 2 must
    // also bring the template's left spread: three columns instead of two.
    section(*engine).fLeftSpread = 2;
    const dtpDocPoint start = columnStart(*engine, 0, 0);
    moveTo(*engine, start.x, start.y + (c.atStart ? 0 : 40));
    // The answer is false even when the engine is to stop, so a caller has to ask
    // getStopPaginating as well.
    EXPECT_FALSE(engine->ensurePlaceLocation(c.rule));
    EXPECT_EQ(engine->getStopPaginating(), c.stop);
    EXPECT_EQ(section(*engine).fSectionStart, c.sectionStart);
    EXPECT_EQ(pageCount(*engine), 1);
    dtpDocumentHelper* helper = engine->getDestDoc().getDocumentHelper();
    EXPECT_EQ(helper->getPageNumber(0), c.sectionStart);
    // A left page takes the template's left spread (three columns).
    EXPECT_EQ(columnsOf(*engine, 0).columns.size(), c.sectionStart == 2 ? 3u : 2u);
  }

  // Anywhere on a later page the document part ends.
  auto engine = engineWithDocument();
  const dtpDocPoint start = columnStart(*engine, 0, 0);
  moveTo(*engine, start.x, start.y + 1);
  EXPECT_TRUE(engine->ensurePlaceLocation(2));
  // Rule 2 has just put the position at the top of page 2. On page 1 such a start would keep the
  // document going; on a later page it does not.
  EXPECT_FALSE(engine->ensurePlaceLocation(5));
  EXPECT_TRUE(engine->getStopPaginating());
  EXPECT_EQ(pointToString(dtpDocPoint{1.5, -2}), L"X: 1.5 Y: -2");
}
