// A planned page of ten product tiles from the stand-in server: every tile
// shows its own product, and the server's journal shows what the mount asked:
// one batched request for the values of each tile, each template document
// asked for by every cell that opens it and downloaded only once.

#include <algorithm>

#include "FlatPlanFixture.h"

namespace {

// The requests of one mount by what they ask.
struct TileMountRequests {
  int documents = 0;  // a template's document through the document cache
  int paths = 0;      // where a downloaded document stands
  int versions = 0;
  int values = 0;  // a tile product's values
  int other = 0;
};

TileMountRequests countTileMountRequests(const std::vector<ZoltTestServer::Request>& requests) {
  TileMountRequests counts;
  for (const ZoltTestServer::Request& request : requests) {
    const std::string& body = request.body;
    if (request.path == "/IntegrationAPI/VersionWS")
      ++counts.versions;
    else if (body.find("<obj:getPathsToObject>") != std::string::npos)
      ++counts.paths;
    else if (body.find("getAllAsset=\"true\"") != std::string::npos)
      ++counts.documents;
    else if (body.find("<objectID>AP-0") != std::string::npos)
      ++counts.values;
    else
      ++counts.other;
  }
  return counts;
}

}  // namespace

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
  // The products AP-001 to AP-010 of the sample catalogue, in cell order.
  const std::pair<const char*, const char*> products[] = {
      {"Mini trowel", "2.32"}, {"Mini hand fork", "2.69"}, {"Mini dibber", "3.06"},  {"Mini hoe", "3.43"},
      {"Mini pruner", "3.80"}, {"Mini loppers", "4.17"},   {"Mini weeder", "4.54"},  {"Mini sieve", "4.91"},
      {"Mini kneeler", "5.28"}, {"Mini plant tray", "5.65"}};
  ASSERT_EQ(std::size(products), page.pagePlan.cells.size());
  std::vector<std::string> expectedOrder;
  for (std::size_t i = 0; i < page.pagePlan.cells.size(); ++i) {
    const dtpPageCell& cell = page.pagePlan.cells[i];
    const std::string id = flatNarrow(cell.cellID);
    expectedOrder.push_back(id);
    SCOPED_TRACE(id);
    EXPECT_THAT(texts[id], ::testing::UnorderedElementsAre(
                               "|" + std::string(products[i].first) + "|",
                               "|Item " + std::to_string(i + 1) + " of the hundred.|",
                               "Price: |" + std::string(products[i].second) + "| EUR"));
    EXPECT_NEAR(topLeft[id].first, cell.left, 0.01);
    EXPECT_NEAR(topLeft[id].second, cell.top, 0.01);
  }
  // The page template numbers its object locations row by row.
  EXPECT_EQ(cellOrder, expectedOrder);
}

TEST_F(FlatPlanTest, APageOfTenProductTilesAsksOnceForEachTilesValuesAndDownloadsEachTemplateOnce) {
  const dtpObjectDetail page = plannedPage(L"PP-FLAT-10");
  struct Case {
    const char* name;
    TileMountRequests expected;
  };
  // The publication template, the page template and the tile template of every
  // cell are opened through the document cache, each open asking the server
  // whether its copy is still current; the first mount downloads the three
  // documents and learns the plan's version.
  const Case cases[] = {
      {"first mount", {12, 3, 1, 10, 0}},
      {"mounted again", {12, 0, 0, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpFlatPlanHandler unmount(destination.get());
    unmount.unmountPlanFromPage(10);
    server->clearRequests();
    dtpFlatPlanHandler handler(destination.get());
    ASSERT_TRUE(handler.mountPlannedPage(page));

    const std::vector<ZoltTestServer::Request> requests = server->requests();
    const TileMountRequests counts = countTileMountRequests(requests);
    EXPECT_EQ(counts.documents, c.expected.documents);
    EXPECT_EQ(counts.paths, c.expected.paths);
    EXPECT_EQ(counts.versions, c.expected.versions);
    EXPECT_EQ(counts.values, c.expected.values);
    EXPECT_EQ(counts.other, c.expected.other);
    // A tile's three values travel together: none is asked for on its own.
    for (const ZoltTestServer::Request& request : requests) {
      if (request.body.find("<objectID>AP-0") == std::string::npos) continue;
      for (const char* value : {"Description", "Price", "vemra.pseudoObjectName"})
        EXPECT_NE(request.body.find("<attribID>" + std::string(value) + "</attribID>"), std::string::npos) << value;
    }
  }
}
