// The key-letter slots of a page template description: which groups hold a
// slot and the order in which a galley cell's mounts fill them.

#include <gtest/gtest.h>

#include <algorithm>

#include "dtpFlatPlanGalley.h"

namespace {

dtpPageTemplateNode slotContainer(int32_t frameType, int32_t order) {
  dtpPageTemplateNode node;
  node.kind = dtpPageTemplateNode::kContainer;
  node.containerType = frameType;
  node.orderKey = order;
  return node;
}

dtpPageTemplateNode slotGroup(int32_t order, std::vector<dtpPageTemplateNode> children) {
  dtpPageTemplateNode node;
  node.kind = dtpPageTemplateNode::kGroup;
  node.orderKey = order;
  node.children = std::move(children);
  return node;
}

}  // namespace

TEST(FlatPlanGalleySlots, EachTopLevelGroupGivesTheFirstGroupThatDirectlyHoldsAKeyLetter) {
  // A group whose nested group holds the key letter before its own does.
  dtpPageTemplateNode outer = slotGroup(1, {slotGroup(2, {slotContainer(6, 1), slotContainer(3, 7)}),
                                            slotContainer(3, 9)});
  std::vector<dtpPageTemplateNode*> slots;
  EXPECT_TRUE(collectKeyLetterGroups(outer, slots));
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(slots[0], &outer.children[0]);

  dtpPageTemplateNode plain = slotGroup(1, {slotContainer(6, 1), slotGroup(2, {slotContainer(2, 3)})});
  slots.clear();
  EXPECT_FALSE(collectKeyLetterGroups(plain, slots));
  EXPECT_TRUE(slots.empty());
}

TEST(FlatPlanGalleySlots, SlotsAreOrderedByTheirKeyLetterNumbersAndThoseWithoutComeLast) {
  std::vector<dtpPageTemplateNode> nodes = {
      slotContainer(3, 30),                                     // a key letter itself
      slotGroup(1, {slotContainer(6, 2), slotContainer(3, 10)}),  // its group's number is not used
      slotGroup(2, {slotContainer(6, 4)}),                        // no key letter
      slotGroup(5, {slotGroup(6, {slotContainer(3, 20)})}),
  };
  struct Case {
    std::size_t node;
    bool found;
    int32_t order;
  };
  const Case cases[] = {{0, true, 30}, {1, true, 10}, {2, false, 0}, {3, true, 20}};
  for (const Case& c : cases) {
    int32_t order = 0;
    EXPECT_EQ(findKeyLetterOrder(nodes[c.node], order), c.found) << c.node;
    if (c.found) {
      EXPECT_EQ(order, c.order) << c.node;
    }
  }
  std::vector<dtpPageTemplateNode*> slots = {&nodes[0], &nodes[1], &nodes[2], &nodes[3]};
  std::sort(slots.begin(), slots.end(), KeyLetterOrder());
  EXPECT_EQ(slots, (std::vector<dtpPageTemplateNode*>{&nodes[1], &nodes[3], &nodes[0], &nodes[2]}));
}

// The key-letter kind is the node's own, a group's as well as a container's:
// such a group ends the walk of its parent and gives its own number.
TEST(FlatPlanGalleySlots, AGroupOfTheKeyLetterKindIsAKeyLetterItself) {
  dtpPageTemplateNode keyGroup = slotGroup(40, {slotContainer(3, 5)});
  keyGroup.containerType = 3;
  dtpPageTemplateNode outer = slotGroup(1, {slotContainer(6, 1), keyGroup});
  std::vector<dtpPageTemplateNode*> slots;
  EXPECT_TRUE(collectKeyLetterGroups(outer, slots));
  EXPECT_EQ(slots, std::vector<dtpPageTemplateNode*>{&outer});

  int32_t order = 0;
  EXPECT_TRUE(findKeyLetterOrder(keyGroup, order));
  EXPECT_EQ(order, 40);
}
