// Tiling the frames of a section in rows, columns and right to left, finding
// the parts of a section and splitting a section at a vertical position.

#include <set>
#include <vector>

#include "SectionFixture.h"
#include "dtpPageItemSections.h"

namespace {
// Three 100 x 50 tiles, scattered; the first one fixes where the rows start.
const Box kScattered[] = {{0, 0, 100, 50}, {-200, 300, -100, 350}, {50, -300, 150, -250}};
}  // namespace

using SectionTilingTest = SectionFixture;

// The first tile stays put and the others line up behind it, 10 apart. Each case gives the
// expected box of all three tiles in the order they are passed.
TEST_F(SectionTilingTest, TilesFollowRowsColumnsAndTheirMaximumExtent) {
  struct Case {
    const char* name;
    bool rows, rtl;
    // A max of 0 sets no maximum; limit is the lowest top that a moved tile may take.
    double max, limit;
    std::vector<Box> tiles;
    bool bottomMoved = true;
  };
  // With a maximum of 250, the third tile of a row would end at 320, so it starts a new row at 60,
  // the first row's 50 plus the gap. In columns the third would end at 170, beyond 120, and moves
  // right to 110. Right to left, the extent runs from the first tile's right edge at 100 to -220,
  // again 320.
  const Case cases[] = {
      {"rows without a maximum", true, false, 0, 360, {{0, 0, 100, 50}, {110, 0, 210, 50}, {220, 0, 320, 50}}},
      {"rows wrap past the maximum", true, false, 250, 360, {{0, 0, 100, 50}, {110, 0, 210, 50}, {0, 60, 100, 110}}},
      {"columns wrap past the maximum", false, false, 120, 360,
       {{0, 0, 100, 50}, {0, 60, 100, 110}, {110, 0, 210, 50}}},
      {"right to left rows wrap at the right edge", true, true, 250, 360,
       {{0, 0, 100, 50}, {-110, 0, -10, 50}, {0, 60, 100, 110}}},
      // A tile below the limit keeps its top; one above it stops at the limit.
      {"the limit holds tops back", true, false, 0, -100,
       {{0, 0, 100, 50}, {110, 300, 210, 350}, {220, -100, 320, -50}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The items live here; tiles holds plain pointers to them in the same order for the call.
    std::vector<std::unique_ptr<dtpPageItem>> owned;
    std::vector<dtpPageItem*> tiles;
    for (const Box& b : kScattered) {
      owned.push_back(item(frame(b)));
      tiles.push_back(owned.back().get());
    }
    dtpZOLTPageItemDataHolder data = sectionData(1, publication());
    // The settings go onto the first tile only, because the layout reads them from the item it is
    // called on.
    data.MAA = c.rows;
    data.RTL = c.rtl;
    data.MAX = c.max;
    data.GAP = 10;
    owned.front()->setZOLTPageItemData(data);

    // The result does not say whether any tile moved: in the case with the limit at -100 tiles do
    // move, and false is still expected.
    EXPECT_EQ(owned.front()->reflowItems(tiles, c.limit), c.bottomMoved);
    for (std::size_t n = 0; n < tiles.size(); ++n) EXPECT_EQ(boxOf(*tiles[n]), c.tiles[n]) << "tile " << n;
  }
}

TEST_F(SectionTilingTest, AMoveOfATenThousandthOrLessIsNotMadeAndReportsNoChange) {
  auto first = item(frame({0, 0, 100, 50}));
  // The layout wants this tile at 110, 0. It is off by 0.00005 in each direction, less than the
  // 0.0001 that a move has to exceed, so even its uneven coordinates must survive exactly.
  auto second = item(frame({110.00005, 0.00005, 210.00005, 50.00005}));
  dtpZOLTPageItemDataHolder data = sectionData(1, publication());
  data.MAA = true;
  data.GAP = 10;
  first->setZOLTPageItemData(data);
  EXPECT_FALSE(first->reflowItems({first.get(), second.get()}, 360));
  EXPECT_EQ(boxOf(*second), (Box{110.00005, 0.00005, 210.00005, 50.00005}));
}

// No limit is passed here; the layout takes it from the page's column.
TEST_F(SectionTilingTest, MountedTilesAreLaidOutBelowTheColumnsOfTheirPage) {
  // Page 0 spans -396 to 396 with margins of 36: its column ends at 360.
  auto seed = item(frame({0, 0, 100, 50}));
  auto low = item(frame({0, 330, 100, 380}));
  dtpZOLTPageItemDataHolder data = sectionData(1, publication());
  data.GAP = 10;
  seed->setZOLTPageItemData(data);
  // Low is mounted before the seed, so the order of mounting, not the position, decides that low
  // comes first and fixes the start. The seed would follow at 390, which is 380 plus the gap, but
  // is stopped at 360, the end of the column.
  seed->addMountedItem(low.get());
  seed->addMountedItem(seed.get());
  EXPECT_TRUE(seed->reflowMountedItems());
  EXPECT_EQ(boxOf(*low), (Box{0, 330, 100, 380}));
  EXPECT_EQ(boxOf(*seed), (Box{0, 360, 100, 410}));
}

// Coordinates above the page's middle are negative, so a bottom of 0 leaves room for the first two
// cases: the seed ends at -250 and the low tile follows at -240. In the third it would follow at
// 160, past 0.
TEST_F(SectionTilingTest, TilesOffThePageAreLaidOutAgainstABottomOf0) {
  // Beside the page (it ends at x 306): no page, no column data to read.
  struct Case {
    const char* what;
    bool mounted;  // the seed's mounted tiles, else page by page
    Box seed, low;
    Box tiled;  // the low tile afterwards
  };
  const Case cases[] = {
      {"mounted tiles", true, {400, -300, 500, -250}, {400, -100, 500, -50}, {400, -240, 500, -190}},
      {"tiles page by page", false, {400, -300, 500, -250}, {400, -100, 500, -50}, {400, -240, 500, -190}},
      // Its top would come below 0: it keeps its top.
      {"a tile held back at 0", false, {400, 100, 500, 150}, {400, 300, 500, 350}, {400, 300, 500, 350}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto seed = item(frame(c.seed));
    auto low = item(frame(c.low));
    // The cases mean something only while the tile lies on no page, which the index -1 confirms.
    ASSERT_EQ(low->getPageItemHelper()->getPageIndex(), -1);
    dtpZOLTPageItemDataHolder data = sectionData(1, publication());
    data.GAP = 10;
    seed->setZOLTPageItemData(data);
    seed->addMountedItem(seed.get());
    seed->addMountedItem(low.get());
    // Both ways have to agree: the mounted list and the list passed without a limit each fall back
    // to 0.
    const bool moved = c.mounted ? seed->reflowMountedItems() : seed->reflowItems({seed.get(), low.get()});
    // Here the result tells whether the low tile changed its place, so the expected value follows
    // from its two boxes.
    EXPECT_EQ(moved, c.tiled != c.low);
    EXPECT_EQ(boxOf(*low), c.tiled);
  }
}

// Three frames belong to section 7 on the seed's layer: the seed, a copy showing a version, and
// one showing the parent itself. The others each miss one condition: section number, layer or
// source reference.
TEST_F(SectionTilingTest, PartsAreTheFramesOfTheSectionOnTheSeedsLayer) {
  // The layer has to exist before a frame can be put on it by its index 1.
  doc->newLayer("Other", false);
  const UIDRef seedFrame = frame({0, 0, 100, 50});
  const UIDRef copy = frame({110, 0, 210, 50});
  const UIDRef parentCopy = frame({220, 0, 320, 50});
  const UIDRef otherSection = frame({0, 100, 100, 150});
  const UIDRef otherLayer = frame({0, 200, 100, 250}, 1);
  const UIDRef unsourced = frame({0, 300, 100, 350});
  link(seedFrame, sectionData(7, publication()));
  link(copy, sectionData(7, publication(), version(L"VER-DE")));
  link(parentCopy, sectionData(7, publication(), publication()));
  link(otherSection, sectionData(8, publication(), version(L"VER-STD")));
  link(otherLayer, sectionData(7, publication(), version(L"VER-STD")));
  dtpZOLTPageItemDataHolder plain = sectionData(7, publication(), version(L"VER-STD"));
  // Replacing the whole attribute also drops the source reference that sectionData set on it,
  // which is what shuts this frame out.
  plain.A = dtpAttribID(L"Name");
  link(unsourced, plain);

  auto seed = item(seedFrame);
  // With true all three count; with false the seed and the frame showing the publication drop out
  // and the one copy is left.
  EXPECT_EQ(collectSectionParts(seed.get(), true).size(), 3u);
  auto copies = collectSectionParts(seed.get(), false);
  ASSERT_EQ(copies.size(), 1u);
  // The part and the item made here are separate objects for one frame, so they are compared by
  // frame, not by pointer.
  EXPECT_TRUE(copies[0]->isSameItem(item(copy).get()));

  EXPECT_FALSE(isLastSectionPart(seed.get()));
  EXPECT_TRUE(isLastSectionPart(item(parentCopy).get()));

  Box whole{};
  // The first flag asks for the bounds of the whole section: from the seed's left edge at 0 to the
  // last part's right edge at 320. With the section number 0 there are no other parts, and the
  // frame's own box comes back.
  ASSERT_TRUE(seed->getBounds(whole[0], whole[1], whole[2], whole[3], true, false));
  EXPECT_EQ(whole, (Box{0, 0, 320, 50}));
  auto alone = item(frame({0, 400, 10, 410}));
  alone->setZOLTPageItemData(sectionData(0, publication()));
  ASSERT_TRUE(alone->getBounds(whole[0], whole[1], whole[2], whole[3], true, false));
  EXPECT_EQ(whole, (Box{0, 400, 10, 410}));
}

// The position 75 cuts the second tile, which spans 60 to 110. A walk from the start moves it to
// the bottom, 110, and a walk from the end to the top, 60. The rule decides whether a split is
// allowed at all.
TEST_F(SectionTilingTest, SplitPositionsMoveOutOfTheTileTheyCut) {
  struct Case {
    const char* name;
    int rule;
    bool strict, fromEnd;
    double position;
    bool splittable;
    double walked;  // where the walk over the tiles puts the position
  };
  const Case cases[] = {
      {"strict split refused by rule 2", 2, true, false, 75, false, 110},
      {"rule 2 when not strict", 2, false, false, 75, true, 110},
      {"cut tile: below it", 1, true, false, 75, true, 110},
      {"cut tile from the end: above it", 1, true, true, 75, true, 60},
      {"at a tile's top", 1, true, false, 60, true, 60},
      {"a bottom within 0.00001 below stays", 1, true, false, 109.999995, true, 109.999995},
      {"no rule", 0, false, false, 75, false, 110},
  };
  auto seed = item(frame({0, 0, 100, 50}));
  auto second = item(frame({0, 60, 100, 110}));
  auto third = item(frame({0, 120, 100, 170}));
  // The seed is mounted on itself too, because the walk looks at mounted tiles and would otherwise
  // miss the first one.
  for (dtpPageItem* tile : {seed.get(), second.get(), third.get()}) seed->addMountedItem(tile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpZOLTPageItemDataHolder data = sectionData(1, publication());
    data.setCSBOValue(c.rule);
    seed->setZOLTPageItemData(data);
    // Without a position the call only answers whether a split is possible.
    EXPECT_EQ(seed->canSplit(c.strict, nullptr, c.fromEnd), c.splittable);
    double position = c.position;
    EXPECT_EQ(seed->canSplit(c.strict, &position, c.fromEnd), c.splittable);
    // A refused split must leave the caller's position as it was.
    EXPECT_EQ(position, c.splittable ? c.walked : c.position);
    // canSplit may have moved the position, so the walk starts again from the case's own value.
    position = c.position;
    PageItemLocationCalculator scanner(seed.get());
    // The walk does not ask the rule: with rule 0 the split is refused, yet 75 still moves to 110.
    dtpPageItem::adjustSplitPosition(scanner, c.strict, &position, c.fromEnd, false);
    EXPECT_EQ(position, c.walked);
  }
}

// A split at 60 falls on the second tile's top, so that tile is not cut and goes to the new part
// together with the third.
TEST_F(SectionTilingTest, ASplitHandsTheTilesBelowThePositionToTheNewPart) {
  auto seed = item(frame({0, 0, 100, 50}));
  auto second = item(frame({0, 60, 100, 110}));
  auto third = item(frame({0, 120, 100, 170}));
  dtpZOLTPageItemDataHolder data = sectionData(1, publication());
  data.MAX = 200;
  seed->setZOLTPageItemData(data);
  for (dtpPageItem* tile : {seed.get(), second.get(), third.get()}) seed->addMountedItem(tile);

  bool done = false;
  // The caller owns the new part, while done reports separately that the split was made.
  std::unique_ptr<dtpPageItem> part(seed->split(done, 60));
  EXPECT_TRUE(done);
  ASSERT_TRUE(part);
  std::set<dtpPageItem*> kept, handed;
  seed->collectMountedItems(kept);
  part->collectMountedItems(handed);
  EXPECT_EQ(kept, (std::set<dtpPageItem*>{seed.get()}));
  EXPECT_EQ(handed, (std::set<dtpPageItem*>{second.get(), third.get()}));
  // The new part stands on the first tile handed over, so it is another item for the second tile's
  // frame.
  EXPECT_TRUE(part->isSameItem(second.get()));

  // The new part's columns are shorter by what the first part used: 60 of 200.
  dtpZOLTPageItemDataHolder columns = data;
  columns.GAP = 10;
  // This data still says 200. The part has to take off the 60 by itself, even though its link data
  // was written after the split.
  part->setZOLTPageItemData(columns);
  auto fourth = item(frame({0, 300, 100, 350}));
  // The fourth tile comes after the second and third in the mounted list, which end at 170, so its
  // place in the column would start at 180.
  part->addMountedItem(fourth.get());
  part->reflowItems(360);
  // From 60 the fourth tile would reach 230, 170 in all, beyond the 140 left.
  EXPECT_EQ(boxOf(*fourth), (Box{110, 60, 210, 110}));
}
