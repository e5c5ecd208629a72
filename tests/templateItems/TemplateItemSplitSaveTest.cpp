// Splitting nodes at a column end, items that scripts associate with or
// delete from a tree, and saving a tree while its items are placed again.

#include "TemplateTreeFixture.h"

namespace {
// Builds the base class item whatever the kind of the frame, so no override of a derived item
// takes part.
std::unique_ptr<dtpPageItem> plainItem(const UIDRef& ref) {
  return std::make_unique<dtpPageItem>(new inZOLTPageItemHelper(ref));
}

// The host never refuses a split; a frame kind of a further plug-in could.
class RefusingItem : public dtpPageItem {
 public:
  explicit RefusingItem(const UIDRef& ref) : dtpPageItem(new inZOLTPageItemHelper(ref)) {}
  // It reports failure but still returns an item, so a caller has to go by the flag and not by
  // whether the pointer is null.
  dtpPageItem* split(bool& done, double /*position*/) override {
    done = false;
    return new dtpPageItem();
  }
};
}  // namespace

// The split at 145 falls between the second tile, ending at 140, and the third, starting at 150.
// The first two tiles go to a new upper node and the third stays in the node that was split. The
// extra item ending at 100 is dropped, while the one reaching from 100 to 220 stays.
TEST_F(TemplateTreeTest, SplittingAtAColumnEndLeavesTheLowerPartInTheNode) {
  const UIDRef above = frame({0, 0, 100, 20});
  const UIDRef head = frame({0, 30, 100, 80});
  const UIDRef middle = frame({0, 90, 100, 140});
  const UIDRef last = frame({0, 150, 100, 200});
  const UIDRef extraAbove = frame({110, 30, 150, 100});
  const UIDRef extraBelow = frame({110, 100, 150, 220});
  // A section of three tiles, the first being the section's own frame.
  std::unique_ptr<dtpPageItem> section = plainItem(head);
  std::unique_ptr<dtpPageItem> middleTile = plainItem(middle), lastTile = plainItem(last);
  // The node takes over the item held by section, so the pointer is noted first to recognise the
  // item in the upper node later.
  dtpPageItem* upperItem = section.get();
  // The section lists its own frame as its first tile. The other tiles are raw pointers, so
  // middleTile and lastTile must outlive the calls that use them.
  section->addMountedItem(section.get());
  section->addMountedItem(middleTile.get());
  section->addMountedItem(lastTile.get());
  dtpTemplateItem* top = node(above);
  nodes.push_back(std::make_unique<dtpTemplateItem>(section, nullptr));
  dtpTemplateItem* split = nodes.back().get();
  dtpTemplateItem::List list{top, split};
  locate(list);
  // The anchor has to exist before the split, or finding none afterwards would prove nothing.
  ASSERT_EQ(split->getVerticalAnchors().size(), 1u);
  EXPECT_TRUE(split->associateItem(itemOf(extraAbove)));
  EXPECT_TRUE(split->associateItem(itemOf(extraBelow)));

  bool ok = false;
  dtpTemplateItem* upper = split->split(145, ok);
  EXPECT_TRUE(ok);
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(split->getSplitOffNodes(), dtpTemplateItem::List{upper});
  EXPECT_EQ(upper->getPageItem(), upperItem);
  EXPECT_EQ(upper->getParent(), split->getParent());
  EXPECT_EQ(upperItem->getMountedItems(), (std::vector<dtpPageItem*>{upperItem, middleTile.get()}));
  EXPECT_EQ(dtpPageItemIDData(split->getPageItem()), dtpPageItemIDData(last));
  // The extra item ending above the split went with nothing; the anchors went.
  ASSERT_EQ(split->getExtraItems().size(), 1u);
  EXPECT_EQ(dtpPageItemIDData(split->getExtraItems()[0]), dtpPageItemIDData(extraBelow));
  EXPECT_TRUE(split->getVerticalAnchors().empty());
  // The mode outlives the anchors, so a node can be in this mode with an empty anchor set.
  EXPECT_EQ(split->getVerticalMode(), dtpTemplateItem::kTopToBottom);
  // The edges cover the extra item as well as the tile: the smaller of 150 and 100 is the top, the
  // larger of 200 and 220 the bottom.
  EXPECT_EQ(split->getTop(0), 100);
  EXPECT_EQ(split->getBottom(0), 220);
}

