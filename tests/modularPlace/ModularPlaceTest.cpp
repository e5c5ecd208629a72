// Placing a module of the catalogue into the columns of a destination page:
// filled and linked where it fits, moved on whole where it does not, with its
// events in order, and undone with the sequence it was placed in.

#include <string>
#include <vector>

#include "../support/InstalledPlaceAdaptor.h"
#include "../support/LogicEventObserver.h"
#include "ModularPlaceFixture.h"
#include "dtpZOLTCommandSequence.h"

namespace {

// The module as the template lays it out once filled: the image, the name,
// the description of six lines and the price, each 6 points below the last.
std::vector<ModuleBox> moduleAt(double left, double top) {
  const double right = left + 180;
  return {{left, top, right, top + 90},
          {left, top + 96, right, top + 108},
          {left, top + 114, right, top + 186},
          {left, top + 192, right, top + 204}};
}

std::vector<ModuleBox> boxesOf(const std::vector<ModularPlaceFixture::Frame>& found) {
  std::vector<ModuleBox> boxes;
  for (const auto& frame : found) boxes.push_back(frame.box);
  return boxes;
}

class ModularPlaceTest : public ModularPlaceFixture {
 protected:
  // The placement events raised while the request is placed, by type.
  std::vector<int> placeRecording(dtpPlaceData& data, bool& placed) {
    std::vector<int> seen;
    LogicEventObserver observer([&](dtpZOLTLogicEvent& event) { seen.push_back(event.getType()); });
    placed = place(data);
    return seen;
  }
};

using E = dtpZOLTLogicEvent;

}  // namespace

TEST_F(ModularPlaceTest, AModuleThatFitsIsPlacedInTheColumnFilledAndLinked) {
  ASSERT_NE(templateDocument(), nullptr);
  bool placed = false;
  const std::vector<int> events = placeRecording(placeData, placed);
  EXPECT_TRUE(placed);
  const std::vector<Frame> found = frames();
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(boxesOf(found), moduleAt(kColumn0Left, kColumnTop));
  EXPECT_EQ(found[0].type, "ASSET");
  EXPECT_EQ(found[1].text, "|Border shears|");
  EXPECT_EQ(found[2].text.substr(0, 14), "|Long handles ");
  EXPECT_EQ(found[3].text, "Price: |34.50| EUR");
  for (const Frame& frame : found) {
    EXPECT_EQ(frame.page, 0);
    EXPECT_EQ(frame.objectID, L"P-SHEARS");
  }
  // The next module starts below this one.
  EXPECT_EQ(placeData.getY(), kColumnTop + 204);
  // In one column: nothing is relocated.
  const std::vector<int> expected = {E::kBeforeCopyTemplateToDestination,
                                     E::kAfterCopyTemplateToDestination,
                                     E::kStartApplyToTemplate,
                                     E::kBeforeApplyToTemplate,
                                     E::kAfterApplyToTemplate,
                                     E::kBeforeMountAdjust,
                                     E::kAfterMountAdjust,
                                     E::kCompletedMountItems};
  EXPECT_EQ(events, expected);
}

TEST_F(ModularPlaceTest, AModuleThatDoesNotFitMovesOnToTheNextColumnOrPage) {
  ASSERT_NE(templateDocument(), nullptr);
  struct Case {
    const char* what;
    double x;
    int page;
    double left;
  };
  // 60 points above the column's end: the image does not fit, and an image is
  // never cut, so the whole module goes on.
  const Case cases[] = {
      {"from the first column to the second", kColumn0Left, 0, kColumn1Left},
      {"from the last column to the next page", kColumn1Left, 1, kColumn0Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    destination = std::make_unique<PageItemDocument>("destination.indd");
    destDoc = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(destination->doc));
    // The second page on a spread of its own, 1000 points below the first.
    zhost::Documents::addSpread(destination->db());
    for (int32 page : {0, 1}) setColumns(page, {0, 264, 276, 540});
    dtpPlaceData data = placeData;
    data.setMountPosition(c.x, kColumnBottom - 60);
    bool placed = false;
    const std::vector<int> events = placeRecording(data, placed);
    EXPECT_TRUE(placed);
    const std::vector<Frame> found = frames();
    ASSERT_EQ(found.size(), 4u);
    for (const Frame& frame : found) EXPECT_EQ(frame.page, c.page);
    const double top = kColumnTop + 1000 * c.page;
    EXPECT_EQ(boxesOf(found), moduleAt(c.left, top));
    EXPECT_EQ(data.getY(), top + 204);
    const std::vector<int> expected = {E::kBeforeCopyTemplateToDestination,
                                       E::kAfterCopyTemplateToDestination,
                                       E::kStartApplyToTemplate,
                                       E::kBeforeApplyToTemplate,
                                       E::kAfterApplyToTemplate,
                                       E::kBeforeMountAdjust,
                                       E::kAfterMountAdjust,
                                       // The first column: nothing done there.
                                       E::kCompletedMountItems,
                                       E::kBeforeRelocateMountItems,
                                       E::kBeforeMountAdjust,
                                       E::kAfterMountAdjust,
                                       E::kAfterRelocateMountItems,
                                       E::kCompletedMountItems};
    std::vector<int> placement;
    for (int type : events)
      if (type != E::kBeforeAddPage && type != E::kAfterAddPage) placement.push_back(type);
    EXPECT_EQ(placement, expected);
  }
}

