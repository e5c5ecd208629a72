// The items mounted for a plan in one document are picked up onto a page of
// another and marked there as mounted for the same plan cells.

#include "LayoutPlaceFixture.h"

using ::testing::ElementsAre;

namespace {
dtpObjectDetail planDetail(const wchar_t* planID) {
  dtpObjectDetail detail;
  detail.objectRef = dtpZOLTObjectRef(planID, L"Planned Page");
  detail.pagePlan.versionObjectIDList = {L"VER-STD"};
  return detail;
}
}  // namespace

TEST_F(LayoutPlaceTest, PickupPagesCopiesThePlansItemsOntoTheTargetPage) {
  // The source shows plan PP-X on its second page and plan PP-Y on its first.
  PageItemDocument source("source");
  renameLayer(source, 0, "Products");
  zhost::Documents::addSpread(source.db());
  dtpDocument sourceDoc(new inZOLTDocumentHelper(source.doc));
  auto mount = [&](const wchar_t* plan, int32 spread, const std::vector<PMRect>& bounds) {
    std::vector<std::unique_ptr<dtpPageItem>> items;
    std::vector<dtpPageItem*> list;
    for (const PMRect& b : bounds) {
      items.emplace_back(inZOLTLogicUtils::createPageItem(source.frame(b, spread)));
      list.push_back(items.back().get());
    }
    dtpPlaceData data;
    data.addObjectPlace(dtpZOLTObjectRef(plan == std::wstring(L"PP-X") ? L"P-SPADE" : L"P-RAKE", L"Product"));
    data.setPlannedPage(dtpZOLTObjectRef(plan, L"Planned Page"));
    data.setCellRect(10, 20, 100, 200);
    data.setCellID(L"C7");
    data.setMountSource(L"TPL-PRODUCT");
    data.setMountType(2);
    sourceDoc.markPlacedItems(data, list, {});
  };
  mount(L"PP-X", 1, {PMRect(-250, -350, -100, -200), PMRect(-250, -150, -100, 0)});
  mount(L"PP-Y", 0, {PMRect(0, 0, 100, 100)});

  struct Case {
    const char* name;
    const wchar_t* plan;
    int32_t pageIndex;
    int result;
    std::size_t copies;
  };
  const Case cases[] = {
      {"the plan's items go to the second page", L"PP-X", 1, 0, 2},
      {"a plan the source does not show", L"PP-NONE", 1, 0, 0},
      {"a page the target does not have", L"PP-X", 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newDestination();
    zhost::Documents::addSpread(destination->db());
    EXPECT_EQ(destDoc->pickupPages(sourceDoc, c.plan, {L"VER-STD"}, planDetail(c.plan), c.pageIndex), c.result);
    const std::vector<PlacedFrame> frames = framesOf(*destDoc);
    ASSERT_EQ(frames.size(), c.copies);
    if (c.copies == 0) continue;

    // Same place on the page as in the source (the pages lie alike on both pasteboards).
    const std::vector<PlacedFrame> originals = framesOf(sourceDoc);
    std::vector<double> tops, sourceTops;
    for (const PlacedFrame& frame : frames) tops.push_back(frame.top);
    for (const PlacedFrame& frame : originals)
      if (frame.place.PL == L"PP-X") sourceTops.push_back(frame.top);
    EXPECT_EQ(tops, sourceTops);
    for (const PlacedFrame& frame : frames) {
      EXPECT_EQ(frame.pageIndex, 1);
      EXPECT_EQ(frame.place.PL, L"PP-X");
      EXPECT_EQ(frame.place.O, dtpZOLTObjectRef(L"P-SPADE", L"Product"));
      EXPECT_EQ(frame.place.CID, L"C7");
      EXPECT_EQ(frame.place.CL, 10);
      EXPECT_EQ(frame.place.CB, 200);
      EXPECT_EQ(frame.place.T, L"TPL-PRODUCT");
      EXPECT_EQ(frame.place.MT, 2);
      EXPECT_EQ(frame.data.versions, std::set<std::wstring>{L"VER-STD"});
    }
  }
}
