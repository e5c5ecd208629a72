// Which plan each page of a document shows, giving a page to another plan,
// and the plan cells that mounted items fill.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/LogFileTestFixture.h"
#include "../support/PageItemDocument.h"
#include "VersionData.h"
#include "dtpDocument.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTPageItemHelper.h"

namespace {
// Where an item was mounted from.
struct Mount {
  std::wstring plan;
  std::wstring objectID;
  // Most mounts are products; the tests for notes and sections name another type.
  std::wstring objectType = L"Product";
  // Comes back as the left of the mounted cell. An item with 0 here and no cellID belongs to no
  // cell.
  double cellLeft = 0;
  std::wstring cellID;
  std::wstring source;  // mount source T
  std::set<std::wstring> versions;
  // A value of 2 turns the item into a grouped cell.
  int32_t frameType = 0;
};
}  // namespace

// Works on a document with two one-page spreads. Tests mount items on a spread, counted from 0,
// and then ask for plans by page, counted from 1, so spread 1 holds page 2.
class DocumentPlansTest : public LogFileTest {
 protected:
  DocumentPlansTest() : LogFileTest("zoltdocplans", "docplans", {}) {}

  void SetUp() override {
    LogFileTest::SetUp();
    doc = std::make_unique<PageItemDocument>("plans");
    zhost::Documents::addSpread(doc->db());
    document = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(doc->doc));
  }
  void TearDown() override {
    // Released before doc, whose host document the helper inside it uses.
    document.reset();
    doc.reset();
    LogFileTest::TearDown();
  }
  UIDRef mounted(int32 spread, const Mount& m) {
    UIDRef frame = doc->frame(PMRect(0, 0, 20, 20), spread);
    doc->mark(frame, doc->element(doc->rootElement(), "ZOLTPLACE"), "Image");
    dtpZOLTPlaceDataHolder place;
    place.PL = m.plan;
    place.O = dtpZOLTObjectRef(m.objectID, m.objectType);
    place.CL = m.cellLeft;
    place.CID = m.cellID;
    place.T = m.source;
    // A failure to store the place data is reported here, where it arises, rather than as a
    // puzzling plan count later.
    EXPECT_TRUE(inZOLTPageItemHelper(frame).setPlaceDataHolder(place));
    // Versions and frame type belong to the item's link data, which is stored apart from the place
    // data, so a second write is needed.
    dtpZOLTPageItemDataHolder data;
    data.versions = m.versions;
    data.FT = m.frameType;
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
    return frame;
  }

  std::unique_ptr<PageItemDocument> doc;
  std::unique_ptr<dtpDocument> document;
};

// Each item votes for the plan in its place data, and one without a plan is not counted. Page 1
// has three votes each for A and B, and the tie goes to A although a B item was mounted first. On
// page 2, D wins by two to one.
TEST_F(DocumentPlansTest, EachPageShowsThePlanMostOfItsItemsCameFrom) {
  for (const wchar_t* plan : {L"B", L"A", L"B", L"A", L"B", L"A", L""}) mounted(0, {plan, L"P1", L"Product", 0, L"", L"", {}, 0});
  for (const wchar_t* plan : {L"C", L"D", L"D"}) mounted(1, {plan, L"P2", L"Product", 0, L"", L"", {}, 0});

  EXPECT_EQ(document->getDocumentToPlanMap(),
            (dtpPageMarkingTable{{1, {{L"A", 3}, {L"B", 3}}}, {2, {{L"C", 1}, {L"D", 2}}}}));
  EXPECT_EQ(document->getPageToPlanMap(), (dtpPageToPlanMap{{1, L"A"}, {2, L"D"}}));
  // The second spread's page is centred 1000 points below the first.
  EXPECT_EQ(document->getPlanOnPage(dtpDocPoint{0, 1000}), (dtpPageToPlanMap{{2, L"D"}}));
  // A point on no page gives an empty map rather than the nearest page.
  EXPECT_TRUE(document->getPlanOnPage(dtpDocPoint{5000, 5000}).empty());

  EXPECT_TRUE(document->setPlanOnPage(2, L"E", dtpZOLTObjectRef(), {}));
  EXPECT_EQ(document->getPageToPlanMap(), (dtpPageToPlanMap{{1, L"A"}, {2, L"E"}}));
  // Both page 1 counts are as before, so giving page 2 to plan E did not touch the other page's
  // items.
  EXPECT_EQ(document->getDocumentToPlanMap()[1], (std::map<std::wstring, int>{{L"A", 3}, {L"B", 3}}));
}

