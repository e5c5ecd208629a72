// Tables in text: their place in the story's index space, row heights and
// parts worked out by hand from the documented metrics (6-point characters,
// 12-point lines, 4-point cell insets), header rows repeated in every frame,
// merged cells, table commands with undo, refused input, and saving.

#include <fstream>

#include "IOwnedItem.h"
#include "ITableCommands.h"
#include "DecodedJpeg.h"
#include "ISession.h"
#include "ITableFrame.h"
#include "ITaggedText.h"
#include "SnapshotUtilsEx.h"
#include "IXMLUtils.h"
#include "TextFixture.h"

namespace {
using layoutfixture::query;
using Lines = std::vector<std::string>;
using Spans = std::vector<std::pair<int32, int32>>;

class TableTest : public textfixture::TextTest {
 protected:
  UIDRef story(const UIDRef& frame) { return zhost::Text::story(frame); }
  // A table of empty cells at an index of the frame's story.
  UIDRef table(const UIDRef& frame, TextIndex at, int32 body, int32 cols, PMReal width, int32 header = 0, int32 footer = 0) {
    return zhost::TextTables::insertTable(story(frame), at, body, cols, 0, width, header, footer);
  }
  static std::string cell(const UIDRef& t, int32 r, int32 c) { return zhost::TextTables::cellText(t, GridAddress(r, c)); }
  // Each frame of the table as "top-bottom:rows" (rows of its parcels, pasteboard coordinates).
  static std::vector<std::string> parts(const UIDRef& t) {
    std::vector<std::string> out;
    InterfacePtr<ITableLayout> layout(query<ITableLayout>(t));
    for (int32 f = 0; f < layout->GetFrameCount(); ++f) {
      InterfacePtr<ITableFrame> frame(layout->QueryNthFrame(f));
      PMRect b = frame->GetInnerToPasteboardMatrix().TransformRect(frame->GetBounds());
      std::string rows;
      for (int32 p = 0; p < layout->GetParcelCount(); ++p)
        if (layout->GetNthParcel(p).frame == layout->GetNthFrameUID(f))
          for (int32 r = 0; r < layout->GetNthParcel(p).rows.count; ++r)
            rows += std::to_string(layout->GetNthParcel(p).rows.start + r);
      out.push_back(std::to_string(int(double(b.Top()))) + "-" + std::to_string(int(double(b.Bottom()))) + ":" + rows);
    }
    return out;
  }
  static InterfacePtr<ITableCommands> commands(const UIDRef& t) { return query<ITableCommands>(t); }
  template <class I>
  static InterfacePtr<I> utils() {
    return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
  }
  static XMLReference elementOf(const UIDRef& object) {
    InterfacePtr<IXMLReferenceData> data(utils<IXMLUtils>()->QueryXMLReferenceData(object));
    return data ? data->GetReference() : XMLReference();
  }
  static UIDRef content(const UIDRef& t, int32 r, int32 c) {
    InterfacePtr<IPMUnknown> boss(query<ITableModel>(t)->QueryCellContentBoss(GridAddress(r, c)));
    return ::GetUIDRef(boss.get());
  }
  static TextIndex cellStart(const UIDRef& t, int32 r, int32 c) {
    return query<ITextStoryThread>(content(t, r, c))->GetTextStart();
  }
  static double rowHeight(const UIDRef& t, int32 row) {
    return query<ITableGeometry>(t)->GetRowHeights(RowRange(row, 1)).ToDouble();
  }
};

TEST_F(TableTest, ATableEndsTheLineBeforeItAndItsCellsComposeBehindThePrimaryThread) {
  UIDRef f = frame(PMRect(0, 0, 120, 200));
  ASSERT_TRUE(zhost::Text::insert(story(f), 0, "ab"));
  UIDRef t = table(f, 2, 3, 2, 30);
  ASSERT_TRUE(t.GetDataBase());
  InterfacePtr<ITextModel> m(model(f));
  // "ab", the anchor and the final return; then six empty cells of one return each.
  EXPECT_EQ(m->GetPrimaryStoryThreadSpan(), 4);
  EXPECT_EQ(m->TotalLength(), 10);
  InterfacePtr<ITableTextContainer> container(query<ITableTextContainer>(t));
  EXPECT_EQ(container->GetTextStart(), 2);
  EXPECT_EQ(container->GetTextSpan(), 1);
  // Rows of 4 + 12 + 4 points from y 12; the table's line holds the anchor and the
  // return after it, its y position at the table's bottom; cell lines sit 4 points in.
  EXPECT_EQ(lines(f), (Lines{"0+2@0,12", "2+2@0,72", "4+1@4,28", "5+1@34,28", "6+1@4,48", "7+1@34,48", "8+1@4,68",
                             "9+1@34,68"}));
  EXPECT_EQ(columns(f), (Spans{{0, 4}}));
  EXPECT_EQ(parts(t), (std::vector<std::string>{"12-72:012"}));
  // A point on the table hits its anchor.
  InterfacePtr<IMultiColumnTextFrame> text(query<IMultiColumnTextFrame>(zhost::Text::multiColumnItem(f)));
  EXPECT_EQ(text->HitTest(PMPoint(50, 40)), 2);
  EXPECT_EQ(text->HitTest(PMPoint(50, 6)), 1);
  InterfacePtr<IOwnedItem> owned(query<IOwnedItem>(UIDRef(t.GetDataBase(), query<ITableLayout>(t)->GetNthFrameUID(0))));
  EXPECT_EQ(owned->GetTextIndex(), 2);
  InterfacePtr<IFrameList> list(m->QueryFrameList());
  EXPECT_EQ(owned->GetOwnerRef().GetUID(), list->GetNthFrameUID(0));
}

TEST_F(TableTest, AnIndexInACellsTextHasTheCellsTextParcelList) {
  UIDRef f = frame(PMRect(0, 0, 120, 200));
  UIDRef t = table(f, 0, 1, 2, 50);
  InterfacePtr<ITextModel> m(model(f));
  InterfacePtr<IFrameList> list(m->QueryFrameList());
  InterfacePtr<ITextParcelList> primary(m->QueryTextParcelList(0));
  InterfacePtr<ITextParcelList> cellParcels(m->QueryTextParcelList(cellStart(t, 0, 1)));
  EXPECT_EQ(::GetUID(primary.get()), ::GetUID(list.get()));
  ASSERT_TRUE(cellParcels);
  EXPECT_EQ(::GetUID(cellParcels.get()), content(t, 0, 1).GetUID());
  EXPECT_EQ(cellParcels->GetTextModelUID(), story(f).GetUID());
  // A wider frame leaves the cell to be composed again, with its story.
  query<IGeometry>(f)->SetPathBoundingBox(PMRect(0, 0, 150, 200));
  EXPECT_TRUE(cellParcels->GetIsDamaged());
  InterfacePtr<ITextParcelListComposer> composer(cellParcels, PMIID(ITextParcelListComposer::kDefaultIID));
  ASSERT_TRUE(composer);
  composer->RecomposeThruLastParcel();
  EXPECT_FALSE(cellParcels->GetIsDamaged());
  EXPECT_FALSE(primary->GetIsDamaged());
}

TEST_F(TableTest, RowsBreakBetweenThreadedFramesWithHeaderAndFooterRowsInEveryFrame) {
  // Two frames of 60 points: a header and a footer row (20 each) leave room for one body row each.
  UIDRef a = frame(PMRect(0, 0, 120, 60)), b = frame(PMRect(200, 0, 320, 60));
  ASSERT_TRUE(zhost::Text::link(a, b));
  UIDRef t = table(a, 0, 3, 1, 50, 1, 1);
  EXPECT_EQ(parts(t), (std::vector<std::string>{"0-60:014", "0-60:024"}));
  // Row 3 fits nowhere: it and the story's final return are overset.
  EXPECT_EQ(query<ITableLayout>(t)->GetFirstOversetRow(), 3);
  EXPECT_EQ(columns(a), (Spans{{0, 1}, {1, 0}}));
  // A third frame takes the last row; the line end after the table shows with it.
  UIDRef c = frame(PMRect(400, 0, 520, 60));
  ASSERT_TRUE(zhost::Text::link(b, c));
  EXPECT_EQ(parts(t), (std::vector<std::string>{"0-60:014", "0-60:024", "0-60:034"}));
  EXPECT_EQ(query<ITableLayout>(t)->GetFirstOversetRow(), -1);
  EXPECT_EQ(columns(a), (Spans{{0, 1}, {1, 0}, {1, 1}}));
  // The cells of the repeated header row are composed once, in the first frame.
  InterfacePtr<IPMUnknown> header(query<ITableModel>(t)->QueryCellContentBoss(GridAddress(0, 0)));
  InterfacePtr<IParcelList> parcels(header, PMIID(IParcelList::kDefaultIID));
  EXPECT_EQ(parcels->GetParcelCount(), 3);
  InterfacePtr<ITableFrame> second(query<ITableLayout>(t)->QueryNthFrame(1));
  PMRect inner = second->GetBounds();
  EXPECT_EQ(second->HitTest(PMPoint(inner.Left() + 10, 30)), GridAddress(2, 0));
  EXPECT_EQ(second->HitTest(PMPoint(inner.Left() + 60, 30)), GridAddress());
}

TEST_F(TableTest, RowParcelsAreRunsOfOneKindPerFrame) {
  // Frames of 100 and 60 points; rows 20 points: the first shows the header,
  // three body rows and the footer, the second the header, one body row and the footer.
  UIDRef a = frame(PMRect(0, 0, 120, 100)), b = frame(PMRect(200, 0, 320, 60));
  ASSERT_TRUE(zhost::Text::link(a, b));
  UIDRef t = table(a, 0, 4, 1, 50, 1, 1);
  InterfacePtr<ITableLayout> layout(query<ITableLayout>(t));
  std::vector<std::string> runs;
  for (int32 p = 0; p < layout->GetParcelCount(); ++p) {
    TableParcel parcel = layout->GetNthParcel(p);
    PMRect b = layout->GetParcelToPasteboardMatrix(p).TransformRect(parcel.bounds);
    runs.push_back(std::to_string(layout->GetFrameCount() > 1 && parcel.frame == layout->GetNthFrameUID(1)) + " k" +
                   std::to_string(parcel.kind) + " " + std::to_string(parcel.rows.start) + "+" +
                   std::to_string(parcel.rows.count) + " " + std::to_string(int(double(b.Top()))) + "-" +
                   std::to_string(int(double(b.Bottom()))));
  }
  EXPECT_EQ(runs, (std::vector<std::string>{"0 k2 0+1 0-20", "0 k1 1+3 20-80", "0 k3 5+1 80-100", "1 k2 0+1 0-20",
                                            "1 k1 4+1 20-40", "1 k3 5+1 40-60"}));
  // A row is found in the run of its frame that holds it.
  EXPECT_EQ(layout->FindParcel(layout->GetNthFrameUID(0), 2), 1);
  EXPECT_EQ(layout->FindParcel(layout->GetNthFrameUID(1), 2), -1);
  EXPECT_EQ(layout->FindParcel(layout->GetNthFrameUID(1), 4), 4);
}

TEST_F(TableTest, TheFrameListFindsTheColumnShowingACellsText) {
  // Header, body rows 1 and 2 in one frame each, row 3 overset, footer row 4.
  UIDRef a = frame(PMRect(0, 0, 120, 60)), b = frame(PMRect(200, 0, 320, 60));
  ASSERT_TRUE(zhost::Text::link(a, b));
  UIDRef t = table(a, 0, 3, 1, 50, 1, 1);
  InterfacePtr<IFrameList> list(model(a)->QueryFrameList());
  struct Case {
    int32 row;
    int32 frame;  // -1: none
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, -1}, Case{4, 0}}) {
    int32 index = -2;
    InterfacePtr<ITextFrameColumn> column(list->QueryFrameContaining(cellStart(t, c.row, 0), &index));
    EXPECT_EQ(index, c.frame) << "row " << c.row;
    EXPECT_EQ(column ? ::GetUID(column.get()) : kInvalidUID,
              c.frame < 0 ? kInvalidUID : list->GetNthFrameUID(c.frame))
        << "row " << c.row;
  }
}

