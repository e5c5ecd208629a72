// Plans that take content over from other server documents: a planned page or
// one of its cells that picks up the page of a server document (the sample's
// page AP-GARDEN-1 of DOC-GARDEN-PAGES), and a galley cell whose mount picks
// the galley text up from a layout document.

#include <algorithm>
#include <tuple>

#include "FlatPlanFixture.h"
#include "dtpVersionInterface.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const dtpZOLTObjectRef kPickupPage(L"AP-GARDEN-1", L"Actual Page");

// A frame as a pickup compares it: place on its page (whole millimetres) and
// whether it holds text (a picked-up text is updated for the plan's versions).
using PickedFrame = std::tuple<long, long, bool>;

// The frames of the garden page that AP-GARDEN-1 stands for (page 1 of DOC-GARDEN-PAGES).
std::vector<PickedFrame> gardenPageFrames() {
  std::unique_ptr<dtpCachedDoc> source =
      dtpCachedDoc::open(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                         dtpZOLTObjectRef(L"DOC-GARDEN-PAGES", L"DTPDocument"), dtpCachedDoc::kPlaceMode);
  std::vector<PickedFrame> found;
  dtpDocumentHelper* helper = source ? source->getDocumentHelper() : nullptr;
  if (!helper) return found;
  double rect[4];
  helper->getPageNCoordinates(1, rect);
  for (dtpPageItem* item : dtpFlatPlanHandler::getItemsOnPage(helper, helper->toPageIndex(1))) {
    double l, t, r, b;
    item->getBounds(l, t, r, b, false, false);
    found.emplace_back(std::lround((l - rect[0]) * 25.4 / 72), std::lround((t - rect[1]) * 25.4 / 72),
                       item->getTextHelper() != nullptr);
    delete item;
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The frames of a page that came neither from a template nor from a cell.
std::vector<PickedFrame> pickedUpFrames(const std::vector<MountedFrame>& all, int page) {
  std::vector<PickedFrame> found;
  for (const MountedFrame& frame : all)
    if (frame.page == page && frame.layer == "Products" && frame.frameType == 0 && frame.cellID.empty())
      found.emplace_back(std::lround(frame.left), std::lround(frame.top), !frame.text.empty());
  std::sort(found.begin(), found.end());
  return found;
}

bool pickupShows(const std::vector<MountedFrame>& all, const std::string& text) {
  return std::any_of(all.begin(), all.end(), [&](const MountedFrame& f) { return f.text == text; });
}

// The page's one cell mounts the spade from its layout document; the page has that name.
void mountSpadeLayout(dtpObjectDetail& page, const wchar_t* name) {
  dtpCellMount mount;
  mount.objectID = dtpZOLTObjectRef(L"P-SPADE", L"Product");
  mount.placeObjectID = dtpZOLTObjectRef(L"DOC-SPADE-LAYOUT", L"DTPDocument");
  mount.isTemplate = false;
  page.pagePlan.cells[0].mounts = {mount};
  page.name = name;
}

// The text frame lowest on the page among items.
dtpPageItem* lowestTextFrame(const std::set<dtpPageItem*>& items) {
  dtpPageItem* lowest = nullptr;
  double lowestTop = -1e9;
  for (dtpPageItem* item : items) {
    double l, t, r, b;
    item->getBounds(l, t, r, b, false, false);
    if (item->getTextHelper() && t > lowestTop) {
      lowest = item;
      lowestTop = t;
    }
  }
  return lowest;
}
}  // namespace

TEST_F(FlatPlanTest, APlanThatPicksUpAPageGetsThatPagesItemsAndItsNotesInsteadOfItsCells) {
  dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  page.pagePlan.pickupPageID = kPickupPage;
  std::vector<int> events;
  LogicEventObserver recorder([&](dtpZOLTLogicEvent& event) { events.push_back(event.getType()); });

  dtpFlatPlanHandler handler(destination.get());
  EXPECT_TRUE(handler.mountPlannedPage(page)) << logText();

  const std::vector<MountedFrame> all = frames();
  // Same page size and margins: the garden page's frames keep their place.
  const std::vector<PickedFrame> garden = gardenPageFrames();
  ASSERT_FALSE(garden.empty());
  EXPECT_EQ(pickedUpFrames(all, 1), garden);
  for (const MountedFrame& frame : all) EXPECT_EQ(frame.page, 1) << frame.text;
  // The plan's notes are mounted; its cells, and with them the offer note, are not.
  EXPECT_TRUE(pickupShows(all, "Check the hose prices"));
  EXPECT_FALSE(pickupShows(all, "Two for one"));
  EXPECT_FALSE(pickupShows(all, "Garden week"));
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const MountedFrame& f) { return !f.cellID.empty() && f.noteID.empty(); }),
            0);
  EXPECT_EQ(std::count(events.begin(), events.end(), int(dtpZOLTLogicEvent::kBeforePagePickup)), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), int(dtpZOLTLogicEvent::kNotifyItemPickup)),
            std::ptrdiff_t(garden.size()));
  EXPECT_EQ(std::count(events.begin(), events.end(), int(dtpZOLTLogicEvent::kBeforeMountPlanCell)), 0);
  EXPECT_EQ(destination->getPageToPlanMap()[2], L"PP-FLAT-2");
}

