// The model of one planned-page view: the sample's planned pages grouped by
// cell ID, filtered by variant, compared with a second plan, and what the
// view reads per entry; the edge cases on small hand-made plans.

#include "UiModelsFixture.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTPlannedPageData.h"

namespace {

dtpCellMount planMount(const std::wstring& objectID, std::vector<std::wstring> filter = {},
                       const std::wstring& type = L"Product") {
  dtpCellMount mount;
  mount.objectID = dtpZOLTObjectRef(objectID, type);
  mount.filterVersionObjectIDList = std::move(filter);
  return mount;
}

dtpPageCell planCell(const std::wstring& cellID, int mode, std::vector<dtpCellMount> mounts = {},
                     const std::wstring& text = L"", double left = 0) {
  dtpPageCell cell;
  cell.cellID = cellID;
  cell.mode = mode;
  cell.mounts = std::move(mounts);
  cell.text = text;
  cell.left = left;
  return cell;
}

dtpObjectDetail pageWithCells(std::vector<dtpPageCell> cells, std::vector<std::wstring> variants = {}) {
  dtpObjectDetail page;
  page.objectRef = dtpZOLTObjectRef::createPlannedPageObjectRef(L"PP");
  page.pagePlan.cells = std::move(cells);
  for (const std::wstring& id : variants) {
    dtpPlanVariant variant;
    variant.versionObjectID = id;
    page.pagePlan.planVariants.push_back(variant);
  }
  return page;
}

// "cellID[plan cells|comparison cells]{names}" per entry.
std::string describeEntries(const dtpZOLTPlannedPageData& data) {
  std::string text;
  for (uint32_t i = 0; i < data.getNumEntries(); ++i) {
    text += dtpZOLTStringUtils::toUTF8(data.getEntryCell(i).cellID) + "[";
    text += std::to_string(data.hasPlanCells(i) ? data.getFirstCellIndex(i) : -1) + "|" +
            (data.hasComparisonCells(i) ? "c" : "-") + "]k" + std::to_string(data.getEntryKind(i)) + "{";
    for (uint32_t n = 0; n < data.getNumEntryNames(i); ++n)
      text += (n ? "," : "") + dtpZOLTStringUtils::toUTF8(data.getEntryName(i, n));
    text += "} ";
  }
  return text;
}

}  // namespace

class PlannedPageDataTest : public UiModelsServerTest {
 protected:
  void SetUp() override {
    UiModelsServerTest::SetUp();
    if (HasFatalFailure()) return;
    dtpZOLTPlannedPageData::setNameCache(
        {[this](const std::set<dtpZOLTObjectRef>& objects) { loads.push_back(objects); },
         [](const dtpZOLTObjectRef& object) { return object.objectID == L"P-RAKE" ? std::wstring(L"Rake") : L""; }});
  }
  void TearDown() override {
    dtpZOLTPlannedPageData::setNameCache({});
    UiModelsServerTest::TearDown();
  }

  static dtpObjectDetail fetchPlannedPage(const std::wstring& id) {
    dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
    return facade.getObjectDetail(facade.makeObjectRequest(dtpZOLTObjectRef::createPlannedPageObjectRef(id)));
  }

  std::vector<std::set<dtpZOLTObjectRef>> loads;
};