TEST_F(TableTest, CellTextsGrowTheirRowsAndShowWhatFits) {
  UIDRef f = frame(PMRect(0, 0, 200, 200));
  UIDRef t = table(f, 0, 2, 2, 40);
  // 32 points of text width: five characters a line.
  ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(0, 1), "abcde fghij klm"));
  EXPECT_EQ(cell(t, 0, 1), "abcde fghij klm");
  EXPECT_DOUBLE_EQ(rowHeight(t, 0), 4 + 3 * 12 + 4);
  EXPECT_DOUBLE_EQ(rowHeight(t, 1), 20);
  // A row that does not grow keeps its height; the cell's text no longer fits.
  AttributeBossList fixed;
  fixed[ClassID(kRowAttrAutoGrowBoss)] = AttributeValue::Int(0);
  ASSERT_EQ(commands(t)->ApplyRowOverrides(RowRange(0, 1), fixed), kSuccess);
  ASSERT_EQ(commands(t)->ResizeRows(RowRange(0, 1), 30), kSuccess);
  EXPECT_DOUBLE_EQ(rowHeight(t, 0), 30);
  InterfacePtr<IPMUnknown> content(query<ITableModel>(t)->QueryCellContentBoss(GridAddress(0, 1)));
  InterfacePtr<ITextParcelListState> state(content, PMIID(ITextParcelListState::kDefaultIID));
  InterfacePtr<ITextStoryThread> thread(content, PMIID(ITextStoryThread::kDefaultIID));
  EXPECT_EQ(state->GetOversetState(0), 1);
  EXPECT_EQ(state->GetTextSpan(0), 6);  // one line of 22 points: "abcde "
  EXPECT_EQ(thread->GetTextSpan(), 16);
}

