// A placed table as a page item: a server table (its element names a table
// type) answers as a whole, a free table through its cells; without helpers
// every operation answers neutrally.

#include <set>

#include "TableItemFixture.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPlaceData.h"
#include "dtpSpaceUsage.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageItemTextHelper.h"

namespace {
// A host PMRect lists left, top, right, bottom, so this frame is 300 points wide and 400 high,
// room enough for a table of two 50-point columns and two or three rows.
const PMRect kFrame(0, 0, 300, 400);

// Reads the cell out of a helper handed back through the general helper type. The cast yields null
// for a null pointer or another kind of helper, and a default address is returned then instead of
// dereferencing it.
GridAddress cellOfHelper(const dtpPageItemHelper* helper) {
  auto* cell = dynamic_cast<const inZOLTTablePageItemHelper*>(helper);
  return cell ? GridAddress(cell->getCell().row, cell->getCell().column) : GridAddress();
}
}  // namespace

// The two cases differ in the TT attribute alone: object and context are the same, so a difference
// in the answers comes from the table being of the server kind or not. The collected objects are
// the exception and must be equal in both.
TEST_F(TableItemTest, AServerTableAnswersAsAWholeAndAFreeTableThroughItsCells) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    bool server;
  };
  const Case cases[] = {
      {"server table", {{L"TT", L"T7"}, {L"O", L"P1"}, {L"OT", L"Product"}, {L"C", L"CTX"}}, true},
      {"free table", {{L"O", L"P1"}, {L"OT", L"Product"}, {L"C", L"CTX"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = threadedFrames({kFrame})[0];
    UIDRef table = insertTable(frame, 2, 2);
    tagTable(frame, table, c.attributes);
    std::unique_ptr<dtpPageItemTable> item = tableItem(table);
    ASSERT_NE(item, nullptr);

    // A fresh holder per case matters, because the free table is expected to leave it untouched
    // and the checks below compare with default values.
    dtpZOLTPageItemDataHolder holder;
    // The range lies far behind the little text this story has. No cell of the free table covers
    // it, so nothing is filled in, while the server table answers from its own element whatever
    // the range.
    item->getRefDataAt(1000, 1001, holder);
    EXPECT_EQ(holder.O, c.server ? dtpZOLTObjectRef(L"P1", L"Product") : dtpZOLTObjectRef());
    EXPECT_EQ(holder.C.getID(), c.server ? L"CTX" : L"");

    std::set<dtpZOLTObjectRef> objects;
    item->collectObjectRefs(objects);
    // The table's own object is collected whatever its type; its empty cells add none.
    EXPECT_EQ(objects, std::set<dtpZOLTObjectRef>({dtpZOLTObjectRef(L"P1", L"Product")}));

    dtpSpaceUsage space;
    item->getSpaceUsage(space);
    EXPECT_TRUE(space.pointEntries.empty());
    ASSERT_EQ(space.rectEntries.size(), c.server ? 1u : 0u);
    // The free table reported no rectangle, so indexing the first entry below would run past the
    // end of an empty list.
    if (!c.server) continue;
    const dtpSpaceUsage::RectEntry& entry = space.rectEntries[0];
    EXPECT_EQ(entry.kind, 4);
    EXPECT_EQ(entry.objectRef, dtpZOLTObjectRef(L"P1", L"Product"));
    // The attribute of the entry is the table type from TT, not an attribute of some cell.
    EXPECT_EQ(entry.attribID.getID(), L"T7");
    ASSERT_EQ(entry.areas.size(), 1u);
    // Two rows of 30 points, two columns of 50, at the frame's top-left corner.
    EXPECT_DOUBLE_EQ(entry.areas[0].right - entry.areas[0].left, 100);
    EXPECT_DOUBLE_EQ(entry.areas[0].bottom - entry.areas[0].top, 60);
  }
}

// The cell with three lines needs 4 + 3 * 12 + 4 = 44 points and pushes its row above the 30 it
// was made with. The other two rows stay at 30, so 44 is the largest row and not the sum, which
// would be 104.
TEST_F(TableItemTest, MinimumHeightIsTheTallestRow) {
  UIDRef table = insertTable(threadedFrames({kFrame})[0], 3, 2);
  ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(1, 1), "a\rb\rc"));
  EXPECT_DOUBLE_EQ(tableItem(table)->getMinimumHeight(), 44);
}

