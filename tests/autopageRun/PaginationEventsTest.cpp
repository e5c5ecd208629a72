// The engine follows the placements it starts through their events: new
// pages may end a document part, mounted items are recorded with their
// balance records, the place handler's moves over pages and columns are
// tracked, and scripts are told the section being paginated.

#include "AutopageRunFixture.h"
#include "dtpPlaceHandler.h"
#include "dtpTemplateItem.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// A place handler that stands on a page and column, and moves there when
// asked for its next column.
class StandingHandler : public dtpPlaceHandler {
 public:
  // The handler is built without a source for its first base argument; what the tests use is where
  // it stands. Page and column are set here, so a test picks the handler's position in one line
  // and then raises the event itself.
  StandingHandler(dtpDocument* destination, dtpPlaceData* placeData, int64_t pageIndex, int64_t column)
      : dtpPlaceHandler(nullptr, destination, placeData) {
    getPagePlaceData().pageIndex = pageIndex;
    setCurrentColumn(column);
  }
  // Reports success without placing anything, because the tests supply the mounted items
  // themselves.
  bool place() override { return true; }
  bool getNextActiveColumnData(bool, bool, double, double) override {
    // Overwrites the mount position with -1, so a caller that asks for the next column and does
    // not put its own position back is noticed: the relocation and mount tests expect the position
    // they had set.
    getPlaceData()->setMountPosition(-1, -1);
    return true;
  }
};

}  // namespace

// Events are raised on the shared dtpZOLTLogicEvent instance and not on a chosen engine, so the
// loops over cases clear the engines before the next case builds its document. The engine under
// test is the one newEngine() added last, which is why some tests fetch it as engines.back().
class PaginationEventsTest : public dtpAutoPlaceHandler2Test {
 protected:
  dtpZOLTLogicEvent& event() { return dtpZOLTLogicEvent::getInstance(); }
  // The place data of a new engine that keeps balance records (column-handling model 3).
  dtpPlaceData& newBalancingEngine() {
    // The reference points into the engine's own place data, so it holds as long as that engine
    // stays in engines.
    dtpPlaceData& pd = placeData(newEngine(false));
    pd.resetLastPlacedPositionData(0);
    pd.getColumnBalanceState().balanceMode = 3;
    return pd;
  }
  // The cast result is used unchecked: newDocument() must have run, and its helper must be the
  // inZOLT one, since the document reference is read from there.
  UIDRef documentRef() const {
    return dynamic_cast<inZOLTDocumentHelper*>(document->getDocumentHelper())->getDocumentRef();
  }
};

