/*
 * Checks how a place request travels between dtpPlaceData and its XML form. Records are built with
 * setters or read from text or a parsed element, then compared as attribute maps, child lists or
 * getter values. Writing leaves out zero and empty values, and reading turns a left-out attribute
 * into zero, so the two directions have to agree on what absence means. Several tests also look at
 * the log, because some bad input is reported and some is dropped in silence.
 */
#include <gtest/gtest.h>

#include "PlacementLogFixture.h"
#include "dtpAttribIDTestData.h"
#include "dtpPlaceData.h"
#include "dtpXMLElement.h"

namespace {

using Attributes = std::map<std::wstring, std::wstring>;

// The result of parseTree is not looked at here, so callers pass text that is known to be well
// formed.
dtpXMLElement parsed(const std::wstring& text) {
  dtpXMLElement e;
  e.parseTree(text);
  return e;
}

// Every attribute of "placedata" set to a value other than its default.
dtpPlaceData fullRecord() {
  // The values are chosen to show up losses: negative numbers, fractions that are exact in binary,
  // and a text with markup characters and quotes that has to be escaped when written.
  dtpPlaceData data;
  data.setPlaceOptions(true, true, true, 2.5);
  data.setPreMountGapAdjust(-1.25);
  data.setDeleteBefore(3);
  data.setDefaultText(L"def <&> \"text\"");
  data.setDeleteAfter(-4);
  data.setRepeatSeparator(L", ");
  data.setOverrideDefaultTemplate(true);
  data.setAssetSizeOption(2);
  data.setAssetSizeValue(120.5);
  data.setForceUpdate(true);
  // Two IDs go in so that the tests can show that the element has room for just one, v2.
  data.addVersionID(L"v1");
  data.addVersionID(L"v2");
  data.setMountPosition(10.5, -20.25);
  data.setMountSource(L"Tpl 1");
  data.setMountType(2);
  data.setSection(L"sec", 7);
  data.setContinuationNotes(nullptr, 3, 5);
  data.setLayer(L"Layer 2");
  // This is set although the writer leaves it out; without it the tests could not tell "not
  // written" from "was empty".
  data.setAutopageMountObject(dtpZOLTObjectRef(L"m1", L"Product"));
  // The two entries differ in how much of the attribute ID is filled: the first has many parts,
  // the second just the attribute text. Both are attribute entries, so the list is not mixed.
  data.addAttribPlace(dtpZOLTObjectRef(L"p1", L"Product"), fullID(), 3);
  data.addAttribPlace(dtpZOLTObjectRef(L"p3", L"Asset"), dtpAttribID(L"img"), 2);
  return data;
}

// The base fixture supplies takeLog(), with which the tests check both the reports they expect and
// the absence of reports.
class dtpPlaceDataXML : public PlacementLogTest {};

}  // namespace

// The expected map has two attributes because their defaults, 4 and 1, are not zero. Both have to
// be written: reading an absent attribute gives 0, so leaving them out would change the record.
TEST_F(dtpPlaceDataXML, DefaultRecordWritesOnlyItsNonZeroDefaults) {
  const dtpXMLElement element = dtpPlaceData().toXMLElement();
  EXPECT_EQ(element.name, L"placedata");
  EXPECT_EQ(element.attributes, (Attributes{{L"assetsizeoption", L"4"}, {L"continuationNotesSpreadNo", L"1"}}));
  EXPECT_TRUE(element.children.empty());
}