// Erasing must remove VO and nothing else, and must be harmless on a table that never had it. The
// log tells the two cases apart, since the element looks the same afterwards.
TEST_F(TableItemTest, ErasingVersionsClearsTheTablesVersionOnlyWhereItHasOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    bool logged;
  };
  const Case cases[] = {
      {"with a version", {{L"TT", L"T7"}, {L"O", L"P1"}, {L"OT", L"Product"}, {L"VO", L"V2"}}, true},
      {"without", {{L"TT", L"T7"}, {L"O", L"P1"}, {L"OT", L"Product"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef frame = threadedFrames({kFrame})[0];
    UIDRef table = insertTable(frame, 1, 2);
    tagTable(frame, table, c.attributes);
    // Called for its side effect: entries written while the table was set up are dropped, so the
    // search below sees just what erasing logs.
    takeLog();
    tableItem(table)->eraseVersionInformation();
    // The element is read back through a new helper, which proves that the change reached the
    // table itself and not merely the item, already destroyed at the end of the previous
    // statement.
    const dtpXMLElement element = inZOLTPageItemTableHelper(table).getXMLElement();
    EXPECT_FALSE(element.hasAttribute(L"VO"));
    EXPECT_EQ(element.getAttributeRef(L"TT"), L"T7");
    EXPECT_EQ(takeLog().find("Version cleared from table") != std::string::npos, c.logged);
  }
}

// Covers the early way out of applyToTemplate: it returns 1, sets the mount count to 0, logs the
// interface it could not get and leaves the table's element as it was.
TEST_F(TableItemTest, AServerTableWhoseTextTheHostCannotReachAppliesNothingToATemplate) {
  UIDRef frame = threadedFrames({kFrame})[0];
  UIDRef table = insertTable(frame, 1, 2);
  tagTable(frame, table, {{L"TT", L"T7"}, {L"O", L"P1"}, {L"OT", L"Product"}, {L"C", L"CTX"}});
  std::unique_ptr<dtpPageItemTable> item = tableItem(table);
  ASSERT_NE(item, nullptr);
  // The interface goes only after tagging and creating the item, so that both still work on a
  // complete table and the failure arises inside applyToTemplate.
  zhost::testing::removeInterface(table, PMIID(ITableTextContainer::kDefaultIID));
  takeLog();
  dtpPlaceData placeData;
  dtpTemplateItemIDMap itemMap;
  // Starts at a value other than 0, so the check for 0 shows that the method writes the count even
  // when it applies nothing.
  int mountCount = 5;
  EXPECT_EQ(item->applyToTemplate(placeData, false, itemMap, &mountCount, nullptr), 1);
  EXPECT_EQ(mountCount, 0);
  EXPECT_NE(takeLog().find(", tableTextContainer\n"), std::string::npos);
  EXPECT_EQ(inZOLTPageItemTableHelper(table).getXMLElement().getAttributeRef(L"TT"), L"T7");
}

// The lock state belongs to the frame. The item is created before the frame is locked and still
// reports the change, so it has to look the state up on each call and must not keep a copy.
TEST_F(TableItemTest, ATableIsLockedWithTheFrameHoldingIt) {
  UIDRef frame = threadedFrames({kFrame})[0];
  UIDRef table = insertTable(frame, 1, 2);
  std::unique_ptr<dtpPageItemTable> item = tableItem(table);
  EXPECT_FALSE(item->isLocked());
  EXPECT_TRUE(item->canModify());
  // The qualified name calls the base class version directly and bypasses any override, so the
  // lock is written by the general page item code.
  frameItem(frame)->dtpPageItem::setLocked(true);
  EXPECT_TRUE(item->isLocked());
  // The table's own wrapper does not write the frame's record.
  item->setLocked(false);
  EXPECT_TRUE(item->isLocked());
  ASSERT_EQ(doc->lockLayer(0), kSuccess);
  EXPECT_FALSE(item->canModify());
}

// Pins the ownership rule of getCellHelpersForRange: on success it replaces both pointers, passed
// by reference, and the caller must delete the new helpers; on failure the pointers keep their old
// values.
TEST_F(TableItemTest, TheCellCoveringATextRangeHandsItsHelpersToTheCaller) {
  UIDRef frame = threadedFrames({kFrame})[0];
  UIDRef table = insertTable(frame, 2, 2);
  ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(1, 0), "abc"));
  std::unique_ptr<dtpPageItemTable> item = tableItem(table);
  std::unique_ptr<dtpPageItemText> cell(item->getPageItemTableHelper()->getItemAt(1, 0));
  ASSERT_NE(cell, nullptr);
  int64_t start = 0, end = 0, storyEnd = 0;
  // Positions are story indexes, not offsets within the cell, which is why the ranges below are
  // built from start.
  cell->getTextHelper()->getTextRange(start, end, storyEnd);

  dtpPageItemHelper* pageItemHelper = new inZOLTPageItemHelper(frame);
  dtpPageItemTextHelper* textHelper = new inZOLTPageItemTextHelper(frame);
  // The range covers just the "b" of "abc", so a cell must be found from a part of its text and
  // not only from its full range.
  ASSERT_TRUE(item->getCellHelpersForRange(start + 1, start + 2, pageItemHelper, textHelper));
  // The owners are created after the call on purpose. Set up earlier, they would hold the pointers
  // that the call replaces and the new helpers would have no owner.
  std::unique_ptr<dtpPageItemHelper> ownedPageItemHelper(pageItemHelper);
  std::unique_ptr<dtpPageItemTextHelper> ownedTextHelper(textHelper);
  EXPECT_EQ(cellOfHelper(pageItemHelper), GridAddress(1, 0));
  ASSERT_NE(textHelper, nullptr);
  EXPECT_TRUE(textHelper->isTableCellText());
  EXPECT_EQ(textHelper->getTextChars(start, start + 3), L"abc");

  // Past every cell's text nothing is handed out and the helpers stay.
  EXPECT_FALSE(item->getCellHelpersForRange(storyEnd + 100, storyEnd + 101, pageItemHelper, textHelper));
  // An unchanged pointer also means that the owner above still holds the right object and deletes
  // it once.
  EXPECT_EQ(ownedPageItemHelper.get(), pageItemHelper);
}

