// The text frame helper: where a frame's text lies in a threaded story, hit
// tests, copies, styles, insets and link data; then overset and the sizing of
// a frame to its text, with heights worked out from 12-point lines.

#include "IPageItems.h"
#include "ITextFrame.h"
#include "IinZOLTPageItemData.h"
#include "ITableCommands.h"
#include "TextHelperFixture.h"
#include "dtpPageItemIDData.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTCommandSequence.h"
#include "inZOLTCompatUtils.h"
#include "TextTestData.h"

namespace {
using Helper = inZOLTPageItemTextHelper;

// The fields start at -1, a value that the text frames checked here do not report, so an output
// that getTextRange leaves unwritten shows up in a comparison instead of passing as zero.
struct Range {
  int64_t start = -1, end = -1, storyEnd = -1, fourth = -1, shownEnd = -1;
  bool operator==(const Range&) const = default;
};
// GoogleTest prints a mismatching Range through this operator; without it a failure would show raw
// bytes in place of the five numbers.
std::ostream& operator<<(std::ostream& out, const Range& r) {
  return out << r.start << "," << r.end << "," << r.storyEnd << "," << r.fourth << "," << r.shownEnd;
}
// Bundles the five outputs into one value, so that a test compares them in a single check and a
// failure shows them side by side.
Range rangeOf(Helper& helper) {
  Range r;
  helper.getTextRange(r.start, r.end, r.storyEnd, &r.fourth, &r.shownEnd);
  return r;
}

// Writes both the link data and the height flag, so a call without the third argument also clears
// the flag. It takes groups as well as frames, but the item has to carry IinZOLTPageItemData,
// because the pointer is used directly.
void setItemData(const UIDRef& item, const dtpZOLTPageItemDataHolder& data, bool heightToContent = false) {
  InterfacePtr<IinZOLTPageItemData> itemData(item);
  itemData->setPageItemData(data);
  itemData->setHeightToContentFlag(heightToContent);
}

}  // namespace

TEST_F(TextHelperTest, ThreadedFramesTellWhereTheirTextLies) {
  // Two lines of ten characters each.
  UIDRef first = textFrame(PMRect(10, 20, 70, 44), kSixParagraphs);
  UIDRef last = textFrame(PMRect(10, 100, 70, 124));
  // Linking puts both frames on one story: the first shows indices 0 to 6, and the second, created
  // without text, continues from 6.
  ASSERT_TRUE(zhost::Text::link(first, last));
  Helper a(first), b(last);
  EXPECT_EQ(rangeOf(a), (Range{0, 6, 17, 0, 6}));
  // The thread's last frame ends at the story end, overset text included.
  EXPECT_EQ(rangeOf(b), (Range{6, 17, 17, 0, 12}));
  // The last shown index follows what is composed, not the end of the range: the second frame's
  // range ends at 17, but its two lines stop at 12.
  EXPECT_EQ(a.getLastShownTextIndex(), 6);
  EXPECT_EQ(b.getLastShownTextIndex(), 12);

  // A frame of two columns followed by another frame ends behind its second column.
  UIDRef wide = textFrame(PMRect(10, 200, 142, 224), kSixParagraphs, textColumns(2, 12));
  UIDRef next = textFrame(PMRect(10, 300, 70, 360));
  ASSERT_TRUE(zhost::Text::link(wide, next));
  Helper w(wide);
  // Two columns of two lines at three indices a line give 12. The range stops there and not at 17,
  // because another frame follows in the thread.
  EXPECT_EQ(rangeOf(w), (Range{0, 12, 17, 0, 12}));

  Helper empty(textFrame(PMRect(200, 20, 260, 80)));
  // A text frame without text reports a shown end of 0, whereas the graphic frame in the next test
  // gives -1 in that place.
  EXPECT_EQ(rangeOf(empty), (Range{0, 0, 0, 0, 0}));
}

TEST_F(TextHelperTest, AGraphicFrameHasNoTextAndAnswersNeutrally) {
  Helper helper(doc->frame(PMRect(10, 20, 70, 80)));
  EXPECT_EQ(helper.getTextModel(), nullptr);
  EXPECT_TRUE(logged("rv"));
  EXPECT_EQ(rangeOf(helper), (Range{0, 0, 0, 0, -1}));
  EXPECT_EQ(helper.getFrameUIDRef(), UIDRef());
  EXPECT_EQ(helper.getInsertPos(20, 30), 0);
  EXPECT_EQ(helper.getText(0, 3, false), L"");
  EXPECT_FALSE(helper.insertText(L"x", 0, false));
  EXPECT_FALSE(helper.deleteText(0, 1));
  // Without text the answer is not kFits, so a caller cannot take a graphic frame for a frame
  // whose text fits.
  EXPECT_EQ(helper.getOversetState(), dtpPageItemTextHelper::kOversetNoHelp);
  EXPECT_FALSE(helper.isSetHeightToContent());
  EXPECT_EQ(helper.getLeftRightInsets(), 0);
  EXPECT_EQ(helper.getUsedWidth(), 0);
}

