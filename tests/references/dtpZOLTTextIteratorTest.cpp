#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>
#include <vector>

#include "dtpZOLTTextIterator.h"

namespace {
// What one successful next() must show.
struct Found {
  std::wstring name;
  std::map<std::wstring, std::wstring> attributes;
  int64_t tagStart;
  int64_t position;
  int64_t charsBefore;
  std::wstring content;  // the text of the content range, when the tag has one
};

struct Case {
  const char* what;
  std::wstring text;
  std::vector<Found> tags;
};

std::wstring contentOf(const dtpZOLTTextIterator& it, const std::wstring& text, int64_t tagStart) {
  if (it.contentEnd < it.contentStart) return L"";
  return text.substr(static_cast<std::size_t>(tagStart + it.contentStart),
                     static_cast<std::size_t>(it.contentEnd - it.contentStart));
}

const std::wstring kCond = L"<ZOLTCOND RA=\"1\">x<ZOLTREF A=\"7\" />y</ZOLTCOND>";

const std::vector<Case> kCases = {
    {"self-closing tag between text",
     L"abc<ZOLTREF A=\"7\" O=\"42\" OT=\"Product\" />def",
     {{L"ZOLTREF", {{L"A", L"7"}, {L"O", L"42"}, {L"OT", L"Product"}}, 3, 40, 3, L""}}},
    {"opening and closing tag around a nested tag: matched as a whole, content holds the inner tag",
     L"ab" + kCond,
     {{L"ZOLTCOND", {{L"RA", L"1"}}, 2, 2 + int64_t(kCond.size()), 2, L"x<ZOLTREF A=\"7\" />y"}}},
    {"name directly followed by '>' is an opening tag",
     L"<ZOLTREPEAT>inner</ZOLTREPEAT>tail",
     {{L"ZOLTREPEAT", {}, 0, 30, 0, L"inner"}}},
    {"a slash in a value closes the opening tag at its '>'",
     L"<ZOLTOBJ O=\"a/b\">rest",
     {{L"ZOLTOBJ", {{L"O", L"a/b"}}, 0, 17, 0, L""}}},
    {"escaped tag: the backslash before '<' stays before the tag",
     L"x\\<ZOLTREF A=\"1\" /\\>y",
     {{L"ZOLTREF", {{L"A", L"1"}}, 2, 20, 2, L""}}},
    {"entity-encoded and typographically quoted values are decoded",
     L"<ZOLTREF A=\"&lt;&quot;&amp;\" B=\u201Cq\u201D />",
     {{L"ZOLTREF", {{L"A", L"<\"&"}, {L"B", L"q"}}, 0, 37, 0, L""}}},
    {"two tags: the second counts only the characters between them",
     L"12<ZOLTREF A=\"1\" />3456<ZOLTGROUP AG=\"9\" ></ZOLTGROUP>",
     {{L"ZOLTREF", {{L"A", L"1"}}, 2, 19, 2, L""}, {L"ZOLTGROUP", {{L"AG", L"9"}}, 23, 54, 4, L""}}},
    {"no opening marker", L"plain <ZOL text > with <b>other</b> tags", {}},
    {"opening marker without a later '>'", L"abc<ZOLTREF A=\"1\" /", {}},
    {"unterminated paired tag", L"<ZOLTCOND>never closed", {}},
    {"empty text", L"", {}},
};

TEST(dtpZOLTTextIterator, FindsEachTagOfAText) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    dtpZOLTTextIterator it(c.text);
    for (const Found& f : c.tags) {
      ASSERT_EQ(it.next(), dtpZOLTTextIterator::kTextTag);
      EXPECT_EQ(it.getState(), dtpZOLTTextIterator::kTextTag);
      EXPECT_EQ(it.name, f.name);
      EXPECT_EQ(it.attributes, f.attributes);
      EXPECT_EQ(it.getTagStart(), f.tagStart);
      EXPECT_EQ(it.getPosition(), f.position);
      EXPECT_EQ(it.getCharsBeforeTag(), f.charsBefore);
      EXPECT_EQ(it.getCharsAfterPreviousTag(), f.charsBefore);
      if (!f.content.empty()) {
        EXPECT_EQ(contentOf(it, c.text, f.tagStart), f.content);
      }
    }
    // Exhausted: nothing left, and the element of the last tag is gone.
    EXPECT_EQ(it.next(), dtpZOLTTextIterator::kNoTag);
    EXPECT_EQ(it.getState(), dtpZOLTTextIterator::kNoTag);
    EXPECT_TRUE(it.name.empty());
    EXPECT_TRUE(it.attributes.empty());
    EXPECT_EQ(it.getPosition(), int64_t(c.text.size()));
    EXPECT_EQ(it.next(), dtpZOLTTextIterator::kNoTag);
  }
}

