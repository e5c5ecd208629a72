#pragma once
// Table tags in stand-in host stories, with tables from the stand-in server:
// one logged-on connection per test, a fresh document, the update counts
// emptied. A new tag stands in a frame's story; a placed table is a host
// table tagged as the presentation leaves it, processed through the table's
// own text as the table page item does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "../support/PageItemDocument.h"
#include "IIDXMLElement.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "ITextFrame.h"
#include "dtpPageItemIDData.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemText.h"
#include "dtpTable.h"
#include "dtpTableRef.h"
#include "dtpUpdateCounts.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTableHelper.h"
#include "inZOLTPageItemTextHelper.h"
#include "inZOLTTablePageItemHelper.h"

// A text item whose pass state a test sets.
class PresentItem : public dtpPageItemText {
 public:
  PresentItem(dtpPageItemHelper* helper, dtpPageItemTextHelper* textHelper)
      : dtpPageItemText(helper, textHelper, nullptr) {}
  using dtpPageItemText::fContext;
  using dtpPageItemText::fNewObject;
  using dtpPageItemText::fState;
};

class TablePresentTest : public dtpLogonTestFixture {
 protected:
  // The sample catalogue's table of the Spade: three rows of two cells.
  static constexpr const char* kSpade = "P-SPADE";
  static constexpr const char* kSpecifications = "Specifications";

  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({{"dtpTableRef", "finest"}, {sourceCategory("generic/dtpPageItemTableCompare.cpp"), "finest"}});
    ASSERT_TRUE(logon());
    dtpUpdateCounts::resetForTesting();
    doc = std::make_unique<PageItemDocument>("tablepresent");
  }
  void TearDown() override {
    item.reset();
    tableHelper.reset();
    doc.reset();
    dtpUpdateCounts::resetForTesting();
    dtpLogonTestFixture::TearDown();
  }

  // The page spans (-306, -396) to (306, 396); its one column ends 36 points above the page's bottom.
  static constexpr double kColumnBottom = 360;

  // A frame holding the text and the item over it.
  PresentItem& story(const std::string& text, const PMRect& bounds = PMRect(-270, -360, 270, 300)) {
    frame = zhost::Text::createTextFrame(doc->spreadLayer(), bounds, {});
    storyTagged = false;
    if (!text.empty()) zhost::Text::insert(zhost::Text::story(frame), 0, text);
    item = std::make_unique<PresentItem>(new inZOLTPageItemHelper(frame), new inZOLTPageItemTextHelper(frame));
    return *item;
  }

  // The tag element of a table of the object; placed is its PV.
  static dtpXMLElement tag(const std::string& tableType, const std::string& object = kSpade,
                           const std::wstring& placed = {}) {
    dtpXMLElement element;
    element.setName(L"ZOLTTABLE");
    element.setAttribute(L"C", L"EN");
    element.setAttribute(L"O", dtpZOLTStringUtils::fromUTF8(object));
    element.setAttribute(L"OT", L"Product");
    element.setAttribute(L"TT", dtpZOLTStringUtils::fromUTF8(tableType));
    element.setAttribute(L"W", L"Main");
    if (!placed.empty()) element.setAttribute(L"PV", placed);
    return element;
  }
  static std::string tagText(const dtpXMLElement& element) {
    return dtpZOLTStringUtils::toUTF8(dtpTableRef(element, nullptr).getTagText());
  }

  // What the server's table becomes once fetched for the item, as PV keeps it.
  std::wstring fetchedXML(const dtpXMLElement& element) {
    dtpTableRef ref(element, nullptr);
    dtpTable table;
    ref.getValueForRef(table, item.get());
    return table.toXML();
  }
  // A placed value of a table that names a mount plug-in.
  static std::wstring pluginTableXML() {
    dtpTable table;
    table.fTableType = dtpAttribID(L"Specifications");
    table.fMountPlugin = L"pagination";
    table.fColumns.resize(1);
    table.fColumns[0].fWidth = {3, 100, false};
    table.getRow(0).fCells.resize(1);
    return table.toXML();
  }

  // An iterator standing on the first tag of the frame's story.
  std::unique_ptr<dtpZOLTTextIterator> firstTag() {
    std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(item->getTextHelper());
    if (!iterator || iterator->next() == dtpZOLTTextIterator::kNoTag) return nullptr;
    return iterator;
  }

  // A host table of rows x columns at the index of the frame's story, tagged
  // with the element as a placed table is.
  UIDRef placedTable(const dtpXMLElement& element, TextIndex at, int32 rows, int32 columns) {
    UIDRef story = zhost::Text::story(frame);
    UIDRef table = zhost::TextTables::insertTable(story, at, rows, columns, 20, 60);
    EXPECT_NE(table, UIDRef());
    if (!storyTagged) doc->mark(story, doc->rootElement(), "Story");
    storyTagged = true;
    InterfacePtr<IXMLTableUtils> tagging(
        static_cast<IXMLTableUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLTableUtils::kDefaultIID))));
    XMLReference created;
    EXPECT_EQ(tagging->TagTable(table, WideString("ZOLTTABLE"), WideString("ZOLTREF"), &created), kSuccess);
    inZOLTPageItemTableHelper(table).setXMLElement(element);
    return table;
  }
  // The text item over a placed table's own text, as the table page item
  // makes it, with the table's iterator standing on it.
  std::unique_ptr<dtpZOLTTextIterator> overTable(const UIDRef& table) {
    tableHelper = std::make_unique<inZOLTPageItemTableHelper>(table);
    item = std::make_unique<PresentItem>(new inZOLTTablePageItemHelper(table), tableHelper->createTextHelper());
    return std::unique_ptr<dtpZOLTTextIterator>(tableHelper->createZOLTTextIterator());
  }

  // The frame's story without its final return and its tables' cell texts:
  // markers left out, a table anchor shown as '#'.
  std::string storyText() const {
    UIDRef story = zhost::Text::story(frame);
    InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
    const std::wstring all = dtpZOLTStringUtils::fromUTF8(zhost::Text::text(story));
    std::wstring shown;
    for (std::size_t i = 0; i + 1 < std::size_t(model->GetPrimaryStoryThreadSpan()) && i < all.size(); ++i)
      if (all[i] != L'\uFEFF') shown += all[i] == L'\x16' ? L'#' : all[i];
    return dtpZOLTStringUtils::toUTF8(shown);
  }
  // Rows and columns of every table of the frame's story, in anchor order.
  std::vector<std::pair<int32, int32>> tables() const {
    std::vector<std::pair<int32, int32>> found;
    UIDRef story = zhost::Text::story(frame);
    InterfacePtr<ITextModel> model(story, PMIID(ITextModel::kDefaultIID));
    InterfacePtr<ITableUtils> utils(
        static_cast<ITableUtils*>(UtilsBoss::QueryUtils(PMIID(ITableUtils::kDefaultIID))));
    for (TextIndex i = 0; i < model->GetPrimaryStoryThreadSpan(); ++i) {
      InterfacePtr<ITableModel> table(utils->QueryTableModel(model, i));
      InterfacePtr<ITableTextContainer> container(table, PMIID(ITableTextContainer::kDefaultIID));
      if (table && container && container->GetTextStart() == i)
        found.emplace_back(table->GetTotalRows().count, table->GetTotalCols().count);
    }
    return found;
  }
  // The element of the table anchored at the index of the frame's story.
  XMLReference tableElementAt(TextIndex at) const {
    InterfacePtr<ITextModel> model(zhost::Text::story(frame), PMIID(ITextModel::kDefaultIID));
    InterfacePtr<ITableUtils> utils(
        static_cast<ITableUtils*>(UtilsBoss::QueryUtils(PMIID(ITableUtils::kDefaultIID))));
    InterfacePtr<IXMLReferenceData> data(utils->QueryTableModel(model, at), PMIID(IXMLReferenceData::kDefaultIID));
    return data ? data->GetReference() : XMLReference();
  }
  static int tableUpdates() { return dtpUpdateCounts::getInstance().getCount(dtpUpdateCounts::kTableUpdate); }
  bool logged(const std::string& part) {
    const std::string all = logText();
    const std::string fresh = all.substr(std::min(logSeen, all.size()));
    logSeen = all.size();
    return fresh.find(part) != std::string::npos;
  }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
  std::unique_ptr<inZOLTPageItemTableHelper> tableHelper;
  std::unique_ptr<PresentItem> item;
  std::size_t logSeen = 0;
  bool storyTagged = false;
};
