// Writing a server cell into a placed table's cell: spans, attributes, text
// with its story references, and the update that rewrites only what changed.

#include "HostTesting.h"
#include "IPageItems.h"
#include "TableCellFixture.h"
#include "dtpCellOrigin.h"
#include "CellTags.h"

namespace {

// The end is exclusive: origin(1, 2) on "abc" covers just the "b". The defaults describe one
// product attribute, so tests name an attribute or object only where it matters.
dtpCellOrigin origin(int start, int end, const std::wstring& attribute = L"Name", const std::wstring& object = L"P1") {
  return dtpCellOrigin(dtpZOLTObjectRef(object, L"Product"), dtpAttribID(attribute), start, end, 1, L"", L"");
}

dtpTable::Cell textCell(const std::wstring& content, std::vector<dtpCellOrigin> origins) {
  dtpTable::Cell cell;
  cell.fContent = content;
  cell.fOrigins = std::move(origins);
  return cell;
}

// Reads the value back from the host's table, not from the record that was written. The caller
// picks the member that fits the attribute, integer or real.
AttributeValue cellValue(const UIDRef& table, int32 row, int32 column, uint32 attribute) {
  InterfacePtr<ITableAttrAccessor> accessor(table, PMIID(ITableAttrAccessor::kDefaultIID));
  AttributeValue value;
  accessor->GetCellValue(GridAddress(row, column), ClassID(attribute), &value);
  return value;
}
}  // namespace

TEST_F(TableCellTest, ContentWithOneInnerReferenceTagsOnlyThatPart) {
  UIDRef t = table(1, 1);
  CellHelper cell(t, {0, 0});
  // The origin ends at 2, before the end of the three characters, so it becomes a ZOLTREF element
  // inside the cell and the "a" and "c" around it stay plain text.
  cell.setTableCellData(textCell(L"abc", {origin(1, 2)}), tableTag(), dtpTable(), nullptr);

  EXPECT_EQ(element(tableElement(t)).name, L"ZOLTTABLE");
  int64_t start = 0, end = 0, storyEnd = 0;
  cell.getTextRange(start, end, storyEnd);
  EXPECT_EQ(cell.getText(start, end, false), L"abc");
  std::vector<dtpXMLElement> marked = children(cell.getFrameXMLReference());
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].name, L"ZOLTREF");
  EXPECT_EQ(marked[0].getAttributeRef(L"PV"), L"b");
  EXPECT_EQ(marked[0].getAttributeRef(L"O"), L"P1");
  // The context is taken from the table's tag, while the object and the attribute come from the
  // origin.
  EXPECT_EQ(marked[0].getAttributeRef(L"C"), L"ctx");
  EXPECT_EQ(marked[0].getAttributeRef(L"A"), L"Name");
  ASSERT_EQ(cell.getPageItemDataList().size(), 1u);
  EXPECT_EQ(cell.getPageItemDataList()[0].attribute.getID(), L"Name");
}

TEST_F(TableCellTest, ContentCoveredByItsReferencesTagsTheWholeCell) {
  struct Case {
    const char* name;
    std::vector<dtpCellOrigin> origins;
    std::wstring object;  // on the cell element
  };
  // A single origin that reaches the end of the five characters counts as covering the cell, even
  // when it starts at 2. Two origins do so as well, although 0 to 2 and 3 to 5 leave the space
  // between them uncovered; the cell then names no object, as its references have different ones.
  const Case cases[] = {
      {"one reference to the end", {origin(0, 5)}, L"P1"},
      {"one reference beyond the end", {origin(2, 9)}, L"P1"},
      {"two references", {origin(0, 2), origin(3, 5, L"Size", L"P2")}, L""},
      {"no reference", {}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef t = table(1, 1);
    CellHelper cell(t, {0, 0});
    cell.setTableCellData(textCell(L"ab cd", c.origins), tableTag(), dtpTable(), nullptr);
    EXPECT_EQ(cellText(t, 0, 0), "ab cd");
    dtpXMLElement reference = cell.getFrameTextRef();
    EXPECT_EQ(reference.getAttributeRef(L"PV"), L"ab cd");
    EXPECT_EQ(reference.getAttributeRef(L"O"), c.object);
    EXPECT_EQ(reference.getAttributeRef(L"W"), L"ws");
    // The attribute is written in all four cases, also when the record has no origin.
    EXPECT_TRUE(reference.hasAttribute(L"CELLORIGINS"));
    EXPECT_TRUE(children(cell.getFrameXMLReference()).empty());
  }
}

// Origins come from the server's reply: one that starts outside the content,
// or ends before it starts, still leaves the content once in the cell.
TEST_F(TableCellTest, AnOriginOutsideTheContentLeavesTheContentOnce) {
  struct Case {
    const char* name;
    dtpCellOrigin origin;
    std::wstring placed;  // PV of the reference inside
  };
  // The start is held within the content: -3 becomes 0, which leaves "ab" up to the end at 2, and
  // 9 becomes 5, behind the end at 3, which leaves nothing. For 4 to 2, joining the text before
  // the start, "ab c", to the text from the end, " cd", would give "ab c cd"; the check on the
  // whole text catches such a repeat.
  const Case cases[] = {
      {"a start before the content", origin(-3, 2), L"ab"},
      {"a start behind the content", origin(9, 3), L""},
      {"an end before the start", origin(4, 2), L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef t = table(1, 1);
    CellHelper cell(t, {0, 0});
    cell.setTableCellData(textCell(L"ab cd", {c.origin}), tableTag(), dtpTable(), nullptr);
    int64_t start = 0, end = 0, storyEnd = 0;
    cell.getTextRange(start, end, storyEnd);
    EXPECT_EQ(cell.getText(start, end, false), L"ab cd");
    std::vector<dtpXMLElement> marked = children(cell.getFrameXMLReference());
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].getAttributeRef(L"PV"), c.placed);
  }
}

