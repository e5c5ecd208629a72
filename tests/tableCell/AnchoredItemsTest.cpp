// Walking what a text anchors: its tables (as whole tables or as the parts
// that frames show) and its inline items, and the frames of a threaded story
// inside a group.

#include "IXMLUtils.h"
#include "TableCellFixture.h"
#include "dtpCellOrigin.h"
#include "dtpPageItem.h"
#include "dtpPageItemIteratorFilter.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemGroupIterator.h"
#include "inZOLTPageItemIterator.h"
#include "inZOLTPageItemTableIterator.h"

namespace {
// Names the five filter arguments these tests vary: the first, second, fourth, seventh and ninth.
// The third is fixed at true and the other four at false, so a test that needs one of those
// changed builds the filter itself.
dtpPageItemIteratorFilter flags(bool textFrames, bool assetFrames, bool tables, bool wholeTables, bool allInline) {
  return dtpPageItemIteratorFilter(textFrames, assetFrames, true, tables, false, false, wholeTables, false, allInline,
                                   false);
}

// Runs the iterator to its end, so init() has to come first and next() has nothing more to give
// afterwards. Each pair holds an item and the text index of its anchor.
std::vector<std::pair<UIDRef, int>> walk(inZOLTPageItemTableIterator& iterator) {
  std::vector<std::pair<UIDRef, int>> seen;
  while (iterator.next()) seen.emplace_back(iterator.getCurrentRef(), iterator.getTextIndex());
  return seen;
}

// The frame expected in place of the table when the filter asks for table parts. Without a layout
// or frames it is an invalid reference, so the comparison in the test fails instead of the helper
// crashing.
UIDRef firstFrame(const UIDRef& table) {
  InterfacePtr<ITableLayout> layout(table, PMIID(ITableLayout::kDefaultIID));
  return layout && layout->GetFrameCount() > 0 ? UIDRef(table.GetDataBase(), layout->GetNthFrameUID(0)) : UIDRef();
}
}  // namespace

TEST_F(TableCellTest, ATextIsFollowedByItsTablesAndThenItsInlineItems) {
  UIDRef graphic = doc->frame(PMRect(0, 0, 10, 10));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 2, graphic.GetUID()));  // "ab" then the graphic
  // The table further back goes in first, at index 3 behind the graphic. The one inserted at 1
  // then moves everything after it by one: the graphic from 2 to 3 and this table from 3 to 4, the
  // indexes expected below.
  UIDRef second = table(1, 1, 3);
  UIDRef first = table(1, 1, 1);  // "a" T "b" G T
  using Seen = std::vector<std::pair<UIDRef, int>>;
  struct Case {
    const char* name;
    dtpPageItemIteratorFilter filter;
    Seen seen;
  };
  // The order is by kind first and by position second: the table at 4 comes before the graphic at
  // 3. The graphic is listed in the first two cases although their asset frame flag is off, and
  // left out once all five flags are off.
  const Case cases[] = {
      {"whole tables", flags(true, false, true, true, false), {{first, 1}, {second, 4}, {graphic, 3}}},
      {"table parts",
       flags(true, false, true, false, false),
       {{firstFrame(first), 1}, {firstFrame(second), 4}, {graphic, 3}}},
      {"inline items only", flags(false, true, false, false, false), {{graphic, 3}}},
      {"nothing asked", flags(false, false, false, false, false), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inZOLTPageItemTableIterator iterator(c.filter);
    iterator.init(frame);
    EXPECT_EQ(walk(iterator), c.seen);
  }
  // A null reference is accepted by init() and gives a walk without items, even with a filter that
  // lists tables.
  inZOLTPageItemTableIterator empty(cases[0].filter);
  empty.init(UIDRef());
  EXPECT_FALSE(empty.next());
}

TEST_F(TableCellTest, EveryItemOfAnInlineObjectIsListedAtItsAnchor) {
  UIDRef graphic = doc->frame(PMRect(0, 0, 10, 10));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 1, graphic.GetUID()));  // "a" G "b"
  // A duplicate of an anchored item goes into the same parent: the inline object.
  std::unique_ptr<dtpPageItem> copy(inZOLTPageItemHelper(graphic).duplicate());
  ASSERT_TRUE(copy);
  auto* helper = dynamic_cast<inZOLTPageItemHelper*>(copy->getPageItemHelper());
  ASSERT_TRUE(helper);
  UIDRef duplicate = helper->getUIDRef();
  ASSERT_NE(duplicate, graphic);
  const dtpPageItemIteratorFilter inlineItems = flags(false, true, false, false, false);
  inZOLTPageItemTableIterator iterator(inlineItems);
  iterator.init(frame);
  // Both items report index 1: the duplicate shares the anchor of the inline object and gets no
  // text position of its own.
  EXPECT_EQ(walk(iterator), (std::vector<std::pair<UIDRef, int>>{{graphic, 1}, {duplicate, 1}}));
}

