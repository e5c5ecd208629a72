// Tagging ranges of a story with XML elements through the text helpers: the
// markers U+FEFF that bracket a tagged range, its attributes, and the edits
// that keep or rewrite them.

#include <map>

#include "IXMLUtils.h"
#include "TextHelperFixture.h"
#include "dtpXMLElement.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTLogicUtils.h"

namespace {
using Helper = inZOLTPageItemTextHelper;
using Attributes = std::map<std::wstring, std::wstring>;

dtpXMLElement tagWith(const Attributes& attributes) {
  dtpXMLElement element;
  element.setName(L"ZOLTREF");
  for (const auto& [name, value] : attributes) element.setAttribute(name, value);
  return element;
}

// The innermost element that tags the index, as its name and attributes.
dtpXMLElement taggedElementAt(const UIDRef& story, TextIndex index) {
  InterfacePtr<IXMLUtils> utils(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
  InterfacePtr<IIDXMLElement> element(utils->GetElementAt(story, index).Instantiate());
  return inZOLTLogicUtils::makeXMLElement(element);
}

std::u16string storyUnits(const UIDRef& story) {
  InterfacePtr<ITextModel> model(story);
  WideString text;
  model->CopyText(0, model->TotalLength() - 1, &text);
  return text.units();
}
}  // namespace

TEST_F(TextHelperTest, MarksARangeBetweenTwoMarkersWithTheTagsAttributes) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abcdef");
  Helper helper(frame);
  int32 before = undoCount();
  {
    inZOLTCommandSequence sequence(PMString("tag"), false);
    EXPECT_TRUE(helper.markRange(tagWith({{L"A", L"1"}, {L"B", L"x"}}), 2, 4));
  }
  EXPECT_EQ(storyUnits(story(frame)), u"ab\uFEFFcd\uFEFFef");
  dtpXMLElement element = taggedElementAt(story(frame), 3);
  EXPECT_EQ(element.name, L"ZOLTREF");
  EXPECT_EQ(element.attributes, (Attributes{{L"A", L"1"}, {L"B", L"x"}}));
  // Plain text leaves the markers out; the characters keep them.
  EXPECT_EQ(helper.getText(0, 8, false), L"abcdef");
  EXPECT_EQ(helper.getTextChars(1, 4), L"b\uFEFFc");
  using Ranges = std::vector<std::pair<int64_t, int64_t>>;
  EXPECT_EQ(helper.getPlainTextRanges(0, 8), (Ranges{{0, 2}, {3, 5}, {6, 8}}));
  ASSERT_EQ(undoCount(), before + 1);
  undo();
  EXPECT_EQ(text(frame), "abcdef");

  // A tagWith without attributes; a range past the story end is refused.
  EXPECT_TRUE(helper.markRange(tagWith({}), 0, 1));
  EXPECT_FALSE(helper.markRange(tagWith({}), 3, 12));
  EXPECT_EQ(storyUnits(story(frame)), u"\uFEFFa\uFEFFbcdef");
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(TextHelperTest, InsertsTextAndTagsWhatWasInserted) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abc");
  Helper helper(frame);
  EXPECT_TRUE(helper.insertMarkedText(L"XY", tagWith({{L"O", L"7"}}), 1));
  EXPECT_EQ(storyUnits(story(frame)), u"a\uFEFFXY\uFEFFbc");
  EXPECT_EQ(taggedElementAt(story(frame), 2).attributes, (Attributes{{L"O", L"7"}}));
  EXPECT_FALSE(helper.insertMarkedText(L"<unknowntag:x>y", tagWith({}), 1));
  EXPECT_EQ(storyUnits(story(frame)), u"a\uFEFFXY\uFEFFbc");
}

