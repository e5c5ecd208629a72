// The state kept per column while automatic pagination mounts an item with a
// minimum last split size, and the balance records of frames that went away.

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "ModularSplitFixture.h"
#include "dtpAutoPlaceHandler2.h"
#include "dtpZOLTCommandSequence.h"
#include "inZOLTPageItemTextHelper.h"

namespace {
// Two columns on the first page: x from -270 to -10 and from 10 to 270.
void setTwoColumns(PageItemDocument& doc) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kSetPageColumnsCmdBoss)));
  cmd->SetItemList(UIDList(doc.db(), InterfacePtr<IPageList>(doc.doc, PMIID(IPageList::kDefaultIID))->GetNthPageUID(0)));
  InterfacePtr<IPageColumnsCmdData>(cmd, PMIID(IPageColumnsCmdData::kDefaultIID))->Set({0, 260, 280, 540}, false);
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
}

// The item mount in progress, with its undoable sequence.
struct MountInProgress {
  dtpMount::Info info;
  CurrentMountRecord record{inZOLTPageFactory::createCommandSequence("modsplit", true)};
  explicit MountInProgress(double minLast, double minFirst = 0) {
    info.minLastSplitSize = minLast;
    info.minFirstSplitSize = minFirst;
    record.fCurrentInfo = &info;
  }
};
}  // namespace

TEST_F(ModularSplitTest, EachColumnOfAModuleIsRecordedWhileAMinimumLastSizeApplies) {
  struct Case {
    const char* name;
    double minLast;
    bool resplitting;
    double placeEnd;  // the picture below spans 60 to 180
    std::size_t records;
    bool emptyColumn;
  };
  const Case cases[] = {
      {"no minimum", 0, false, 200, 0, false},
      {"during a re-split", 100, true, 200, 0, false},
      {"a column that keeps something", 100, false, 200, 1, false},
      {"a column the module passes whole", 100, false, 120, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renew();
    MountInProgress mount(c.minLast);
    mount.record.fResplit = c.resplitting;
    const UIDRef picture = box(60, 180);
    const UIDRef label = box(70, 90, 0, 50);
    buildList({picture, label});
    readColumns({picture, label});
    bool split = false;
    handler->removeDoneItems(items, split, false, y(c.placeEnd), 0);
    ASSERT_EQ(mount.record.fStateRecords.size(), c.records);
    EXPECT_EQ(mount.record.fResplit, c.resplitting);
    if (c.records == 0) continue;
    const auto& saved = mount.record.fStateRecords[0];
    EXPECT_EQ(saved.pageIndex, 0);
    EXPECT_EQ(saved.columnIndex, 0);
    EXPECT_EQ(saved.height, 120);
    EXPECT_GE(saved.mark, 0);
    ASSERT_EQ(saved.savedItems.size(), 2u);
    EXPECT_EQ(saved.savedItems[0].id, dtpPageItemIDData(picture));
    EXPECT_EQ(saved.emptyColumn, c.emptyColumn);
    EXPECT_TRUE(logged("record 1 for object"));
  }
}

TEST_F(ModularSplitTest, SavedItemsComeBackAsNodesWithTheirAnchors) {
  const UIDRef upper = box(0, 40);
  const UIDRef lower = box(60, 100);
  const UIDRef gone = box(120, 140);
  buildList({upper, lower, gone});
  CurrentMountRecord::StateRecord record;
  for (const dtpTemplateItem* node : items) record.savedItems.emplace_back(*node);
  inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(gone))->destroy();

  dtpTemplateItem::List nodes;
  std::vector<dtpPageItem*> pageItems;
  dtpModularPlaceHandler::buildItemsFromStateRecord(nodes, pageItems, record);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(pageItems, (std::vector<dtpPageItem*>{nodes[0]->getPageItem(), nodes[1]->getPageItem()}));
  EXPECT_EQ(hostItem(nodes[1]), lower);
  EXPECT_EQ(nodes[1]->getVerticalAnchors(), std::set<dtpTemplateItem*>{nodes[0]});
  EXPECT_EQ(nodes[1]->getVerticalDistance(), 20);
  for (dtpTemplateItem* node : nodes) delete node;
}