TEST_F(FlatPlanTest, APageThatCannotBePickedUpLeavesThePlanNotMounted) {
  struct Case {
    const char* name;
    dtpZOLTObjectRef pickup;
  } cases[] = {
      {"a page object whose name is no page number", dtpZOLTObjectRef(L"P-SPADE", L"Product")},
      {"a page object that belongs to no document", dtpZOLTObjectRef(L"PP-FLAT-3", L"Planned Page")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
    page.pagePlan.pickupPageID = c.pickup;
    dtpFlatPlanHandler handler(destination.get());
    EXPECT_FALSE(handler.mountPlannedPage(page));
    EXPECT_TRUE(pickedUpFrames(frames(), 1).empty());
  }
}

TEST_F(FlatPlanTest, OnAPlanThatPicksUpAPageACellWithThePickupFlagTakesThatPageInsteadOfItsObject) {
  // The cell picks up the page of the planned page's number from the document
  // that holds the plan's pickup page: page 1 of DOC-GARDEN-PAGES.
  dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  page.name = L"1";
  page.pagePlan.pickupPageID = kPickupPage;
  page.pagePlan.pubPageVersionID = L"VER-STD";
  std::size_t rake = page.pagePlan.cells.size();
  for (std::size_t i = 0; i < page.pagePlan.cells.size(); ++i)
    if (page.pagePlan.cells[i].cellID == L"C-RAKE") rake = i;
  ASSERT_LT(rake, page.pagePlan.cells.size());
  const std::vector<dtpVersionDetail> versions = dtpVersionInterface::getInstance().getMapping({L"VER-STD"});
  double rect[4] = {0, 0, 0, 0};
  ASSERT_TRUE(destination->getDocumentHelper()->getPageNCoordinates(1, rect));
  const double location[2] = {rect[0], rect[1]};
  auto mountRake = [&](bool pickup) {
    page.pagePlan.cells[rake].cellPickup = pickup;
    dtpFlatPlanHandler handler(destination.get());
    uint32_t checkState = 0;
    return handler.mountCell(page, rake, location, versions, checkState);
  };
  auto rakeFrames = [this] {
    const std::vector<MountedFrame> all = frames();
    return std::count_if(all.begin(), all.end(), [](const MountedFrame& f) { return f.object == "P-RAKE"; });
  };

  // Without the flag the cell mounts the rake from its template.
  EXPECT_TRUE(mountRake(false)) << logText();
  const std::ptrdiff_t rakes = rakeFrames();
  EXPECT_GT(rakes, 0);
  EXPECT_TRUE(pickedUpFrames(frames(), 0).empty());

  EXPECT_TRUE(mountRake(true)) << logText();
  const std::vector<PickedFrame> garden = gardenPageFrames();
  ASSERT_FALSE(garden.empty());
  EXPECT_EQ(pickedUpFrames(frames(), 0), garden);
  EXPECT_EQ(rakeFrames(), rakes) << "nothing more of the rake";
}

TEST_F(FlatPlanTest, AGalleyCellMountPicksTheObjectsTextUpFromALayoutDocument) {
  // The spade's layout, whose tagged text a layout author marked as galley text.
  std::unique_ptr<dtpCachedDoc> layout = dtpCachedDoc::open(
      dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpZOLTObjectRef(L"DOC-SPADE-LAYOUT", L"DTPDocument"),
      dtpCachedDoc::kPlaceMode);
  ASSERT_NE(layout, nullptr);
  dtpDocumentHelper* source = layout->getDocumentHelper();
  // Its lowest text frame holds the references to the spade.
  const std::set<dtpPageItem*> items = dtpFlatPlanHandler::getItemsOnPage(source, 0);
  dtpPageItem* lowest = lowestTextFrame(items);
  ASSERT_NE(lowest, nullptr);
  double rect[4], l, t, r, b;
  ASSERT_TRUE(source->getPageNCoordinates(source->getPageNumber(0), rect));
  lowest->getBounds(l, t, r, b, false, false);
  const double sourceLeft = (l - rect[0]) / kMM, sourceTop = (t - rect[1]) / kMM;
  dtpZOLTPageItemDataHolder data(lowest->getZOLTPageItemData());
  data.FT = dtpFlatPlanHandler::kGalleyTextFrame;
  lowest->setZOLTPageItemData(data);
  for (dtpPageItem* item : items) delete item;

  // On a page the document has, and on one added for the plan as the last
  // page of its spread: the pages lie elsewhere in their spreads than the
  // layout's page.
  struct Case {
    const wchar_t* pageName;
    int page;
  } cases[] = {{L"2", 1}, {L"4", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    dtpObjectDetail page = plannedPage(L"PP-FLAT-4");
    ASSERT_EQ(page.pagePlan.cells.size(), 1u);
    mountSpadeLayout(page, c.pageName);
    dtpFlatPlanHandler handler(destination.get());
    EXPECT_TRUE(handler.mountPlannedPage(page)) << logText();

    std::vector<const MountedFrame*> galleys;
    const std::vector<MountedFrame> all = frames();
    for (const MountedFrame& frame : all)
      if (frame.frameType == dtpFlatPlanHandler::kGalleyTextFrame) galleys.push_back(&frame);
    ASSERT_EQ(galleys.size(), std::size_t(c.page == 1 ? 1 : 2)) << "the layout's galley frame, not the page template's";
    const MountedFrame& galley = *galleys.back();
    // Where it lies on its page in the layout.
    EXPECT_EQ(galley.page, c.page);
    EXPECT_NEAR(galley.left, sourceLeft, 0.01);
    EXPECT_NEAR(galley.top, sourceTop, 0.01);
    EXPECT_EQ(galley.layer, "Products");
    EXPECT_EQ(galley.cellID, "G-TOOLS");
    EXPECT_EQ(galley.object, "P-SPADE");
    // The frame was emptied and the spade's tagged text flowed in, filled from the server.
    EXPECT_THAT(galley.text, HasSubstr("Spade"));
    const std::size_t description = galley.text.find("A sturdy spade with an ash handle.");
    ASSERT_NE(description, std::string::npos) << galley.text;
    EXPECT_EQ(galley.text.find("A sturdy spade", description + 1), std::string::npos) << "once: " << galley.text;
    EXPECT_FALSE(pickupShows(all, "Spring offer")) << "the layout's other frames stay behind";
  }
}

// The walk over the galley's layout takes the items anchored in its text
// frames; one of a kind the page items do not know comes as none.
TEST_F(FlatPlanTest, AGalleyLayoutAnchoringAnItemOfUnknownKindIsPickedUp) {
  std::unique_ptr<dtpCachedDoc> layout = dtpCachedDoc::open(
      dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpZOLTObjectRef(L"DOC-SPADE-LAYOUT", L"DTPDocument"),
      dtpCachedDoc::kPlaceMode);
  ASSERT_NE(layout, nullptr);
  const std::set<dtpPageItem*> items = dtpFlatPlanHandler::getItemsOnPage(layout->getDocumentHelper(), 0);
  dtpPageItem* lowest = lowestTextFrame(items);
  ASSERT_NE(lowest, nullptr);
  dtpZOLTPageItemDataHolder data(lowest->getZOLTPageItemData());
  data.FT = dtpFlatPlanHandler::kGalleyTextFrame;
  lowest->setZOLTPageItemData(data);
  const UIDRef frame = *dtpPageItemIDData(lowest).getUIDRef();
  for (dtpPageItem* item : items) delete item;
  const UIDRef layer(frame.GetDataBase(), InterfacePtr<IHierarchy>(frame, PMIID(IHierarchy::kDefaultIID))->GetParentUID());
  const UIDRef anchored = zhost::Documents::createPageItem(layer, PMRect(0, 0, 10, 10));
  ASSERT_EQ(PageItemDocument::anchor(frame, 0, anchored), kSuccess);
  zhost::testing::removeInterface(anchored, PMIID(IGraphicFrameData::kDefaultIID));

  dtpObjectDetail page = plannedPage(L"PP-FLAT-4");
  ASSERT_EQ(page.pagePlan.cells.size(), 1u);
  mountSpadeLayout(page, L"2");
  dtpFlatPlanHandler handler(destination.get());
  EXPECT_TRUE(handler.mountPlannedPage(page)) << logText();
  const std::vector<MountedFrame> all = frames();
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const MountedFrame& f) {
                            return f.frameType == dtpFlatPlanHandler::kGalleyTextFrame &&
                                   f.text.find("Spade") != std::string::npos;
                          }),
            1);
}