TEST_F(PlannedPageDataTest, ASamplePageGroupsItsCellsWithKindsNamesAndRectangles) {
  logInWithVersion();
  const dtpObjectDetail page = fetchPlannedPage(L"PP-FLAT-2");
  ASSERT_EQ(page.pagePlan.cells.size(), 5u);
  dtpZOLTPlannedPageData data;
  EXPECT_FALSE(data.isValid());
  data.setPlannedPage(page);
  ASSERT_TRUE(data.isValid());
  EXPECT_EQ(describeEntries(data),
            "C-IMAGE[0|-]k2{A-FLAT-HOSE} C-MARKER[1|-]k1{Garden week} C-RAKE[4|-]k3{Rake} "
            "N-CHECK[2|-]k4{Check the hose prices} N-DONE[3|-]k4{Photo approved} ");
  ASSERT_EQ(loads.size(), 1u);  // one batch of names for the whole page
  EXPECT_EQ(loads[0].size(), 2u);
  const dtpZOLTPlannedPageData::Cell rake = data.getEntryCell(2);
  EXPECT_EQ(std::vector<double>({rake.left, rake.top, rake.right, rake.bottom}),
            std::vector<double>({10, 30, 100, 190}));
  // Nothing to compare with: no change, nothing mounted.
  EXPECT_FALSE(data.isEntryChanged(2));
  EXPECT_TRUE(data.getMountedItems(2).empty());

  // The same plan as comparison, with the rake placed by another template.
  dtpPagePlan comparison = page.pagePlan;
  comparison.cells[4].mounts[0].placeObjectID = dtpZOLTObjectRef(L"TPL-OTHER", L"DTPDocument");
  comparison.cells[3].offer = L"OFFER-1";
  data.setComparisonPlans({{L"PP-FLAT-2", comparison}});
  std::vector<bool> changed;
  for (uint32_t i = 0; i < data.getNumEntries(); ++i) changed.push_back(data.isEntryChanged(i));
  EXPECT_EQ(changed, std::vector<bool>({false, false, true, false, false}));
  // Unless the plan's template is the document being edited.
  dtpZOLTDocDataHolder document;
  document.O = page.pagePlan.cells[4].mounts[0].placeObjectID;
  data.setDocDataHolder(document);
  EXPECT_FALSE(data.isEntryChanged(2));

  const auto rakeMounts = data.getMountedItems(2);
  ASSERT_EQ(rakeMounts.size(), 1u);
  EXPECT_EQ(rakeMounts[0].objects, std::vector<dtpZOLTObjectRef>({page.pagePlan.cells[4].mounts[0].objectID}));
  EXPECT_EQ(rakeMounts[0].plannedPage, L"PP-FLAT-2");
  EXPECT_EQ(rakeMounts[0].cellID, L"C-RAKE");
  EXPECT_EQ(rakeMounts[0].cellBottom, 190);
  EXPECT_EQ(rakeMounts[0].mountSource, L"TPL-OTHER");
  EXPECT_EQ(rakeMounts[0].mountType, 2);
  // A note with an offer but no mount: the note, then the offer.
  const auto done = data.getMountedItems(4);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].objects, std::vector<dtpZOLTObjectRef>({dtpZOLTObjectRef::createPlanNoteObjectRef(L"Photo approved")}));
  EXPECT_EQ(done[1].objects, std::vector<dtpZOLTObjectRef>({dtpZOLTObjectRef::createCellOfferObjectRef(L"OFFER-1")}));
  EXPECT_EQ(done[1].mountType, 3);
}

TEST_F(PlannedPageDataTest, AMarketPageIsFilteredByItsVariantsAgainstTheBase) {
  logInWithVersion();
  const dtpObjectDetail page = fetchPlannedPage(L"PP-GARDEN-3");
  ASSERT_TRUE(page.pagePlan.useMarkets);
  dtpZOLTPlannedPageData data;
  data.setPlannedPage(page);
  ASSERT_EQ(describeEntries(data), "C1[0|-]k3{P-SPADE} C2[1|-]k3{Rake} C3[2|-]k3{P-CAN} C4[3|-]k3{P-HOSE} ");

  // The Austrian market against the German base: only cells listing VER-AT.
  data.setVariants(L"VER-AT", L"VER-DE");
  ASSERT_EQ(describeEntries(data), "C2[1|-]k3{Rake} C4[3|-]k3{P-HOSE} ");
  EXPECT_TRUE(data.isNotInBaseVariant(0));
  EXPECT_FALSE(data.isNotInBaseVariant(1));

  // The comparison lists the rake for both markets: the sets differ, but the
  // variant shown is in both, so the market page has not changed; it has for
  // the hose, which the comparison no longer has for Austria.
  dtpPagePlan comparison = page.pagePlan;
  comparison.cells[1].mounts[0].filterVersionObjectIDList = {L"VER-AT", L"VER-DE"};
  comparison.cells[3].mounts[0].filterVersionObjectIDList = {L"VER-DE"};
  data.setComparisonPlans({{L"PP-GARDEN-3", comparison}});
  ASSERT_EQ(describeEntries(data), "C2[1|c]k3{Rake} C4[3|-]k3{P-HOSE} ");
  EXPECT_FALSE(data.isEntryChanged(0));
  EXPECT_TRUE(data.isEntryChanged(1));
  data.setVariants(L"", L"");
  EXPECT_FALSE(data.isEntryChanged(0));  // C1: equal sets
  EXPECT_TRUE(data.isEntryChanged(1));   // C2: {AT} against {AT, DE}, no variant chosen
}

class PlannedPageModelTest : public UiModelsTest {};