// An item may exist without any helper, so each method called here has to check for null first.
// The answers are chosen so that callers go on: place reports success, the table counts as filled,
// and nothing counts as modifiable.
TEST_F(TableItemTest, AnItemWithoutHelpersAnswersNeutrally) {
  dtpPageItemTable item(nullptr, nullptr);
  EXPECT_DOUBLE_EQ(item.getMinimumHeight(), 0);
  EXPECT_EQ(item.getOversetState(), 0);
  EXPECT_DOUBLE_EQ(item.getDistanceToFrameEnd(true), 0);
  EXPECT_TRUE(item.isFilledToEndOfLastFrame());
  EXPECT_FALSE(item.canModify());
  EXPECT_FALSE(item.isLocked());
  EXPECT_EQ(item.cloneTextHelper(), nullptr);
  dtpPlaceData placeData;
  EXPECT_TRUE(item.place(placeData, 0, 0));
  dtpTemplateItemIDMap itemMap;
  int mountCount = 5;
  EXPECT_EQ(item.applyToTemplate(placeData, false, itemMap, &mountCount, nullptr), 1);
  EXPECT_EQ(mountCount, 0);
  dtpPageItemHelper* pageItemHelper = nullptr;
  dtpPageItemTextHelper* textHelper = nullptr;
  EXPECT_FALSE(item.getCellHelpersForRange(0, 1, pageItemHelper, textHelper));
  // Starts as false so that the check below proves split sets it. A null result together with done
  // tells the caller that there is nothing left to split.
  bool done = false;
  EXPECT_EQ(item.split(done, 10), nullptr);
  EXPECT_TRUE(done);
  std::set<dtpZOLTObjectRef> objects;
  item.collectObjectRefs(objects);
  EXPECT_TRUE(objects.empty());
}

