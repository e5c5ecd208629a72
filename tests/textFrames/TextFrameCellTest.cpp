// A text frame described as a table cell: its text with the placed values and
// one origin per reference, or one empty origin.

#include <string>

#include "../textItem/TextItemFixture.h"
#include "HostTesting.h"
#include "dtpCellOrigin.h"

using TextFrameCellTest = TextItemTest;

TEST_F(TextFrameCellTest, AnUntypedCellGetsOneOriginPerReferenceOrOneEmptyOrigin) {
  struct Case {
    std::string story;
    std::wstring content;
    std::wstring object;
    std::wstring attribute;
  };
  const Case cases[] = {
      {"Size: <ZOLTREF A=\"Name\" O=\"P1\" OT=\"Product\" /> mm", L"Size:  mm", L"P1", L"Name"},
      {"plain", L"plain", L"", L""},
      {"", L"", L"", L""},
  };
  for (const Case& c : cases) {
    TextItem item(textFrame(PMRect(0, 0, 600, 60), c.story));
    const dtpTable::Cell cell = item.getTableCell();
    EXPECT_FALSE(cell.fTyped) << c.story;
    EXPECT_EQ(cell.fContent, c.content) << c.story;
    ASSERT_EQ(cell.fOrigins.size(), 1u) << c.story;
    EXPECT_EQ(cell.fOrigins[0].object.objectID, c.object) << c.story;
    EXPECT_EQ(cell.fOrigins[0].attribute.getID(), c.attribute) << c.story;
    EXPECT_EQ(cell.fOrigins[0].kind, 0) << c.story;
  }
}

// The walk over the anchored children meets an item of a kind the page items
// do not know as none.
TEST_F(TextFrameCellTest, AnAnchoredItemOfUnknownKindAddsNothingToTheCell) {
  const UIDRef frame = textFrame(PMRect(0, 0, 600, 60), "Size: <ZOLTREF A=\"Name\" O=\"P1\" OT=\"Product\" /> mm");
  const UIDRef anchored = doc->frame(PMRect(0, 0, 10, 10));
  ASSERT_EQ(doc->anchor(frame, 0, anchored), kSuccess);
  zhost::testing::removeInterface(anchored, PMIID(IGraphicFrameData::kDefaultIID));

  TextItem item(frame);
  const dtpTable::Cell cell = item.getTableCell();
  ASSERT_EQ(cell.fOrigins.size(), 1u);
  EXPECT_EQ(cell.fOrigins[0].object.objectID, L"P1");
  EXPECT_EQ(cell.fOrigins[0].attribute.getID(), L"Name");
}
