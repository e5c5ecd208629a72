// What a table reference keeps in its tag, the table it fetches, the queries it
// registers and the update data it collects.

#include "TableRefBaseFixture.h"

#include "ITableCommands.h"
#include "dtpFrameUpdateData.h"
#include "dtpObjectDetailSelector.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "inZOLTPageItemTableHelper.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
using BaseAttributes = std::map<std::wstring, std::wstring>;

// Does what the fixture's tableTag does, for the plain TEST cases: they don't derive from
// TableRefBaseTest and so can't reach its protected members. The element belongs to no story, so
// these cases need neither a logon nor a document.
dtpXMLElement baseTag(const BaseAttributes& attributes) {
  dtpXMLElement element;
  element.setName(L"ZOLTTABLE");
  element.attributes = attributes;
  return element;
}

// ID first, type second. It equals the object of a tag with O="P-SPADE" and OT="Product", so tests
// compare it directly with what a reference or a query reports.
const dtpZOLTObjectRef kBaseSpade(L"P-SPADE", L"Product");

// The update pieces of a frame in key order.
std::vector<dtpFrameUpdateItem> basePieces(const dtpFrameUpdateData& frameUpdate) {
  // Flattens the lists per key into one vector. Pieces under the same key keep the order of their
  // list, but where a piece lands depends on its key, so callers with several pieces search by
  // kind instead of by index.
  std::vector<dtpFrameUpdateItem> pieces;
  for (const auto& [key, list] : frameUpdate.items) pieces.insert(pieces.end(), list.begin(), list.end());
  return pieces;
}

// The object of the query that asks for the table type; empty when none does.
dtpZOLTObjectRef baseQueriedObject(dtpQueryHolder& queries, const std::wstring& tableType) {
  // Returns the first match. Because a miss gives a default object, comparing the result with a
  // real object also proves that a query for the table type exists.
  for (dtpObjectDetailRequest& request : queries.getQueries())
    if (request.getSelector().tables.count(dtpAttribID(tableType))) return request.objectRef;
  return {};
}
}  // namespace

