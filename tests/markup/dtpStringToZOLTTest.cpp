#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "LogFileTestFixture.h"
#include "dtpConvDetail.h"
#include "dtpDBInterface.h"
#include "ComparisonTable.h"
#include "dtpStringToZOLT.h"
#include "inZOLTPageItemBaseTextStrings.h"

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


// `text` with `count` characters changed, put in or taken out at random.
std::wstring edited(std::wstring text, std::size_t count, std::mt19937& random) {
  for (; count > 0 && !text.empty(); --count) {
    const std::size_t at = random() % text.size();
    switch (random() % 3) {
      case 0:
        text[at] = wchar_t(L'a' + random() % 4);
        break;
      case 1:
        text.insert(at, 1, wchar_t(L'a' + random() % 4));
        break;
      default:
        text.erase(at, 1);
    }
  }
  return text;
}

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
  // Random texts of up to 300 characters over a few letters, against the
  // table written out.
  std::mt19937 random(4113);
  for (int round = 0; round < 300; ++round) {
    std::wstring a(random() % 300, L'a'), b(random() % 300, L'a');
    for (wchar_t& c : a) c = wchar_t(L'a' + random() % 4);
    for (wchar_t& c : b) c = wchar_t(L'a' + random() % 4);
    ASSERT_EQ(dtpStringToZOLT::distance(a, b), tableDistance(a, b)) << testing::PrintToString(a) << " "
                                                                     << testing::PrintToString(b);
  }
  // Long texts against one another a few to a few hundred edits apart, the
  // leading parts cut off or a tail added at times.
  for (int round = 0; round < 60; ++round) {
    std::wstring a(200 + random() % 2000, L'a');
    for (wchar_t& c : a) c = wchar_t(L'a' + random() % 4);
    std::wstring b = edited(a, random() % 2 ? random() % 40 : random() % 600, random);
    if (random() % 4 == 0) b.erase(0, random() % b.size());
    if (random() % 4 == 0) a.erase(0, random() % a.size());
    // A tail of its own costs every character of it.
    for (std::size_t k = random() % 4 == 0 ? random() % 400 : 0; k > 0; --k) a += wchar_t(L'a' + random() % 4);
    if (random() % 2) std::swap(a, b);
    ASSERT_EQ(dtpStringToZOLT::distance(a, b), tableDistance(a, b)) << testing::PrintToString(a) << " "
                                                                     << testing::PrintToString(b);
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

// Input no real text reaches: a run with more readings than allowed (eleven
// ambiguous runs with not one plain character between them), tags nested
// deeper than allowed, and a table whose closings bring back their start
// text, so that the text would grow for ever.
TEST_F(dtpStringToZOLTTest, OutsideTextBeyondTheBoundsIsLeftAlone) {
  std::wstring adjacent;
  for (int i = 0; i < 11; ++i) adjacent += kBold + L"x" + kReset;
  std::wstring deep;
  for (std::size_t i = 0; i <= dtpStringToZOLT::kMaxNestingDepth; ++i) deep += L"<i>";
  struct Case {
    const char* name;
    std::vector<dtpConvDetail> table;
    std::wstring text;
    std::wstring serverValue;
    const char* error;
  } cases[] = {
      {"too many readings in one run", sampleTable(), adjacent, L"x", "more than 1024 readings"},
      {"nested too deeply", sampleTable(), deep + L"x", L"x", "nested deeper than 256"},
      {"closing holds the start text", {conv(L"aa", L"a", L"z", false)}, L"aaaa", L"x",
       "needs more work than allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    converter().loadTables(c.table);
    std::wstring text = c.text;
    EXPECT_FALSE(converter().findBestMatch(text, c.serverValue));
    EXPECT_EQ(text, c.text);
    const std::string log = takeLog();
    EXPECT_NE(log.find(c.error), std::string::npos) << log;
    EXPECT_NE(log.find("left as it is"), std::string::npos) << log;
  }
}

// The sample table's b and strong share the host's bold: every bold run
// doubles the readings. Lists and stories with many bold labels are ordinary
// text, converted whatever the number of readings: a reading equal to the
// server value is the result, and against an empty server value the
// shortest.
TEST_F(dtpStringToZOLTTest, ManyAmbiguousRunsAreConverted) {
  struct Case {
    const char* name;
    int labels;
    const wchar_t* between;  // after each label
    const wchar_t* read;     // the same as read back
  } cases[] = {
      {"a list of 11 labels (650 characters)", 11, L" Garden shears, 20 cm, ash grip.\r",
       L" Garden shears, 20 cm, ash grip.\r"},
      {"a story of a hundred labels", 100, L" its item.\r", L" its item.\r"},
      {"labels on lines of their own", 40, L"\r", L"\r"},
      {"labels on lines ended by CR LF", 40, L"\r\n", L"\n"},
      {"labels on lines broken by forced line breaks", 40, L"\n", L"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring text, mixed, shortest, nearly;
    for (int k = 0; k < c.labels; ++k) {
      const std::wstring label = L"Label " + std::to_wstring(k) + L":";
      text += kBold + label + kReset + c.between;
      const std::wstring tag = k % 3 ? L"strong" : L"b";
      mixed += L"<" + tag + L">" + label + L"</" + tag + L">" + c.read;
      shortest += L"<b>" + label + L"</b>" + c.read;
      // The server value with a word changed in every other line.
      nearly += L"<" + tag + L">" + label + L"</" + tag + L">" + (k % 2 ? L" New" : L"") + c.read;
    }
    for (const auto& [serverValue, expected] :
         {std::pair{mixed, mixed}, std::pair{std::wstring(), shortest}, std::pair{nearly, mixed}}) {
      std::wstring work = text;
      ASSERT_TRUE(converter().findBestMatch(work, serverValue)) << takeLog();
      EXPECT_EQ(work, expected);
    }
  }
}

// A table of 400 entries and a list of 100,000 characters, against its last
// line and against an empty server value. Every reading ending in the last
// line is at distance 0; the first of them in order has "b" wherever it can.
TEST_F(dtpStringToZOLTTest, LargeTablesAreUsedWhole) {
  std::vector<dtpConvDetail> table = sampleTable();
  for (int k = 0; table.size() < 400; ++k)
    table.push_back(conv(L"s" + std::to_wstring(k), L"<cStyle:S" + std::to_wstring(k) + L">", L"<cStyle:>"));
  converter().loadTables(table);
  std::wstring text, shortest, lastLine;
  for (int k = 0; text.size() < 100000; ++k) {
    const std::wstring n = std::to_wstring(k % 390);
    text += kBold + L"Item " + n + kReset + L" in <cStyle:S" + n + L">style " + n + L"<cStyle:>\r";
    lastLine = L"Item " + n + L"</strong> in <s" + n + L">style " + n + L"</s" + n + L">\r";
    shortest += L"<b>Item " + n + L"</b> in <s" + n + L">style " + n + L"</s" + n + L">\r";
  }
  const std::wstring endsStrong =
      shortest.substr(0, shortest.rfind(L"<b>")) + L"<strong>" + lastLine;
  for (const auto& [serverValue, expected] :
       {std::pair{L"<strong>" + lastLine, endsStrong}, std::pair{std::wstring(), shortest}}) {
    std::wstring work = text;
    ASSERT_TRUE(converter().findBestMatch(work, serverValue)) << takeLog();
    EXPECT_EQ(work, expected);
  }
}

// The conversion as the straightforward road reads it: every reading
// enumerated, each compared whole with the server value; false beyond
// `limit` readings.
class Enumeration {
 public:
  Enumeration(const dtpStringToZOLT& converter, const std::vector<dtpConvDetail>& details) : converter(converter) {
    for (const dtpConvDetail& detail : details) {
      if (detail.convStart.empty()) continue;
      knownTags.insert(L"<" + detail.name + L"/>");
      knownTags.insert(L"<" + detail.name + L">");
      knownTags.insert(L"</" + detail.name + L">");
      int code = 0;
      if (inZOLTPageItemBaseTextStrings::parseCharacterEscape(detail.convStart, code))
        escapes[wchar_t(code)] = detail.convStart;
      entries.emplace(detail.convStart[0], dtpStringToZOLT::ConversionEntry{detail.convStop.empty(), detail.convStart,
                                                                            detail.convStop, detail.name,
                                                                            detail.wrapInTags});
    }
  }

  bool bestMatch(std::wstring& text, const std::wstring& serverValue, std::size_t limit) {
    std::wstring untagged = text;
    inZOLTPageItemBaseTextStrings::stripLeadingTags(nullptr, untagged);
    std::set<std::wstring> readings;
    steps = 0;
    if (!generate(untagged, 0, readings, limit)) return false;
    const std::set<std::wstring> wrapping = converter.getWrappingTags(serverValue);
    std::wstring result;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (std::wstring reading : readings) {
      for (const std::wstring& name : converter.getWrappingTags(reading)) {
        if (wrapping.count(name)) continue;
        for (const std::wstring& tag : {L"<" + name + L">", L"</" + name + L">"})
          for (std::size_t at; (at = reading.find(tag)) != std::wstring::npos;) reading.erase(at, tag.size());
      }
      if (!serverValue.empty()) {
        const std::size_t d = tableDistance(reading, serverValue);
        if (d < best) best = d, result = reading;
      } else if (result.empty() || reading.size() < result.size()) {
        result = reading;
      }
    }
    text = result;
    count = readings.size();
    return true;
  }
  std::size_t count = 0;

 private:
  bool generate(std::wstring text, std::size_t pos, std::set<std::wstring>& out, std::size_t limit) {
    while (pos < text.size()) {
      if (++steps > 200000) return false;
      bool known = false;
      for (const std::wstring& tag : knownTags) {
        if (text.compare(pos, tag.size(), tag) != 0) continue;
        pos += tag.size();
        known = true;
        break;
      }
      if (known) continue;
      const wchar_t c = text[pos];
      if (c >= 0 && c < 32 && c != L'\n' && c != L'\r') {
        const auto escape = escapes.find(c);
        if (escape != escapes.end())
          text.replace(pos, 1, escape->second);
        else
          text.erase(pos, 1);
        continue;
      }
      bool replaced = false;
      for (auto [it, end] = entries.equal_range(c); it != end; ++it) {
        std::wstring copy = text;
        std::size_t at = pos;
        if (!converter.performReplace(at, copy, it->second)) continue;
        replaced = true;
        if (!generate(copy, at, out, limit)) return false;
      }
      if (replaced) return true;
      if (!inZOLTPageItemBaseTextStrings::stripUnmapped(nullptr, pos, text)) ++pos;
    }
    std::wstring kept;
    for (std::size_t k = 0; k < text.size(); ++k)
      if (text[k] != L'\r' || k + 1 == text.size() || text[k + 1] != L'\n') kept += text[k];
    text = kept;
    converter.fixCloseOrder(text);
    converter.removeEmptyPairs(text);
    out.insert(text);
    return out.size() <= limit;
  }

  const dtpStringToZOLT& converter;
  std::multimap<wchar_t, dtpStringToZOLT::ConversionEntry> entries;
  std::set<std::wstring> knownTags;
  std::map<wchar_t, std::wstring> escapes;
  std::size_t steps = 0;
};

// Random small texts, tables and server values: wherever the readings can be
// counted by hand (a few hundred at most), the result is exactly that of
// enumerating them all, the first of the nearest in order.
TEST_F(dtpStringToZOLTTest, SameResultAsEnumeratingEveryReading) {
  const std::vector<dtpConvDetail> pool = {
      conv(L"b", kBold, kReset),      conv(L"strong", kBold, kReset), conv(L"i", kItalic, kReset),
      conv(L"em", kItalic, kReset),   conv(L"tab", L"<0x0009>"),      conv(L"&lt;", L"\\<", L"", false),
      conv(L"*", L"[", L"]", false),  conv(L"_", L"[", L"]", false),  conv(L"q", L"[", L"]"),
      conv(L"dash", L"-"),            conv(L"nd", L"-", L"-"),        conv(L"u", L"<cU>", L"<cU:>"),
  };
  const std::vector<std::wstring> textPieces = {
      kBold, kBold, kItalic, kReset, kReset, L"x", L"y", L" ", L"  z ", L"\t", L"\r\n", L"\r", L"\n",
      L"\x01", L"<b>", L"</b>", L"<i>", L"</strong>", L"<cColor:Red>", L"<cColor:>", L"[", L"]", L"-",
      L"\\<", L"<", L">", L"<cU>", L"<cU:>", L"<pstyle:P>"};
  const std::vector<std::wstring> serverPieces = {L"<b>",  L"</b>", L"<strong>", L"</strong>", L"<i>", L"</i>",
                                                  L"<em>", L"x",    L"y",        L" ",         L"z",   L"*"};
  std::mt19937 random(54113);
  const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
  int compared = 0, ambiguous = 0, several = 0;
  for (int round = 0; round < 4000; ++round) {
    std::vector<dtpConvDetail> table;
    for (const dtpConvDetail& entry : pool)
      if (pick(3) != 0) table.push_back(entry);
    std::shuffle(table.begin(), table.end(), random);
    converter().loadTables(table);
    std::wstring text;
    for (std::size_t k = 1 + pick(14); k-- > 0;) text += textPieces[pick(textPieces.size())];
    Enumeration enumeration(converter(), table);
    std::wstring serverValue;
    switch (pick(4)) {
      case 0:
        break;
      case 1:
      case 2: {
        // A reading of the text, perhaps changed a little.
        std::wstring reading = text;
        if (!enumeration.bestMatch(reading, L"", 300)) continue;
        serverValue = reading;
        if (pick(2) && !serverValue.empty()) serverValue.insert(pick(serverValue.size()), L"y");
        break;
      }
      default:
        for (std::size_t k = pick(10); k-- > 0;) serverValue += serverPieces[pick(serverPieces.size())];
    }
    std::wstring expected = text;
    if (!enumeration.bestMatch(expected, serverValue, 300)) continue;
    std::wstring actual = text;
    ASSERT_TRUE(converter().findBestMatch(actual, serverValue));
    ASSERT_EQ(actual, expected) << "text " << testing::PrintToString(text) << "\nserver value "
                                << testing::PrintToString(serverValue) << "\nreadings " << enumeration.count;
    ++compared;
    ambiguous += enumeration.count > 1;
    several += enumeration.count > 4;
  }
  takeLog();
  // The table covers what it should: most texts, many of them ambiguous.
  EXPECT_GT(compared, 3000);
  EXPECT_GT(ambiguous, 1000);
  EXPECT_GT(several, 100);
}

// Long texts with a few bold runs, which "b" and "strong" share, against one
// of their readings a few to a few hundred edits away: the reading chosen is
// the first of the nearest when every combination is compared whole.
TEST_F(dtpStringToZOLTTest, LongTextsChooseAsComparingEveryReadingWhole) {
  std::mt19937 random(5172);
  const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
  const auto plain = [&](std::size_t size) {
    std::wstring out;
    while (out.size() < size) out += L"abc "[pick(4)];
    return out;
  };
  int nearestNotFirst = 0;
  for (int round = 0; round < 40; ++round) {
    const std::size_t runs = 1 + pick(4);
    std::vector<std::wstring> between(runs + 1), labels(runs);
    for (std::wstring& part : between) part = plain(1 + pick(120));
    for (std::wstring& label : labels) label = plain(1 + pick(12));
    std::wstring text = between[0];
    for (std::size_t k = 0; k < runs; ++k) text += kBold + labels[k] + kReset + between[k + 1];
    std::set<std::wstring> readings;
    for (std::size_t mask = 0; mask < (std::size_t(1) << runs); ++mask) {
      std::wstring reading = between[0];
      for (std::size_t k = 0; k < runs; ++k) {
        const std::wstring tag = (mask >> k) & 1 ? L"strong" : L"b";
        reading += L"<" + tag + L">" + labels[k] + L"</" + tag + L">" + between[k + 1];
      }
      readings.insert(reading);
    }
    std::wstring serverValue =
        edited(*std::next(readings.begin(), long(pick(readings.size()))), pick(2) ? pick(30) : pick(400), random);
    // A passage put in or taken out moves the rest far off the diagonal.
    if (pick(2)) {
      const std::size_t at = serverValue.size() / 4 + pick(serverValue.size() / 2 + 1);
      if (pick(2))
        serverValue.insert(at, plain(150 + pick(200)));
      else
        serverValue.erase(at, 150 + pick(200));
    }
    std::wstring expected;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (const std::wstring& reading : readings) {
      const std::size_t d = tableDistance(reading, serverValue);
      if (d < best) best = d, expected = reading;
    }
    nearestNotFirst += expected != *readings.begin();
    std::wstring actual = text;
    ASSERT_TRUE(converter().findBestMatch(actual, serverValue)) << takeLog();
    ASSERT_EQ(actual, expected) << "text " << testing::PrintToString(text) << "\nserver value "
                                << testing::PrintToString(serverValue);
  }
  EXPECT_GT(nearestNotFirst, 10);
}

// Stories of 400,000 characters with hundreds or thousands of bold runs
// against their server values with words changed are converted; such a
// story against a server value of as many other characters (hundreds of
// thousands of edits apart) is refused at once instead of holding the host
// for minutes.
TEST_F(dtpStringToZOLTTest, LongStoriesAreComparedWithinBounds) {
  // About a second of work. A larger bound would let the story below be
  // compared whole, for minutes, before this test could tell.
  ASSERT_EQ(dtpStringToZOLT::kCompareWork, std::size_t(1) << 28);
  for (const std::size_t lineLength : {1000, 60}) {
    SCOPED_TRACE(lineLength);
    std::wstring text, serverValue, expected;
    std::wstring line;
    while (line.size() < lineLength) line += L" a description of the item, its size and its use.";
    for (int k = 0; text.size() < 400000; ++k) {
      const std::wstring label = L"Label " + std::to_wstring(k) + L":";
      const std::wstring tag = k % 3 ? L"strong" : L"b";
      text += kBold + label + kReset + line + L"\r";
      expected += L"<" + tag + L">" + label + L"</" + tag + L">" + line + L"\r";
      serverValue += L"<" + tag + L">" + label + L"</" + tag + L">" + (k % 5 ? L"" : L" one") + line + L"\r";
    }
    std::wstring work = text;
    ASSERT_TRUE(converter().findBestMatch(work, serverValue)) << takeLog();
    EXPECT_EQ(work, expected);

    work = text;
    EXPECT_FALSE(converter().findBestMatch(work, std::wstring(400000, L'q')));
    EXPECT_EQ(work, text);
    EXPECT_NE(takeLog().find("needs more work than allowed"), std::string::npos);
  }
}

// A story bold from end to end (two readings, one per bold entry) whose
// server value has a thousand words changed, and a sentence more or less:
// ordinary work, compared within the bound.
TEST_F(dtpStringToZOLTTest, AStoryWithAThousandChangedWordsIsCompared) {
  for (const std::wstring sentence : {L"", L" A sentence the story has and the server does not."}) {
    std::wstring body, changed;
    for (int k = 0; body.size() < 400000; ++k) {
      const std::wstring line = L"Item " + std::to_wstring(k) + L" is sharp and ";
      body += line + L"light, made of steel." + (k == 8000 ? sentence : L"") + L"\r";
      changed += line + (k < 1000 ? L"heavy" : L"light") + L", made of steel.\r";
    }
    std::wstring work = kBold + body + kReset;
    ASSERT_TRUE(converter().findBestMatch(work, L"<strong>" + changed + L"</strong>")) << takeLog();
    EXPECT_EQ(work, L"<strong>" + body + L"</strong>");
  }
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
