/*
 * Records how dtpXMLElement reads, holds and writes XML, including the ways in which it departs
 * from standard XML. parseElement reads a single tag and the range of its content, parseTree also
 * builds children, and toString and toIndentedString turn an element back into text. Because
 * stored records are written and read again, several tests send a tree through toString and back
 * and compare the two. Small helpers give a parsed element from a text and reduce a tree to its
 * names, so that tables can state a structure in one string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dtpLogTestFixture.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"
#include "CommaNumbers.h"

namespace {

using Attributes = std::map<std::wstring, std::wstring>;

// The success flag of parseTree is dropped here; a text that cannot be read gives an element with
// an empty name.
dtpXMLElement tree(const std::wstring& text) {
  dtpXMLElement e;
  e.parseTree(text);
  return e;
}

dtpXMLElement element(const std::wstring& text) {
  dtpXMLElement e;
  e.parseElement(text);
  return e;
}

// Calls itself for each child, so p with children c and c, the second holding d, becomes
// "p(c,c(d))". Attributes and positions are left out and need their own checks.
std::wstring names(const dtpXMLElement& e) {
  // Compact structure: name(child,child(...))
  std::wstring s = e.name;
  if (!e.children.empty()) {
    s += L'(';
    for (std::size_t i = 0; i < e.children.size(); ++i) s += (i ? L"," : L"") + names(e.children[i]);
    s += L')';
  }
  return s;
}

// ---- parseElement ----

struct ElementCase {
  const wchar_t* text;
  std::wstring name;
  Attributes attributes;
  // Index just behind the first '>' of the text, counted in wchar_t.
  int64_t contentStart;
  // Index where the name last occurs, minus two for the "</" in front of it. In <r a="1">xy</r>
  // the last r is at 13, so the content ends at 11. Without a closing tag the last occurrence is
  // normally the opening name at 1, which gives -1.
  int64_t contentEnd;
};

TEST(XMLElementParseElement, ReadsOneTagWithItsQuirks) {
  // The end is found by searching for the name and not by matching tags, so nested markup is not
  // looked at. For <?x?> no name is read, the search for an empty name lands at the text length 5,
  // and the end becomes 3.
  const std::vector<ElementCase> cases = {
      {L"<r a=\"1\">xy</r>", L"r", {{L"a", L"1"}}, 9, 11},
      {L"<r/>", L"r", {}, 4, -1},
      {L"<r />", L"r", {}, 5, -1},
      // the first '>' ends the tag, also inside a value
      {L"<r a=\"x>y\">", L"r", {}, 8, -1},
      // guillemets and typographic quotes are quotes here, the apostrophe is not
      {L"<r a=\u00AB1\u00BB b=\u201C2\u201D/>", L"r", {{L"a", L"1"}, {L"b", L"2"}}, 16, -1},
      {L"<r a='1'/>", L"r", {}, 10, -1},
      // a name is cut at its first non-name character
      {L"<r data-x=\"1\"/>", L"r", {{L"data", L"1"}}, 15, -1},
      {L"<r a = \"1\"/>", L"r", {{L"a", L"1"}}, 12, -1},
      {L"<r a=\"1\" a=\"2\"/>", L"r", {{L"a", L"2"}}, 16, -1},
      {L"<r a=\"\"/>", L"r", {{L"a", L""}}, 9, -1},
      {L"<r a=\"&lt;&amp;lt;&quot;&apos;&gt;&x\"/>", L"r", {{L"a", L"<&lt;\"'>&x"}}, 39, -1},
      // content range ends at the last occurrence of the name, minus two
      {L"<ZOLTREF T=\"v\">text</ZOLTREF>", L"ZOLTREF", {{L"T", L"v"}}, 15, 19},
      {L"<a><b/></a>", L"a", {}, 3, 7},
      {L"<a>x</a >", L"a", {}, 3, 4},
      // leading or trailing white space, or too short: nothing is parsed
      {L" <r a=\"1\"/>", L"", {}, 0, 0},
      {L"<r a=\"1\"/> ", L"", {}, 0, 0},
      {L"<>", L"", {}, 0, 0},
      {L"", L"", {}, 0, 0},
      {L"r/>", L"", {}, 0, 0},
      // no name: the end is taken from the text length
      {L"<?x?>", L"", {}, 5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "text: " << testing::PrintToString(std::wstring(c.text)));
    dtpXMLElement e = element(c.text);
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.attributes, c.attributes);
    EXPECT_EQ(e.contentStart, c.contentStart);
    EXPECT_EQ(e.contentEnd, c.contentEnd);
  }
}

// Reusing an element for parseElement leaves the children of an earlier parseTree in place, even
// when the new text is refused and everything else is reset.
TEST(XMLElementParseElement, EmptiesNameAndAttributesButKeepsChildren) {
  dtpXMLElement e = tree(L"<p x=\"1\"><c/></p>");
  e.parseElement(L"<q y=\"2\"/>");
  EXPECT_EQ(e.name, L"q");
  EXPECT_EQ(e.attributes, (Attributes{{L"y", L"2"}}));
  ASSERT_EQ(e.children.size(), 1u);

  e.parseElement(L"not xml");
  EXPECT_EQ(e.name, L"");
  EXPECT_TRUE(e.attributes.empty());
  EXPECT_EQ(e.contentStart, 0);
  EXPECT_EQ(e.contentEnd, 0);
  EXPECT_EQ(e.children.size(), 1u);
}

// The range is half open, so end minus start is the length to cut out. Here the opening tag takes
// 18 characters and the content 17, one of them the character above U+FFFF, which gives 18 to 35.
TEST(XMLElementParseElement, ContentRangeSelectsTheContent) {
  std::wstring text = L"<ZOLTREPEAT N=\"3\"><ZOLTREF A=\"1\"/>\U0001F600</ZOLTREPEAT>";
  dtpXMLElement e = element(text);
  EXPECT_EQ(text.substr(e.contentStart, e.contentEnd - e.contentStart), L"<ZOLTREF A=\"1\"/>\U0001F600");
}

// ---- parseTree ----

TEST(XMLElementParseTree, ReadsNestedChildren) {
  struct Case {
    const wchar_t* text;
    const wchar_t* structure;
  };
  // After the root's content ends, parsing goes on over the rest of the text and adds what it
  // finds to the same root. For <p><b></p><c/></b><d/> the content of p is just <b>; then c and d
  // are appended to the root's name, which gives "pcd(b)". White space is accepted after the root
  // but not before it.
  const std::vector<Case> cases = {
      {L"<p><c/><c><d/></c></p>", L"p(c,c(d))"},
      // an element cannot contain one of its own name: the content ends at the first </a>
      {L"<a><a></a></a>", L"a(a)"},
      {L"<a><b><a/></b></a>", L"a(b(a))"},
      // ... and what follows its first </R> is read into the root on further passes
      {L"<R><R><x/></R><y/></R>", L"Ry(R,x)"},
      {L"<a>text<b/>more<!-- note --><?pi x?><c></c></a>", L"a(b,c)"},
      {L"<a><b>unclosed</a>", L"a(b)"},
      // a closing tag past the end of the parent's content does not close
      {L"<a><b><c></b></c></a>", L"a(b(c))"},
      {L"<p><b></p><c/></b><d/>", L"pcd(b)"},
      {L"<a><x></><y/></></a>", L"a(x,y)"},
      // unclosed repeats: each pass over the root appends to its name
      {L"<a><a><a>", L"aaa"},
      {L"<p/>", L"p"},
      {L"<p></p>", L"p"},
      {L"<p>\n  <c/>\n</p>\n\t ", L"p(c)"},
      {L" <p/>", L""},
      {L"<p", L""},
      {L"<>", L""},
      {L"x<p/>", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    EXPECT_EQ(names(tree(c.text)), c.structure);
  }
}

// Opening tags of distinct names (an element cannot contain its own name), then
// the closing tags.
std::wstring nested(unsigned depth) {
  // Depth 2 gives <e0 n="0"><e1 n="1"></e1></e0>. The second loop tests before it decrements,
  // because an unsigned counter could never be found below zero.
  std::wstring text;
  for (unsigned i = 0; i < depth; ++i) text += L"<e" + std::to_wstring(i) + L" n=\"" + std::to_wstring(i) + L"\">";
  for (unsigned i = depth; i-- > 0;) text += L"</e" + std::to_wstring(i) + L">";
  return text;
}

class XMLElementDepthTest : public dtpLogTestFixture {};

TEST_F(XMLElementDepthTest, DeeperNestingIsNotReadAndLogged) {
  // The test reads the error back from the log, so the log has to be set up before anything is
  // parsed.
  installOptions("writing.xml");
  dtpLog::getInstance().initialise();
  dtpXMLElement e;
  ASSERT_TRUE(e.parseTree(nested(dtpXMLElement::kMaxDepth)));
  // Starts at one because the root is itself a level; the loop follows the first child, which is
  // the single one at each level.
  unsigned depth = 1;
  for (const dtpXMLElement* at = &e; !at->children.empty(); at = &at->children[0]) ++depth;
  EXPECT_EQ(depth, dtpXMLElement::kMaxDepth);
  EXPECT_EQ(dtpLog::getInstance().getLastError(), L"");

  // Nothing of a deeper text is kept, also not what was read before the limit;
  // far deeper text (as fuzzing found) does not exhaust the stack.
  for (unsigned tooDeep : {dtpXMLElement::kMaxDepth + 1, 20000u}) {
    SCOPED_TRACE(tooDeep);
    // Filled with an older tree first, to show that a refused text also clears what the element
    // held before.
    e = tree(L"<old a=\"1\"><c/></old>");
    EXPECT_FALSE(e.parseTree(nested(tooDeep)));
    EXPECT_EQ(e.name, L"");
    EXPECT_TRUE(e.attributes.empty());
    EXPECT_TRUE(e.children.empty());
    EXPECT_EQ(e.contentStart, 0);
    EXPECT_EQ(e.contentEnd, 0);
    // The limit appears here as written text, so a change of kMaxDepth has to be carried into this
    // message too.
    EXPECT_EQ(dtpLog::getInstance().getLastError(), L"XML text not read: its elements nest deeper than 256 levels");
  }
  // Unclosed tags nest nothing: any number of them is read.
  std::wstring unclosed;
  for (int i = 0; i < 5000; ++i) unclosed += L"<a>";
  EXPECT_TRUE(e.parseTree(unclosed));
  // One letter for each unclosed tag: every pass over the root appends its name, so the nesting
  // limit is not touched.
  EXPECT_EQ(e.name, std::wstring(5000, L'a'));
}

TEST(XMLElementParseTree, ReadsAttributesWithItsOwnQuotes) {
  struct Case {
    const wchar_t* text;
    Attributes attributes;
  };
  // The quote characters are not those of parseElement: typographic quotes work in both, but
  // guillemets delimit a value only there. Entities are decoded in one pass, so &amp;amp; becomes
  // &amp; and not a bare ampersand.
  const std::vector<Case> cases = {
      {L"<r a=\"1\" b=\u201C2\u201D/>", {{L"a", L"1"}, {L"b", L"2"}}},
      // guillemets are ordinary characters here; the apostrophe is no quote either
      {L"<r a=\u00AB1\u00BB/>", {}},
      {L"<r a='1'/>", {}},
      {L"<r data-x=\"1\"/>", {{L"data", L"1"}}},
      {L"<r a = \"1\"/>", {{L"a", L"1"}}},
      {L"<r a=\"1\" a=\"2\"/>", {{L"a", L"2"}}},
      {L"<r a=\"\"/>", {{L"a", L""}}},
      {L"<r a=\"&quot;&amp;amp;\"/>", {{L"a", L"\"&amp;"}}},
      {L"<r a=\"x\u00E9\U0001F600\"/>", {{L"a", L"x\u00E9\U0001F600"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    EXPECT_EQ(tree(c.text).attributes, c.attributes);
  }
}

// Names in any order, repeated, or broken by white space: ascending name order
// and the value that comes last in the tag.
TEST(XMLElementParseTree, AttributesInAnyOrderKeepTheLastValue) {
  struct Case {
    const wchar_t* text;
    Attributes attributes;
  };
  // White space inside a name is dropped, so a b="2" sets ab and replaces an earlier ab="1". Names
  // are case-sensitive, and capitals sort before small letters.
  const std::vector<Case> cases = {
      {L"<r b=\"2\" a=\"1\" B=\"3\" ab=\"4\"/>", {{L"B", L"3"}, {L"a", L"1"}, {L"ab", L"4"}, {L"b", L"2"}}},
      {L"<r b=\"1\" a=\"2\" b=\"3\" a=\"4\"/>", {{L"a", L"4"}, {L"b", L"3"}}},
      {L"<r ab=\"1\" a b=\"2\"/>", {{L"ab", L"2"}}},
      {L"<r a b=\"1\" c=\"2\" ab=\"3\"/>", {{L"ab", L"3"}, {L"c", L"2"}}},
      {L"<r c=\"1\" a b=\"2\" c=\"3\"/>", {{L"ab", L"2"}, {L"c", L"3"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    EXPECT_EQ(tree(c.text).attributes, c.attributes);
  }
}

// The tag ends inside the value of a, which therefore has no closing quote and is not kept. What
// follows, b="2" included, already counts as content.
TEST(XMLElementParseTree, FirstGreaterThanEndsTheTag) {
  dtpXMLElement e = tree(L"<r a=\"x>y\" b=\"2\"></r>");
  EXPECT_EQ(e.name, L"r");
  EXPECT_FALSE(e.hasAttribute(L"a"));
  EXPECT_FALSE(e.hasAttribute(L"b"));
}

TEST(XMLElementParseTree, SecondPassOverTrailingTagKeepsTheTree) {
  dtpXMLElement e = tree(L"<a><a></a></a>");
  EXPECT_EQ(e.name, L"a");
  ASSERT_EQ(e.children.size(), 1u);
  // The content first ended at the inner </a>; the pass over the remaining </a> then moved both
  // positions to the text length 14, while name and children stayed.
  EXPECT_EQ(e.contentStart, 14);
  EXPECT_EQ(e.contentEnd, 14);
}

// A child's positions count from the start of its parent's content, not from the start of the
// text. The range of c begins at 3, which is 9 + 3 = 12 in the whole text.
TEST(XMLElementParseTree, PositionsOfChildrenReferToTheParentsContent) {
  std::wstring text = L"<p x=\"1\"><c>ab</c><d/></p>";
  dtpXMLElement e = tree(text);
  EXPECT_EQ(e.contentStart, 9);
  EXPECT_EQ(e.contentEnd, 22);
  std::wstring content = text.substr(9, 22 - 9);
  ASSERT_EQ(e.children.size(), 2u);
  const auto& c = e.children[0];
  EXPECT_EQ(content.substr(c.contentStart, c.contentEnd - c.contentStart), L"ab");
  // An element without content has an empty range here, not the -1 that parseElement leaves.
  EXPECT_EQ(e.children[1].contentStart, e.children[1].contentEnd);
}

TEST(XMLElementParseTree, DeclarationBecomesPartOfTheRoot) {
  dtpXMLElement e = tree(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root k=\"v\"><c/></root>");
  EXPECT_EQ(e.name, L"root");
  // The attributes of the declaration end up on the root, next to its own; the version is found
  // under an empty name.
  EXPECT_EQ(e.attributes, (Attributes{{L"", L"1.0"}, {L"encoding", L"UTF-8"}, {L"k", L"v"}}));
  EXPECT_EQ(names(e), L"root(c)");
}

// Unlike parseElement, parseTree also drops the children of the earlier parse, whether or not the
// new text can be read.
TEST(XMLElementParseTree, ReplacesAnEarlierParse) {
  dtpXMLElement e = tree(L"<p a=\"1\"><c/></p>");
  e.parseTree(L"<q/>");
  EXPECT_EQ(names(e), L"q");
  EXPECT_TRUE(e.attributes.empty());
  e.parseTree(L"garbage");
  EXPECT_EQ(e.name, L"");
  EXPECT_TRUE(e.children.empty());
}

TEST(XMLElementParseTree, ReadsAStoredFileWithCharactersAbovePlaneZero) {
  // Opened as binary so that the bytes reach fromUTF8 unchanged by any newline translation.
  std::ifstream in(std::string(ZOLT_FIXTURES_DIR) + "/xml/placedata.xml", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream bytes;
  bytes << in.rdbuf();
  dtpXMLElement e = tree(dtpZOLTStringUtils::fromUTF8(bytes.str()));
  EXPECT_EQ(names(e), L"placedata(item,item(layer))");
  EXPECT_EQ(e.getAttributeRef(L"name"), L"Caf\u00E9 \U0001F600");
  EXPECT_EQ(e.getAttributeRef(L"note"), L"a & b <c>");
  EXPECT_EQ(e.getAttributeRef(L"encoding"), L"UTF-8");
  double w = 0;
  EXPECT_DOUBLE_EQ(e.children[0].getDoubleAttribute(L"W", w), 12.5);
  EXPECT_EQ(e.children[1].children[0].getAttributeRef(L"N"), L"Text");
}

// ---- writing ----

TEST(XMLElementToString, WritesFiveModes) {
  dtpXMLElement r;
  r.setName(L"r");
  r.setAttribute(L"b", L"2");
  r.setAttribute(L"a", L"1");
  dtpXMLElement withChild = r;
  dtpXMLElement c;
  c.setName(L"c");
  withChild.addChild(c);
  dtpXMLElement bare;
  bare.setName(L"r");

  struct Case {
    const dtpXMLElement* e;
    int mode;
    const wchar_t* text;
  };
  // Mode 0 writes a self-closed tag and leaves out children, 1 the opening tag, 3 the whole tree
  // and 4 an opening tag directly followed by its closing tag. Mode 2 writes the closing tag, and
  // so do the unlisted numbers tried here, 7 and -1. Attributes come out in name order although b
  // was set first.
  const std::vector<Case> cases = {
      {&r, 0, L"<r a=\"1\" b=\"2\" />"},
      {&r, 1, L"<r a=\"1\" b=\"2\" >"},
      {&r, 2, L"</r>"},
      {&r, 3, L"<r a=\"1\" b=\"2\" />"},
      {&r, 4, L"<r a=\"1\" b=\"2\" ></r>"},
      {&r, 7, L"</r>"},
      {&r, -1, L"</r>"},
      {&withChild, 3, L"<r a=\"1\" b=\"2\" ><c /></r>"},
      {&withChild, 0, L"<r a=\"1\" b=\"2\" />"},
      {&bare, 0, L"<r />"},
      {&bare, 1, L"<r >"},
  };
  for (const auto& k : cases) EXPECT_EQ(k.e->toString(k.mode), k.text) << "mode " << k.mode;
}

// The written text does not depend on the order in which attributes were set. Capitals come first,
// then small letters, then characters beyond ASCII.
TEST(XMLElementToString, OrdersAttributesByCharacterCode) {
  dtpXMLElement e;
  e.setName(L"e");
  for (const wchar_t* key : {L"b", L"B", L"ab", L"a", L"A1", L"\u00E9"}) e.setAttribute(key, L"1");
  EXPECT_EQ(e.toString(0), L"<e A1=\"1\" B=\"1\" a=\"1\" ab=\"1\" b=\"1\" \u00E9=\"1\" />");
}

TEST(XMLElementToString, IndentsOneTabPerLevel) {
  dtpXMLElement e = tree(L"<Record a=\"1\"><Item b=\"2\"><x/></Item><y/></Record>");
  EXPECT_EQ(e.toIndentedString(0),
            L"<Record a=\"1\" >\n"
            L"\t<Item b=\"2\" >\n"
            L"\t\t<x />\n"
            L"\t</Item>\n"
            L"\t<y />\n"
            L"</Record>\n");
  // The argument is the level of the element itself, so 2 puts two tabs in front of it.
  EXPECT_EQ(e.children[1].toIndentedString(2), L"\t\t<y />\n");
}

TEST(XMLElementToString, TreeSurvivesWritingAndParsing) {
  dtpXMLElement root;
  root.setName(L"placedata");
  root.setAttribute(L"T", L"a \"quoted\" \u201Ctypographic\u201D & <tag> 'x' \u00ABg\u00BB \U0001F600");
  root.setIntAttribute(L"N", -3);
  for (int i = 0; i < 3; ++i) {
    dtpXMLElement item;
    item.setName(L"item");
    item.setLongAttribute(L"O", 4711 + i);
    dtpXMLElement layer;
    layer.setName(L"layer");
    layer.setAttribute(L"V", L"\U00010000");
    // addChild stores a copy, so the layer must be complete before it is added to the item, and
    // the item before it is added to the root.
    item.addChild(layer);
    root.addChild(item);
  }
  dtpXMLElement back = tree(root.toString(3));
  EXPECT_EQ(names(back), names(root));
  // Typographic quotes come back as plain ones because all three are written as &quot;; guillemets
  // are written as numeric references and survive.
  EXPECT_EQ(back.getAttributeRef(L"T"), L"a \"quoted\" \"typographic\" & <tag> 'x' \u00ABg\u00BB \U0001F600");
  EXPECT_EQ(back.getAttributeRef(L"N"), L"-3");
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.children[i].attributes, root.children[i].attributes);
    EXPECT_EQ(back.children[i].children[0].attributes, root.children[i].children[0].attributes);
  }
  // and through UTF-8, as records are stored
  std::string stored = dtpZOLTStringUtils::toUTF8(root.toString(3));
  // Compared with back and not with root, since the typographic quotes of root were already turned
  // into plain ones by the first writing.
  EXPECT_EQ(tree(dtpZOLTStringUtils::fromUTF8(stored)).toString(3), back.toString(3));
}

// ---- entities ----

TEST(XMLElementEntities, EncodeAndDecode) {
  EXPECT_EQ(dtpXMLElement::encodeEntities(L"\"\u201C\u201D&'<>\u00AB\u00BBz"),
            L"&quot;&quot;&quot;&amp;&apos;&lt;&gt;&#171;&#187;z");
  struct Case {
    std::wstring text;
    // A half-open range into text. An end past the text is cut to its length, and an end before
    // first gives an empty result.
    std::size_t first, end;
    std::wstring out;
  };
  // In the row with 1 and 4 the range covers only "b&a", yet the entity that starts inside it is
  // decoded whole, giving "b&". Of the numeric references listed, the two guillemets are decoded
  // and &#172; is left as it stands.
  const std::vector<Case> cases = {
      {L"&amp;lt;", 0, 8, L"&lt;"},  // a single pass
      {L"&quot;&apos;&lt;&gt;&amp;", 0, 26, L"\"'<>&"},
      {L"&#171;g&#187;&#172;", 0, 19, L"\u00ABg\u00BB&#172;"},
      {L"x&unknown;&", 0, 11, L"x&unknown;&"},
      {L"ab&amp;cd", 1, 4, L"b&"},  // an entity reaching past the end is still decoded
      {L"abc", 2, 1, L""},
      {L"abc", 1, 99, L"bc"},
  };
  for (const auto& c : cases) EXPECT_EQ(dtpXMLElement::decodeEntities(c.text, c.first, c.end), c.out) << c.first;
}

// A guillemet in a stored value must not end it when the record is read back
// as one element: the rest of the value and the next attribute would be lost.
TEST(XMLElementEntities, GuillemetsSurviveWritingAndParsingOneElement) {
  dtpXMLElement e;
  e.setName(L"ZOLTPAGEDATA");
  e.setAttribute(L"FID", L"a\u00ABb\u00BBc");
  e.setAttribute(L"NID", L"7");
  dtpXMLElement back;
  back.parseElement(e.toString(0));
  EXPECT_EQ(back.attributes, e.attributes);
}

// ---- attributes ----

TEST(XMLElementAttributes, TypedReadsGiveZeroWhenMissingOrUnreadable) {
  dtpXMLElement e;
  e.attributes = {{L"one", L"1"},          {L"zero", L"0"},      {L"true", L"true"},
                  {L"big", L"99999999999"}, {L"mixed", L"12abc"}, {L"neg", L"-42"},
                  {L"space", L"  7"},       {L"d", L"2.5e1"},     {L"u64", L"18446744073709551615"},
                  {L"word", L"abc"},        {L"two", L"2"},        {L"empty", L""}};
  struct Case {
    const wchar_t* key;
    bool b;
    int32_t i;
    int64_t l;
    uint64_t u;
    double d;
  };
  // Among these texts only "1" reads as true, not "true" or "2". Integers stop at the first
  // character that does not fit, so "2.5e1" is 2 as an integer but 25 as a double. A value too
  // large for the signed type gives 0, not the nearest limit, while -42 read as unsigned wraps to
  // 2^64 - 42.
  const std::vector<Case> cases = {
      {L"one", true, 1, 1, 1, 1},
      {L"zero", false, 0, 0, 0, 0},
      {L"true", false, 0, 0, 0, 0},
      {L"big", false, 0, 99999999999, 99999999999u, 99999999999.0},
      {L"mixed", false, 12, 12, 12, 12},
      {L"neg", false, -42, -42, uint64_t(-42), -42},
      {L"space", false, 7, 7, 7, 7},
      {L"d", false, 2, 2, 2, 25},
      {L"u64", false, 0, 0, UINT64_MAX, 18446744073709551615.0},
      {L"word", false, 0, 0, 0, 0},
      {L"two", false, 2, 2, 2, 2},
      {L"empty", false, 0, 0, 0, 0},
      {L"missing", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.key)));
    // The start values differ from what a missing attribute should give, so a read that left its
    // output argument untouched would show up in the checks of b and i.
    bool b = true;
    int32_t i = 5;
    int64_t l = 5;
    uint64_t u = 5;
    double d = 5;
    EXPECT_EQ(e.getBoolAttribute(c.key, b), c.b);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(e.getIntAttribute(c.key, i), c.i);
    EXPECT_EQ(i, c.i);
    EXPECT_EQ(e.getLongAttribute(c.key, l), c.l);
    EXPECT_EQ(e.getULongAttribute(c.key, u), c.u);
    EXPECT_DOUBLE_EQ(e.getDoubleAttribute(c.key, d), c.d);
  }
}

TEST(XMLElementAttributes, SettersRemoveForZeroFalseOrEmpty) {
  dtpXMLElement e;
  // Gives each key an old value first, so that a missing key afterwards proves a removal and not
  // just a write that was skipped.
  auto refill = [&] {
    for (const wchar_t* k : {L"s", L"b", L"i", L"l", L"u", L"d"}) e.setAttribute(k, L"old");
  };
  refill();
  e.setAttribute(L"s", L"");
  e.setBoolAttribute(L"b", false);
  e.setIntAttribute(L"i", 0);
  e.setLongAttribute(L"l", 0);
  e.setULongAttribute(L"u", 0);
  // Negative zero compares equal to zero, so it removes the attribute as well.
  e.setDoubleAttribute(L"d", -0.0);
  EXPECT_TRUE(e.attributes.empty());

  refill();
  // The third argument asks for false to be stored as "0" instead of removing the attribute.
  e.setBoolAttribute(L"b", false, true);
  e.setBoolAttribute(L"t", true);
  e.setIntAttribute(L"i", INT32_MIN);
  e.setLongAttribute(L"l", -9000000000);
  e.setULongAttribute(L"u", UINT64_MAX);
  // Only six significant digits are stored, so 1234567 would be read back as 1234570.
  e.setDoubleAttribute(L"d", 1234567.0);
  e.setDoubleAttribute(L"h", 0.5);
  e.setDoubleAttribute(L"m", 3.0);
  e.setAttribute(L"s", L"\U0001F600");
  EXPECT_EQ(e.attributes, (Attributes{{L"b", L"0"},
                                      {L"d", L"1.23457e+06"},
                                      {L"h", L"0.5"},
                                      {L"i", L"-2147483648"},
                                      {L"l", L"-9000000000"},
                                      {L"m", L"3"},
                                      {L"s", L"\U0001F600"},
                                      {L"t", L"1"},
                                      {L"u", L"18446744073709551615"}}));
  e.removeAttribute(L"s");
  e.removeAttribute(L"nothing");
  EXPECT_FALSE(e.hasAttribute(L"s"));
}

TEST(XMLElementAttributes, NumbersIgnoreTheProcessLocale) {
  std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
  dtpXMLElement e;
  e.setDoubleAttribute(L"d", 1234.5);
  e.setIntAttribute(L"i", 1234567);
  double d = 0;
  int32_t i = 0;
  e.setAttribute(L"r", L"2.5");
  e.getDoubleAttribute(L"r", d);
  e.getIntAttribute(L"i", i);
  // Put back before the checks, so the changed locale is in force only while numbers are written
  // and read.
  std::locale::global(previous);
  EXPECT_EQ(e.getAttributeRef(L"d"), L"1234.5");
  EXPECT_EQ(e.getAttributeRef(L"i"), L"1234567");
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_EQ(i, 1234567);
}

TEST(XMLElementAttributes, TextReads) {
  dtpXMLElement e;
  e.attributes = {{L"a", L"v"}, {L"empty", L""}, {L"F", L"Limit to Section Object Types"}, {L"G", L"Other"}};
  std::wstring out = L"stale";
  EXPECT_EQ(e.getAttribute(L"missing", out), L"");
  // The result is the caller's own string, so it changes with the next read into the same
  // variable.
  EXPECT_EQ(&e.getAttribute(L"a", out), &out);
  EXPECT_EQ(out, L"v");
  EXPECT_TRUE(e.hasAttribute(L"empty"));
  EXPECT_FALSE(e.hasAttribute(L"missing"));
  // One particular stored text is exchanged for another on reading; other values and a missing
  // name pass through as getAttribute gives them.
  EXPECT_EQ(e.getFilterAttribute(L"F", out), L"Sections Only - Sort by Section Name");
  EXPECT_EQ(e.getFilterAttribute(L"G", out), L"Other");
  EXPECT_EQ(e.getFilterAttribute(L"missing", out), L"");

  const std::wstring& ref = e.getAttributeRef(L"a");
  EXPECT_EQ(&ref, &e.attributes.at(L"a"));
  const std::wstring& none = e.getAttributeRef(L"missing");
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(&none, &dtpXMLElement().getAttributeRef(L"other"));  // one shared empty string
}

// The attributes answer as an ordered map does, whatever the order of changes.
TEST(XMLElementAttributes, ChangesKeepNameOrderAndOneValuePerName) {
  dtpXMLElement e;
  Attributes expected;
  // Compares twice: once directly with the ordered map, once after building a std::map from the
  // attributes, which covers that conversion too.
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(e.attributes, expected);
    EXPECT_EQ(Attributes(e.attributes), expected);
  };
  // The second b makes operator[] meet a name that already exists, and the empty name is a valid
  // key like the others.
  for (const wchar_t* key : {L"m", L"b", L"z", L"B", L"ba", L"", L"\U0001F600", L"b"}) {
    e.attributes[key] = std::wstring(L"v") + key;
    expected[key] = std::wstring(L"v") + key;
  }
  check("operator[]");
  // emplace does not overwrite: m keeps its value, and the false in the result tells that nothing
  // was added.
  EXPECT_FALSE(e.attributes.emplace(L"m", L"other").second);
  EXPECT_TRUE(e.attributes.emplace(L"c", L"3").second);
  expected.emplace(L"c", L"3");
  e.attributes.insert({L"a", L"1"});
  expected.insert({L"a", L"1"});
  check("emplace and insert");
  EXPECT_EQ(e.attributes.erase(L"b"), 1u);
  EXPECT_EQ(e.attributes.erase(L"b"), 0u);
  expected.erase(L"b");
  e.attributes.erase(e.attributes.find(L"z"));
  expected.erase(L"z");
  check("erase");
  EXPECT_EQ(e.attributes.count(L"ba"), 1u);
  EXPECT_EQ(e.attributes.find(L"bb"), e.attributes.end());
  EXPECT_EQ(e.attributes.at(L"B"), L"vB");
  EXPECT_THROW(e.attributes.at(L"missing"), std::out_of_range);
  dtpXMLElement copy;
  copy.attributes = expected;
  EXPECT_EQ(copy.attributes, e.attributes);
  copy.attributes[L"ba"] = L"changed";
  EXPECT_NE(copy.attributes, e.attributes);
}

// A reference to a value outlives changes to the element's other attributes,
// for attributes read together and for those added one by one.
TEST(XMLElementAttributes, ValueReferenceOutlivesChangesToOthers) {
  dtpXMLElement e = tree(L"<r b=\"2\" d=\"4\" f=\"6\"/>");
  const std::wstring& b = e.getAttributeRef(L"b");
  e.setAttribute(L"x", L"added after");
  const std::wstring& x = e.getAttributeRef(L"x");
  // Names run from n39 down to n0, so new entries keep landing in front of existing ones, where
  // contiguous storage would have to move them. The value is i + 1 because setIntAttribute removes
  // the attribute for 0, which would spoil the count below.
  for (int i = 0; i < 40; ++i) e.setIntAttribute(L"n" + std::to_wstring(39 - i), i + 1);
  e.removeAttribute(L"d");
  e.setAttribute(L"a", L"1");
  e.removeAttribute(L"n7");
  EXPECT_EQ(b, L"2");
  EXPECT_EQ(x, L"added after");
  EXPECT_EQ(&b, &e.getAttributeRef(L"b"));
  EXPECT_EQ(&x, &e.getAttributeRef(L"x"));
  // Three parsed attributes, x, forty numbered ones and a make 45; removing d and n7 leaves 43.
  EXPECT_EQ(e.attributes.size(), 43u);
  EXPECT_EQ(e.attributes.begin()->first, L"a");
}

// ---- structure ----

struct Tagged : dtpXMLElement {
  // A member the base class lacks, to show that addChild accepts a subclass but keeps just its
  // dtpXMLElement part.
  std::vector<int> extra{1, 2, 3};
};

TEST(XMLElementStructure, CopiesAreDeepAndSubclassDataIsNotKept) {
  dtpXMLElement parent = tree(L"<p a=\"1\"><c><d/></c></p>");
  parent.contentStart = 3;
  dtpXMLElement copy = parent;
  // Changed two levels down, so a copy that shared any part of the tree would also alter parent.
  copy.children[0].children[0].setName(L"changed");
  EXPECT_EQ(names(parent), L"p(c(d))");
  EXPECT_EQ(copy.contentStart, 3);
  EXPECT_EQ(copy.attributes, parent.attributes);

  dtpXMLElement assigned;
  assigned = parent;
  // Assigning an element to itself must not clear the tree before it is read.
  assigned = assigned;
  EXPECT_EQ(names(assigned), L"p(c(d))");

  Tagged tagged;
  tagged.setName(L"t");
  parent.addChild(tagged);
  EXPECT_EQ(names(parent), L"p(c(d),t)");

  // The argument is the very element whose child list grows, so the copy has to be taken first;
  // the added p therefore holds two children, not three.
  parent.addChild(parent);  // a copy of itself as it was
  EXPECT_EQ(names(parent), L"p(c(d),t,p(c(d),t))");
}

// Children stay in both forms of the call; the flag concerns the attributes alone.
TEST(XMLElementStructure, SetNameClearsAttributesOnlyWhenAsked) {
  dtpXMLElement e = tree(L"<p a=\"1\"><c/></p>");
  e.setName(L"q");
  EXPECT_EQ(e.attributes.size(), 1u);
  e.setName(L"ZOLTAPPDATA", true);
  EXPECT_TRUE(e.attributes.empty());
  EXPECT_EQ(names(e), L"ZOLTAPPDATA(c)");
  dtpXMLElement fresh;
  EXPECT_EQ(fresh.name, L"");
  EXPECT_EQ(fresh.contentStart, 0);
  EXPECT_EQ(fresh.contentEnd, 0);
}

// ---- nextElementText ----

TEST(XMLElementNextElementText, WalksTheElementsOfAText) {
  struct Case {
    std::wstring text;
    std::size_t from;
    std::wstring found;
    std::size_t position;
  };
  const std::wstring t = L"x<a/><b>1</b>";
  // The position goes in as the place to search from and comes out as the start of the element
  // found. When nothing is found the text is empty and, in these rows, the position is unchanged.
  const std::vector<Case> cases = {
      {t, 0, L"<a/>", 1},
      {t, 5, L"<b>1</b>", 5},
      {t, 13, L"", 13},
      {L"<a x=\"1\"><b/></a>", 0, L"<a x=\"1\"><b/></a>", 0},
      {L"<a/ <b/>", 0, L"", 0},  // the next '<' comes first: not self-closing, and no </a>
      {L"<a>open", 0, L"", 0},
      {L"<a", 0, L"", 0},
      {L"  <layer/>", 1, L"<layer/>", 2},
  };
  for (const auto& c : cases) {
    std::size_t position = c.from;
    EXPECT_EQ(dtpXMLElement::nextElementText(c.text, position), c.found) << testing::PrintToString(c.text);
    EXPECT_EQ(position, c.position);
  }
}

TEST(XMLElementNextElementText, CallerAdvancesByTheFoundText) {
  std::wstring text = L"<m N=\"1\"/> <m N=\"2\"><v/></m>\n<m N=\"3\"/>";
  std::vector<std::wstring> found;
  std::size_t position = 0;
  for (;;) {
    std::wstring next = dtpXMLElement::nextElementText(text, position);
    if (next.empty()) break;
    found.push_back(next);
    // Without this step the next call would find the same element again and the loop would not
    // end. Blanks and line breaks between elements need no handling, as the search skips to the
    // next tag.
    position += next.size();
  }
  EXPECT_EQ(found, (std::vector<std::wstring>{L"<m N=\"1\"/>", L"<m N=\"2\"><v/></m>", L"<m N=\"3\"/>"}));
}

}  // namespace