TEST_F(dtpPlaceDataXML, WritesEveryAttributeAndOneChildPerEntry) {
  const dtpXMLElement element = fullRecord().toXMLElement();
  const Attributes expected = {
      {L"snaptocol", L"1"},
      {L"placeingalley", L"1"},
      {L"usefreespace", L"1"},
      {L"multiplacegap", L"2.5"},
      {L"preMountGapAdjust", L"-1.25"},
      {L"deletebefore", L"3"},
      {L"defaulttext", L"def <&> \"text\""},
      {L"deleteafter", L"-4"},
      {L"repeatseparator", L", "},
      {L"overridedefaulttemplate", L"1"},
      {L"assetsizeoption", L"2"},
      {L"assetsizevalue", L"120.5"},
      {L"forceupdate", L"1"},
      {L"versionid", L"v2"},  // the last one only
      {L"x", L"10.5"},
      {L"y", L"-20.25"},
      {L"mountSource", L"Tpl 1"},
      {L"mountType", L"2"},
      {L"sectionObjectID", L"sec"},
      {L"sectionNth", L"7"},
      {L"continuationNotesSpreadNo", L"3"},
      {L"continuationNotesPosition", L"5"},
      {L"layer", L"Layer 2"},
  };  // the autopage mount object is read, never written
  // Comparing the whole map also catches an attribute that is written but not expected, which
  // single lookups would miss.
  EXPECT_EQ(element.attributes, expected);
  // An ASSERT, because the lines below index the children and must not run on a shorter list.
  ASSERT_EQ(element.children.size(), 2u);

  const dtpXMLElement& first = element.children[0];
  EXPECT_EQ(first.name, L"attribplace");
  // The parts of the attribute ID are attributes of the entry itself, next to texttype, while the
  // object goes into a child element of its own.
  Attributes firstExpected = {{L"texttype", L"3"}, {L"A", L"attr"},  {L"PN", L"3"},     {L"TN", L"tn"},
                              {L"SR", L"sr"},      {L"NF", L"nf"},    {L"AR", L"ar"},    {L"TO", L"to"},
                              {L"TOT", L"tot"},    {L"TP", L"4"},     {L"VM", L"2"},     {L"CAT", L"cat"},
                              {L"CAO", L"cao"}};
  EXPECT_EQ(first.attributes, firstExpected);
  ASSERT_EQ(first.children.size(), 1u);
  EXPECT_EQ(first.children[0].name, L"objectref");
  EXPECT_EQ(first.children[0].attributes, (Attributes{{L"O", L"p1"}, {L"OT", L"Product"}}));

  // Empty parts of an ID are left out, so an ID with just an attribute text gives A alone.
  EXPECT_EQ(element.children[1].attributes, (Attributes{{L"texttype", L"2"}, {L"A", L"img"}}));

  // Object entries need a record of their own here, since they keep the objectplace form just when
  // no attribute entry stands beside them.
  dtpPlaceData objects;
  objects.addObjectPlace(dtpZOLTObjectRef(L"p2", L"Product"));
  const dtpXMLElement objectElement = objects.toXMLElement();
  ASSERT_EQ(objectElement.children.size(), 1u);
  EXPECT_EQ(objectElement.children[0].name, L"objectplace");
  // An object entry has no attribute ID and no text type to write, so everything it holds is in
  // its objectref child.
  EXPECT_TRUE(objectElement.children[0].attributes.empty());
  ASSERT_EQ(objectElement.children[0].children.size(), 1u);
  EXPECT_EQ(objectElement.children[0].children[0].attributes, (Attributes{{L"O", L"p2"}, {L"OT", L"Product"}}));
}