TEST_F(TableItemTest, AFragmentInsertedForAReferenceTakesTheGridsWidthsAndRows) {
  UIDRef frame = threadedFrames({kFrame})[0];
  zhost::Text::insert(zhost::Text::story(frame), 0, std::string("ab"));
  // No columns are asked for here because the next line assigns them with widths of their own, 40
  // and 70, different so that swapped columns would be noticed.
  dtpTable grid = gridOfRows({{3, 20, true}, {3, 20, true}, {3, 20, true}}, 0);
  grid.fColumns = {{{3, 40, false}, false, L"", 0}, {{3, 70, false}, false, L"", 0}};
  // The cells must exist before content is assigned, since the following lines reach them by
  // index.
  for (int r = 0; r < 3; ++r) grid.fRows[r].fCells = {dtpTable::Cell(), dtpTable::Cell()};
  grid.fRows[0].fCells[1].fContent = L"x";
  // This content sits in the third row, which is not part of the fragment. Finding it in the table
  // would mean that one row too many was written.
  grid.fRows[2].fCells[0].fContent = L"z";
  std::unique_ptr<dtpPageItemText> holder = frameItem(frame);
  dtpTableRef ref(tableElement({{L"TT", L"T7"}, {L"O", L"P1"}, {L"OT", L"Product"}}), nullptr);
  inZOLTPageItemTextHelper text(frame);
  // Two of three rows, so the table keeps an empty last row.
  std::unique_ptr<dtpPageItemTable> item(text.insertTableFragment(holder.get(), grid, ref, 1, 2, false, 1));
  ASSERT_NE(item, nullptr);
  // The table was created inside the call, so its reference is available only from the item's
  // helper, and only the host's helper type offers it.
  auto* tableHelper = dynamic_cast<inZOLTPageItemTableHelper*>(item->getPageItemTableHelper());
  ASSERT_NE(tableHelper, nullptr);
  const UIDRef table = tableHelper->getModelUIDRef();
  EXPECT_DOUBLE_EQ(colWidth(table, 0), 40);
  EXPECT_DOUBLE_EQ(colWidth(table, 1), 70);
  EXPECT_DOUBLE_EQ(rowHeight(table, 0), 20);
  EXPECT_DOUBLE_EQ(rowHeight(table, 1), 20);
  EXPECT_EQ(zhost::TextTables::cellText(table, GridAddress(0, 1)), "x");
  EXPECT_EQ(zhost::TextTables::cellText(table, GridAddress(2, 0)), "");
  const dtpXMLElement element = tableHelper->getXMLElement();
  EXPECT_EQ(element.name, L"ZOLTTABLE");
  EXPECT_EQ(element.getAttributeRef(L"TT"), L"T7");
  // ER records the empty last row, so that rows appended later can take its place.
  EXPECT_EQ(element.getAttributeRef(L"ER"), L"1");
}