TEST_F(TableTest, EditsStayInOneThreadAndDeletingTheAnchorDeletesTheTable) {
  UIDRef f = frame(PMRect(0, 0, 200, 200));
  ASSERT_TRUE(zhost::Text::insert(story(f), 0, "xy"));
  UIDRef t = table(f, 1, 1, 2, 40);
  InterfacePtr<ITextStoryThread> second(query<ITableModel>(t)->QueryCellContentBoss(GridAddress(0, 1)),
                                         PMIID(ITextStoryThread::kDefaultIID));
  TextIndex start = second->GetTextStart();
  EXPECT_EQ(start, 5);  // "x", anchor, "y", return; then the first cell
  // Typing at a thread's first index goes into that cell.
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(f)->InsertCmd(start, wide("cd")))), kSuccess);
  EXPECT_EQ(cell(t, 0, 1), "cd");
  EXPECT_EQ(cell(t, 0, 0), "");
  // A range across two threads, or reaching a cell's closing return, is refused.
  EXPECT_EQ(run(InterfacePtr<ICommand>(cmds(f)->DeleteCmd(start - 1, 2))), kOutOfRangeError);
  EXPECT_EQ(run(InterfacePtr<ICommand>(cmds(f)->DeleteCmd(start, 3))), kOutOfRangeError);
  EXPECT_EQ(cell(t, 0, 1), "cd");
  // Deleting the anchor deletes the table with its cells' texts; undo brings both back.
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(f)->DeleteCmd(1, 1))), kSuccess);
  EXPECT_FALSE(t.GetDataBase()->IsValidUID(t.GetUID()));
  EXPECT_EQ(text(f), "xy\r");
  ASSERT_TRUE(zhost::CommandProcessor::undo());
  ASSERT_TRUE(t.GetDataBase()->IsValidUID(t.GetUID()));
  EXPECT_EQ(cell(t, 0, 1), "cd");
  EXPECT_EQ(model(f)->TotalLength(), 4 + 1 + 3);
  EXPECT_EQ(parts(t).size(), 1u);
}

