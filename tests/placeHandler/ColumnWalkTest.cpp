// The column walk over the destination's pages: room below occupied
// stretches, the next column, the next page, and balanced pages.

#include <vector>

#include "../support/PlaceFixture.h"
#include "ProbeHandler.h"

namespace {

// Drives the search for a free place through the columns of a page and checks where it ends:
// column, position and page. The fixture lays out two columns and keeps a snapshot of that page's
// data; a test copies the snapshot into a ProbeHandler, marks occupied stretches in the handler's
// copy and then starts the walk. The outcome is split between two objects: the handler holds the
// current column and page data, while the place data it was given by pointer receives x and y. The
// last test instead has the handler read the page itself.
struct Stretch {
  int column;
  double top;
  double bottom;
};

class ColumnWalkTest : public PlaceFixture {
 protected:
  void SetUp() override {
    PlaceFixture::SetUp();
    // Two columns: 36..236 and 276..576 across, 36..756 down, from the page's corner.
    setColumns(0, {0, 200, 240, 540});
    // Read after setColumns so that the snapshot has the new columns. The size check is fatal in
    // SetUp, so no test body runs and indexes columns[1] when the layout is not as expected.
    page = pageColumns(0);
    ASSERT_EQ(page.columns.size(), 2u);
  }
  dtpPagePlaceData page;
};

}  // namespace