// A null result has two meanings, told apart by the flag: false when the item refused, true when
// there was nothing to split off. In both cases the node keeps the item it had.
TEST_F(TemplateTreeTest, ASplitTheItemRefusesOrGivesNothingForLeavesTheNodeAlone) {
  struct Case {
    const char* what;
    bool refuses;
  };
  for (const Case& c : {Case{"refused", true}, Case{"no remainder", false}}) {
    SCOPED_TRACE(c.what);
    const UIDRef ref = frame({0, 30, 100, 80});
    std::unique_ptr<dtpPageItem> item;
    if (c.refuses)
      item = std::make_unique<RefusingItem>(ref);
    else
      item = std::make_unique<dtpPageItem>();  // nothing to split off without a frame
    dtpPageItem* before = item.get();
    dtpTemplateItem n(item, nullptr);
    // The flag starts as the opposite of the expected answer, so it passes only if split writes
    // it.
    bool ok = c.refuses;
    EXPECT_EQ(n.split(50, ok), nullptr);
    EXPECT_EQ(ok, !c.refuses);
    EXPECT_EQ(n.getPageItem(), before);
    EXPECT_TRUE(n.getSplitOffNodes().empty());
  }
}

TEST_F(TemplateTreeTest, SplitChecksAndMovingBackAreAnsweredByTheItem) {
  const UIDRef ref = frame({10, 30, 100, 80});
  dtpZOLTPageItemDataHolder data;
  data.A.setSourceRefID(L"Versions", L"");
  data.setCSBOValue(1);
  link(ref, data);
  dtpTemplateItem* n = node(ref);
  EXPECT_TRUE(n->canSplit(false, nullptr, false));
  std::unique_ptr<dtpPageItem> none;
  EXPECT_FALSE(dtpTemplateItem(none, nullptr).canSplit(false, nullptr, false));

  EXPECT_FALSE(n->restoreLeft());
  // The left edge goes from 10 to 35 and comes back to 10. The 5 points downwards stay, since only
  // the left edge is restored.
  n->getPageItem()->move(25, 5);
  EXPECT_TRUE(n->restoreLeft());
  EXPECT_EQ(boxOf(ref), (Box{10, 35, 100, 85}));
  // Left of its recorded place it is not moved.
  n->getPageItem()->move(-5, 0);
  EXPECT_FALSE(n->restoreLeft());
}

// Three lines make the text 36 points high instead of 12. The gap of 20 - 12 = 8 is kept, so the
// frame below goes to 36 + 8 = 44, and its label moves by the same 24 points.
TEST_F(TemplateTreeTest, AssociatedItemsMoveAndAreCollectedWithTheirNode) {
  const UIDRef text = textFrame({0, 0, 120, 12}, "l1\rl2\rl3", true);
  const UIDRef below = frame({0, 20, 120, 50});
  const UIDRef label = frame({130, 20, 160, 30});
  dtpTemplateItem::List list = topNodes({text, below});
  locate(list);
  EXPECT_TRUE(list[1]->associateItem(itemOf(label)));
  // The same frame again, or nothing, is not taken.
  EXPECT_FALSE(list[1]->associateItem(itemOf(label)));
  EXPECT_FALSE(list[1]->associateItem(nullptr));
  EXPECT_EQ(list[1]->getExtraItems().size(), 1u);

  adjustAll(list, 500);
  EXPECT_EQ(boxOf(below), (Box{0, 44, 120, 74}));
  EXPECT_EQ(boxOf(label), (Box{130, 44, 160, 54}));
  std::set<dtpPageItem*> collected;
  list[1]->collectPageItems(collected);
  EXPECT_EQ(collected, (std::set<dtpPageItem*>{list[1]->getPageItem(), list[1]->getExtraItems()[0]}));
}

