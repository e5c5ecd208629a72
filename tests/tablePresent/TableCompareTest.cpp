// A placed server table compared with the table the server delivers now:
// the sample "Compared" table (two rows: Spade's name and price, Rake's name
// and free text) is placed, then held against changed copies of itself.

#include <functional>

#include "TablePresentFixture.h"
#include "dtpCellOrigin.h"
#include "dtpFrameUpdateData.h"
#include "dtpUpdateOptions.h"
#include "inZOLTLogicUtils.h"

namespace {
// Fills the attribute set and leaves the three flags false, so that just the listed attributes
// count as requested. Options built with true as the first argument stand for a request of
// everything.
dtpUpdateOptions requesting(std::set<dtpAttribID> attributes) {
  dtpUpdateOptions options(false, false, false, -1, -1);
  options.attribSet = std::move(attributes);
  return options;
}

// Returns a reference into the table handed in, so a change made through it alters that table. The
// cell must have at least one origin, because front() on an empty list is undefined.
dtpCellOrigin& firstOrigin(dtpTable& table, int row, int cell) {
  return table.fRows[size_t(row)].fCells[size_t(cell)].fOrigins.front();
}
}  // namespace

class TableCompareTest : public TablePresentTest {
 protected:
  // The order matters: the story has no table until the tag is processed, and fetched() needs the
  // item that story() creates. The server copy comes from the same element as the placed table, so
  // an unchanged copy is expected to match the page.
  void SetUp() override {
    TablePresentTest::SetUp();
    const dtpXMLElement element = tag("Compared", "P-TABLES");
    story("a" + tagText(element) + "b");
    std::unique_ptr<dtpZOLTTextIterator> iterator = firstTag();
    ASSERT_NE(iterator, nullptr);
    dtpTableRef ref(*iterator, nullptr);
    ASSERT_TRUE(ref.process(iterator.get(), item.get(), false));
    ASSERT_EQ(tables(), (std::vector<std::pair<int32, int32>>{{2, 2}}));
    server = fetched(element);
    ASSERT_EQ(server.fRows.size(), 2u);
    table = firstTable();
    ASSERT_NE(tableItem(), nullptr);
    // Looking for an empty text just moves logSeen to the end of the log, so that messages of the
    // set-up are not mistaken for those of a comparison.
    logged("");
  }

  dtpTable fetched(const dtpXMLElement& element) {
    dtpTableRef ref(element, nullptr);
    dtpTable result;
    ref.getValueForRef(result, item.get());
    return result;
  }
  // The story's first table.
  UIDRef firstTable() const {
    InterfacePtr<ITextModel> model(zhost::Text::story(frame), PMIID(ITextModel::kDefaultIID));
    InterfacePtr<ITableUtils> utils(
        static_cast<ITableUtils*>(UtilsBoss::QueryUtils(PMIID(ITableUtils::kDefaultIID))));
    // Walks the positions of the story's primary thread and stops at the first one for which a
    // table model is found. Without a table the loop runs out and an empty reference is returned.
    for (TextIndex i = 0; i < model->GetPrimaryStoryThreadSpan(); ++i) {
      InterfacePtr<ITableModel> found(utils->QueryTableModel(model, i));
      if (found) return ::GetUIDRef(found);
    }
    return UIDRef();
  }
  // Makes a new page item on each call and hands its ownership to the caller. The result is null
  // when the created item is not a table item.
  std::unique_ptr<dtpPageItemTable> tableItem() const {
    return std::unique_ptr<dtpPageItemTable>(dynamic_cast<dtpPageItemTable*>(inZOLTLogicUtils::createPageItem(table)));
  }
  // The page's table and page number are outputs of the comparison that these tests do not look
  // at. The call relies on SetUp having asserted that a table item can be made.
  int compare(const dtpTable& against, const dtpUpdateOptions& options, bool strict,
              dtpFrameUpdateItem* updateItem = nullptr) {
    dtpTable pageTable;
    int page = -1;
    return tableItem()->compareTableToPage(against, options, pageTable, page, strict, updateItem);
  }

  dtpTable server;
  UIDRef table;
};

