// The text of one table cell: where it lies in the story, writing and reading
// it, its insets, overset state and used width, and the neutral answers
// without a cell.

#include "TableCellFixture.h"
#include "dtpPageItemIDData.h"
#include "inZOLTPageItemTextHelper.h"

// A new cell text is empty except for its closing return, which lies outside the range. Cell (1,
// 0) is third in row order, so two closing returns stand before it and it starts at 4 + 2 = 6.
TEST_F(TableCellTest, CellTextIsWrittenAndReadBackInItsOwnThread) {
  UIDRef t = table(2, 2);
  CellHelper cell(t, {1, 0});
  EXPECT_TRUE(cell.isTableCellText());
  EXPECT_EQ(cell.getTableKind(), 1);
  int64_t start = -1, end = -1, storyEnd = -1, fourth = -1;
  cell.getTextRange(start, end, storyEnd, &fourth);
  // "a", the anchor, "b" and the final return; then one closing return per cell.
  EXPECT_EQ(std::vector<int64_t>({start, end, storyEnd, fourth}), std::vector<int64_t>({6, 6, 6, 6}));

  ASSERT_TRUE(cell.insertText(L"xyz", start, true));
  // The range must be read again after an insert: the end moves from 6 to 9, still short of the
  // closing return.
  cell.getTextRange(start, end, storyEnd);
  EXPECT_EQ(end - start, 3);
  EXPECT_EQ(cell.getText(start, end, false), L"xyz");
  EXPECT_EQ(cellText(t, 1, 0), "xyz");
  EXPECT_EQ(cellText(t, 0, 0), "");
  EXPECT_EQ(cellText(t, 1, 1), "");

  // A clone names the same cell; deleting through it changes the same text.
  std::unique_ptr<dtpPageItemTextHelper> copy(cell.clone());
  // The end index is exclusive, so this removes just the x.
  EXPECT_TRUE(copy->deleteText(start, start + 1));
  EXPECT_EQ(cellText(t, 1, 0), "yz");
  EXPECT_TRUE(copy->getParts().empty());
  EXPECT_EQ(copy->duplicate(), nullptr);
  EXPECT_EQ(copy->createSplitPart(false, nullptr, 0, 10), nullptr);
  EXPECT_FALSE(copy->adjust(500));
}

TEST_F(TableCellTest, InsetsAndRowHeightsComeFromTheCellAndRowAttributes) {
  UIDRef t = table(3, 2);
  InterfacePtr<ITableCommands> commands(t, PMIID(ITableCommands::kDefaultIID));
  AttributeBossList insets{{ClassID(kCellAttrInsetLeftBoss), AttributeValue::Real(2)},
                           {ClassID(kCellAttrInsetBottomBoss), AttributeValue::Real(7)}};
  // The area's lower and right bounds are exclusive, so the overrides reach cell (1, 1) alone. Its
  // other two sides keep the 4 points that cell (0, 0) still shows on both sides.
  ASSERT_EQ(commands->ApplyCellOverrides(GridArea(1, 1, 2, 2), insets), kSuccess);
  ASSERT_EQ(commands->ResizeRows(RowRange(2, 1), 35), kSuccess);
  CellHelper cell(t, {1, 1});
  EXPECT_EQ(cell.getLeftRightInsets(), 2 + 4);
  EXPECT_EQ(cell.getTopBottomInsets(), 4 + 7);
  // Heights add up from the cell's own row: row 1 at 20 and the resized row 2 at 35. Row 0 is not
  // in the sum.
  EXPECT_EQ(cell.getRowHeight(2), 20 + 35);
  EXPECT_EQ(CellHelper(t, {0, 0}).getLeftRightInsets(), 8);
}

TEST_F(TableCellTest, OversetStateTellsWhetherTheCellTextFits) {
  UIDRef t = table(1, 2);
  InterfacePtr<ITableCommands> commands(t, PMIID(ITableCommands::kDefaultIID));
  // Rows that do not grow keep their 20 points: one line of 12 with insets 4 + 4.
  ASSERT_EQ(commands->ApplyRowOverrides(RowRange(0, 1), {{ClassID(kRowAttrAutoGrowBoss), AttributeValue::Int(0)}}),
            kSuccess);
  // These 27 characters need several lines of 8, but the row has room for one, so the rest is
  // overset.
  ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(0, 0), "one two three four five six"));
  EXPECT_EQ(CellHelper(t, {0, 0}).getOversetState(), dtpPageItemTextHelper::kOverset);
  EXPECT_EQ(CellHelper(t, {0, 1}).getOversetState(), dtpPageItemTextHelper::kFits);

  // The shown end stops where the shown lines do: 52 points less insets hold 8 characters.
  CellHelper full(t, {0, 0});
  int64_t start = 0, end = 0, storyEnd = 0, shownEnd = 0;
  // The shown end must lie strictly between start and end: at the start no text would show, at the
  // end none would be overset.
  full.getTextRange(start, end, storyEnd, nullptr, &shownEnd);
  EXPECT_GT(shownEnd, start);
  EXPECT_LT(shownEnd, end);
}