TEST_F(dtpPlaceDataXML, WrittenTextReadsBackTheSameRequest) {
  const dtpPlaceData original = fullRecord();
  const std::wstring text = original.toXMLElement().toString(3);
  const dtpPlaceData read(text);

  // Equal text proves that a second write loses nothing more than the first. A value dropped by
  // the first write would go unnoticed here, which is why the getters are checked one by one as
  // well.
  EXPECT_EQ(read.toXMLElement().toString(3), text);
  EXPECT_TRUE(read.getSnapToColumn() && read.getPlaceInGalley() && read.getUseFreeSpace());
  EXPECT_EQ(read.getMultiplaceGap(), 2.5);
  EXPECT_EQ(read.getX(), 10.5);
  EXPECT_EQ(read.getY(), -20.25);
  EXPECT_EQ(read.getMountSource(), L"Tpl 1");
  EXPECT_EQ(read.getMountType(), 2);
  // The original holds v1 and v2, so the request read back is not a full copy in this point.
  EXPECT_EQ(read.getVersionIDs(), std::vector<std::wstring>{L"v2"});
  EXPECT_EQ(read.getSectionIndex(), 7u);
  EXPECT_EQ(read.getContinuationNotesSpreadNo(), 3);
  // The original has m1 here, but the written text does not carry it, so the record read back has
  // none.
  EXPECT_TRUE(read.getAutopageMountObject().isEmpty());
  // Read when a request carries it.
  EXPECT_EQ(dtpPlaceData(std::wstring(L"<placedata autopageMountObject=\"m1\" autopageMountObjectType=\"Product\"/>"))
                .getAutopageMountObject(),
            dtpZOLTObjectRef(L"m1", L"Product"));
  // A freshly read record stands at its first entry, so the getCurrent calls below all speak of
  // p1.
  EXPECT_EQ(read.getCurrentIndex(), 0u);
  ASSERT_EQ(read.getPlaceEntryCount(), 2u);
  EXPECT_EQ(read.getCurrentObjectRef(), dtpZOLTObjectRef(L"p1", L"Product"));
  EXPECT_EQ(read.getCurrentAttribID().compareTo(fullID()), 0) << testing::PrintToString(read.getCurrentAttribID().toString());
  EXPECT_EQ(read.getCurrentTextType(), 3);
  EXPECT_TRUE(read.getCurrentAttribRefID().isEmpty());
  EXPECT_EQ(read.getPlaceEntries()[1].objectRef, dtpZOLTObjectRef(L"p3", L"Asset"));
  EXPECT_EQ(read.getPlaceEntries()[1].textType, 2);
}

// A reader that meets an object entry first drops the attribute entries after it. A mixed list
// therefore has to be written in the attribute form throughout, or entries would vanish on the
// way.
TEST_F(dtpPlaceDataXML, MixedEntriesSurviveAWriteAndARead) {
  // Entries whose kind the reader would not take back from a mixed list.
  const wchar_t* const untyped = L"<placedata><attribplace A=\"a\"><objectref O=\"p1\" OT=\"P\"/></attribplace>"
                                 L"<attribplace A=\"b\" texttype=\"1\"><objectref O=\"p2\" OT=\"P\"/></attribplace>"
                                 L"<attribplace A=\"c\" texttype=\"zero\"><objectref O=\"p3\" OT=\"P\"/></attribplace>"
                                 L"</placedata>";
  // The same risk built with setters: an object entry in front, then attribute entries with text
  // types 1 and 0.
  dtpPlaceData built;
  built.addObjectPlace(dtpZOLTObjectRef(L"p1", L"P"));
  built.addAttribPlace(dtpZOLTObjectRef(L"p2", L"P"), dtpAttribID(L"b"), 1);
  built.addAttribPlace(dtpZOLTObjectRef(L"p3", L"P"), dtpAttribID(L"c"), 0);
  struct Case {
    const char* name;
    dtpPlaceData record;
  } cases[] = {{"read with entries lacking a text type", dtpPlaceData(std::wstring(untyped))},
               {"object entry before attribute entries", built}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count is checked before and after the trip, since the loop below reads three entries
    // from both lists.
    ASSERT_EQ(c.record.getPlaceEntryCount(), 3u);
    const std::wstring written = c.record.toXMLElement().toString(3);
    const dtpPlaceData reread(written);
    ASSERT_EQ(reread.getPlaceEntryCount(), 3u) << testing::PrintToString(written);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& before = c.record.getPlaceEntries()[i];
      const auto& after = reread.getPlaceEntries()[i];
      EXPECT_EQ(after.objectRef, before.objectRef) << i;
      EXPECT_EQ(after.attribID.compareTo(before.attribID), 0) << i;
      EXPECT_EQ(after.textType, before.textType) << i;
    }
    // The form chosen by the first write is stable: writing what was read gives the same text
    // again.
    EXPECT_EQ(reread.toXMLElement().toString(3), written);
  }
  EXPECT_EQ(takeLog(), "");

  // Object entries alone keep the object form.
  dtpPlaceData objects;
  objects.addObjectPlace(dtpZOLTObjectRef(L"p1", L"P"));
  objects.addObjectPlace(dtpZOLTObjectRef(L"p2", L"P"));
  for (const dtpXMLElement& child : objects.toXMLElement().children) EXPECT_EQ(child.name, L"objectplace");
}

