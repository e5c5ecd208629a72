// The shared editing operations of the host text helpers on a text frame's
// story: inserting, deleting, replacing, duplicating and copying ranges, each
// one undoable step inside the caller's sequence; refused input leaves the
// story as it was. Host formatting read back as the server's markup.

#include <functional>

#include "TextHelperFixture.h"
#include "dtpConvDetail.h"
#include "dtpStringToZOLT.h"
#include "inZOLTCommandSequence.h"

namespace {
using Helper = inZOLTPageItemTextHelper;

// Each edit starts on a fresh story of seven positions: the letters at 0 to 5 and the final return
// at 6. The answer is the helper's own return value, which can be true even where the text stays
// the same, as for an empty insertion.
struct EditCase {
  const char* name;
  std::function<bool(Helper&)> edit;
  bool answer;
  const char* text;  // after the edit, starting from "abcdef"
};

class TextEditTest : public TextHelperTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextEditTest, EditsTheStoryAsOneUndoableStep) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abcdef");
  Helper helper(frame);
  // Counted after the frame and its text are made, so that only what the edit adds is measured.
  int32 before = undoCount();
  {
    // The inner block ends the sequence before the undo count is read; the edit's commands must be
    // gathered into one step by then.
    inZOLTCommandSequence sequence(PMString("edit"), false);
    EXPECT_EQ(GetParam().edit(helper), GetParam().answer);
  }
  // A refused edit can leave the global error code set within the caller's sequence. The host runs
  // no further commands while it is set, so it is cleared before the story is checked and undo is
  // called.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(text(frame), GetParam().text);
  // The branch follows the resulting text and not the answer: refused edits and successful ones
  // that change nothing must both add no undo entry, while a replacement, though it removes and
  // inserts, must add exactly one.
  if (text(frame) == "abcdef") {
    EXPECT_EQ(undoCount(), before);
  } else {
    ASSERT_EQ(undoCount(), before + 1);
    undo();
    EXPECT_EQ(text(frame), "abcdef");
  }
}

