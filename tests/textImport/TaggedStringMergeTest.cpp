// Tagged text made ready for the host's import: flat tags, closed tags, the
// styles it uses, hyperlinks in host form, and the import text around the
// scaffold's tagged export.

#include <gtest/gtest.h>

#include <fstream>

#include "HostTesting.h"
#include "TaggedStringMerge.h"
#include "TextImportFixture.h"
#include "dtpZOLTStringUtils.h"

namespace {
// Runs tagged strings through TaggedStringMerge and compares the complete output text, so a change
// of a single tag or escape shows. Constructing a merge already does the rewriting: it leaves the
// flat text, the hyperlink definitions and the first and last paragraph styles in the object's
// fields, and getMergeInto then fits that result into a scaffold header. Paragraph styles a case
// relies on therefore have to be added to the document before the merge is built. The static
// helpers for names, nesting and bookmarks are called directly.
constexpr const char* kMergeSource = "indesign/logicCode/inZOLTPageItemBaseTextImportMerge.cpp";

class TaggedStringMergeTest : public TextImportTest {
 protected:
  std::wstring merged(const std::wstring& text) {
    TaggedStringMerge merge(text, model());
    return merge.fMergedText.str();
  }
};

TEST_F(TaggedStringMergeTest, TagsAreOpenedAndClosedTheWayTheImportExpects) {
  // Opening B while A is open closes A first, and the end of the text closes what is still open: A
  // x B y becomes A x close, B y close. A closing tag with nothing open disappears, as does a lone
  // backslash at the end, while escaped pairs pass through unchanged.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"<cstyle:Bold>a<cstyle:>b", L"<cstyle:Bold>a<cstyle:>b"},
      {L"<cstyle:Bold>a", L"<cstyle:Bold>a<cstyle:>"},
      {L"a<cstyle:>b", L"ab"},
      {L"<cstyle:A>x<cstyle:B>y", L"<cstyle:A>x<cstyle:><cstyle:B>y<cstyle:>"},
      // Nested equal tags arrive flattened.
      {L"<cstyle:A>a<cstyle:B>b<cstyle:>c<cstyle:>", L"<cstyle:A>a<cstyle:><cstyle:B>b<cstyle:><cstyle:A>c<cstyle:>"},
      // A paragraph style closed in a paragraph ends with it.
      {L"<pstyle:P>one<pstyle:>\rtwo", L"<pstyle:P>one\r<pstyle:>two"},
      {L"<pstyle:P>one<pstyle:>\r<pstyle:Q>two", L"<pstyle:P>one\r<pstyle:Q>two"},
      {L"\\< and \\\\ and \\a", L"\\< and \\\\ and \\a"},
      {L"<cstyle:Head<0x003A>line>x", L"<cstyle:Head:line>x<cstyle:>"},
      {L"trailing\\", L"trailing"},
  };
  paraStyle("P");
  paraStyle("Q");
  for (const auto& [text, expected] : cases) EXPECT_EQ(merged(text), expected) << text;
}

TEST_F(TaggedStringMergeTest, RecordsTheFirstAndLastParagraphStyles) {
  UID p = paraStyle("P"), q = paraStyle("Q");
  // A style counts as first only when its tag opens the text, and as last only when text precedes
  // it in the final paragraph. So "<pstyle:P>a" sets just the first, and "ab<pstyle:P>cd" just the
  // last.
  struct Case {
    const wchar_t* text;
    UID first, last;
  } cases[] = {
      {L"<pstyle:P>a", p, kInvalidUID},
      {L"ab<pstyle:P>cd", kInvalidUID, p},
      {L"<pstyle:P>a\rb<pstyle:Q>c", p, q},
      // Each paragraph end forgets the last style; a style tag ending the text sets none.
      {L"a<pstyle:Q>b\rc", kInvalidUID, kInvalidUID},
      {L"ab<pstyle:P>", kInvalidUID, kInvalidUID},
  };
  for (const Case& c : cases) {
    TaggedStringMerge merge(c.text, model());
    EXPECT_EQ(merge.fFirstParaStyle, c.first) << c.text;
    EXPECT_EQ(merge.fLastParaStyle, c.last) << c.text;
  }
}

