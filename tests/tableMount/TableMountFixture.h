#pragma once
// Tables of the stand-in server's product P-TABLES placed into threaded text
// frames of a stand-in host document, side by side on one page wide enough
// for them (so that every frame has the page's column bottom as its limit).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../dbInterface/dtpLogonTestFixture.h"
#include "../support/PageItemDocument.h"
#include "ILayout.h"
#include "ITableCommands.h"
#include "ITableFrame.h"
#include "ITableModel.h"
#include "ITextFrame.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpTableRef.h"
#include "dtpUpdateCounts.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTPageItemTextHelper.h"

// A table reference whose placement state a test sets up.
class MountTableRef : public dtpTableRef {
 public:
  explicit MountTableRef(const std::wstring& tableType) : dtpTableRef(tag(tableType), nullptr) {}
  using dtpTableRef::fMountRequest;
  using dtpTableRef::fRowsPlaced;
  using dtpTableRef::setTablePageItem;

  static dtpXMLElement tag(const std::wstring& tableType) {
    dtpXMLElement element;
    element.name = dtpTableRef::getTagName();
    element.setAttribute(L"TT", tableType);
    element.setAttribute(L"O", L"P-TABLES");
    element.setAttribute(L"OT", L"Product");
    element.setAttribute(L"C", L"EN");
    element.setAttribute(L"W", L"Main");
    return element;
  }
};

// A text frame item whose adjust flag and continuing reference a test sets.
class MountTextItem : public dtpPageItemText {
 public:
  explicit MountTextItem(const UIDRef& frame)
      : dtpPageItemText(new inZOLTPageItemHelper(frame), new inZOLTPageItemTextHelper(frame), nullptr) {}
  using dtpPageItemText::fContinuingRef;
  using dtpPageItemText::fInAdjust;
};

class TableMountTest : public dtpLogonTestFixture {
 protected:
  static constexpr const char* kRetrieval = "/IntegrationAPI/ObjectRetrievalWS";
  static constexpr double kFrameWidth = 250;
  static constexpr double kGap = 20;

  void SetUp() override {
    dtpLogonTestFixture::SetUp();
    startLog({{"dtpTableRef", "debug"}, {"TableMountPlugin", "debug"}});
    ASSERT_TRUE(logon());
    dtpUpdateCounts::resetForTesting();
    doc = std::make_unique<PageItemDocument>("tablemount");
    zhost::testing::clearAlerts();
  }
  void TearDown() override {
    item.reset();
    doc.reset();
    dtpUpdateCounts::resetForTesting();
    dtpLogonTestFixture::TearDown();
  }

  // Threaded frames of the given heights, top-aligned at the page's top
  // margin, left to right; the text before the table goes into the first.
  void frames(const std::vector<double>& heights, const std::string& text = "Price list\r") {
    const double pageWidth = 72 + double(heights.size()) * (kFrameWidth + kGap);
    InterfacePtr<ICommand> size(CmdUtils::CreateCommand(ClassID(kSetPageSizeCmdBoss)));
    InterfacePtr<IPageSizeCmdData>(size, PMIID(IPageSizeCmdData::kDefaultIID))->Set(pageWidth, 792);
    size->SetItemList(UIDList(doc->doc));
    ASSERT_EQ(CmdUtils::ProcessCommand(size), kSuccess);
    threaded.clear();
    for (size_t i = 0; i < heights.size(); ++i) {
      const double left = -pageWidth / 2 + 36 + double(i) * (kFrameWidth + kGap);
      threaded.push_back(
          zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(left, -360, left + kFrameWidth, -360 + heights[i])));
      if (i > 0) {
        ASSERT_TRUE(zhost::Text::link(threaded[i - 1], threaded[i]));
      }
    }
    if (!text.empty()) zhost::Text::insert(story(), 0, text);
    item = std::make_unique<MountTextItem>(threaded.front());
  }
  UIDRef story() const { return zhost::Text::story(threaded.front()); }

  // What the presentation stage does before placement goes on: the table's
  // first row block inserted at the end of the story's text.
  dtpTable startPlacement(MountTableRef& ref) {
    dtpTable table;
    ref.getValueForRef(table, item.get());
    ref.calculateColumnWidth(table, item.get());
    uint64_t rows = 0;
    dtpTableRef::getMountRange(table, 0, rows, 0);
    int64_t start = 0, end = 0, storyEnd = 0;
    item->getTextHelper()->getTextRange(start, end, storyEnd);
    dtpPageItemTable* part = item->getTextHelper()->insertTableFragment(
        item.get(), table, ref, storyEnd, int32_t(rows), rows == table.fRows.size(), table.fStrokeDrawingOrder);
    ref.setTablePageItem(std::unique_ptr<dtpPageItemTable>(part));
    ref.fRowsPlaced = rows;
    ref.fMountRequest = dtpTableMount::FilteredTable(table);
    return table;
  }

  // The tables of the story in anchor order.
  std::vector<UIDRef> tables() const {
    std::vector<UIDRef> found;
    InterfacePtr<IStoryThreadDictHier> dictionaries(story(), PMIID(IStoryThreadDictHier::kDefaultIID));
    for (UID uid = dictionaries->NextUID(dictionaries->GetFirstUID()); uid != kInvalidUID;
         uid = dictionaries->NextUID(uid))
      found.push_back(UIDRef(story().GetDataBase(), uid));
    return found;
  }
  // The first column's texts of each table, row by row.
  std::vector<std::vector<std::string>> firstColumns() const {
    std::vector<std::vector<std::string>> columns;
    for (const UIDRef& table : tables()) {
      InterfacePtr<ITableModel> model(table, PMIID(ITableModel::kDefaultIID));
      std::vector<std::string> texts;
      for (int32 r = 0; r < model->GetTotalRows().count; ++r)
        texts.push_back(zhost::TextTables::cellText(table, GridAddress(r, 0)));
      columns.push_back(texts);
    }
    return columns;
  }
  // The index of the frame that shows each part of the table.
  std::vector<int> framesOf(const UIDRef& table) const {
    std::vector<int> shown;
    InterfacePtr<ITableLayout> layout(table, PMIID(ITableLayout::kDefaultIID));
    for (int32 i = 0; layout && i < layout->GetFrameCount(); ++i) {
      InterfacePtr<ITableFrame> part(layout->QueryNthFrame(i));
      PMRect bounds = part->GetInnerToPasteboardMatrix().TransformRect(part->GetBounds());
      int index = -1;
      for (size_t f = 0; f < threaded.size(); ++f) {
        PMRect frame = inZOLTPageItemHelper::getItemBounds(threaded[f]);
        if (bounds.Left() >= frame.Left() - 1 && bounds.Left() <= frame.Right()) index = int(f);
      }
      shown.push_back(index);
    }
    return shown;
  }
  size_t tableMountCalls() const {
    size_t count = 0;
    for (const auto& request : server->requestsTo(kRetrieval))
      if (request.body.find("tableMount>") != std::string::npos) ++count;
    return count;
  }

  std::unique_ptr<PageItemDocument> doc;
  std::vector<UIDRef> threaded;
  std::unique_ptr<MountTextItem> item;
};
