// The composer's metrics, word wrap, columns, insets, threading, overset and
// height to content, checked against figures worked out by hand from the rules in
// host/README.md (6-point advance, 12-point lines).

#include "ISession.h"
#include "TextFixture.h"

namespace {
using textfixture::TextTest;
using Lines = std::vector<std::string>;

TEST_F(TextTest, LinesBreakAfterTheLastSpaceThatFitsAndSitOnTheirBaselines) {
  UIDRef f = frame(PMRect(0, 0, 120, 48));  // 20 characters a line, 4 lines
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(f), 0, "aaaa bbbb cccc dddd eeee ffff"));
  EXPECT_EQ(lines(f), (Lines{"0+20@0,12", "20+10@0,24"}));
  InterfacePtr<IWaxStrand> wax(zhost::Text::story(f), PMIID(IWaxStrand::kDefaultIID));
  std::unique_ptr<IWaxIterator> it(wax->NewWaxLineIterator());
  const IWaxLine* first = it->GetFirstWaxLine(3);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->GetRunCount(), 1);
  // The trailing space counts in selector 0 only.
  EXPECT_DOUBLE_EQ(first->GetRun(0)->GetWidth(0), 120);
  EXPECT_DOUBLE_EQ(first->GetRun(0)->GetWidth(1), 114);
  EXPECT_DOUBLE_EQ(first->GetLineHeight(), 12);
}

struct WrapCase {
  const char* name;
  PMReal width;
  const char* text;
  Lines lines;
};

class WrapTest : public TextTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, Breaks) {
  UIDRef f = frame(PMRect(0, 0, GetParam().width, 120));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(f), 0, std::string(GetParam().text)));
  EXPECT_EQ(lines(f), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Composer, WrapTest,
    ::testing::Values(
        WrapCase{"LongWordIsCut", 30, "abcdefgh", {"0+5@0,12", "5+4@0,24"}},
        WrapCase{"ForcedLineBreak", 120, "ab\ncd", {"0+3@0,12", "3+3@0,24"}},
        WrapCase{"EmptyParagraphsTakeALine", 120, "a\r\rb", {"0+2@0,12", "2+1@0,24", "3+2@0,36"}},
        // Tabs go to multiples of 36: "a" ends at 6, the tab at 36, "b" at 42; the next tab to 72.
        WrapCase{"TabsGoToDefaultStops", 60, "a\tb\tc", {"0+2@0,12", "2+4@0,24"}},
        WrapCase{"EmptyStory", 120, "", {"0+1@0,12"}}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

namespace {
using layoutfixture::query;
using textfixture::TextTest;
using Lines = std::vector<std::string>;
using Spans = std::vector<std::pair<int32, int32>>;

// Ten paragraphs "p0" .. "p9", three characters each with their returns.
std::string tenParagraphs() {
  std::string s;
  for (int i = 0; i < 10; ++i) s += "p" + std::to_string(i) + (i < 9 ? "\r" : "");
  return s;
}

TEST_F(TextTest, ColumnsSplitTheWidthLessGuttersAndFillTopDown) {
  TextFrameOptions o;
  o.columns = 3;
  o.gutter = 12;
  UIDRef f = frame(PMRect(0, 0, 300, 24), o);  // columns 92 wide, two lines deep
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(f), 0, tenParagraphs()));
  InterfacePtr<IFrameList> list(model(f)->QueryFrameList());
  ASSERT_EQ(list->GetFrameCount(), 3);
  InterfacePtr<ITextFrameColumn> second(list->QueryNthFrame(1));
  EXPECT_EQ(second->GetColumnBounds(), PMRect(104, 0, 196, 24));
  EXPECT_EQ(columns(f), (Spans{{0, 6}, {6, 6}, {12, 6}}));
  EXPECT_EQ(lines(f)[2], "6+3@104,12");
  // Six of thirty characters fit nowhere: the story is overset.
  EXPECT_EQ(InterfacePtr<ITextFrameColumn>(list->QueryFrameContaining(29)).get(), nullptr);
}

TEST_F(TextTest, FixedColumnWidthsAndInsetsPlaceTheColumns) {
  TextFrameOptions o;
  o.columns = 2;
  o.gutter = 10;
  o.fixedColumnWidth = true;
  o.columnWidth = 30;
  o.insets = PMRect(5, 6, 0, 0);
  UIDRef f = frame(PMRect(100, 200, 400, 230), o);  // content from (105, 206), two lines deep
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(f), 0, tenParagraphs()));
  EXPECT_EQ(lines(f), (Lines{"0+3@105,218", "3+3@105,230", "6+3@145,218", "9+3@145,230"}));
  InterfacePtr<IFrameInsetUtils> insets(static_cast<IFrameInsetUtils*>(UtilsBoss::QueryUtils(PMIID(IFrameInsetUtils::kDefaultIID))));
  InterfacePtr<IGraphicFrameData> data(f, PMIID(IGraphicFrameData::kDefaultIID));
  EXPECT_EQ(insets->GetInsets(data), PMRect(5, 6, 0, 0));
}

