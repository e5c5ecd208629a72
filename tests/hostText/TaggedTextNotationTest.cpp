// The tagged-text notation read into styled text and written back, without a document.
#include <gtest/gtest.h>

#include "TaggedText.h"

using zhost::TaggedText;
using Runs = std::vector<TaggedText::StyleRun>;

namespace {
// Makes failures readable: each code unit from 0x80 up is shown as its number, so a surrogate pair
// appears as two entries. The longest form, such as <U+E00B>, takes 8 characters and a terminator,
// which fits the buffer.
std::string utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else {
      char buf[12];
      snprintf(buf, sizeof buf, "<U+%04X>", unsigned(c));
      out += buf;
    }
  }
  return out;
}

// A refusal is reported with the reader's message but does not stop the test, so the caller still
// gets the content and goes on to its own comparisons.
TaggedText::Content readOK(const std::u16string& input) {
  TaggedText::Content content;
  std::string error;
  EXPECT_TRUE(TaggedText::read(input, content, error)) << error << " in " << utf8(input);
  return content;
}
}  // namespace

// Runs are half-open, so {3, 7} holds "cde" and its return. The header lines with definitions add
// nothing to the text, not even their line ends. Only styles that are defined appear in the two
// style lists: Group\:Head is used but not listed. The tag at the very end opens a style that
// covers no characters and leaves no run.
TEST(TaggedTextNotation, ReadsParagraphsStylesAndDefinitions) {
  const auto c = readOK(
      u"<UNICODE-MAC>\r\n<dps:Body>\r\n<dcs:Bold>\r\n<pstyle:Body>ab\r\n<cstyle:Bold>cd<cstyle:>e\r"
      u"<ParaStyle:Group\\:Head>f<CharStyle:Bold>");
  EXPECT_EQ(utf8(c.text), "ab\rcde\rf");
  EXPECT_EQ(c.paragraphs, (Runs{{0, 3, u"Body"}, {3, 7, u"Body"}, {7, 8, u"Group\uE00BHead"}}));
  EXPECT_EQ(c.characters, (Runs{{3, 5, u"Bold"}}));
  EXPECT_EQ(c.paragraphStyles, std::vector<std::u16string>{u"Body"});
  EXPECT_EQ(c.characterStyles, std::vector<std::u16string>{u"Bold"});
}

