/*
 * Checks how dtpTableRef readies a server table for layout: lengths and image sizes turned into
 * points, unknown image sizes measured, and column widths worked out from text, images, spans,
 * rules and the frame. The fixture opens a document with one text frame, wraps that frame as the
 * page item, and stores two line styles in the document's data. Each test writes a table as a
 * short text, adds to its cells or sizes where needed, runs transformTableForDTP or
 * calculateColumnWidth, and reads the results back from the same table, which is changed in place.
 * Two tests also count the spread's items, so that a leftover measuring frame shows up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/PageItemDocument.h"
#include "ITextFrame.h"
#include "TableGridFixture.h"
#include "dtpAssetDetail.h"
#include "dtpDocument.h"
#include "dtpLineStyleMap.h"
#include "dtpPageItemText.h"
#include "dtpTableRef.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"
#include "indtpZOLTUtils.h"

namespace {

// An image of the host's fixtures (one pixel is one point), its size unknown
// unless given.
dtpAssetDetail imageAsset(const std::string& file, double width = 0, double height = 0) {
  dtpAssetDetail asset;
  // Widens character by character, which suits plain ASCII file names only.
  const std::wstring name(file.begin(), file.end());
  // The reference takes the file name up to its first dot: "red-3x2.png" gives "red-3x2".
  asset.assetRef = dtpZOLTObjectRef(name.substr(0, name.find(L'.')), L"Asset");
  asset.name = name;
  std::ifstream in(std::filesystem::path(ZOLT_FIXTURES_DIR) / "host" / file, std::ios::binary);
  // A file that cannot be opened leaves the content empty and raises no error here; the tests
  // would only notice through the sizes they expect.
  asset.content.assign(std::istreambuf_iterator<char>(in), {});
  asset.width = width;
  asset.height = height;
  return asset;
}

// An asset origin of the cell with images of the given sizes.
void giveImages(dtpTable::Cell& cell, const std::vector<std::pair<double, double>>& sizes) {
  // The images get sizes but neither name nor content, so there is nothing to measure them from.
  dtpCellOrigin origin(dtpZOLTObjectRef(L"P1", L"Product"), dtpAttribID(L"Image"), 0, 0, 2, L"", L"");
  for (auto [width, height] : sizes) {
    dtpAssetDetail asset;
    asset.width = width;
    asset.height = height;
    origin.assets.push_back(asset);
  }
  // Replaces whatever origins the cell had.
  cell.fOrigins = {origin};
}

// Holds one document with a frame 400 points wide and 300 high; the 400 is the width that relative
// and filling columns share in the cases below.
class TablePreparation : public TableGridTest {
 protected:
  void SetUp() override {
    TableGridTest::SetUp();
    doc = std::make_unique<PageItemDocument>("tables");
    frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(100, 100, 500, 400));
    item = std::make_unique<dtpPageItemText>(new inZOLTPageItemHelper(frame), new inZOLTPageItemTextHelper(frame),
                                             nullptr);
    // Default insets 0 (so 4 each); "thick" rules weigh 2, "thin" ones 0.5.
    dtpLineStyleMap styles;
    // An assertion, because the outer rule case depends on these weights.
    ASSERT_TRUE(styles.fromString(L"<IN ><ST NA=\"thick\" WT=\"2\" /><ST NA=\"thin\" WT=\"0.5\" /></IN>"));
    dtpDocument document(new inZOLTDocumentHelper(doc->doc));
    // The holder is read, changed in one field and written back whole, so the document's other
    // settings stay as they were.
    dtpZOLTDocDataHolder data = document.getZOLTDocData();
    data.LS = styles;
    document.setZOLTDocData(data);
  }
  void TearDown() override {
    // The item works on a frame of the document, so it goes first. Leaving both to the destructor
    // would keep them alive until after the base class has torn down.
    item.reset();
    doc.reset();
    TableGridTest::TearDown();
  }

  static void fillWidth(bool on) {
    // Changes the one preference and writes the rest back as read. The value stays set until the
    // next call.
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.TF = on;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  }
  // The page items on the document's first spread.
  int32 itemCount() const {
    InterfacePtr<IHierarchy> layer(doc->spreadLayer(), PMIID(IHierarchy::kDefaultIID));
    return layer->GetChildCount();
  }
  static std::vector<double> widths(const dtpTable& table) {
    std::vector<double> sizes;
    for (const dtpTable::Column& column : table.fColumns) sizes.push_back(column.fWidth.size);
    return sizes;
  }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
  std::unique_ptr<dtpPageItemText> item;
  // Built from an empty element and a null pointer; the page item is passed with each call
  // instead.
  dtpTableRef ref{dtpXMLElement(), nullptr};
};

}  // namespace

TEST_F(TablePreparation, DimensionsAndKnownImageSizesBecomePoints) {
  dtpTable table = tableOf(L"50.8/2 10/3 0/2 1/0", L"A B C D");
  table.fHeight = {2, 25.4, false};
  table.fWidth = {0, 50, false};
  giveImages(table.fRows[0].fCells[0], {{25.4, 12.7}});
  // Copied before the call, which converts the table in place.
  dtpTable untouched = table;

  ref.transformTableForDTP(table, item.get());
  EXPECT_EQ(table.fHeight.unit, 3);
  EXPECT_DOUBLE_EQ(table.fHeight.size, 72);
  EXPECT_EQ(table.fWidth.unit, 0);  // relative
  EXPECT_EQ(table.fWidth.size, 50);
  // 50.8 mm are 2 inches, so 144 points. The column already in points, the one of size 0 and the
  // relative one keep both size and unit.
  EXPECT_EQ(pictureOf(table), L"144/3 10/3 0/2 1/0 | A B C D");
  const dtpAssetDetail& asset = table.fRows[0].fCells[0].fOrigins[0].assets[0];
  EXPECT_DOUBLE_EQ(asset.width, 72);
  EXPECT_DOUBLE_EQ(asset.height, 36);

  // Without a page item only the grid is cleaned.
  ref.transformTableForDTP(untouched, nullptr);
  // tableOf leaves the column cells unset, so seeing A to D here shows that the grid was built,
  // while 50.8/2 shows that no length was converted.
  EXPECT_EQ(pictureOf(untouched), L"50.8/2 10/3 0/2 1/0 | A B C D");
  EXPECT_EQ(untouched.fHeight.unit, 2);
  EXPECT_EQ(untouched.fRows[0].fCells[0].fOrigins[0].assets[0].width, 25.4);
}

TEST_F(TablePreparation, ImagesOfUnknownSizeAreMeasured) {
  dtpTable table = tableOf(L"10/3 10/3", L"A B | C D");
  dtpCellOrigin origin(dtpZOLTObjectRef(L"P1", L"Product"), dtpAttribID(L"Image"), 0, 0, 2, L"", L"");
  // The second image has a width but no height. One missing dimension is enough to have both
  // measured: 7 x 0 becomes 4 x 5, and 0 x 9 below becomes 6 x 8.
  origin.assets = {imageAsset("red-3x2.png"), imageAsset("tiny-4x5.gif", 7, 0)};
  table.fRows[0].fCells[1].fOrigins = {origin};
  table.fRows[1].fCells[0].fOrigins = {dtpCellOrigin(origin)};
  table.fRows[1].fCells[0].fOrigins[0].assets = {imageAsset("grey-6x8-le.tif", 0, 9)};
  const int32 before = itemCount();

  ref.transformTableForDTP(table, item.get());
  // Collected in row, cell and asset order: the two images of B, then the one of C.
  std::vector<std::pair<double, double>> sizes;
  for (const dtpTable::Row& row : table.fRows)
    for (const dtpTable::Cell& cell : row.fCells)
      for (const dtpCellOrigin& o : cell.fOrigins)
        for (const dtpAssetDetail& asset : o.assets) sizes.emplace_back(asset.width, asset.height);
  EXPECT_EQ(sizes, (std::vector<std::pair<double, double>>{{3, 2}, {4, 5}, {6, 8}}));
  EXPECT_EQ(itemCount(), before);  // the measuring frame is gone
}

TEST_F(TablePreparation, ColumnWidths) {
  using Setup = std::function<void(dtpTable&)>;
  auto images = [](int row, int cell, std::vector<std::pair<double, double>> sizes) {
    // Captures by value, since the parameters are gone by the time the returned setup runs.
    return [=](dtpTable& table) { giveImages(table.fRows[row].fCells[cell], sizes); };
  };
  // Text widths follow from 6 points a character plus an inset of 4 on each side: "abcde" needs 5
  // * 6 + 8 = 38, and an empty column gets 5. In the span case "abcdefghij" would need 68 but does
  // not widen column 0, which takes its 32 from "abcd"; columns 0 and 1 together offer 32 + 44 =
  // 76.
  struct Case {
    const char* name;
    const wchar_t* columns;
    const wchar_t* rows;
    Setup setup;
    bool fill;  // the preference to fill the table width
    // Relative columns split what the fixed ones leave of the frame: 400 - 100 = 300, shared 1 to
    // 3 as 75 and 225. A fixed column of 500 leaves nothing, so the relative one falls back to 20
    // mm. With filling on, the auto column takes 400 - 100 = 300.
    std::vector<double> widths;
    double outerRuleWidth;
  } cases[] = {
      {"an empty auto column", L"0/3 100/3", L"_ A", nullptr, false, {5, 100}, 0},
      {"outer rules inside the width",
       L"0/3 0/3",
       L"_ _",
       [](dtpTable& table) {
         // Half of each outer rule counts: 2 / 2 + 0.5 / 2 = 1.25. The halves come off the columns
         // at the edges, 5 - 1 = 4 and 5 - 0.25 = 4.75.
         table.fIncludeRulesInWidth = true;
         table.fRows[0].fCells[0].fRuleLeft = L"thick";
         table.fRows[0].fCells[1].fRuleRight = L"thin";
       },
       false,
       {4, 4.75},
       1.25},
      {"measured text with default insets", L"0/3", L"abcde | ab", nullptr, false, {38}, 0},
      {"an image scaled to its rows", L"0/3 50/3", L"P2x1 A | B",
       [](dtpTable& table) {
         // The two rows give 100 points, less 8 for the insets. The image of 100 x 200 shrinks to
         // a height of 92 and so a width of 46, which with the insets makes 54.
         table.fRows[0].fHeight.size = 50;
         table.fRows[1].fHeight.size = 50;
         giveImages(table.fRows[0].fCells[0], {{100, 200}});
       },
       false, {54, 50}, 0},
      {"images side by side in rows of no height", L"0/3", L"P", images(0, 0, {{10, 5}, {20, 0}}), false, {38.5}, 0},
      {"spans measured only where they start", L"0/3 0/3 0/3",
       L"abcdefghij1x2 abc | abcd2x1 ab a | abcdef abcdefgh", nullptr, false, {32, 44, 56}, 0},
      {"relative columns share the frame", L"1/0 3/0 100/3", L"A B C", nullptr, false, {75, 225, 100}, 0},
      {"relative columns no narrower than 20 mm", L"1/0 500/3", L"A B", nullptr, false, {72 * 20 / 25.4, 500}, 0},
      {"a relative table width", L"1/0 1/0", L"A B",
       [](dtpTable& table) { table.fWidth = {0, 50, false}; }, false, {400, 400}, 0},
      {"auto columns fill the frame", L"0/3 100/3", L"abcde A", nullptr, true, {300, 100}, 0},
      {"auto columns left as measured", L"0/3 100/3", L"abcde A", nullptr, false, {38, 100}, 0},
      {"the widest column gives up the excess", L"0/3 0/3", L"P Q",
       [](dtpTable& table) {
         // The images need 292 + 8 = 300 and 192 + 8 = 200, together 100 more than the 400
         // allowed. The wider column loses all of it.
         table.fWidth = {3, 400, false};
         giveImages(table.fRows[0].fCells[0], {{292, 10}});
         giveImages(table.fRows[0].fCells[1], {{192, 10}});
       },
       false, {200, 200}, 0},
      {"a large excess shrinks the next column too", L"0/3 0/3", L"P Q",
       [](dtpTable& table) {
         // Here the excess is 350. The first column can only drop from 300 to the minimum of 5,
         // giving 295, and the second loses the other 55.
         table.fWidth = {3, 150, false};
         giveImages(table.fRows[0].fCells[0], {{292, 10}});
         giveImages(table.fRows[0].fCells[1], {{192, 10}});
       },
       false, {5, 145}, 0},
      {"repeated widths are not shrunk", L"0/3 0/3", L"P Q",
       [](dtpTable& table) {
         // Same table and images as the case before, but the plug-in data keeps both columns at
         // their measured widths.
         table.fWidth = {3, 150, false};
         table.fMountPluginData = L"<s widthRepeatEnabled=\"true\" />";
         giveImages(table.fRows[0].fCells[0], {{292, 10}});
         giveImages(table.fRows[0].fCells[1], {{192, 10}});
       },
       true, {300, 200}, 0},
  };
  const int32 before = itemCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case, as the preference would otherwise carry over from the one before.
    fillWidth(c.fill);
    dtpTable table = tableOf(c.columns, c.rows);
    if (c.setup) c.setup(table);
    table.mergeEmpties();
    ref.calculateColumnWidth(table, item.get());
    const std::vector<double> got = widths(table);
    // Stops here on a mismatch, because the loops below index both lists by the same position.
    ASSERT_EQ(got.size(), c.widths.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.widths[i], 1e-9) << "column " << i;
    EXPECT_DOUBLE_EQ(table.fOuterRuleWidth, c.outerRuleWidth);
    // Auto and relative columns end in points, marked as calculated; fixed ones stay.
    const dtpTable given = tableOf(c.columns, c.rows);
    // Compared with a table parsed afresh, since the calculation has overwritten the sizes and
    // units in the first one.
    for (std::size_t i = 0; i < got.size(); ++i) {
      const dtpTable::Dimension& width = given.fColumns[i].fWidth;
      const bool calculated = width.size == 0 || width.unit == 0;
      EXPECT_EQ(table.fColumns[i].fWidthCalculated, calculated) << "column " << i;
      EXPECT_EQ(table.fColumns[i].fWidth.unit, calculated ? 3 : width.unit) << "column " << i;
    }
  }
  EXPECT_EQ(itemCount(), before);  // no worker frame is left
}

TEST_F(TablePreparation, WithoutMeasuringFramesSizesStayUnknown) {
  // Locked only after SetUp has placed the item's own frame.
  ASSERT_EQ(doc->lockLayer(0), kSuccess);  // no frame can be made beside the item
  // With filling on, a stretched column could hide the bare minimum expected below.
  fillWidth(false);
  dtpTable table = tableOf(L"0/3 10/3", L"abcde P");
  dtpCellOrigin origin(dtpZOLTObjectRef(L"P1", L"Product"), dtpAttribID(L"Image"), 0, 0, 2, L"", L"");
  origin.assets = {imageAsset("red-3x2.png")};
  table.fRows[0].fCells[1].fOrigins = {origin};
  takeLog();

  ref.transformTableForDTP(table, item.get());
  const dtpAssetDetail& asset = table.fRows[0].fCells[1].fOrigins[0].assets[0];
  EXPECT_EQ(std::make_pair(asset.width, asset.height), std::make_pair(0.0, 0.0));
  EXPECT_NE(takeLog().find("Failed to create asset for table asset size measuring"), std::string::npos);

  ref.calculateColumnWidth(table, item.get());
  // "abcde" would need 38 if it could be measured; the auto column gets the minimum of 5 instead,
  // and the fixed one keeps its 10.
  EXPECT_EQ(widths(table), (std::vector<double>{5, 10}));
  const std::string log = takeLog();
  EXPECT_NE(log.find("Failed to create a worker text box. Trying at top left of pasteboard instead"),
            std::string::npos);
  EXPECT_NE(log.find("Table columns will most likely be wrong"), std::string::npos);
}