// Checks that a new page is recorded as a part's end when it lies far enough behind the last
// recorded end, and that placing items or running in place keeps the list as it was.
TEST_F(PaginationEventsTest, NewPagesEndADocumentPartOnlyAfterTheSectionsMinimumPages) {
  struct Case {
    const char* what;
    int pages;  // the new page is the last
    // Page indices, counted from 0, that already end a part, where pages above is a count: 6 pages
    // make the new page index 5.
    std::vector<int64_t> ended;
    // States 0 and 1 let a page be recorded, state 2 does not.
    int32_t mountingState;
    bool inPlace;
    std::vector<int64_t> expected;
  };
  // With a minimum of 2 pages and the last end at 3, a fifth page has index 4 and 4 - 3 = 1 is too
  // few, while a sixth has index 5 and 5 - 3 = 2 is enough. The last two rows repeat those 6
  // pages, so nothing but the state or the in-place switch can hold the end back.
  const Case cases[] = {
      {"one page after the last end", 5, {3}, 0, false, {3}},
      {"two pages after the last end", 6, {3}, 0, false, {3, 5}},
      {"no end yet", 3, {}, 1, false, {2}},
      {"already an end", 6, {5}, 0, false, {5}},
      {"placing items", 6, {3}, 2, false, {3}},
      {"in place", 6, {3}, 0, true, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newDocument(c.pages);
    Engine& e = newEngine(c.inPlace);
    section(e).fEmpty = false;
    section(e).fMinPages = 2;
    endedPages(e) = c.ended;
    mountingState(e) = c.mountingState;
    // No page is added here: newDocument() has already made them all, and the event merely reports
    // the last one as new.
    event().raiseAfterAddPage(documentRef());
    EXPECT_THAT(endedPages(e), ElementsAreArray(c.expected));
    engines.clear();
  }
}

// Follows one report of two mounted frames into the balance record, the mount record, the ended
// pages and the mounting state, then a report to an engine that is already in state 2.
TEST_F(PaginationEventsTest, MountedItemsAreRecordedWithOneBalanceRecordAroundThem) {
  newDocument(2);
  dtpPlaceData& pd = newBalancingEngine();
  Engine& e = *engines.back();
  pd.setSection(L"SEC", 4);
  pd.setAutopageMountObject(dtpZOLTObjectRef(L"P-4", L"Product"));
  pd.addObjectPlace(dtpZOLTObjectRef(L"P-4", L"Product"));
  pd.setMountSource(L"T-1");
  // Page 1 is listed as an end beforehand, so that the mount onto it has something to take off the
  // list.
  endedPages(e) = {1};
  dtpPageInfo info;
  document->getDocumentHelper()->getPageInfo(info, 1);

  // The frames overlap in neither height nor left edge, so the record's box has to mix both: left
  // 5 and bottom 150 come from the second, top 20 and right 110 from the first.
  auto first = frame(1, 10, 20, 110, 80, L"P-4", 4);
  auto second = frame(1, 5, 90, 100, 150, L"P-4", 4);
  dtpPageItemIDData ids[] = {dtpPageItemIDData(first.get()), dtpPageItemIDData(second.get())};
  dtpTemplateItem one(first, nullptr), two(second, nullptr);
  dtpZOLTLogicEvent::MountItems items{&one, &two};
  StandingHandler handler(document.get(), &pd, 1, 0);
  event().raiseCompletedMountItems(&items, &handler);

  // The balance page of page 1 holds one record over both items.
  pd.setCurrentBalancePage(1);
  ASSERT_EQ(pd.getLastPlacedPositionDataSize(), 1u);
  const dtpPlaceData::LastPlacedPositionData& record = pd.getLastPlacedPositionDataIndexVal(0);
  // Record positions include the page's own offset, so the bounds are subtracted before comparing
  // with the frame's page coordinates. The width needs no such step: 110 - 5 = 105.
  EXPECT_DOUBLE_EQ(record.x - info.bounds.left, 5);
  EXPECT_DOUBLE_EQ(record.y - info.bounds.top, 20);
  EXPECT_DOUBLE_EQ(record.width, 105);
  EXPECT_DOUBLE_EQ(record.bottom - info.bounds.top, 150);
  // The order in which the two items are listed is left open.
  EXPECT_THAT(record.placedItems, ::testing::UnorderedElementsAreArray(ids));
  EXPECT_EQ(record.itemObject, dtpZOLTObjectRef(L"P-4", L"Product"));
  EXPECT_EQ(record.mountSource, L"T-1");
  EXPECT_EQ(record.sectionObjectID, L"SEC");

  // The items are in the mount record; their page no longer ends a part;
  // the mount ended on another page than it started.
  EXPECT_TRUE(mountRecord(e).hasColumnsFrom(1));
  EXPECT_TRUE(endedPages(e).empty());
  EXPECT_EQ(mountingState(e), 2);
  EXPECT_TRUE(mountedOnOtherPage(e));

  // A second report of the same placement records but moves nothing.
  Engine& again = newEngine(false);
  // State 2 is what the first report left behind in the other engine. Starting from it, the new
  // engine must treat the report as a continuation and not compare the handler's page with its
  // own.
  mountingState(again) = 2;
  auto third = frame(0, 10, 20, 110, 80, L"P-5", 5);
  dtpTemplateItem three(third, nullptr);
  dtpZOLTLogicEvent::MountItems more{&three};
  event().raiseCompletedMountItems(&more, &handler);
  EXPECT_FALSE(mountedOnOtherPage(again));
  EXPECT_TRUE(mountRecord(again).hasColumnsFrom(0));
}

// A split moves the engine to state 2 even if the item offers nothing to measure; the balance
// record is what is left out.
TEST_F(PaginationEventsTest, ASplitItemWithoutAHelperIsRecordedWithoutABalanceRecord) {
  newDocument(2);
  dtpPlaceData& pd = newBalancingEngine();
  Engine& e = *engines.back();
  // Default-built, so it has no helper from which a position could be read.
  dtpPageItem item;
  event().raiseSplitMountedItem(&item);
  EXPECT_EQ(mountingState(e), 2);
  pd.setCurrentBalancePage(0);
  EXPECT_EQ(pd.getLastPlacedPositionDataSize(), 0u);
}

// Clears the balance pages before a mount and again before a split, and expects both to create the
// page they need and to begin counting at 0.
TEST_F(PaginationEventsTest, ItemsMountedWhenNoBalancePageIsLeftStartANewRun) {
  // A re-split took back every record of the run: no balance page is left,
  // and the current balance page names none.
  newDocument(2);
  dtpPlaceData& pd = newBalancingEngine();
  pd.setSection(L"SEC", 4);
  pd.addObjectPlace(dtpZOLTObjectRef(L"P-4", L"Product"));
  // Done after the section and object are set, so the run has its data and lacks just the pages to
  // store records on.
  pd.getColumnBalanceState().balancePages.clear();
  auto placed = frame(1, 10, 20, 110, 80, L"P-4", 4);
  dtpTemplateItem node(placed, nullptr);
  dtpZOLTLogicEvent::MountItems items{&node};
  StandingHandler handler(document.get(), &pd, 1, 0);
  event().raiseCompletedMountItems(&items, &handler);
  pd.setCurrentBalancePage(1);
  ASSERT_EQ(pd.getLastPlacedPositionDataSize(), 1u);
  const dtpPlaceData::LastPlacedPositionData mounted = pd.getLastPlacedPositionDataIndexVal(0);
  // With no earlier record to continue from, the count begins at 0 and both flags stay off.
  EXPECT_EQ(mounted.runCount, 0);
  EXPECT_FALSE(mounted.firstFlag);
  EXPECT_FALSE(mounted.secondFlag);

  // A split item, again with no balance page left.
  pd.getColumnBalanceState().balancePages.clear();
  auto split = frame(1, 10, 90, 110, 150, L"P-4", 4);
  // No handler comes with a split, yet the record is found on balance page 1, the page the frame
  // stands on.
  event().raiseSplitMountedItem(split.get());
  pd.setCurrentBalancePage(1);
  ASSERT_EQ(pd.getLastPlacedPositionDataSize(), 1u);
  EXPECT_EQ(pd.getLastPlacedPositionDataIndexVal(0).runCount, 0);
}

// The engine starts on page 0 and column 0, and the handler's place is compared with that. A
// relocation or mount that changes column or page must move the engine along, while the place
// position stays the engine's own.
TEST_F(PaginationEventsTest, RelocationsAndMountsFollowThePlaceHandler) {
  struct Case {
    const char* what;
    int32_t eventType;
    int64_t page, column;
    int32_t mountingState;
    int32_t expectedPage;
    // Unsigned, so a handler column of -1 shows up as the largest 64-bit value.
    uint64_t expectedColumn;
    // Starts at 5 in each case. Staying in the column keeps 5, relocating elsewhere gives 1
    // because the moved item is already the first there, and a mount that ended elsewhere gives 0.
    int32_t expectedNthInColumn;
    // Relocations leave all 3 pages. A mount that ends on page 1 with nothing recorded there
    // removes pages 1 and 2, so 1 page is left while the engine's current page stays 1, just
    // behind the document's end.
    int32_t pageCountAfter;
  };
  const Case cases[] = {
      {"relocated within the column", dtpZOLTLogicEvent::kAfterRelocateMountItems, 0, 0, 1, 0, 0, 5, 3},
      {"relocated to the next column", dtpZOLTLogicEvent::kAfterRelocateMountItems, 0, 1, 1, 0, 1, 1, 3},
      {"relocated to the next page", dtpZOLTLogicEvent::kAfterRelocateMountItems, 1, 0, 1, 1, 0, 1, 3},
      // The handler stands in no column: the next mount request names none (-1).
      {"relocated out of every column", dtpZOLTLogicEvent::kAfterRelocateMountItems, 0, -1, 1, 0,
       static_cast<uint64_t>(-1), 1, 3},
      {"mounted into the next column", dtpZOLTLogicEvent::kAfterMount, 0, 1, 1, 0, 1, 0, 3},
      // Nothing recorded from the new page on: the pages the handler only
      // stepped onto go.
      {"mounted onto an empty page", dtpZOLTLogicEvent::kAfterMount, 1, 0, 1, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilt for each case, since a mount may take pages away.
    newDocument(3);
    Engine& e = newEngine(false);
    dtpPlaceData& pd = placeData(e);
    pd.setMountPosition(100, 200);
    mountingState(e) = c.mountingState;
    nthInColumn(e) = 5;
    {
      // The inner block ends the handler before engines.clear() destroys the place data it was
      // given.
      StandingHandler handler(document.get(), &pd, c.page, c.column);
      if (c.eventType == dtpZOLTLogicEvent::kAfterMount)
        event().raiseAfterMount(&pd, document.get(), &handler);
      else
        event().raiseAfterRelocateMountItems(nullptr, &handler);
    }
    EXPECT_EQ(currentPage(e), c.expectedPage);
    EXPECT_EQ(e.getColumn(), c.expectedColumn);
    EXPECT_EQ(nthInColumn(e), c.expectedNthInColumn);
    EXPECT_EQ(document->getDocumentHelper()->getNumPages(), c.pageCountAfter);
    EXPECT_DOUBLE_EQ(pd.getX(), 100) << "the place position is the engine's";
    EXPECT_DOUBLE_EQ(pd.getY(), 200);
    engines.clear();
  }
}

// Whether the page has two columns or none, it must end up with the single column of the
// template's model.
TEST_F(PaginationEventsTest, UnderBalancingAMountGivesItsEmptyPageTheTemplatesColumns) {
  struct Case {
    const char* what;
    bool withoutColumns;
  };
  const Case cases[] = {{"a page of two columns", false}, {"a page without columns", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newDocument(2);
    Engine& e = newEngine(false);
    dtpPlaceData& pd = placeData(e);
    // The template's model is one column: the page's first, widened over both.
    dtpPagePlaceData model = columnsOf(1);
    // Widening the first column needs a second one to take the right edge from. The result is
    // wider than either page column, so a match below can come from the model alone.
    ASSERT_EQ(model.columns.size(), 2u);
    model.columns.front().right = model.columns.back().right;
    model.columns.pop_back();
    pd.getTemplateColumnModel() = model;
    pd.getColumnBalanceState().balanceMode = 3;
    if (c.withoutColumns) {
      ASSERT_EQ(host->setPageColumns(1, {}), kSuccess);
    }
    // The engine already stands where the handler does. Otherwise the mount would count as a move
    // to an empty page, which the relocation test shows being removed.
    currentPage(e) = 1;
    // Taken after pop_back(), as a reference into the vector that is left unchanged from here on.
    const dtpPagePlaceData::Column& first = model.columns.front();
    pd.setMountPosition(first.left + 10, first.top + 10);
    {
      StandingHandler handler(document.get(), &pd, 1, 0);
      event().raiseAfterMount(&pd, document.get(), &handler);
    }
    const dtpPagePlaceData page = columnsOf(1);
    ASSERT_EQ(page.columns.size(), 1u);
    // Compares widths, with a small tolerance for the conversion on the way to the page and back.
    EXPECT_NEAR(page.columns.front().right - page.columns.front().left, first.right - first.left, 0.001);
    engines.clear();
  }
}

TEST_F(PaginationEventsTest, AMountFollowsThePlaceHandlerWithoutADestinationDocument) {
  newDocument(3);
  // Built by hand because newEngine() supplies a destination, and this engine has to get a null
  // one.
  engines.push_back(std::make_unique<Engine>(Engine::Params(L"<autopage2 V=\"VER-STD\"/>"), false, nullptr, 0));
  // Drops any alerts that building an engine without a document has raised.
  zhost::testing::clearAlerts();
  Engine& e = *engines.back();
  dtpPlaceData& pd = placeData(e);
  pd.getColumnBalanceState().balanceMode = 3;
  pd.setMountPosition(100, 200);
  nthInColumn(e) = 5;
  {
    // The handler does have a document; the engine must take page and column from it and do
    // without the page work that balance mode 3 brings in the test above.
    StandingHandler handler(document.get(), &pd, 1, 1);
    event().raiseAfterMount(&pd, document.get(), &handler);
  }
  EXPECT_EQ(currentPage(e), 1);
  EXPECT_EQ(e.getColumn(), 1u);
  EXPECT_EQ(nthInColumn(e), 0);
  EXPECT_DOUBLE_EQ(pd.getX(), 100);
  EXPECT_DOUBLE_EQ(pd.getY(), 200);
}

// Asks for the four script values before and after a section is set. The first part of the pair
// tells whether there is a value, so no section gives false with an empty text.
TEST_F(PaginationEventsTest, ScriptsAreToldTheSectionAndItsTopSectionAskedOnce) {
  newDocument(1);
  Engine& e = newEngine(true);
  const std::wstring names[] = {L"parentSectionObjectType", L"parentSectionObjectID", L"topSectionObjectType",
                                L"topSectionObjectID"};
  for (const std::wstring& name : names) EXPECT_EQ(e.getValue(name), std::make_pair(false, std::wstring()));

  section(e) = Engine::SectionData(version(e), dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-GARDEN"), 0);
  ASSERT_FALSE(section(e).empty());
  // Building the section may have asked the server too; those requests must not enter the count
  // below.
  server->clearRequests();
  // The parent and top section are the same here, as SEC-GARDEN has no section above it in the
  // server's answer.
  const std::pair<bool, std::wstring> expected[] = {
      {true, L"PublicationSection"}, {true, L"SEC-GARDEN"}, {true, L"PublicationSection"}, {true, L"SEC-GARDEN"}};
  // Two rounds of four questions make eight, and the second round must be answered from what the
  // first one fetched.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(e.getValue(names[i]), expected[i]) << dtpZOLTStringUtils::toUTF8(names[i]);
  std::size_t paths = 0;
  for (const auto& request : server->requestsTo("/IntegrationAPI/ObjectRetrievalWS"))
    if (request.body.find("getPathsToObject") != std::string::npos) ++paths;
  EXPECT_EQ(paths, 1u);
  // Value names are case-sensitive: a capital P makes this an unknown one.
  EXPECT_EQ(e.getValue(L"ParentSectionObjectID").first, false);
}

// Calls setPlaceData() once for the previous mount and once for the tested one, then checks the
// gap adjustment, the multiplace gap and the balance settings it leaves in the place data.
TEST_F(PaginationEventsTest, AMountInfosGapsAreTakenRelativeToThePreviousMountsGap) {
  newDocument(1);
  dtpDocumentHelper* helper = document->getDocumentHelper();
  auto points = [&](double mm) { return helper->convertMillimetresToPoints(mm); };
  struct Case {
    const char* what;
    double previous;  // the gap of the mount before, -1 for none
    int32_t method;
    double overrideGap;
    double adjust;  // millimetres
  };
  // Methods 2 and 1 take the override minus the previous gap and cut it off at 0: 6 - 4 = 2 is
  // kept by method 2, 4 - 6 = -2 becomes 0 there, and method 1 does the reverse. Method 0 takes
  // the override itself, 3 and not 3 - 4, and an unknown method gives 0.
  const Case cases[] = {
      {"first mount: left as it was", -1, 0, 3, 7},
      {"to at least the gap, from below", 4, 2, 6, 2},
      {"to at least the gap, already above", 6, 2, 4, 0},
      {"to at most the gap, from above", 6, 1, 4, -2},
      {"to at most the gap, already below", 4, 1, 6, 0},
      {"the gap itself", 4, 0, 3, 3},
      {"an unknown method", 4, 5, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine& e = newEngine(true);
    dtpPlaceData& pd = placeData(e);
    // A value no other case expects, so "left as it was" can be told from an adjustment of 0.
    pd.setPreMountGapAdjust(points(7));
    dtpMount::Info info;
    info.object = dtpZOLTObjectRef(L"P-1", L"Product");
    if (c.previous >= 0) {
      // The gap to compare with is the one handed over in the earlier call; the 5 set below for
      // the new mount must not enter the difference.
      info.mountGap = c.previous;
      e.setPlaceData(info, dtpZOLTObjectRef(), true, 0);
    }
    info.overrideGapCalcMethod = c.method;
    info.overrideGap = c.overrideGap;
    info.mountGap = 5;
    info.columnHandlingModel = 3;
    info.balanceGap = 10;
    // The balance gap in points is converted once the placement is done.
    pd.getColumnBalanceState().balanceGap = 14;
    e.setPlaceData(info, dtpZOLTObjectRef(), true, 0);
    EXPECT_NEAR(pd.getPreMountGapAdjust(), points(c.adjust), 1e-9);
    EXPECT_NEAR(pd.getMultiplaceGap(), points(5), 1e-9);
    // The info's model and its gap in millimetres are taken over at once, while the gap in points
    // keeps its old 14.
    EXPECT_EQ(pd.getColumnBalanceState().balanceMode, 3);
    EXPECT_EQ(pd.getColumnBalanceState().balanceGapMM, 10);
    EXPECT_EQ(pd.getColumnBalanceState().balanceGap, 14);
    engines.clear();
  }
}