// The digits are lost when writing, not when reading: 123.456789 becomes the text 123.457, and
// that is the number read back. 0.1 is short enough to survive.
TEST_F(dtpPlaceDataXML, DoublesKeepSixSignificantDigits) {
  dtpPlaceData data;
  data.setMountPosition(123.456789, 0.1);
  const dtpPlaceData read(data.toXMLElement().toString(3));
  EXPECT_EQ(read.toXMLElement().getAttributeRef(L"x"), L"123.457");
  EXPECT_DOUBLE_EQ(read.getX(), 123.457);
  EXPECT_DOUBLE_EQ(read.getY(), 0.1);
}

TEST_F(dtpPlaceDataXML, AttributesLeftOutReadAsZeroNotAsDefaults) {
  // This goes through the constructor that takes an element, where most other tests pass text.
  const dtpPlaceData read(parsed(L"<placedata/>"));
  // A record written with 0 leaves these out; reading must give 0 back.
  EXPECT_EQ(read.getAssetSizeOption(), 0);
  EXPECT_EQ(read.getContinuationNotesSpreadNo(), 0);
  // The element has no attribute for this value, so its default of 2 stays while the others go to
  // 0.
  EXPECT_EQ(read.getTextRefKind(), 2);  // not part of the element
  EXPECT_EQ(read.getMountType(), 0);
  EXPECT_TRUE(read.getVersionIDs().empty());
  EXPECT_EQ(read.getPlaceEntryCount(), 0u);

  // The writing side of the same rule: with the two non-zero defaults set to 0 nothing is left to
  // write, and reading the empty element gives 0 and not 4.
  dtpPlaceData zero;
  zero.setAssetSizeOption(0);
  zero.setContinuationNotes(nullptr, 0, 0);
  const dtpXMLElement written = zero.toXMLElement();
  EXPECT_TRUE(written.attributes.empty());
  EXPECT_EQ(dtpPlaceData(written).getAssetSizeOption(), 0);
  EXPECT_EQ(takeLog(), "");
}

