// The tag iterator over host stories: elements named "ZOLT..." between their
// U+FEFF markers and tags written as text, the limits of a frame's text, and
// the story changing between suspend and resume.

#include <map>

#include "IXMLUtils.h"
#include "TextHelperFixture.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"
#include "inZOLTTextIterator.h"

namespace {
using Helper = inZOLTPageItemTextHelper;
using Attributes = std::map<std::wstring, std::wstring>;

dtpXMLElement tag(const std::wstring& name, const Attributes& attributes = {}) {
  dtpXMLElement element;
  element.setName(name);
  for (const auto& [key, value] : attributes) element.setAttribute(key, value);
  return element;
}

// A frame helper whose frame carries an XML element of its own.
class FrameTaggedHelper : public Helper {
 public:
  FrameTaggedHelper(const UIDRef& frame, const XMLReference& element) : Helper(frame), fElement(element) {}
  XMLReference getFrameXMLReference() override { return fElement; }

 private:
  XMLReference fElement;
};

XMLReference elementAt(const UIDRef& story, TextIndex index) {
  InterfacePtr<IXMLUtils> utils(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
  return utils->GetElementAt(story, index);
}

std::u16string units(const UIDRef& story) {
  InterfacePtr<ITextModel> model(story);
  WideString text;
  model->CopyText(0, model->TotalLength() - 1, &text);
  return text.units();
}

struct Expected {
  int state;
  std::wstring name;
  Attributes attributes;
  int64_t tagStart;
  int64_t position;
  int64_t charsBefore;
  int64_t charsAfterPrevious;
};

void expectTags(dtpZOLTTextIterator& it, const std::vector<Expected>& tags) {
  for (std::size_t i = 0; i < tags.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "tag " << i);
    const Expected& e = tags[i];
    ASSERT_EQ(it.next(), e.state);
    EXPECT_EQ(it.getState(), e.state);
    EXPECT_EQ(it.name, e.name);
    EXPECT_EQ(it.attributes, e.attributes);
    EXPECT_EQ(it.getTagStart(), e.tagStart);
    EXPECT_EQ(it.getPosition(), e.position);
    EXPECT_EQ(it.getCharsBeforeTag(), e.charsBefore);
    EXPECT_EQ(it.getCharsAfterPreviousTag(), e.charsAfterPrevious);
  }
  EXPECT_EQ(it.next(), 0);
  EXPECT_EQ(it.next(), 0);
}
}  // namespace

TEST_F(TextHelperTest, IteratorReportsHostElementsAndTagsWrittenAsText) {
  // ab [cd as ZOLTREF] ef <text tag> gh [ij as Other] k
  UIDRef frame = textFrame(PMRect(10, 20, 590, 200), "abefghk");
  Helper helper(frame);
  ASSERT_TRUE(helper.insertMarkedText(L"cd", tag(L"ZOLTREF", {{L"A", L"1"}}), 2));      // markers at 2 and 5
  ASSERT_TRUE(helper.insertMarkedText(L"ij", tag(L"Other", {{L"A", L"9"}}), 10));       // markers at 10 and 13
  zhost::Text::insert(story(frame), 8, "<ZOLTREF A=\"2\" O=\"\xF0\x9F\x98\x80\" />");  // a surrogate pair inside
  // Text tag: 8 up to 32 (the pair takes two indices); the Other markers at 34 and 37.

  inZOLTTextIterator it(&helper);
  expectTags(it, {{1, L"ZOLTREF", {{L"A", L"1"}}, 2, 6, 2, 2},
                  {2, L"ZOLTREF", {{L"A", L"2"}, {L"O", L"\U0001F600"}}, 8, 32, 2, 2}});
  EXPECT_TRUE(logged("next() no ZOLT Data[34]"));

  // The content of a host element lies between its markers.
  it.setPosition(0);
  ASSERT_EQ(it.next(), 1);
  EXPECT_EQ(it.contentStart, 1);
  EXPECT_EQ(it.contentEnd, 3);
}

