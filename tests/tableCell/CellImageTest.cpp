// Images in table cells: the anchored frame takes its size from the asset URL
// or the grid, the image is placed with the size option the cell asks for, the
// row grows to show it, and an update brings the anchored image up to date.

#include <gmock/gmock.h>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "../support/PageItemDocument.h"
#include "CellImages.h"
#include "CellTags.h"
#include "TableCellFixture.h"
#include "dtpCellOrigin.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageItemAssetHelper.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTableHelper.h"

namespace {
// The asset appears twice, as the object the origin refers to and in the origin's list of assets.
// The origin's text range is empty (0 to 0) because an image brings no characters. A scale of 0
// asks for no scaling.
dtpTable::Cell imageCell(const dtpAssetDetail& asset, int imageScale = 0) {
  dtpTable::Cell cell;
  cell.fImageScale = imageScale;
  dtpCellOrigin origin(asset.assetRef, dtpAttribID(), 0, 0, 2, L"", L"");
  origin.assets = {asset};
  cell.fOrigins = {origin};
  return cell;
}

// The frame anchored in the cell (the child of its inline object); the null reference when none is.
UIDRef anchoredFrame(CellHelper& cell) {
  // The text does not own the frame itself but an inline object whose first child is the frame,
  // hence the step through the hierarchy. The first owned item in the cell's range ends the
  // search, so a second image in the same cell would go unseen. Without a text model the loop does
  // not run and the null reference is returned.
  int64_t start = 0, end = 0, storyEnd = 0;
  cell.getTextRange(start, end, storyEnd);
  InterfacePtr<ITextModel> model(cell.getTextModel());
  for (int64_t i = start; model && i < end; ++i)
    if (UID uid = model->GetOwnedItem(TextIndex(i)); uid != kInvalidUID) {
      InterfacePtr<IHierarchy> inlineObject(::GetDataBase(model), uid, PMIID(IHierarchy::kDefaultIID));
      return UIDRef(::GetDataBase(model), inlineObject->GetChildUID(0));
    }
  return UIDRef();
}

// The ids come back in the order the asset helper lists them, so comparing with a one-element
// vector checks both which asset is linked and that there is no other.
std::vector<std::wstring> linkedAssets(const UIDRef& frame) {
  std::vector<std::wstring> ids;
  for (const dtpAssetDetail& a : inZOLTPageItemAssetHelper(frame).getBasicAssetDetails(false))
    ids.push_back(a.assetRef.objectID);
  return ids;
}

// A one-column grid of that width and row height (0: unknown).
dtpTable sizedGrid(double width, bool widthCalculated, double height) {
  dtpTable grid;
  grid.fColumns.resize(1);
  grid.fColumns[0].fWidth = {3, width, false};
  // A calculated width keeps its number but is not treated as given. With 80 and this flag set,
  // the image is sized by the row height instead.
  grid.fColumns[0].fWidthCalculated = widthCalculated;
  grid.getRow(0).fHeight = {3, height, false};
  return grid;
}
}  // namespace