TEST_F(TextHelperTest, HitTestsFindTheInsertPositionWithinTheStory) {
  // "abc" on the line at 20..32, "def" on 32..44; the story is 8 long.
  Helper helper(textFrame(PMRect(10, 20, 70, 80), "abc\rdef"));
  // A point above and left of the frame falls back to the start of the story.
  EXPECT_EQ(helper.getInsertPos(0, 0), 0);
  // The height 40 picks the second line, which starts at index 4. The point is 13 to the right of
  // the frame's edge at 10, and with ten characters on a 60-point line that is two characters in:
  // 4 + 2 = 6.
  EXPECT_EQ(helper.getInsertPos(23, 40), 6);
  // Below the last line the position is 7, in front of the story's final return, so inserted text
  // stays ahead of it.
  EXPECT_EQ(helper.getInsertPos(20, 300), 7);
}

TEST_F(TextHelperTest, CopiesItsWholeTextToTheHitPositionOfAnotherFrame) {
  UIDRef source = textFrame(PMRect(10, 20, 70, 80), "xyz");
  UIDRef target = textFrame(PMRect(10, 100, 70, 160), "ab");
  Helper to(target);
  // The point lies 7 to the right of the target's left edge, one six-point character in, and on
  // its first line, so the copy goes in at index 1, between "a" and "b".
  Helper(source).copyInto(&to, 17, 105);
  EXPECT_EQ(text(target), "axyzb");
  // A source without text leaves the target as it was.
  Helper(textFrame(PMRect(100, 20, 160, 80))).copyInto(&to, 10, 100);
  EXPECT_EQ(text(target), "axyzb");
}

TEST_F(TextHelperTest, ItsTextCanBeToldToIgnoreTheWrapOfOtherItems) {
  UIDRef frame = textFrame(PMRect(10, 20, 70, 80), "abc");
  Helper helper(frame);
  helper.setIgnoreTextWrap();
  InterfacePtr<IMultiColumnTextFrame> textFrameOf(helper.getTextFrame());
  InterfacePtr<ITextColumnSizer> sizer(textFrameOf, PMIID(ITextColumnSizer::kDefaultIID));
  ASSERT_TRUE(sizer);
  EXPECT_TRUE(sizer->GetIgnoreWrap());
  EXPECT_TRUE(zhost::testing::alerts().empty());

  takeLog();
  Helper(doc->frame(PMRect(100, 20, 160, 80))).setIgnoreTextWrap();
  EXPECT_TRUE(logged("thisTextFrame"));
}

TEST_F(TextHelperTest, AppliesAParagraphStyleByNameOrTheDefaultStyle) {
  InterfacePtr<IDocument> document(doc->doc);
  UIDRef workspace(doc->db(), document->GetDocWorkSpace());
  UID body = zhost::Documents::addParagraphStyle(workspace, {}, "Body");
  InterfacePtr<IStyleGroupManager> styles(workspace);
  UID standard = inZOLTCompatUtils::getDefaultParaStyleUID(styles);
  UIDRef frame = textFrame(PMRect(10, 20, 70, 80), "ab\rcd");
  // Reads the style from the story's paragraph attributes, independently of the helper under test.
  auto styleAt = [&](TextIndex at) {
    InterfacePtr<ITextModel> model(story(frame));
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(ClassID(kParaAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID))));
    return strand->GetStyleUID(at);
  };
  Helper helper(frame);
  // The second paragraph starts at index 3, behind "ab" and its return, so the range 3 to 5 must
  // leave the first paragraph's style alone.
  helper.applyStyle(L"Body", 3, 5);
  EXPECT_EQ(styleAt(3), body);
  EXPECT_EQ(styleAt(0), standard);
  // An unknown name is no no-op: the default style replaces the "Body" style set just before.
  helper.applyStyle(L"No such style", 3, 5);
  EXPECT_EQ(styleAt(3), standard);
}

TEST_F(TextHelperTest, InsetsComeFromTheFrameOptions) {
  TextFrameOptions options;
  // The order is left, top, right, bottom, so the sums are 2 + 4 = 6 across and 3 + 5 = 8 down.
  options.insets = PMRect(2, 3, 4, 5);
  Helper helper(textFrame(PMRect(10, 20, 70, 80), "a", options));
  EXPECT_DOUBLE_EQ(helper.getLeftRightInsets(), 6);
  EXPECT_DOUBLE_EQ(helper.getTopBottomInsets(), 8);
}