// Ranges are half open, so replacing 1 to 3 swaps out "bc". Position 6 is the last place to
// insert, just before the final return, and a deletion up to 7 is refused because it would take
// that return. Duplicating takes start, end and destination: 0, 2, 4 puts a copy of "ab" before
// "e" and gives "abcdabef". A destination equal to the range's start or end is refused, as is an
// empty range.
INSTANTIATE_TEST_SUITE_P(
    BaseTextHelper, TextEditTest,
    ::testing::Values(
        EditCase{"InsertInside", [](Helper& h) { return h.insertText(L"XY", 3, false); }, true, "abcXYdef"},
        EditCase{"InsertAtStoryEnd", [](Helper& h) { return h.insertText(L"XY", 6, false); }, true, "abcdefXY"},
        EditCase{"InsertBehindFinalReturn", [](Helper& h) { return h.insertText(L"XY", 7, false); }, false,
                 "abcdef"},
        EditCase{"InsertNegative", [](Helper& h) { return h.insertText(L"XY", -1, false); }, false, "abcdef"},
        EditCase{"InsertEmpty", [](Helper& h) { return h.insertText(L"", 2, false); }, true, "abcdef"},
        // Markup goes through the tagged-text import; asked to go in as it is, it keeps the escapes it needs.
        EditCase{"InsertMarkup", [](Helper& h) { return h.insertText(L"<cstyle:x>y", 1, false); }, true,
                 "aybcdef"},
        EditCase{"InsertBadMarkup", [](Helper& h) { return h.insertText(L"<unknowntag:x>y", 1, false); }, false,
                 "abcdef"},
        EditCase{"InsertMarkupPlain", [](Helper& h) { return h.insertText(L"<b>", 1, true); }, true,
                 "a<b>bcdef"},
        EditCase{"InsertTagPlain", [](Helper& h) { return h.insertText(L"<ct:Bold>\\x", 1, true); }, true,
                 "a<ct:Bold>\\xbcdef"},
        EditCase{"Delete", [](Helper& h) { return h.deleteText(2, 4); }, true, "abef"},
        EditCase{"DeleteEmptyRange", [](Helper& h) { return h.deleteText(5, 5); }, true, "abcdef"},
        EditCase{"DeleteReversedRange", [](Helper& h) { return h.deleteText(6, 5); }, false, "abcdef"},
        EditCase{"DeleteTheFinalReturn", [](Helper& h) { return h.deleteText(3, 7); }, false, "abcdef"},
        EditCase{"Replace", [](Helper& h) { return h.replaceText(L"XYZ", 1, 3); }, true, "aXYZdef"},
        EditCase{"ReplaceByNothing", [](Helper& h) { return h.replaceText(L"", 1, 3); }, true, "adef"},
        EditCase{"ReplaceBehindStoryEnd", [](Helper& h) { return h.replaceText(L"X", 7, 8); }, false, "abcdef"},
        EditCase{"ReplaceTag", [](Helper& h) { return h.replaceTagText(L"XYZ", 1, 3); }, true, "aXYZdef"},
        EditCase{"ReplaceTagByNothing", [](Helper& h) { return h.replaceTagText(L"", 1, 3); }, true, "adef"},
        EditCase{"ReplaceTagReversedRange", [](Helper& h) { return h.replaceTagText(L"X", 3, 1); }, false,
                 "abcdef"},
        EditCase{"ReplaceResolved", [](Helper& h) { return h.replaceResolvedAttrib(L"Z", 1, 3); }, true,
                 "aZdef"},
        EditCase{"Duplicate", [](Helper& h) { return h.duplicateText(0, 2, 4); }, true, "abcdabef"},
        EditCase{"DuplicateOnePastEnd", [](Helper& h) { return h.duplicateText(0, 2, 3); }, true, "abcabdef"},
        EditCase{"DuplicateToStart", [](Helper& h) { return h.duplicateText(1, 3, 1); }, false, "abcdef"},
        EditCase{"DuplicateToEnd", [](Helper& h) { return h.duplicateText(1, 3, 3); }, false, "abcdef"},
        EditCase{"DuplicateEmpty", [](Helper& h) { return h.duplicateText(2, 2, 4); }, false, "abcdef"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextHelperTest, RefusedEditsAreReportedAndLeaveNoErrorBehind) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abcdef");
  Helper helper(frame);
  // The end 9 lies past the story's seven positions. No sequence surrounds this call, and the
  // helper itself must raise one alert and leave the error code clear; otherwise the deletion that
  // follows could not run.
  EXPECT_FALSE(helper.deleteText(3, 9));
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  // The next command runs.
  EXPECT_TRUE(helper.deleteText(0, 1));
  EXPECT_EQ(text(frame), "bcdef");
}

TEST_F(TextHelperTest, CopiesARangeIntoAnotherStoryAsOneNamedStep) {
  UIDRef source = textFrame(PMRect(10, 20, 190, 100), "hello");
  UIDRef target = textFrame(PMRect(10, 120, 190, 200), "[]");
  Helper from(source);
  Helper to(target);
  int32 before = undoCount();
  // Copies "ell", positions 1 to 4 of the source, to position 1 of the target, between the
  // brackets. The caller opens no sequence here, so the single named undo step comes from the
  // helper.
  from.copyRangeInto(&to, 1, 4, 1);
  EXPECT_EQ(text(target), "[ell]");
  EXPECT_EQ(text(source), "hello");
  ASSERT_EQ(undoCount(), before + 1);
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "Import Text");
  undo();
  EXPECT_EQ(text(target), "[]");

  // A refused paste leaves nothing, not even an undo entry.
  from.copyRangeInto(&to, 1, 4, 9);
  // A null target and an empty range are turned away just as quietly as the destination 9, which
  // lies beyond the three positions of "[]".
  from.copyRangeInto(nullptr, 1, 4, 0);
  from.copyRangeInto(&to, 4, 4, 0);
  EXPECT_EQ(text(target), "[]");
  // The undo above took the successful copy's entry away again, so the count must be back at its
  // starting value.
  EXPECT_EQ(undoCount(), before);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(TextHelperTest, ReadsTextWithAnchorsWrittenOutOrKept) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abcd");
  UIDRef anchored = doc->frame(PMRect(300, 300, 310, 310));
  // The anchor takes one story position, at index 2, so "c" and "d" move to 3 and 4 and the final
  // return to 5.
  ASSERT_TRUE(zhost::Text::insertAnchor(story(frame), 2, anchored.GetUID()));
  Helper helper(frame);
  EXPECT_EQ(helper.getText(0, 5, false), L"ab&lt;FFCC&gt;cd");
  EXPECT_EQ(helper.getTextChars(0, 5), L"ab\uFFFCcd");
  EXPECT_EQ(helper.getText(1, 3, false), L"b&lt;FFCC&gt;");
  // Empty and reversed ranges read as an empty string.
  EXPECT_EQ(helper.getText(3, 3, false), L"");
  EXPECT_EQ(helper.getTextChars(4, 2), L"");
  // The final return is part of the story.
  EXPECT_EQ(helper.getTextChars(4, 6), L"d\r");
  // A character beyond U+FFFF takes two story positions, and two characters here.
  UIDRef wide = textFrame(PMRect(10, 220, 190, 400), "a\xF0\x9F\x98\x80" "b");
  // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part of
  // the escape before it.
  EXPECT_EQ(Helper(wide).getTextChars(0, 4), std::wstring(L"a\xD83D\xDE00" L"b"));

  // Plain ranges open at start even on a special character; text runs drop
  // that empty stretch, so the anchor alone has no run.
  using Ranges = std::vector<std::pair<int64_t, int64_t>>;
  // The anchor at 2 cuts 0 to 5 into 0 to 2 and 3 to 5. Starting on the anchor, 2 to 5 gives the
  // plain ranges an empty 2 to 2 first, which the runs leave out. An empty request such as 2 to 2
  // comes back as it is from both.
  struct Case {
    int64_t start, end;
    Ranges plain, runs;
  };
  const Case cases[] = {
      {0, 5, {{0, 2}, {3, 5}}, {{0, 2}, {3, 5}}},
      {2, 2, {{2, 2}}, {{2, 2}}},
      {3, 6, {{3, 6}}, {{3, 6}}},
      {2, 5, {{2, 2}, {3, 5}}, {{3, 5}}},
      {2, 3, {{2, 2}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    EXPECT_EQ(helper.getPlainTextRanges(c.start, c.end), c.plain);
    EXPECT_EQ(helper.getTextRuns(c.start, c.end), c.runs);
  }
}

TEST_F(TextHelperTest, HostFormattingIsReadBackAsTheServersMarkup) {
  // The conversion tables belong to one shared instance, so they are cleared before loading and
  // again at the end, which keeps other tests from seeing these two entries.
  dtpStringToZOLT::resetForTesting();
  dtpStringToZOLT::getInstance().loadTables({dtpConvDetail(L"OK", 0, 1, L"em", L"<cstyle:Emphasis>", L"<cstyle:>", true),
                                             dtpConvDetail(L"OK", 0, 2, L"tab", L"<0x0009>", L"", true)});
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200));
  Helper helper(frame);
  // The import turns the tags into formatting, so the story holds only "axb" and the range 0 to 3
  // below covers all of it.
  ASSERT_TRUE(helper.insertText(L"a<cstyle:Emphasis>x<cstyle:>b", 0, false));
  ASSERT_EQ(text(frame), "axb");
  struct Case {
    const char* what;
    std::function<std::wstring()> read;
    std::wstring expected;
  };
  const Case cases[] = {
      {"a story range", [&] { return helper.getRetaggedText(0, 3, L"a<em>x</em>b"); }, L"a<em>x</em>b"},
      {"a given text", [&] {
         // The flag is part of the result: if the helper does not report a conversion, the empty
         // string returned here fails the comparison.
         bool converted = false;
         std::wstring text = helper.retagText(L"<cstyle:Emphasis>x<cstyle:>", L"<em>x</em>", converted);
         return converted ? text : std::wstring();
       }, L"<em>x</em>"},
      // Control characters become their escape, or go without one.
      {"control characters", [&] {
         // The tab has an entry in the tables and becomes its escape, the character 1 has none and
         // is dropped, and the line feed stays. The literal is split so that "c" is not read as a
         // hexadecimal digit of the escape.
         std::wstring text = L"a\tb\x01" L"c\n";
         helper.tagControlCharacters(text);
         return text;
       }, L"a<0x0009>bc\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
  dtpStringToZOLT::resetForTesting();
}

TEST_F(TextHelperTest, DeletingAWholeParagraphKeepsTheFollowingParagraphsStyle) {
  InterfacePtr<IDocument> document(doc->doc);
  UIDRef workspace(doc->db(), document->GetDocWorkSpace());
  UID styleA = zhost::Documents::addParagraphStyle(workspace, {}, "A");
  UID styleB = zhost::Documents::addParagraphStyle(workspace, {}, "B");
  auto styleAt = [&](const UIDRef& frame, TextIndex at) {
    InterfacePtr<ITextModel> model(story(frame));
    // QueryStrand hands over a counted reference, which the InterfacePtr releases when the lambda
    // returns.
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(ClassID(kParaAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID))));
    return strand->GetStyleUID(at);
  };
  // "one" is [5, 9) in style A, "two" [9, 13) in style B.
  auto make = [&](double top) {
    UIDRef frame = textFrame(PMRect(10, top, 190, top + 60), "zero\rone\rtwo");
    zhost::Text::applyStyle(story(frame), 5, 4, styleA, ClassID(kParaAttrStrandBoss));
    zhost::Text::applyStyle(story(frame), 9, 4, styleB, ClassID(kParaAttrStrandBoss));
    return frame;
  };
  UIDRef adjusted = make(20);
  Helper helper(adjusted);
  // This step only restyles and deletes nothing, so it has to come before deleteText, while the
  // range still covers the paragraph.
  helper.adjustRangeForDelete(5, 9);
  // The doomed paragraph takes the style of the one that follows it.
  EXPECT_EQ(styleAt(adjusted, 5), styleB);
  // The paragraph before the range must keep one style throughout; the restyling may not spill
  // over into it.
  EXPECT_EQ(styleAt(adjusted, 0), styleAt(adjusted, 4));
  helper.deleteText(5, 9);
  EXPECT_EQ(text(adjusted), "zero\rtwo");
  // With four positions gone, "two" now starts at 5 and must still be in its own style.
  EXPECT_EQ(styleAt(adjusted, 5), styleB);

  // A paragraph that keeps some text, or a range from the start, is left alone.
  UIDRef partial = make(100);
  // Starting at 6 leaves the "o" of "one" in place, so that paragraph survives the deletion and
  // must keep style A.
  Helper(partial).adjustRangeForDelete(6, 9);
  Helper(partial).adjustRangeForDelete(0, 5);
  EXPECT_EQ(styleAt(partial, 5), styleA);
  EXPECT_NE(styleAt(partial, 0), styleB);
}

TEST_F(TextHelperTest, TextOnALockedLayerCannotBeModified) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abc");
  Helper helper(frame);
  EXPECT_TRUE(helper.canModify());
  ASSERT_EQ(doc->lockLayer(0), kSuccess);
  // The helper was made before the layer was locked and still has to answer false, so the lock
  // must be looked up at each call and not remembered.
  EXPECT_FALSE(helper.canModify());
}
}  // namespace