TEST_F(TableTest, CommandsChangeRowsColumnsAndCellsAndUndoAsOneStep) {
  UIDRef f = frame(PMRect(0, 0, 300, 400));
  UIDRef t = table(f, 0, 2, 3, 40);
  zhost::TextTables::setCellText(t, GridAddress(0, 1), "b");
  zhost::TextTables::setCellText(t, GridAddress(1, 2), "c");
  InterfacePtr<ITableModel> m(query<ITableModel>(t));
  struct Case {
    const char* name;
    std::function<ErrorCode()> change;
    std::function<void()> check;
  };
  std::vector<Case> cases = {
      {"insert rows after", [&] { return commands(t)->InsertRows(0, 2, Tables::eAfter, 10); },
       [&] {
         EXPECT_EQ(m->GetTotalRows().count, 4);
         EXPECT_EQ(cell(t, 3, 2), "c");
         EXPECT_DOUBLE_EQ(rowHeight(t, 1), 20);
       }},
      {"insert columns before", [&] { return commands(t)->InsertColumns(1, 1, Tables::eBefore, 25); },
       [&] {
         EXPECT_EQ(m->GetTotalCols().count, 4);
         EXPECT_EQ(cell(t, 0, 2), "b");
         EXPECT_DOUBLE_EQ(query<ITableGeometry>(t)->GetColWidths(ColRange(0, 4)).ToDouble(), 145);
       }},
      {"delete a row", [&] { return commands(t)->DeleteRows(RowRange(0, 1)); },
       [&] {
         EXPECT_EQ(m->GetTotalRows().count, 1);
         EXPECT_EQ(cell(t, 0, 2), "c");
       }},
      {"merge", [&] { return commands(t)->MergeCells(GridArea(0, 1, 2, 3)); },
       [&] {
         EXPECT_EQ(m->GetCellArea(GridAddress(1, 2)), GridArea(0, 1, 2, 3));
         EXPECT_EQ(cell(t, 0, 1), "b\rc");
         EXPECT_EQ(m->GetCellCount(), 3);
       }},
      {"header", [&] { return commands(t)->ConvertToHeaderRows(RowRange(0, 1)); },
       [&] { EXPECT_EQ(m->GetHeaderRows(), RowRange(0, 1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = zhost::Text::text(story(f));
    int32 entries = zhost::CommandProcessor::undoCount();
    ASSERT_EQ(c.change(), kSuccess);
    c.check();
    EXPECT_EQ(zhost::CommandProcessor::undoCount(), entries + 1);
    ASSERT_TRUE(zhost::CommandProcessor::undo());
    EXPECT_EQ(zhost::Text::text(story(f)), before);
    EXPECT_EQ(m->GetTotalRows().count, 2);
    EXPECT_EQ(m->GetTotalCols().count, 3);
    EXPECT_EQ(m->GetCellCount(), 6);
    EXPECT_EQ(m->GetHeaderRows().count, 0);
    EXPECT_EQ(cell(t, 1, 2), "c");
  }
}

TEST_F(TableTest, RefusedTableInputChangesNothingAndLeavesTheGlobalErrorAlone) {
  UIDRef f = frame(PMRect(0, 0, 300, 400));
  UIDRef t = table(f, 0, 2, 2, 40, 1);
  commands(t)->MergeCells(GridArea(1, 0, 3, 1));
  std::string before = zhost::Text::text(story(f));
  AttributeBossList cellAttribute, rowAttribute;
  cellAttribute[ClassID(kCellAttrInsetLeftBoss)] = AttributeValue::Real(2);
  rowAttribute[ClassID(kRowAttrMinHeightBoss)] = AttributeValue::Real(2);
  struct Case {
    const char* name;
    std::function<ErrorCode()> change;
    ErrorCode expected;
  };
  std::vector<Case> cases = {
      {"row past the end", [&] { return commands(t)->InsertRows(3, 1, Tables::eAfter, 10); }, kOutOfRangeError},
      {"no rows", [&] { return commands(t)->InsertRows(0, 0, Tables::eAfter, 10); }, kOutOfRangeError},
      {"every body row", [&] { return commands(t)->DeleteRows(RowRange(1, 2)); }, kOutOfRangeError},
      {"every column", [&] { return commands(t)->DeleteColumns(ColRange(0, 2)); }, kOutOfRangeError},
      {"zero width", [&] { return commands(t)->ResizeColumns(ColRange(0, 1), 0); }, kOutOfRangeError},
      {"cell attribute on rows", [&] { return commands(t)->ApplyRowOverrides(RowRange(0, 1), cellAttribute); },
       kWrongItemError},
      {"row attribute on cells", [&] { return commands(t)->ApplyCellOverrides(GridArea(0, 0, 1, 1), rowAttribute); },
       kWrongItemError},
      {"merge cutting a merged cell", [&] { return commands(t)->MergeCells(GridArea(1, 0, 2, 2)); }, kWrongItemError},
      {"merge across the header", [&] { return commands(t)->MergeCells(GridArea(0, 1, 2, 2)); }, kWrongItemError},
      {"header cutting a merged cell", [&] { return commands(t)->ConvertToHeaderRows(RowRange(0, 2)); },
       kWrongItemError},
      {"footer taking the last body row", [&] { return commands(t)->ConvertToFooterRows(RowRange(1, 2)); },
       kOutOfRangeError},
      {"area outside", [&] { return commands(t)->ApplyCellStrokes(GridArea(0, 0, 4, 1), CellStrokeData()); },
       kOutOfRangeError},
  };
  int32 entries = zhost::CommandProcessor::undoCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.change(), c.expected);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  }
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), entries);
  EXPECT_EQ(zhost::Text::text(story(f)), before);
  // Tables go only into a story's primary text, and with cells of text.
  InterfacePtr<ITableUtils> utils(static_cast<ITableUtils*>(UtilsBoss::QueryUtils(PMIID(ITableUtils::kDefaultIID))));
  InterfacePtr<ITextModel> m(model(f));
  EXPECT_EQ(utils->InsertTable(m, m->GetPrimaryStoryThreadSpan(), 1, 1, 0, 0, 0, 20, ClassID(kTextCellContentBoss),
                               kInvalidUID, false),
            kOutOfRangeError);
  EXPECT_EQ(utils->InsertTable(m, 0, 1, 1, 0, 0, 0, 20, ClassID(0x1234), kInvalidUID, false), kWrongItemError);
  EXPECT_EQ(utils->InsertTable(m, 0, 0, 1, 0, 0, 0, 20, ClassID(kTextCellContentBoss), kInvalidUID, false),
            kOutOfRangeError);
  EXPECT_EQ(zhost::Text::text(story(f)), before);
}

