// The table-data extension another plug-in may add to table models: told of a
// table just inserted into its story, before its strokes are set, and of each
// cell placed or updated, with the cell's values, before the cell's text is set.

#include "CellTags.h"
#include "HostRegistry.h"
#include "IZOLTTableData.h"
#include "TableCellFixture.h"
#include "dtpPageItemTable.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTPageItemTextHelper.h"

namespace {
// What the extension was told, with what its table showed at the time.
class RecordingTableExtension : public CPMUnknown<IZOLTTableData> {
 public:
  explicit RecordingTableExtension(IPMUnknown* boss) : CPMUnknown(boss) {}
  // Asks the table model this extension sits on for its overrides. A stroke order already present
  // changes the recorded text, which makes a call that comes too late visible in the comparison.
  void tableInserted() override {
    InterfacePtr<ITableAttrAccessor> accessor(this, PMIID(ITableAttrAccessor::kDefaultIID));
    const bool stroked = accessor && accessor->GetTableOverrides().count(ClassID(kTableAttrStrokeOrderBoss)) != 0;
    calls.push_back(std::string("inserted") + (stroked ? " with its stroke order" : ""));
  }
  // Records the values passed in together with the text the cell holds at that moment, so one
  // string shows both the new content and whether it was written yet. The six style and rule names
  // are joined by five slashes; when all are empty, just the slashes remain.
  void setCellData(int32 row, int32 column, const std::wstring& content, int32 rowSpan, int32 colSpan,
                   const std::wstring& textStyle, const std::wstring& background, const std::wstring& ruleAbove,
                   const std::wstring& ruleBelow, const std::wstring& ruleLeft, const std::wstring& ruleRight,
                   int32 verticalJustification, bool originsHoldValues, const std::wstring& processingFlags,
                   int32 rotation, int32 storyDirection) override {
    auto u = [](const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); };
    calls.push_back("cell " + std::to_string(row) + "," + std::to_string(column) + " '" + u(content) + "' " +
                    std::to_string(rowSpan) + "x" + std::to_string(colSpan) + " " + u(textStyle) + "/" +
                    u(background) + "/" + u(ruleAbove) + "/" + u(ruleBelow) + "/" + u(ruleLeft) + "/" +
                    u(ruleRight) + " VJ " + std::to_string(verticalJustification) +
                    (originsHoldValues ? " values" : " no values") + " PF " + u(processingFlags) + " RO " +
                    std::to_string(rotation) + " SD " + std::to_string(storyDirection) + " text '" +
                    zhost::TextTables::cellText(::GetUIDRef(this), GridAddress(row, column)) + "'");
  }
  void tableChanged() override { calls.push_back("changed"); }
  // Static because the host creates the extension object through the factory and the test never
  // holds it. The list outlives a single test, so it has to be emptied before each use.
  static inline std::vector<std::string> calls;
};

// Adds the recording interface to the table model class under its own implementation ID. Call it
// before the operation to be observed; it also drops the calls of earlier tests.
void addTableExtension() {
  RecordingTableExtension::calls.clear();
  zhost::PlugInResources extension;
  extension.implementations.push_back(
      {ImplementationID(0xA7912), "RecordingTableExtension",
       [](IPMUnknown* boss) -> zhost::HostImplementation* { return new RecordingTableExtension(boss); }});
  extension.classes.push_back(
      {ClassID(kTableModelBoss), "", {{PMIID(IZOLTTableData::kDefaultIID), ImplementationID(0xA7912)}}, true});
  ASSERT_TRUE(zhost::HostRegistry::instance().registerPlugIn(extension, PluginID(0xA7900), "table data"));
}

dtpTable twoColumnGrid(int rows) {
  dtpTable table;
  table.fColumns.resize(2);
  for (dtpTable::Column& column : table.fColumns) column.fWidth = {3, 60, false};
  // Called for its side effect: asking for a row creates it.
  for (int r = 0; r < rows; ++r) table.getRow(r);
  return table;
}
}  // namespace

TEST_F(TableCellTest, TheTableDataExtensionHearsOfANewTableBeforeItsStrokesAreSet) {
  addTableExtension();
  inZOLTPageItemTextHelper text(frame);
  // All three rows are placed with stroke kind 2, because a fragment that leaves rows out gets no
  // stroke order at all and would prove nothing about the order of the steps.
  std::unique_ptr<dtpPageItemTable> item(text.insertTableFragment(twoColumnGrid(3), 1, 3, 2));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(RecordingTableExtension::calls, std::vector<std::string>{"inserted"});
}

TEST_F(TableCellTest, TheTableDataExtensionHearsOfEachCellWrittenBeforeItsText) {
  // The table exists before the extension is registered, so its insertion is not recorded, yet the
  // later cell calls still reach the extension.
  UIDRef t = table(2, 2);
  addTableExtension();
  dtpTable::Cell record;
  record.fContent = L"abc";
  record.fVJust = 1;
  record.fProcessingFlags = L"pf";
  record.fStoryDirection = 0;
  CellHelper(t, {1, 0}).setTableCellData(record, tableTag(), dtpTable(), nullptr);
  EXPECT_EQ(cellText(t, 1, 0), "abc");
  record.fContent = L"abd";
  // The first flag forces the update. The second record then shows the new content abd beside the
  // old text abc, since the extension is told before the text is replaced.
  CellHelper(t, {1, 0}).updateTableCell(record, tableTag(), dtpTable(), nullptr, CellHelper::UpdateFlags{true});
  EXPECT_EQ(RecordingTableExtension::calls,
            (std::vector<std::string>{"cell 1,0 'abc' 1x1 ///// VJ 1 no values PF pf RO 0 SD 0 text ''",
                                      "cell 1,0 'abd' 1x1 ///// VJ 1 no values PF pf RO 0 SD 0 text 'abc'"}));
}
