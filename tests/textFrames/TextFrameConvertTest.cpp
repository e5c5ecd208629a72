// Reading text frames against server values: cutting plain text at attribute
// values, turning found values into story references, comparing placed values
// with the server's, and what a frame of a template section reports.

#include <memory>
#include <set>
#include <vector>

#include "../placement/QueryDump.h"
#include "../support/FrameUpdateEntries.h"
#include "../textItem/TextItemFixture.h"
#include "dtpAttributeValue.h"
#include "dtpConvDetail.h"
#include "dtpFrameUpdateData.h"
#include "dtpFrameUpdateDataManipulator.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemSections.h"
#include "dtpQueryHolder.h"
#include "dtpRef.h"
#include "dtpStringToZOLT.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
const dtpAttribID kName(L"Name");
const dtpAttribID kCode(L"Code");

dtpAttributeValue value(const dtpAttribID& id, const std::wstring& text) { return dtpAttributeValue(id, text, L""); }

// The attribute of every reference tag of the story, in story order.
std::vector<std::wstring> referenceAttributes(dtpPageItemText& item) {
  std::vector<std::wstring> found;
  std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(item.getTextHelper());
  // A missing iterator ends the walk before it starts, so an item without one gives an empty list.
  // The tests use this list to look at the tags really in the story instead of trusting a returned
  // count.
  while (iterator && iterator->next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = item.createRef(*iterator, skipped, nullptr);
    // A tag for which no reference is made adds nothing, so the list can be shorter than the
    // number of tags.
    if (ref) found.push_back(ref->getAttribID().toString());
  }
  return found;
}
}  // namespace

using TextFrameConvertTest = TextItemTest;

// The segments are cut in place, and the return value is true only when no plain segment remains.
// "Bolt and more Bolt" becomes three segments, and the middle one stays plain, so the result is
// false.
TEST_F(TextFrameConvertTest, PlainSegmentsAreCutAtEveryOccurrenceOfTheValue) {
  using Segments = std::vector<std::pair<std::wstring, bool>>;  // text, attributed
  struct Case {
    std::vector<std::wstring> plain;
    std::wstring value;
    Segments expected;
    bool allConverted;
  };
  // Edge cases: "Bo" is shorter than the value and stays whole, "BoltBolt" gives two neighbouring
  // segments that are not merged, and an empty value cuts nothing and returns false instead of
  // matching everywhere.
  const Case cases[] = {
      {{L"Bolt and more Bolt"}, L"Bolt", {{L"Bolt", true}, {L" and more ", false}, {L"Bolt", true}}, false},
      {{L"Bolt"}, L"Bolt", {{L"Bolt", true}}, true},
      {{L"Bo"}, L"Bolt", {{L"Bo", false}}, false},
      {{L"x Bolt", L"Bolt"}, L"Bolt", {{L"x ", false}, {L"Bolt", true}, {L"Bolt", true}}, false},
      {{L"BoltBolt"}, L"Bolt", {{L"Bolt", true}, {L"Bolt", true}}, true},
      {{L"nothing here"}, L"Bolt", {{L"nothing here", false}}, false},
      {{L"Bolt"}, L"", {{L"Bolt", false}}, false},
  };
  // The frame holds no text, so the cuts can come only from the segment list handed in. That lets
  // one item serve all the cases.
  TextItem item(textFrame(PMRect(0, 0, 300, 60)));
  for (const Case& c : cases) {
    dtpPageItemText::SegmentList segments;
    // An empty attribute ID is what marks a segment as plain and open to cutting.
    for (const std::wstring& text : c.plain) segments.push_back({text, dtpAttribID()});
    EXPECT_EQ(item.findAttributeValue(segments, c.value, value(kName, L"Bolt")), c.allConverted) << c.plain.front();
    Segments got;
    for (const auto& segment : segments) got.emplace_back(segment.text, !segment.attribID.isEmpty());
    EXPECT_EQ(got, c.expected) << c.plain.front();
    // The comparison above knows only whether a segment has an attribute, so the ID itself is
    // checked here.
    for (const auto& segment : segments) {
      if (!segment.attribID.isEmpty()) { EXPECT_EQ(segment.attribID.toString(), kName.toString()); }
    }
  }
}

