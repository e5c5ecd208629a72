// The text and table suites on a real document: the selected range and the
// frame it lies in, the story's frames as targets, moving the selection, and
// tables placed from the server.

#include <functional>

#include "ITableCommands.h"
#include "ITextFrame.h"
#include "IXMLUtils.h"
#include "UiSuitesFixture.h"
#include "indesign/uiCode/shell/suites/inZOLTUISuiteTableCSB.h"
#include "indesign/uiCode/shell/suites/inZOLTUISuiteTextCSB.h"

namespace {

// Runs the selection suites against a live document. Each test builds frames or tables on the
// fixture's layer, sets a selection with selectText or selectTableCells, and then asks suite()
// what it reports. Where template targets matter, it takes the concrete text or table suite
// through concrete<>(). The selection has to be set before the question, because suite() is looked
// up anew from the active context's selection on each call. Tests that count reports call
// takeLog() first, so that earlier messages are not counted.
class TextSuiteTest : public UiSuitesDocTest {
 protected:
  // A frame with its own story holding the text.
  UIDRef frameWith(const PMRect& bounds, const std::string& text) {
    UIDRef frame = zhost::Text::createTextFrame(layer, bounds);
    // EXPECT is used because the ASSERT macros return without a value and cannot compile in a
    // function that returns a UIDRef.
    EXPECT_TRUE(zhost::Text::insert(zhost::Text::story(frame), 0, text));
    return frame;
  }
  // The index counts the story's frames from 0, so 1 asks for the second frame; the result is the
  // story position of the first character shown there.
  static int32 textStartOfColumn(const UIDRef& story, int32 index) {
    InterfacePtr<IFrameList> list(layoutfixture::query<ITextModel>(story)->QueryFrameList());
    InterfacePtr<ITextFrameColumn> column(list->QueryNthFrame(index));
    return column->TextStart();
  }
  // The -9 marks a position the suite did not write. It cannot be confused with -1, which the
  // suite reports for a whole table, so a query that answers nothing is told apart from one that
  // names a table.
  struct Selection {
    UIDRef item;
    int64 start = -9, end = -9;
  };
  static Selection textSelection(bool asTable) {
    Selection s;
    suite()->getTextSelection(asTable, s.item, s.start, s.end);
    return s;
  }
  // Unlike textSelection, this passes no flag: the suite itself decides whether the answer is the
  // table or the text range.
  static Selection textOrTable() {
    Selection s;
    suite()->getTextOrTableSelection(s.item, s.start, s.end);
    return s;
  }
  // A table after the text of a new frame's story, tagged with the tag unless it is empty.
  UIDRef tableTagged(const char* tag, double top) {
    // Each frame is 150 high, so callers must move top by more than that between tables to keep
    // the frames apart.
    UIDRef frame = frameWith(PMRect(400, top, 700, top + 150), "Table:");
    UIDRef story = zhost::Text::story(frame);
    // Index 6 is the length of "Table:", which puts the table directly behind those characters.
    UIDRef table = zhost::TextTables::insertTable(story, 6, 1, 2, 20, 100);
    // With an empty tag the table gets no XML element at all, which is a case of its own for the
    // callers.
    if (*tag) {
      InterfacePtr<IXMLElementCommands> elements(
          static_cast<IXMLElementCommands*>(UtilsBoss::QueryUtils(PMIID(IXMLElementCommands::kDefaultIID))));
      XMLReference paragraph;
      // The first character gets an element before the table is tagged; the range 0 to 1 ends well
      // before the table at index 6.
      EXPECT_EQ(elements->CreateElement(WideString("p"), story, 0, 1, XMLReference(), 1, &paragraph), kSuccess);
      InterfacePtr<IXMLTableUtils> tagging(
          static_cast<IXMLTableUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLTableUtils::kDefaultIID))));
      EXPECT_EQ(tagging->TagTable(table, WideString(tag), WideString("ZOLTREF"), nullptr), kSuccess);
    }
    return table;
  }
};

