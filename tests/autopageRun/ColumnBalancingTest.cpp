// The search of a common column bottom: the first guess from the used
// heights, the moves of the bottom after runs that did or did not fit, and
// giving up.

#include "AutopageRunFixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A placed run as one balance record per frame, in the column of its x.
dtpPlaceData::LastPlacedPositionData recordOf(dtpPageItem& item, const std::wstring& objectID) {
  double l = 0, t = 0, r = 0, b = 0;
  item.getBounds(l, t, r, b, false, false);
  dtpPlaceData::LastPlacedPositionData record;
  record.x = l;
  record.y = t;
  record.width = r - l;
  record.bottom = b;
  record.placedItems.insert(dtpPageItemIDData(&item));
  record.itemObject = dtpZOLTObjectRef(objectID, L"Product");
  record.mountObject = record.itemObject;
  record.mountSource = L"T-1";
  record.sectionObjectID = L"SEC";
  return record;
}

}  // namespace

class ColumnBalancingTest : public dtpAutoPlaceHandler2Test {
 protected:
  void SetUp() override {
    dtpAutoPlaceHandler2Test::SetUp();
    if (HasFatalFailure()) return;
    newDocument(1);
    page = columnsOf(0);
    ASSERT_EQ(page.columns.size(), 2u);
    page.bottom = 700;
  }
  // A search already under way on the first balance page of page 0.
  Engine& searching(double bottom) {
    Engine& e = newEngine(true);
    dtpPlaceData::ColumnBalanceState& b = placeData(e).getColumnBalanceState();
    placeData(e).resetLastPlacedPositionData(0);
    b.balancingActive = true;
    b.balanceMode = 3;
    b.balanceStartY = 100;
    placeData(e).setAutopageMountObject(dtpZOLTObjectRef(L"P-1", L"Product"));
    balance(e).fBalancePageBottom = bottom;
    balance(e).fColumnToBalanceFrom = 1;
    balance(e).fBalanceAttempts = 1;
    balance(e).fRestartPoint = dtpDocPoint{40, 100};
    return e;
  }

  dtpPagePlaceData page;
};

TEST_F(ColumnBalancingTest, BottomMovesDownOnFailuresAndBackUpByHalvesUntilWithinAPoint) {
  Engine& e = searching(300);
  int balanced = 0;
  LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
    if (event.getType() == dtpZOLTLogicEvent::kAfterColumnBalancing) ++balanced;
  });
  dtpPlaceData& pd = placeData(e);
  struct Step {
    bool fits;
    double bottom;  // imposed for the next attempt
    bool finished;
  };
  // A quarter of the way to the page bottom first, then halves.
  const Step steps[] = {{false, 400, false},      {false, 550, false},      {true, 475, false},
                        {false, 512.5, false},    {true, 493.75, false},    {true, 484.375, false},
                        {true, 479.6875, false},  {true, 477.34375, false}, {true, 476.171875, false},
                        {true, 476.171875, true}};
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(++n);
    pd.setMountPosition(300, 300);
    pd.getColumnBalanceState().outOfSpace = !step.fits;
    const bool done = e.doColumnBalancing(*document, pd, page);
    EXPECT_EQ(done, step.finished);
    EXPECT_DOUBLE_EQ(balance(e).fBalancePageBottom, step.bottom);
    if (step.finished) break;
    EXPECT_DOUBLE_EQ(pd.getColumnBalanceState().balancedBottom, step.bottom);
    EXPECT_TRUE(balance(e).fRestartPending);
    EXPECT_DOUBLE_EQ(pd.getX(), 40) << "every attempt restarts from the restart point";
    EXPECT_DOUBLE_EQ(pd.getY(), 100);
  }
  EXPECT_EQ(balanced, 1);
  EXPECT_FALSE(pd.getColumnBalanceState().balancingActive);
  EXPECT_EQ(balance(e).fBalanceAttempts, 0);
  EXPECT_FALSE(balance(e).fBottomSearchActive);
  EXPECT_EQ(balance(e).fColumnToBalanceFrom, 2);
  EXPECT_TRUE(alertTexts().empty()) << ::testing::PrintToString(alertTexts());
}

TEST_F(ColumnBalancingTest, FittingBeforeAnyFailureEndsTheColumnAtOnce) {
  Engine& e = searching(300);
  EXPECT_TRUE(e.doColumnBalancing(*document, placeData(e), page));
  EXPECT_DOUBLE_EQ(balance(e).fBalancePageBottom, 300);
  EXPECT_FALSE(placeData(e).getColumnBalanceState().balancingActive);
}