TEST_F(TableCellTest, SpansAreCutToTheTableAndMergedWhereTheHostAllows) {
  // The warnings go under the writing file's own category: the helper's
  // category writes no warnings here.
  std::filesystem::path options = processFolder() / "inZOLTLogOptions.xml";
  std::string rules = readFile(options);
  const std::string helperRule = "category=\"inZOLTPageItemTextTableCellHelper\" level=\"finest\"";
  // Has to hold before the replacement: with the rule absent, find() gives npos and replace()
  // would throw.
  ASSERT_NE(rules.find(helperRule), std::string::npos);
  rules.replace(rules.find(helperRule), helperRule.size(),
                "category=\"inZOLTPageItemTextTableCellHelper\" level=\"error\"");
  // The temporary stream is closed at the end of this statement, so the new rules are in the file
  // before loadOptions() reads it.
  std::ofstream(options) << rules;
  dtpLog::getInstance().loadOptions(true);
  UIDRef t = table(3, 3);
  InterfacePtr<ITableModel> model(t, PMIID(ITableModel::kDefaultIID));
  InterfacePtr<ITableCommands> commands(t, PMIID(ITableCommands::kDefaultIID));
  // The last two numbers of an area are exclusive, so this joins rows 1 and 2 of column 2.
  ASSERT_EQ(commands->MergeCells(GridArea(1, 2, 3, 3)), kSuccess);
  takeLog();
  // Gives back just the log of its own write, because the log is emptied before the first call and
  // again by each takeLog().
  auto write = [&](int32 row, int32 column, int rowSpan, int colSpan) {
    dtpTable::Cell record = textCell(L"x", {});
    record.fRowSpan = rowSpan;
    record.fColSpan = colSpan;
    CellHelper(t, {row, column}).setTableCellData(record, tableTag(), dtpTable(), nullptr);
    return takeLog();
  };
  // The last row cannot span further: cut to one row, quietly.
  std::string log = write(2, 0, 3, 1);
  EXPECT_EQ(log.find("invalid"), std::string::npos) << log;
  EXPECT_EQ(model->GetCellArea(GridAddress(2, 0)), GridArea(2, 0, 3, 1));
  // A span of 0 inside the table becomes 1, with a warning.
  EXPECT_NE(write(0, 0, 0, 1).find("Table cell had invalid rowSpan 0/0"), std::string::npos);
  // Two rows by two columns: merged.
  write(0, 0, 2, 2);
  // Asking for a cell inside the span returns the area of the whole merged cell, so (1, 1) proves
  // the merge that was written at (0, 0).
  EXPECT_EQ(model->GetCellArea(GridAddress(1, 1)), GridArea(0, 0, 2, 2));
  // An area that would cut the merged cell of column 2 is left as it is; the content still goes in.
  UIDRef other = table(3, 3, 0);
  InterfacePtr<ITableCommands> otherCommands(other, PMIID(ITableCommands::kDefaultIID));
  // The merged cell takes rows 1 and 2 of columns 1 and 2. The write below at row 0, column 1
  // spans two rows and would take only the left part of its first row. The warning names the last
  // row and column inclusively, hence row 1/col 1.
  ASSERT_EQ(otherCommands->MergeCells(GridArea(1, 1, 3, 3)), kSuccess);
  takeLog();
  dtpTable::Cell record = textCell(L"kept", {});
  record.fRowSpan = 2;
  CellHelper(other, {0, 1}).setTableCellData(record, tableTag(), dtpTable(), nullptr);
  EXPECT_NE(takeLog().find("Cell merge is invalid, ignored top-left row 0/col 1, bottom-right row 1/col 1"),
            std::string::npos);
  EXPECT_EQ(cellText(other, 0, 1), "kept");
}

