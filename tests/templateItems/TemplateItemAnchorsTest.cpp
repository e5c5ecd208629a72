// Locating the anchors of the nodes of a template: which sibling above a
// frame keeps its distance, which siblings below stay with it, and which
// sibling a group member keeps its horizontal offset to.

#include <algorithm>
#include <set>

#include "TemplateTreeFixture.h"

namespace {
// Expectations can then name anchors by list position instead of by pointer. The set holds no
// duplicates and has no order, so two anchors compare equal however they were found. An anchor
// outside the list leaves no index.
std::set<int> indexesOf(const std::set<dtpTemplateItem*>& anchors, const dtpTemplateItem::List& list) {
  std::set<int> found;
  for (std::size_t n = 0; n < list.size(); ++n)
    if (anchors.count(list[n])) found.insert(int(n));
  return found;
}
}  // namespace

// Geometry and list order together decide the result. With a bottom at 40 and a top at 50 the
// distance is 50 - 40 = 10. With two siblings above, the nearer bottom at 45 gives 5, yet both
// become anchors. Edges that merely touch count as overlapping: x 100 against 100 anchors, 101
// against 100 does not.
TEST_F(TemplateTreeTest, TheSiblingsAboveDecideTheVerticalAnchor) {
  struct Case {
    const char* what;
    // The boxes read left, top, right, bottom. Their order is part of each case, because the scan
    // follows the list and a sibling placed too late is not reached.
    std::vector<Box> boxes;  // in list order
    int node;
    bool keepWithNext;
    // 0 goes with no anchor. 1 measures from the anchor's top to the node's top, so tops at 0 and
    // 30 give 30. 2 measures from the anchor's bottom to the node's top.
    int mode;
    double distance;
    std::set<int> anchors;
  };
  const Case cases[] = {
      {"a sibling wholly above", {{0, 0, 100, 40}, {0, 50, 100, 90}}, 1, false, 2, 10, {0}},
      {"the nearer of two above", {{0, 0, 100, 40}, {0, 20, 100, 45}, {0, 50, 100, 90}}, 2, false, 2, 5, {0, 1}},
      {"a sibling overlapping from above", {{0, 0, 100, 80}, {50, 30, 150, 60}}, 1, false, 1, 30, {0}},
      {"a bottom touching the top, edges touching sideways", {{0, 0, 100, 50}, {100, 50, 200, 90}}, 1, false, 2, 0,
       {0}},
      {"no horizontal overlap", {{0, 0, 100, 40}, {101, 50, 200, 90}}, 1, false, 0, 0, {}},
      {"a level sibling first takes the first place", {{50, 50, 150, 60}, {0, 0, 100, 40}, {0, 50, 100, 90}}, 2,
       false, 0, 0, {}},
      {"the scan stops at the first lower sibling", {{0, 50, 100, 90}, {0, 100, 100, 140}, {0, 0, 100, 40}}, 0,
       false, 0, 0, {}},
      {"keep-next scans past lower siblings", {{0, 50, 100, 90}, {0, 100, 100, 140}, {0, 0, 100, 40}}, 0, true, 2,
       10, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UIDRef> refs;
    // The refs keep the order of the boxes, so c.node is a valid index into both refs and the node
    // list made from them.
    for (const Box& b : c.boxes) refs.push_back(frame(b));
    // The flag is stored on the frame before topNodes builds the nodes. The last two cases have
    // the same boxes and differ just in this flag: without it the lower sibling at index 1 ends
    // the scan before index 2 is seen.
    if (c.keepWithNext) {
      dtpZOLTPageItemDataHolder data;
      data.KWN = true;
      link(refs[c.node], data);
    }
    dtpTemplateItem::List list = topNodes(refs);
    dtpTemplateItem* n = list[c.node];
    n->locateTopAnchorItem(list);
    EXPECT_EQ(n->getVerticalMode(), c.mode);
    EXPECT_DOUBLE_EQ(n->getVerticalDistance(), c.distance);
    EXPECT_EQ(indexesOf(n->getVerticalAnchors(), list), c.anchors);
  }
}

// The boxes are the same in each case and would anchor at a distance of 10, so the versions alone
// decide. A node with an empty version set shares nothing and stays without an anchor.
TEST_F(TemplateTreeTest, VersionAnchoringCountsOnlySiblingsSharingAVersion) {
  struct Case {
    const char* what;
    std::set<std::wstring> own, above;
    bool anchored;
  };
  const Case cases[] = {
      {"a shared version", {L"V1", L"V2"}, {L"V2"}, true},
      {"no shared version", {L"V1"}, {L"V2"}, false},
      {"no version of its own", {}, {L"V1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef above = frame({0, 0, 100, 40});
    const UIDRef below = frame({0, 50, 100, 90});
    dtpZOLTPageItemDataHolder data;
    data.versions = c.above;
    link(above, data);
    // The holder is used again for the second frame. AMB is set after the upper frame was linked,
    // so the lower frame alone carries it.
    data.versions = c.own;
    data.AMB = true;
    link(below, data);
    dtpTemplateItem::List list = topNodes({above, below});
    list[1]->locateTopAnchorItem(list);
    EXPECT_EQ(list[1]->getVerticalAnchors().size(), c.anchored ? 1u : 0u);
    EXPECT_EQ(list[1]->getVerticalMode(), c.anchored ? 2 : 0);
  }
}

// The top frame spans x 0 to 300. The frame at 0 to 100 is kept, and so is the one at 200 to 300,
// which starts lower but lies beside it. The one at 50 to 150 starts at 100, under a frame already
// kept, and is passed over. The frame on layer 1 is skipped although it is level with the first.
TEST_F(TemplateTreeTest, KeepNextTakesTheFirstLowerSiblingOfEachBandOnTheSameLayer) {
  doc->newLayer("Other", false);
  const UIDRef top = frame({0, 0, 300, 40});
  const UIDRef first = frame({0, 50, 100, 90});
  const UIDRef otherLayer = frame({120, 50, 180, 90}, 1);
  const UIDRef side = frame({200, 60, 300, 90});
  const UIDRef underFirst = frame({50, 100, 150, 140});
  dtpZOLTPageItemDataHolder data;
  data.KWN = true;
  link(top, data);
  dtpTemplateItem::List list = topNodes({top, first, otherLayer, side, underFirst});
  list[0]->locateTopAnchorItem(list);
  EXPECT_EQ(list[0]->getKeepNextItems(), (dtpTemplateItem::List{list[1], list[3]}));
  EXPECT_TRUE(logged("item at l: 0.000000, t: 0.000000, has 2 keep items"));

  dtpTemplateItem::List chain;
  // The chain starts with the node itself, followed by the siblings it keeps. Neither of those
  // carries the flag, so the chain ends with them.
  list[0]->collectKeepChain(chain);
  EXPECT_EQ(chain, (dtpTemplateItem::List{list[0], list[1], list[3]}));

  // A split frame does not keep its neighbours.
  data.setCSValue(1);
  link(top, data);
  // New nodes are built from the same frames, so no keep entry of the earlier list is left in
  // them. The data still has KWN set, which leaves the CS value as the reason for the empty
  // result.
  dtpTemplateItem::List again = topNodes({top, first});
  again[0]->locateTopAnchorItem(again);
  EXPECT_TRUE(again[0]->getKeepNextItems().empty());
}

TEST_F(TemplateTreeTest, AKeepNextEntryThatClosesALoopIsDropped) {
  const UIDRef upper = frame({0, 0, 100, 40});
  const UIDRef lower = frame({0, 50, 100, 90});
  dtpZOLTPageItemDataHolder data;
  data.KWN = true;
  link(upper, data);
  link(lower, data);
  dtpTemplateItem::List list = topNodes({upper, lower});
  list[0]->locateTopAnchorItem(list);
  ASSERT_EQ(list[0]->getKeepNextItems(), dtpTemplateItem::List{list[1]});
  // Taking the log here makes the later check concern the second search alone.
  takeLog();

  // The frames swap places: the lower one would now keep the upper one.
  itemOf(upper)->move(0, 100);
  // The move went through a separate item for the same frame, not through the node, so both nodes
  // are refreshed before the lower one searches. The upper frame now spans 100 to 140 and lies
  // below the one at 50 to 90.
  for (dtpTemplateItem* each : list) each->refreshAnchors(list);
  // The upper node is not searched again, so its entry for the lower one still stands. Taking the
  // upper one here would close the ring upper, lower, upper.
  list[1]->locateTopAnchorItem(list);
  EXPECT_TRUE(list[1]->getKeepNextItems().empty());
  EXPECT_TRUE(logged("setKeepNext - loop detected, set ignored"));
  EXPECT_FALSE(list[0]->keepChainContains(list[0]));
}

// The distance is the anchor's right edge minus the member's own edge. For alignment 2 that is
// right against right, 100 - 80 = 20. For alignment 1 it is right against left, 10 - 20 = -10, so
// a gap to the left comes out negative.
TEST_F(TemplateTreeTest, GroupMembersTakeTheirHorizontalAnchorFromTheGroupsAlignment) {
  struct Case {
    const char* what;
    int alignment;
    int member;  // 0 the wide one above, 1 the narrow one at the left, 2 the one beside it
    int anchor;  // -1 none
    double distance;
  };
  const Case cases[] = {
      {"right edges: the nearest edge at or right of its own", 2, 2, 0, 20},
      {"right edges: nothing right of the widest", 2, 0, -1, 0},
      {"left gap: the nearest right edge at its left", 1, 2, 1, -10},
      {"left gap: nothing beats the group's edge", 1, 1, -1, 0},
      {"no alignment", 0, 2, -1, 0},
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
    ASSERT_EQ(tree->getChildren().size(), 3u);
    // The group stands alone in the sibling list; the call on it also locates the anchors of its
    // members.
    tree->locateAnchors({tree});
    const dtpTemplateItem* member = tree->getChildren()[c.member];
    // The mode repeats the alignment even where no anchor was found, so a mode other than 0 does
    // not promise an anchor.
    EXPECT_EQ(member->getHorizontalMode(), c.alignment);
    EXPECT_EQ(member->getHorizontalAnchor(), c.anchor < 0 ? nullptr : tree->getChildren()[c.anchor]);
    if (c.anchor >= 0) {
      EXPECT_DOUBLE_EQ(member->getHorizontalDistance(), c.distance);
    }
  }
}

TEST_F(TemplateTreeTest, NodesAreOrderedTopThenLeftThenLayerAndLevelCandidatesByTheirList) {
  // The layers are created against their alphabetical order. The two frames at (60, 0) therefore
  // show that the layer name breaks the tie, and not the order of creation or the place in the
  // list.
  doc->newLayer("B-layer", false);
  doc->newLayer("A-layer", false);
  const UIDRef lowLeft = frame({0, 50, 50, 90});
  const UIDRef onFirstNew = frame({60, 0, 100, 40}, 1);
  const UIDRef onSecondNew = frame({60, 0, 100, 40}, 2);
  const UIDRef first = frame({0, 0, 50, 40});
  dtpTemplateItem::List list = topNodes({lowLeft, onFirstNew, onSecondNew, first});
  std::sort(list.begin(), list.end(), topLeftCompare);
  EXPECT_EQ(list[0]->getRecordedLeft(), 0);
  EXPECT_EQ(list[0]->getRecordedTop(), 0);
  EXPECT_EQ(list[3]->getRecordedTop(), 50);
  const std::wstring a = list[1]->getPageItem()->getLayerName(), b = list[2]->getPageItem()->getLayerName();
  EXPECT_NE(a, b);
  EXPECT_LT(a, b);

  // Level candidates of which the second lies left of the first keep their list order.
  const UIDRef right = frame({200, 0, 250, 40});
  const UIDRef left = frame({100, 0, 150, 40});
  const UIDRef lower = frame({0, 100, 50, 140});
  dtpTemplateItem::List candidates = topNodes({right, left, lower});
  dtpTemplateItem* r = candidates[0];
  dtpTemplateItem* l = candidates[1];
  // Both tops are at 0, and r at x 200 lies right of l at x 100. The list names r first, and that
  // wins over the left edges; with the list turned round the answer turns too.
  EXPECT_TRUE(dtpTemplateItem::CandidateOrder({r, l})(r, l));
  EXPECT_FALSE(dtpTemplateItem::CandidateOrder({l, r})(r, l));
  dtpTemplateItem::CandidateOrder order(candidates);
  EXPECT_TRUE(order(l, candidates[2]));
  EXPECT_FALSE(order(candidates[2], l));
  // Outside the list the plain order decides.
  takeLog();
  // With no list to consult, x 100 comes before 200, so r does not precede l. The fallback also
  // leaves a log message.
  EXPECT_FALSE(dtpTemplateItem::CandidateOrder({})(r, l));
  EXPECT_TRUE(logged("Could not determine order from candidate list"));
}

// A text frame anchoring an item of a kind the page items do not know: the
// text's child walk reports it, but no node stands for it, so no sibling can
// anchor to a node without frame at the pasteboard's origin.
TEST_F(TemplateTreeTest, AnInlineItemOfUnknownKindGetsNoNode) {
  const UIDRef text = textFrame({-50, 0, 150, 200}, "abc");
  const UIDRef inlineText = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(0, 0, 20, 20));
  // The later position is anchored first, so the second insertion at 1 cannot shift the place
  // meant here.
  ASSERT_EQ(PageItemDocument::anchor(text, 2, inlineText), kSuccess);
  ASSERT_EQ(PageItemDocument::anchor(text, 1, doc->frame(PMRect(0, 0, 10, 10))), kSuccess);
  // This has to come after the frames are made and before the tree is built, so that the walk
  // meets an inline frame whose kind is no longer recognised.
  zhost::testing::removeInterfaceFromClass(ClassID(kSplineItemBoss), PMIID(IGraphicFrameData::kDefaultIID));

  dtpTemplateItem* tree = node(text);
  tree->locateAnchors({tree});
  for (const dtpTemplateItem* child : tree->getChildren()) {
    EXPECT_NE(child->getPageItem(), nullptr);
    // EXPECT_NE lets the test go on after a failure, so this check keeps the lines below from
    // using a null item.
    if (!child->getPageItem()) continue;
    EXPECT_EQ(child->getPageItem()->getTypeName(), "TEXT");
    EXPECT_EQ(child->getVerticalMode(), 0);
    EXPECT_TRUE(child->getVerticalAnchors().empty());
  }
  // The count shows that the unrecognised frame left no entry at all, not even a node without an
  // item.
  EXPECT_EQ(tree->getChildren().size(), 1u);
}