TEST_F(ColumnBalancingTest, GivesUpAfterAHundredAttemptsOrAtThePageBottom) {
  struct Case {
    const char* what;
    int attempts;
    double bottom;
    bool searching;
    double upper;
    int failuresToGiveUp;
    const char* alert;
  };
  const Case cases[] = {
      {"hundredth attempt", 100, 300, true, 600, 1, "Tried 100 times to balance object P-1, giving up."},
      {"failing at the upper bound", 5, 600, true, 600, 1,
       "Reached the bottom of the page and unable to balance object P-1, giving up."},
      // Less than a point below the bound the bottom becomes the bound.
      {"last point before the bound", 5, 698.5, true, 700, 2,
       "Reached the bottom of the page and unable to balance object P-1, giving up."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zhost::testing::clearAlerts();
    Engine& e = searching(c.bottom);
    balance(e).fBalanceAttempts = c.attempts;
    balance(e).fBottomSearchActive = c.searching;
    balance(e).fUpperBottom = c.upper;
    balance(e).fLowerBottom = 200;
    for (int i = 1; i <= c.failuresToGiveUp; ++i) {
      placeData(e).getColumnBalanceState().outOfSpace = true;
      const bool gaveUp = e.columnBalancingHasFailed(*document, placeData(e), page);
      EXPECT_EQ(gaveUp, i == c.failuresToGiveUp);
      if (!gaveUp) {
        EXPECT_DOUBLE_EQ(balance(e).fBalancePageBottom, c.upper);
      }
    }
    ASSERT_EQ(alertTexts().size(), 1u) << ::testing::PrintToString(alertTexts());
    EXPECT_THAT(alertTexts()[0], HasSubstr(c.alert));
    EXPECT_FALSE(placeData(e).getColumnBalanceState().balancingActive);
    EXPECT_FALSE(placeData(e).getColumnBalanceState().outOfSpace);
    EXPECT_FALSE(balance(e).fRestartPending);
    EXPECT_EQ(balance(e).fBalanceAttempts, 0);
  }
}

TEST_F(ColumnBalancingTest, FirstAttemptTakesTheRunBackAndImposesTheAverageHeight) {
  Engine& e = newEngine(true);
  dtpPlaceData& pd = placeData(e);
  pd.resetLastPlacedPositionData(0);
  dtpPlaceData::ColumnBalanceState& b = pd.getColumnBalanceState();
  b.balanceMode = 3;
  b.balanceStartY = page.columns[0].top + 10;
  b.balanceStartObject = dtpZOLTObjectRef(L"P-1", L"Product");
  b.balanceStartMountSource = L"T-1";
  b.balanceStartSection = L"SEC";
  balance(e).fColumnToBalanceFrom = 1;
  const double left1 = page.columns[0].left, left2 = page.columns[1].left;
  const double top = b.balanceStartY;
  dtpPageInfo info;
  document->getDocumentHelper()->getPageInfo(info, 0);
  auto onPage = [&](double x) { return x - info.bounds.left; };
  auto down = [&](double y) { return y - info.bounds.top; };
  // Used heights 300.2 and 100: on average 200.1, so 201 below the start.
  auto first = frame(0, onPage(left1), down(top), onPage(left1) + 50, down(top) + 300.2, L"P-1");
  auto second = frame(0, onPage(left2), down(top), onPage(left2) + 50, down(top) + 100, L"P-2", 1);
  auto other = frame(0, onPage(left2), down(top) + 150, onPage(left2) + 50, down(top) + 180, L"P-9", 9);
  pd.addLastPlacedPositionData(recordOf(*first, L"P-1"));
  pd.addLastPlacedPositionData(recordOf(*second, L"P-2"));
  ASSERT_EQ(itemCount(), 3);

  EXPECT_FALSE(e.makeInitialBalanceAttempt(*document, pd, page, L""));
  EXPECT_DOUBLE_EQ(balance(e).fBalancePageBottom, top + 201);
  EXPECT_DOUBLE_EQ(b.balancedBottom, top + 201);
  EXPECT_DOUBLE_EQ(page.columns[0].bottom, top + 201);
  EXPECT_DOUBLE_EQ(page.columns[1].bottom, top + 201);
  EXPECT_TRUE(b.balancingActive);
  EXPECT_EQ(balance(e).fBalanceAttempts, 1);

  // The run is taken back: its frames, its records; it restarts at its top
  // with the object that started it.
  EXPECT_EQ(itemCount(), 1) << "only the frame of another object stays";
  EXPECT_EQ(pd.getLastPlacedPositionDataSize(), 0u);
  EXPECT_TRUE(balance(e).fRestartPending);
  EXPECT_EQ(balance(e).fRestartObject, dtpZOLTObjectRef(L"P-1", L"Product"));
  EXPECT_EQ(balance(e).fRestartMountSource, L"T-1");
  EXPECT_DOUBLE_EQ(balance(e).fRestartPoint.x, left1);
  EXPECT_DOUBLE_EQ(balance(e).fRestartPoint.y, top);
  EXPECT_DOUBLE_EQ(pd.getY(), top);
}

TEST_F(ColumnBalancingTest, RecordsBelongToTheColumnTheirLeftEdgeIsInWithHalfAPointToSpare) {
  Engine& e = newEngine(true);
  dtpPlaceData& pd = placeData(e);
  pd.resetLastPlacedPositionData(0);
  const double left2 = page.columns[1].left;
  for (double x : {page.columns[0].left, left2 - 0.4, left2 - 0.6, left2 + 20}) {
    dtpPlaceData::LastPlacedPositionData record;
    record.x = x;
    pd.addLastPlacedPositionData(record);
  }
  EXPECT_THAT(Engine::getItemsInColumn(1, pd, page), ElementsAre(0u));
  EXPECT_THAT(Engine::getItemsInColumn(2, pd, page), ElementsAre(1u, 3u));
  EXPECT_TRUE(Engine::getItemsInColumn(0, pd, page).empty());
  EXPECT_TRUE(Engine::getItemsInColumn(3, pd, page).empty());
  EXPECT_THAT(logText(), HasSubstr("getItemsInColumn WARNING Illegal columnNumber has been supplied column(-1) "
                                   "columns on page(2)"));
}

TEST_F(ColumnBalancingTest, ABalanceFromAStartNodeStartsInTheColumnUnderItsX) {
  struct Case {
    const char* what;
    double x;
    int64_t column;
    bool unknown;
  };
  const Case cases[] = {
      {"in the second column", page.columns[1].left + 20, 2, false},
      {"half a point left of the second column", page.columns[1].left - 0.5, 2, false},
      {"right of every column", page.columns[1].right + 40, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine& e = newEngine(true);
    dtpPlaceData& pd = placeData(e);
    pd.resetLastPlacedPositionData(0);
    pd.getColumnBalanceState().balanceMode = 3;
    pd.getColumnBalanceState().balanceStartX = c.x;
    balance(e).fStartFromStartNode = true;
    takeLog();
    EXPECT_FALSE(e.columnBalancingStart(*document, pd, page));
    EXPECT_EQ(balance(e).fColumnToBalanceFrom, c.column);
    const std::string log = takeLog();
    EXPECT_EQ(log.find("CAN'T CALCULATE COLUMN OF POINT ON PAGE!!!!") != std::string::npos, c.unknown) << log;
    EXPECT_THAT(log, HasSubstr("Balancing from a reflow calc column(" + std::to_string(c.column) + ")"));
  }
}

// A due balance, before or after placing, starts only when every record of
// the run fits a column, with half a point to spare on either side; a record
// that fits none drops it with the alerts that say which and where.
TEST_F(ColumnBalancingTest, ADueBalanceIsDroppedWhenARecordFitsNoColumn) {
  const dtpPagePlaceData::Column first = page.columns[0];
  const double width = first.right - first.left;
  struct Case {
    const char* what;
    double x, width;
    bool fits;
  };
  const Case cases[] = {
      {"within the first column", first.left, width, true},
      {"0.4 points out on either side", first.left - 0.4, page.columns[1].left - first.left + 0.8, true},
      {"0.6 points left of the column", first.left - 0.6, width, false},
      {"across both columns", first.left, width + 20, false},
  };
  for (bool after : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (after ? ", after placing" : ", before placing"));
      zhost::testing::clearAlerts();
      Engine& e = newEngine(true);
      dtpPlaceData& pd = placeData(e);
      pd.resetLastPlacedPositionData(0);
      pd.getColumnBalanceState().balanceMode = 3;
      pd.setAutopageMountObject(dtpZOLTObjectRef(L"P-1", L"Product"));
      pd.setMountPosition(first.left, first.top + 200);
      dtpPlaceData::LastPlacedPositionData record;
      record.x = c.x;
      record.y = first.top + 10;
      record.width = c.width;
      record.bottom = first.top + 100;
      record.itemObject = dtpZOLTObjectRef(L"P-7", L"Product");
      pd.addLastPlacedPositionData(record);
      bool& due = after ? balance(e).fPostMountBalance : balance(e).fPreMountBalance;
      due = true;

      const bool goOn = after ? e.postMountBalance() : e.preMountBalance();
      EXPECT_EQ(goOn, !c.fits) << "a balance that starts places the run again";
      EXPECT_EQ(pd.getColumnBalanceState().balancingActive, c.fits);
      EXPECT_EQ(due, c.fits);
      if (c.fits) {
        EXPECT_TRUE(alertTexts().empty()) << ::testing::PrintToString(alertTexts());
        continue;
      }
      ASSERT_EQ(alertTexts().size(), 3u) << ::testing::PrintToString(alertTexts());
      EXPECT_THAT(alertTexts()[0], HasSubstr("Object(P-7) is too wide to column balance. Page 0/column count(2) "
                                             "PlacePoint("));
      EXPECT_THAT(alertTexts()[1], HasSubstr("Column(0) coordinates("));
      EXPECT_THAT(alertTexts()[2], HasSubstr("Column(1) coordinates("));
    }
  }
}
