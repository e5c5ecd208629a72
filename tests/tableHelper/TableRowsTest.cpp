// Rows and columns of a placed table: sizes, rows appended while a grid is
// placed, deleted rows, header and footer rows, row keeps and the row maximum
// of tall pages; every change is undone with the caller's sequence.

#include <functional>

#include "HostRegistry.h"
#include "IIDXMLElement.h"
#include "ILayout.h"
#include "IZOLTTableData.h"
#include "TableHelperFixture.h"
#include "dtpTable.h"
#include "dtpXMLElement.h"

namespace {
// These tests change a placed table through its helper and read the result back through the
// helper, the table model or the row attributes. The changes mostly run through inSequence, so
// that one undo takes back one change. The functions here read what the helper does not answer
// itself: row attributes, whether a row overrides them, and the alerts raised. The frame is 300
// points wide and 700 high, so the tables placed in it, at most five rows of 30 points at first,
// fit without running on.
const PMRect kFrame(0, 0, 300, 700);

double rowReal(const UIDRef& table, int32 row, uint32 attribute) {
  InterfacePtr<ITableAttrAccessor> accessor(table, PMIID(ITableAttrAccessor::kDefaultIID));
  AttributeValue value;
  // The -1 marks a row or attribute without a value, which keeps it apart from a real 0.
  return accessor->GetRowValue(row, ClassID(attribute), &value) ? value.real.ToDouble() : -1;
}
int32 rowInt(const UIDRef& table, int32 row, uint32 attribute) {
  InterfacePtr<ITableAttrAccessor> accessor(table, PMIID(ITableAttrAccessor::kDefaultIID));
  AttributeValue value;
  return accessor->GetRowValue(row, ClassID(attribute), &value) ? value.integer : -1;
}
bool rowOverrides(const UIDRef& table, int32 row, uint32 attribute) {
  InterfacePtr<ITableAttrAccessor> accessor(table, PMIID(ITableAttrAccessor::kDefaultIID));
  // Looks at the row's own overrides, because GetRowValue can also answer for a row on which
  // nothing was set.
  return accessor->GetRowOverrides(row).count(ClassID(attribute)) != 0;
}
std::vector<std::string> alertTexts() {
  std::vector<std::string> texts;
  for (const zhost::AlertRecord& alert : zhost::testing::alerts()) texts.push_back(alert.text);
  return texts;
}
}  // namespace

TEST_F(TableHelperTest, RowsAndColumnsTakeTheirNewSizesAndGrowOnlyWhenAsked) {
  UIDRef frame = threadedFrames({kFrame})[0];
  UIDRef table = insertTable(frame, 3, 2);
  // Three lines of text need 4 + 36 + 4 points.
  ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(0, 0), "a\rb\rc"));
  // The helper is bound to the table model and kept through changes and undos, so its answers must
  // follow the table's present state.
  inZOLTPageItemTableHelper helper(table);
  ASSERT_DOUBLE_EQ(helper.getRowHeight(0), 44);

  const int32 undos = undoCount();
  // The end index is exclusive: 0 to 2 changes rows 0 and 1 and leaves row 2 at 30. Without
  // growing, row 0 takes the 20 points although its text needs 44.
  inSequence([&] { helper.resize(false, 0, 2, false, 20); });
  EXPECT_DOUBLE_EQ(helper.getRowHeight(0), 20);
  EXPECT_DOUBLE_EQ(helper.getRowHeight(1), 20);
  EXPECT_DOUBLE_EQ(helper.getRowHeight(2), 30);
  // With growing allowed the same 20 points are only a minimum, and the three lines of text push
  // row 0 back to 44.
  inSequence([&] { helper.resize(false, 0, 1, true, 20); });
  EXPECT_DOUBLE_EQ(helper.getRowHeight(0), 44);
  // The first argument selects columns instead of rows, so only column 1 goes from 50 to 80.
  inSequence([&] { helper.resize(true, 1, 2, true, 80); });
  EXPECT_DOUBLE_EQ(helper.getColWidth(0), 50);
  EXPECT_DOUBLE_EQ(helper.getColWidth(1), 80);
  // increaseSize adds to the present size: row 2 goes from 30 to 45, and column 0 from 50 to 60 in
  // the next call.
  inSequence([&] { helper.increaseSize(false, 2, 15); });
  inSequence([&] { helper.increaseSize(true, 0, 10); });
  EXPECT_DOUBLE_EQ(helper.getRowHeight(2), 45);
  EXPECT_DOUBLE_EQ(helper.getColWidth(0), 60);

  // Five sequences have to make five steps; the loop then unwinds them, last one first, to the
  // sizes before the first resize.
  ASSERT_EQ(undoCount(), undos + 5);
  for (int i = 0; i < 5; ++i) undo();
  EXPECT_DOUBLE_EQ(helper.getRowHeight(0), 44);
  EXPECT_DOUBLE_EQ(helper.getRowHeight(1), 30);
  EXPECT_DOUBLE_EQ(helper.getRowHeight(2), 30);
  EXPECT_DOUBLE_EQ(helper.getColWidth(0), 50);
  EXPECT_DOUBLE_EQ(helper.getColWidth(1), 50);
}