// Each case runs on a new table, so no frame or size option is left over from the one before.
TEST_F(TableCellTest, AnImageInACellIsPlacedWithTheSizeOptionTheCellAsks) {
  struct Case {
    const char* name;
    std::wstring url;
    int imageScale;
    dtpTable grid;
    int32_t option;  // stored on the frame
    double value;    // size value stored with option 5
  };
  // The cases show the precedence. A size in the URL gives option 4 and a scale gives option 5
  // with that scale, both although the grid knows width and height. Without either, a known width
  // gives 6, and a merely calculated one falls back to the height with 7. With nothing known it is
  // option 5 at 100. No case has both a URL size and a scale.
  const Case cases[] = {
      {"URL size", L"zolt://asset?width=200&height=100", 0, sizedGrid(80, false, 40), 4, 0},
      {"image scale", L"", 40, sizedGrid(80, false, 40), 5, 40},
      {"known width", L"", 0, sizedGrid(80, false, 40), 6, 0},
      {"measured width, known height", L"", 0, sizedGrid(80, true, 40), 7, 0},
      {"nothing known", L"", 0, sizedGrid(0, false, 0), 5, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef t = table(1, 1);
    CellHelper cell(t, {0, 0});
    inZOLTPageItemTableHelper tableHelper(t);
    cell.setAssetCell(c.grid, imageCell(cellImage(L"A1", c.url), c.imageScale), 1, 1, tableTag(), &tableHelper);
    UIDRef frame = anchoredFrame(cell);
    // A missing frame ends the whole test here, since the checks below all read from it.
    ASSERT_NE(frame.GetUID(), kInvalidUID);
    const dtpZOLTPageItemDataHolder data = inZOLTPageItemHelper(frame).getZOLTPageItemData();
    EXPECT_EQ(data.getAssetSizeOption(), c.option);
    // The size value is compared for option 5 alone; the zeros in the other cases are fillers and
    // claim nothing.
    if (c.option == 5) {
      EXPECT_DOUBLE_EQ(data.getAssetSizeValue(), c.value);
    }
    EXPECT_TRUE(data.MAA);
    EXPECT_EQ(data.O.objectID, L"A1");
    EXPECT_EQ(linkedAssets(frame), std::vector<std::wstring>{L"A1"});
    // The asset was filed for the placing only.
    std::size_t filed = 0;
    // The sizes are summed instead of testing the map for emptiness, so an entry whose contents
    // were removed may remain. The cache belongs to a shared instance, so an asset left behind
    // would reach later cases and tests.
    for (const auto& entry : dtpObjectRetrievalInterface::getInstance().fAssetCache) filed += entry.second.size();
    EXPECT_EQ(filed, 0u);
  }
}

// The size in the URL outranks the grid: neither the 60 wide column nor the 20 high row limits the
// image, and the row has to follow.
TEST_F(TableCellTest, ARowGrowsToShowTheImageOfAnAssetURL) {
  UIDRef t = table(1, 1);
  InterfacePtr<ITableCommands> commands(t, PMIID(ITableCommands::kDefaultIID));
  // The insets must be in place before the image is set, because the row is grown during that call
  // and has to make room for them.
  ASSERT_EQ(commands->ApplyCellOverrides(GridArea(0, 0, 1, 1),
                                         {{ClassID(kCellAttrInsetTopBoss), AttributeValue::Real(4)},
                                          {ClassID(kCellAttrInsetBottomBoss), AttributeValue::Real(4)}}),
            kSuccess);
  CellHelper cell(t, {0, 0});
  inZOLTPageItemTableHelper tableHelper(t);
  cell.setAssetCell(sizedGrid(60, false, 20), imageCell(cellImage(L"A1", L"zolt://asset?width=200&height=100")), 1, 1,
                    tableTag(), &tableHelper);
  UIDRef frame = anchoredFrame(cell);
  ASSERT_NE(frame.GetUID(), kInvalidUID);
  PMRect bounds = zhost::Layout::pasteboardBounds(frame);
  // A 3 by 2 image fitted into 200 by 100, and the frame fitted to it.
  EXPECT_DOUBLE_EQ(bounds.Bottom() - bounds.Top(), 100);
  // The height is the tighter limit: 100 / 2 gives 50 per pixel, while 200 / 3 would give about
  // 67. At 50 the 3 pixel width becomes 150, not the full 200.
  EXPECT_DOUBLE_EQ(bounds.Right() - bounds.Left(), 150);
  // The image height plus both insets, 100 + 4 + 4, replaces the 20 the grid gives for the row.
  EXPECT_DOUBLE_EQ(cell.getRowHeight(1), 108);
}

TEST_F(TableCellTest, AnUpdateBringsTheAnchoredImageUpToDate) {
  UIDRef t = table(1, 1);
  CellHelper cell(t, {0, 0});
  inZOLTPageItemTableHelper tableHelper(t);
  dtpTable grid = sizedGrid(60, false, 40);
  cell.setAssetCell(grid, imageCell(cellImage(L"A1")), 1, 1, tableTag(), &tableHelper);
  UIDRef frame = anchoredFrame(cell);
  // Confirms that "A1" is linked before the update, so that "A2" below is evidence of a
  // replacement.
  ASSERT_EQ(linkedAssets(frame), std::vector<std::wstring>{L"A1"});

  // Another asset in the server's cell replaces the image; the frame stays and
  // takes the table's context and workspace.
  cell.updateTableCell(imageCell(cellImage(L"A2")), tableTag(), grid, &tableHelper, CellHelper::UpdateFlags());
  // The same reference means that the image was exchanged inside the existing frame; a newly made
  // frame would have another UID.
  EXPECT_EQ(anchoredFrame(cell), frame);
  const dtpZOLTPageItemDataHolder data = inZOLTPageItemHelper(frame).getZOLTPageItemData();
  EXPECT_EQ(data.O.objectID, L"A2");
  EXPECT_EQ(data.C.getID(), L"ctx");
  EXPECT_EQ(data.W.getID(), L"ws");
  // The list must hold "A2" alone. The new asset is linked in place of the old one, not in
  // addition to it.
  EXPECT_EQ(linkedAssets(frame), std::vector<std::wstring>{L"A2"});
}

namespace {
// A one-cell table in a story, with the stand-in server logged on.
class CellImageVersionTest : public dtpLogonTestFixture {
 protected:
  // The base fixture comes first because logging on needs its server. The requests are cleared
  // last, so that a test does not count those made by the logon. A failed logon stops the setup,
  // and the test body is then not run.
  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startServiceLog("info");
    ASSERT_TRUE(logon());
    doc = std::make_unique<PageItemDocument>("cell-versions");
    UIDRef story = zhost::Text::story(zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 400, 600)));
    zhost::Text::insert(story, 0, std::string("ab"));
    table = zhost::TextTables::insertTable(story, 1, 1, 1, 20, 60);
    server->clearRequests();
  }
  void TearDown() override {
    // Left to the destructor, the document would outlive the base fixture's teardown, so it is
    // released explicitly while the server and services are still up.
    doc.reset();
    dtpLogonTestFixture::TearDown();
  }
  std::unique_ptr<PageItemDocument> doc;
  UIDRef table;
};
}  // namespace

