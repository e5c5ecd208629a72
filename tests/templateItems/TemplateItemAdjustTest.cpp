// Adjusting a placed template: frames follow the frame they are anchored to
// when it grows, moves or is deleted, within the vertical limit.

#include "TemplateTreeFixture.h"
#include "dtpPlaceData.h"

namespace {
// Five lines: 60 points once the frame fits them.
const char* const kFiveLines = "l1\rl2\rl3\rl4\rl5";
}  // namespace

TEST_F(TemplateTreeTest, AGrowingTextPushesTheFramesAnchoredBelowIt) {
  struct Case {
    const char* what;
    double limit;
    Box below, overlapping;
  };
  // The text grows from 12 to 60 points; below keeps its gap of 8 to the text's
  // bottom, overlapping keeps 10 below the top of below.
  const Case cases[] = {
      {"room for everything", 500, {0, 68, 120, 98}, {60, 78, 120, 93}},
      {"a limit stops the push, not the frame that follows a top", 60, {0, 60, 120, 90}, {60, 70, 120, 85}},
      {"a frame already below the limit stays", 10, {0, 20, 120, 50}, {60, 30, 120, 45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef text = textFrame({0, 0, 120, 12}, kFiveLines, true);
    const UIDRef below = frame({0, 20, 120, 50});
    const UIDRef overlapping = frame({60, 30, 120, 45});
    dtpTemplateItem::List list = topNodes({text, below, overlapping});
    locate(list);
    EXPECT_EQ(list[1]->getVerticalMode(), dtpTemplateItem::kTopToBottom);
    EXPECT_EQ(list[2]->getVerticalMode(), dtpTemplateItem::kTopToTop);
    EXPECT_EQ(list[2]->getVerticalAnchors(), (std::set<dtpTemplateItem*>{list[1]}));
    adjustAll(list, c.limit);
    EXPECT_EQ(boxOf(below), c.below);
    EXPECT_EQ(boxOf(overlapping), c.overlapping);
    // Positions are taken, not moved again.
    EXPECT_EQ(adjustAll(list, c.limit), 0);
    nodes.clear();
  }
}

TEST_F(TemplateTreeTest, GroupMembersFollowTheirHorizontalAnchor) {
  struct Case {
    const char* what;
    int alignment;
    int moved;  // the member moved right by 30
    Box follower;
  };
  const Case cases[] = {
      {"right edges stay apart", 2, 0, {50, 50, 110, 90}},
      {"the gap to the left neighbour stays", 1, 1, {50, 50, 110, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef wide = frame({0, 0, 100, 40});
    const UIDRef narrow = frame({0, 50, 10, 90});
    const UIDRef beside = frame({20, 50, 80, 90});
    const UIDRef group = doc->group({wide, narrow, beside});
    dtpZOLTPageItemDataHolder data;
    data.GA = c.alignment;
    link(group, data);
    dtpTemplateItem* tree = node(group);
    tree->locateAnchors({tree});
    tree->getChildren()[c.moved]->getPageItem()->move(30, 0);
    EXPECT_GT(adjustAll({tree}, 500), 0);
    EXPECT_EQ(boxOf(beside), c.follower);
  }
}

// A frame that names a section but no source reference (a group member whose
// frame IDs were cleared) has no section-part location: its node answers the
// edges recorded for it.
TEST_F(TemplateTreeTest, AFrameOfASectionWithoutItsPartsAnswersItsRecordedEdges) {
  const UIDRef lone = frame({10, 20, 110, 60});
  dtpZOLTPageItemDataHolder data = linkOf(lone);
  data.SID = 7;
  link(lone, data);
  const Box box = boxOf(lone);
  const dtpTemplateItem* n = node(lone);
  EXPECT_EQ(n->getLeft(0), box[0]);
  EXPECT_EQ(n->getTop(0), box[1]);
  EXPECT_EQ(n->getRight(0), box[2]);
  EXPECT_EQ(n->getBottom(0), box[3]);
}

TEST_F(TemplateTreeTest, AFrameThatCannotMoveReportsNoMove) {
  const UIDRef text = textFrame({0, 0, 120, 12}, kFiveLines, true);
  const UIDRef below = frame({0, 20, 120, 50});
  dtpTemplateItem::List list = topNodes({text, below});
  locate(list);
  ASSERT_EQ(doc->lockPosition(below), kSuccess);
  ASSERT_TRUE(list[0]->adjustAfterApply(500));
  EXPECT_FALSE(list[1]->adjustAfterApply(500));
  EXPECT_EQ(boxOf(below), (Box{0, 20, 120, 50}));
  EXPECT_TRUE(logged("move required in adjust but item cannot be moved"));
}

TEST_F(TemplateTreeTest, TheFrameBelowADeletedOptionalFrameTakesItsPlace) {
  // An empty frame that may go is deleted by the template.
  const UIDRef optional = textFrame({0, 0, 120, 40}, "");
  dtpZOLTPageItemDataHolder data;
  data.D = true;
  link(optional, data);
  const UIDRef below = frame({0, 50, 120, 80});
  const UIDRef overlapping = frame({60, 60, 120, 70});
  dtpTemplateItem::List list = topNodes({optional, below, overlapping});
  locate(list);
  dtpTemplateItemIDMap itemMap;
  for (dtpTemplateItem* each : list) each->recordItemIDs(itemMap);
  ASSERT_EQ(itemMap.size(), 3u);

  dtpPlaceData placeData;
  EXPECT_EQ(list[0]->applyToTemplate(placeData, true, itemMap), dtpTemplateItem::kItemDeleted);
  EXPECT_EQ(list[0]->getPageItem(), nullptr);
  EXPECT_FALSE(exists(optional));
  EXPECT_EQ(itemMap.count(dtpPageItemIDData(optional)), 0u);
  // A node without item is applied no more.
  EXPECT_EQ(list[0]->applyToTemplate(placeData, true, itemMap), dtpTemplateItem::kApplyFailed);
  EXPECT_FALSE(list[0]->adjustAfterApply(500));

  adjustAll(list, 500);
  EXPECT_EQ(boxOf(below), (Box{0, 0, 120, 30}));
  EXPECT_EQ(boxOf(overlapping), (Box{60, 10, 120, 20}));
  list[1]->fixDeletedAnchor();
  EXPECT_TRUE(list[1]->getVerticalAnchors().empty());
  EXPECT_EQ(list[1]->getVerticalMode(), dtpTemplateItem::kTopToBottom);
}

TEST_F(TemplateTreeTest, AGroupGoesWhenTheTemplateDeletesEveryMember) {
  struct Case {
    const char* what;
    bool secondMayGo;
    int result;
  };
  const Case cases[] = {{"every member deleted", true, 2}, {"one member left", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef first = textFrame({0, 0, 120, 40}, "");
    const UIDRef second = textFrame({0, 50, 120, 80}, "");
    dtpZOLTPageItemDataHolder data;
    data.D = true;
    link(first, data);
    data.D = c.secondMayGo;
    link(second, data);
    const UIDRef group = doc->group({first, second});
    dtpTemplateItem* tree = node(group);
    ASSERT_EQ(tree->getChildren().size(), 2u);
    dtpTemplateItemIDMap itemMap;
    tree->recordItemIDs(itemMap);
    dtpPlaceData placeData;
    EXPECT_EQ(tree->applyToTemplate(placeData, true, itemMap), c.result);
    EXPECT_EQ(tree->getPageItem() == nullptr, c.result == 2);
    EXPECT_FALSE(exists(first));
    EXPECT_EQ(exists(second), !c.secondMayGo);
  }
}

TEST_F(TemplateTreeTest, AGroupWithASourceReferenceIsAppliedAsAWhole) {
  const UIDRef member = textFrame({0, 0, 120, 40}, "");
  dtpZOLTPageItemDataHolder memberData;
  memberData.D = true;
  link(member, memberData);
  const UIDRef other = frame({0, 50, 120, 80});
  const UIDRef group = doc->group({member, other});
  dtpZOLTPageItemDataHolder data;
  data.A.setSourceRefID(L"Versions", L"");
  link(group, data);
  dtpTemplateItem* tree = node(group);
  dtpTemplateItemIDMap itemMap;
  tree->recordItemIDs(itemMap);
  dtpPlaceData placeData;
  EXPECT_EQ(tree->applyToTemplate(placeData, true, itemMap), dtpTemplateItem::kApplied);
  EXPECT_TRUE(tree->isSourcedGroup());
  // Its members were not applied.
  EXPECT_TRUE(exists(member));
  EXPECT_TRUE(itemMap.at(dtpPageItemIDData(member)).present);
  // It is collected through its member list: the section without objects is its own only part.
  std::set<dtpPageItem*> collected;
  tree->collectPageItems(collected);
  EXPECT_EQ(collected, std::set<dtpPageItem*>{tree->getPageItem()});

  // A member a script deletes leaves the member list.
  dtpPageItem* own = tree->getPageItem();
  dtpPageItem* otherItem = tree->getChildren()[1]->getPageItem();
  for (const dtpTemplateItem* child : tree->getChildren()) own->addMountedItem(child->getPageItem());
  EXPECT_TRUE(tree->destroyItem(itemOf(member).get()));
  EXPECT_EQ(own->getMountedItems(), (std::vector<dtpPageItem*>{own, otherItem}));
}

namespace {
// An item that hands the frame of another once, as a host could after a
// template replaced a frame; the stand-in host never does.
class ReplacedItem : public dtpPageItem {
 public:
  ReplacedItem(const UIDRef& own, const UIDRef& next) : dtpPageItem(new inZOLTPageItemHelper(own)), next(next) {}
  dtpPageItem* getReplacementItem(dtpPageItem* /*child*/) override {
    if (handed) return nullptr;
    handed = true;
    return new dtpPageItem(new inZOLTPageItemHelper(next));
  }

 private:
  UIDRef next;
  bool handed = false;
};
}  // namespace

TEST_F(TemplateTreeTest, AReplacedItemTakesItsNodeAndLeavesTheMap) {
  for (const bool duringApply : {true, false}) {
    SCOPED_TRACE(duringApply ? "while applying" : "afterwards");
    const UIDRef old = frame({0, 0, 100, 40});
    const UIDRef replacement = frame({0, 0, 100, 60});
    const UIDRef kept = frame({0, 100, 100, 140});
    std::unique_ptr<dtpPageItem> item = std::make_unique<ReplacedItem>(old, replacement);
    dtpTemplateItem tree(item, nullptr);
    dtpTemplateItemIDMap itemMap;
    tree.recordItemIDs(itemMap);
    node(kept)->recordItemIDs(itemMap);
    if (duringApply) {
      dtpPlaceData placeData;
      EXPECT_EQ(tree.applyToTemplate(placeData, true, itemMap), dtpTemplateItem::kApplied);
    } else {
      tree.updateReplacedItems(itemMap);
    }
    EXPECT_EQ(dtpPageItemIDData(tree.getPageItem()), dtpPageItemIDData(replacement));
    EXPECT_EQ(itemMap.count(dtpPageItemIDData(old)), 0u);
    EXPECT_EQ(itemMap.count(dtpPageItemIDData(kept)), 1u);
  }
}