TEST_F(TableTest, MergedCellsAreIteratedOnceAtTheirAnchorAndGrowTheirLastRow) {
  UIDRef f = frame(PMRect(0, 0, 300, 400));
  UIDRef t = table(f, 0, 3, 4, 20);
  ASSERT_EQ(commands(t)->MergeCells(GridArea(1, 0, 3, 3)), kSuccess);
  InterfacePtr<ITableModel> m(query<ITableModel>(t));
  std::vector<GridAddress> cells;
  for (GridAddress a = m->GetFirstCell(); a.IsValid(); a = m->GetNextCell(a)) cells.push_back(a);
  EXPECT_EQ(cells, (std::vector<GridAddress>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 3}, {2, 3}}));
  // 52 points of text width: eight characters a line; four lines need 56 points, two rows give 40.
  ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(1, 0), "aaaaaaa bbbbbbb ccccccc ddd"));
  EXPECT_DOUBLE_EQ(rowHeight(t, 1), 20);
  EXPECT_DOUBLE_EQ(rowHeight(t, 2), 36);
  InterfacePtr<ITableFrame> frame0(query<ITableLayout>(t)->QueryNthFrame(0));
  EXPECT_EQ(frame0->GetCellBounds(GridAddress(2, 1)), PMRect(0, 20, 60, 76));
}

