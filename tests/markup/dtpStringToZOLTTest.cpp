#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogFileTestFixture.h"
#include "dtpConvDetail.h"
#include "dtpDBInterface.h"
#include "dtpStringToZOLT.h"

namespace {

dtpConvDetail conv(const std::wstring& name, const std::wstring& start, const std::wstring& stop = L"",
                   bool wrap = true) {
  return dtpConvDetail(L"OK", 0, 0, name, start, stop, wrap);
}

const std::wstring kBold = L"<cTypeface:Bold>";
const std::wstring kItalic = L"<cTypeface:Italic>";
const std::wstring kReset = L"<cTypeface:>";

// b and strong share the host's bold; i is italic; a tab has a character
// escape; "\<" is written as an entity, not as a tag.
std::vector<dtpConvDetail> sampleTable() {
  return {conv(L"b", kBold, kReset),     conv(L"strong", kBold, kReset), conv(L"i", kItalic, kReset),
          conv(L"tab", L"<0x0009>"),     conv(L"&lt;", L"\\<", L"", false), conv(L"ignored", L"", L"x")};
}

class dtpStringToZOLTTest : public LogFileTest {
 protected:
  dtpStringToZOLTTest() : LogFileTest("zoltmarkup", "markup", {{"dtpStringToZOLT", "debug"}}) {}
  void SetUp() override {
    LogFileTest::SetUp();
    converter().loadTables(sampleTable());
  }
  void reset() override {
    dtpStringToZOLT::resetForTesting();
    dtpDBInterface::resetForTesting();
    LogFileTest::reset();
  }
  static dtpStringToZOLT& converter() { return dtpStringToZOLT::getInstance(); }
};

TEST(dtpStringToZOLTDistance, LeadingPartsAreFreeEverythingElseCostsOne) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    std::size_t distance;
  } cases[] = {
      {L"", L"", 0},
      {L"", L"abc", 0},         // first row stays 0
      {L"abc", L"", 0},         // first column stays 0
      {L"abc", L"abc", 0},
      {L"xyzabc", L"abc", 0},   // leading part of a
      {L"abc", L"xyzabc", 0},   // leading part of b
      {L"abcxyz", L"abc", 3},   // trailing parts cost
      {L"abc", L"abcxyz", 3},
      {L"abc", L"axc", 1},      // change
      {L"abc", L"ac", 1},       // deletion inside
      {L"ac", L"abc", 1},       // insertion inside
      {L"ab", L"ba", 1},
      {L"abcd", L"dcba", 3},
      {L"<b>x</b>", L"<strong>x</strong>", 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dtpStringToZOLT::distance(c.a, c.b), c.distance) << testing::PrintToString(std::wstring(c.a)) << " "
                                                                 << testing::PrintToString(std::wstring(c.b));
  }
}

