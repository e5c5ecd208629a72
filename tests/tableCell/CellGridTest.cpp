// What a cell takes from the server table's grid and the caller's options:
// insets from the line styles, and updates steered by the update options.

#include "CellTags.h"
#include "TableCellFixture.h"
#include "dtpCellOrigin.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTDocDataHolder.h"

namespace {
// Reads the first cell only, so the tests that use it must put the cell they examine at row 0,
// column 0.
double cellInset(const UIDRef& table, uint32 attribute) {
  InterfacePtr<ITableAttrAccessor> accessor(table, PMIID(ITableAttrAccessor::kDefaultIID));
  AttributeValue value;
  accessor->GetCellValue(GridAddress(0, 0), ClassID(attribute), &value);
  return value.real.ToDouble();
}

dtpLineStyleMap::LineStyle insetStyle(const std::wstring& name, const std::wstring& left,
                                      const std::wstring& right) {
  dtpXMLElement st;
  st.name = L"ST";
  st.attributes = {{L"NA", name}, {L"WT", L"1"}, {L"LI", left}, {L"RI", right}};
  return dtpLineStyleMap::LineStyle(st);
}

// The single origin covers characters 0 to 3, which fits both contents used with it, "abc" and
// "xyz". A content of another length would need another range.
dtpTable::Cell gridTextCell(const std::wstring& content, bool typed) {
  dtpTable::Cell cell;
  cell.fContent = content;
  cell.fTyped = typed;
  cell.fOrigins = {dtpCellOrigin(dtpZOLTObjectRef(L"P1", L"Product"), dtpAttribID(L""), 0, 3, 1, L"", L"")};
  return cell;
}
}  // namespace