TEST_F(TableTest, TablesAreSavedAndReadBackAndDamagedTablesRefuseTheFile) {
  UIDRef f = frame(PMRect(0, 0, 300, 400));
  ASSERT_TRUE(zhost::Text::insert(story(f), 0, "ab"));
  UIDRef t = table(f, 1, 2, 2, 40, 1);
  zhost::TextTables::setCellText(t, GridAddress(2, 1), "last");
  commands(t)->MergeCells(GridArea(1, 0, 3, 1));
  Lines before = lines(f);
  std::filesystem::path file = folder / "tables.zdoc", again = folder / "again.zdoc";
  ASSERT_EQ(zhost::Documents::save(doc.db(), file.string()), kSuccess);
  UIDRef opened;
  ASSERT_EQ(zhost::Documents::open(file.string(), &opened), kSuccess);
  UIDRef copy(opened.GetDataBase(), t.GetUID());
  EXPECT_EQ(cell(copy, 2, 1), "last");
  EXPECT_EQ(query<ITableModel>(copy)->GetCellArea(GridAddress(2, 0)), GridArea(1, 0, 3, 1));
  UIDRef openedFrame(opened.GetDataBase(), f.GetUID());
  EXPECT_EQ(lines(openedFrame), before);
  ASSERT_EQ(zhost::Documents::save(opened.GetDataBase(), again.string()), kSuccess);
  EXPECT_EQ(read(file), read(again));
  // Tables whose pieces no longer fit together refuse the whole file.
  const std::string saved = read(file);
  // The n-th token of the first line that starts with the prefix, replaced.
  auto token = [&](const std::string& prefix, int n, const std::string& value) {
    std::string text = saved;
    size_t line = text.find("\n" + prefix);
    size_t at = line + 1 + prefix.size();
    for (int i = 0; i < n; ++i) at = text.find(' ', at) + 1;
    text.replace(at, text.find_first_of(" \n", at) - at, value);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"anchor no longer a table anchor", [&] {
         std::string text = saved;
         text.replace(text.find("\\u0016"), 6, "x");
         return text;
       }()},
      // The story's tables: count, model, anchor, number of cells, their spans.
      {"anchor moved", token("  impl 0x7F5B7 ", 2, "i:0")},
      {"cell text of no characters", token("  impl 0x7F5B7 ", 4, "i:0")},
      {"table of another class", token("  impl 0x7F5B7 ", 1, "u:1")},
      // The model: story, rows, columns, header and footer rows.
      {"too many rows", token("  impl 0x7F5B0 ", 1, "i:2147483647")},
      {"no body row", token("  impl 0x7F5B0 ", 3, "i:3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.text, saved);
    std::filesystem::path bad = folder / "bad.zdoc";
    std::ofstream(bad) << c.text;
    UIDRef none;
    EXPECT_EQ(zhost::Documents::open(bad.string(), &none), kFailure);
    EXPECT_EQ(none.GetDataBase(), nullptr);
  }
}

TEST_F(TableTest, ATaggedTableHasAnElementOverItsAnchorAndOneElementPerCell) {
  UIDRef f = frame(PMRect(0, 0, 300, 400));
  ASSERT_TRUE(zhost::Text::insert(story(f), 0, "ab"));
  UIDRef t = table(f, 1, 1, 2, 40);
  zhost::TextTables::setCellText(t, GridAddress(0, 1), "xyz");
  InterfacePtr<IXMLTableUtils> tables(utils<IXMLTableUtils>());
  XMLReference tableElement;
  // The story must be tagged first.
  EXPECT_EQ(tables->TagTable(t, WideString("ZOLTTABLE"), WideString("ZOLTREF"), &tableElement), kWrongItemError);
  XMLReference first;
  ASSERT_EQ(utils<IXMLElementCommands>()->CreateElement(WideString("p"), story(f), 0, 1, XMLReference(), 1, &first), kSuccess);
  TextIndex anchor = query<ITableTextContainer>(t)->GetTextStart();
  ASSERT_EQ(tables->TagTable(t, WideString("ZOLTTABLE"), WideString("ZOLTREF"), &tableElement), kSuccess);
  EXPECT_EQ(elementOf(t), tableElement);
  TextIndex s = 0, e = 0;
  InterfacePtr<IXMLUtils> xml(utils<IXMLUtils>());
  ASSERT_EQ(xml->GetElementMarkerPositions(tableElement, &s, &e), kSuccess);
  EXPECT_EQ(s, anchor);
  EXPECT_EQ(e, anchor + 2);
  // The cells' elements, in cell order; each is its cell's text what a story element is to a story.
  InterfacePtr<IIDXMLElement> te(tableElement.Instantiate());
  ASSERT_EQ(te->GetChildCount(), 2);
  XMLReference second = te->GetNthChild(1);
  EXPECT_EQ(elementOf(content(t, 0, 1)), second);
  EXPECT_EQ(InterfacePtr<IIDXMLElement>(second.Instantiate())->GetTagString().GetUTF8String(), "ZOLTREF");
  TextIndex at = cellStart(t, 0, 1);
  ASSERT_EQ(xml->GetElementMarkerPositions(second, &s, &e), kSuccess);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(at, at + 3));
  EXPECT_EQ(xml->GetElementAt(story(f), at + 1), second);
  InterfacePtr<IXMLReferenceData> holder(xml->QueryXMLReferenceData(story(f), at + 1));
  EXPECT_EQ(holder->GetReference(), second);
  // Text elements in a cell go under its element and stay within its text.
  XMLReference inner;
  ASSERT_EQ(utils<IXMLElementCommands>()->CreateElement(WideString("v"), story(f), at + 1, at + 2, second, 1, &inner),
            kSuccess);
  EXPECT_EQ(InterfacePtr<IIDXMLElement>(inner.Instantiate())->GetParent(), second);
  EXPECT_EQ(cell(t, 0, 1), "x\xEF\xBB\xBFy\xEF\xBB\xBFz");
  EXPECT_EQ(utils<IXMLElementCommands>()->CreateElement(WideString("w"), story(f), at - 1, at + 1, XMLReference(), 1,
                                                         nullptr),
            kOutOfRangeError);
  EXPECT_EQ(tables->TagTable(t, WideString("T"), WideString("C"), nullptr), kWrongItemError);
  // Deleting the table leaves its element, empty, between its markers; the cells' elements go.
  ASSERT_EQ(query<ITableCommands>(t)->DeleteTable(), kSuccess);
  const std::string marker = "\xEF\xBB\xBF";
  EXPECT_EQ(zhost::Text::text(story(f)), marker + "a" + marker + marker + marker + "b\r");
  InterfacePtr<IIDXMLElement> left(tableElement.Instantiate());
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->GetChildCount(), 0);
  EXPECT_EQ(second.Instantiate(), nullptr);
  // A table inserted there is tagged by that element, which keeps its attributes.
  ASSERT_EQ(utils<IXMLAttributeCommands>()->CreateAttribute(UIDRef(tableElement.GetDataBase(), tableElement.GetUID()), WideString("PV"),
                                                             WideString("v"), 1),
            kSuccess);
  // (The element's start marker now stands where the old anchor stood before tagging.)
  UIDRef again = table(f, anchor + 1, 1, 1, 40);
  ASSERT_EQ(query<ITableTextContainer>(again)->GetTextStart(), anchor + 1);
  ASSERT_EQ(tables->TagTable(again, WideString("T"), WideString("C"), nullptr), kSuccess);
  EXPECT_EQ(elementOf(again), tableElement);
  EXPECT_EQ(left->GetTagString().GetUTF8String(), "T");
  EXPECT_EQ(left->GetAttributeValue(PMString("PV")).GetUTF8String(), "v");
  EXPECT_EQ(left->GetChildCount(), 1);
  // A delete that takes its start marker too takes the whole element.
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(f)->DeleteCmd(anchor, 2))), kSuccess);
  EXPECT_EQ(zhost::Text::text(story(f)), marker + "a" + marker + "b\r");
  EXPECT_EQ(tableElement.Instantiate(), nullptr);
}