// The first segment contains "Bolt" too, but it already belongs to kCode and must keep its full
// text "Bolt M6". Only the second segment takes kName. The result is true because the earlier
// attribution also counts as converted.
TEST_F(TextFrameConvertTest, AnAttributedSegmentIsNotCutAgain) {
  TextItem item(textFrame(PMRect(0, 0, 300, 60)));
  dtpPageItemText::SegmentList segments{{L"Bolt M6", kCode}, {L"Bolt", dtpAttribID()}};
  EXPECT_TRUE(item.findAttributeValue(segments, L"Bolt", value(kName, L"Bolt")));
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments.front().attribID.toString(), kCode.toString());
  EXPECT_EQ(segments.back().attribID.toString(), kName.toString());
}

// The counts left over exclude spaces: in "Bolt M6 x 20" the two values are taken out and "x", "2"
// and "0" remain, which makes 3. A frame counts as left when no reference was made in it, even if
// it is empty, as the first case shows with 1 frame and 0 characters.
TEST_F(TextFrameConvertTest, FoundValuesBecomeReferencesAndTheRestCountsAsLeft) {
  struct Case {
    std::string text;
    std::vector<dtpAttributeValue> values;
    std::vector<std::wstring> references;
    int made;
    int framesLeft;
    int charsLeft;
  };
  const Case cases[] = {
      {"", {value(kName, L"Bolt")}, {}, 0, 1, 0},
      {"Bolt", {value(kName, L"Bolt")}, {kName.toString()}, 1, 0, 0},
      {"Bolt M6 x 20", {value(kName, L"Bolt"), value(kCode, L"M6")}, {kName.toString(), kCode.toString()}, 2, 0, 3},
      {"Nut", {value(kName, L"Bolt")}, {}, 0, 1, 3},
  };
  for (const Case& c : cases) {
    TextItem item(textFrame(PMRect(0, 0, 300, 60), c.text));
    dtpObjectDetail object;
    object.attributeValues = c.values;
    // The counters start at zero for each case, so the expected numbers are those of a single
    // frame.
    int made = 0, framesLeft = 0, charsLeft = 0;
    item.convertToTemplate(object, L"Red", made, framesLeft, charsLeft);
    EXPECT_EQ(made, c.made) << c.text;
    EXPECT_EQ(framesLeft, c.framesLeft) << c.text;
    EXPECT_EQ(charsLeft, c.charsLeft) << c.text;
    // The tags are read back from the story, so a right count with a wrong or missing tag still
    // fails.
    EXPECT_EQ(referenceAttributes(item), c.references) << c.text;
  }
}

// The conversion is started from the second frame, yet the value stands in the first. It must
// still be found, and the whole story is counted: "x" and "Nut" leave 4 characters, the returns
// not included.
TEST_F(TextFrameConvertTest, AFrameLaterInAThreadConvertsTheStoryFromItsStart) {
  // Two lines a frame: "Bolt" and "x" in the first, "Nut" in the second.
  const UIDRef first = textFrame(PMRect(0, 0, 240, 24), "Bolt\rx\rNut");
  const UIDRef second = textFrame(PMRect(0, 100, 240, 124));
  // Without this link the second frame would have a story of its own and the conversion would
  // never meet "Bolt".
  ASSERT_TRUE(zhost::Text::link(zhost::Text::multiColumnItem(first), zhost::Text::multiColumnItem(second)));
  dtpObjectDetail object;
  object.attributeValues = {value(kName, L"Bolt")};
  int made = 0, framesLeft = 0, charsLeft = 0;
  TextItem(second).convertToTemplate(object, L"Red", made, framesLeft, charsLeft);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(framesLeft, 0);
  EXPECT_EQ(charsLeft, 4);
  // The reference is looked for through the first frame, where the value stood.
  TextItem head(first);
  EXPECT_EQ(referenceAttributes(head), std::vector<std::wstring>{kName.toString()});
}