TEST_F(TextHelperTest, IteratorTakesNestedElementsAndTextTagsWhole) {
  UIDRef frame = textFrame(PMRect(10, 20, 590, 200), "x\x16yz");
  Helper helper(frame);
  ASSERT_TRUE(helper.insertMarkedText(L"in", tag(L"ZOLTREF", {{L"A", L"1"}}), 1));  // x [in] \x16 y z
  ASSERT_TRUE(helper.markRange(tag(L"ZOLTCOND", {{L"RA", L"r"}}), 0, 6));            // [x [in] \x16] y z
  // Host tags inside a text tag are content of the text tag.
  zhost::Text::insert(story(frame), 9, "<ZOLTCOND RA=\"t\">q\x17<ZOLTREF A=\"3\" />w</ZOLTCOND>!");
  ASSERT_EQ(units(story(frame)).substr(0, 9), u"\uFEFFx\uFEFFin\uFEFF\x16\uFEFFy");

  std::unique_ptr<dtpZOLTTextIterator> it = inZOLTPageFactory::createTextIterator(&helper);
  // The condition's text tag follows "y" and the \x17 inside it does not count.
  expectTags(*it, {{1, L"ZOLTCOND", {{L"RA", L"r"}}, 0, 8, 0, 0},
                   {2, L"ZOLTCOND", {{L"RA", L"t"}}, 9, 9 + 48, 1, 1}});

  // A special character before a tag: counted back to it, and up to the first one.
  UIDRef special = textFrame(PMRect(10, 220, 590, 400), "ab\x16" "cd\x18" "e<ZOLTREF />");
  Helper specialHelper(special);
  inZOLTTextIterator specialIt(&specialHelper);
  expectTags(specialIt, {{2, L"ZOLTREF", {}, 7, 18, 1, 2}});
}

TEST_F(TextHelperTest, IteratorFollowsTheStoryChangedBetweenSuspendAndResume) {
  const std::string tagText = "<ZOLTREF A=\"1\" />";  // 17 characters
  UIDRef frame = textFrame(PMRect(10, 20, 590, 200), "ab" + tagText + "cd" + tagText + "ef");
  Helper helper(frame);
  inZOLTTextIterator it(&helper);
  ASSERT_EQ(it.next(), 2);
  ASSERT_EQ(it.getPosition(), 19);
  it.suspend();
  EXPECT_EQ(it.getPosition(), 0);
  EXPECT_EQ(it.next(), 0);  // no host iterator while suspended
  zhost::Text::insert(story(frame), 1, "0123456789AB");
  it.resume(-1);
  EXPECT_EQ(it.getPosition(), 19 + 12);
  ASSERT_EQ(it.next(), 2);
  EXPECT_EQ(it.getTagStart(), 21 + 12);
  EXPECT_EQ(it.next(), 0);

  // advanceAndResume: the tag takes the count more characters; the story
  // growth comes on top, and the tag keeps its start.
  it.setPosition(0);
  ASSERT_EQ(it.next(), 2);
  it.suspend();
  zhost::Text::insert(story(frame), 2 + 12 + 17, "XYZ");
  it.advanceAndResume(3, -1);
  EXPECT_EQ(it.getPosition(), 19 + 12 + 3 + 3);
  EXPECT_EQ(it.getTagStart(), 2 + 12);

  // resume at a position; a second resume while running changes nothing.
  it.suspend();
  it.resume(5);
  it.resume(7);
  EXPECT_EQ(it.getPosition(), 5);
}

TEST_F(TextHelperTest, IteratorStopsAtTheEndItIsGiven) {
  const std::string tagText = "<ZOLTREF A=\"1\" />";
  UIDRef frame = textFrame(PMRect(10, 20, 590, 200), tagText + "--" + tagText + "++");
  const int64_t storyEnd = int64_t(2 * tagText.size() + 4);
  Helper helper(frame);
  struct Case {
    int64_t end;
    int tagsFound;
  };
  for (const Case& c : {Case{storyEnd + 5, 2}, Case{storyEnd, 2}, Case{storyEnd - 2, 2}, Case{storyEnd - 3, 1},
                        Case{5, 0}}) {
    SCOPED_TRACE(testing::Message() << "end " << c.end);
    inZOLTTextIterator it(&helper);
    it.setEnd(c.end);
    int found = 0;
    while (it.next() == 2) ++found;
    EXPECT_EQ(found, c.tagsFound);
    EXPECT_LE(it.getPosition(), storyEnd);
  }
  // The reserve follows insertions: text added in front keeps the tail out of reach.
  inZOLTTextIterator it(&helper);
  it.setEnd(storyEnd - 3);
  it.suspend();
  zhost::Text::insert(story(frame), 0, "....");
  it.resume(0);
  ASSERT_EQ(it.next(), 2);
  EXPECT_EQ(it.next(), 0);

  // Positions are kept inside the story.
  it.setPosition(storyEnd + 100);
  EXPECT_EQ(it.getPosition(), storyEnd + 4);
  it.setStart(-3);
  EXPECT_EQ(it.getPosition(), 0);
}