TEST_F(PlannedPageModelTest, VariantsDecideWhichCellsCountAndWhichVersionsAnEntryShows) {
  // V1 and V2 are the plan's variants; X names none.
  const dtpObjectDetail page = pageWithCells(
      {planCell(L"", 0, {planMount(L"A", {L"V2", L"X"}), planMount(L"B", {L"V1"})}), planCell(L"", 1, {}, L"Marker"),
       planCell(L"", 2, {}, L"Note"), planCell(L"", 3, {planMount(L"C", {L"V1"}), planMount(L"D", {L"V2"})}),
       planCell(L"", 0, {planMount(L"E", {L"X"})}), planCell(L"", 0)},
      {L"V1", L"V2"});
  dtpZOLTPlannedPageData data;
  data.setPlannedPage(page);
  ASSERT_EQ(data.getNumEntries(), 1u);  // empty cell IDs make one entry
  EXPECT_EQ(describeEntries(data), "[0|-]k3{A,B,C,D,E,Marker,Note} ");

  struct Case {
    std::wstring variant, base;
    std::string entries;
    bool notInBase;
  };
  for (const Case& c : {
           // Only the first mount listing the variant decides; mode 2 needs variant == base.
           Case{L"V1", L"", "[0|-]k3{A,B,C,D,Marker,Note} ", false},
           Case{L"V1", L"V2", "[0|-]k3{A,B,C,D,Marker} ", true},
           Case{L"V2", L"V1", "[0|-]k3{A,B,C,D,Marker} ", true},
           Case{L"X", L"V1", "[0|-]k3{A,B,E,Marker} ", true},
           Case{L"NONE", L"", "[1|-]k1{Marker,Note} ", false},
       }) {
    data.setVariants(c.variant, c.base);
    EXPECT_EQ(describeEntries(data), c.entries) << dtpZOLTStringUtils::toUTF8(c.variant);
    EXPECT_EQ(data.isNotInBaseVariant(0), c.notInBase) << dtpZOLTStringUtils::toUTF8(c.variant);
  }

  // A plan without variants keeps every filter ID; with variants only theirs,
  // which a market plan compares with all of the comparison's.
  dtpObjectDetail withoutVariants = pageWithCells({planCell(L"K", 0, {planMount(L"A", {L"V2", L"X"})})});
  withoutVariants.pagePlan.useMarkets = true;
  dtpZOLTPlannedPageData open;
  open.setPlannedPage(withoutVariants);
  dtpObjectDetail withVariants = pageWithCells({planCell(L"K", 0, {planMount(L"A", {L"V2", L"X"})})}, {L"V2"});
  withVariants.pagePlan.useMarkets = true;
  dtpZOLTPlannedPageData market;
  market.setPlannedPage(withVariants);
  dtpPagePlan comparison = withVariants.pagePlan;
  market.setComparisonPlans({{L"PP", comparison}});
  // Plan versions {V2} against all comparison IDs {V2, X}: changed, unless V2 is shown.
  EXPECT_TRUE(market.isEntryChanged(0));
  market.setVariants(L"V2", L"");
  EXPECT_FALSE(market.isEntryChanged(0));
  open.setComparisonPlans({{L"PP", comparison}});
  EXPECT_FALSE(open.isEntryChanged(0));
}