TEST_F(TextSuiteTest, ARangeInTheSecondFrameOfAThreadNamesThatFrameAndTargetsEveryFrame) {
  // The frame is only 60 by 14, too small for the twelve words, so the rest flows into the second
  // frame once the two are linked. The check that inSecond is above 0 guards this.
  UIDRef first = frameWith(PMRect(0, 0, 60, 14), "One two three four five six seven eight nine ten eleven twelve");
  UIDRef second = zhost::Text::createTextFrame(layer, PMRect(0, 100, 300, 300));
  ASSERT_TRUE(zhost::Text::link(first, second));
  UIDRef story = zhost::Text::story(first);
  const int32 inSecond = textStartOfColumn(story, 1);
  ASSERT_GT(inSecond, 0);
  // Both ends lie behind the second frame's first character: if that frame began at 12, the range
  // would be 14 to 29.
  ASSERT_TRUE(zhost::ui::selectText(story, inSecond + 2, inSecond + 17));

  Selection s = textSelection(false);
  EXPECT_EQ(s.item, second);
  EXPECT_EQ(s.start, inSecond + 2);
  EXPECT_EQ(s.end, inSecond + 17);
  Selection ref;
  suite()->getSelectionRef(false, ref.item, ref.start, ref.end);
  EXPECT_EQ(ref.item, second);
  auto* text = concrete<inZOLTUISuiteTextCSB>();
  ASSERT_NE(text, nullptr);
  UIDList targets = text->getTemplateTarget();
  // The targets are all frames of the story in thread order, although the selection touches only
  // the second one.
  EXPECT_EQ(std::vector<UID>(targets.begin(), targets.end()), (std::vector<UID>{first.GetUID(), second.GetUID()}));
  EXPECT_TRUE(suite()->isTextSelectionInFrame());
  EXPECT_TRUE(suite()->hasTextSelection());
  EXPECT_TRUE(suite()->canEditSelection());
  EXPECT_TRUE(suite()->canApplyinZOLTTemplateTextFrameData());
  EXPECT_FALSE(suite()->hasObjectTarget()) << "plain text is linked to no object";
  EXPECT_EQ(count(takeLog(), "inZOLTUISuite"), 0) << "no assertion of the suites";
}

TEST_F(TextSuiteTest, MovingTheSelectionClampsTheRangeAndACollapsedCursorCannotBeTagged) {
  UIDRef frame = frameWith(PMRect(0, 0, 300, 200), "A story long enough for thirty and more characters.");
  UIDRef story = zhost::Text::story(frame);
  ASSERT_TRUE(zhost::ui::selectText(story, 1, 2));
  struct Case {
    int64 start, end, wantStart, wantEnd;
  };
  // A range wholly before the text collapses to 0. An end before its start is raised to the start,
  // so 30,20 becomes 30,30. An ordered range inside the text, such as 3,9, stays as it is.
  const Case cases[] = {{-5, -2, 0, 0}, {30, 20, 30, 30}, {3, 9, 3, 9}};
  for (const Case& c : cases) {
    suite()->setSelectedText(c.start, c.end);
    Selection s = textSelection(false);
    EXPECT_EQ(s.item, frame);
    EXPECT_EQ(s.start, c.wantStart) << c.start << "," << c.end;
    EXPECT_EQ(s.end, c.wantEnd) << c.start << "," << c.end;
  }
  // Position 12 lies inside the text, so the refusal can only come from the range being empty.
  suite()->setSelectedText(12, 12);
  EXPECT_FALSE(suite()->canTagTextSelection());
}

TEST_F(TextSuiteTest, OversetTextLiesInNoFrameAndWritesNothing) {
  UIDRef frame = frameWith(PMRect(0, 0, 60, 14), "Far more text than one short line of this frame can show at all");
  UIDRef story = zhost::Text::story(frame);
  // The total length includes the story's closing paragraph mark. The 63 characters here give 64,
  // so last is 62, the final "l", which is far beyond what the small frame shows.
  const int32 last = layoutfixture::query<ITextModel>(story)->TotalLength() - 2;
  ASSERT_TRUE(zhost::ui::selectText(story, last, last + 1));
  takeLog();
  EXPECT_FALSE(suite()->isTextSelectionInFrame());
  EXPECT_EQ(count(takeLog(), "inZOLTUISuite"), 0) << "asked without a report";
  Selection s = textSelection(false);
  EXPECT_EQ(s.item, UIDRef());
  // The start still holds its initial -9, which proves that the query left the caller's variables
  // alone.
  EXPECT_EQ(s.start, -9);
  EXPECT_EQ(UiSuitesFixture::count(takeLog(), "textFrame"), 1);
  EXPECT_FALSE(suite()->canTagTextSelection());
}

TEST_F(TextSuiteTest, ATableIsAZOLTTableWhenItsElementsTagHoldsZOLTTABLE) {
  struct Case {
    const char* tag;
    bool zolt;
  };
  // The tag only has to contain ZOLTTABLE, so a prefix or suffix does no harm; a different tag and
  // a missing element both answer false.
  const Case cases[] = {{"ZOLTTABLE", true}, {"MyZOLTTABLEv2", true}, {"Prices", false}, {"", false}};
  double top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    UIDRef table = tableTagged(c.tag, top);
    // A step of 160 leaves a gap of 10 between frames that are 150 high.
    top += 160;
    // This selects a cell area, not text in a cell, so the table suite serves the selection and
    // names the table itself as target.
    ASSERT_TRUE(zhost::ui::selectTableCells(table, GridArea(0, 0, 1, 1)));
    takeLog();
    EXPECT_EQ(suite()->isVemraTable(), c.zolt);
    // Even the table without an element must be answered without a report about its XML reference.
    EXPECT_EQ(UiSuitesFixture::count(takeLog(), "xmlRefData"), 0);
    auto* tableSuite = concrete<inZOLTUISuiteTableCSB>();
    ASSERT_NE(tableSuite, nullptr);
    UIDList targets = tableSuite->getTemplateTarget();
    ASSERT_EQ(targets.Length(), 1);
    EXPECT_EQ(targets.GetRef(0), table);
    Selection s;
    suite()->getSelectionRef(false, s.item, s.start, s.end);
    EXPECT_EQ(s.item, UIDRef()) << "the table suite serves no text";
    EXPECT_FALSE(suite()->hasObjectTarget());
    EXPECT_TRUE(suite()->canEditSelection());
  }
}

