// The base page item's own work on a host frame's link data, place record and
// geometry: source references and versions cleared, locks, space records,
// the fit of a frame, mounted items and rebinding to another frame.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "dtpPageItem.h"
#include "dtpPageItemGroup.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpSpaceUsage.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageItemHelper.h"
#include "CountingHelper.h"

namespace {

// Fits the frame by moving its bottom down by a fixed distance.
struct GrowingHelper : inZOLTPageItemHelper {
  GrowingHelper(const UIDRef& item, double growth) : inZOLTPageItemHelper(item), growth(growth) {}
  // Without bounds there is no bottom to start from, so the frame is left alone.
  void adjust() override {
    double l, t, r, b;
    if (getBounds(l, t, r, b)) setBottom(b + growth);
  }
  double growth;
};
}  // namespace

class dtpPageItemLinkDataTest : public LogFileTest {
 protected:
  dtpPageItemLinkDataTest() : LogFileTest("zoltlinkdata", "items", {{"generic/dtpPageItem.cpp", "debug"}}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("linkdata");
    frame = doc->frame(PMRect(10, 20, 110, 70));
  }
  // The document goes first, while the base fixture is still set up; this reverses the order in
  // SetUp().
  void TearDown() override {
    doc.reset();
    LogFileTest::TearDown();
  }
  // Writes through a temporary item with its own helper, so a CountingHelper in the item under
  // test does not count this write.
  void link(const dtpZOLTPageItemDataHolder& data) { dtpPageItem(new inZOLTPageItemHelper(frame)).setZOLTPageItemData(data); }
  // Reads through a fresh helper, so the checks see what the frame holds and not something kept in
  // the item under test.
  dtpZOLTPageItemDataHolder stored() const { return dtpPageItem(new inZOLTPageItemHelper(frame)).getZOLTPageItemData(); }

  std::unique_ptr<PageItemDocument> doc;
  UIDRef frame;
};

TEST_F(dtpPageItemLinkDataTest, ClearingTheSourceReferenceReportsWhatWentAndStoresOnlyAChange) {
  struct Case {
    bool deleteWhenEmpty;
    const wchar_t* sourceRef;
    bool clear;
    int result;
  };
  // The result adds 1 for a delete-when-empty flag that was cleared and 2 for a source reference
  // that was cleared. With both present it is 3; with clear false it is 0 even though both are
  // there.
  const Case cases[] = {
      {false, L"", true, 0}, {true, L"", true, 1},      {false, L"children", true, 2},
      {true, L"children", true, 3}, {true, L"children", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deleteWhenEmpty << " " << c.sourceRef << " " << c.clear);
    dtpZOLTPageItemDataHolder data;
    data.D = c.deleteWhenEmpty;
    data.A.setSourceRefID(c.sourceRef, L"filter");
    data.FID = L"kept";
    // The frame is shared by the cases, so its link data is rewritten before each one.
    link(data);
    // The item owns the helper, so this pointer may be used only while the item lives.
    auto* helper = new CountingHelper(frame);
    dtpPageItem item(helper);
    EXPECT_EQ(item.clearSourceReference(c.clear), c.result);
    // Clearing both parts still costs a single write, and a result of 0 means no write at all.
    EXPECT_EQ(helper->stored, c.result == 0 ? 0 : 1);
    dtpZOLTPageItemDataHolder after = stored();
    EXPECT_EQ(after.D, c.deleteWhenEmpty && !c.clear);
    EXPECT_EQ(after.A.getSourceRefID().isEmpty(), c.clear || std::wstring(c.sourceRef).empty());
    EXPECT_EQ(after.FID, L"kept");
  }
}

TEST_F(dtpPageItemLinkDataTest, ErasingVersionsLogsAndStoresOnlyWhenThereWereSome) {
  auto* helper = new CountingHelper(frame);
  dtpPageItem item(helper);
  // The new frame has no versions yet, so there is nothing to store or log.
  EXPECT_EQ(item.eraseVersionInformation(), 0);
  EXPECT_EQ(helper->stored, 0);
  EXPECT_EQ(takeLog().find("Version info removed"), std::string::npos);

  dtpZOLTPageItemDataHolder data;
  data.MO = L"V1";
  data.versions = {L"V1", L"V2"};
  data.FID = L"kept";
  // The versions arrive through another item after this one was made, so the erasing has to work
  // on the frame's current data.
  link(data);
  EXPECT_EQ(item.eraseVersionInformation(), 1);
  EXPECT_EQ(helper->stored, 1);
  dtpZOLTPageItemDataHolder after = stored();
  // Both the single version in MO and the set go; other link data such as FID must survive the
  // rewrite.
  EXPECT_EQ(after.MO, L"");
  EXPECT_TRUE(after.versions.empty());
  EXPECT_EQ(after.FID, L"kept");
  std::string expected = "Version info removed from item ID " + std::to_string(frame.GetUID().Get());
  std::string log = takeLog();
  EXPECT_NE(log.find(expected), std::string::npos) << log;
}