TEST(TaggedStringMergeNames, StyleNamesFromTagValues) {
  // The two results part only at U+E00B, which becomes an escaped colon for applying a style but
  // stays that character in the style's name. A code is decoded only with exactly four hex digits:
  // the two-digit and five-digit ones stay as written.
  const struct {
    const wchar_t* value;
    std::wstring apply, style;
  } cases[] = {
      {L"Head<0x003A>line", L"Head:line", L"Head:line"},
      {L"A<0xE00B>B", L"A\\:B", std::wstring(L"A") + wchar_t(0xE00B) + L"B"},
      {L"<0x12>", L"<0x12>", L"<0x12>"},
      {L"a<0x12345>", L"a<0x12345>", L"a<0x12345>"},
      {L"a\\>b\\", L"a>b", L"a>b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaggedStringMerge::getApplyStyleName(c.value), c.apply) << c.value;
    EXPECT_EQ(TaggedStringMerge::styleNameFromTaggedForm(c.value), c.style) << c.value;
  }
}

TEST_F(TaggedStringMergeTest, ATrailingBackslashIsLoggedUnderTheRoutineReadingIt) {
  // Line headers carry the logging function.
  std::ofstream options(processFolder() / "inZOLTLogOptions.xml");
  // The rule covers only the merge's source file at error level, and skipHeader is left out
  // because the last check looks for the routine's name in the line header.
  options << "<dtpLogOptions>\n<dtpLogFile targetName=\"import\" file=\"" << logPath.string()
          << "\" maxsize=\"1M\" />\n<dtpLogRule category=\"" << kMergeSource
          << "\" level=\"error\" target=\"import\" />\n</dtpLogOptions>\n";
  // Closing writes the buffered options to disk; initialise would otherwise read an incomplete
  // file.
  options.close();
  dtpLog::resetForTesting();
  dtpLog::getInstance().initialise();
  const std::pair<const char*, std::wstring (*)(const std::wstring&)> routines[] = {
      {"getApplyStyleName", &TaggedStringMerge::getApplyStyleName},
      {"styleNameFromTaggedForm", &TaggedStringMerge::styleNameFromTaggedForm},
  };
  for (const auto& [name, routine] : routines) {
    SCOPED_TRACE(name);
    // Drops what was logged so far, so a line from the first routine cannot satisfy the check on
    // the second.
    takeLog();
    EXPECT_EQ(routine(L"a\\"), L"a");
    const std::string log = takeLog();
    EXPECT_NE(log.find("Backslash without a following char"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string(":") + name + ")"), std::string::npos) << log;
  }
}

TEST(TaggedStringMergeFaults, NestedEqualTagsAreFlattenedOnlyWhenRepairable) {
  // With three levels, each closing tag brings back the value around it: after z closes 3, 2 is
  // opened again for w, then 1 for v. If the closings don't match the openings, the whole text
  // stays as it was, even where a part of it is nested.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"<cstyle:A>a<cstyle:B>b<cstyle:>c<cstyle:>", L"<cstyle:A>a<cstyle:><cstyle:B>b<cstyle:><cstyle:A>c<cstyle:>"},
      {L"<b:1>x<b:2>y<b:3>z<b:>w<b:>v<b:>", L"<b:1>x<b:><b:2>y<b:><b:3>z<b:><b:2>w<b:><b:1>v<b:>"},
      // Not nested, left open, or stopped by a closing tag for nothing open.
      {L"<cstyle:A>a<cstyle:>b", L"<cstyle:A>a<cstyle:>b"},
      {L"<cstyle:A>a<cstyle:B>b<cstyle:>", L"<cstyle:A>a<cstyle:B>b<cstyle:>"},
      {L"a<cstyle:>b<cstyle:A>c<cstyle:A>d<cstyle:><cstyle:>", L"a<cstyle:>b<cstyle:A>c<cstyle:A>d<cstyle:><cstyle:>"},
      // An escaped bracket is no tag.
      {L"<c:A>\\<c:B>x<c:>", L"<c:A>\\<c:B>x<c:>"},
  };
  for (const auto& [text, expected] : cases) {
    // The check edits its argument in place, so each case works on a copy.
    std::wstring rewritten = text;
    TaggedStringMerge::checkTextForStyleTagFaults(rewritten);
    EXPECT_EQ(rewritten, expected) << text;
  }
}