TEST_F(TableCellTest, UsedWidthMeasuresTheHelpersOwnTextOnly) {
  // Cells 60 wide set 52 points of text; the cells' lines follow the story's.
  UIDRef t = table(2, 2);
  ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(0, 0), "abcd"));
  ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(0, 1), "abcdefg"));
  // Characters are 6 points wide and 8 fit on a line, so these 9 break after the space. The widths
  // of both lines are added, without the space at the line's end: 3 x 6 + 5 x 6 = 48.
  ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(1, 1), "abc abcde"));
  inZOLTPageItemTextHelper storyText(frame);
  CellHelper first(t, {0, 0}), wider(t, {0, 1}), empty(t, {1, 0}), wrapped(t, {1, 1});
  const struct {
    const char* name;
    dtpPageItemTextHelper& helper;
    double used;
  } cases[] = {
      {"story: \"a\" and \"b\" around the anchor", storyText, 12},
      {"cell followed by a wider one", first, 24},
      {"cell", wider, 42},
      {"empty cell", empty, 0},
      {"last cell, \"abc \" and \"abcde\" on two lines", wrapped, 18 + 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.helper.getUsedWidth(), c.used);
  }
}

namespace {
// Only the cell helper's own file is written, at info level.
class CellHelperFileLogTest : public TableCellTest {
 protected:
  // This one rule replaces the fixture's default set. The message can then reach the log only
  // under the source file's category, not under the one named after the class.
  CellHelperFileLogTest() : TableCellTest({{"indesign/logicCode/inZOLTPageItemTextTableCellHelper.cpp", "info"}}) {}
};
}  // namespace

TEST_F(CellHelperFileLogTest, ACellWithoutThreadIsReportedUnderTheHelpersFile) {
  CellHelper cell(frame, {0, 0});
  int64_t start = -1, end = -1, storyEnd = -1;
  cell.getTextRange(start, end, storyEnd);
  EXPECT_TRUE(logged("table cell has no thread - how can this happen?"));
}

TEST_F(TableCellTest, CellsThatCannotBeReachedGiveNeutralAnswers) {
  UIDRef t = table(1, 1);
  struct Case {
    const char* name;
    UIDRef item;
    CellHelper::CellAddress cell;
  };
  for (const Case& c : {Case{"no item", UIDRef(), {0, 0}}, Case{"a text frame", frame, {0, 0}},
                        Case{"a cell outside the table", t, {4, 0}}}) {
    SCOPED_TRACE(c.name);
    CellHelper cell(c.item, c.cell);
    // Starting from -1 shows that the call itself writes the zeros when there is no thread.
    int64_t start = -1, end = -1, storyEnd = -1;
    cell.getTextRange(start, end, storyEnd);
    EXPECT_EQ(std::vector<int64_t>({start, end, storyEnd}), std::vector<int64_t>({0, 0, 0}));
    EXPECT_TRUE(logged("table cell has no thread - how can this happen?"));
    EXPECT_EQ(InterfacePtr<ITextModel>(cell.getTextModel()), nullptr);
    EXPECT_EQ(cell.getOversetState(), dtpPageItemTextHelper::kOversetNoHelp);
    EXPECT_EQ(cell.getLeftRightInsets(), 0);
    EXPECT_EQ(cell.getTopBottomInsets(), 0);
    EXPECT_EQ(cell.getFrameXMLReference(), XMLReference());
    EXPECT_FALSE(cell.markRange(dtpXMLElement(), 0, 0));
    EXPECT_TRUE(cell.getPageItemDataList().empty());
    EXPECT_EQ(cell.deleteTable(), 0);
  }
  // Only the last case names a real table; its single cell must be untouched by the calls made for
  // a cell outside it.
  EXPECT_EQ(cellText(t, 0, 0), "");
}

TEST_F(TableCellTest, AHelperFollowsTheItemItIsGiven) {
  UIDRef first = table(1, 1);
  UIDRef second = table(1, 1, 0);
  CellHelper cell(UIDRef(), {0, 0});
  // Only the item is replaced; the cell address {0, 0} from the constructor stays. Both tables
  // have such a cell, so the empty text in the first one proves that the write went to the item
  // given last.
  cell.setPageItemIDData(dtpPageItemIDData(second));
  EXPECT_EQ(cell.getModelUIDRef(), second);
  int64_t start = 0, end = 0, storyEnd = 0;
  cell.getTextRange(start, end, storyEnd);
  ASSERT_TRUE(cell.insertText(L"q", start, true));
  EXPECT_EQ(cellText(second, 0, 0), "q");
  EXPECT_EQ(cellText(first, 0, 0), "");
}