// Tags written as text nested too deeply, or with a name too long, end the
// search of the story: the tag that follows them is not read either.
TEST_F(TextHelperTest, IteratorStopsAtTextTagsBeyondItsBounds) {
  std::string deep = "<ZOLTREF A=\"1\" />";
  for (std::size_t i = 0; i < dtpZOLTTextIterator::kMaxOpenTags; ++i) deep = "<ZOLTCOND>" + deep + "</ZOLTCOND>";
  const std::string longName = "<ZOLT" + std::string(dtpZOLTTextIterator::kMaxTagNameLength, 'N') + " />";
  const std::string after = "<ZOLTREF A=\"1\" />";
  for (const std::string& bad : {deep, longName}) {
    SCOPED_TRACE(bad.size());
    UIDRef frame = textFrame(PMRect(10, 20, 590, 800), bad + after);
    Helper helper(frame);
    inZOLTTextIterator it(&helper);
    it.setEnd(int64_t(bad.size() + after.size()) + 10);  // the whole story, overset text included
    EXPECT_EQ(it.next(), 0);
    EXPECT_GE(it.getPosition(), int64_t(bad.size() + after.size()));
    EXPECT_EQ(it.next(), 0);
  }
}

TEST_F(TextHelperTest, IteratorTellsWhetherATagIsShown) {
  // Two lines of 12 points show; the second tag is in overset text.
  const std::string tagText = "<ZOLTREF />";
  UIDRef frame = textFrame(PMRect(10, 20, 130, 44), tagText + "\r" + "a\rb\rc\r" + tagText);
  Helper helper(frame);
  inZOLTTextIterator it(&helper);
  // The only frame of a thread reads to the story end, overset text included.
  ASSERT_EQ(it.next(), 2);
  EXPECT_TRUE(it.currentInFrame());
  ASSERT_EQ(it.next(), 2);
  EXPECT_FALSE(it.currentInFrame());
}

TEST_F(TextHelperTest, IteratorReportsTheFramesOwnElementFirst) {
  UIDRef frame = textFrame(PMRect(10, 20, 590, 200), "abcdef<ZOLTREF />");
  Helper helper(frame);
  ASSERT_TRUE(helper.markRange(tag(L"ZOLTREF", {{L"A", L"1"}}), 0, 1));
  ASSERT_TRUE(helper.markRange(tag(L"ZOLTREF", {{L"CELLORIGINS", L"c"}}), 3, 4));
  ASSERT_TRUE(helper.markRange(tag(L"ZOLTREF"), 6, 7));
  struct Case {
    const char* what;
    TextIndex elementIndex;
    bool reported;
  };
  for (const Case& c : {Case{"an attribute", 1, true}, Case{"only cell origins", 4, false},
                        Case{"no attributes", 7, false}}) {
    SCOPED_TRACE(c.what);
    FrameTaggedHelper tagged(frame, elementAt(story(frame), c.elementIndex));
    inZOLTTextIterator it(&tagged);
    int64_t start = 0, end = 0, storyEnd = 0;
    tagged.getTextRange(start, end, storyEnd);
    int first = it.next();
    if (c.reported) {
      EXPECT_EQ(first, 1);
      EXPECT_EQ(it.attributes, (Attributes{{L"A", L"1"}}));
      EXPECT_EQ(it.getTagStart(), start);
      EXPECT_EQ(it.getPosition(), end);
      EXPECT_EQ(it.contentEnd, end);
      EXPECT_EQ(it.next(), 0);  // the whole text was that tag
    } else {
      // The story's first element comes first: markers at 0 and 2.
      EXPECT_EQ(first, 1);
      EXPECT_EQ(it.getTagStart(), 0);
      EXPECT_EQ(it.getPosition(), 3);
    }
  }
}

TEST_F(TextHelperTest, IteratorWithoutHelperFindsNothing) {
  inZOLTTextIterator it(nullptr);
  EXPECT_EQ(it.next(), 0);
  EXPECT_EQ(it.getPosition(), 0);
  EXPECT_EQ(it.getTagStart(), 0);
  EXPECT_FALSE(it.currentInFrame());
  it.suspend();
  it.resume(-1);
  it.advance(3);
  EXPECT_EQ(it.getPosition(), 0);
}