TEST_F(TableTest, CopiesOfTextCarryTheirTablesIntoOtherStoriesAndThreads) {
  UIDRef a = frame(PMRect(0, 0, 300, 200)), b = frame(PMRect(400, 0, 700, 200));
  ASSERT_TRUE(zhost::Text::insert(story(a), 0, "one"));
  UIDRef t = table(a, 1, 2, 2, 40, 1);
  commands(t)->MergeCells(GridArea(1, 0, 3, 1));
  zhost::TextTables::setCellText(t, GridAddress(2, 1), "copied");
  // A paste into another story makes a table of its own.
  InterfacePtr<ITextModel> ma(model(a));
  std::shared_ptr<TextScrap> scrap = ma->CopyRange(0, ma->GetPrimaryStoryThreadSpan());
  ASSERT_TRUE(scrap);
  ASSERT_EQ(run(InterfacePtr<ICommand>(cmds(b)->PasteCmd(0, scrap))), kSuccess);
  InterfacePtr<ITableUtils> tableUtils(utils<ITableUtils>());
  InterfacePtr<ITableModel> pasted(tableUtils->QueryTableModel(model(b), 1));
  ASSERT_TRUE(pasted);
  UIDRef copy = ::GetUIDRef(pasted.get());
  EXPECT_NE(copy, t);
  EXPECT_EQ(cell(copy, 2, 1), "copied");
  EXPECT_EQ(pasted->GetCellArea(GridAddress(2, 0)), GridArea(1, 0, 3, 1));
  EXPECT_EQ(pasted->GetHeaderRows(), RowRange(0, 1));
  // Copying a range of a cell's text, or across threads, copies text alone, or nothing.
  EXPECT_EQ(ma->CopyRange(cellStart(t, 0, 0) - 1, 2), nullptr);
  // Linking appends b's text with its table to a's story; b's story and its table go.
  ASSERT_TRUE(zhost::Text::link(a, b));
  EXPECT_FALSE(copy.GetDataBase()->IsValidUID(copy.GetUID()));
  InterfacePtr<ITextModel> joined(model(a));
  EXPECT_EQ(joined->GetPrimaryStoryThreadSpan(), 11);
  EXPECT_EQ(zhost::Text::text(story(a)).substr(0, 11), "o\x16ne\ro\x16ne\r\r");
  InterfacePtr<ITableModel> moved(tableUtils->QueryTableModel(joined, 6));
  ASSERT_TRUE(moved);
  EXPECT_EQ(cell(::GetUIDRef(moved.get()), 2, 1), "copied");
  EXPECT_EQ(cell(t, 2, 1), "copied");
}

TEST_F(TableTest, CompositionAfterOneEditMatchesAFullComposition) {
  UIDRef a = frame(PMRect(0, 0, 120, 120)), b = frame(PMRect(200, 0, 320, 120));
  ASSERT_TRUE(zhost::Text::link(a, b));
  ASSERT_TRUE(zhost::Text::insert(story(a), 0, "one two three\rfour five six seven\reight"));
  UIDRef first = table(a, 14, 3, 2, 50, 1), second = table(a, 33, 2, 1, 80);
  InterfacePtr<IGeometry> geometry(query<IGeometry>(a));
  auto full = [&] {
    // Moving a frame and back composes everything again.
    PMRect r = geometry->GetPathBoundingBox();
    geometry->SetPathBoundingBox(PMRect(r.Left(), r.Top(), r.Right() + 6, r.Bottom()));
    lines(a);
    geometry->SetPathBoundingBox(r);
    return std::make_tuple(lines(a), columns(a), parts(first), parts(second));
  };
  struct Edit {
    const char* name;
    std::function<TextIndex()> at;
    const char* text;
  } edits[] = {
      {"a cell's text grows its row past the frame", [&] { return cellStart(first, 2, 1); }, "x y z w v u t"},
      {"body text before the tables", [] { return 3; }, " and more words"},
      {"a cell of the second table", [&] { return cellStart(second, 1, 0); }, "q"},
      {"a paragraph end before a table", [] { return 5; }, "\r"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(zhost::Text::insert(story(a), e.at(), std::string(e.text)));
    auto incremental = std::make_tuple(lines(a), columns(a), parts(first), parts(second));
    EXPECT_EQ(incremental, full());
  }
}

TEST_F(TableTest, PagesDrawTheStrokesAndCellTextsOfTableParts) {
  // The page spans the spread's (-306, -396) .. (306, 396); at 72 dpi one pixel is a point.
  UIDRef f = frame(PMRect(-300, -390, -100, -250));  // the table's top-left corner at (6, 6) on the page
  UIDRef t = table(f, 0, 2, 2, 40);
  zhost::TextTables::setCellText(t, GridAddress(0, 0), "MM");
  CellStrokeData heavy;
  heavy.sides = CellSides::kTop | CellSides::kInteriorVertical;
  heavy.weight = 2;
  ASSERT_EQ(commands(t)->ApplyCellStrokes(GridArea(0, 0, 2, 2), heavy), kSuccess);
  SnapshotUtilsEx snapshot(doc.at(doc.page(0)), 1, 1, 72, 72, 0, 1, false, false);
  ASSERT_EQ(snapshot.Draw(0, true, 0, 1, 0, nullptr, nullptr, 0), kSuccess);
  textfixture::Bytes xfer;
  {
    std::unique_ptr<zhost::ByteStream> stream = StreamUtil::CreateMemoryStreamWrite(&xfer, false, true);
    ASSERT_EQ(snapshot.ExportImageToJPEG(stream.get(), 0, 3, false), kSuccess);
  }
  DecodedJpeg image;
  ASSERT_TRUE(image.decode(xfer.bytes));
  auto darkest = [&](int left, int top, int right, int bottom) {
    int lo = 255;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) lo = std::min(lo, image.grey(x, y));
    return lo;
  };
  EXPECT_LT(darkest(30, 5, 60, 7), 128);    // the table's top edge
  EXPECT_LT(darkest(45, 15, 47, 40), 128);  // the edge between the columns
  EXPECT_LT(darkest(11, 12, 15, 20), 128);  // "M" in the first cell, 4 points in
  EXPECT_GT(darkest(55, 32, 80, 40), 200);  // the empty cell of the second row
}