TEST_F(TemplateTreeTest, DestroyingAnItemDeletesItsFrameAndTheGroupLosesItWithItsLastMember) {
  const UIDRef first = frame({0, 0, 100, 40});
  const UIDRef second = frame({0, 50, 100, 90});
  const UIDRef group = doc->group({first, second});
  const UIDRef outside = frame({200, 0, 300, 40});
  dtpTemplateItem* tree = node(group);
  tree->locateAnchors({tree});
  ASSERT_EQ(tree->getChildren()[1]->getVerticalAnchors().size(), 1u);

  // Each itemOf call makes a new item, so the tree has to find its member by the frame and not by
  // the pointer. A frame outside the tree is left alone.
  EXPECT_FALSE(tree->destroyItem(itemOf(outside).get()));
  EXPECT_FALSE(tree->destroyItem(nullptr));
  EXPECT_TRUE(exists(outside));

  EXPECT_TRUE(tree->destroyItem(itemOf(first).get()));
  EXPECT_FALSE(exists(first));
  // The node stays among the children without an item, so code walking the children must expect
  // null here. The sibling's anchor to it is gone as well.
  EXPECT_EQ(tree->getChildren()[0]->getPageItem(), nullptr);
  EXPECT_TRUE(tree->getChildren()[1]->getVerticalAnchors().empty());
  ASSERT_NE(tree->getPageItem(), nullptr);

  EXPECT_TRUE(tree->destroyItem(itemOf(second).get()));
  EXPECT_FALSE(exists(second));
  // The group lasts as long as one member has a frame. With the last one it loses its own item,
  // and collecting then yields nothing, not null entries.
  EXPECT_EQ(tree->getPageItem(), nullptr);
  std::set<dtpPageItem*> collected;
  tree->collectPageItems(collected);
  EXPECT_TRUE(collected.empty());
}