TEST_F(dtpPageItemLinkDataTest, LockLivesInTheLinkData) {
  dtpPageItem item(new inZOLTPageItemHelper(frame));
  EXPECT_FALSE(item.isLocked());
  item.setLocked(true);
  EXPECT_TRUE(stored().IL);
  EXPECT_TRUE(dtpPageItem(new inZOLTPageItemHelper(frame)).isLocked());
  item.setLocked(false);
  EXPECT_FALSE(item.isLocked());
  // With no helper there is nowhere to keep the lock, so setting it is silently ignored.
  dtpPageItem none;
  none.setLocked(true);
  EXPECT_FALSE(none.isLocked());
}

TEST_F(dtpPageItemLinkDataTest, SpaceRecordTakesBoundsPlaceRecordKindAndLayer) {
  dtpZOLTPageItemDataHolder data;
  data.O = dtpZOLTObjectRef(L"P1", L"Product");
  data.FT = dtpZOLTPageItemDataHolder::kTextLocation;
  link(data);
  dtpPageItem item(new inZOLTPageItemHelper(frame));

  dtpSpaceUsage fresh;
  item.getSpaceUsage(fresh);
  EXPECT_EQ(PMRect(fresh.left, fresh.top, fresh.right, fresh.bottom), PMRect(10, 20, 110, 70));
  // The place record was never set on the usage record; its object comes from O in the link data,
  // and the kind below comes from FT.
  EXPECT_EQ(fresh.placeData.O, data.O);
  EXPECT_EQ(fresh.kind, dtpZOLTPageItemDataHolder::kTextLocation);
  EXPECT_EQ(fresh.layerName, L"Layer 1");

  // Bounds and a place record already given stay.
  dtpSpaceUsage given;
  // These values differ from the frame's bounds, and Q differs from the linked P1, so an overwrite
  // would be noticed.
  given.left = 1, given.top = 2, given.right = 3, given.bottom = 4;
  given.placeData.O = dtpZOLTObjectRef(L"Q", L"Other");
  item.getSpaceUsage(given);
  EXPECT_EQ(PMRect(given.left, given.top, given.right, given.bottom), PMRect(1, 2, 3, 4));
  EXPECT_EQ(given.placeData.O, dtpZOLTObjectRef(L"Q", L"Other"));

  dtpSpaceUsage none;
  // Without a helper the record keeps its empty layer name and default place record.
  dtpPageItem().getSpaceUsage(none);
  EXPECT_EQ(none.layerName, L"");
  EXPECT_TRUE(none.placeData == dtpZOLTPlaceDataHolder());
}

TEST_F(dtpPageItemLinkDataTest, FitReportsABottomThatMovedByMoreThanOneThousandth) {
  // The frame's bottom sits at 0 so that the moves below are exact.
  UIDRef low = doc->frame(PMRect(0, -10, 50, 0));
  struct Case {
    double growth;
    bool moved;
  };
  // The limit itself does not count as a move: 0.001 is reported as unmoved, 0.002 as moved. The
  // case of -0.5 shows that a move upwards counts too.
  const Case cases[] = {{0, false}, {0.001, false}, {0.002, true}, {-0.5, true}};
  // The frame keeps its position from one case to the next, so the expected bottom runs through 0,
  // 0.001, 0.003 and -0.497.
  double bottom = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.growth);
    dtpPageItem item(new GrowingHelper(low, c.growth));
    // Starting at -1 shows that the new bottom is written even when the result is false.
    double newBottom = -1;
    EXPECT_EQ(item.adjust(&newBottom, 1000), c.moved);
    bottom += c.growth;
    EXPECT_NEAR(newBottom, bottom, 1e-9);
  }
  double ignored = 5;
  // An item without a helper reports no move and leaves the output value as it was.
  EXPECT_FALSE(dtpPageItem().adjust(&ignored, 0));
  EXPECT_EQ(ignored, 5);
}