TEST_F(ModularSplitTest, BalanceRecordsOfFramesThatWentAwayAreDropped) {
  const UIDRef kept = box(0, 40);
  const UIDRef gone = box(60, 100);
  const dtpZOLTObjectRef current(L"P1", L"Product"), other(L"P2", L"Product");
  placeData->addObjectPlace(current);
  auto record = [](const dtpZOLTObjectRef& object, std::set<dtpPageItemIDData> placed) {
    dtpPlaceData::LastPlacedPositionData r;
    r.itemObject = object;
    r.placedItems = std::move(placed);
    return r;
  };
  auto& balance = placeData->getColumnBalanceState();
  balance.balancePages.resize(3);
  // Page 0: a record of the current object that keeps one frame, one of another object.
  balance.balancePages[0].lastPlacedPositions = {record(current, {dtpPageItemIDData(kept), dtpPageItemIDData(gone)}),
                                                 record(other, {dtpPageItemIDData(gone)})};
  // Page 1: only frames of the current object that go away; page 2: nothing.
  balance.balancePages[1].lastPlacedPositions = {record(current, {dtpPageItemIDData(gone)})};
  balance.currentBalancePage = 2;
  inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(gone))->destroy();

  dtpModularPlaceHandler::removeDeadBalanceRecords(*placeData);
  ASSERT_EQ(balance.balancePages.size(), 1u);
  const auto& left = balance.balancePages[0].lastPlacedPositions;
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].placedItems, std::set<dtpPageItemIDData>{dtpPageItemIDData(kept)});
  // Records of other objects are not touched, even for frames that went away.
  EXPECT_EQ(left[1].placedItems.size(), 1u);
  EXPECT_EQ(balance.currentBalancePage, 0);
  EXPECT_TRUE(logged("adjusting balance page from 2 to 0"));
}

TEST_F(ModularSplitTest, ALastPartBelowTheMinimumMakesThePreviousColumnBePlacedAgainHigher) {
  ASSERT_NO_FATAL_FAILURE(setTwoColumns(*doc));
  MountInProgress mount(100);
  placeData->addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
  const UIDRef story = text(600, 780, 15);
  buildList({story});
  readColumns({story});
  const double columnLeft = handler->getPagePlaceData().columns[0].left;

  // The first column cuts the text at its bottom; the 60 points below go on.
  bool split = false;
  EXPECT_EQ(handler->removeDoneItems(items, split, false, kColumnBottom, 0), kColumnBottom);
  EXPECT_TRUE(split);
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(mount.record.fStateRecords.size(), 1u);
  handler->setCurrentColumn(1);
  handler->moveItemsToNewLocation(items, 0, kColumnTop, DBL_MAX, columnLeft);
  const UIDRef firstRest = hostItem(items[0]);
  EXPECT_EQ(boundsOf(firstRest).Top(), kColumnTop);

  // The second column takes the rest, which is too short: the first column is
  // rolled back and cut 40 points higher, so that the rest is 100 points.
  const double end = handler->removeDoneItems(items, split, false, kColumnBottom, 0);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(mount.record.fStateRecords.size(), 1u);
  EXPECT_FALSE(mount.record.fResplit);
  EXPECT_EQ(boundsOf(story).Bottom(), y(680));
  const std::vector<dtpPageItemIDData> parts = inZOLTPageItemTextHelper(story).getParts();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_FALSE(dtpPageItemIDData(firstRest).isValid());
  const UIDRef rest = *parts[1].getUIDRef();
  EXPECT_EQ(boundsOf(rest).Bottom() - boundsOf(rest).Top(), 100);
  EXPECT_EQ(end, boundsOf(rest).Bottom());
  EXPECT_TRUE(logged("resplit P1 on page 0, column 0, extraHeight 40.000000"));
}

TEST_F(ModularSplitTest, ABalancedRepairThatCannotAdvanceOnALaterPageStillMovesTheLastPart) {
  ASSERT_NO_FATAL_FAILURE(setTwoColumns(*doc));
  MountInProgress mount(100);
  placeData->addObjectPlace(dtpZOLTObjectRef(L"P1", L"Product"));
  // Balancing began on the page before this one, so no page may be added here.
  dtpPlaceData::ColumnBalanceState& balance = placeData->getColumnBalanceState();
  balance.balancingActive = true;
  balance.firstBalancePageNumber = -1;
  balance.pageToBalanceFrom = 0;
  // The module starts in the last column, where other content fills the
  // column from 670 down.
  const UIDRef story = text(600, 780, 15, 1, 10);
  box(670, 720, 150, 100);
  buildList({story});
  readColumns({story});
  handler->setCurrentColumn(1);
  const double firstColumnLeft = handler->getPagePlaceData().columns[0].left;

  bool split = false;
  handler->removeDoneItems(items, split, false, kColumnBottom, 0);
  ASSERT_TRUE(split);
  ASSERT_EQ(items.size(), 1u);
  handler->setCurrentColumn(0);
  handler->moveItemsToNewLocation(items, 0, kColumnTop, DBL_MAX, firstColumnLeft);

  // The repair cuts the column 40 points higher; the column is full below the
  // cut, and the last part moves to where the advance stopped.
  handler->removeDoneItems(items, split, false, kColumnBottom, 0);
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(logged("resplit P1 on page 0, column 1, extraHeight 40.000000"));
  const std::vector<dtpPageItemIDData> parts = inZOLTPageItemTextHelper(story).getParts();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(boundsOf(story).Bottom(), y(680));
  EXPECT_EQ(boundsOf(*parts[1].getUIDRef()).Top(), kColumnBottom);
}