TEST_F(TextTest, ThreadedFramesContinueTheStoryAndReportOverset) {
  UIDRef a = frame(PMRect(0, 0, 60, 24));
  UIDRef b = frame(PMRect(0, 100, 60, 124));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(b), 0, std::string("kept")));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(a), 0, tenParagraphs()));
  ASSERT_TRUE(zhost::Text::link(a, b));
  // b's text follows a's: "p0".."p9", then "kept" with b's final return.
  EXPECT_EQ(text(a), tenParagraphs() + "\rkept\r");
  EXPECT_EQ(zhost::Text::story(a), zhost::Text::story(b));
  EXPECT_EQ(columns(a), (Spans{{0, 6}, {6, 6}}));
  EXPECT_EQ(lines(a)[2], "6+3@0,112");
  InterfacePtr<IMultiColumnTextFrame> first(zhost::Text::multiColumnItem(a), PMIID(IMultiColumnTextFrame::kDefaultIID));
  InterfacePtr<IMultiColumnTextFrame> next(first->QueryNextFrame());
  EXPECT_EQ(::GetUID(next), zhost::Text::multiColumnItem(b).GetUID());
  EXPECT_FALSE(first->IsLastFrame());
  EXPECT_TRUE(next->IsLastFrame());

  // Unlinking leaves all text in a's story; b gets an empty story of its own.
  UIDList pair(doc.db());
  pair.Append(zhost::Text::multiColumnItem(a).GetUID());
  pair.Append(zhost::Text::multiColumnItem(b).GetUID());
  ASSERT_EQ(run(layoutfixture::command(kTextUnlinkCmdBoss, &pair)), kSuccess);
  EXPECT_EQ(text(b), "\r");
  EXPECT_EQ(text(a), tenParagraphs() + "\rkept\r");
  EXPECT_EQ(columns(a), (Spans{{0, 6}}));
  // b does not come before a in any thread.
  UIDList back(doc.db());
  back.Append(pair[1]);
  back.Append(pair[0]);
  EXPECT_EQ(run(layoutfixture::command(kTextUnlinkCmdBoss, &back)), kWrongItemError);
}

TEST_F(TextTest, BreakCharactersMoveTheTextOnToTheNextColumnFrameOrPage) {
  // Two frames of two columns, each column three lines deep, both on the first page;
  // a third frame on the next page.
  ASSERT_EQ(doc.newPages(doc.spread(0), 1, 1), kSuccess);  // pages at x -612..0 and 0..612
  struct Case {
    const char* name;
    const char* text;
    Spans columns;
  } cases[] = {
      {"column break", "a\x1C" "b", {{0, 2}, {2, 2}, {4, 0}, {4, 0}, {4, 0}, {4, 0}}},
      {"frame break", "a\x1D" "b", {{0, 2}, {2, 0}, {2, 2}, {4, 0}, {4, 0}, {4, 0}}},
      {"page break", "a\x1E" "b", {{0, 2}, {2, 0}, {2, 0}, {2, 0}, {2, 2}, {4, 0}}},
  };
  TextFrameOptions o;
  o.columns = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef a = frame(PMRect(-500, -300, -400, -264), o);
    UIDRef b = frame(PMRect(-300, -300, -200, -264), o);
    UIDRef n = frame(PMRect(100, -300, 200, -264), o);
    ASSERT_TRUE(zhost::Text::link(a, b));
    ASSERT_TRUE(zhost::Text::link(b, n));
    ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(a), 0, std::string(c.text)));
    EXPECT_EQ(columns(a), c.columns);
  }
}