// What the writer of tags produces reads back: the name, every attribute and
// the place of the tag, for the self-closing, opening and open-and-closed forms.
TEST(dtpZOLTTextIterator, ReadsBackWrittenTags) {
  dtpXMLElement ref;
  ref.setName(L"ZOLTREF");
  ref.setAttribute(L"OT", L"Product");
  ref.setAttribute(L"A", L"x\"y<z>&'\u201C");
  ref.setAttribute(L"AR", L"1");
  ref.setAttribute(L"C", L"ctx");
  const std::wstring self = ref.toString(0);
  // Upper-case keys in character order, each followed by one blank.
  EXPECT_EQ(self, L"<ZOLTREF A=\"x&quot;y&lt;z&gt;&amp;&apos;&quot;\" AR=\"1\" C=\"ctx\" OT=\"Product\" />");

  dtpXMLElement cond;
  cond.setName(L"ZOLTCOND");
  cond.setAttribute(L"RA", L"1");
  dtpXMLElement group;
  group.setName(L"ZOLTGROUP");
  group.setAttribute(L"AG", L"5");
  const std::wstring condText = cond.toString(1) + L"in" + self + cond.toString(2);
  const std::wstring text = L"A" + self + L"B" + condText + L"C" + group.toString(4) + L"D";

  dtpZOLTTextIterator it(text);
  ASSERT_EQ(it.next(), 2);
  EXPECT_EQ(it.name, ref.name);
  std::map<std::wstring, std::wstring> readBack = ref.attributes;
  readBack[L"A"] = L"x\"y<z>&'\"";  // a typographic quote comes back plain
  EXPECT_EQ(it.attributes, readBack);
  EXPECT_EQ(it.getTagStart(), 1);
  ASSERT_EQ(it.next(), 2);
  EXPECT_EQ(it.name, L"ZOLTCOND");
  EXPECT_EQ(it.attributes, cond.attributes);
  EXPECT_EQ(it.getTagStart(), int64_t(2 + self.size()));
  EXPECT_EQ(it.getPosition() - it.getTagStart(), int64_t(condText.size()));
  ASSERT_EQ(it.next(), 2);
  EXPECT_EQ(it.name, L"ZOLTGROUP");
  EXPECT_EQ(it.getCharsBeforeTag(), 1);
  EXPECT_EQ(text.substr(size_t(it.getPosition())), L"D");
  EXPECT_EQ(it.next(), 0);
}

TEST(dtpZOLTTextIterator, PositionEndAndAdvanceSteerTheSearch) {
  const std::wstring tag = L"<ZOLTREF A=\"1\" />";
  const std::wstring text = tag + L"--" + tag;
  {
    SCOPED_TRACE("setPosition skips the first tag and clears the tag length");
    dtpZOLTTextIterator it(text);
    it.setTagLength(5);
    it.setPosition(1);
    EXPECT_EQ(it.getTagStart(), 1);
    ASSERT_EQ(it.next(), 2);
    EXPECT_EQ(it.getTagStart(), int64_t(tag.size() + 2));
  }
  {
    SCOPED_TRACE("an end inside the second tag leaves it unread");
    dtpZOLTTextIterator it(text);
    it.setEnd(int64_t(text.size()) - 1);
    ASSERT_EQ(it.next(), 2);
    EXPECT_EQ(it.next(), 0);
    EXPECT_EQ(it.getPosition(), int64_t(text.size()) - 1);
  }
  {
    SCOPED_TRACE("advance and advanceAndResume move the position and keep the tag start");
    dtpZOLTTextIterator it(text);
    ASSERT_EQ(it.next(), 2);
    it.advance(2);
    EXPECT_EQ(it.getTagStart(), 0);
    EXPECT_EQ(it.getPosition(), int64_t(tag.size() + 2));
    it.advanceAndResume(-2, -1);
    EXPECT_EQ(it.getPosition(), int64_t(tag.size()));
    EXPECT_EQ(it.getTagStart(), 0);
    EXPECT_FALSE(it.currentInFrame());
  }
}