TEST_F(TableCellTest, InlineItemsInsideStoryReferencesNeedTheAllItemsFlag) {
  UIDRef graphic = doc->frame(PMRect(0, 0, 10, 10));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 1, graphic.GetUID()));  // "a" G "b"
  InterfacePtr<IXMLElementCommands> commands(
      static_cast<IXMLElementCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLElementCommands::kDefaultIID))));
  XMLReference created;
  // The element spans 0 to 3, which is "a", the graphic and "b", so the graphic lies inside the
  // reference.
  ASSERT_EQ(commands->CreateElement(WideString(PMString("ZOLTREF")), story, 0, 3, XMLReference(), 0, &created),
            kSuccess);
  // The two filters differ in the last flag alone, so that flag decides whether the graphic is
  // listed.
  dtpPageItemIteratorFilter referencesLeftOut = flags(true, true, true, true, false);
  dtpPageItemIteratorFilter everything = flags(true, true, true, true, true);
  inZOLTPageItemTableIterator plain(referencesLeftOut);
  plain.init(frame);
  EXPECT_FALSE(plain.next());
  inZOLTPageItemTableIterator all(everything);
  all.init(frame);
  ASSERT_TRUE(all.next());
  EXPECT_EQ(all.getCurrentRef(), graphic);
  // The graphic was anchored at 1; the start of the new element takes a text position in front of
  // it, which makes it 2.
  EXPECT_EQ(all.getTextIndex(), 2);
}

TEST_F(TableCellTest, AThreadedStoryInAGroupIsListedInStoryOrder) {
  // The second frame of the thread is created first and also named first in the group. Listing by
  // creation or by group order would therefore put it ahead of the head frame, and the test would
  // notice.
  UIDRef later = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 700, 100, 750));
  UIDRef graphic = doc->frame(PMRect(200, 0, 210, 10));
  UIDRef head = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 600, 100, 650));
  zhost::Text::insert(zhost::Text::story(head), 0, std::string("x"));
  ASSERT_TRUE(zhost::Text::link(head, later));
  UIDRef t = zhost::TextTables::insertTable(zhost::Text::story(head), 0, 1, 1, 20, 60);
  UIDRef group = doc->group({later, graphic, head});
  // Built directly because flags() fixes the fifth argument at false and this walk passes true.
  dtpPageItemIteratorFilter filter(true, true, true, true, true, false, true, false, false, false);
  inZOLTPageItemGroupIterator iterator(filter, group);
  std::vector<UIDRef> seen;
  while (iterator.next()) seen.push_back(iterator.getCurrentRef());
  // The thread's frames at the place of its first frame in UID order, each with its tables.
  EXPECT_EQ(seen, (std::vector<UIDRef>{head, t, later, graphic}));
}

TEST_F(TableCellTest, ImagesOfCellsWithOriginsNeedTheAllItemsFlag) {
  UIDRef t = table(1, 2);
  CellHelper cell(t, {0, 1});
  dtpXMLElement tableTag;
  tableTag.name = L"ZOLTTABLE";
  ASSERT_TRUE(cell.tagTable(tableTag));
  int64_t start = 0, end = 0, storyEnd = 0;
  // The range counts in the whole story, not from the start of the cell, so its start serves both
  // as the place for the anchor and as the index expected from the walks.
  cell.getTextRange(start, end, storyEnd);
  UIDRef graphic = doc->frame(PMRect(0, 0, 10, 10));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, TextIndex(start), graphic.GetUID()));
  dtpPageItemIteratorFilter someItems = flags(true, true, false, false, false);
  dtpPageItemIteratorFilter allItems = flags(true, true, false, false, true);

  // Without origins the cell's image is an ordinary inline item.
  inZOLTPageItemTableIterator before(someItems);
  before.init(&cell);
  EXPECT_EQ(walk(before), (std::vector<std::pair<UIDRef, int>>{{graphic, int(start)}}));

  dtpTable::Cell record;
  // This origin is what changes between the walks: the same filter that listed the image before
  // now finds nothing, and the image comes back with the ninth argument on.
  record.fOrigins.push_back(dtpCellOrigin(dtpZOLTObjectRef(L"A1", L"Asset"), dtpAttribID(), 0, 1, 2, L"", L""));
  cell.setCellOrigins(record);
  inZOLTPageItemTableIterator some(someItems);
  some.init(&cell);
  EXPECT_FALSE(some.next());
  inZOLTPageItemTableIterator all(allItems);
  all.init(&cell);
  EXPECT_EQ(walk(all), (std::vector<std::pair<UIDRef, int>>{{graphic, int(start)}}));
}

TEST_F(TableCellTest, AListedTextFrameIsFollowedByWhatItsTextAnchors) {
  UIDRef graphic = doc->frame(PMRect(0, 0, 10, 10));
  ASSERT_TRUE(zhost::Text::insertAnchor(story, 2, graphic.GetUID()));
  UIDRef second = table(1, 1, 3);
  UIDRef first = table(1, 1, 1);
  // This loose graphic frame is in the list but not in the expected result, which shows that the
  // filter does leave asset frames out while the anchored graphic is still reported.
  UIDRef next = doc->frame(PMRect(300, 0, 310, 10));
  UIDList items(doc->db());
  items.Append(frame.GetUID());
  items.Append(next.GetUID());
  // Anchored items are reported even where the filter leaves asset frames out.
  dtpPageItemIteratorFilter filter(true, false, false, true, false, false, true, false, false, false);
  inZOLTPageItemIterator iterator(filter, items);
  std::vector<UIDRef> seen;
  while (iterator.next()) seen.push_back(iterator.getCurrentRef());
  EXPECT_EQ(seen, (std::vector<UIDRef>{frame, first, second, graphic}));
}