// In the first case a is an object entry, so b is dropped and c kept. In the second the unknown
// element does not count, b is the first entry, and a is dropped while d is kept.
TEST_F(dtpPlaceDataXML, FirstEntryChildDecidesTheKind) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> objects;
    int32_t textType;
  } cases[] = {
      {L"<placedata><objectplace><objectref O=\"a\" OT=\"P\"/></objectplace>"
       L"<attribplace A=\"x\" texttype=\"1\"><objectref O=\"b\" OT=\"P\"/></attribplace>"
       L"<objectplace><objectref O=\"c\" OT=\"P\"/></objectplace></placedata>",
       {L"a", L"c"},
       0},
      {L"<placedata><other/><attribplace A=\"x\" texttype=\"1\"><objectref O=\"b\" OT=\"P\"/></attribplace>"
       L"<objectplace><objectref O=\"a\" OT=\"P\"/></objectplace>"
       L"<attribplace A=\"y\" texttype=\"6\"><objectref O=\"d\" OT=\"P\"/></attribplace></placedata>",
       {L"b", L"d"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    const dtpPlaceData read{std::wstring(c.text)};
    std::vector<std::wstring> objects;
    for (const auto& entry : read.getPlaceEntries()) objects.push_back(entry.objectRef.objectID);
    EXPECT_EQ(objects, c.objects);
    // The current entry is the first one kept: text type 0 for the object entry a, 1 for the
    // attribute entry b.
    EXPECT_EQ(read.getCurrentTextType(), c.textType);
  }
}

// An entry needs exactly one child. Of the three entries with 2, 1 and 0 children just the middle
// one is kept, and the attributes of the placedata element are read all the same.
TEST_F(dtpPlaceDataXML, EntryWithWrongChildCountIsSkippedAndTheOthersAreRead) {
  const dtpPlaceData read{std::wstring(
      L"<placedata x=\"5\">"
      L"<attribplace A=\"x\" texttype=\"1\"><objectref O=\"a\" OT=\"P\"/><objectref O=\"b\" OT=\"P\"/></attribplace>"
      L"<attribplace A=\"y\" texttype=\"1\"><objectref O=\"c\" OT=\"P\"/></attribplace>"
      L"<attribplace A=\"z\" texttype=\"1\"/>"
      L"</placedata>")};
  ASSERT_EQ(read.getPlaceEntryCount(), 1u);
  EXPECT_EQ(read.getCurrentObjectRef(), dtpZOLTObjectRef(L"c", L"P"));
  EXPECT_EQ(read.getCurrentAttribID().getID(), L"y");
  EXPECT_EQ(read.getX(), 5.0);
  const std::string log = takeLog();
  EXPECT_NE(log.find("attribplace has wrong child element count 2\n"), std::string::npos) << log;
  EXPECT_NE(log.find("attribplace has wrong child element count 0\n"), std::string::npos) << log;

  // A skipped first entry still decides the kind.
  const dtpPlaceData objects{std::wstring(
      L"<placedata><objectplace/><attribplace A=\"y\" texttype=\"1\"><objectref O=\"c\" OT=\"P\"/></attribplace>"
      L"<objectplace><objectref O=\"d\" OT=\"P\"/></objectplace></placedata>")};
  ASSERT_EQ(objects.getPlaceEntryCount(), 1u);
  EXPECT_EQ(objects.getCurrentObjectRef(), dtpZOLTObjectRef(L"d", L"P"));
  EXPECT_NE(takeLog().find("objectplace has wrong child element count 0\n"), std::string::npos);
}

// Empty text, text that is no XML, another element name and an unclosed tag all leave the record
// as constructed. The asset size option is then 4, not the 0 that a readable but empty element
// gives.
TEST_F(dtpPlaceDataXML, BadInputReadsAsDefaultsWithoutAReport) {
  for (const wchar_t* text : {L"", L"not xml", L"<placedat x=\"1\"/>", L"<placedata x=\"1\""}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
    // The braces matter: with parentheses this line would declare a function with a parameter
    // named text.
    const dtpPlaceData read{std::wstring(text)};
    EXPECT_EQ(read.getX(), 0.0);
    EXPECT_EQ(read.getAssetSizeOption(), 4);
    EXPECT_EQ(read.getPlaceEntryCount(), 0u);
    EXPECT_EQ(takeLog(), "");
  }
}

// One bad number does not stop the reading: x and mountType become 0, while y and mountSource keep
// their values.
TEST_F(dtpPlaceDataXML, UnreadableNumbersReadAsZeroWithoutAReport) {
  const dtpPlaceData read{std::wstring(L"<placedata x=\"left\" y=\"12\" mountType=\"two\" mountSource=\"T\"/>")};
  EXPECT_EQ(read.getX(), 0.0);
  EXPECT_EQ(read.getY(), 12.0);
  EXPECT_EQ(read.getMountType(), 0);
  EXPECT_EQ(read.getMountSource(), L"T");
  EXPECT_EQ(takeLog(), "");
}

// The child count of 1 is right, so the entry passes that check and nothing is logged. The child
// has the wrong name, so the object stays empty, yet the entry keeps its place in the list.
TEST_F(dtpPlaceDataXML, EntryWithoutObjectrefChildIsKeptWithAnEmptyObject) {
  const dtpPlaceData read{std::wstring(
      L"<placedata><objectplace><object O=\"a\" OT=\"P\"/></objectplace>"
      L"<objectplace><objectref O=\"b\" OT=\"P\"/></objectplace></placedata>")};
  ASSERT_EQ(read.getPlaceEntryCount(), 2u);
  EXPECT_TRUE(read.getCurrentObjectRef().isEmpty());
  EXPECT_EQ(read.getPlaceEntries()[1].objectRef, dtpZOLTObjectRef(L"b", L"P"));
  EXPECT_EQ(takeLog(), "");
}
