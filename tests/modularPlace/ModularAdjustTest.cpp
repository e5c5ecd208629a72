// The adjustment passes of a module and the balance records left behind when
// column balancing stops a module.

#include <vector>

#include "../support/LogicEventObserver.h"
#include "ModularPlaceFixture.h"

namespace {
class ModularAdjustTest : public ModularPlaceFixture {};
}  // namespace

// Each round of adjust raises a before event and then an after event. A handler that sets
// retriggerEvent to 1 on the after event gets another round, up to a limit of 100 rounds in all.
TEST_F(ModularAdjustTest, AScriptAsksForTheAdjustmentAgainAndIsHeardABoundedNumberOfTimes) {
  struct Case {
    const char* what;
    // The first round needs no request, so rounds is one more than the requests granted: 2
    // requests give 3 rounds. With -1 the observer never stops asking, and only the limit ends the
    // loop.
    int retriggers;  // -1: every time
    int rounds;
  };
  const Case cases[] = {
      {"not asked", 0, 1},
      {"asked twice", 2, 3},
      {"asked every time", -1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> seen;
    int asked = 0;
    LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
      const int type = event.getType();
      // Other event types are dropped here so that seen can be compared as a strict sequence of
      // before and after pairs.
      if (type != dtpZOLTLogicEvent::kBeforeMountAdjust && type != dtpZOLTLogicEvent::kAfterMountAdjust) return;
      seen.push_back(type);
      // The request is made on the after event only; asked counts across rounds, so the observer
      // falls silent once it reaches retriggers.
      if (type == dtpZOLTLogicEvent::kAfterMountAdjust && (c.retriggers < 0 || asked < c.retriggers)) {
        ++asked;
        event.setValue(L"retriggerEvent", L"1");
      }
    });
    dtpTemplateItem::List none;
    EXPECT_EQ(dtpModularPlaceHandler::adjust(none, false, kColumnBottom), 1);
    std::vector<int> expected;
    for (int i = 0; i < c.rounds; ++i) {
      expected.push_back(dtpZOLTLogicEvent::kBeforeMountAdjust);
      expected.push_back(dtpZOLTLogicEvent::kAfterMountAdjust);
    }
    EXPECT_EQ(seen, expected);
    // A silent adjustment raises nothing.
    seen.clear();
    // The observer is still registered, so an empty list shows that the second argument suppresses
    // the events.
    dtpModularPlaceHandler::adjust(none, true, kColumnBottom);
    EXPECT_TRUE(seen.empty());
  }
}

TEST_F(ModularAdjustTest, ItemsLeftOverOnTheBalancedPageAreRecordedWhereTheyStand) {
  const UIDRef upper = destination->frame(PMRect(kColumn0Left, -100, -6, -40));
  const UIDRef lower = destination->frame(PMRect(kColumn0Left, -30, -100, 20));
  dtpZOLTPageItemDataHolder link;
  link.O = dtpZOLTObjectRef(L"P-SHEARS", L"Product");
  // nodes holds raw pointers, so owned must keep the template items alive through all the cases.
  std::vector<std::unique_ptr<dtpTemplateItem>> owned;
  dtpTemplateItem::List nodes;
  for (const UIDRef& ref : {upper, lower}) {
    destination->mark(ref, destination->rootElement(), "ZOLTPLACE");
    std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(ref));
    item->setZOLTPageItemData(link);
    dtpZOLTPlaceDataHolder placed;
    placed.T = L"TPL-MODULE";
    item->setPlaceDataHolder(placed);
    owned.push_back(std::make_unique<dtpTemplateItem>(item, nullptr));
    nodes.push_back(owned.back().get());
  }
  struct Case {
    const char* what;
    bool earlierFirst;
    // A new record continues the count only when the record before it has firstFlag unset. An
    // earlier count of 4 then gives 5, and since that new record has firstFlag set, the next one
    // starts at 0.
    std::vector<int32_t> runCounts;  // of the new records
  };
  const Case cases[] = {
      {"a page without records", false, {0, 0}},
      {"after a record that ends a run", true, {0, 0}},
      {"after a record within a run", false, {5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpPlaceData data = placeData;
    data.setSection(L"SEC-GARDEN", 0);
    data.setAutopageMountObject(dtpZOLTObjectRef(L"P-SHEARS", L"Product"));
    data.resetLastPlacedPositionData(0);
    // True for the last two cases: one expects a nonzero first count (5), the other sets
    // earlierFirst.
    const bool withEarlier = c.runCounts[0] != 0 || c.earlierFirst;
    if (withEarlier) {
      dtpPlaceData::LastPlacedPositionData earlier;
      earlier.runCount = 4;
      earlier.firstFlag = c.earlierFirst;
      data.addLastPlacedPositionData(earlier);
    }
    dtpModularPlaceHandler::storeLastPlacedPositions(data, nodes);
    const auto& records = data.getCurrentBalancePage().lastPlacedPositions;
    ASSERT_EQ(records.size(), withEarlier ? 3u : 2u);
    // Skips the seeded record, as new records are appended behind it.
    const std::size_t first = withEarlier ? 1 : 0;
    const ModuleBox boxes[] = {{kColumn0Left, -100, -6, -40}, {kColumn0Left, -30, -100, 20}};
    for (std::size_t i = 0; i < 2; ++i) {
      const auto& r = records[first + i];
      EXPECT_EQ(r.x, boxes[i][0]);
      EXPECT_EQ(r.y, boxes[i][1]);
      // The width is each frame's own, not the column's: the lower frame ends at -100 instead of
      // -6, so its record is 94 narrower.
      EXPECT_EQ(r.width, boxes[i][2] - boxes[i][0]);
      EXPECT_EQ(r.runCount, c.runCounts[i]);
      EXPECT_TRUE(r.firstFlag);
      EXPECT_TRUE(r.secondFlag);
      EXPECT_EQ(r.sectionObjectID, L"SEC-GARDEN");
      EXPECT_EQ(r.itemObject, dtpZOLTObjectRef(L"P-SHEARS", L"Product"));
      EXPECT_EQ(r.mountObject, dtpZOLTObjectRef(L"P-SHEARS", L"Product"));
      EXPECT_EQ(r.mountSource, L"TPL-MODULE");
    }
  }
}