// For a plug-in table the first host table speaks for all parts: it alone is the first part, yet
// either part lists both. Without a plug-in the same two tables are independent, each a first part
// that lists itself.
TEST_F(TableItemTest, OnlyTheFirstPartOfAPluginTableWorksOnTheWholeTable) {
  struct Case {
    const char* name;
    const wchar_t* plugin;
    std::vector<bool> firstPart;
  };
  const Case cases[] = {
      {"a table paginated by a plug-in", L"pager", {true, false}},
      {"a table without plug-in", L"", {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A plug-in places one host table per frame, all tagged alike: the first
    // frame has room for one, the second takes the other.
    std::vector<UIDRef> frames = threadedFrames({PMRect(0, 0, 120, 48), PMRect(0, 150, 120, 300)});
    const UIDRef story = zhost::Text::story(frames[0]);
    UIDRef first = zhost::TextTables::insertTable(story, 0, 1, 2, 30.0, 50.0);
    // Index 1 lies behind the first table's anchor at index 0, so the second table follows it in
    // the story.
    UIDRef second = zhost::TextTables::insertTable(story, 1, 1, 2, 30.0, 50.0);
    dtpTable placed = gridOfRows({{3, 30, true}}, 1);
    placed.fColumns[0].fWidth = {3, 50, true};
    placed.fRows[0].fCells.emplace_back();
    placed.fMountPlugin = c.plugin;
    doc->mark(story, doc->rootElement(), "Story");
    InterfacePtr<IXMLTableUtils> tagging(
        static_cast<IXMLTableUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLTableUtils::kDefaultIID))));
    for (const UIDRef& table : {first, second}) {
      ASSERT_EQ(tagging->TagTable(table, WideString("ZOLTTABLE"), WideString("ZOLTREF"), nullptr), kSuccess);
      // The placed grid travels as XML in PV. This is how the plug-in name reaches the table
      // reference built below, as no other attribute mentions it.
      inZOLTPageItemTableHelper(table).setXMLElement(
          tableElement({{L"TT", L"T7"}, {L"O", L"P1"}, {L"OT", L"Product"}, {L"PV", placed.toXML()}}));
    }
    const std::vector<dtpPageItemIDData> parts = {dtpPageItemIDData(first), dtpPageItemIDData(second)};
    for (size_t n = 0; n < 2; ++n) {
      SCOPED_TRACE(n);
      std::unique_ptr<dtpPageItemTable> item = tableItem(n == 0 ? first : second);
      ASSERT_NE(item, nullptr);
      const dtpTableRef ref(item->getPageItemTableHelper()->getXMLElement(), nullptr);
      EXPECT_EQ(item->isFirstTablePart(ref), c.firstPart[n]);
      const std::vector<dtpPageItemIDData> listed = item->getPageItemDataList();
      // An empty name stands for no plug-in, so the first character decides which list is
      // expected.
      if (*c.plugin) {
        EXPECT_EQ(listed, parts);
      } else {
        EXPECT_EQ(listed, std::vector<dtpPageItemIDData>({parts[n]}));
      }
    }
  }
}

TEST_F(TableItemTest, ALayerActionOnAFrameLeavesItsAnchoredTableToTheStorysTableReference) {
  // Kind 2 keeps the placed values: the table only takes the layer's version.
  for (bool askServer : {false, true}) {
    SCOPED_TRACE(askServer);
    UIDRef frame = threadedFrames({kFrame})[0];
    UIDRef table = insertTable(frame, 1, 2);
    tagTable(frame, table, {{L"TT", L"T7"}, {L"O", L"P1"}, {L"OT", L"Product"}, {L"PV", L"<table/>"}});
    std::unique_ptr<dtpPageItemText> item = frameItem(frame);
    ASSERT_NE(item, nullptr);
    dtpLayerVersionMap layers;
    // Versions are looked up by layer name, so the entry must use the name the frame's item itself
    // reports.
    layers[item->getLayerName()].versionID = L"V2";
    takeLog();
    // The result must not depend on askServer, which is why both values run through the same
    // checks.
    item->layerAction(layers, false, askServer, 2, false);
    const dtpXMLElement element = inZOLTPageItemTableHelper(table).getXMLElement();
    EXPECT_EQ(element.getAttributeRef(L"VO"), L"V2");
    EXPECT_EQ(element.getAttributeRef(L"PV"), L"<table/>");
    // The table is not compared with the server a second time on its own.
    EXPECT_EQ(takeLog().find("TableStructErr"), std::string::npos);
  }
}
