// Deciding whether a text is tagged text and preparing it for the way it goes in.

#include <gtest/gtest.h>

#include "inZOLTImportText.h"

namespace {
struct Case {
  const wchar_t* input;
  const wchar_t* prepared;
  bool tagged;
};

class PrepareImportTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(PrepareImportTextTest, EscapesForTheWayTheTextGoesIn) {
  inZOLTImportText record{GetParam().input, false};
  prepareImportText(record);
  EXPECT_EQ(record.text, GetParam().prepared);
  EXPECT_EQ(record.tagged, GetParam().tagged);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrepareImportTextTest,
    ::testing::Values(
        // Plain text loses its escapes and the line feed of each CR LF.
        Case{L"a\\<b\\>c\\\\d\r\ne", L"a<b>c\\d\re", false},
        Case{L"x < y and y > x", L"x < y and y > x", false},
        Case{L"a\\b", L"a\\b", false},
        Case{L"ends with \\", L"ends with \\", false},
        // A bracket pair without a colon makes the text tagged, both brackets escaped.
        Case{L"a <b> c", L"a \\<b\\> c", true},
        // Escapes noted before the first tag are made when it comes.
        Case{L"1 > 0\\q <cstyle:Bold>x<cstyle:>\r\n", L"1 \\> 0\\\\q <cstyle:Bold>x<cstyle:>\r\n", true},
        Case{L"<cstyle:Bold>\\\\ and \\< stay\\", L"<cstyle:Bold>\\\\ and \\< stay\\", true},
        // Character codes become their character; brackets made so are literal.
        Case{L"a<0x41>b<0x3C>c", L"aAb<c", false},
        Case{L"<0x3C><i:x>", L"\\<<i:x>", true},
        Case{L"<0x41424>", L"\\<0x41424\\>", true},
        // Story tags of the system are text in both modes.
        Case{L"<ZOLTREF id=\"1\">v</ZOLTREF>", L"<ZOLTREF id=\"1\">v</ZOLTREF>", false},
        Case{L"<ZOLTREF id=\"a:b\">v</ZOLTREF><cstyle:X>", L"\\<ZOLTREF id=\"a:b\"\\>v\\</ZOLTREF\\><cstyle:X>", true},
        // The hyperlink's closing tag is a tag; an unclosed bracket stays as it is.
        Case{L"</VEMRAHyperlink>", L"</VEMRAHyperlink>", true},
        Case{L"open <abc", L"open <abc", true},
        // Brackets nested inside a tag belong to it.
        Case{L"<Hyperlink:=<HyperlinkName:a>>x", L"<Hyperlink:=<HyperlinkName:a>>x", true},
        Case{L"<<a>>", L"\\<\\<a\\>\\>", true}));
}  // namespace