TEST_F(TextTest, HeightToContentFollowsTheText) {
  TextFrameOptions o;
  o.autoHeight = true;
  o.insets = PMRect(0, 3, 0, 5);
  UIDRef f = frame(PMRect(0, 0, 60, 500), o);
  auto height = [&] { return double(query<IGeometry>(f)->GetPathBoundingBox().Height()); };
  EXPECT_DOUBLE_EQ(height(), 3 + 12 + 5);  // one line at least
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(f), 0, tenParagraphs()));
  EXPECT_DOUBLE_EQ(height(), 3 + 10 * 12 + 5);
  // Two columns: ten lines fit in five per column.
  o.columns = 2;
  zhost::Text::setOptions(f, o);
  EXPECT_DOUBLE_EQ(height(), 3 + 5 * 12 + 5);
  EXPECT_EQ(query<IGeometry>(f)->GetPathBoundingBox().Top(), 0);
}

TEST_F(TextTest, IncrementalCompositionGivesTheLinesOfAFullComposition) {
  // Edits inside and across paragraphs; after each, the lines set incrementally are
  // compared with those of a full composition (forced by moving a frame away and back).
  std::string base;
  for (int i = 0; i < 40; ++i) base += "word" + std::to_string(i) + (i % 7 == 6 ? "\r" : " ");
  UIDRef a = frame(PMRect(0, 0, 90, 60));
  UIDRef b = frame(PMRect(0, 100, 90, 160));
  ASSERT_TRUE(zhost::Text::link(a, b));
  UIDRef s = zhost::Text::story(a);
  ASSERT_TRUE(zhost::Text::insert(s, 0, base));
  InterfacePtr<IDocument> d(doc.ref, PMIID(IDocument::kDefaultIID));
  UID indented = zhost::Documents::addParagraphStyle(UIDRef(doc.db(), d->GetDocWorkSpace()), {}, "Indented");
  zhost::Text::setStyleAttributes(UIDRef(doc.db(), indented), {{ClassID(kTextAttrIndentLeftBoss), AttributeValue::Real(18)}});
  UID nextFrame = zhost::Documents::addParagraphStyle(UIDRef(doc.db(), d->GetDocWorkSpace()), {}, "Next frame");
  zhost::Text::setStyleAttributes(UIDRef(doc.db(), nextFrame), {{ClassID(kTextAttrBreakBeforeBoss), AttributeValue::Int(3)}});
  struct Edit {
    const char* what;
    std::function<ICommand*(ITextModelCmds*)> make;
  } edits[] = {
      {"insert in a line", [](ITextModelCmds* c) { return c->InsertCmd(3, wide("x")); }},
      {"insert a return", [](ITextModelCmds* c) { return c->InsertCmd(20, wide("\r")); }},
      {"delete a return", [](ITextModelCmds* c) { return c->DeleteCmd(48, 1); }},
      {"insert a space that moves a word", [](ITextModelCmds* c) { return c->InsertCmd(11, wide(" ")); }},
      {"delete at the story's start", [](ITextModelCmds* c) { return c->DeleteCmd(0, 1); }},
      {"indent a paragraph", [&](ITextModelCmds* c) { return c->ApplyStyleCmd(60, 1, indented, ClassID(kParaAttrStrandBoss)); }},
      {"break before a paragraph", [&](ITextModelCmds* c) { return c->ApplyStyleCmd(60, 1, nextFrame, ClassID(kParaAttrStrandBoss)); }},
      {"and no more", [&](ITextModelCmds* c) { return c->ApplyStyleCmd(60, 1, indented, ClassID(kParaAttrStrandBoss)); }},
      {"replace near the end", [](ITextModelCmds* c) { return c->ReplaceCmd(200, 2, wide("zz")); }},
  };
  InterfacePtr<IGeometry> g(a, PMIID(IGeometry::kDefaultIID));
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    ASSERT_EQ(run(InterfacePtr<ICommand>(e.make(cmds(a)))), kSuccess);
    std::vector<std::string> incremental = lines(a);
    g->SetPathBoundingBox(PMRect(0, 0, 60, 60));
    lines(a);
    g->SetPathBoundingBox(PMRect(0, 0, 90, 60));
    EXPECT_EQ(incremental, lines(a));
  }
}
}  // namespace