TEST_F(TextHelperTest, RewritesATaggedRangeKeepingItsMarkers) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abcdef");
  Helper helper(frame);
  ASSERT_TRUE(helper.markRange(tagWith({{L"A", L"1"}, {L"B", L"x"}}), 2, 4));
  // The tagged range with its markers is [2, 6).
  EXPECT_TRUE(helper.modifyResolvedAttrib(L"Z", tagWith({{L"A", L"2"}}), 2, 6));
  EXPECT_EQ(storyUnits(story(frame)), u"ab\uFEFFZ\uFEFFef");
  EXPECT_EQ(taggedElementAt(story(frame), 3).attributes, (Attributes{{L"A", L"2"}}));

  helper.updateTagging(tagWith({{L"D", L"4"}}), 3);
  EXPECT_EQ(taggedElementAt(story(frame), 3).attributes, (Attributes{{L"D", L"4"}}));
  // No element tags an untagged index.
  EXPECT_FALSE(helper.modifyResolvedAttrib(L"Q", tagWith({}), 0, 1));
  EXPECT_TRUE(logged("elem"));
  EXPECT_EQ(storyUnits(story(frame)), u"ab\uFEFFZ\uFEFFef");
}

TEST_F(TextHelperTest, AParagraphOfOnlyMarkersLeftTakesTheNextParagraphsStyle) {
  InterfacePtr<IDocument> document(doc->doc);
  UIDRef workspace(doc->db(), document->GetDocWorkSpace());
  UID styleA = zhost::Documents::addParagraphStyle(workspace, {}, "A");
  UID styleB = zhost::Documents::addParagraphStyle(workspace, {}, "B");
  auto styleAt = [](const UIDRef& frame, TextIndex at) {
    InterfacePtr<ITextModel> model(story(frame));
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(ClassID(kParaAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID))));
    return strand->GetStyleUID(at);
  };
  // "zero\r[one]\rtwo": the tagged paragraph is [5, 11) in style A, "two" in B.
  auto make = [&](double top) {
    UIDRef frame = textFrame(PMRect(10, top, 190, top + 60), "zero\rone\rtwo");
    zhost::Text::applyStyle(story(frame), 5, 4, styleA, ClassID(kParaAttrStrandBoss));
    zhost::Text::applyStyle(story(frame), 9, 4, styleB, ClassID(kParaAttrStrandBoss));
    Helper(frame).markRange(tagWith({}), 5, 8);
    return frame;
  };
  // Deleting all but the markers (lone markers stay) joins what is left to "two" in style A ...
  UIDRef plain = make(20);
  ASSERT_TRUE(Helper(plain).deleteText(6, 11));
  EXPECT_EQ(styleAt(plain, 7), styleA);
  // ... unless the range was prepared first.
  UIDRef adjusted = make(100);
  Helper helper(adjusted);
  helper.adjustRangeForDelete(6, 11);
  ASSERT_TRUE(helper.deleteText(6, 11));
  EXPECT_EQ(storyUnits(story(adjusted)), u"zero\r\uFEFF\uFEFFtwo");
  EXPECT_EQ(styleAt(adjusted, 7), styleB);
}

TEST_F(TextHelperTest, RetagsTheInnermostElementAtAPosition) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abcdef");
  Helper helper(frame);
  ASSERT_TRUE(helper.markRange(tagWith({{L"N", L"inner"}}), 2, 4));
  // The outer element takes the inner one with its markers: "[ab[cd]ef]".
  ASSERT_TRUE(helper.markRange(tagWith({{L"N", L"outer"}}), 0, 8));
  EXPECT_EQ(storyUnits(story(frame)), u"\uFEFFab\uFEFFcd\uFEFFef\uFEFF");
  helper.updateTagging(tagWith({{L"X", L"1"}}), 4);
  helper.updateTagging(tagWith({{L"Y", L"2"}}), 1);
  EXPECT_EQ(taggedElementAt(story(frame), 4).attributes, (Attributes{{L"X", L"1"}}));
  EXPECT_EQ(taggedElementAt(story(frame), 1).attributes, (Attributes{{L"Y", L"2"}}));
  // The inner element's start marker belongs to it.
  helper.updateTagging(tagWith({{L"Z", L"3"}}), 3);
  EXPECT_EQ(taggedElementAt(story(frame), 4).attributes, (Attributes{{L"Z", L"3"}}));
}