TEST_F(TextSuiteTest, TheTextOrTableSelectionOfACursorInATableFollowsItsTag) {
  UIDRef zolt = tableTagged("ZOLTTABLE", 0);
  UIDRef plain = tableTagged("Prices", 200);
  struct Case {
    UIDRef table;
    bool zolt;
  };
  for (const Case& c : {Case{zolt, true}, Case{plain, false}}) {
    SCOPED_TRACE(c.zolt);
    InterfacePtr<ITableTextContainer> container(c.table, PMIID(ITableTextContainer::kDefaultIID));
    const UIDRef story = container->GetTextModelRef();
    // The first cell's text follows the story's primary thread.
    const int32 cell = layoutfixture::query<ITextModel>(story)->GetPrimaryStoryThreadSpan();
    ASSERT_TRUE(zhost::ui::selectText(story, cell, cell));
    // The integrator lists two suites for a cursor in a cell, so the abstract suite must still
    // arrive at one answer.
    ASSERT_EQ(concreteSuites().size(), 2u);
    Selection s = textOrTable();
    if (c.zolt) {
      EXPECT_EQ(s.item, c.table);
      // A tagged table is named as a whole, with -1 for both ends in place of text positions.
      EXPECT_EQ(s.start, -1);
      EXPECT_EQ(s.end, -1);
    } else {
      // The text of a cell: the frame that shows the table, as for the story's own text.
      ASSERT_TRUE(zhost::ui::selectText(story, 0, 0));
      const UIDRef frame = textOrTable().item;
      ASSERT_NE(frame, UIDRef());
      EXPECT_EQ(s.item, frame);
      EXPECT_EQ(s.start, cell);
      EXPECT_EQ(s.end, cell);
    }
  }
}

TEST_F(TextSuiteTest, ARangeInACellOfAnOrdinaryTableCanBeTagged) {
  UIDRef table = tableTagged("", 400);
  // The cell needs text of its own for the range below: cell to cell + 3 covers "Ste", a real
  // range and not a collapsed cursor.
  ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(0, 0), "Steel"));
  InterfacePtr<ITableTextContainer> container(table, PMIID(ITableTextContainer::kDefaultIID));
  const UIDRef story = container->GetTextModelRef();
  const int32 cell = layoutfixture::query<ITextModel>(story)->GetPrimaryStoryThreadSpan();
  ASSERT_TRUE(zhost::ui::selectText(story, cell, cell + 3));
  EXPECT_TRUE(suite()->canTagTextSelection());
}

// The suites of the UI plug-in alone: without the logic plug-in the questions
// for it are answered false, and each names the missing interface once.
class TextSuiteWithoutLogicTest : public UiSuitesFixture {};

TEST_F(TextSuiteWithoutLogicTest, TaggingAndLinkQuestionsAnswerFalseAndReportTheMissingLogic) {
  // Only the UI plug-in is registered, without the loadLogic() call that UiSuitesDocTest makes; an
  // empty result means the registration succeeded.
  ASSERT_EQ(registerUI(), "");
  layoutfixture::Doc doc = layoutfixture::newDocument("suites");
  UIDRef frame = zhost::Text::createTextFrame(doc.spreadLayer(doc.spread(0), 0), PMRect(0, 0, 300, 200));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(frame), 0, "Text to tag"));
  ASSERT_TRUE(zhost::ui::selectText(zhost::Text::story(frame), 0, 4));
  takeLog();
  struct Case {
    const char* operation;
    std::function<bool()> ask;
  };
  const Case cases[] = {{"canTagTextSelection", [] { return suite()->canTagTextSelection(); }},
                        {"hasObjectTarget", [] { return suite()->hasObjectTarget(); }}};
  for (const Case& c : cases) {
    EXPECT_FALSE(c.ask()) << c.operation;
    // The log is taken once and kept, because both counts below must read the same messages.
    const std::string log = takeLog();
    EXPECT_EQ(count(log, "software assert"), 1) << c.operation << "\n" << log;
    EXPECT_EQ(count(log, std::string(c.operation) + ", logicCmd"), 1) << c.operation << "\n" << log;
  }
}

}  // namespace