TEST(TaggedStringMergeHyperlinkNames, DestinationNamesStayWithinTheirLimit) {
  EXPECT_EQ(TaggedStringMerge::getHyperLinkURL(L"http\\://a", 7), L"http\\://a-7");
  // The cut falls on the address and leaves the number whole: 300 characters with number 12 keep
  // 289 of them plus "-12", 292 in all.
  std::wstring name = TaggedStringMerge::getHyperLinkURL(std::wstring(300, L'u'), 12);
  EXPECT_EQ(name, std::wstring(289, L'u') + L"-12");
}

TEST_F(TaggedStringMergeTest, HyperlinkMarkupBecomesHostHyperlinkTags) {
  TaggedStringMerge merge(
      L"see <VEMRAHyperlink target=\"http://a.b/c?d=e_f\" style=\"&lt;CharStyleRef:Link&gt;\">Go</VEMRAHyperlink>"
      L" or <VEMRAHyperlink target=\"x\"><cstyle:Bold>Here<cstyle:></VEMRAHyperlink>!",
      model());
  const std::wstring url = L"http\\:\\/\\/a.b\\/c\\?d\\=e\\_f";
  // The link's name is its text without tags plus the running number, and the length also leaves
  // tags out: "Here" counts 4 although Bold surrounds it. The style attribute turns into an
  // ordinary cstyle around the link, leaving CharStyleRef empty.
  EXPECT_EQ(merge.fMergedText.str(),
            L"see <cstyle:Link><Hyperlink:=<HyperlinkName:Go-1><HyperlinkDest:" + url +
                L"-1><HyperlinkDestKey:1><HyperlinkLength:2><CharStyleRef:>>Go<cstyle:>"
                L" or <Hyperlink:=<HyperlinkName:Here-2><HyperlinkDest:x-2><HyperlinkDestKey:2><HyperlinkLength:4>>"
                L"<cstyle:Bold>Here<cstyle:>!");
  // The number ties each definition to its link through name and key; the URL itself goes without
  // it.
  EXPECT_EQ(merge.fHyperlinkDefinitions.str(),
            L"<HyperlinkDestDefn:=<HyperlinkDestName:" + url + L"-1><HyperlinkDestKey:1><HyperlinkDestUrl:" + url +
                L"><Hidden:1>><HyperlinkDestDefn:=<HyperlinkDestName:x-2><HyperlinkDestKey:2>"
                L"<HyperlinkDestUrl:x><Hidden:1>>");
  EXPECT_EQ(merge.fHyperlinkCount, 2);
}

TEST_F(TaggedStringMergeTest, LinkStyleHoldsWhereTheContentSetsNone) {
  TaggedStringMerge merge(
      L"<VEMRAHyperlink target=\"u\" style=\"&lt;CharStyleRef:Link&gt;\">a<cstyle:Bold>b<cstyle:>c</VEMRAHyperlink>",
      model());
  // Bold closes Link before it opens, and its own closing brings Link back for the "c".
  EXPECT_EQ(merge.fMergedText.str(),
            L"<cstyle:Link><Hyperlink:=<HyperlinkName:abc-1><HyperlinkDest:u-1><HyperlinkDestKey:1>"
            L"<HyperlinkLength:3><CharStyleRef:>>a<cstyle:><cstyle:Bold>b<cstyle:><cstyle:Link>c<cstyle:>");
}

TEST_F(TaggedStringMergeTest, AHyperlinkCoversItsTextInHostUnits) {
  // A character beyond U+FFFF takes two units of the story.
  TaggedStringMerge merge(L"<VEMRAHyperlink target=\"u\">a\U0001F600</VEMRAHyperlink>", model());
  EXPECT_NE(merge.fMergedText.str().find(L"<HyperlinkLength:3>"), std::wstring::npos);
}

TEST_F(TaggedStringMergeTest, ALinkNameKeepsALessThanSignThatOpensNoTag) {
  TaggedStringMerge merge(L"<VEMRAHyperlink target=\"u\">a \\<b</VEMRAHyperlink>", model());
  const std::wstring text = merge.fMergedText.str();
  EXPECT_NE(text.find(L"<HyperlinkName:a \\<b-1><HyperlinkDest:u-1><HyperlinkDestKey:1><HyperlinkLength:5>"),
            std::wstring::npos)
      << dtpZOLTStringUtils::toUTF8(text);
}