TEST_F(TableCompareTest, TellsStructureValuesAndObjectsApart) {
  const dtpUpdateOptions all(true, false, false, -1, -1);
  const dtpUpdateOptions names = requesting({dtpAttribID(L"Name")});
  const dtpUpdateOptions namesAndText = requesting({dtpAttribID(L"Name"), dtpAttribID::pseudoTableText()});
  const dtpUpdateOptions prices = requesting({dtpAttribID(L"Price")});
  struct Case {
    const char* what;
    std::function<void(dtpTable&)> change;
    dtpUpdateOptions options;
    bool strict;
    int result;
    std::vector<std::string> lines;  // each logged once
  };
  // In the messages the page's count comes first: the placed row 0 has two cells and the changed
  // copy one, hence "2 != 1". The request affects the result as well: the same missing cell gives
  // kStructureDiffersFreeText when everything is requested and kStructureDiffers when only names
  // are.
  const Case cases[] = {
      {"unchanged", [](dtpTable&) {}, all, true, dtpPageItemTable::kStructureMatches, {}},
      {"a cell less, the free text cell requested", [](dtpTable& t) { t.fRows[0].fCells.pop_back(); }, all, false,
       dtpPageItemTable::kStructureDiffersFreeText,
       {"Table row/cell counts differ (Table type Compared page 1) row 0, 2 != 1"}},
      {"one row less on the server", [](dtpTable& t) { t.fRows.pop_back(); }, names, false,
       dtpPageItemTable::kStructureDiffers, {"Table row counts differ (Table type Compared page 1) 2 != 1"}},
      {"another table type", [](dtpTable& t) { t.fTableType = dtpAttribID(L"Other"); }, names, false,
       dtpPageItemTable::kStructureDiffers, {"Table types differ (Table type Compared page 1) (1)Compared"}},
      {"a cell less", [](dtpTable& t) { t.fRows[0].fCells.pop_back(); }, names, false,
       dtpPageItemTable::kStructureDiffers, {"Table row/cell counts differ (Table type Compared page 1) row 0, 2 != 1"}},
      {"another attribute", [](dtpTable& t) { firstOrigin(t, 0, 1).attribute = dtpAttribID(L"Weight"); }, names,
       false, dtpPageItemTable::kStructureDiffers,
       {"Table row/cell/attribute differ (Table type Compared page 1) row 0/cell 1, "}},
      // Only the attribute's ID text tells the structure apart.
      {"the same attribute in another value mode and term property",
       [](dtpTable& t) {
         firstOrigin(t, 0, 1).attribute.setValueMode(3);
         firstOrigin(t, 0, 1).attribute.setTermProperty(2);
         firstOrigin(t, 0, 1).attribute.setPriceNumber(4);
       },
       names, false, dtpPageItemTable::kStructureMatches, {}},
      {"a requested cell of another object", [](dtpTable& t) { firstOrigin(t, 0, 0).object.objectID = L"P-HOE"; },
       namesAndText, false, dtpPageItemTable::kStructureMatches, {}},
      // Free text left alone cannot follow the other object.
      {"a requested cell of another object, the free text not requested",
       [](dtpTable& t) { firstOrigin(t, 0, 0).object.objectID = L"P-HOE"; }, names, false,
       dtpPageItemTable::kObjectsDiffer, {}},
      {"a requested cell of another object, strict",
       [](dtpTable& t) { firstOrigin(t, 0, 0).object.objectID = L"P-HOE"; }, namesAndText, true,
       dtpPageItemTable::kObjectsDiffer, {}},
      {"a cell of another object not requested", [](dtpTable& t) { firstOrigin(t, 0, 0).object.objectID = L"P-HOE"; },
       prices, false, dtpPageItemTable::kObjectsDiffer,
       {"Table row/cell/objects differ (Table type Compared page 1) row 0/cell 0, "}},
      // The user's own text in a cell does not make the structure differ.
      {"a server reference where the page has free text",
       [](dtpTable& t) {
         // On the page, cell 1 of row 1 holds the Rake's free text, while the server copy now
         // refers to an attribute there. The mismatch is logged but does not change the result.
         firstOrigin(t, 1, 1).attribute = dtpAttribID(L"Note");
         firstOrigin(t, 1, 1).object = dtpZOLTObjectRef(L"P-RAKE", L"Product");
       },
       names, false, dtpPageItemTable::kStructureMatches,
       {"Page cell reference is free text - ignoring structural mismatch"}},
      {"two server references where the page has free text",
       [](dtpTable& t) { t.fRows[1].fCells[1].fOrigins.push_back(firstOrigin(t, 1, 0)); }, names, false,
       dtpPageItemTable::kStructureMatches,
       {"row 1/cell 1, 1 != 2. Page cell contains free text - ignoring structural mismatch"}},
      {"nothing requested", [](dtpTable& t) { t.fRows.pop_back(); }, requesting({dtpAttribID(L"Weight")}), true,
       dtpPageItemTable::kNothingRequested, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case alters a copy of its own, so server stays the table as it was placed.
    dtpTable changed = server;
    c.change(changed);
    const int result = compare(changed, c.options, c.strict);
    const std::string all = logText();
    // Cuts off what earlier cases logged. The min keeps the start within the text should the log
    // be shorter than the position last seen, since substr throws beyond the end.
    const std::string fresh = all.substr(std::min(logSeen, all.size()));
    logSeen = all.size();
    EXPECT_EQ(result, c.result) << fresh;
    for (const std::string& line : c.lines) {
      const std::size_t at = fresh.find(line);
      EXPECT_NE(at, std::string::npos) << line;
      // A second hit would mean that the message was logged twice. If the first search failed, at
      // + 1 wraps round to 0, the repeated search finds nothing either, and only the check above
      // reports the failure.
      EXPECT_EQ(fresh.find(line, at + 1), std::string::npos) << line;
    }
    if (c.lines.empty()) { EXPECT_EQ(fresh.find("differ ("), std::string::npos) << fresh; }
  }
}

TEST_F(TableCompareTest, AnUpdateItemLearnsWhichValuesChanged) {
  struct Case {
    const char* what;
    int row;
    dtpAttribID named;
  };
  // Text without an attribute of its own is named as the update options ask for it.
  const Case cases[] = {{"the spade's price", 0, dtpAttribID(L"Price")},
                        {"the rake's free text", 1, dtpAttribID::pseudoTableText()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpTable changed = server;
    // The content changes but the origins do not, so the structure still matches and the
    // difference has to show in changedAttributes. Cell 1 is the price in row 0 and the free text
    // in row 1.
    changed.fRows[size_t(c.row)].fCells[1].fContent = L"24.90";
    dtpFrameUpdateItem updateItem;
    EXPECT_EQ(compare(changed, dtpUpdateOptions(true, false, false, -1, -1), false, &updateItem),
              dtpPageItemTable::kStructureMatches);
    EXPECT_EQ(updateItem.changedAttributes, std::set<dtpAttribID>{c.named});
  }
  dtpTable changed = server;
  changed.fRows[0].fCells[1].fContent = L"24.90";

  // The structure match flag follows the comparison; values do not count.
  dtpFrameUpdateItem matching;
  EXPECT_TRUE(tableItem()->setUpdateStructureMatch(changed, matching));
  EXPECT_TRUE(matching.structureMatch);
  dtpTable fewer = server;
  fewer.fRows.pop_back();
  dtpFrameUpdateItem differing;
  // Preset to true so that the check after the call proves the call itself clears the flag.
  differing.structureMatch = true;
  EXPECT_FALSE(tableItem()->setUpdateStructureMatch(fewer, differing));
  EXPECT_FALSE(differing.structureMatch);
}

TEST_F(TableCompareTest, TheFrameUpdateCheckHoldsThePlacedValueAgainstTheServer) {
  struct Case {
    const char* what;
    std::wstring placed;
    bool equal;
  };
  const Case cases[] = {
      {"as placed", server.toXML(), true},
      {"placed before a change", L"<table/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpFrameUpdateData updateData;
    dtpFrameUpdateItem updateItem(dtpFrameUpdateItem::kTable, dtpAttribID(L"Compared"), -1, -1);
    updateItem.placedValue = c.placed;
    // Equality is judged by the placed value handed in: "<table/>" makes the result unequal
    // although the table on the page still matches in structure. The database value is filled in
    // for both results.
    EXPECT_EQ(tableItem()->compareFrameUpdateDataWithDB(updateData, updateItem, dtpObjectDetail(), false), c.equal);
    EXPECT_EQ(updateItem.databaseValue, server.toXML());
    EXPECT_TRUE(updateItem.structureMatch);
  }
}

TEST_F(TableCompareTest, AFrameHoldsATableOfTheServerAsLongAsTheServerHasOne) {
  dtpObjectDetail object;
  object.contextID = dtpContextID(L"EN");
  object.workspaceID = dtpWorkspaceID(L"Main");
  object.objectRef = dtpZOLTObjectRef(L"P-TABLES", L"Product");
  for (const auto& [tableType, equal] : {std::pair{L"Compared", false}, std::pair{L"Missing", true}}) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(tableType));
    dtpFrameUpdateData updateData;
    // No placed value is set here. For Compared the server delivers a table, so the two sides
    // differ; for Missing it delivers none, and nothing on both sides counts as equal.
    dtpFrameUpdateItem updateItem(dtpFrameUpdateItem::kTable, dtpAttribID(tableType), -1, -1);
    EXPECT_EQ(item->compareFrameUpdateDataWithDB(updateData, updateItem, object, false), equal);
  }
}