TEST_F(dtpPageItemLinkDataTest, MountedItemsAndPlaceVersions) {
  // These items live on the stack, so mounting must not pass their ownership to the item.
  dtpPageItem a, b, item;
  item.addMountedItem(&a);
  item.addMountedItem(&b);
  // Mounting the same item twice counts twice. One removal therefore leaves it mounted, the second
  // succeeds and the third finds nothing; the collecting set shows it once regardless.
  item.addMountedItem(&a);
  EXPECT_TRUE(item.removeMountedItem(&a));
  std::set<dtpPageItem*> collected;
  item.collectMountedItems(collected);
  EXPECT_EQ(collected, (std::set<dtpPageItem*>{&a, &b}));
  EXPECT_TRUE(item.removeMountedItem(&a));
  EXPECT_FALSE(item.removeMountedItem(&a));

  dtpZOLTPageItemDataHolder data;
  data.versions = {L"V1"};
  dtpPlaceData placeData;
  placeData.addVersionID(L"V1");
  // V1 is already in the link data, so nothing changes and the answer is false. Adding V2 gives
  // true, and the sets are merged.
  EXPECT_FALSE(dtpPageItem::addPlaceVersions(data, placeData));
  placeData.addVersionID(L"V2");
  EXPECT_TRUE(dtpPageItem::addPlaceVersions(data, placeData));
  EXPECT_EQ(data.versions, (std::set<std::wstring>{L"V1", L"V2"}));
}

TEST_F(dtpPageItemLinkDataTest, RebindsToAnotherFrameAndListsItsOwnID) {
  UIDRef other = doc->frame(PMRect(200, 0, 250, 40));
  dtpPageItem item(new inZOLTPageItemHelper(frame));
  EXPECT_EQ(item.getPageItemDataList(), std::vector<dtpPageItemIDData>{dtpPageItemIDData(frame)});
  // From here on the item answers for the other frame, as the bounds below show.
  item.setPageItemIDData(dtpPageItemIDData(other));
  double l, t, r, b;
  ASSERT_TRUE(item.getBounds(l, t, r, b, false, true));
  EXPECT_EQ(PMRect(l, t, r, b), PMRect(200, 0, 250, 40));

  std::unique_ptr<dtpPageItem> copy(item.duplicate());
  ASSERT_TRUE(copy);
  // The copy reports the same bounds as the item yet is not the same item, so equal geometry must
  // not be taken for identity.
  EXPECT_FALSE(copy->isSameItem(&item));
  ASSERT_TRUE(copy->getBounds(l, t, r, b, false, true));
  EXPECT_EQ(PMRect(l, t, r, b), PMRect(200, 0, 250, 40));
  EXPECT_EQ(dtpPageItem().duplicate(), nullptr);
}

TEST_F(dtpPageItemLinkDataTest, SectionQueriesAndAnEmptyUpdateRecordFromTheLinkData) {
  dtpZOLTPageItemDataHolder data;
  data.C = dtpContextID(L"ctx");
  data.O = dtpZOLTObjectRef(L"P1", L"Product");
  link(data);
  dtpPageItem item(new inZOLTPageItemHelper(frame));
  dtpQueryHolder plain;
  // A context and an object alone add no query.
  item.addPageItemDataTo(plain);
  EXPECT_TRUE(plain.getQueries().empty());

  // With PO and a source reference in the link data, the same item now does add a query. It was
  // built before this change, so it has to read the frame's data afresh.
  data.PO = data.O;
  data.A.setSourceRefID(L"children", L"");
  link(data);
  dtpQueryHolder section;
  item.addPageItemDataTo(section);
  EXPECT_FALSE(section.getQueries().empty());

  // The record takes its default context from the link data but has no items; the map below
  // accordingly gets no entry for this frame.
  dtpFrameUpdateData record = item.getUpdateData(section, false);
  EXPECT_EQ(record.defaultContext, dtpContextID(L"ctx"));
  EXPECT_TRUE(record.items.empty());
  dtpFrameUpdateMap updates;
  item.addFrameUpdateData(updates, section, false);
  EXPECT_TRUE(updates.empty());
}