TEST_F(TaggedStringMergeTest, UnclosedHyperlinkIsReadAsText) {
  // Without a closing tag only the "<" is lost; the rest, its ">" included, stays as text.
  EXPECT_EQ(merged(L"a<VEMRAHyperlink target=\"u\">b"), L"aVEMRAHyperlink target=\"u\">b");
}

TEST_F(TaggedStringMergeTest, ImportTextAroundTheScaffold) {
  paraStyle("P");
  paraStyle("Q");
  // Two style definitions, a bookmark and one formatted paragraph holding the marker "x". The
  // definitions and the bookmark go, leaving one blank line, and definitions for the styles the
  // text uses take their place.
  const std::wstring header =
      L"<UNICODE-MAC>\r\n<dps:Body>\r\n<dps:Other>\r\n<BmDfn:<BmName:b>>\r\n<pstyle:Body><cstyle:Em>x<cstyle:>";
  const struct {
    const wchar_t* text;
    const wchar_t* import;
  } cases[] = {
      // A text with its own paragraph style leaves the scaffold's out.
      {L"<pstyle:P>a\r<pstyle:Q>b", L"<UNICODE-MAC>\r\n\r\n<dps:P>\r\n<dps:Q>\r\n<pstyle:P>a\r<pstyle:Q>b<cstyle:Em>x<cstyle:>"},
      // Without one it goes into the scaffold's formatting, before its "x".
      {L"a<cstyle:C>b", L"<UNICODE-MAC>\r\n\r\n<pstyle:Body><cstyle:Em>a<cstyle:C>b<cstyle:>x<cstyle:>"},
  };
  for (const auto& c : cases) {
    TaggedStringMerge merge(c.text, model());
    EXPECT_EQ(merge.getMergeInto(header), c.import) << c.text;
    EXPECT_EQ(merge.fLineEnd, L"\r\n");
  }
}

TEST_F(TaggedStringMergeTest, AHeaderWithoutParagraphStyleIsKeptWhole) {
  paraStyle("P");
  const std::wstring header = L"<UNICODE-MAC>\r\n<cstyle:Em>x<cstyle:>";
  const struct {
    const wchar_t* text;
    const wchar_t* import;
  } cases[] = {
      {L"<pstyle:P>a", L"<UNICODE-MAC>\r\n<cstyle:Em>x<cstyle:><dps:P>\r\n<pstyle:P>a"},
      {L"a", L"<UNICODE-MAC>\r\n<cstyle:Em>ax<cstyle:>"},
  };
  for (const auto& c : cases) {
    TaggedStringMerge merge(c.text, model());
    // With no pstyle to replace, styled text follows the complete header, its definition first;
    // unstyled text still goes before the "x".
    EXPECT_EQ(merge.getMergeInto(header), c.import) << c.text;
  }
}

TEST_F(TaggedStringMergeTest, HeaderWithoutMarkerKeepsTheTextOutWithAnAlert) {
  TaggedStringMerge merge(L"abc", model());
  // The header holds "y" but no "x", so "abc" has no place to go; the scaffold's paragraph style
  // is removed all the same.
  EXPECT_EQ(merge.getMergeInto(L"<UNICODE-MAC>\r\n<pstyle:Body>y"), L"<UNICODE-MAC>\r\ny");
  ASSERT_FALSE(zhost::testing::alerts().empty());
  EXPECT_EQ(zhost::testing::alerts().back().text, "Couldn't find the marker");
}

TEST_F(TaggedStringMergeTest, DefinitionsGoAlsoFromHeadersWithoutLineEndsOrClosings) {
  paraStyle("P");
  TaggedStringMerge merge(L"<pstyle:P>a", model());
  // The line end is taken from the header, so here the new definition is followed directly by the
  // text.
  EXPECT_EQ(merge.getMergeInto(L"<pstyle:Body>x<dps:Body>"), L"<dps:P><pstyle:P>ax");
  // The inner bracket closes only "<x", so the bookmark never ends and everything from it on is
  // removed, "b" included.
  std::wstring header = L"a<BmDfn:<x>b";
  TaggedStringMerge::removeBookmarks(header);
  EXPECT_EQ(header, L"a");
  header = L"<BmDfn:1><BmDfn:<BmName:2>>z";
  TaggedStringMerge::removeBookmarks(header);
  EXPECT_EQ(header, L"z");
}
}  // namespace
