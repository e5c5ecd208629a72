#pragma once
// Tables in threaded text frames on the first spread (whose coordinates are the
// pasteboard's) for the host table helpers, with their log categories written
// to one file. Figures follow the stand-in's composer: a table starts at the
// top-left corner of its column, rows given a height of 30 points stay that
// high while their cells are empty (4 + 12 + 4 points of need).

#include <memory>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "CmdUtils.h"
#include "HostTesting.h"
#include "ITableCommands.h"
#include "ITableFrame.h"
#include "ITextFrame.h"
#include "InterfacePtr.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemText.h"
#include "inZOLTPageItemTableHelper.h"
#include "inZOLTTablePageItemHelper.h"

class TableHelperTest : public LogFileTest {
 protected:
  TableHelperTest()
      : LogFileTest("zolttablehelper", "table",
                    {{"inZOLTPageItemTableHelper", "debug"},
                     {sourceCategory("inZOLTPageItemTableHelper.cpp"), "debug"},
                     {sourceCategory("inZOLTTablePageItemHelper.cpp"), "debug"},
                     {"inZOLTTablePageItemHelper", "debug"},
                     {"dtpTableRef", "debug"}}) {}

  // The category of the entries a source file writes under its own name.
  static std::string sourceCategory(const char* file) {
    return std::string("indesign/logicCode/") + file;
  }

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("tables");
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }

  std::vector<UIDRef> threadedFrames(const std::vector<PMRect>& bounds) { return doc->threadedFrames(bounds); }
  static UIDRef story(const UIDRef& frame) { return zhost::Text::story(frame); }
  // A table at the story's index; rows 30 points high, columns 50 points wide.
  static UIDRef insertTable(const UIDRef& frame, int32 bodyRows, int32 columns, int32 headerRows = 0,
                            int32 footerRows = 0, TextIndex at = 0) {
    return zhost::TextTables::insertTable(story(frame), at, bodyRows, columns, 30.0, 50.0, headerRows, footerRows);
  }
  // The table frame of the table's part n.
  static UIDRef part(const UIDRef& table, int32 n) {
    InterfacePtr<ITableLayout> layout(table, PMIID(ITableLayout::kDefaultIID));
    return layout && n < layout->GetFrameCount() ? UIDRef(table.GetDataBase(), layout->GetNthFrameUID(n)) : UIDRef();
  }
  static int32 partCount(const UIDRef& table) {
    InterfacePtr<ITableLayout> layout(table, PMIID(ITableLayout::kDefaultIID));
    return layout ? layout->GetFrameCount() : 0;
  }
  static InterfacePtr<ITableModel> model(const UIDRef& table) { return InterfacePtr<ITableModel>(table); }
  static InterfacePtr<ITableCommands> commands(const UIDRef& table) { return InterfacePtr<ITableCommands>(table); }

  // The cell a cell text item stands for, a bad address for none.
  static GridAddress cellOf(const dtpPageItem* item) {
    auto* helper = item ? dynamic_cast<const inZOLTTablePageItemHelper*>(item->getPageItemHelper()) : nullptr;
    return helper ? GridAddress(helper->getCell().row, helper->getCell().column) : GridAddress();
  }
  static UIDRef itemOf(const dtpPageItem* item) {
    auto* helper = item ? dynamic_cast<const inZOLTTablePageItemHelper*>(item->getPageItemHelper()) : nullptr;
    return helper ? helper->getUIDRef() : UIDRef();
  }
  // Every cell the helper's iteration hands out, checking the current row and
  // column against each item and that each stays bound to the helper's binding.
  static std::vector<GridAddress> iterate(inZOLTPageItemTableHelper& helper, const UIDRef& binding) {
    std::vector<GridAddress> cells;
    for (std::unique_ptr<dtpPageItemText> item(helper.firstItem()); item; item.reset(helper.nextItem())) {
      GridAddress cell = cellOf(item.get());
      EXPECT_EQ(GridAddress(helper.getCurrentRow(), helper.getCurrentColumn()), cell);
      EXPECT_EQ(itemOf(item.get()), binding);
      cells.push_back(cell);
    }
    return cells;
  }
  static std::vector<GridAddress> rowsOf(int32 first, int32 end, int32 columns) {
    std::vector<GridAddress> cells;
    for (int32 r = first; r < end; ++r)
      for (int32 c = 0; c < columns; ++c) cells.emplace_back(r, c);
    return cells;
  }

  // A dynamic setting of the log options, read again at once.
  void setDynamicConfig(const std::string& name, const std::string& value) {
    std::filesystem::path options = processFolder() / "inZOLTLogOptions.xml";
    std::string text = readFile(options);
    text.insert(text.rfind("</dtpLogOptions>"),
                "<dtpDynamicConfig name=\"" + name + "\" value=\"" + value + "\" />\n");
    std::ofstream(options) << text;
    dtpLog::getInstance().loadOptions(true);
  }

  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }
  static int32 undoCount() { return zhost::CommandProcessor::undoCount(); }
  static void undo() { zhost::CommandProcessor::undo(); }

  std::unique_ptr<PageItemDocument> doc;
};

// Runs the change inside one command sequence, as the table item's callers do.
template <class F>
void inSequence(F change) {
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  change();
  CmdUtils::EndCommandSequence(sequence);
}

inline std::ostream& operator<<(std::ostream& out, const GridAddress& a) {
  return out << "(" << a.row << "," << a.col << ")";
}
