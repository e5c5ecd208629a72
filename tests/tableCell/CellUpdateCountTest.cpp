// What a cell update counts: one text update when the cell's text is replaced,
// one asset update when an image comes into the cell, nothing otherwise.

#include "CellImages.h"
#include "TableCellFixture.h"
#include "inZOLTPageItemTableHelper.h"
#include "dtpCellOrigin.h"
#include "dtpUpdateCounts.h"
#include "CellTags.h"

namespace {
// One text frame whose story holds the tables; the statistics' category logged.
class CellUpdateCountTest : public LogFileTest {
 protected:
  CellUpdateCountTest() : LogFileTest("zoltcellcount", "counts", {{"generic/dtpUpdateCounts.cpp", "info"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("cells");
    story = zhost::Text::story(zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 400, 600)));
    zhost::Text::insert(story, 0, std::string("ab"));
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }
  void reset() override {
    dtpUpdateCounts::resetForTesting();
    LogFileTest::reset();
  }
  UIDRef table() { return zhost::TextTables::insertTable(story, 1, 1, 1, 20, 60); }
  // The statistics as logged.
  std::string report() {
    takeLog();
    dtpUpdateCounts::getInstance().logUpdates(false);
    return takeLog();
  }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef story;
};

dtpTable::Cell textCell(const std::wstring& content, bool typed) {
  dtpTable::Cell cell;
  cell.fContent = content;
  cell.fTyped = typed;
  cell.fOrigins = {dtpCellOrigin(dtpZOLTObjectRef(L"P1", L"Product"), dtpAttribID(L""), 0, 3, 1, L"", L"")};
  return cell;
}
}  // namespace

TEST_F(CellUpdateCountTest, CountsATextUpdateOnlyWhenTheCellTextIsReplaced) {
  using Flags = CellHelper::UpdateFlags;
  struct Case {
    const char* name;
    bool typed;
    std::wstring content;
    Flags flags;
    const char* report;
  };
  const char* const text = "Text values: 1\n";
  const Case cases[] = {
      {"unchanged", false, L"abc", {}, "0\n"},
      {"unchanged, version change", false, L"abc", {false, false, true}, "0\n"},
      {"unchanged, forced", false, L"abc", {true, false, false}, text},
      {"changed", false, L"xyz", {}, text},
      {"typed, changed, value kept", true, L"xyz", {false, true, false}, "0\n"},
      {"typed, changed", true, L"xyz", {}, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef t = table();
    CellHelper cell(t, {0, 0});
    cell.setTableCellData(textCell(L"abc", false), tableTag(), dtpTable(), nullptr);
    dtpUpdateCounts::getInstance().reset();
    cell.updateTableCell(textCell(c.content, c.typed), tableTag(), dtpTable(), nullptr, c.flags);
    EXPECT_EQ(report(), c.report);
  }
}

TEST_F(CellUpdateCountTest, CountsAnAssetUpdateWhenAnImageComesIntoTheCell) {
  UIDRef t = table();
  CellHelper cell(t, {0, 0});
  cell.setTableCellData(textCell(L"abc", false), tableTag(), dtpTable(), nullptr);
  dtpTable::Cell image;
  image.fTyped = true;
  image.fOrigins = {dtpCellOrigin(dtpZOLTObjectRef(L"A1", L"Asset"), dtpAttribID(), 0, 0, 2, L"", L"")};
  image.fOrigins[0].assets = {cellImage(L"A1")};

  // The cell counts the image coming in, and the new frame its own placing.
  inZOLTPageItemTableHelper tableHelper(t);
  dtpUpdateCounts::getInstance().reset();
  cell.updateTableCell(image, tableTag(), dtpTable(), &tableHelper, CellHelper::UpdateFlags());
  EXPECT_EQ(report(), "Images: 2\n");

  // Once the image is anchored there, its own frame's update counts it: the same image, nothing.
  dtpUpdateCounts::getInstance().reset();
  cell.updateTableCell(image, tableTag(), dtpTable(), &tableHelper, CellHelper::UpdateFlags());
  EXPECT_EQ(report(), "0\n");
}
