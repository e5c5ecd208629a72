/*
 * Checks how a map of line styles is read from text, written to text, searched and changed. Two
 * text formats run through the tests: the current one, where an IN element with VER="1" encloses
 * the ST elements, and an older one, where IN is closed first and the ST elements follow it as
 * siblings. The map remembers its format in formatVersion, which decides how toString writes it
 * and which equality leaves out. A test usually builds a map by hand or from the older text, acts
 * on it, then compares attributes, text or the captured log.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PlacementLogFixture.h"
#include "dtpLineStyleMap.h"

namespace {

using Attributes = std::map<std::wstring, std::wstring>;

// Goes through the LineStyle constructor that takes an XML element, so its rules hold for these
// styles too: the element has to be named ST, and attributes with empty values are dropped.
dtpLineStyleMap::LineStyle style(Attributes attributes) {
  dtpXMLElement e;
  e.name = L"ST";
  e.attributes = std::move(attributes);
  return dtpLineStyleMap::LineStyle(e);
}

// The second name holds a quote, angle brackets and an ampersand so that writing has to escape
// them, and the attribute custom has no field number, which shows that unknown attributes survive
// a round trip. LI stays 0 and therefore does not appear in the text.
dtpLineStyleMap twoStyles() {
  dtpLineStyleMap map;
  map.AI = 1.5;
  map.BI = -2;
  map.styles = {style({{L"NA", L"thin"}, {L"COL", L"Black"}, {L"WT", L"0.25"}, {L"Ct", L"80"}, {L"LT", L"5"}}),
                style({{L"NA", L"rule \"A\" <&>"}, {L"Gc", L"Paper"}, {L"WT", L"2"}, {L"custom", L"kept"}})};
  return map;
}

// Neither style states Ct or LT, which the reader has to supply, and just the second has a Gc. The
// tests rely on the names thin and thick and on thick being styles[1].
const std::wstring kLegacyText =
    L"<IN LI=\"2\" /><ST NA=\"thin\" COL=\"Black\" WT=\"0.25\" /><ST NA=\"thick\" COL=\"Red\" Gc=\"Paper\" WT=\"2\" />";

class dtpLineStyleMapTest : public PlacementLogTest {};

}  // namespace

TEST_F(dtpLineStyleMapTest, CurrentFormatReadsBackEqual) {
  EXPECT_EQ(dtpLineStyleMap().toString(), L"<IN VER=\"1\" />");
  // The empty map is written as a lone closed IN element and the filled one as an element with
  // children, so both shapes are read back.
  for (const dtpLineStyleMap& map : {dtpLineStyleMap(), twoStyles()}) {
    const std::wstring text = map.toString();
    SCOPED_TRACE(testing::PrintToString(text));
    dtpLineStyleMap back;
    EXPECT_TRUE(back.fromString(text));
    // Equality ignores formatVersion, so the version needs the check of its own that follows.
    EXPECT_EQ(back, map);
    EXPECT_EQ(back.formatVersion, 1);
    EXPECT_EQ(back.toString(), text);
  }
  // Attributes come out in character order, capitals before small letters, whatever order they
  // were given in: COL, Ct, LT, NA, WT, and custom last. Numbers carry no trailing zeros, and
  // quotes, angle brackets and ampersands are written as entities.
  EXPECT_EQ(twoStyles().toString(),
            L"<IN AI=\"1.5\" BI=\"-2\" VER=\"1\" >"
            L"<ST COL=\"Black\" Ct=\"80\" LT=\"5\" NA=\"thin\" WT=\"0.25\" />"
            L"<ST Gc=\"Paper\" NA=\"rule &quot;A&quot; &lt;&amp;&gt;\" WT=\"2\" custom=\"kept\" /></IN>");
}

TEST_F(dtpLineStyleMapTest, OlderFormatGetsItsImplicitTintAndStrokeAndIsWrittenBackInIt) {
  dtpLineStyleMap map;
  EXPECT_TRUE(map.fromString(kLegacyText));
  EXPECT_EQ(map.formatVersion, 0);
  EXPECT_EQ(map.LI, 2.0);
  ASSERT_EQ(map.styles.size(), 2u);
  // Field 5 is Ct and the line type is LT. The text has neither, so 100 and 23081 are what reading
  // the older format fills in.
  for (const auto& s : map.styles) {
    EXPECT_EQ(s.getNumericValue(5), 100.0);
    EXPECT_EQ(s.getLineType(false), 23081u);
  }
  // The gap colour is available after reading, yet the older format has no place for it: the text
  // written next lacks Gc as well as the filled-in Ct and LT. Reading and writing the older format
  // is thus not lossless for Gc.
  EXPECT_EQ(map.styles[1].getStringValue(2), L"Paper");
  EXPECT_EQ(map.toString(),
            L"<IN LI=\"2\" /><ST COL=\"Black\" NA=\"thin\" WT=\"0.25\" /><ST COL=\"Red\" NA=\"thick\" WT=\"2\" />");

  // Text of the current format leaves the format version as it was.
  EXPECT_TRUE(map.fromString(twoStyles().toString()));
  // The version is still 0 from the first read, so this map would be written in the older format
  // again although its styles came from current text.
  EXPECT_EQ(map.formatVersion, 0);
  EXPECT_EQ(map.styles, twoStyles().styles);

  // A style's own VER attribute does not make the text the current format.
  dtpLineStyleMap withVER;
  // The letters VER occur in the text, but on an ST element. Only VER on the IN element may select
  // the current format; taking this text for the current format would lose the styles that stand
  // outside IN.
  EXPECT_TRUE(withVER.fromString(L"<IN LI=\"2\" /><ST COL=\"Black\" NA=\"h\" VER=\"b\" /><ST COL=\"Red\" NA=\"c\" />"));
  EXPECT_EQ(withVER.styles.size(), 2u);
  dtpLineStyleMap reread;
  EXPECT_TRUE(reread.fromString(withVER.toString()));
  EXPECT_EQ(reread.styles, withVER.styles);

  // Empty text is the older format with nothing in it.
  dtpLineStyleMap empty = twoStyles();
  EXPECT_TRUE(empty.fromString(L""));
  EXPECT_TRUE(empty.styles.empty());
  EXPECT_EQ(empty.AI, 0.0);
  EXPECT_EQ(empty.formatVersion, 0);
  EXPECT_EQ(empty.toString(), L"<IN />");
}

TEST_F(dtpLineStyleMapTest, SettersChangeANamedStyleAndMoveTheMapToTheCurrentFormat) {
  // A row holds one call, the format version expected after it and the full attribute set expected
  // on the style thick.
  struct Case {
    const char* name;
    std::function<void(dtpLineStyleMap&)> change;
    int formatVersion;
    Attributes thick;
  };
  // The attributes of thick right after the older text is read, including the Ct and LT that the
  // reader adds.
  const Attributes before = {{L"NA", L"thick"}, {L"COL", L"Red"}, {L"Gc", L"Paper"}, {L"WT", L"2"},
                             {L"Ct", L"100"},   {L"LT", L"23081"}};
  // Derives an expected set from before: changes are applied first, then the removed keys are
  // erased. It works on a copy, so the rows do not affect each other.
  auto with = [&](Attributes changes, std::vector<std::wstring> removed = {}) {
    Attributes a = before;
    for (auto& [k, v] : changes) a[k] = v;
    for (auto& k : removed) a.erase(k);
    return a;
  };
  // What moves the version from 0 to 1 is finding the style, not changing it: an unknown kind, an
  // unknown field and a stroke call with true leave the attributes alone but still give 1. A name
  // that is not found, including Thick with a capital letter, leaves the version at 0. An empty
  // string or the number 0 removes the attribute instead of storing it.
  const Case cases[] = {
      {"colour", [](auto& m) { m.set(L"thick", 1, L"Blue"); }, 1, with({{L"COL", L"Blue"}})},
      {"gap colour removed", [](auto& m) { m.set(L"thick", 2, L""); }, 1, with({}, {L"Gc"})},
      {"unknown kind", [](auto& m) { m.set(L"thick", 3, L"x"); }, 1, before},
      {"gap tint", [](auto& m) { m.setNumber(L"thick", 6, 50); }, 1, with({{L"Gt", L"50"}})},
      {"weight 0 removed", [](auto& m) { m.setNumber(L"thick", 0, 0); }, 1, with({}, {L"WT"})},
      {"unknown field", [](auto& m) { m.setNumber(L"thick", 7, 1); }, 1, before},
      {"stroke", [](auto& m) { m.setStrokeType(L"thick", false, 7); }, 1, with({{L"LT", L"7"}})},
      {"stroke kept", [](auto& m) { m.setStrokeType(L"thick", true, 7); }, 1, before},
      {"no such style", [](auto& m) { m.set(L"Thick", 1, L"Blue"); }, 0, before},
      {"no such style, number", [](auto& m) { m.setNumber(L"", 0, 3); }, 0, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a freshly read map, because a successful setter would leave the version at 1
    // for the next row.
    dtpLineStyleMap map;
    map.fromString(kLegacyText);
    c.change(map);
    EXPECT_EQ(map.formatVersion, c.formatVersion);
    EXPECT_EQ(map.styles[1].attributes, c.thick);
  }
  // The log is read once after the loop, so it holds the output of all rows; this line comes from
  // the row that sets string kind 3 to x.
  EXPECT_NE(takeLog().find("unhandled string property 3, x\n"), std::string::npos);
}

TEST_F(dtpLineStyleMapTest, LookupsTakeTheFirstMatchAndNumbersOtherThanZero) {
  dtpLineStyleMap map;
  // Two styles share the name a with weights 2 and 3, one has no name but a weight of 9, and b has
  // an LI that is not a number.
  map.styles = {style({{L"NA", L"a"}, {L"WT", L"2"}}), style({{L"WT", L"9"}}), style({{L"NA", L"a"}, {L"WT", L"3"}}),
                style({{L"NA", L"b"}, {L"LI", L"x"}})};
  EXPECT_EQ(map.find(L"a"), map.styles.begin());
  EXPECT_EQ(map.find(L""), map.styles.begin() + 1);  // the first style without a name
  EXPECT_EQ(map.find(L"c"), map.styles.end());

  struct Case {
    const wchar_t* name;
    int field;
    double expected;
  };
  // The output argument starts at 7.5 and is overwritten only by a value other than zero. For a,
  // field 0 gives 2 from the first match; a missing LI, the unreadable x, an unknown name and the
  // unknown field 9 all leave 7.5. The empty name also leaves 7.5 although find(L"") reaches the
  // style with weight 9, so the two lookups treat an empty name differently.
  for (const Case& c : {Case{L"a", 0, 2}, Case{L"a", 1, 7.5}, Case{L"b", 1, 7.5}, Case{L"", 0, 7.5},
                        Case{L"c", 0, 7.5}, Case{L"a", 9, 7.5}}) {
    double out = 7.5;
    map.getStyleNumber(c.name, c.field, out);
    EXPECT_EQ(out, c.expected) << testing::PrintToString(std::wstring(c.name)) << c.field;
  }
}

TEST_F(dtpLineStyleMapTest, StyleValuesByFieldNumber) {
  // The values are chosen so that each numeric field holds its own number plus one: field 0 is WT
  // with 1, then LI, RI, AI, BI, Ct, and field 6 is Gt with 7. A mix-up of two fields would show
  // at once.
  const auto s = style({{L"NA", L"n"}, {L"COL", L"c"}, {L"Gc", L"g"}, {L"WT", L"1"}, {L"LI", L"2"}, {L"RI", L"3"},
                        {L"AI", L"4"}, {L"BI", L"5"}, {L"Ct", L"6"}, {L"Gt", L"7"}, {L"LT", L"8"}, {L"X", L""}});
  EXPECT_EQ(s.name, L"ST");
  EXPECT_FALSE(s.hasAttribute(L"X"));  // empty values are dropped
  const wchar_t* strings[] = {L"n", L"c", L"g", L""};
  // Runs one step past both ends of the fields 0 to 2; outside them the result is an empty string.
  // The sign is tested first so that the array is not read at index -1.
  for (int field = -1; field <= 3; ++field)
    EXPECT_EQ(s.getStringValue(field), field < 0 ? L"" : strings[field]) << field;
  // Fields -1 and 7 lie just outside the range 0 to 6 and give 0, the same result as a missing
  // attribute.
  for (int field = -1; field <= 7; ++field)
    EXPECT_EQ(s.getNumericValue(field), field >= 0 && field <= 6 ? field + 1.0 : 0.0) << field;
  EXPECT_EQ(s.getLineType(false), 8u);
  EXPECT_EQ(s.getLineType(true), 0u);
  // 4294967296 is 2 to the power of 32, one more than a 32-bit unsigned number can hold.
  EXPECT_EQ(style({{L"LT", L"4294967296"}}).getLineType(false), 0u);  // no stroke type that large

  // Only an "ST" element gives a style its attributes.
  dtpXMLElement other;
  other.name = L"SX";
  other.attributes = {{L"NA", L"n"}};
  EXPECT_TRUE(dtpLineStyleMap::LineStyle(other).attributes.empty());

  EXPECT_EQ(style({{L"NA", L"n"}, {L"a", L"1"}}), style({{L"a", L"1"}, {L"NA", L"n"}}));
  EXPECT_FALSE(style({{L"NA", L"n"}, {L"a", L"1"}}) == style({{L"NA", L"n"}}));
  dtpLineStyleMap older = twoStyles();
  older.formatVersion = 0;
  EXPECT_EQ(older, twoStyles());  // the format version does not count
  older.LI = 0.5;
  EXPECT_FALSE(older == twoStyles());
}

// Text of the current format is read as an element tree however many of its
// tags have a closing tag of their own.
TEST_F(dtpLineStyleMapTest, StylesWithClosingTagsAreReadWhole) {
  std::wstring text = L"<IN VER=\"1\" LI=\"3\" >";
  // The two-part form of the tag, opened and then closed, replaces the short closed form that
  // toString writes for a style.
  for (int i = 0; i < 200; ++i) text += L"<ST NA=\"s" + std::to_wstring(i) + L"\" COL=\"Black\"></ST>";
  text += L"</IN>";
  dtpLineStyleMap map;
  EXPECT_TRUE(map.fromString(text));
  ASSERT_EQ(map.styles.size(), 200u);
  // Looking at the last style shows that reading went through to the end, and LI below that the
  // attributes of IN were kept as well.
  EXPECT_EQ(map.styles[199].getStringValue(0), L"s199");
  EXPECT_EQ(map.LI, 3.0);
}

// The current format is read whole at any size. The older format's reading
// stops, keeping what it read, where overlapping styles would each be parsed
// to a shared end far away: at a style without an end, at one of more than
// 16384 characters, after 1,000 styles. Neither writes a log line.
TEST_F(dtpLineStyleMapTest, LargeTextIsReadWholeAndOnlyTheOlderFormatsReadingStops) {
  dtpLineStyleMap map = twoStyles();
  std::wstring current = L"<IN VER=\"1\" >";
  // 2001 styles with 4200 filler characters each give at least 8,404,200 characters, just over the
  // 8,388,608 that the size check below demands. Shortening the filler or lowering kMaxStyles
  // would make that check fail.
  const std::wstring filler(4200, L'f');
  for (std::size_t i = 0; i <= 2 * dtpLineStyleMap::kMaxStyles; ++i)
    current += L"<ST NA=\"" + std::to_wstring(i) + L"\" custom=\"" + filler + L"\" />";
  current += L"</IN>";
  ASSERT_GT(current.size(), std::size_t{8} << 20);
  EXPECT_TRUE(map.fromString(current));
  ASSERT_EQ(map.styles.size(), 2 * dtpLineStyleMap::kMaxStyles + 1);
  EXPECT_EQ(map.styles.back().getStringValue(0), std::to_wstring(2 * dtpLineStyleMap::kMaxStyles));

  struct Case {
    const char* what;
    std::wstring text;
    std::size_t read;
  };
  // The loop includes its upper bound, so there is one style more than the limit and reading has
  // to stop before the last.
  std::wstring many = L"<IN />";
  for (std::size_t i = 0; i <= dtpLineStyleMap::kMaxStyles; ++i) many += L"<ST NA=\"" + std::to_wstring(i) + L"\" />";
  // In the second row the middle style has 20000 characters in its name, above the limit of 16384,
  // so a is kept and c behind it is not reached. In the third row no closing mark follows b, so
  // again a alone remains.
  const Case cases[] = {
      {"more than 1000 styles", many, dtpLineStyleMap::kMaxStyles},
      {"a style too long", L"<IN /><ST NA=\"a\" /><ST NA=\"" + std::wstring(20000, L'x') + L"\" /><ST NA=\"c\" />", 1},
      {"a style without an end", L"<IN /><ST NA=\"a\" /><ST NA=\"b\"><ST NA=\"c\">", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The map starts with two styles and version 1, so the checks also show that a reading that
    // stops has replaced the old styles and set version 0, even though fromString returns false.
    dtpLineStyleMap older = twoStyles();
    EXPECT_FALSE(older.fromString(c.text));
    EXPECT_EQ(older.styles.size(), c.read);
    EXPECT_EQ(older.styles.front().getStringValue(0), c.read == 1 ? L"a" : L"0");
    EXPECT_EQ(older.formatVersion, 0);
  }
  // The log covers the whole test, so it also shows that the large current text was read without a
  // message.
  EXPECT_EQ(takeLog(), "");
}