TEST_F(dtpStringToZOLTTest, PerformReplace) {
  using Entry = dtpStringToZOLT::ConversionEntry;
  const Entry bold{false, kBold, kReset, L"b", true};
  const Entry boldBare{false, kBold, kReset, L"*", false};
  const Entry tab{true, L"<0x0009>", L"", L"tab", true};
  const Entry tabBare{true, L"<0x0009>", L"", L"\\t", false};
  const Entry sameName{true, L"x", L"", L"x", true};
  const Entry emptyStop{false, L"[", L"", L"q", true};
  struct Case {
    const char* name;
    Entry entry;
    std::wstring text;
    std::size_t pos;
    bool replaced;
    std::wstring result;
    std::size_t posAfter;
  } cases[] = {
      {"paired", bold, L"a" + kBold + L"x" + kReset + L"y", 1, true, L"a<b>x</b>y", 4},
      {"only the next stop", bold, kBold + L"x" + kReset + L"y" + kReset, 0, true, L"<b>x</b>y" + kReset, 3},
      {"bare names", boldBare, kBold + L"x" + kReset, 0, true, L"*x*", 1},
      {"stop missing: closed at the end", bold, kBold + L"xy", 0, true, L"<b>xy</b>", 3},
      {"stop only before the start", bold, kReset + kBold + L"x", 12, true, kReset + L"<b>x</b>", 15},
      {"empty stop right after the start", emptyStop, L"[x", 0, true, L"<q></q>x", 3},
      {"single", tab, L"a<0x0009>b", 1, true, L"a<tab/>b", 7},
      {"single bare", tabBare, L"<0x0009>", 0, true, L"\\t", 2},
      {"start text elsewhere", tab, L"a<0x0009>", 0, false, L"a<0x0009>", 0},
      {"start text cut by the end", tab, L"a<0x00", 1, false, L"a<0x00", 1},
      {"position beyond the text", tab, L"ab", 5, false, L"ab", 5},
      {"single whose start text is its name", sameName, L"x", 0, false, L"x", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring text = c.text;
    std::size_t pos = c.pos;
    EXPECT_EQ(converter().performReplace(pos, text, c.entry), c.replaced);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(pos, c.posAfter);
  }
  EXPECT_NE(takeLog().find("No close found <cTypeface:Bold>xy"), std::string::npos);
}

TEST_F(dtpStringToZOLTTest, CloseOrderEmptyPairsAndWrappingTags) {
  struct Case {
    std::wstring text;
    std::wstring fixed;
  } closeOrder[] = {
      {L"<b><i>x</b></i>", L"<b><i>x</i></b>"},
      {L"<b><strong><i>x</b></strong></i>y", L"<b><strong><i>x</i></strong></b>y"},
      {L"<b><i>x</b>y</i>", L"<b><i>x</b>y</i>"},  // text between: left alone
      {L"<b><i>x</b></u></i>", L"<b><i>x</i></b></u>"},  // any tag between is a tag
      {L"<b>x</i>", L"<b>x</i>"},
      {L"</b>x<b>", L"</b>x<b>"},
      {L"<u><i>x</u></i>", L"<u><i>x</u></i>"},  // u is no paired name
      {L"<b><i>x</b", L"<b><i>x</b"},
  };
  for (const auto& c : closeOrder) {
    std::wstring text = c.text;
    EXPECT_TRUE(converter().fixCloseOrder(text));
    EXPECT_EQ(text, c.fixed) << testing::PrintToString(c.text);
  }

  struct Case2 {
    std::wstring text;
    std::wstring left;
  } emptyPairs[] = {
      {L"<b></b>x", L"x"},
      {L"<b>x</b><b>y</b>", L"<b>xy</b>"},
      {L"<b><i></i></b>", L""},
      {L"<b>x</b> <b>y</b>", L"<b>x</b> <b>y</b>"},
      {L"<b></i>", L"<b></i>"},
      {L"<u></u><tab/>", L"<u></u><tab/>"},
      {L"a<b>", L"a<b>"},
  };
  for (const auto& c : emptyPairs) {
    std::wstring text = c.text;
    converter().removeEmptyPairs(text);
    EXPECT_EQ(text, c.left) << testing::PrintToString(c.text);
  }

  struct Case3 {
    std::wstring text;
    std::set<std::wstring> names;
  } wrapping[] = {
      {L"<b>x</b>", {L"b"}},
      {L"<b><i>x</i></b>", {L"b", L"i"}},
      {L"<tab/><b>x</b>", {L"b"}},
      {L"<b>x</b><tab/>", {L"b"}},
      {L"<b>x</b>y", {}},
      {L"y<b>x</b>", {}},
      {L"<b>x</b><i>y</i>", {}},
      {L"<b><i>x</i>y</b>", {L"b"}},
      {L"<u>x</u>", {}},
      {L"<b>x", {}},
  };
  for (const auto& c : wrapping)
    EXPECT_EQ(converter().getWrappingTags(c.text), c.names) << testing::PrintToString(c.text);
}

TEST_F(dtpStringToZOLTTest, BestMatch) {
  struct Case {
    const char* name;
    std::wstring text;
    std::wstring serverValue;
    std::wstring result;
  } cases[] = {
      {"shared start: the server's tag", kBold + L"x" + kReset, L"<strong>x</strong>", L"<strong>x</strong>"},
      {"shared start: the other tag", kBold + L"x" + kReset, L"<b>x</b>", L"<b>x</b>"},
      {"wrapping tags the server lacks go", kBold + L"x" + kReset, L"x", L"x"},
      {"inner tags stay", L"y" + kBold + L"x" + kReset, L"yx", L"y<b>x</b>"},
      {"empty server value: shortest", L"y" + kBold + L"x" + kReset, L"", L"y<b>x</b>"},
      {"paragraph style stripped", L"<pstyle:Body>y" + kBold + L"x" + kReset, L"y<strong>x</strong>",
       L"y<strong>x</strong>"},
      {"unmapped host tag and its reset removed", L"<cColor:Red>x<cColor:>y", L"xy", L"xy"},
      {"server tags kept", L"<b>x</b><tab/>", L"<b>x</b><tab/>", L"<b>x</b><tab/>"},
      {"missing stop closed in nesting order", kBold + L"a" + kItalic + L"b" + kReset, L"<b>a<i>b</i></b>",
       L"<b>a<i>b</i></b>"},
      {"neighbouring runs merge", kBold + L"x" + kReset + kBold + L"y" + kReset, L"<b>xy</b>", L"<b>xy</b>"},
      {"tab escaped, then tagged", L"a\tb", L"a<tab/>b", L"a<tab/>b"},
      {"control character without escape deleted", L"a\x01" L"b", L"ab", L"ab"},
      {"CR LF becomes LF, a lone CR stays", L"a\r\nb\rc", L"a\nb\rc", L"a\nb\rc"},
      {"bare name", L"a\\<b", L"a&lt;b", L"a&lt;b"},
      {"empty text", L"", L"x", L""},
      {"entries without start text are not loaded", L"<ignored>x</ignored>", L"x", L"<ignored>x</ignored>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring text = c.text;
    EXPECT_TRUE(converter().findBestMatch(text, c.serverValue));
    EXPECT_EQ(text, c.result);
  }
}

TEST_F(dtpStringToZOLTTest, ControlCharacters) {
  std::wstring text = L"a\tb\x01" L"c\nd\re\x1f";
  converter().replaceControlChars(text);
  EXPECT_EQ(text, L"a<0x0009>bc\nd\re");

  // A later escape of the same code replaces the earlier one; the tab as
  // escaped is then the start text of its own entry.
  converter().loadTables({conv(L"tab", L"<0x0009>"), conv(L"tab2", L"<0x09>"), conv(L"us", L"<0x1F>")});
  text = L"\t\x1f";
  converter().replaceControlChars(text);
  EXPECT_EQ(text, L"<0x09><0x1F>");
  text = L"a\tb";
  ASSERT_TRUE(converter().findBestMatch(text, L"a<tab2/>b"));
  EXPECT_EQ(text, L"a<tab2/>b");

  converter().loadTables({});
  text = L"a\tb<cTypeface:Bold>c<cTypeface:>";
  converter().replaceControlChars(text);
  EXPECT_EQ(text, L"ab<cTypeface:Bold>c<cTypeface:>");
  ASSERT_TRUE(converter().findBestMatch(text, L"abc"));
  EXPECT_EQ(text, L"abc");
}

TEST_F(dtpStringToZOLTTest, OutsideTextBeyondTheBoundsIsLeftAlone) {
  std::wstring manyReadings;
  for (int i = 0; i < 11; ++i) manyReadings += kBold + L"x" + kReset + L" ";  // 2^11 readings
  std::wstring tenAmbiguous;
  for (int i = 0; i < 10; ++i) tenAmbiguous += kBold + L"x" + kReset + L" ";  // 2^10 readings
  std::wstring deep;
  for (std::size_t i = 0; i <= dtpStringToZOLT::kMaxNestingDepth; ++i) deep += L"<i>";
  struct Case {
    const char* name;
    std::wstring text;
    std::wstring serverValue;
    const char* error;
  } cases[] = {
      {"too many readings", manyReadings, L"x", "more than 1024 readings"},
      {"nested too deeply", deep + L"x", L"x", "nested deeper than 256"},
      {"comparison too large", tenAmbiguous, std::wstring(16384, L'x'), "too long to compare"},
      // Each closing brings the start text back behind it: the text would grow for ever.
      {"closing holds the start text", L"aaaa", L"x", "needs more work than allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    converter().loadTables(std::string(c.name) == "closing holds the start text"
                               ? std::vector<dtpConvDetail>{conv(L"aa", L"a", L"z", false)}
                               : sampleTable());
    std::wstring text = c.text;
    EXPECT_FALSE(converter().findBestMatch(text, c.serverValue));
    EXPECT_EQ(text, c.text);
    const std::string log = takeLog();
    EXPECT_NE(log.find(c.error), std::string::npos) << log;
    EXPECT_NE(log.find("left as it is"), std::string::npos) << log;
  }
  // As many readings as allowed.
  converter().loadTables(sampleTable());
  std::wstring serverValue;
  for (int i = 0; i < 10; ++i) serverValue += i % 3 ? L"<b>x</b> " : L"<strong>x</strong> ";
  std::wstring text = tenAmbiguous;
  EXPECT_TRUE(converter().findBestMatch(text, serverValue));
  EXPECT_EQ(text, serverValue);
}

// Texts far longer than a story range usually is are converted whole, in
// time linear in their length.
TEST_F(dtpStringToZOLTTest, LongOrdinaryTextsAreConverted) {
  std::wstring text, expected;
  for (int k = 0; text.size() < 100000; ++k) {
    text += L"Shears " + kItalic + L"no. " + std::to_wstring(k) + kReset + L"\t<cColor:Red>red<cColor:>\r\n";
    expected += L"Shears <i>no. " + std::to_wstring(k) + L"</i><tab/>red\n";
  }
  for (const std::wstring& serverValue : {std::wstring(L"Shears"), expected}) {
    std::wstring work = text;
    ASSERT_TRUE(converter().findBestMatch(work, serverValue));
    EXPECT_EQ(work, expected);
  }
}

// Ordinary texts against the sample table: the reading chosen, character for
// character, whatever way the readings are built.
TEST_F(dtpStringToZOLTTest, OrdinaryConversions) {
  const struct {
    std::wstring text, serverValue, expected;
  } cases[] = {
      {L"<pstyle:Body>Plain text", L"Plain text", L"Plain text"},
      {L"a<cTypeface:Bold>bold<cTypeface:> and <cTypeface:Italic>italic<cTypeface:>",
       L"a<strong>bold</strong> and <i>italic</i>", L"a<strong>bold</strong> and <i>italic</i>"},
      {L"a<cTypeface:Bold>bold<cTypeface:> and <cTypeface:Italic>italic<cTypeface:>", L"",
       L"a<b>bold</b> and <i>italic</i>"},
      {L"<cTypeface:Bold>all bold<cTypeface:>", L"all bold", L"all bold"},
      {L"<cTypeface:Bold>all bold<cTypeface:>", L"<b>all bold</b>", L"<b>all bold</b>"},
      {L"x<cTypeface:Bold>b<cTypeface:Italic>bi<cTypeface:>tail", L"x<b>b<i>bi</i></b>tail",
       L"x<b>b<i>bi</b>tail</i>"},
      {L"1\t2\x01" L"3\r\n4\r5", L"1<tab/>234", L"1<tab/>23\n4\r5"},
      {L"a \\< b <cColor:Red>red<cColor:> c", L"a &lt; b red c", L"a &lt; b red c"},
      {L"<cTypeface:Bold>x<cTypeface:><cTypeface:Bold>y<cTypeface:>", L"<b>xy</b>", L"<b>xy</b>"},
      {L"no close <cTypeface:Bold>open", L"no close <b>open</b>", L"no close <b>open</b>"},
      {L"<b>kept</b> and <i>known</i>", L"<b>kept</b>", L"<b>kept</b> and <i>known</i>"},
      {L"<cColor:Red>unmapped without end", L"x", L"unmapped without end"},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text;
    ASSERT_TRUE(converter().findBestMatch(text, c.serverValue));
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