TEST_F(TextHelperTest, LinkDataOfTheFrameOrItsGroupGivesTheAttribute) {
  UIDRef frame = textFrame(PMRect(10, 20, 70, 80), "a");
  UIDRef group = doc->group({frame, doc->frame(PMRect(100, 20, 120, 40))});
  dtpZOLTPageItemDataHolder groupData;
  groupData.A.setSourceRefID(L"REF", L"");
  groupData.RTL = true;
  setItemData(group, groupData);
  Helper helper(frame);
  dtpZOLTPageItemDataHolder found;
  EXPECT_TRUE(helper.getInheritedAttribID(found));
  EXPECT_TRUE(found == groupData);
  // Link data is inherited from the group, but the reading direction is not: the group's RTL is
  // set and the frame, having no data of its own yet, still answers false.
  EXPECT_FALSE(helper.isRightToLeft());

  dtpZOLTPageItemDataHolder own;
  own.A.setSourceRefID(L"OWN", L"");
  own.RTL = true;
  setItemData(frame, own);
  // With data on both, the frame's own wins. The holder still has the group's data from the first
  // call, so the comparison also shows that it is overwritten.
  EXPECT_TRUE(helper.getInheritedAttribID(found));
  EXPECT_TRUE(found == own);
  EXPECT_TRUE(helper.isRightToLeft());

  dtpZOLTPageItemDataHolder none;
  Helper alone(textFrame(PMRect(10, 100, 70, 160), "a"));
  EXPECT_FALSE(alone.getInheritedAttribID(none));
}

TEST_F(TextHelperTest, OversetStatesTellWhetherMoreRoomHelps) {
  // Two lines of room.
  Helper fits(textFrame(PMRect(10, 20, 70, 44), "p0\rp1"));
  EXPECT_EQ(fits.getOversetState(), dtpPageItemTextHelper::kFits);
  UIDRef overflowing = textFrame(PMRect(10, 100, 70, 124), "p0\rp1\rp2");
  Helper more(overflowing);
  // With false the state is read without trying a larger frame, so it can tell that text is
  // overset but not whether room would help.
  EXPECT_EQ(more.getOversetState(false), dtpPageItemTextHelper::kOverset);
  EXPECT_EQ(more.getOversetState(), dtpPageItemTextHelper::kOverset);
  // The probe leaves the frame as it was.
  EXPECT_DOUBLE_EQ(height(overflowing), 24);
  // Text behind a frame break goes to a next frame, never into this one.
  Helper broken(textFrame(PMRect(10, 200, 70, 260), "ab\x1D" "cd"));
  // The two calls differ here: the plain reading gives kOverset, and the probe turns it into
  // kOversetNoHelp once a larger frame shows nothing more.
  EXPECT_EQ(broken.getOversetState(false), dtpPageItemTextHelper::kOverset);
  EXPECT_EQ(broken.getOversetState(), dtpPageItemTextHelper::kOversetNoHelp);
  // A table longer than any room: more room shows no more characters, but more rows.
  UIDRef tabled = textFrame(PMRect(100, 20, 300, 220), "ab");
  ASSERT_NE(zhost::TextTables::insertTable(story(tabled), 1, 300, 2, 20, 60), UIDRef());
  Helper rows(tabled);
  EXPECT_EQ(rows.getOversetState(false), dtpPageItemTextHelper::kOverset);
  EXPECT_EQ(rows.getOversetState(), dtpPageItemTextHelper::kOverset);
  EXPECT_DOUBLE_EQ(height(tabled), 200);
}

TEST_F(TextHelperTest, OnlyTheLastFrameOfAMarkedStoryWithTextFollowsItsContent) {
  UIDRef first = textFrame(PMRect(10, 20, 70, 44), "p0");
  UIDRef last = textFrame(PMRect(10, 100, 70, 124));
  UIDRef empty = textFrame(PMRect(10, 200, 70, 224));
  UIDRef unmarked = textFrame(PMRect(10, 300, 70, 324), "p0");
  ASSERT_TRUE(zhost::Text::link(first, last));
  // Three frames carry the flag, so the differing answers below come from their place in the
  // thread and from the story's text.
  for (const UIDRef& item : {first, last, empty}) setItemData(item, dtpZOLTPageItemDataHolder(), true);
  EXPECT_FALSE(Helper(first).isSetHeightToContent());
  // The story's text counts, not the frame's: "p0" fits in the first frame, yet the last one
  // qualifies.
  EXPECT_TRUE(Helper(last).isSetHeightToContent());
  EXPECT_FALSE(Helper(empty).isSetHeightToContent());
  EXPECT_FALSE(Helper(unmarked).isSetHeightToContent());
  // For a frame that does not follow its content, adjust returns false and leaves the height
  // alone.
  EXPECT_FALSE(Helper(first).adjust(500));
  EXPECT_FALSE(Helper(unmarked).adjust(500));
  EXPECT_DOUBLE_EQ(height(first), 24);
}

