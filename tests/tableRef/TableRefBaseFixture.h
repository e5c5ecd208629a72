#pragma once
// Table references over stand-in host stories, with tables from the stand-in
// server: one logged-on connection per test, a fresh document and a text item
// over one frame whose placement record names a plan.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "../support/PageItemDocument.h"
#include "ITextFrame.h"
#include "dtpPageItemText.h"
#include "dtpTableRef.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"

// A text item whose pass flag a test sets.
class TableRefBaseItem : public dtpPageItemText {
 public:
  explicit TableRefBaseItem(const UIDRef& frame)
      : dtpPageItemText(new inZOLTPageItemHelper(frame), new inZOLTPageItemTextHelper(frame), nullptr) {}
  using dtpPageItemText::fPassFlag;
};

class TableRefBaseTest : public dtpLogonTestFixture {
 protected:
  using Attributes = std::map<std::wstring, std::wstring>;

  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({{"writeTableForUnitTest", "debug"}});
    ASSERT_TRUE(logon());
    doc = std::make_unique<PageItemDocument>("tableref");
  }
  void TearDown() override {
    item.reset();
    doc.reset();
    dtpLogonTestFixture::TearDown();
  }

  // A frame holding the text, placed under the plan, and the item over it.
  TableRefBaseItem& story(const std::string& text, const std::wstring& plan = L"") {
    frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(10, 20, 590, 400), {});
    if (!text.empty()) zhost::Text::insert(zhost::Text::story(frame), 0, text);
    doc->mark(frame, doc->element(doc->rootElement(), "ZOLTPLACE"), "Story");
    dtpZOLTPlaceDataHolder record;
    record.PL = plan;
    EXPECT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(record));
    item = std::make_unique<TableRefBaseItem>(frame);
    return *item;
  }
  // An iterator standing on the first tag of the story; null when there is none.
  std::unique_ptr<dtpZOLTTextIterator> firstTag() {
    std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(item->getTextHelper());
    if (!iterator || iterator->next() == dtpZOLTTextIterator::kNoTag) return nullptr;
    return iterator;
  }

  static dtpXMLElement tableTag(const Attributes& attributes) {
    dtpXMLElement element;
    element.setName(L"ZOLTTABLE");
    element.attributes = attributes;
    return element;
  }
  // A tag of a product's table in the sample catalogue's context and workspace.
  static Attributes productTable(const std::wstring& object, const std::wstring& tableType) {
    return {{L"TT", tableType}, {L"O", object}, {L"OT", L"Product"}, {L"C", L"EN"}, {L"W", L"Main"}};
  }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
  std::unique_ptr<TableRefBaseItem> item;
};
