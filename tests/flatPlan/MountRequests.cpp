// A planned page of ten product tiles from the stand-in server: every tile
// shows its own product at its cell, in the order of the page template.

#include <algorithm>

#include "FlatPlanFixture.h"

TEST_F(FlatPlanTest, EveryTileOfAPlannedPageShowsItsProductAtItsCellInTemplateOrder) {
  const dtpObjectDetail page = plannedPage(L"PP-FLAT-10");
  ASSERT_EQ(page.pagePlan.cells.size(), 10u);
  dtpFlatPlanHandler handler(destination.get());
  ASSERT_TRUE(handler.mountPlannedPage(page));

  std::vector<std::string> cellOrder;
  std::map<std::string, std::vector<std::string>> texts;
  std::map<std::string, std::pair<double, double>> topLeft;
  for (const MountedFrame& frame : frames()) {
    if (frame.cellID.empty()) continue;
    EXPECT_EQ(frame.page, 9) << frame.text;  // page number 10
    if (cellOrder.empty() || cellOrder.back() != frame.cellID) cellOrder.push_back(frame.cellID);
    texts[frame.cellID].push_back(frame.text);
    auto& corner = topLeft.try_emplace(frame.cellID, frame.left, frame.top).first->second;
    corner = {std::min(corner.first, frame.left), std::min(corner.second, frame.top)};
  }
  std::vector<std::string> expectedOrder;
  for (std::size_t i = 0; i < page.pagePlan.cells.size(); ++i) {
    const dtpPageCell& cell = page.pagePlan.cells[i];
    const std::string id = flatNarrow(cell.cellID);
    const std::string product = "AP-" + std::string(i + 1 < 10 ? "00" : "0") + std::to_string(i + 1);
    expectedOrder.push_back(id);
    SCOPED_TRACE(id);
    EXPECT_THAT(texts[id], ::testing::UnorderedElementsAre("|Autopage item " + product + "|",
                                                           "|One of a hundred items.|", "Price: |9.90| EUR"));
    EXPECT_NEAR(topLeft[id].first, cell.left, 0.01);
    EXPECT_NEAR(topLeft[id].second, cell.top, 0.01);
  }
  // The page template numbers its object locations row by row.
  EXPECT_EQ(cellOrder, expectedOrder);
}