TEST_F(DocumentPlansTest, ANewPlanOnAPageTakesThePublicationSectionItemsThereToItsVersions) {
  // Section furniture on both pages and a mounted product on page 2.
  std::vector<UIDRef> sections;
  for (int32 spread : {0, 1}) {
    sections.push_back(mounted(spread, {L"", L"SEC-1", L"PublicationSection", 0, L"", L"", {}, 0}));
    inZOLTPageItemHelper helper(sections.back());
    // The data written by mounted is read back and altered, so that the fields not named here keep
    // their values.
    dtpZOLTPageItemDataHolder data = helper.getZOLTPageItemData();
    data.O = dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-1");
    data.MO = L"V-OLD";
    helper.setZOLTPageItemData(data);
  }
  const UIDRef product = mounted(1, {L"D", L"P2", L"Product", 0, L"", L"", {}, 0});

  // The planned page and its version are handed in together; the section item on page 2 is
  // expected to take its MO and MC from that version.
  EXPECT_TRUE(document->setPlanOnPage(2, L"E", dtpZOLTObjectRef::createPlannedPageObjectRef(L"PP-E"),
                                      {version(L"V-NEW", {})}));
  auto linkData = [](const UIDRef& frame) { return inZOLTPageItemHelper(frame).getZOLTPageItemData(); };
  EXPECT_EQ(linkData(sections[1]).MO, L"V-NEW");
  EXPECT_EQ(linkData(sections[1]).MC, dtpContextID(L"ctx-V-NEW"));
  // The section on the other page and the product keep what they had.
  EXPECT_EQ(linkData(sections[0]).MO, L"V-OLD");
  EXPECT_EQ(linkData(product).MO, L"");
  // The product does follow the page to plan E in its place data; just its link data is left
  // alone.
  EXPECT_EQ(inZOLTPageItemHelper(product).getPlaceDataHolder().PL, L"E");
}

// Items sharing plan, position and cell ID merge when they are the same object, so the first two
// give one cell with V1 and V2. A different object in the same place opens a cell of its own. Plan
// A thus has three cells: P1, P2 and the note.
TEST_F(DocumentPlansTest, MountedCellsCollectTheirObjectsAndVersions) {
  mounted(0, {L"A", L"P1", L"Product", 10, L"c1", L"T1", {L"V1"}});
  mounted(0, {L"A", L"P1", L"Product", 10, L"c1", L"T1", {L"V2"}});   // same object: versions merge
  mounted(0, {L"A", L"P2", L"Product", 10, L"c1", L"T1", {L"V1"}});   // second object: second cell
  mounted(0, {L"A", L"N1", L"PlanNote", 30, L"", L"", {}});          // a note of its own
  mounted(0, {L"A", L"N1", L"PlanNote", 30, L"", L"", {}});          // taken by the note's cell
  mounted(0, {L"A", L"P3", L"Product", 0, L"", L"", {}});            // no cell: ignored
  mounted(0, {L"B", L"P4", L"Product", 50, L"c9", L"T2", {L"V3"}});

  const dtpMountedPlanCells all = document->getMountedPlanCells(L"");
  ASSERT_EQ(all.size(), 2u);
  const std::vector<dtpMountedPlanCell>& a = all.at(L"A");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].kind, dtpMountedPlanCell::kObjectCell);
  ASSERT_EQ(a[0].entries.size(), 1u);
  EXPECT_EQ(a[0].entries[0].object.objectID, L"P1");
  EXPECT_EQ(a[0].entries[0].document.objectID, L"T1");
  EXPECT_EQ(a[0].entries[0].versions, (std::set<std::wstring>{L"V1", L"V2"}));
  EXPECT_EQ(a[1].entries.at(0).object.objectID, L"P2");
  EXPECT_EQ(a[2].kind, dtpMountedPlanCell::kPlanNote);
  EXPECT_EQ(a[2].objectID, L"N1");
  // A note is identified by its own objectID and keeps no entries, even though two items show it.
  EXPECT_TRUE(a[2].entries.empty());
  // Asking for one plan leaves out the cells of the other.
  EXPECT_EQ(document->getMountedPlanCells(L"B").size(), 1u);
  EXPECT_EQ(document->getMountedPlanCells(L"B").at(L"B").at(0).left, 50);
}

// P1 and P2 first form two cells. G1, with frame type 2 in the same place, folds both into one
// grouped cell, and P3 joins it afterwards. G1 supplies the cell but is not listed among its
// entries.
TEST_F(DocumentPlansTest, AGroupedCellTakesInTheCellsBeforeItAndTheItemsAfterIt) {
  mounted(0, {L"A", L"P1", L"Product", 10, L"c1", L"T1", {}});
  mounted(0, {L"A", L"P2", L"Product", 10, L"c1", L"T1", {}});
  mounted(0, {L"A", L"G1", L"Product", 10, L"c1", L"T1", {}, 2});
  mounted(0, {L"A", L"P3", L"Product", 10, L"c1", L"T1", {}});

  const std::vector<dtpMountedPlanCell> cells = document->getMountedPlanCells(L"A").at(L"A");
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].kind, dtpMountedPlanCell::kGroupedCell);
  std::vector<std::wstring> objects;
  for (const auto& entry : cells[0].entries) objects.push_back(entry.object.objectID);
  EXPECT_EQ(objects, (std::vector<std::wstring>{L"P1", L"P2", L"P3"}));
}