TEST_F(PlannedPageModelTest, ComparisonCellsSelectionAndTheInvalidState) {
  dtpPageCell offerCell = planCell(L"B", 0, {planMount(L"Z"), planMount(L"Y")}, L"", 7);
  offerCell.offer = L"O-1";
  offerCell.mounts[0].isTemplate = true;
  offerCell.mounts[0].placeObjectID = dtpZOLTObjectRef(L"TPL", L"DTPDocument");
  dtpPagePlan comparison;
  comparison.cells = {planCell(L"A", 0, {planMount(L"P"), planMount(L"Q")}), offerCell,
                      planCell(L"C", 0, {planMount(L"R", {L"V9"})}), planCell(L"D", 0)};
  dtpZOLTPlannedPageData data;
  data.setComparisonPlans({{L"PP", comparison}});  // ignored while invalid
  data.setPlannedPage(pageWithCells({planCell(L"A", 0, {planMount(L"Q")}), planCell(L"A", 0, {planMount(L"P")}),
                                     planCell(L"E", 0, {planMount(L"P-ASSET", {}, L"Asset")})}));
  EXPECT_EQ(describeEntries(data), "A[0|-]k3{P,Q} E[2|-]k2{P-ASSET} ");
  data.setComparisonPlans({{L"PP", comparison}});
  // With no variant chosen every comparison cell with a mount counts; D has none.
  EXPECT_EQ(describeEntries(data), "A[0|c]k3{P,Q} B[-1|c]k3{Y,Z} C[-1|c]k3{R} E[2|-]k2{P-ASSET} ");
  EXPECT_TRUE(data.isEntryChanged(0));      // two plan cells, one comparison cell
  EXPECT_EQ(data.getEntryCell(1).left, 7);  // only a comparison cell
  EXPECT_EQ(data.getFirstCellIndex(1), -1);

  const auto mounted = data.getMountedItems(1);
  ASSERT_EQ(mounted.size(), 2u);
  EXPECT_EQ(mounted[0].objects,
            std::vector<dtpZOLTObjectRef>({offerCell.mounts[0].objectID, offerCell.mounts[1].objectID}));
  EXPECT_EQ(mounted[1].objects, std::vector<dtpZOLTObjectRef>({dtpZOLTObjectRef::createCellOfferObjectRef(L"O-1")}));
  for (const auto& record : mounted) {
    EXPECT_EQ(record.plannedPage, L"PP");
    EXPECT_EQ(record.mountSource, L"TPL");
    EXPECT_EQ(record.mountType, 2);
    EXPECT_EQ(record.cellLeft, 7);
  }

  data.selectEntry(1);
  data.toggleEntrySelection(3);
  data.toggleEntrySelection(9);
  EXPECT_EQ(data.getSelectedEntries(), std::set<int32_t>({1, 3}));
  data.selectEntry(2);
  data.selectEntry(9);
  EXPECT_EQ(data.getSelectedEntries(), std::set<int32_t>({2}));
  EXPECT_TRUE(data.isEntrySelected(2));

  // Invalid: variants are stored but nothing is rebuilt, comparison plans ignored.
  data.invalidate();
  data.setVariants(L"V9", L"");
  data.setComparisonPlans({});
  EXPECT_EQ(data.getNumEntries(), 4u);
  EXPECT_TRUE(data.isEntrySelected(2));
  // Made valid again: rebuilt with the stored comparison; selection is gone.
  data.setPlannedPage(pageWithCells({planCell(L"A", 0, {planMount(L"Q")})}));
  EXPECT_TRUE(data.getSelectedEntries().empty());

  // Out of range: the neutral answers.
  const uint32_t past = data.getNumEntries();
  EXPECT_EQ(data.getEntryCell(past).cellID, L"");
  EXPECT_FALSE(data.hasPlanCells(past));
  EXPECT_FALSE(data.hasComparisonCells(past));
  EXPECT_EQ(data.getEntryKind(past), 0);
  EXPECT_EQ(data.getNumEntryNames(past), 0u);
  EXPECT_EQ(data.getEntryName(0, 99), L"");
  EXPECT_FALSE(data.isEntryChanged(past));
  EXPECT_FALSE(data.isEntrySelected(past));
  EXPECT_TRUE(data.getMountedItems(past).empty());
}

// A mounted text marker and a mounted note are taken off by their texts, so
// that remounting the cell does not add a second one; a text cell without
// text has nothing to take off.
TEST_F(PlannedPageModelTest, AMountedTextMarkerIsRecordedByItsText) {
  dtpPagePlan comparison;
  comparison.cells = {planCell(L"M", 1, {}, L"Kitchen week"), planCell(L"N", dtpPageCell::kNoteMode, {}, L"Check"),
                      planCell(L"T", 1)};
  dtpZOLTPlannedPageData data;
  data.setPlannedPage(pageWithCells(comparison.cells));
  data.setComparisonPlans({{L"PP", comparison}});
  ASSERT_EQ(data.getNumEntries(), 3u);
  const auto marker = data.getMountedItems(0);
  ASSERT_EQ(marker.size(), 1u);
  EXPECT_EQ(marker[0].objects, std::vector<dtpZOLTObjectRef>({dtpZOLTObjectRef::createCellTextObjectRef(L"Kitchen week")}));
  EXPECT_EQ(marker[0].cellID, L"M");
  EXPECT_EQ(marker[0].plannedPage, L"PP");
  const auto note = data.getMountedItems(1);
  ASSERT_EQ(note.size(), 1u);
  EXPECT_EQ(note[0].objects, std::vector<dtpZOLTObjectRef>({dtpZOLTObjectRef::createPlanNoteObjectRef(L"Check")}));
  EXPECT_EQ(note[0].cellID, L"N");
  EXPECT_TRUE(data.getMountedItems(2).empty());
}