TEST_F(ModularPlaceTest, WhatIsPlacedOrNotAndWhatTheRequestIsToldAboutIt) {
  ASSERT_NE(templateDocument(), nullptr);
  struct Case {
    const char* what;
    double x, y;
    uint32_t layerCheck;
    bool balancingStop;
    bool result;
    std::size_t frames;
    bool outOfSpace;
  };
  const Case cases[] = {
      {"a layer mismatch recorded by an earlier placement", kColumn0Left, kColumnTop, 1, false, true, 0, false},
      {"a position on no page", 2000, 2000, 0, false, false, 0, false},
      // Balancing on the page to balance from, the last column full.
      {"no column left on the balanced page", kColumn1Left, kColumnBottom, 0, true, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpPlaceData data = placeData;
    data.setMountPosition(c.x, c.y);
    data.setLayerVersionCheckState(c.layerCheck);
    data.getColumnBalanceState().balancingActive = c.balancingStop;
    EXPECT_EQ(place(data), c.result);
    EXPECT_EQ(frames().size(), c.frames);
    EXPECT_EQ(data.getColumnBalanceState().outOfSpace, c.outOfSpace);
    // Once out of space, the next placement on the request gives up at once.
    if (c.outOfSpace) {
      data.getColumnBalanceState().balancingActive = false;
      data.setMountPosition(kColumn0Left, kColumnTop);
      EXPECT_FALSE(place(data));
      EXPECT_TRUE(frames().empty());
    }
  }
}

TEST_F(ModularPlaceTest, APlacementThatRunsOutOfSpaceIsUndoneWithItsSequence) {
  ASSERT_NE(templateDocument(), nullptr);
  // A balanced page whose columns end 60 points below the place position:
  // the module is copied and filled, then finds no column it fits.
  dtpPlaceData data = placeData;
  data.setMountPosition(kColumn0Left, kColumnBottom - 60);
  data.setPlaceOptions(false, false, true, 0);
  dtpPlaceData::ColumnBalanceState& balance = data.getColumnBalanceState();
  balance.balancingActive = true;
  balance.balanceStartY = kColumnTop;
  data.resetLastPlacedPositionData(0);
  // The second column is taken from the top to 60 points above its end.
  destination->frame(PMRect(kColumn1Left, kColumnTop, kColumn1Left + 264, kColumnBottom - 60));
  std::unique_ptr<dtpZOLTCommandSequence> sequence =
      inZOLTPageFactory::createCommandSequence("0xa7a00kZOLTLogicAutopageCommandKey", true);
  ASSERT_NE(sequence, nullptr);
  const int mark = sequence->setMark();
  EXPECT_FALSE(place(data));
  EXPECT_TRUE(balance.outOfSpace);
  const std::vector<Frame> left = frames();
  ASSERT_EQ(left.size(), 5u);
  // Moved on to the second column's free space, where it did not fit either.
  EXPECT_EQ(left[1].box, (ModuleBox{kColumn1Left, kColumnBottom - 60, kColumn1Left + 180, kColumnBottom + 30}));
  // What did not fit is recorded for the balancing to come back to.
  EXPECT_EQ(data.getCurrentBalancePage().lastPlacedPositions.size(), 4u);
  sequence->rollBackToMark(mark);
  EXPECT_EQ(frames().size(), 1u);
  sequence->end();
}

// The last column of the last page, and the host adds no page: the column
// walk gives up, and the placement ends there with the module where it stands.
TEST_F(ModularPlaceTest, APlacementEndsWhenNoPageCanBeAddedAfterTheLastColumn) {
  ASSERT_NE(templateDocument(), nullptr);
  zhost::testing::removeInterfaceFromClass(ClassID(kNewPageCmdBoss), PMIID(ICommand::kDefaultIID));
  dtpPlaceData data = placeData;
  data.setMountPosition(kColumn1Left, kColumnBottom - 60);
  EXPECT_FALSE(place(data));
  EXPECT_TRUE(alerted("took > 100 loops....  Something is wrong here."));
  EXPECT_NE(takeLog().find("Index to place data (-1) is too big. Place Data size=0"), std::string::npos);
  const std::vector<Frame> found = frames();
  ASSERT_EQ(found.size(), 4u);
  for (const Frame& frame : found) EXPECT_EQ(frame.page, 0);
  EXPECT_EQ(found[0].box, (ModuleBox{kColumn1Left, kColumnBottom - 60, kColumn1Left + 180, kColumnBottom + 30}));
}

namespace {
// Counts the copies the variant plan is asked to adapt.
class CountingAdaptor : public InstalledPlaceAdaptor {
 public:
  void adaptCopiedItems(dtpPlaceHandler*, std::vector<dtpPageItem*>& items) override { adapted.push_back(items.size()); }

  std::vector<std::size_t> adapted;
};
}  // namespace

TEST_F(ModularPlaceTest, ATemplateWithoutItemsIsStillAdaptedAndAnnouncedAsCopied) {
  saveTemplate("empty.indd", nullptr);
  placeData.setMountType(1);
  placeData.setMountSource(L"empty.indd");
  ASSERT_NE(templateDocument(), nullptr);
  CountingAdaptor adaptor;
  bool placed = false;
  const std::vector<int> events = placeRecording(placeData, placed);
  EXPECT_TRUE(placed) << "nothing placed lets the request go on";
  EXPECT_TRUE(frames().empty());
  // No copy was made, so none is announced before; the variant plan still
  // sees the (empty) copies, and scripts hear that copying is over.
  EXPECT_EQ(adaptor.adapted, std::vector<std::size_t>{0});
  EXPECT_EQ(events, std::vector<int>{E::kAfterCopyTemplateToDestination});
  EXPECT_TRUE(alerted("0xa7a00kZOLTNoDataMountedKey"));
}
