// Measures of composed text against figures worked out by hand from the
// stand-in's composer (6 points a character, 12-point lines, first baselines
// 12 points below the frame's top): used width, areas of ranges, column
// widths, paragraph start offsets and table sizes in points.

#include "TextHelperFixture.h"

namespace {
using Helper = inZOLTPageItemTextHelper;
using Area = dtpPageItemTextHelper::Area;
using Areas = std::vector<Area>;

// The result in points may exceed the frame's width: a wrapped paragraph counts as the sum of its
// lines, as if it had room to stay on one, and the widest paragraph decides. For "aaa", "bbbbb"
// and "cc" that is 5 characters at 6 points, so 30.
struct WidthCase {
  const char* name;
  PMReal width;
  const char* text;
  double used;
};

class UsedWidthTest : public TextHelperTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(UsedWidthTest, IsTheWidestParagraphSetOnOneLine) {
  // The left edge sits at 10, so the width is added to it to get the right edge. At a width of 60
  // a line holds ten characters, which is what forces the wrapped case to break.
  Helper helper(textFrame(PMRect(10, 20, 10 + GetParam().width, 200), GetParam().text));
  EXPECT_DOUBLE_EQ(helper.getUsedWidth(), GetParam().used);
}

INSTANTIATE_TEST_SUITE_P(
    TextMeasurement, UsedWidthTest,
    ::testing::Values(WidthCase{"OneLine", 180, "abc", 18},
                      // "aaaa bbbb " (60, less its space 54) and "cccc" (24) make one paragraph.
                      WidthCase{"WrappedParagraphCountsOnce", 60, "aaaa bbbb cccc", 78},
                      WidthCase{"WidestOfSeveral", 180, "aaa\rbbbbb\rcc", 30},
                      WidthCase{"TrailingSpacesDoNotCount", 180, "ab   \rc", 12},
                      WidthCase{"EmptyStory", 180, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextHelperTest, UsedWidthStartsAtTheParagraphsIndent) {
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abc");
  // The range of 4 takes in the final return, so the whole paragraph carries the indent. The
  // expected 30 is the indent of 12 plus three characters at 6 points.
  zhost::Text::applyOverrides(story(frame), 0, 4, {{ClassID(kTextAttrIndentLeftBoss), AttributeValue::Real(12)}},
                              ClassID(kParaAttrStrandBoss));
  EXPECT_DOUBLE_EQ(Helper(frame).getUsedWidth(), 30);
}

TEST_F(TextHelperTest, SpaceUsageGivesOneAreaPerLine) {
  // Lines "aaaa bbbb " on 20..32 and "cccc" on 32..44, both from x = 10.
  Helper wrapped(textFrame(PMRect(10, 20, 70, 80), "aaaa bbbb cccc"));
  // The range's end is counted: 2..9 on the first line, 10..12 on the second.
  EXPECT_EQ(wrapped.getSpaceUsage(2, 12), (Areas{{22, 20, 70, 32}, {10, 32, 28, 44}}));
  // With the end counted, equal start and end still cover one character. Index 11 is the second
  // "c" of the second line, which starts at index 10, so its area runs from 10 + 6 = 16 to 22.
  EXPECT_EQ(wrapped.getSpaceUsage(11, 11), (Areas{{16, 32, 22, 44}}));

  // Three style runs on one line join into one area.
  UIDRef styled = textFrame(PMRect(10, 100, 190, 160), "abcdef");
  zhost::Text::applyOverrides(story(styled), 1, 2, {{ClassID(kTextAttrUnderlineBoss), AttributeValue::Bool(true)}},
                              ClassID(kCharAttrStrandBoss));
  // Indexes 0 to 4 are five characters, so the joined area is 30 points wide, from 10 to 40,
  // although the underline splits the line into runs.
  EXPECT_EQ(Helper(styled).getSpaceUsage(0, 4), (Areas{{10, 100, 40, 112}}));
}

struct ColumnCase {
  const char* name;
  TextFrameOptions options;
  double width;
};

class FrameWidthTest : public TextHelperTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(FrameWidthTest, IsTheWidthOfOneColumn) {
  // The frame spans 10 to 310, so 300 points are shared out. Three columns with two gutters of 12
  // between them leave (300 - 24) / 3 = 92 for each.
  Helper helper(textFrame(PMRect(10, 20, 310, 200), "a", GetParam().options));
  EXPECT_DOUBLE_EQ(helper.getFrameWidth(), GetParam().width);
}

// Two columns of a set width in the 300-point frame: halving the frame would give far more than
// 50, so the expected value can only come from the column width itself.
TextFrameOptions fixedColumns(double width) {
  TextFrameOptions options;
  options.columns = 2;
  options.fixedColumnWidth = true;
  options.columnWidth = width;
  return options;
}

INSTANTIATE_TEST_SUITE_P(TextMeasurement, FrameWidthTest,
                         ::testing::Values(ColumnCase{"OneColumn", {}, 300},
                                           ColumnCase{"ThreeColumns", textColumns(3, 12), 92},
                                           ColumnCase{"FixedWidth", fixedColumns(50), 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// The offset is a base position less the first-line value. The base is the left indent, 10 - 4 =
// 6, unless toTab is set and left exceeds right; then it is a tab stop, as in 50 - 4 = 46 with
// stops at 50 and 80. LeftBelowRight sets toTab but has left 10 under right 20, so it stays at 6.
struct IndentCase {
  const char* name;
  bool toTab;
  double right, left, firstLine;
  std::vector<double> storyTabs;
  std::vector<double> styleTabs;
  double offset;
};

class ParaIndentTest : public TextHelperTest, public ::testing::WithParamInterface<IndentCase> {};

TEST_P(ParaIndentTest, StartsTheFirstLine) {
  const IndentCase& c = GetParam();
  UIDRef frame = textFrame(PMRect(10, 20, 190, 200), "abc");
  auto tabs = [](const std::vector<double>& positions) {
    std::vector<TabStop> stops;
    for (double p : positions) stops.push_back(TabStop{p, 0, WideString()});
    return AttributeValue::Tabs(stops);
  };
  // With both lists empty no tab stop is set on the story or through a style, which is what brings
  // out the default of 36 points, less 4, in the DefaultTab case.
  if (!c.storyTabs.empty())
    zhost::Text::setStoryAttributes(story(frame), {{ClassID(kTextAttrTabStopsBoss), tabs(c.storyTabs)}});
  // Here the stops reach the paragraph only through its style: the style is created, given the
  // stops and then applied to the three characters and the final return.
  if (!c.styleTabs.empty()) {
    InterfacePtr<IDocument> document(doc->doc);
    UIDRef workspace(doc->db(), document->GetDocWorkSpace());
    UID style = zhost::Documents::addParagraphStyle(workspace, {}, "Tabbed");
    zhost::Text::setStyleAttributes(UIDRef(doc->db(), style), {{ClassID(kTextAttrTabStopsBoss), tabs(c.styleTabs)}});
    zhost::Text::applyStyle(story(frame), 0, 4, style, ClassID(kParaAttrStrandBoss));
  }
  zhost::Text::applyOverrides(story(frame), 0, 4,
                              {{ClassID(kTextAttrIndentToTabBoss), AttributeValue::Bool(c.toTab)},
                               {ClassID(kTextAttrIndentRightBoss), AttributeValue::Real(c.right)},
                               {ClassID(kTextAttrIndentLeftBoss), AttributeValue::Real(c.left)},
                               {ClassID(kTextAttrIndentFirstLineBoss), AttributeValue::Real(c.firstLine)}},
                              ClassID(kParaAttrStrandBoss));
  Helper helper(frame);
  InterfacePtr<ITextModel> model(helper.getTextModel());
  EXPECT_DOUBLE_EQ(helper.getParaIndents(model, 0, 4), c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    TextMeasurement, ParaIndentTest,
    ::testing::Values(IndentCase{"Indents", false, 5, 10, 4, {}, {}, 6},
                      IndentCase{"LeftBelowRight", true, 20, 10, 4, {}, {}, 6},
                      // Half an inch (12.7 mm) when no tab stop is set anywhere.
                      IndentCase{"DefaultTab", true, 5, 10, 4, {}, {}, 32},
                      IndentCase{"StoryTab", true, 5, 10, 4, {50, 80}, {}, 46},
                      IndentCase{"StyleTab", true, 5, 10, 4, {}, {40}, 36}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextHelperTest, TableSizesTurnIntoPoints) {
  // A size is rewritten only if it is in a known unit and not zero: 25.4 millimetres become 72
  // points and the unit changes to 3. A zero size keeps its unit 2, and units 0, 1 and 7 come back
  // unchanged.
  struct Case {
    dtpTable::Dimension in;
    int unit;
    double size;
  };
  // Kind 2 is millimetres; kind 1's unit is none the session knows.
  const Case cases[] = {{{3, 10}, 3, 10}, {{2, 0}, 2, 0}, {{0, 5}, 0, 5},
                        {{2, 25.4}, 3, 72}, {{1, 5}, 1, 5}, {{7, 5}, 7, 5}};
  // No frame is attached, as the conversion needs no story.
  Helper helper;
  for (const Case& c : cases) {
    dtpTable::Dimension value = c.in;
    // The conversion works in place, so it gets a copy and the failure messages can still print
    // the original input.
    helper.convertTableUnit(value);
    EXPECT_EQ(value.unit, c.unit) << c.in.unit << " " << c.in.size;
    EXPECT_DOUBLE_EQ(value.size, c.size) << c.in.unit << " " << c.in.size;
  }
}
}  // namespace
