// The tagged-text parsers of the base text helper, on tables of texts.
#include <gtest/gtest.h>

#include "HostTestFixture.h"
#include "inZOLTPageItemBaseTextStrings.h"

namespace {
using Strings = inZOLTPageItemBaseTextStrings;
// The routines take the converter and do not use it.
const dtpStringToZOLT* converter() { return nullptr; }

// Clears alerts through alertTexts, which the tests below call once per table row.
class TextStringRoutines : public zhost::testing::HostTest {
 protected:
  // Hands back the alerts raised since the last clearing and clears them, so a row is judged by
  // its own alerts and not by those of the row before.
  std::vector<std::string> alertTexts() {
    std::vector<std::string> out;
    for (const auto& a : zhost::testing::alerts()) out.push_back(a.text);
    zhost::testing::clearAlerts();
    return out;
  }
};
}  // namespace

// A mark is escaped when an odd number of backslashes stands right before it. In a\>b> the mark at
// 2 has one and is passed over, so 4 is found; in a\\>b the two pair off and the mark at 3 counts.
// A start past the end gives -1, like a text without a mark.
TEST_F(TextStringRoutines, FindUnescapedSkipsWhatAnOddRunOfBackslashesEscapes) {
  struct Case {
    std::wstring text;
    size_t start;
    int64_t found;
  } cases[] = {
      {L"a\\>b>", 0, 4},  {L"a\\\\>b", 0, 3}, {L"\\\\\\>>", 0, 4}, {L"ab", 0, -1},
      {L"a>b>", 2, 3},    {L"a>", 5, -1},     {L"\\", 0, -1},      {L"\\x>", 0, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Strings::findUnescaped(c.text, L'>', c.start), c.found) << c.text.size();
}

// The tag runs to its first unescaped >, so <pstyle:A\>B>text is cut after index 12. Without such
// an end the text stays as it was and an alert is raised.
TEST_F(TextStringRoutines, StripLeadingTagsRemovesTheParagraphStyleTagOnly) {
  struct Case {
    std::wstring text;
    std::wstring stripped;
    bool alert;
  } cases[] = {
      {L"<pstyle:Body>text", L"text", false},
      {L"<pstyle:A\\>B>text<cstyle:x>", L"text<cstyle:x>", false},
      {L"<pstyle:>", L"", false},
      {L"text<pstyle:Body>", L"text<pstyle:Body>", false},
      {L"<ParaStyle:Body>text", L"<ParaStyle:Body>text", false},
      {L"<pstyle:Body", L"<pstyle:Body", true},
      {L"<pstyle:Body\\>", L"<pstyle:Body\\>", true},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text;
    Strings::stripLeadingTags(converter(), text);
    EXPECT_EQ(text, c.stripped);
    EXPECT_EQ(alertTexts(), c.alert ? std::vector<std::string>{"Tagged text string doesn't have a style end"}
                                    : std::vector<std::string>{});
  }
}

// The second tag to go is the next with the same name and colon, whatever its value: <cstyle:I>
// goes along with <cstyle:B>, while <ct:> stays.
TEST_F(TextStringRoutines, StripUnmappedRemovesATagWithItsClosingTag) {
  struct Case {
    std::wstring text;
    size_t position;
    bool removed;
    std::wstring after;
    const char* alert;
  } cases[] = {
      {L"<x:1>text<x:>", 0, true, L"text", nullptr},
      {L"a<cstyle:B\\>>b<cstyle:>c", 1, true, L"abc", nullptr},
      {L"<cstyle:B>b", 0, true, L"b", nullptr},
      {L"<cstyle:B>b<ct:>c<cstyle:I>", 0, true, L"b<ct:>c", nullptr},
      {L"a<x:1>", 0, false, L"a<x:1>", nullptr},
      {L"a", 4, false, L"a", nullptr},
      {L"<x1>", 0, false, L"<x1>", "Found < but no :"},
      {L"<x:1", 0, false, L"<x:1", "Found : but no >"},
      {L"<x:1>a<x:", 0, true, L"a<x:", "Found close string but no >"},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text;
    // True means the opening tag went, and an alert can still come with it: <x:1>a<x: loses its
    // first tag and keeps the unfinished second.
    EXPECT_EQ(Strings::stripUnmapped(converter(), c.position, text), c.removed) << c.text.size();
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(alertTexts(), c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
  }
}

TEST_F(TextStringRoutines, ParseCharacterEscapeReadsUpToFourDigits) {
  struct Case {
    std::wstring text;
    bool ok;
    int code;
  } cases[] = {
      {L"<0x41>", true, 0x41},      {L"<0x00e9>rest", true, 0xE9}, {L"<0xFEFF>", true, 0xFEFF},
      {L"<0x>", true, 0},           {L"<0x12345>", false, 0x12345}, {L"<0x12", false, 0x12},
      {L"<0x1g>", false, 1},        {L"<0X41>", false, -1},        {L"x<0x41>", false, -1},
  };
  for (const auto& c : cases) {
    // The -1 shows how far a refused text was read: <0X41> fails at its prefix and leaves it,
    // <0x1g> fails after one digit and leaves 1.
    int code = -1;
    EXPECT_EQ(Strings::parseCharacterEscape(c.text, code), c.ok) << c.text.size();
    EXPECT_EQ(code, c.code);
  }
}