TEST_F(TableHelperTest, SizesOutsideTheTableAreLoggedAndAnswerZero) {
  UIDRef table = insertTable(threadedFrames({kFrame})[0], 5, 2);
  inZOLTPageItemTableHelper helper(table);
  EXPECT_EQ(helper.getNumRows(), 5);
  EXPECT_EQ(helper.getNumCols(), 2);
  // Row indexes run from 0 to 4, so 5 is the first one outside; the log names the range with its
  // exclusive end.
  EXPECT_DOUBLE_EQ(helper.getRowHeight(5), 0);
  EXPECT_TRUE(logged("Requested row not in table range 5 vs 0:5"));
  EXPECT_DOUBLE_EQ(helper.getColWidth(2), 0);
  EXPECT_TRUE(logged("invalid column 2 vs 2 on page index 0\n"));
  // The table's geometry has no width before the first column: no entry.
  EXPECT_DOUBLE_EQ(helper.getColWidth(-1), 0);
  // This works because the check of column 2 has already taken its entry out of the log; otherwise
  // that older entry would be found here.
  EXPECT_FALSE(logged("invalid column"));
}

TEST_F(TableHelperTest, HeaderRowsStartTheTableAndFooterRowsEndItOrAnAlertChangesNothing) {
  struct Case {
    const char* rows;
    bool footer;
    // Both ends are inclusive, unlike the ranges of resize and deleteRows: 0 to 0 makes one header
    // row, 2 to 3 makes two footer rows.
    int32 first, last;
    int32 headerRows, footerRows;  // afterwards
    const char* alert;             // empty: none
  };
  // A 4-row table; the header cases run on a table without header or footer,
  // the footer ones on a table with one header row.
  const Case cases[] = {
      {"all rows as header", false, 0, 3, 0, 0, "0xa7a00kZOLTTableHeaderInvalid"},
      {"header not at the top", false, 1, 2, 0, 0, "0xa7a00kZOLTTableHeaderInvalid"},
      {"first row", false, 0, 0, 1, 0, ""},
      {"first two rows", false, 0, 1, 2, 0, ""},
      {"last two rows", true, 2, 3, 1, 2, ""},
      {"not the last row", true, 2, 2, 1, 0, "0xa7a00kZOLTTableFooterInvalid"},
      {"into the header", true, 0, 3, 1, 0, "0xa7a00kZOLTTableFooterInvalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    doc = std::make_unique<PageItemDocument>("tables");
    zhost::testing::clearAlerts();
    // Three body rows and one header row again make four, and the header counts in the indexes: it
    // is row 0, which is why a footer from 0 to 3 runs into it.
    UIDRef table = c.footer ? insertTable(threadedFrames({kFrame})[0], 3, 1, 1)
                            : insertTable(threadedFrames({kFrame})[0], 4, 1);
    inZOLTPageItemTableHelper helper(table);
    const int32 undos = undoCount();
    inSequence([&] { c.footer ? helper.setFooter(c.first, c.last) : helper.setHeader(c.first, c.last); });
    EXPECT_EQ(model(table)->GetHeaderRows().count, c.headerRows);
    EXPECT_EQ(model(table)->GetFooterRows().count, c.footerRows);
    // Rows are converted, not added, so the total stays at four whether the call succeeds or is
    // refused.
    EXPECT_EQ(model(table)->GetTotalRows().count, 4);
    EXPECT_EQ(alertTexts(), *c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    if (*c.alert) continue;
    ASSERT_EQ(undoCount(), undos + 1);
    undo();
    // The undo takes back only the helper's change; the header row that the footer cases started
    // with remains.
    EXPECT_EQ(model(table)->GetHeaderRows().count, c.footer ? 1 : 0);
    EXPECT_EQ(model(table)->GetFooterRows().count, 0);
  }
}

// A failed table command is reported through the assertion reporter, under the
// name of the host piece that failed.
TEST_F(TableHelperTest, FailedTableCommandsAreLoggedWithoutAnAlertAndTheLaterStepsStillRun) {
  struct Case {
    const char* what;
    // Takes the helper as a parameter, since each case gets a new document, table and helper.
    std::function<void(inZOLTPageItemTableHelper&)> run;
    const char* logged;
    bool autoGrowSet;  // on row 0 afterwards: a failed height still sets whether the row grows
  };
  const Case cases[] = {
      {"rows of a negative height", [](auto& h) { h.resize(false, 0, 1, false, -5); }, "resize, tableCommands",
       true},
      {"columns past the table", [](auto& h) { h.resize(true, 5, 6, true, 10); }, "resize, tableCommands",
       false},
      {"rows deleted past the table", [](auto& h) { h.deleteRows(5, 7); }, "deleteRows, tableCommands", false},
      {"a kept row past the table", [](auto& h) { h.setKeepNext(9); }, "setKeepNext, rowKeeps", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = std::make_unique<PageItemDocument>("tables");
    zhost::testing::clearAlerts();
    UIDRef table = insertTable(threadedFrames({kFrame})[0], 3, 2);
    inZOLTPageItemTableHelper helper(table);
    // The failing call runs inside a sequence as well, so the checks below see the state after
    // that sequence has ended.
    inSequence([&] { c.run(helper); });
    EXPECT_TRUE(logged(c.logged));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{});
    // The failure must not stay behind as the global error code, where later commands of the host
    // would meet it.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(helper.getNumRows(), 3);
    // Tests that an override exists, not its value. Only the first case addresses row 0, so the
    // others must leave it without one.
    EXPECT_EQ(rowOverrides(table, 0, kRowAttrAutoGrowBoss), c.autoGrowSet);
  }
}

TEST_F(TableHelperTest, DeletedRowsGoWithTheirCellsAndComeBackWithUndo) {
  UIDRef table = insertTable(threadedFrames({kFrame})[0], 5, 1);
  // The rows hold a, b, c, d and e, so a cell's text tells which original row now stands at an
  // index.
  for (int32 r = 0; r < 5; ++r) zhost::TextTables::setCellText(table, GridAddress(r, 0), std::string(1, char('a' + r)));
  inZOLTPageItemTableHelper helper(table);
  const int32 undos = undoCount();
  // With an exclusive end, 3 to 3 is an empty range: nothing is deleted, and the sequence around
  // it leaves no undo step.
  inSequence([&] { helper.deleteRows(3, 3); });
  EXPECT_EQ(undoCount(), undos);
  // Removes rows 1 and 2, that is b and c; d moves up to index 1 and three rows are left.
  inSequence([&] { helper.deleteRows(1, 3); });
  ASSERT_EQ(helper.getNumRows(), 3);
  EXPECT_EQ(zhost::TextTables::cellText(table, GridAddress(1, 0)), "d");
  EXPECT_TRUE(logged("Deleting rows from table 2.\n"));
  undo();
  ASSERT_EQ(helper.getNumRows(), 5);
  EXPECT_EQ(zhost::TextTables::cellText(table, GridAddress(1, 0)), "b");
}

TEST_F(TableHelperTest, AKeptRowStaysWithTheNextOne) {
  UIDRef table = insertTable(threadedFrames({kFrame})[0], 3, 1);
  inZOLTPageItemTableHelper helper(table);
  inSequence([&] { helper.setKeepNext(1); });
  // The neighbours answer 0 and not -1: the attribute has a value there too, and only row 1 is
  // switched on.
  EXPECT_EQ(rowInt(table, 0, kRowAttrKeepWithNextBoss), 0);
  EXPECT_EQ(rowInt(table, 1, kRowAttrKeepWithNextBoss), 1);
  EXPECT_EQ(rowInt(table, 2, kRowAttrKeepWithNextBoss), 0);
  undo();
  EXPECT_EQ(rowInt(table, 1, kRowAttrKeepWithNextBoss), 0);
}

TEST_F(TableHelperTest, RowsOfPagesTallerThan600PointsAreCappedAtTheLiveHeight) {
  struct Case {
    // What decides is the height less 36 points, and 600 itself is not enough: 636 gives 600 and
    // no cap, 636.5 gives 600.5 and a cap of 600.5, 792 gives 756.
    double pageHeight;  // the live height starts below the top margin of 36 points
    const char* disabled;
    double maximum;  // 0: no override
  };
  const Case cases[] = {
      {636, nullptr, 0},
      {636.5, nullptr, 600.5},
      {792, nullptr, 756},
      {792, "false", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pageHeight << (c.disabled ? " disabled" : ""));
    doc = std::make_unique<PageItemDocument>("tables");
    // The setting is written into the options file and not taken out between cases, so a case that
    // uses it has to come after those that run without it.
    if (c.disabled) setDynamicConfig("disableMaxRowSizeAdjustment", c.disabled);
    InterfacePtr<ICommand> size(CmdUtils::CreateCommand(ClassID(kSetPageSizeCmdBoss)));
    // The size is changed before the table exists, so the helper meets the new page height from
    // its first call.
    InterfacePtr<IPageSizeCmdData>(size, PMIID(IPageSizeCmdData::kDefaultIID))->Set(612, c.pageHeight);
    size->SetItemList(UIDList(doc->doc));
    ASSERT_EQ(CmdUtils::ProcessCommand(size), kSuccess);
    UIDRef table = insertTable(threadedFrames({PMRect(-250, -300, 50, 0)})[0], 3, 1);
    inZOLTPageItemTableHelper helper(table);

    // The end is exclusive here too: rows 1 and 2 are treated and row 0 must stay without a
    // maximum.
    inSequence([&] { helper.adjustMaxRowSize(1, 3); });
    EXPECT_FALSE(rowOverrides(table, 0, kRowAttrMaxHeightBoss));
    for (int32 r = 1; r < 3; ++r) {
      EXPECT_EQ(rowOverrides(table, r, kRowAttrMaxHeightBoss), c.maximum > 0);
      if (c.maximum > 0) {
        EXPECT_DOUBLE_EQ(rowReal(table, r, kRowAttrMaxHeightBoss), c.maximum);
      }
    }
    const double live = c.pageHeight - 36;
    // The comparison is strict: on a page of 636 points a height of 600 still fits and 600.5 does
    // not. It holds in every case, whether or not rows were capped.
    EXPECT_TRUE(helper.exceedsPageHeight(live + 0.5));
    EXPECT_FALSE(helper.exceedsPageHeight(live));
  }
}

namespace {
// What another plug-in's table-data extension was told.
class RecordingTableData : public CPMUnknown<IZOLTTableData> {
 public:
  explicit RecordingTableData(IPMUnknown* boss) : CPMUnknown(boss) {}
  void tableInserted() override { calls.push_back("inserted"); }
  void setCellData(int32, int32, const std::wstring&, int32, int32, const std::wstring&, const std::wstring&,
                   const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&, int32, bool,
                   const std::wstring&, int32, int32) override {
    calls.push_back("cell");
  }
  void tableChanged() override { calls.push_back("changed"); }
  // Static because the host creates the object through the factory below and the test holds no
  // pointer to it. The list therefore outlives a single object and is cleared before use.
  static inline std::vector<std::string> calls;
};
}  // namespace

TEST_F(TableHelperTest, TheTableDataExtensionHearsOfAppendedRowsWhenATableCarriesIt) {
  UIDRef table = insertTable(threadedFrames({kFrame})[0], 3, 1);
  inZOLTPageItemTableHelper helper(table);
  RecordingTableData::calls.clear();
  // No extension is registered yet, so the height is set without anyone being told.
  helper.setHeight(12);
  EXPECT_TRUE(RecordingTableData::calls.empty());

  zhost::PlugInResources extension;
  extension.implementations.push_back(
      {ImplementationID(0xA7910), "RecordingTableData",
       [](IPMUnknown* boss) -> zhost::HostImplementation* { return new RecordingTableData(boss); }});
  // The interface is attached to the class of table models, to which the table placed above
  // already belongs.
  extension.classes.push_back(
      {ClassID(kTableModelBoss), "", {{PMIID(IZOLTTableData::kDefaultIID), ImplementationID(0xA7910)}}, true});
  ASSERT_TRUE(zhost::HostRegistry::instance().registerPlugIn(extension, PluginID(0xA7900), "table data"));
  // The same helper is used again, though it was made before the registration, so it must not have
  // settled at construction that there is no extension. Exactly one call is expected, with no
  // report of an insertion or of cell data.
  helper.setHeight(12);
  EXPECT_EQ(RecordingTableData::calls, std::vector<std::string>{"changed"});
}

TEST_F(TableHelperTest, AColumnTakesTheWidthOfItsWidestSingleColumnCellText) {
  UIDRef table = insertTable(threadedFrames({kFrame})[0], 3, 3);
  ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(0, 0), "abc"));
  ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(1, 0), "abcdefgh"));
  ASSERT_TRUE(zhost::TextTables::setCellText(table, GridAddress(2, 1), "a much longer text"));
  // Merges columns 1 and 2 in each row, the right edge 3 being exclusive. This leaves column 1
  // without any single-column cell and column 2 without a cell of its own.
  for (int32 r = 0; r < 3; ++r) ASSERT_EQ(commands(table)->MergeCells(GridArea(r, 1, r + 1, 3)), kSuccess);
  inZOLTPageItemTableHelper helper(table);

  struct Case {
    int32 column;
    // The width the call returns and the width the column has afterwards. They differ when no cell
    // counts: the call answers 0 and the column keeps its 50 points instead of collapsing.
    double used, width;
  };
  const Case cases[] = {
      {0, 8 * 6, 8 * 6},  // six points a character
      {1, 0, 50},         // every cell of it spans two columns
      {2, 0, 50},         // covered by cells anchored in column 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // For column 0 the eight characters of row 1 win over the three of row 0: 48 points against
    // 18, so the column shrinks from 50 to 48.
    EXPECT_DOUBLE_EQ(helper.setColumnWidthToUsed(c.column), c.used);
    EXPECT_DOUBLE_EQ(helper.getColWidth(c.column), c.width);
  }
}