// Outside text may nest tags or make names without end; the search stops with
// an error instead of recursing that deep or comparing that long a name.
TEST(dtpZOLTTextIterator, BoundsNestingAndNameLength) {
  std::wstring deep = L"<ZOLTREF A=\"1\" />";
  for (std::size_t i = 0; i < dtpZOLTTextIterator::kMaxOpenTags; ++i) deep = L"<ZOLTCOND>" + deep + L"</ZOLTCOND>";
  std::wstring longName = L"<ZOLT" + std::wstring(dtpZOLTTextIterator::kMaxTagNameLength, L'N') + L" />";
  const std::wstring after = L"<ZOLTREF A=\"1\" />";
  for (const std::wstring& bad : {deep, longName}) {
    dtpZOLTTextIterator it(bad + after);
    EXPECT_EQ(it.next(), 0);
    EXPECT_EQ(it.getPosition(), int64_t(bad.size() + after.size()));
    EXPECT_EQ(it.next(), 0);
  }
  // Just inside the bounds everything is read.
  std::wstring nested = L"<ZOLTREF A=\"1\" />";
  for (std::size_t i = 1; i < dtpZOLTTextIterator::kMaxOpenTags; ++i) nested = L"<ZOLTCOND>" + nested + L"</ZOLTCOND>";
  dtpZOLTTextIterator it(nested + L"<ZOLT" + std::wstring(dtpZOLTTextIterator::kMaxTagNameLength - 5, L'N') + L" />");
  ASSERT_EQ(it.next(), 2);
  EXPECT_EQ(it.name, L"ZOLTCOND");
  EXPECT_EQ(it.getPosition(), int64_t(nested.size()));
  ASSERT_EQ(it.next(), 2);
  EXPECT_EQ(it.name.size(), dtpZOLTTextIterator::kMaxTagNameLength - 1);
}
}  // namespace

namespace {
// Sets the character classes of the C library for the scope, then puts the
// previous ones back.
class CharacterClasses {
 public:
  explicit CharacterClasses(const char* locale) : fWas(std::setlocale(LC_CTYPE, nullptr)) {
    fSet = std::setlocale(LC_CTYPE, locale) != nullptr;
  }
  ~CharacterClasses() { std::setlocale(LC_CTYPE, fWas.c_str()); }
  bool set() const { return fSet; }

 private:
  std::string fWas;
  bool fSet = false;
};

// A tag name is the run of letters and digits of the C library's current
// character classes. Where a letter outside ASCII is a letter, the '>' behind
// it ends the name and no more, so the slash in the content closes the tag at
// the next '>'; elsewhere that letter ends the name, the '>' the opening tag,
// and the tag runs to its closing tag.
TEST(dtpZOLTTextIterator, TagNamesFollowTheCurrentCharacterClasses) {
  const std::wstring text = L"<ZOLTCOND\u00C4>a/b>rest</ZOLTCOND\u00C4>";
  struct Case {
    const char* locale;
    int64_t tagEnd;
  };
  for (const Case& c : {Case{"C", int64_t(text.size())}, Case{"C.UTF-8", 15}}) {
    SCOPED_TRACE(c.locale);
    CharacterClasses classes(c.locale);
    ASSERT_TRUE(classes.set());
    dtpZOLTTextIterator it(text);
    ASSERT_EQ(it.next(), 2);
    EXPECT_EQ(it.getTagStart(), 0);
    EXPECT_EQ(it.getPosition(), c.tagEnd);
  }
}
}  // namespace
