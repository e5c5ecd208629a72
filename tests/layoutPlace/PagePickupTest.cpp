// A whole page of another document is picked up into a planned page: every
// item its layers allow is offered to the scripts, copied to the same place on
// the destination page and marked for the planned page it now belongs to.

#include "LayoutPlaceFixture.h"
#include "dtpFlatPlanHandler.h"
#include "dtpPagePickupPlaceHandler.h"

using ::testing::ElementsAre;

TEST_F(LayoutPlaceTest, APageOfAnotherDocumentIsPickedUpAndAScriptRefusesOneItem) {
  PageItemDocument built("pickup-source");
  renameLayer(built, 0, "Products");
  built.newLayer("Other", false);
  linkedFrame(built, PMRect(-250, -350, -50, -200), linkTo(L"P-SPADE", {L"VER-STD"}));
  const UIDRef rake = linkedFrame(built, PMRect(0, -350, 200, -200), linkTo(L"P-RAKE", {L"VER-STD"}));
  dtpZOLTPageItemDataHolder furniture;
  furniture.FT = dtpZOLTPageItemDataHolder::kFurniture;
  linkedFrame(built, PMRect(-250, 300, 250, 350), furniture);
  const UIDRef can = linkedFrame(built, PMRect(-250, 0, -50, 100), linkTo(L"P-CAN", {L"VER-STD"}), 0, true);
  const UIDRef caption = built.frame(PMRect(-250, 110, -50, 150));
  const UIDRef group = built.group({can, caption});
  zhost::Documents::createPageItem(built.spreadLayer(0, 1), PMRect(0, 0, 100, 100));
  const std::filesystem::path file = templates / "pickup-source.indd";
  ASSERT_EQ(zhost::Documents::save(built.db(), file.string()), kSuccess);
  std::unique_ptr<dtpCachedDoc> source = handle(dtpCachedDoc::addDocument(dtpCachedDoc::kPlaceMode, file.wstring(),
                                                                          false, false));
  ASSERT_NE(source, nullptr);

  std::filesystem::create_directories(processFolder() / "scripts");
  std::ofstream(processFolder() / "scripts" / "defaultHandler.jsx")
      << "var ev = app.zoltLogicEvent;\n"
         "var name = ev.getValue('event');\n"
         "if (name == 'beforePagePickup') ev.setValue('clearEventFilter', 'notifyItemPickup');\n"
         "if (name == 'notifyItemPickup' && ev.getValue('pageItemID') == '"
      << rake.GetUID().Get() << "') ev.setValue('pickupItemState', '0');\n";

  dtpObjectDetail plan;
  plan.objectRef = dtpZOLTObjectRef(L"PP-PICKUP", L"Planned Page");
  plan.pagePlan.pickupPageID = dtpZOLTObjectRef(L"AP-GARDEN-1", L"Actual Page");
  plan.pagePlan.versionObjectIDList = {L"VER-STD"};
  // The spade has a cell of the plan, mounted from a template; the can has none.
  dtpPageCell spadeCell;
  spadeCell.cellID = L"C-SPADE";
  dtpCellMount spadeMount;
  spadeMount.objectID = dtpZOLTObjectRef(L"P-SPADE", L"Product");
  spadeMount.placeObjectID = dtpZOLTObjectRef(L"TPL-PRODUCT", L"DTPDocument");
  spadeCell.mounts.push_back(spadeMount);
  plan.pagePlan.cells.push_back(spadeCell);
  const PMPoint origin = pageOrigin(*destDoc, 0);
  const double location[2] = {origin.X(), origin.Y()};
  dtpPlaceData data = placeDataFor(dtpZOLTObjectRef(), origin.X(), origin.Y());
  data.clearPlaceEntries();
  data.setFixedCellLocation(true);

  std::vector<std::string> offered;
  LogicEventObserver watch([&](dtpZOLTLogicEvent& event) {
    if (event.getType() == dtpZOLTLogicEvent::kNotifyItemPickup)
      offered.push_back(dtpZOLTStringUtils::toUTF8(event.getValue(L"pageItemID")));
  });
  {
    dtpFlatPlanHandler flatPlan(destDoc.get());
    dtpPagePickupPlaceHandler handler(std::move(source), destDoc.get(), &data, 1);
    EXPECT_TRUE(handler.pickup(flatPlan, plan, location));
  }
  // The handler's request became the one each copy was marked with, the last
  // one's in the end.
  ASSERT_TRUE(data.hasCurrentEntry());
  EXPECT_THAT(data.getCurrentObjectRef().objectID, ::testing::AnyOf(L"P-SPADE", L"P-CAN"));
  EXPECT_EQ(data.getPlannedPage(), plan.objectRef);
  EXPECT_EQ(data.getMountSource(), L"AP-GARDEN-1");
  EXPECT_EQ(data.getMountType(), 3);
  // The item on a layer the version does not map is never offered.
  const auto uid = [](const UIDRef& ref) { return std::to_string(ref.GetUID().Get()); };
  EXPECT_EQ(offered.size(), 4u);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), uid(rake)), 1);

  // Same pages, same margins: the copies lie where the originals lie.
  const std::vector<PlacedFrame> frames = framesOf(*destDoc);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_DOUBLE_EQ(frames[0].top, -350);
  EXPECT_EQ(frames[0].place.O, dtpZOLTObjectRef(L"P-SPADE", L"Product"));
  EXPECT_EQ(frames[1].type, "GROUP");
  EXPECT_DOUBLE_EQ(frames[1].top, 0);
  // A group without an object of its own is marked with its first member's.
  EXPECT_EQ(frames[1].place.O, dtpZOLTObjectRef(L"P-CAN", L"Product"));
  // Each copy comes from the picked-up page, also the one whose cell names a
  // template; that one keeps its cell.
  for (const PlacedFrame& frame : frames) {
    EXPECT_EQ(frame.place.T, L"AP-GARDEN-1");
    EXPECT_EQ(frame.place.MT, 3);
    EXPECT_EQ(frame.place.PL, L"PP-PICKUP");
  }
  EXPECT_EQ(frames[0].place.CID, L"C-SPADE");
  EXPECT_EQ(frames[1].place.CID, L"");
  (void)group;
}