TEST_F(TableCellTest, InsetsComeFromTheGridsLineStyles) {
  struct Case {
    const char* name;
    std::wstring leftRule;  // of the cell
    double left, top, right, bottom;
  };
  // Defaults left 3, top 2, right 0, bottom 5; a right inset of 0 leaves the cell's own 1.5.
  const Case cases[] = {
      {"default insets", L"", 3, 2, 1.5, 5},
      {"the cell's left rule sets the left inset", L"Thick", 7, 2, 1.5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef t = table(1, 2);
    InterfacePtr<ITableCommands> commands(t, PMIID(ITableCommands::kDefaultIID));
    // The override is applied before the insets are set, so that a right inset of 1.5 afterwards
    // proves that the default of 0 did not overwrite it.
    ASSERT_EQ(commands->ApplyCellOverrides(GridArea(0, 0, 1, 2),
                                           {{ClassID(kCellAttrInsetRightBoss), AttributeValue::Real(1.5)}}),
              kSuccess);
    dtpZOLTDocDataHolder data;
    data.LS.LI = 3;
    data.LS.AI = 2;
    data.LS.BI = 5;
    // The left rule's inset away from the line is its right inset.
    data.LS.styles.push_back(insetStyle(L"Thick", L"1", L"7"));
    // The grid has the same shape as the table, one row by two columns, and the rule under test
    // sits on the cell the helper addresses.
    dtpTable grid;
    grid.fColumns.resize(2);
    grid.getRow(0).fCells.resize(2);
    grid.getRow(0).fCells[0].fRuleLeft = c.leftRule;
    grid.mergeEmpties();

    // In the first case "Thick" is defined but no edge names it, so the left inset is the default
    // 3. In the second the cell's left rule names it and the inset becomes 7, the style's "RI",
    // not 1, its "LI".
    CellHelper(t, {0, 0}).setTableCellInset(grid, data);
    EXPECT_DOUBLE_EQ(cellInset(t, kCellAttrInsetLeftBoss), c.left);
    EXPECT_DOUBLE_EQ(cellInset(t, kCellAttrInsetTopBoss), c.top);
    EXPECT_DOUBLE_EQ(cellInset(t, kCellAttrInsetRightBoss), c.right);
    EXPECT_DOUBLE_EQ(cellInset(t, kCellAttrInsetBottomBoss), c.bottom);
  }
}

// Text and attributes are checked apart, because an update may rewrite the reference while leaving
// the text as it was.
TEST_F(TableCellTest, AnUpdateFollowsTheCallersOptions) {
  struct Case {
    const char* name;
    bool typed;
    std::wstring content;
    // When false, a null pointer is passed and the three option values of the case are ignored.
    bool given;  // options passed at all
    bool forced, dontUpdateValue;
    int32_t versionChange;
    std::string text;      // the cell text afterwards
    std::wstring context;  // C afterwards: rewritten attributes take the new table's
  };
  // The first four cases keep the content, so only the context can tell whether anything was
  // rewritten: it stays "ctx" until a version change or forcing. The last two change a typed cell
  // to "xyz": with the value protected the text stays "abc" although the context moves on, and
  // forcing overrides the protection.
  const Case cases[] = {
      {"no options", false, L"abc", false, false, false, 0, "abc", L"ctx"},
      {"default options", false, L"abc", true, false, false, 0, "abc", L"ctx"},
      {"version change", false, L"abc", true, false, false, 2, "abc", L"ctx2"},
      {"forced", false, L"abc", true, true, false, 0, "abc", L"ctx2"},
      {"typed, changed, value kept", true, L"xyz", true, false, true, 0, "abc", L"ctx2"},
      {"typed, changed, value kept but forced", true, L"xyz", true, true, true, 0, "xyz", L"ctx2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDRef t = table(1, 1);
    CellHelper cell(t, {0, 0});
    // Gives every case the same starting point: text "abc" and a reference that carries the
    // context "ctx" of the first table tag.
    cell.setTableCellData(gridTextCell(L"abc", false), tableTag(), dtpTable(), nullptr);
    dtpXMLElement newer = tableTag();
    // The newer tag differs from the first in nothing but the context, so "ctx2" on the cell can
    // only come from the update.
    newer.setAttribute(L"C", L"ctx2");
    dtpUpdateOptions options;
    options.forced = c.forced;
    options.dontUpdateValue = c.dontUpdateValue;
    options.versionChange = c.versionChange;
    // Calling through the base class reaches the form of the update that takes options as a
    // pointer, which may be null. Other tests call the form that takes CellHelper::UpdateFlags.
    dtpPageItemTextHelper& helper = cell;
    helper.updateTableCell(gridTextCell(c.content, c.typed), newer, dtpTable(), nullptr, c.given ? &options : nullptr);
    EXPECT_EQ(cellText(t, 0, 0), c.text);
    EXPECT_EQ(cell.getFrameTextRef().getAttributeRef(L"C"), c.context);
  }
}

// The record has no origins, so no object can be named on the element. The context and the present
// value are still written, and later updates rely on that element being there.
TEST_F(TableCellTest, ACellWithoutReferencesHoldsItsTextUnderAnEmptyReference) {
  UIDRef t = table(1, 1);
  CellHelper cell(t, {0, 0});
  dtpTable::Cell record;
  record.fContent = L"plain";
  cell.setTableCellData(record, tableTag(), dtpTable(), nullptr);
  EXPECT_EQ(cellText(t, 0, 0), "plain");
  dtpXMLElement element = cell.getFrameTextRef();
  EXPECT_EQ(element.name, L"ZOLTREF");
  EXPECT_EQ(element.getAttributeRef(L"C"), L"ctx");
  EXPECT_EQ(element.getAttributeRef(L"PV"), L"plain");
  // The missing "O" is what marks the reference as empty; "C" and "PV" alone do not tell it from
  // one that points to an object.
  EXPECT_FALSE(element.hasAttribute(L"O"));
  // No inline element: the text is not tagged.
  EXPECT_TRUE(children(cell.getFrameXMLReference()).empty());

  // A typed update of such a cell replaces a changed text and keeps the empty reference.
  record.fContent = L"other";
  cell.updateTableCell(record, tableTag(), dtpTable(), nullptr, CellHelper::UpdateFlags());
  EXPECT_EQ(cellText(t, 0, 0), "other");
  // The stored value has to move together with the text. If "PV" stayed at "plain", the element
  // would no longer describe what the cell shows.
  EXPECT_EQ(cell.getFrameTextRef().getAttributeRef(L"PV"), L"other");
  EXPECT_FALSE(cell.getFrameTextRef().hasAttribute(L"O"));
}
