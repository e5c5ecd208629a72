#pragma once
// Tables in threaded text frames on the first spread (whose coordinates are the
// pasteboard's) handled as table page items, with the item's log category
// written to one file. Figures follow the stand-in's composer: a table starts
// at the top-left corner of its column, a cell needs 4 + 12 points a line + 4,
// rows made 30 points high stay so while their cells need less.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "CmdUtils.h"
#include "HostTesting.h"
#include "IIDXMLElement.h"
#include "ITableCommands.h"
#include "ITableFrame.h"
#include "ITableModel.h"
#include "ITextFrame.h"
#include "InterfacePtr.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemText.h"
#include "dtpTable.h"
#include "dtpTableRef.h"
#include "dtpXMLElement.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemTableHelper.h"
#include "inZOLTTablePageItemHelper.h"

class TableItemTest : public LogFileTest {
 protected:
  TableItemTest()
      : LogFileTest("zolttableitem", "tableitem",
                    {{"dtpPageItemTable", "finest"},
                     {sourceCategory("dtpPageItemTable.cpp"), "finest"},
                     {sourceCategory("dtpPageItemTableUpdate.cpp"), "finest"}}) {}

  // The category of the entries a source file writes under its own name.
  static std::string sourceCategory(const char* file) {
    return std::string("generic/") + file;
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
  // A table at the story's start; rows 30 points high, columns 50 points wide.
  static UIDRef insertTable(const UIDRef& frame, int32 bodyRows, int32 columns) {
    return zhost::TextTables::insertTable(zhost::Text::story(frame), 0, bodyRows, columns, 30.0, 50.0);
  }
  // Gives the table (and its story) an element of its own with the attributes.
  void tagTable(const UIDRef& frame, const UIDRef& table,
                const std::vector<std::pair<std::wstring, std::wstring>>& attributes) {
    doc->mark(zhost::Text::story(frame), doc->rootElement(), "Story");
    InterfacePtr<IXMLTableUtils> tagging(
        static_cast<IXMLTableUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLTableUtils::kDefaultIID))));
    XMLReference created;
    ASSERT_EQ(tagging->TagTable(table, WideString("ZOLTTABLE"), WideString("ZOLTREF"), &created), kSuccess);
    inZOLTPageItemTableHelper(table).setXMLElement(tableElement(attributes));
  }
  static dtpXMLElement tableElement(const std::vector<std::pair<std::wstring, std::wstring>>& attributes) {
    dtpXMLElement element;
    element.setName(L"ZOLTTABLE");
    for (const auto& [name, value] : attributes) element.setAttribute(name, value);
    return element;
  }
  // The item the page factory makes for a table (or one of its table frames).
  static std::unique_ptr<dtpPageItemTable> tableItem(const UIDRef& table) {
    return std::unique_ptr<dtpPageItemTable>(
        dynamic_cast<dtpPageItemTable*>(inZOLTLogicUtils::createPageItem(table)));
  }
  static std::unique_ptr<dtpPageItemText> frameItem(const UIDRef& frame) {
    return std::unique_ptr<dtpPageItemText>(dynamic_cast<dtpPageItemText*>(inZOLTLogicUtils::createPageItem(frame)));
  }
  // The table frame of the table's part n.
  static UIDRef part(const UIDRef& table, int32 n) {
    InterfacePtr<ITableLayout> layout(table, PMIID(ITableLayout::kDefaultIID));
    return layout && n < layout->GetFrameCount() ? UIDRef(table.GetDataBase(), layout->GetNthFrameUID(n)) : UIDRef();
  }
  static double rowHeight(const UIDRef& table, int32 row) { return inZOLTPageItemTableHelper(table).getRowHeight(row); }
  static double colWidth(const UIDRef& table, int32 column) {
    return inZOLTPageItemTableHelper(table).getColWidth(column);
  }

  // The names of the undo entries made since the count was taken, oldest first.
  static std::vector<std::string> undoNamesSince(int32 count) {
    std::vector<std::string> names;
    for (int32 i = zhost::CommandProcessor::undoCount() - count - 1; i >= 0; --i)
      names.push_back(zhost::CommandProcessor::undoName(i).GetPlatformString());
    return names;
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

  std::unique_ptr<PageItemDocument> doc;
};

// A grid of body rows, each with the height given and no cells.
inline dtpTable gridOfRows(const std::vector<dtpTable::Dimension>& heights, int columns) {
  dtpTable grid;
  grid.fColumns.resize(size_t(columns));
  for (const dtpTable::Dimension& height : heights) {
    dtpTable::Row row;
    row.fHeight = height;
    grid.fRows.push_back(row);
  }
  return grid;
}