// A backslash makes the next character plain text, whatever it is, and a character code stands for
// itself and is not read again, so <0x003C> gives "<" without opening a tag. Raw line ends of all
// three kinds become one return, but an escaped or coded line feed stays a line feed.
TEST(TaggedTextNotation, EscapesAndLineEnds) {
  struct Case {
    std::u16string body;
    std::u16string text;
  } cases[] = {
      {u"a\\<b", u"a<b"},
      {u"a\\>b", u"a>b"},
      {u"a\\\\b", u"a\\b"},
      {u"\\a\\:", u"a:"},
      {u"<0x0041><0x00e9><0x00E9>", u"A\u00E9\u00E9"},
      {u"<0x003C>x", u"<x"},
      {u"<0xD83D><0xDE00>", u"\U0001F600"},
      {u"a\r\nb\nc\rd", u"a\rb\rc\rd"},
      {u"a\r\r\nb", u"a\r\rb"},
      {u"a\\\rb<0x000D>c\\\nd<0x000A>", u"a\rb\rc\nd\n"},
      {u"\ta:b>", u"\ta:b>"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(utf8(k.body));
    EXPECT_EQ(readOK(u"<ASCII-MAC>" + k.body).text, k.text);
  }
  // Only the line end right after the encoding tag belongs to the header.
  EXPECT_EQ(readOK(u"<ASCII-MAC>\r\n\r\na").text, u"\ra");
  // A style name keeps its characters; "\:" is the group separator there only.
  EXPECT_EQ(readOK(u"<ASCII-MAC><pstyle:A\\:B:C\\><0x00E9>>x").paragraphs[0].style, u"A\uE00BB:C>\u00E9");
}

// Paragraph runs and character runs behave differently. Each paragraph has a run of its own, even
// when its neighbour has the same style, and text that ends in a return has one more, empty
// paragraph, such as {8, 8}. Character runs exist only where a style is in force, are joined when
// equal, and may cross a return, as {2, 5} does.
TEST(TaggedTextNotation, StyleTagsFollowTheHostRules) {
  struct Case {
    std::u16string body;
    Runs paragraphs;
    Runs characters;
  } cases[] = {
      // No nesting: a new character style replaces the current one, an empty tag ends it.
      {u"<cstyle:A>a<cstyle:B>b<cstyle:>c<cstyle:>", {{0, 3, u""}}, {{0, 1, u"A"}, {1, 2, u"B"}}},
      // An empty tag with no style in force changes nothing; an open style runs to the end.
      {u"a<cstyle:>b<cstyle:A>c\rd", {{0, 4, u""}, {4, 5, u""}}, {{2, 5, u"A"}}},
      // Equal neighbours join; empty runs vanish.
      {u"<cstyle:A>a<cstyle:A>b<cstyle:B><cstyle:A>c", {{0, 3, u""}}, {{0, 3, u"A"}}},
      // The last paragraph tag of a paragraph wins, and later paragraphs keep it.
      {u"<pstyle:P>one<pstyle:>\rtwo", {{0, 4, u""}, {4, 7, u""}}, {}},
      {u"<pstyle:P>one\r<pstyle:>two\r", {{0, 4, u"P"}, {4, 8, u""}, {8, 8, u""}}, {}},
      {u"<pstyle:P>a\rb\r<pstyle:Q>", {{0, 2, u"P"}, {2, 4, u"P"}, {4, 4, u"Q"}}, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(utf8(k.body));
    const auto c = readOK(u"<UNICODE-MAC>" + k.body);
    EXPECT_EQ(c.paragraphs, k.paragraphs);
    EXPECT_EQ(c.characters, k.characters);
  }
}

// The hyperlink tag takes up no text. It starts at the position reached so far, 1, and its length
// of 2 counts the characters after the tag, "Go". The destination may be defined after the link
// that uses it; the two are tied together by the key 7.
TEST(TaggedTextNotation, ReadsHyperlinksAndTheirDestinations) {
  const auto c = readOK(
      u"<UNICODE-MAC>a<cstyle:Link><Hyperlink:=<HyperlinkName:Go-7><HyperlinkDest:http\\:\\/\\/x.org\\/?q\\=1-7>"
      u"<HyperlinkDestKey:7><HyperlinkLength:2><CharStyleRef:>>Go<cstyle:>!"
      u"<HyperlinkDestDefn:=<HyperlinkDestName:http\\:\\/\\/x.org\\/?q\\=1-7><HyperlinkDestKey:7>"
      u"<HyperlinkDestUrl:http\\:\\/\\/x.org\\/?q\\=1><Hidden:1>>");
  EXPECT_EQ(utf8(c.text), "aGo!");
  ASSERT_EQ(c.hyperlinks.size(), 1u);
  EXPECT_EQ(c.hyperlinks[0], (TaggedText::Hyperlink{u"Go-7", u"http://x.org/?q=1-7", 7, 1, 2, u""}));
  ASSERT_EQ(c.destinations.size(), 1u);
  EXPECT_EQ(c.destinations[0], (TaggedText::Destination{u"http://x.org/?q=1-7", 7, u"http://x.org/?q=1", true}));
  EXPECT_EQ(c.characters, (Runs{{1, 3, u"Link"}}));
}

// Positions count code units from 0 and include the encoding tag, which is 11 long, so the first
// character after it is 11. An error in a tag names the place where the tag opens. For nesting,
// that is the innermost one: the style tag opens at 11, its value at 19, and the fourth bracket in
// it, at 22, is the fifth level.
TEST(TaggedTextNotation, RefusesMalformedTextWithItsPlace) {
  struct Case {
    std::u16string input;
    std::string error;
  } cases[] = {
      {u"plain", "the text does not begin with an encoding tag at character 0"},
      {u"<ASCII-MAC>ab<0x12>", "malformed character code at character 13"},
      {u"<ASCII-MAC><0x00411>", "malformed character code at character 11"},
      {u"<ASCII-MAC>ab\\", "backslash at the end of the text at character 13"},
      {u"<ASCII-MAC>a<foo:bar>", "unknown tag <foo: at character 12"},
      {u"<ASCII-MAC>a<x>", "unknown tag <x> at character 12"},
      {u"<ASCII-MAC>a<ASCII-MAC>", "unknown tag <ASCII-MAC> at character 12"},
      {u"<ASCII-MAC><pstyle:Body", "tag without '>' at character 11"},
      {u"<ASCII-MAC><pstyle:Body\\>", "tag without '>' at character 11"},
      {u"<ASCII-MAC><pstyle:a<b>>", "unexpected '<' in a tag value at character 11"},
      {u"<ASCII-MAC><pstyle:<<<<x>>>>>", "tags nested deeper than 4 at character 22"},
      {u"<ASCII-MAC><pstyle:A\\:>", "style path with an empty name at character 11"},
      {u"<ASCII-MAC><cstyle:\\:B>", "style path with an empty name at character 11"},
      {u"<ASCII-MAC><dps:A\\:\\:B>", "style path with an empty name at character 11"},
      {u"<ASCII-MAC>a\uFEFFb", "reserved character at character 12"},
      {u"<ASCII-MAC><0xFFFC>", "reserved character at character 11"},
      {u"<ASCII-MAC><Hyperlink:=<HyperlinkDestKey:1><HyperlinkLength:3>>ab",
       "hyperlink longer than the text after it at character 11"},
      {u"<ASCII-MAC><Hyperlink:=<HyperlinkDestKey:x><HyperlinkLength:0>>", "hyperlink key is not a number"},
      {u"<ASCII-MAC><Hyperlink:=<HyperlinkDestKey:99999999999><HyperlinkLength:0>>", "hyperlink key is not a number"},
      {u"<ASCII-MAC><Hyperlink:=<HyperlinkDestKey:4294967295><HyperlinkLength:0>>", "hyperlink key is out of range"},
      {u"<ASCII-MAC><Hyperlink:=<HyperlinkLength:0>>", "hyperlink without key or length"},
      {u"<ASCII-MAC><Hyperlink:<HyperlinkLength:0>>", "tag value does not begin with '='"},
      {u"<ASCII-MAC><Hyperlink:=x<HyperlinkLength:0>>", "text between sub-tags"},
      {u"<ASCII-MAC><Hyperlink:=<Colour:red>>", "unknown hyperlink attribute <Colour:"},
      {u"<ASCII-MAC><HyperlinkDestDefn:=<HyperlinkDestName:n><HyperlinkDestKey:1>>",
       "destination without name, key or URL"},
      {u"<ASCII-MAC><HyperlinkDestDefn:=<HyperlinkDestName:n><HyperlinkDestKey:1><HyperlinkDestUrl:u><Hidden:2>>",
       "Hidden is neither 0 nor 1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(utf8(k.input));
    TaggedText::Content content;
    // Filled beforehand to show that a failed read clears the content it was given, so a caller
    // never sees old or half-read text.
    content.text = u"left over";
    std::string error;
    EXPECT_FALSE(TaggedText::read(k.input, content, error));
    // Searches for a part of the message, since several cases leave out the position.
    EXPECT_NE(error.find(k.error), std::string::npos) << error;
    EXPECT_TRUE(content.text.empty() && content.paragraphs.empty());
  }
}

TEST(TaggedTextNotation, RefusesTextBeyondItsBounds) {
  std::u16string input = u"<UNICODE-MAC>";
  // Resizing keeps the encoding tag and fills up with letters to one more than the bound, so the
  // length is the only thing to object to.
  input.resize(TaggedText::kMaxInput + 1, u'a');
  TaggedText::Content content;
  std::string error;
  EXPECT_FALSE(TaggedText::read(input, content, error));
  EXPECT_NE(error.find("text longer than"), std::string::npos);

  std::u16string links = u"<UNICODE-MAC>";
  // The loop runs to the bound inclusive, which makes one link too many. The links have length 0
  // because no text follows them, and a longer one would be refused for that reason first.
  for (size_t i = 0; i <= TaggedText::kMaxHyperlinks; ++i) links += u"<Hyperlink:=<HyperlinkDestKey:1><HyperlinkLength:0>>";
  EXPECT_FALSE(TaggedText::read(links, content, error));
  EXPECT_NE(error.find("too many hyperlinks"), std::string::npos);
}

// The style tags are placed by position: the character run 1 to 3 covers "<" and the accented
// letter, so it opens before the escaped bracket and closes before the tab. The tab is written as
// a code in both encodings, the accented letter only in ASCII. An empty style name gives an empty
// tag but no definition.
TEST(TaggedTextNotation, WritesEachPreference) {
  TaggedText::Content c;
  c.text = u"a<\u00E9\t\rb";
  c.paragraphs = {{0, 5, u"G\uE00BBody"}, {5, 6, u""}};
  c.characters = {{1, 3, u"Bold"}};
  struct Case {
    int32 encoding, form;
    std::u16string expected;
  } cases[] = {
      {TaggedText::kASCII, TaggedText::kShortTags,
       u"<ASCII-MAC>\r<dps:G\\:Body>\r<dcs:Bold>\r<pstyle:G\\:Body>a<cstyle:Bold>\\<<0x00E9><cstyle:><0x0009>\r"
       u"<pstyle:>b"},
      {TaggedText::kUnicode, TaggedText::kLongTags,
       u"<UNICODE-MAC>\r<DefineParaStyle:G\\:Body>\r<DefineCharStyle:Bold>\r<ParaStyle:G\\:Body>a"
       u"<CharStyle:Bold>\\<\u00E9<CharStyle:><0x0009>\r<ParaStyle:>b"},
  };
  for (const auto& k : cases) EXPECT_EQ(utf8(TaggedText::write(c, k.encoding, k.form)), utf8(k.expected));

  // Markers and anchors of the story are left out; a run open at the end is closed.
  TaggedText::Content marked;
  // Both of these characters are refused by read as reserved, so writing them would produce text
  // that cannot be read back. The run of 3 characters shrinks to the "x" between them.
  marked.text = u"\uFEFFx\uFFFC";
  marked.paragraphs = {{0, 3, u"P"}};
  marked.characters = {{0, 3, u"C"}};
  EXPECT_EQ(utf8(TaggedText::write(marked, TaggedText::kASCII, TaggedText::kShortTags)),
            "<ASCII-MAC>\r<dps:P>\r<dcs:C>\r<pstyle:P><cstyle:C>x<cstyle:>");
}

// The two lists of defined styles are left out of the comparison on purpose. The writer defines
// each style that is used, so the first input, which has no definitions, comes back with some.
TEST(TaggedTextNotation, WhatIsWrittenReadsBackTheSame) {
  const std::u16string inputs[] = {
      u"<UNICODE-MAC><pstyle:A>one\r<cstyle:B>tw\u00E9<cstyle:>o\r<pstyle:G\\:C>\\<three\\\\\r",
      u"<ASCII-MAC><cstyle:X>a\rb<cstyle:Y>c<0x000A>d<cstyle:>",
      u"<ASCII-MAC>x<Hyperlink:=<HyperlinkName:n\\<1><HyperlinkDest:d\\:1><HyperlinkDestKey:3><HyperlinkLength:1>"
      u"<CharStyleRef:S>>y<HyperlinkDestDefn:=<HyperlinkDestName:d\\:1><HyperlinkDestKey:3>"
      u"<HyperlinkDestUrl:http\\://e\\>><Hidden:0>>",
      u"<ASCII-MAC><pstyle:P>a\\\rb<0x000D><pstyle:Q>c\\\nd<0x000A>",
      u"<ASCII-MAC>",
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(utf8(input));
    const auto first = readOK(input);
    // Four combinations for each input. The inputs include coded line feeds, escaped characters in
    // link names and a document without any text, where a loss on the way would be easiest to
    // miss.
    for (int32 encoding : {0, 1})
      for (int32 form : {0, 1}) {
        const auto again = readOK(TaggedText::write(first, encoding, form));
        EXPECT_EQ(again.text, first.text);
        EXPECT_EQ(again.paragraphs, first.paragraphs);
        EXPECT_EQ(again.characters, first.characters);
        EXPECT_EQ(again.hyperlinks, first.hyperlinks);
        EXPECT_EQ(again.destinations, first.destinations);
      }
  }
}