TEST_F(CellImageVersionTest, TheImageAsksForTheTablesVersionMappingAlsoWithoutAVersion) {
  const struct {
    const char* name;
    const wchar_t* version;  // "VO" of the table; empty: none
    // The strings are regular expressions. The second accepts the empty element in any of its
    // spellings, self-closed with or without a space or as an opening and closing pair, but not
    // with an id inside.
    const char* asked;       // the version object asked for
  } cases[] = {
      {"table with a version", L"VER-STD", "<versionObjectID>VER-STD</versionObjectID>"},
      {"table without a version", L"", "<versionObjectID( ?/>|></versionObjectID>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dtpXMLElement tag = tableTag();
    // For a table without a version the attribute is left out altogether, not set to an empty
    // string.
    if (*c.version) tag.attributes[L"VO"] = c.version;
    CellHelper cell(table, {0, 0});
    inZOLTPageItemTableHelper tableHelper(table);
    server->clearRequests();
    // Both cases expect exactly one request, so the version interface is reset along with the
    // request list; a mapping remembered from the first case could keep the second from asking.
    dtpVersionInterface::resetForTesting();
    cell.setAssetCell(sizedGrid(60, false, 40), imageCell(cellImage(L"A1")), 1, 1, tag, &tableHelper);
    const auto asked = server->requestsTo("/IntegrationAPI/VersionWS");
    // Has to be an assertion that stops the test, since the next line reads the first request.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_THAT(asked[0].body, testing::ContainsRegex(c.asked));
  }
}

// The cell is first filled normally so that it has an element, and only then is that element made
// unreadable. The update must neither place the image nor lose the text.
TEST_F(TableCellTest, ACellElementTheHostCannotReadIsReportedOnceAndTheImageWaits) {
  UIDRef t = table(1, 1);
  CellHelper cell(t, {0, 0});
  dtpTable::Cell text;
  text.fContent = L"abc";
  text.fOrigins = {dtpCellOrigin(dtpZOLTObjectRef(L"P1", L"Product"), dtpAttribID(L"Name"), 0, 3, 0, L"", L"")};
  cell.setTableCellData(text, tableTag(), dtpTable(), nullptr);
  // Fetched while the element can still be read, because the reference is needed to find the
  // object whose interface is removed.
  const XMLReference element = cell.getFrameXMLReference();
  ASSERT_NE(element.GetDataBase(), nullptr);
  zhost::testing::removeInterface(UIDRef(element.GetDataBase(), element.GetUID()),
                                  PMIID(IIDXMLElement::kDefaultIID));
  ASSERT_EQ(InterfacePtr<IIDXMLElement>(element.Instantiate()), nullptr);
  // Empties the log of everything written by the preparation, so the count below covers the update
  // alone.
  takeLog();
  inZOLTPageItemTableHelper tableHelper(t);
  cell.updateTableCell(imageCell(cellImage(L"A1")), tableTag(), sizedGrid(60, false, 40), &tableHelper,
                       CellHelper::UpdateFlags());
  const std::string log = takeLog();
  const std::size_t first = log.find(", elem\n");
  ASSERT_NE(first, std::string::npos) << log;
  // Searching again from just behind the first hit finds a second report if there is one, so the
  // two searches together mean exactly one.
  EXPECT_EQ(log.find(", elem\n", first + 1), std::string::npos) << log;
  EXPECT_EQ(anchoredFrame(cell), UIDRef());
  EXPECT_NE(cellText(t, 0, 0).find("abc"), std::string::npos);
}