// Validity hangs on TT alone: a tag without O and OT is valid, while one with both but no TT is
// not. ER is read independently of that, so the invalid "no table type" case still reports an
// empty last row.
TEST(dtpTableRefAttributes, ReadsItsTagAndIsValidOnlyWithATableType) {
  struct Case {
    const char* what;
    BaseAttributes attributes;
    bool valid;
    bool emptyLastRow;
  };
  // For ER, "1" reads as true; "0", "yes" and a missing attribute all read as false.
  const Case cases[] = {
      {"a whole tag", {{L"TT", L"Specifications"}, {L"O", L"P-SPADE"}, {L"OT", L"Product"}, {L"ER", L"1"}}, true, true},
      {"a table type alone", {{L"TT", L"Specifications"}}, true, false},
      {"no table type", {{L"O", L"P-SPADE"}, {L"OT", L"Product"}, {L"ER", L"1"}}, false, true},
      {"an empty table type", {{L"TT", L""}, {L"O", L"P-SPADE"}}, false, false},
      {"the flag written false", {{L"TT", L"t"}, {L"ER", L"0"}}, true, false},
      {"an unreadable flag", {{L"TT", L"t"}, {L"ER", L"yes"}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpTableRef ref(baseTag(c.attributes), nullptr);
    EXPECT_EQ(ref.isValid(), c.valid);
    // Holds for a missing or empty TT too: the ID then equals whatever getAttributeRef gives for
    // it.
    EXPECT_EQ(ref.getAttribID().getID(), ref.getAttributeRef(L"TT"));
    // The object is reported as the tag has it, even half set: the "an empty table type" case has
    // an ID but no type.
    EXPECT_EQ(ref.getObjectRef(), dtpZOLTObjectRef(ref.getAttributeRef(L"O"), ref.getAttributeRef(L"OT")));
    EXPECT_EQ(ref.hasEmptyLastRow(), c.emptyLastRow);
    EXPECT_TRUE(ref.isFromTag());
    // Nothing placed yet.
    EXPECT_TRUE(ref.isPlaceComplete());
    EXPECT_EQ(ref.getRowsPlaced(), 0u);
    EXPECT_EQ(ref.getPresentationOutcome(), dtpTableRef::kOutcomeNone);
    EXPECT_EQ(ref.fTableMountResponse.fPaginationReply, dtpTableMount::kDone);
  }
}

// Setters write through to the tag's attributes, and clearing a value erases its attribute instead
// of leaving it behind blank.
TEST(dtpTableRefAttributes, WritesItsPlacedStateAndRemovesWhatIsCleared) {
  dtpTableRef ref(baseTag({{L"TT", L"t"}}), nullptr);
  ref.setPlacedValue(L"<table/>");
  ref.setPaginationState(L"page 2");
  ref.setEmptyLastRow(true);
  EXPECT_EQ(ref.getPlacedValue(), L"<table/>");
  EXPECT_EQ(ref.getAttributeRef(L"PS"), L"page 2");
  EXPECT_EQ(ref.getAttributeRef(L"ER"), L"1");
  EXPECT_TRUE(ref.hasEmptyLastRow());

  ref.setPlacedValue(L"");
  ref.setPaginationState(L"");
  ref.setEmptyLastRow(false);
  // Compares the whole map, so a leftover PS="" or ER="0" would fail here although the getters
  // might not show it.
  EXPECT_EQ(ref.attributes, (BaseAttributes{{L"TT", L"t"}}));
}

TEST(dtpTableRefAttributes, TakesOnlyAWholeNewObject) {
  struct Case {
    const char* what;
    dtpZOLTObjectRef object;
    bool changed;
  };
  const Case cases[] = {
      {"the same object", kBaseSpade, false},
      {"an ID without a type", dtpZOLTObjectRef(L"P-RAKE", L""), false},
      {"a type without an ID", dtpZOLTObjectRef(L"", L"Product"), false},
      {"another object", dtpZOLTObjectRef(L"P-RAKE", L"Product"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh reference for each case, so the object taken in one case can't become the starting
    // point of the next.
    dtpTableRef ref(baseTag({{L"TT", L"t"}, {L"O", L"P-SPADE"}, {L"OT", L"Product"}}), nullptr);
    // The result says whether the object changed. A half-set object is refused and P-SPADE stays,
    // so the reference never ends up with the new ID under the old type.
    EXPECT_EQ(ref.setObjectRef(c.object), c.changed);
    EXPECT_EQ(ref.getObjectRef(), c.changed ? c.object : kBaseSpade);
  }
}

TEST(dtpTableRefAttributes, BuiltFromPlaceDataAndGivesItBack) {
  dtpPlaceData placeData;
  // The 3 is the text type. It has to survive the way into the reference and back, as checked on
  // the returned place data below.
  placeData.addAttribPlace(kBaseSpade, dtpAttribID(L"Specifications"), 3);
  dtpTableRef ref(placeData, nullptr);
  EXPECT_EQ(ref.name, L"ZOLTTABLE");
  EXPECT_EQ(ref.getAttributeRef(L"TT"), L"Specifications");
  EXPECT_EQ(ref.getObjectRef(), kBaseSpade);
  EXPECT_FALSE(ref.isFromTag());
  EXPECT_TRUE(ref.isPlaceComplete());

  const dtpPlaceData back = ref.getPlaceData();
  EXPECT_EQ(back.getCurrentTextType(), 3);
  EXPECT_EQ(back.getCurrentObjectRef(), kBaseSpade);
  EXPECT_EQ(back.getCurrentTableAttribID().getID(), L"Specifications");
  // A second trip closes the circle: a reference built from the returned place data must carry the
  // same attributes as the first.
  dtpTableRef again(back, nullptr);
  EXPECT_EQ(again.attributes, ref.attributes);
}

TEST(dtpTableRefAttributes, CollectsItsObjectOnlyWhenBothPartsAreSet) {
  struct Case {
    BaseAttributes attributes;
    std::size_t collected;
  };
  const Case cases[] = {
      {{{L"TT", L"t"}, {L"O", L"P-SPADE"}, {L"OT", L"Product"}}, 1},
      {{{L"TT", L"t"}, {L"O", L"P-SPADE"}}, 0},
      {{{L"TT", L"t"}, {L"OT", L"Product"}}, 0},
  };
  for (const Case& c : cases) {
    std::set<dtpZOLTObjectRef> objects;
    // The set starts empty for each case, so its size is exactly what this one reference added.
    dtpTableRef(baseTag(c.attributes), nullptr).collectObjectRefs(objects, nullptr, nullptr);
    EXPECT_EQ(objects.size(), c.collected);
  }
}

TEST_F(TableRefBaseTest, FetchesItsTableFromTheServer) {
  story("x");
  dtpTableRef ref(tableTag(productTable(L"P-SPADE", L"Specifications")), nullptr);
  dtpTable table;
  ref.getValueForRef(table, item.get());
  // The sizes are asserted, not just expected, because the cell access below would run past the
  // end of a shorter table.
  ASSERT_EQ(table.fRows.size(), 3u);
  ASSERT_EQ(table.fColumns.size(), 2u);
  ASSERT_EQ(table.fRows[1].fCells.size(), 2u);
  EXPECT_EQ(table.fRows[1].fCells[1].fContent, L"Hardened steel");
  EXPECT_EQ(table.fTableType.getID(), L"Specifications");
}

TEST_F(TableRefBaseTest, WithoutObjectOrTableTypeTheTableStaysAsItWas) {
  story("x");
  struct Case {
    const char* what;
    Attributes attributes;
  };
  const Case cases[] = {
      {"no object", {{L"TT", L"Specifications"}, {L"OT", L"Product"}, {L"C", L"EN"}, {L"W", L"Main"}}},
      {"no table type", {{L"O", L"P-SPADE"}, {L"OT", L"Product"}, {L"C", L"EN"}, {L"W", L"Main"}}},
  };
  // The server's call count is compared before and after, which shows that an incomplete reference
  // is turned down before any request goes out.
  const std::size_t before = calls("ObjectRetrievalWS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpTable table;
    // One row is put in beforehand so that an untouched table can be told from a cleared one,
    // which would have none.
    table.fRows.resize(1);
    dtpTableRef(tableTag(c.attributes), nullptr).getValueForRef(table, item.get());
    EXPECT_EQ(table.fRows.size(), 1u);
    EXPECT_TRUE(table.fColumns.empty());
  }
  EXPECT_EQ(calls("ObjectRetrievalWS"), before);
}

TEST_F(TableRefBaseTest, AsksForTheTableUnderThePlanOfTheItemsPlacement) {
  story("x", L"PP-GARDEN-1");
  // A table known for the plan only: the reference must find it there.
  dtpTable planned;
  // Two rows of two cells, whereas the server's Specifications table for this object has three
  // rows, so the row count alone tells which table was found.
  planned.fColumns.resize(2);
  for (int r = 0; r < 2; ++r) {
    planned.fRows.emplace_back();
    for (const wchar_t* text : {L"planned", L"value"}) {
      planned.fRows.back().fCells.emplace_back();
      planned.fRows.back().fCells.back().fContent = text;
    }
  }
  // Context, workspace, object and table type match what productTable writes into the tag. The
  // plan is not in the tag: it can only come from the placement record that story() wrote for the
  // item, and without it the lookup would miss this entry.
  dtpObjectRetrievalInterface::getInstance().fTableCache[dtpObjectRetrievalInterface::CacheKey(
      dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), kBaseSpade, dtpAttribID(L"Specifications"), L"",
      L"PP-GARDEN-1")] = planned;
  dtpTable table;
  dtpTableRef(tableTag(productTable(L"P-SPADE", L"Specifications")), nullptr).getValueForRef(table, item.get());
  ASSERT_EQ(table.fRows.size(), 2u);
  ASSERT_FALSE(table.fRows[0].fCells.empty());
  EXPECT_EQ(table.fRows[0].fCells[0].fContent, L"planned");
}

TEST_F(TableRefBaseTest, TracesTheRowAndColumnTypesOfAMountPluginTable) {
  story("x");
  dtpTable table;
  dtpTableRef(tableTag(productTable(L"P-CAN", L"PriceList")), nullptr).getValueForRef(table, item.get());
  ASSERT_TRUE(table.usesMountPlugin());
  // The expected text is one unbroken run, so the row lines must come directly before the column
  // lines. It appears because SetUp starts the log with writeTableForUnitTest at debug level.
  EXPECT_THAT(logText(), HasSubstr("addRows(table, ARRt, 2);\naddRows(table, NR, 1);\n"
                                   "addColumns(table, NC, 1);\naddColumns(table, RLCt, 1);\n"));

  // A table without a mount plug-in is not traced.
  const std::size_t traced = logText().size();
  dtpTableRef(tableTag(productTable(L"P-SPADE", L"Specifications")), nullptr).getValueForRef(table, item.get());
  // Looks only at what was logged after the first fetch; the whole log still holds the addRows
  // lines from above.
  EXPECT_THAT(logText().substr(traced), Not(HasSubstr("addRows")));
}

TEST_F(TableRefBaseTest, RegistersItsTableWithTheQueryHolder) {
  story("x", L"PP-GARDEN-1");
  const dtpZOLTObjectRef rake(L"P-RAKE", L"Product");
  struct Case {
    const char* what;
    bool passFlag;
    dtpZOLTObjectRef object;
  };
  // In a pass the table is asked for under the holder's current object.
  const Case cases[] = {{"its object", false, kBaseSpade}, {"in a pass", true, rake}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item->fPassFlag = c.passFlag;
    dtpQueryHolder queries;
    // The holder's current object is P-RAKE while the tag names P-SPADE, so the object found in
    // the query shows which of the two was used.
    queries.setRootQuery(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), rake, L"", L"PP-GARDEN-1");
    dtpTableRef ref(tableTag(productTable(L"P-SPADE", L"Specifications")), nullptr);
    ref.addDBQueryTo(queries, nullptr, item.get(), 0);
    EXPECT_EQ(baseQueriedObject(queries, L"Specifications"), c.object);
    // This loop would pass without a matching query; the comparison above rules that out, since
    // neither expected object is empty.
    for (dtpObjectDetailRequest& request : queries.getQueries())
      if (request.getSelector().tables.count(dtpAttribID(L"Specifications"))) {
        EXPECT_EQ(request.planID, L"PP-GARDEN-1");
        EXPECT_EQ(request.getSelector().tableForm, 2);
      }
  }
}

TEST_F(TableRefBaseTest, CollectsATableUpdateAndWalksItsContentOnlyWithAnItem) {
  // The two characters "ab" take positions 0 and 1, so the table tag starts at 2, the start
  // expected below. The ZOLTREF inside the table is the second piece, found when the content is
  // walked with an item.
  story("ab<ZOLTTABLE TT=\"Specifications\" O=\"P-SPADE\" OT=\"Product\" C=\"EN\" W=\"Main\" PV=\"placed\">"
        "<ZOLTREF A=\"ProductName\" O=\"P-SPADE\" OT=\"Product\" C=\"EN\" W=\"Main\" /></ZOLTTABLE>cd");
  struct Case {
    const char* what;
    bool withItem;
    std::size_t pieces;
  };
  const Case cases[] = {{"with the item", true, 2}, {"without an item", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
    ASSERT_TRUE(iterator);
    dtpTableRef ref(*iterator, nullptr);
    // Read before getUpdateData receives the iterator, so moving it during the walk can't change
    // the expected end.
    const int64_t tagEnd = iterator->getPosition();
    dtpFrameUpdateData frameUpdate(dtpContextID(L"EN"), L"");
    dtpQueryHolder queries;
    ref.getUpdateData(frameUpdate, queries, iterator.get(), c.withItem ? item.get() : nullptr,
                      iterator->getTagStart(), false);
    const std::vector<dtpFrameUpdateItem> pieces = basePieces(frameUpdate);
    ASSERT_EQ(pieces.size(), c.pieces);
    // Searched by kind because the nested reference may sort before the table.
    const auto table = std::find_if(pieces.begin(), pieces.end(),
                                    [](const dtpFrameUpdateItem& p) { return p.kind == dtpFrameUpdateItem::kTable; });
    ASSERT_NE(table, pieces.end());
    EXPECT_EQ(table->attribute.getID(), L"Specifications");
    EXPECT_EQ(table->start, 2);
    EXPECT_EQ(table->end, tagEnd);
    EXPECT_EQ(table->placedValue, L"placed");
    EXPECT_EQ(baseQueriedObject(queries, L"Specifications"), kBaseSpade);
  }
}

TEST_F(TableRefBaseTest, WritingBackRecordsNothingAndAsksForNothing) {
  story("x");
  dtpTableRef ref(tableTag(productTable(L"P-SPADE", L"Specifications")), nullptr);
  dtpFrameUpdateData frameUpdate(dtpContextID(L"EN"), L"");
  dtpQueryHolder queries;
  // The last argument, true, selects writing back: neither an update piece nor a query may result,
  // although the tag is complete.
  ref.getUpdateData(frameUpdate, queries, nullptr, item.get(), 0, true);
  EXPECT_TRUE(frameUpdate.items.empty());
  EXPECT_TRUE(queries.getQueries().empty());
}

TEST_F(TableRefBaseTest, WithoutAnIteratorTheUpdateEndsAtZeroAndTheQueryHasNoPlan) {
  story("x", L"PP-GARDEN-1");
  dtpTableRef ref(tableTag(productTable(L"P-SPADE", L"Specifications")), nullptr);
  dtpFrameUpdateData frameUpdate(dtpContextID(L"EN"), L"");
  dtpQueryHolder queries;
  // Start 7 is passed through as given, while the end has no iterator to come from and stays 0, so
  // here the end lies before the start.
  ref.getUpdateData(frameUpdate, queries, nullptr, nullptr, 7, false);
  const std::vector<dtpFrameUpdateItem> pieces = basePieces(frameUpdate);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].start, 7);
  EXPECT_EQ(pieces[0].end, 0);
  // The story is placed under PP-GARDEN-1, but neither item nor iterator is handed in, so that
  // plan doesn't reach the query. The next check proves that there is a query to look at.
  for (dtpObjectDetailRequest& request : queries.getQueries()) EXPECT_EQ(request.planID, L"");
  EXPECT_EQ(baseQueriedObject(queries, L"Specifications"), kBaseSpade);
}

TEST_F(TableRefBaseTest, TheTableHelperReadsTheReferenceStoredWithItsTable) {
  story("");
  UIDRef table = zhost::TextTables::insertTable(zhost::Text::story(frame), 0, 2, 2, 30.0, 50.0, 0, 0);
  // Created before the table is tagged and used again afterwards, so the helper must look up the
  // tag when asked and not remember its absence.
  inZOLTPageItemTableHelper helper(table);
  // An untagged table carries no reference.
  EXPECT_TRUE(helper.getVersionedRef().attributes.empty());

  // The story is tagged with the placement record already.
  InterfacePtr<IXMLTableUtils> tagging(
      static_cast<IXMLTableUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLTableUtils::kDefaultIID))));
  XMLReference created;
  // Creates the element that setXMLElement writes to, which is why a failure ends the test here.
  ASSERT_EQ(tagging->TagTable(table, WideString("ZOLTTABLE"), WideString("ZOLTREF"), &created), kSuccess);
  helper.setXMLElement(tableTag(productTable(L"P-SPADE", L"Specifications")));
  const dtpVersionedRef stored = helper.getVersionedRef();
  EXPECT_EQ(stored.name, L"ZOLTTABLE");
  // An exact match: the stored reference has the attributes written and no others.
  EXPECT_EQ(stored.attributes, productTable(L"P-SPADE", L"Specifications"));
  EXPECT_EQ(stored.getContextID(), dtpContextID(L"EN"));
  // The reference is read on its own from the table's tag, so it has no parent reference.
  EXPECT_EQ(stored.getParent(), nullptr);
}
