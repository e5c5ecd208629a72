#pragma once
// A document with one text frame whose story holds tables, for the cell text
// helper and the table operations of the text helpers, with their log
// categories written to one file.

#include <memory>
#include <string>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "IIDXMLElement.h"
#include "ITableCommands.h"
#include "ITableFrame.h"
#include "ITableModel.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "IXMLUtils.h"
#include "InterfacePtr.h"
#include "dtpPageItemIDData.h"
#include "dtpXMLElement.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemTextTableCellHelper.h"

using CellHelper = inZOLTPageItemTextTableCellHelper;

class TableCellTest : public LogFileTest {
 protected:
  TableCellTest()
      : TableCellTest({{"inZOLTPageItemTextTableCellHelper", "finest"},
                       {"inZOLTPageItemBaseTextHelper", "debug"},
                       {"indesign/logicCode/inZOLTPageItemTextTableCellHelper.cpp", "info"},
                       {"indesign/logicCode/inZOLTPageItemTextTableCellHelperContent.cpp", "warning"}}) {}
  explicit TableCellTest(Rules rules) : LogFileTest("zolttablecell", "cells", std::move(rules)) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("cells");
    frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 400, 600));
    story = zhost::Text::story(frame);
    zhost::Text::insert(story, 0, std::string("ab"));
  }
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }

  // A table of rows x columns (rows 20 points high, columns 60 wide) anchored at the index.
  UIDRef table(int32 rows, int32 columns, TextIndex at = 1) {
    return zhost::TextTables::insertTable(story, at, rows, columns, 20, 60);
  }
  static std::string cellText(const UIDRef& table, int32 row, int32 column) {
    return zhost::TextTables::cellText(table, GridAddress(row, column));
  }
  static std::string storyText(const UIDRef& story) { return zhost::Text::text(story); }
  // The element of a cell: tag and attributes; empty when the cell has none.
  static dtpXMLElement cellElement(const UIDRef& table, int32 row, int32 column) {
    return CellHelper(table, {row, column}).getFrameTextRef();
  }
  static dtpXMLElement element(const XMLReference& reference) {
    InterfacePtr<IIDXMLElement> host(reference.Instantiate());
    dtpXMLElement copy;
    inZOLTLogicUtils::getElementAttributes(copy, host);
    return copy;
  }
  static XMLReference tableElement(const UIDRef& table) {
    InterfacePtr<IXMLReferenceData> data(table, PMIID(IXMLReferenceData::kDefaultIID));
    return data ? data->GetReference() : XMLReference();
  }
  // The children of an element, as tag name and attributes each.
  static std::vector<dtpXMLElement> children(const XMLReference& parent) {
    std::vector<dtpXMLElement> result;
    InterfacePtr<IIDXMLElement> host(parent.Instantiate());
    for (int32 i = 0; host && i < host->GetChildCount(); ++i) result.push_back(element(host->GetNthChild(i)));
    return result;
  }
  static int32 undoCount() { return zhost::CommandProcessor::undoCount(); }
  static void undo() { zhost::CommandProcessor::undo(); }
  bool logged(const std::string& text) { return takeLog().find(text) != std::string::npos; }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
  UIDRef story;
};