TEST_F(ColumnWalkTest, FindsRoomInTheCurrentColumnOrMovesOn) {
  const double bottom = 756;
  struct Case {
    const char* what;
    std::vector<Stretch> taken;
    double y;
    // When set, the walk enters the next column at nextY instead of at the column's top.
    bool nextYFlag;
    double nextY;
    int64_t column;  // afterwards
    double x;
    double placeY;
  };
  // In the nested case y 100 lies in both stretches, and the expected 150 is the bottom of the
  // second, although 150 is still inside 50..300. With the first column full, the next one starts
  // at its top, 36, or at 200 when next y is asked for; if 200 falls inside 150..260 the place
  // moves on to 260.
  const Case cases[] = {
      {"room at y", {}, 100, false, 0, 0, 36, 100},
      {"a stretch holding y moves y to its bottom", {{0, 90, 150}}, 100, false, 0, 0, 36, 150},
      {"nested stretches: the later one in the list decides", {{0, 50, 300}, {0, 90, 150}}, 100, false, 0, 0, 36,
       150},
      {"a stretch ending 0.0005 above the bottom leaves no room", {{0, 36, bottom - 0.0005}}, 40, false, 0, 1, 276,
       36},
      {"the next column starts at next y when asked", {{0, 36, bottom}}, 40, true, 200, 1, 276, 200},
      {"next y inside a stretch of the next column goes below it", {{0, 36, bottom}, {1, 150, 260}}, 40, true, 200, 1,
       276, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The walk writes x and y into the data, so each case works on its own copy.
    dtpPlaceData data = placeData;
    data.setMountPosition(px(36), py(c.y));
    ProbeHandler handler(nullptr, destDoc.get(), &data);
    // The getter hands out a reference, so this and the push_back calls below change the handler's
    // own page data and leave the snapshot clean for the next case.
    handler.getPagePlaceData() = page;
    for (const Stretch& s : c.taken)
      handler.getPagePlaceData().columns[static_cast<std::size_t>(s.column)].intervals.push_back(
          {py(s.top), py(s.bottom)});
    EXPECT_TRUE(handler.getNextActiveColumnData(c.nextYFlag, false, py(c.y), py(c.nextY)));
    EXPECT_EQ(handler.getCurrentColumn(), c.column);
    EXPECT_NEAR(data.getX(), px(c.x), 1e-9);
    EXPECT_NEAR(data.getY(), py(c.placeY), 1e-9);
  }
  EXPECT_EQ(pageCount(), 1);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(ColumnWalkTest, TheLastColumnGoesOnToANewPageOnlyWhenAsked) {
  ProbeHandler handler(nullptr, destDoc.get(), &placeData);
  handler.getPagePlaceData() = page;
  handler.getPagePlaceData().columns[1].intervals.push_back({py(36), py(756)});
  // Starting in the last column, which is filled from top to bottom, leaves a new page as the only
  // way on.
  handler.setCurrentColumn(1);

  // Without adding a page the walk ends past the last column.
  EXPECT_FALSE(handler.getNextActiveColumnData(false, false, py(40), 0));
  // Index 2 is one past the last column, so the index has to be set back before the second walk.
  EXPECT_EQ(handler.getCurrentColumn(), 2);
  EXPECT_EQ(pageCount(), 1);

  // With it, a page is added and the walk starts at its first column; the
  // next y no longer counts there.
  handler.setCurrentColumn(1);
  EXPECT_TRUE(handler.getNextActiveColumnData(true, true, py(40), py(500)));
  EXPECT_EQ(pageCount(), 2);
  EXPECT_EQ(handler.getCurrentColumn(), 0);
  // A copy of the handler's page data, which by now describes the added page.
  const dtpPagePlaceData next = handler.getPagePlaceData();
  EXPECT_EQ(next.pageIndex, 1);
  ASSERT_FALSE(next.columns.empty());
  EXPECT_DOUBLE_EQ(placeData.getX(), next.columns[0].left);
  EXPECT_DOUBLE_EQ(placeData.getY(), next.columns[0].top);
  // The place data carries its own page model, which has to move to the new page along with the
  // handler.
  EXPECT_EQ(placeData.getPageColumnModel().pageIndex, 1);
  EXPECT_EQ(placeData.getPageColumnModel().columns.size(), next.columns.size());
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(ColumnWalkTest, APageToBalanceFromTakesTheBalancedBottom) {
  // A reference into placeData, so what the handler changes during the walk can be read through it
  // afterwards.
  dtpPlaceData::ColumnBalanceState& balance = placeData.getColumnBalanceState();
  placeData.resetLastPlacedPositionData(0);
  balance.balanceMode = 3;
  balance.balancingActive = true;
  // The page index the walk arrives at. Because it matches, the columns there end at
  // balancedBottom, 400, which is compared as it stands, without py.
  balance.pageToBalanceFrom = 1;
  balance.balancedBottom = 400;

  ProbeHandler handler(nullptr, destDoc.get(), &placeData);
  handler.getPagePlaceData() = page;
  // This single stretch serves as a marker: finding it again in balancePages[0] shows that the
  // used page data was kept, not a fresh reading.
  handler.getPagePlaceData().columns[0].intervals.push_back({py(36), py(120)});
  ASSERT_TRUE(handler.getNextColumnData());

  EXPECT_EQ(handler.getPagePlaceData().pageIndex, 1);
  EXPECT_EQ(balance.currentBalancePage, 1);
  for (const dtpPagePlaceData::Column& column : handler.getPagePlaceData().columns)
    EXPECT_DOUBLE_EQ(column.bottom, 400);
  // The page left behind is kept as the first balance page, stretches and all.
  ASSERT_GE(balance.balancePages.size(), 1u);
  ASSERT_EQ(balance.balancePages[0].pagePlaceData.columns.size(), 2u);
  EXPECT_EQ(balance.balancePages[0].pagePlaceData.columns[0].intervals.size(), 1u);
}

TEST_F(ColumnWalkTest, TheColumnAtThePlacePositionSnapsWhenAsked) {
  PageItemDocument templ("template.indd");
  dtpDocument templateDoc(new inZOLTDocumentHelper(templ.doc));
  struct Case {
    const char* what;
    bool snap;
    double x;
    bool found;
    int64_t column;
    double placedX;
  };
  // The gutter runs from 236 to 276, so x 250 belongs to column 1 but stays 250 without snapping.
  // With snapping, 300 moves back to the left edge at 276. Past 576 no column is found: the index
  // is -1 and x is untouched.
  const Case cases[] = {
      {"inside the first column", false, 100, true, 0, 100},
      {"in the gutter: the column to its right", false, 250, true, 1, 250},
      {"snapped to the column's left edge", true, 300, true, 1, 276},
      {"right of every column", false, 590, false, -1, 590},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpPlaceData data = placeData;
    data.setPlaceOptions(c.snap, false, false, 0);
    data.setMountPosition(px(c.x), py(100));
    ProbeHandler handler(&templateDoc, destDoc.get(), &data);
    EXPECT_EQ(handler.getColumnAtPosition(), c.found);
    EXPECT_EQ(handler.getCurrentColumn(), c.column);
    EXPECT_NEAR(data.getX(), px(c.placedX), 1e-9);
    // The columns are read from the destination even when the position matches none of them.
    EXPECT_EQ(handler.getPagePlaceData().columns.size(), 2u);
  }
  // Without a template document nothing is read.
  ProbeHandler alone(nullptr, destDoc.get(), &placeData);
  EXPECT_FALSE(alone.getColumnAtPosition());
  EXPECT_TRUE(alone.getPagePlaceData().columns.empty());
}
