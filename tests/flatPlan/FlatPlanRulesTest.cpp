// The rules of flat-plan mounting that need no whole mount: document names,
// page numbers of planned pages, one pickup per page item while a handler lives.

#include "FlatPlanFixture.h"
#include "inZOLTLogicUtils.h"

TEST_F(FlatPlanTest, DocumentNamesJoinPrefixAndPageNumber) {
  struct Case {
    const wchar_t* prefix;
    const wchar_t* name;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"Cat", L"12", L"Cat_12.indd"},
      {L"Spring  Sale", L"3", L"SpringSale_3.indd"},
      {L"", L"12", L"12.indd"},
      {L"", L"", L"Untitled.indd"},
      {L"A/B;C", L"4", L"A_B_C_4.indd"},
  };
  for (const Case& c : cases) {
    dtpObjectDetail page;
    page.documentPrefix = c.prefix;
    page.name = c.name;
    EXPECT_EQ(dtpFlatPlanHandler::getDocName(page, L".indd"), c.expected) << flatNarrow(c.prefix);
  }
}

TEST_F(FlatPlanTest, PlannedPageNumbersAreReadFromTheName) {
  const std::pair<const wchar_t*, int32_t> cases[] = {{L"12", 12}, {L" 7", 7}, {L"3b", 3}, {L"x3", 0}, {L"", 0}};
  for (const auto& [name, number] : cases) {
    dtpObjectDetail page;
    page.name = name;
    EXPECT_EQ(getPlannedPageNumber(page), number) << flatNarrow(name);
  }
}

TEST_F(FlatPlanTest, APageItemIsPickedUpOnceWhileTheHandlerLives) {
  std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(dest->frame(PMRect(0, 0, 50, 50))));
  std::unique_ptr<dtpPageItem> other(inZOLTLogicUtils::createPageItem(dest->frame(PMRect(60, 0, 90, 50))));
  dtpZOLTLogicEvent& events = dtpZOLTLogicEvent::getInstance();
  auto pickup = [&](dtpPageItem* pageItem, bool state) {
    events.raiseNotifyItemPickup(nullptr, pageItem, state);
    return state;
  };
  {
    dtpFlatPlanHandler handler(destination.get());
    EXPECT_FALSE(pickup(item.get(), false));  // refused on arrival: not recorded
    EXPECT_TRUE(pickup(item.get(), true));
    EXPECT_FALSE(pickup(item.get(), true));
    EXPECT_TRUE(pickup(other.get(), true));
    EXPECT_EQ(handler.getPickedUpItems().size(), 2u);
  }
  dtpFlatPlanHandler next(destination.get());
  EXPECT_TRUE(pickup(item.get(), true));
}

TEST_F(FlatPlanTest, CellsFollowTheOrderNumbersOfTheTemplateItemsTheyMatchWithinHalfAMillimetre) {
  dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  dtpFlatPlanHandler handler(destination.get());
  double location[2] = {0, 0};
  dtpFlatPlanHandler::MountPagePrep prep(destination.get(), page, location);
  ASSERT_NE(handler.openPageTemplate(prep), nullptr);

  auto cell = [](double left, double top, double right, double bottom) {
    dtpPageCell c;
    c.left = left;
    c.top = top;
    c.right = right;
    c.bottom = bottom;
    return c;
  };
  dtpPagePlan plan;
  plan.cells = {
      cell(20.4, 199.6, 100.4, 220.4),  // the text location (order 10), 0.4 mm off
      cell(110.6, 30, 200, 110),         // the image location (order 5), 0.6 mm off: no match
      cell(10, 5, 200, 12),              // furniture (order 3)
      cell(110, 30, 200, 110.3),         // the image location
      cell(0, 0, 1, 1),                  // nothing there
  };
  EXPECT_EQ(handler.getCellMountOrder(plan), (std::vector<std::size_t>{2, 3, 0, 1, 4}));
}

TEST_F(FlatPlanTest, WithMarketsACellTakesTheVersionsItsMountsAreFilteredFor) {
  dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  dtpPagePlan& plan = page.pagePlan;
  plan.useMarkets = true;
  plan.versionObjectIDList = {L"VER-STD", L"VER-DE"};
  auto mount = [](std::vector<std::wstring> filter) {
    dtpCellMount m;
    m.objectID = dtpZOLTObjectRef(L"P-RAKE", L"Product");
    m.filterVersionObjectIDList = std::move(filter);
    return m;
  };
  plan.cells.resize(3);
  plan.cells[0].mounts = {mount({L"VER-DE"})};
  plan.cells[1].mounts = {mount({L"VER-DE"}), mount({})};
  plan.cells[2].mounts = {mount({L"VER-AT"})};
  dtpFlatPlanHandler handler(destination.get());
  const double location[2] = {0, 0};
  const std::vector<std::vector<std::wstring>> expected = {
      {L"VER-DE"}, {L"VER-STD", L"VER-DE"}, {}, {L"VER-STD", L"VER-DE"}};
  for (std::size_t i = 0; i <= plan.cells.size(); ++i)  // the last: the whole page
    EXPECT_EQ(handler.buildCellPlaceData(page, i, location).getVersionIDs(), expected[i]) << i;
  plan.useMarkets = false;
  EXPECT_EQ(handler.buildCellPlaceData(page, 2, location).getVersionIDs(), plan.versionObjectIDList);
}

// A document whose copy could not be made has no helper: the mount fails
// instead of asking the missing helper for its pages.
TEST_F(FlatPlanTest, APlanMountedIntoADocumentWithoutHelperFails) {
  const dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  dtpDocument empty;
  dtpFlatPlanHandler handler(&empty);
  EXPECT_FALSE(handler.mountPlannedPage(page, nullptr, {}, false));
}

// A cell frame is handed out also when it could not be made; the asset cell
// then writes its link data and tries the placement, which fails.
TEST_F(FlatPlanTest, ACellFrameThatCannotBeMadeIsStillHandedOut) {
  ASSERT_EQ(dest->lockLayer(0), kSuccess);
  dtpFlatPlanHandler handler(destination.get());
  dtpPlaceData placeData;
  placeData.setCellRect(10, 10, 60, 40);
  placeData.setMountPosition(20, 20);
  for (const bool asset : {true, false}) {
    SCOPED_TRACE(asset ? "asset frame" : "text frame");
    std::unique_ptr<dtpPageItem> frame = handler.createCellFrame(placeData, asset, L"Layer 1");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getPageItemHelper(), nullptr);
  }
}