TEST_F(TableTest, InsertedTablesTakeTheirStyleAndTheColumnWidthAndUndoAsOneStep) {
  UIDRef f = frame(PMRect(0, 0, 150, 300));
  ASSERT_TRUE(zhost::Text::insert(story(f), 0, "text"));
  AttributeBossList styled;
  styled[ClassID(kCellAttrInsetTopBoss)] = AttributeValue::Real(2);
  styled[ClassID(kRowAttrMaxHeightBoss)] = AttributeValue::Real(50);
  InterfacePtr<IDocument> document(query<IDocument>(doc.ref));
  UID style = zhost::TextTables::addTableStyle(UIDRef(doc.db(), document->GetDocWorkSpace()), "Grid", styled);
  EXPECT_EQ(utils<ITableStyleUtils>()->GetDefaultTableStyleUID(doc.db()), style);
  int32 entries = zhost::CommandProcessor::undoCount();
  UIDRef made;
  InterfacePtr<ITextModel> m(model(f));
  ASSERT_EQ(utils<ITableUtils>()->InsertTable(m, 4, 2, 3, 0, 0, 10, 0, ClassID(kTextCellContentBoss), style, false, &made),
            kSuccess);
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), entries + 1);
  // No width given: the 150-point column is shared.
  EXPECT_DOUBLE_EQ(query<ITableGeometry>(made)->GetColWidths(ColRange(0, 3)).ToDouble(), 150);
  AttributeBossList own, whole;
  own[ClassID(kCellAttrInsetTopBoss)] = AttributeValue::Real(6);
  whole[ClassID(kTableAttrStrokeOrderBoss)] = AttributeValue::Int(3);
  ASSERT_EQ(commands(made)->ApplyCellOverrides(GridArea(1, 1, 2, 2), own), kSuccess);
  ASSERT_EQ(commands(made)->ApplyTableOverrides(whole), kSuccess);
  InterfacePtr<ITableAttrAccessor> attributes(query<ITableAttrAccessor>(made));
  struct Case {
    GridAddress cell;
    uint32 attribute;
    double value;
  } cases[] = {{{1, 1}, kCellAttrInsetTopBoss, 6},  // the cell's own
               {{0, 0}, kCellAttrInsetTopBoss, 2},  // the style's
               {{0, 0}, kCellAttrInsetLeftBoss, 4}};  // the host's
  for (const Case& c : cases) {
    AttributeValue v;
    ASSERT_TRUE(attributes->GetCellValue(c.cell, ClassID(c.attribute), &v));
    EXPECT_DOUBLE_EQ(v.real.ToDouble(), c.value) << c.cell.row << "," << c.cell.col;
  }
  InterfacePtr<ITableAttrInt> order(
      static_cast<ITableAttrInt*>(attributes->QueryTableAttribute(ClassID(kTableAttrStrokeOrderBoss), PMIID(ITableAttrInt::kDefaultIID))));
  ASSERT_TRUE(order);
  EXPECT_EQ(order->Get(), 3);
  // Rows grow to their cells' needs (four lines: 2 + 48 + 4 points), within the style's maximum.
  zhost::TextTables::setCellText(made, GridAddress(0, 0), "a b c d e f g h i j k l m n");
  EXPECT_DOUBLE_EQ(rowHeight(made, 0), 50);
  EXPECT_DOUBLE_EQ(rowHeight(made, 1), 6 + 12 + 4);
  // Undo takes the table, its anchor and its cells' texts away.
  for (int32 i = zhost::CommandProcessor::undoCount(); i > entries; --i) ASSERT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(text(f), "text\r");
  EXPECT_FALSE(doc.db()->IsValidUID(made.GetUID()));
}

TEST_F(TableTest, FramesSetToTheirContentsHeightCountTableParts) {
  TextFrameOptions o;
  o.autoHeight = true;
  o.insets = PMRect(0, 5, 0, 5);
  UIDRef f = frame(PMRect(0, 0, 200, 30), o);
  ASSERT_TRUE(zhost::Text::insert(story(f), 0, "ab"));
  UIDRef t = table(f, 2, 2, 1, 50);
  // A line of 12 points and two rows of 20, between insets of 5.
  EXPECT_DOUBLE_EQ(query<IGeometry>(f)->GetPathBoundingBox().Height().ToDouble(), 5 + 12 + 40 + 5);
  ASSERT_TRUE(zhost::TextTables::setCellText(t, GridAddress(1, 0), "x\ry"));
  EXPECT_DOUBLE_EQ(query<IGeometry>(f)->GetPathBoundingBox().Height().ToDouble(), 5 + 12 + 52 + 5);
}
}  // namespace