TEST_F(TemplateTreeTest, ASavedTreeIsRebuiltWithItsAnchorsAndMembers) {
  for (const bool anchorGone : {false, true}) {
    SCOPED_TRACE(anchorGone ? "the anchor's frame deleted" : "every frame kept");
    const UIDRef wide = frame({0, 0, 100, 40});
    const UIDRef narrow = frame({0, 50, 10, 90});
    const UIDRef beside = frame({20, 50, 80, 90});
    const UIDRef group = doc->group({wide, narrow, beside});
    dtpZOLTPageItemDataHolder data;
    data.GA = 1;
    data.A.setSourceRefID(L"Versions", L"");
    link(group, data);
    const UIDRef upper = frame({200, 100, 300, 140});
    const UIDRef lower = frame({200, 150, 300, 190});
    dtpTemplateItem::List list = topNodes({upper, lower, group});
    locate(list);
    dtpTemplateItem* tree = list[2];
    // The members are entered as mounted items by hand, so the saved group has such a list to be
    // rebuilt.
    for (const dtpTemplateItem* child : tree->getChildren()) tree->getPageItem()->addMountedItem(child->getPageItem());

    std::vector<dtpTemplateItem::SavedItem> saved;
    for (const dtpTemplateItem* each : list) saved.emplace_back(*each);
    ASSERT_EQ(saved[2].children.size(), 3u);
    if (anchorGone) itemOf(upper)->destroy();
    // This destroys the original nodes, so list and tree must not be used from here on. The
    // rebuild has just the saved values and the frames still in the document.
    nodes.clear();

    dtpTemplateItem::NodeMap map;
    std::vector<std::unique_ptr<dtpTemplateItem>> rebuilt;
    for (const auto& each : saved) rebuilt.push_back(std::make_unique<dtpTemplateItem>(each, map, nullptr));
    // The anchors need a second pass: the map is filled while the nodes are made, and an anchor
    // can be looked up only once its own node is in it.
    for (std::size_t n = 0; n < saved.size(); ++n) dtpTemplateItem::restoreAnchors(*rebuilt[n], saved[n], map);

    // Three top nodes and three members make six. A node whose frame is gone is still built, but
    // without an item and without an entry in the map.
    EXPECT_EQ(map.size(), anchorGone ? 5u : 6u);
    EXPECT_EQ(rebuilt[0]->getPageItem() == nullptr, anchorGone);
    EXPECT_EQ(rebuilt[1]->getVerticalMode(), dtpTemplateItem::kTopToBottom);
    // The distance 150 - 140 = 10 comes from the saved values, so it survives even when the anchor
    // does not.
    EXPECT_EQ(rebuilt[1]->getVerticalDistance(), 10);
    EXPECT_EQ(rebuilt[1]->getVerticalAnchors(),
              anchorGone ? std::set<dtpTemplateItem*>{} : std::set<dtpTemplateItem*>{rebuilt[0].get()});
    EXPECT_EQ(rebuilt[1]->getRecordedTop(), 150);
    // The frame below stays where it is, whether or not its anchor is left.
    adjustAll({rebuilt[0].get(), rebuilt[1].get()}, 500);
    EXPECT_EQ(boxOf(lower), (Box{200, 150, 300, 190}));

    const dtpTemplateItem& group2 = *rebuilt[2];
    EXPECT_TRUE(group2.isSourcedGroup());
    ASSERT_EQ(group2.getChildren().size(), 3u);
    std::vector<dtpPageItem*> members;
    for (const dtpTemplateItem* child : group2.getChildren()) members.push_back(child->getPageItem());
    // The group must list the items of the rebuilt children, not those freed with the old nodes.
    EXPECT_EQ(group2.getPageItem()->getMountedItems(), members);
    // Inside groups only the distances come back, not the anchors.
    const dtpTemplateItem& beside2 = *group2.getChildren()[2];
    EXPECT_EQ(beside2.getHorizontalMode(), 1);
    EXPECT_EQ(beside2.getHorizontalDistance(), -10);
    EXPECT_EQ(beside2.getHorizontalAnchor(), nullptr);
    EXPECT_TRUE(beside2.getVerticalAnchors().empty());
    EXPECT_EQ(beside2.getVerticalMode(), dtpTemplateItem::kTopToBottom);
  }
}

TEST_F(TemplateTreeTest, DeletedMembersAnchoredToEachOtherStillAnswerTheirEdges) {
  // Equal right edges: each member keeps its right edge to the other's.
  const UIDRef upper = frame({0, 0, 100, 40});
  const UIDRef lower = frame({50, 50, 100, 90});
  const UIDRef group = doc->group({upper, lower});
  dtpZOLTPageItemDataHolder data;
  data.GA = 2;
  link(group, data);
  dtpTemplateItem* tree = node(group);
  tree->locateAnchors({tree});
  const dtpTemplateItem* a = tree->getChildren()[0];
  const dtpTemplateItem* b = tree->getChildren()[1];
  // The two anchors form a ring. Once both frames are gone, an edge cannot be found by following
  // anchors from one to the other, as that would never end.
  ASSERT_EQ(a->getHorizontalAnchor(), b);
  ASSERT_EQ(b->getHorizontalAnchor(), a);
  EXPECT_TRUE(tree->destroyItem(itemOf(upper).get()));
  EXPECT_TRUE(tree->destroyItem(itemOf(lower).get()));
  // The nodes outlive their frames, so both pointers remain valid and still answer with the former
  // edges. The argument widens the left edge outwards: 50 - 5 = 45.
  EXPECT_EQ(a->getRight(0), 100);
  EXPECT_EQ(b->getLeft(5), 45);
}
