// Updating a placed table whose rows the server's table-mount plug-in paginates.
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "TableMountFixture.h"
#include "dtpPageItemHelper.h"
#include "dtpUpdateOptions.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemTableHelper.h"

namespace {

// The frame height and the row heights of a table-mount request, millimetres.
struct ReportedPart {
  double frameHeight = -1;
  double rowSum = 0;
};

ReportedPart reported(const std::string& body) {
  ReportedPart part;
  std::smatch found;
  if (std::regex_search(body, found, std::regex("frameHeight=\"([^\"]+)\""))) part.frameHeight = std::stod(found[1]);
  const std::regex row("<rowHeights>([^<]+)</rowHeights>");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), row); it != std::sregex_iterator(); ++it)
    part.rowSum += std::stod((*it)[1]);
  return part;
}

}  // namespace

class TableMountUpdateTest : public TableMountTest {
 protected:
  // The short table placed whole in one frame.
  void placeShortTable() {
    frames({720}, "Specs\r");
    MountTableRef ref(L"PagedShort");
    const dtpTable table = startPlacement(ref);
    bool failed = false;
    ref.continuePlace(dtpTableRef::kFirstPlacement, item.get(), failed);
    ASSERT_TRUE(ref.isPlaceComplete());
    ASSERT_EQ(tables().size(), 1u);
    // What the presentation stage keeps with a placed table.
    ref.setPlacedValue(table.toXML());
    inZOLTPageItemTableHelper(tables().front()).setXMLElement(ref);
  }
  std::unique_ptr<dtpPageItemTable> tableItem() const {
    return std::unique_ptr<dtpPageItemTable>(
        dynamic_cast<dtpPageItemTable*>(inZOLTLogicUtils::createPageItem(tables().front())));
  }
  std::vector<std::string> tableMountBodies() const {
    std::vector<std::string> bodies;
    for (const auto& request : server->requestsTo(kRetrieval))
      if (request.body.find("tableMount>") != std::string::npos) bodies.push_back(request.body);
    return bodies;
  }
};

TEST_F(TableMountUpdateTest, ATablePlacedAgainIsNotAskedAboutPartByPartAfterwards) {
  placeShortTable();
  std::unique_ptr<dtpPageItemTable> table = tableItem();
  ASSERT_TRUE(table);
  dtpUpdateOptions options;
  options.allTable = true;
  server->clearRequests();
  const size_t logged = logText().size();

  EXPECT_TRUE(table->update(options));
  const std::string log = logText().substr(logged);

  // The table is placed again from the server: its own exchange ends with Done.
  const auto fragments = firstColumns();
  ASSERT_EQ(fragments.size(), 1u);
  EXPECT_EQ(fragments.front(),
            (std::vector<std::string>{"Part", "Blade", "Edge", "Handle", "Spare parts on request"}));
  EXPECT_NE(log.find("(Done)"), std::string::npos);
  // No part is reported to the plug-in once more as a placed table.
  EXPECT_EQ(log.find("adapting for page"), std::string::npos);
  EXPECT_NE(log.find("processed item ID"), std::string::npos);
}

TEST_F(TableMountUpdateTest, AnUpdateReportsAPartThatRunsPastTheColumnAsFittingItsRows) {
  placeShortTable();
  // The frame moves down until the table starts at the page's column bottom:
  // its rows stand below the margin, as they are on the page.
  std::unique_ptr<MountTextItem> frame = std::make_unique<MountTextItem>(threaded.front());
  double left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(frame->getPageItemHelper()->getBounds(left, top, right, bottom));
  ASSERT_TRUE(frame->getPageItemHelper()->move(0, 360 - top));
  std::unique_ptr<dtpPageItemTable> table = tableItem();
  ASSERT_TRUE(table);
  dtpUpdateOptions options;
  options.allTable = true;
  options.tryTableContent = true;
  server->clearRequests();

  table->update(options);

  // The part is reported when the user is asked about it, and again when the
  // update takes its table: both times as fitting its rows.
  const std::vector<std::string> bodies = tableMountBodies();
  ASSERT_GE(bodies.size(), 2u);
  for (const std::string& body : bodies) {
    const ReportedPart part = reported(body);
    ASSERT_GT(part.rowSum, 0);
    EXPECT_GE(part.frameHeight + 1e-6, part.rowSum) << body;
  }
}

TEST_F(TableMountUpdateTest, ALayerMovedToAnotherVersionWritesTheServersValuesIntoTheTableThatStays) {
  placeShortTable();
  const UIDRef placed = tables().front();
  // The table kept with it is the server's as it stands: nothing to place anew.
  MountTableRef ref(L"PagedShort");
  dtpTable current;
  ref.getValueForRef(current, item.get());
  dtpTableRef kept(inZOLTPageItemTableHelper(placed).getXMLElement(), nullptr);
  kept.setPlacedValue(current.toXML());
  inZOLTPageItemTableHelper(placed).setXMLElement(kept);
  ASSERT_TRUE(zhost::TextTables::setCellText(placed, GridAddress(1, 0), "Old blade"));
  std::unique_ptr<dtpPageItemTable> table = tableItem();
  ASSERT_TRUE(table);
  dtpLayerVersionMap layers;
  dtpLayerVersion& entry = layers[table->getLayerName()];
  entry.versionID = L"VER-AUTOPAGE";
  entry.versionContextID = dtpContextID(L"EN");
  entry.workspaceID = dtpWorkspaceID(L"Main");

  // Kind 1: the values follow the server without placing the table anew.
  EXPECT_TRUE(table->layerAction(layers, false, false, 1, false));
  ASSERT_EQ(tables().size(), 1u);
  EXPECT_EQ(tables().front(), placed);
  EXPECT_EQ(zhost::TextTables::cellText(placed, GridAddress(1, 0)), "Blade");
  EXPECT_EQ(inZOLTPageItemTableHelper(placed).getXMLElement().getAttributeRef(L"VO"), L"VER-AUTOPAGE");
}

// The story's table reference acts for the tables anchored in the frame: the
// frame's layer action gives them none of its own, so the server is asked
// about the table as often as by the table's own layer action, not twice.
TEST_F(TableMountUpdateTest, AFramesLayerActionLeavesItsTableToTheStorysTableReference) {
  placeShortTable();
  dtpLayerVersionMap layers;
  dtpLayerVersion& entry = layers[item->getLayerName()];
  entry.versionID = L"VER-AUTOPAGE";
  entry.versionContextID = dtpContextID(L"EN");
  entry.workspaceID = dtpWorkspaceID(L"Main");
  server->clearRequests();
  item->layerAction(layers, false, false, 0, false);
  const size_t byFrame = server->requestsTo(kRetrieval).size();
  server->clearRequests();
  tableItem()->layerAction(layers, false, false, 0, false);
  const size_t byTable = server->requestsTo(kRetrieval).size();
  EXPECT_GT(byTable, 0u);
  EXPECT_EQ(byFrame, byTable);
}