TEST_F(TableCellTest, CellAttributesComeFromTheRecord) {
  UIDRef t = table(2, 2);
  // The swatch has to exist before the write: the record gives the colour by name, and the cell
  // stores the UID of the swatch.
  UID red = zhost::PageItems::addSwatch(t.GetDataBase(), "Red");
  dtpTable::Cell record = textCell(L"v", {});
  record.fBackgroundColor = L"Red";
  record.fVJust = 2;
  record.fRotation = 90;
  record.fStoryDirection = 1;
  CellHelper(t, {0, 1}).setTableCellData(record, tableTag(), dtpTable(), nullptr);
  EXPECT_EQ(cellValue(t, 0, 1, kCellAttrFillColorBoss).integer, int32(red.Get()));
  EXPECT_EQ(cellValue(t, 0, 1, kCellAttrVertJustificationBoss).integer, 2);
  EXPECT_EQ(cellValue(t, 0, 1, kCellAttrRotationBoss).real.ToDouble(), 90);
  // The direction is translated, not copied: 1 in the record arrives as 2 in the cell, while the
  // justification above keeps its number.
  EXPECT_EQ(cellValue(t, 0, 1, kCellAttrForcedVerticalBoss).integer, 2);
  // Untouched cells keep the defaults.
  EXPECT_EQ(cellValue(t, 1, 1, kCellAttrVertJustificationBoss).integer, 0);

  // A colour the document lacks is reported once, however many cells name it.
  zhost::testing::clearAlerts();
  record.fBackgroundColor = L"NoSuchColour";
  CellHelper(t, {1, 0}).setTableCellData(record, tableTag(), dtpTable(), nullptr);
  CellHelper(t, {1, 1}).setTableCellData(record, tableTag(), dtpTable(), nullptr);
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_TRUE(logged("Color not found NoSuchColour"));
  // A missing colour does not hold back the content.
  EXPECT_EQ(cellText(t, 1, 1), "v");
}

TEST_F(TableCellTest, UpdatesRewriteOnlyWhatChanged) {
  using Flags = CellHelper::UpdateFlags;
  struct Case {
    const char* name;
    bool typed;
    std::wstring content;
    Flags flags;
    std::string text;      // the cell text afterwards
    std::wstring placed;   // PV afterwards
    std::wstring context;  // C afterwards: rewritten attributes take the new table's
  };
  // The flags stand for forced, keep a changed typed value, and version change, in this order.
  // Only the first case leaves the attributes alone. An unchanged typed cell still gets the new
  // context without any option, and a kept value holds on to its text and PV while its context is
  // renewed.
  const Case cases[] = {
      {"unchanged, no options", false, L"abc", {}, "abc", L"abc", L"ctx"},
      {"unchanged, version change", false, L"abc", {false, false, true}, "abc", L"abc", L"ctx2"},
      {"unchanged, forced", false, L"abc", {true, false, false}, "abc", L"abc", L"ctx2"},
      {"changed", false, L"xyz", {}, "xyz", L"xyz", L"ctx2"},
      {"typed, unchanged", true, L"abc", {}, "abc", L"abc", L"ctx2"},
      {"typed, changed, value kept", true, L"xyz", {false, true, false}, "abc", L"abc", L"ctx2"},
      {"typed, changed", true, L"xyz", {}, "xyz", L"xyz", L"ctx2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef t = table(1, 1);
    CellHelper cell(t, {0, 0});
    // The origin covers all three characters, so PV and C sit on the cell element itself, where
    // getFrameTextRef() reads them.
    cell.setTableCellData(textCell(L"abc", {origin(0, 3, L"")}), tableTag(), dtpTable(), nullptr);
    dtpXMLElement newer = tableTag();
    // The context is the one thing that differs from the first tag, so it shows whether the
    // attributes were rewritten even where the text stays "abc".
    newer.setAttribute(L"C", L"ctx2");
    dtpTable::Cell record = textCell(c.content, {origin(0, 3, L"")});
    record.fTyped = c.typed;
    cell.updateTableCell(record, newer, dtpTable(), nullptr, c.flags);
    EXPECT_EQ(cellText(t, 0, 0), c.text);
    EXPECT_EQ(cell.getFrameTextRef().getAttributeRef(L"PV"), c.placed);
    EXPECT_EQ(cell.getFrameTextRef().getAttributeRef(L"C"), c.context);
  }
}

TEST_F(TableCellTest, AnUntypedUpdateNeedsExactlyOneReference) {
  UIDRef t = table(1, 1);
  CellHelper cell(t, {0, 0});
  cell.setTableCellData(textCell(L"abc", {}), tableTag(), dtpTable(), nullptr);
  zhost::testing::clearAlerts();
  // The two origins cover "new" without a gap, so it is their number that gets the update refused.
  // The content differs and the update is forced, yet the cell keeps "abc" and the user gets one
  // alert.
  dtpTable::Cell record = textCell(L"new", {origin(0, 1), origin(1, 3)});
  record.fTyped = false;
  cell.updateTableCell(record, tableTag(), dtpTable(), nullptr, CellHelper::UpdateFlags{true, false, false});
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_TRUE(logged("inZOLTPageItemTextTableCellHelper::updateTableCell - each cell should have 1 reference"));
  EXPECT_EQ(cellText(t, 0, 0), "abc");
}