// Length and case both matter: "Bolts" and "bolt" each differ from "Bolt". The last case has an
// empty placed value while the story still holds "Bolt", so the result follows the placed value in
// the update item and not the text in its range.
TEST_F(TextFrameConvertTest, TextValuesCompareByTheirCharacters) {
  struct Case {
    std::wstring placed;
    std::wstring server;
    bool equal;
  };
  const Case cases[] = {
      {L"Bolt", L"Bolt", true},
      {L"Bolt", L"Bolts", false},
      {L"Bolt", L"bolt", false},
      {L"", L"Bolt", false},
  };
  TextItem item(textFrame(PMRect(0, 0, 300, 60), "Bolt"));
  dtpFrameUpdateData record;
  for (const Case& c : cases) {
    dtpFrameUpdateItem update(dtpFrameUpdateItem::kAttribute, kName, 0, 4);
    update.placedValue = c.placed;
    update.databaseValue = c.server;
    EXPECT_EQ(item.compareFrameUpdateDataWithDB(record, update, dtpObjectDetail(), false), c.equal) << c.server;
    // A server value that is already filled in is compared as it stands and not computed anew.
    EXPECT_EQ(update.databaseValue, c.server);
  }
}

// For write-back the placed value is converted into server markup first. A
// text the converter refuses (here a table whose closing brings back its
// start text, so the text would grow for ever) has no server markup: it is
// not listed as changed, so nothing of it is written over the server value.
TEST_F(TextFrameConvertTest, ATextTheConverterRefusesIsNeitherListedNorWrittenBack) {
  const UIDRef frame = textFrame(PMRect(0, 0, 300, 60), "aaaa");
  const dtpFrameUpdateKey key(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpZOLTObjectRef(L"P-1", L"Product"), L"");
  struct Case {
    const char* what;
    std::vector<dtpConvDetail> table;
    bool listed;
  } cases[] = {
      {"a text the converter refuses", {dtpConvDetail(L"OK", 0, 0, L"aa", L"a", L"z", false)}, false},
      {"a text it converts", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The converter is a single shared instance, so each case loads its own table, and the empty
    // table of the second case replaces the refusing one.
    dtpStringToZOLT::getInstance().loadTables(c.table);
    dtpFrameUpdateItem update(dtpFrameUpdateItem::kAttribute, kName, 0, 4);
    update.placedValue = L"aaaa";
    // The server value differs from the placed "aaaa" in both cases. An update that converts
    // therefore stays listed, and only the refusal can explain why the other one goes.
    update.databaseValue = L"Rake";
    dtpFrameUpdateData record(dtpContextID(L"EN"), L"");
    dtpFrameUpdateData::addFrameUpdateItem(record, key, update);
    dtpFrameUpdateMap updates{{dtpPageItemIDData(frame), record}};
    removeUnchangedFrameUpdates(updates, true);
    // The frame's record holds a single item, so dropping that item must take the frame out of the
    // map as well.
    EXPECT_EQ(updates.size(), c.listed ? 1u : 0u);
    EXPECT_EQ(logged("Name of P-1"), !c.listed);
  }
  // The tables outlive this test in the shared instance. Without the reset, later tests would
  // convert with the last ones loaded here.
  dtpStringToZOLT::resetForTesting();
}

// The object carries no value for "Missing" and the database value starts out empty. The fail text
// "-" is therefore filled in as the database value, and it equals the placed "-", so a placeholder
// in the document is not taken for a change.
TEST_F(TextFrameConvertTest, AnEmptyServerValueIsComputedWithTheReferencesDefaultText) {
  TextItem item(textFrame(PMRect(0, 0, 300, 60), "-"));
  dtpFrameUpdateData record;
  dtpObjectDetail object;
  object.objectRef = dtpZOLTObjectRef(L"P-SPADE", L"Product");
  dtpFrameUpdateItem update(dtpFrameUpdateItem::kAttribute, dtpAttribID(L"Missing"), 0, 1);
  update.placedValue = L"-";
  update.failText = L"-";
  EXPECT_TRUE(item.compareFrameUpdateDataWithDB(record, update, object, false));
  EXPECT_EQ(update.databaseValue, L"-");
}

// Characters 0 to 5 are plain text, so there is no condition to evaluate. The result is true,
// which keeps the item from being listed as a change, and the log carries the message.
TEST_F(TextFrameConvertTest, AConditionalItemWithoutATagInItsRangeReportsAndCountsAsEqual) {
  TextItem item(textFrame(PMRect(0, 0, 300, 60), "plain text"));
  dtpFrameUpdateData record;
  dtpFrameUpdateItem update(dtpFrameUpdateItem::kCondRef, dtpAttribID(), 0, 5);
  EXPECT_TRUE(item.compareFrameUpdateDataWithDB(record, update, dtpObjectDetail(), false));
  EXPECT_TRUE(logged("COND_REF not found."));
}

// Both frames share the section ID 7, the parent and the source reference, and differ only in
// their object. One of them has to speak for the whole section, or its objects would be reported
// twice.
TEST_F(TextFrameConvertTest, OnlyTheLastTextPartOfASectionReportsTheSectionsObjects) {
  const dtpZOLTObjectRef parent(L"P0", L"Product");
  auto sectionPart = [&](const PMRect& bounds, const wchar_t* object) {
    const UIDRef frame = textFrame(bounds, "x");
    dtpZOLTPageItemDataHolder data;
    data.C = dtpContextID(L"EN");
    data.W = dtpWorkspaceID(L"Main");
    data.A = dtpAttribID(L"Name");
    data.A.setSourceRefID(L"Kids", L"");
    data.SID = 7;
    data.PO = parent;
    data.O = dtpZOLTObjectRef(object, L"Product");
    TextItem(frame).setZOLTPageItemData(data);
    return frame;
  };
  const UIDRef parts[] = {sectionPart(PMRect(0, 0, 100, 50), L"K1"), sectionPart(PMRect(0, 60, 100, 110), L"K2")};
  int speakers = 0;
  for (const UIDRef& frame : parts) {
    TextItem part(frame);
    // The test does not assume which frame is last. It asks for each one and checks at the end
    // that exactly one said yes.
    const bool last = isLastSectionPart(&part);
    SCOPED_TRACE(last ? "last part" : "other part");
    speakers += last;
    // A new holder for each part keeps the query count below to what that part asked for.
    dtpQueryHolder holder;
    const auto sections =
        frameUpdateEntries(part.getUpdateData(holder, false), dtpFrameUpdateItem::kTemplateSection);
    ASSERT_EQ(sections.size(), last ? 1u : 0u);
    if (!last) continue;
    const auto& [key, section] = sections.front();
    EXPECT_EQ(key.object, parent);
    EXPECT_EQ(key.sourceRef.getID(), L"Kids");
    // The entry stands for the section as a whole, so it has no start position in the text.
    EXPECT_EQ(section.start, -1);
    // K1 and K2 sit in different frames, so the speaking part must have gathered the object of the
    // other one too.
    EXPECT_EQ(section.placedObjects,
              (std::set<dtpZOLTObjectRef>{dtpZOLTObjectRef(L"K1", L"Product"), dtpZOLTObjectRef(L"K2", L"Product")}));
    // The section's objects are asked for through the parent.
    const std::vector<std::string> queries = dumpQueries(holder.getQueries());
    ASSERT_EQ(queries.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(queries[0].rfind("EN Main P0/Product", 0), 0u) << queries[0];
  }
  EXPECT_EQ(speakers, 1);
}