// One row for the sizing test. The limit is the lowest position the bottom edge may take, not a
// height: with the top at 20, a limit of 56 allows 36 points. The answer tells whether the height
// changed, not whether all the text fits, so stopping at the limit with a line still overset gives
// true.
struct AdjustCase {
  const char* name;
  PMRect bounds;
  TextFrameOptions options;
  const char* text;
  double limit;
  bool answer;
  double height;
};

// A fixture of its own is needed because GoogleTest does not allow TEST_P and TEST_F in the same
// test suite.
class TextAdjustTest : public TextHelperTest, public ::testing::WithParamInterface<AdjustCase> {};

TEST_P(TextAdjustTest, SizesTheFrameToItsText) {
  UIDRef frame = textFrame(GetParam().bounds, GetParam().text, GetParam().options);
  // The flag has to be set before adjust, which would otherwise refuse the frame.
  setItemData(frame, dtpZOLTPageItemDataHolder(), true);
  Helper helper(frame);
  EXPECT_EQ(helper.adjust(GetParam().limit), GetParam().answer);
  EXPECT_DOUBLE_EQ(height(frame), GetParam().height);
  // Sizing moves the bottom edge; the top stays where it was.
  EXPECT_DOUBLE_EQ(bounds(frame).Top(), GetParam().bounds.Top());
}

// The side insets stay zero, so the line width, and with it the number of lines, is not affected.
TextFrameOptions withInsets(double top, double bottom) {
  TextFrameOptions options;
  options.insets = PMRect(0, top, 0, bottom);
  return options;
}

// Heights are insets plus 12 points a line, as in 2 + 3 + 36 = 41. In the two-column case an
// estimate of 30 holds two whole lines a column, four of the five, so the height goes up to three
// lines, 36. The names become part of the test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    FrameHeights, TextAdjustTest,
    ::testing::Values(
        // Insets 2 + 3 and three lines.
        AdjustCase{"ShrinksToInsetsAndLines", PMRect(10, 20, 70, 200), withInsets(2, 3), "p0\rp1\rp2", 500, true, 41},
        AdjustCase{"AlreadyFitting", PMRect(10, 20, 70, 56), {}, "p0\rp1\rp2", 500, false, 36},
        // Overflowing: first down to the limit, then back to the text.
        AdjustCase{"GrowsThroughTheLimit", PMRect(10, 20, 70, 44), {}, "p0\rp1\rp2\rp3", 500, true, 48},
        AdjustCase{"StopsAtTheLimit", PMRect(10, 20, 70, 44), {}, "p0\rp1\rp2\rp3", 56, true, 36},
        // More room shows no more text: the frame stays.
        AdjustCase{"FrameBreakKeepsTheHeight", PMRect(10, 20, 70, 80), {}, "ab\x1D" "cd", 500, false, 60},
        // Five lines over two columns: the estimate (half of 60) overflows, the
        // search settles on three lines a column.
        AdjustCase{"TwoColumnsSearchTheSmallestFit", PMRect(10, 20, 130, 200), textColumns(2, 12),
                   "p0\rp1\rp2\rp3\rp4", 500, true, 36}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextHelperTest, AdjustingInsideASequenceIsUndoneAtOnce) {
  UIDRef frame = textFrame(PMRect(10, 20, 70, 200), "p0\rp1");
  setItemData(frame, dtpZOLTPageItemDataHolder(), true);
  // Counted after the item data is set, so that only the sequence below adds to it.
  int32 before = undoCount();
  {
    // The inner block ends the sequence before the undo count is read. However many heights adjust
    // tries, they have to come out as one undo step that leads straight back to 180.
    inZOLTCommandSequence sequence(PMString("fit"), false);
    EXPECT_TRUE(Helper(frame).adjust(500));
  }
  EXPECT_DOUBLE_EQ(height(frame), 24);
  ASSERT_EQ(undoCount(), before + 1);
  undo();
  EXPECT_DOUBLE_EQ(height(frame), 180);
}

TEST_F(TextHelperTest, TheProbeOfAThreadTriesMoreRoomInItsLastFrame) {
  UIDRef first = textFrame(PMRect(10, 20, 70, 32), kSixParagraphs);
  UIDRef last = textFrame(PMRect(10, 100, 70, 112));
  ASSERT_TRUE(zhost::Text::link(first, last));
  Helper a(first);
  // The helper is bound to the first frame, but the probe enlarges the last, where the thread's
  // hidden lines would appear. Both heights are checked afterwards, since either frame could have
  // been left changed.
  EXPECT_EQ(a.getOversetState(), dtpPageItemTextHelper::kOverset);
  EXPECT_DOUBLE_EQ(height(first), 12);
  EXPECT_DOUBLE_EQ(height(last), 12);
  EXPECT_EQ(rangeOf(a), (Range{0, 3, 17, 0, 3}));
}
