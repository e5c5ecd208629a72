// Content that the Austrian market shares with its German base: copied from
// the base's layers onto layers named after the Austrian market, with the
// Austrian versions, removed again, and the cells of the plan mounted one by one.

#include "../support/LogicEventObserver.h"
#include "IinZOLTLogicDocCmd.h"
#include "VariantPlanFixture.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"

using ::testing::HasSubstr;

namespace {

using Frames = std::multiset<std::wstring>;

// Builds the text by which frames() results are compared: layer, object, version and cell joined
// by bars, where an empty cell leaves the last bar at the end. The plan is not part of it, so
// equal placements in two plans give equal strings, and the multiset keeps both.
std::wstring frameOf(const std::wstring& layer, const std::wstring& object, const std::wstring& version,
                     const std::wstring& cell) {
  return layer + L"|" + object + L"|" + version + L"|" + cell;
}

}  // namespace

// Gives the tests one page to start from and the layer names that copies are expected on. The copy
// and remove tests judge a call by the frames before and after it.
class VariantContentTest : public VariantPlanTest {
 protected:
  const std::wstring austrianLayer = kAustrianName + L" - Products";
  const std::wstring austrianSaleLayer = kAustrianSaleName + L" - Products";
  const std::wstring germanSaleLayer = L"German sale prices (Deutsch) - Products";

  // The German page as mounted: shared C1 and C4, German-only C3, a German
  // sale price of C1, an item of another plan, and the Austrian cell C2.
  Frames mountGermanPage() {
    mounted(L"Products", L"P-SPADE", kGerman, L"C1", 100);
    mounted(L"Products", L"P-CAN", kGerman, L"C3", 150);
    mounted(L"Products", L"P-HOSE", kGerman, L"C4", 200);
    // Layer, object, version and cell equal those of the first item, so frames() holds this string
    // twice. Where a copy yields a single Austrian P-SPADE, this item of another plan has been
    // passed over.
    mounted(L"Products", L"P-SPADE", kGerman, L"C1", 250, L"PP-GARDEN-1");
    mounted(germanSaleLayer, L"P-SPADE", L"VER-DE-SALE", L"C1", 300);
    mounted(austrianLayer, L"P-RAKE", kAustrian, L"C2", 350);
    return frames();
  }
};

// Classifies the plan's cells against the base without mounting anything. A cell to be mounted for
// the variant itself goes into variantCells with its zero-based position in the plan, as C4 with
// 3; a cell with base content alone goes into sourceOnlyCells. The shared C1 is in neither.
TEST_F(VariantContentTest, CellsAreSharedUnlessAVariantHasContentOfItsOwn) {
  struct Case {
    bool templateCell;
    std::map<std::wstring, int32_t> variantCells;
  } cases[] = {
      {true, {{L"C2", 1}}},                // C4 is the template both use: shared
      {false, {{L"C2", 1}, {L"C4", 3}}},  // C4 filtered for both: mounted for each
  };
  for (const Case& c : cases) {
    // cells[3] is C4. The plan outlives the round, so each case sets the flag anew, before the
    // handler is built from the plan.
    plan.pagePlan.cells[3].mounts[0].isTemplate = c.templateCell;
    dtpVariantFlatPlanHandler handler(plan, kAustrian);
    dtpVariantFlatPlanHandler::ContentContext context(handler, *document);
    context.classifyCells(kGerman);
    EXPECT_EQ(context.variantCells, c.variantCells);
    EXPECT_EQ(context.sourceOnlyCells, std::set<std::wstring>{L"C3"});
  }
}

// What counts is the version an item shows now, not the one it was mounted with. C3 on Leftover is
// switched to the sale prices, so that layer drops out and Products remains; the German sale layer
// holds VER-DE-SALE from the start and is not found either.
TEST_F(VariantContentTest, TheBaseIsOnTheLayersOfItemsThatShowIt) {
  mountGermanPage();
  // Mounted from the German version, it now shows the German sale prices only.
  const UIDRef moved = mounted(L"Leftover", L"P-CAN", kGerman, L"C3", 400);
  inZOLTPageItemHelper helper(moved);
  dtpZOLTPageItemDataHolder data = helper.getZOLTPageItemData();
  data.versions = {L"VER-DE-SALE"};
  helper.setZOLTPageItemData(data);

  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  dtpVariantFlatPlanHandler::ContentContext context(handler, *document);
  std::set<std::wstring> found;
  EXPECT_EQ(context.getVersionLayers(kGerman, found), kGerman);
  EXPECT_EQ(found, std::set<std::wstring>{L"Products"});
}

// Six frames become nine. C1 and C4 are copied for the variant, and the sale price of C1 for its
// price version. C3 stays out as German-only, C2 is the variant's own already, and the item of
// PP-GARDEN-1 is of another plan.
TEST_F(VariantContentTest, SharedContentIsCopiedOntoTheVariantsLayers) {
  const Frames before = mountGermanPage();
  const std::set<std::wstring> visibleBefore = layers(true);
  dtpVariantFlatPlanHandler handler(plan, kAustrian);

  // The last argument chooses the direction: false copies, true removes.
  ASSERT_TRUE(dtpVariantFlatPlanHandler::processVariantContent(handler, *document, false));
  // The host marks no copy as placed: copies show no cell.
  Frames expected = before;
  expected.insert(frameOf(austrianLayer, L"P-SPADE", kAustrian, L""));
  expected.insert(frameOf(austrianLayer, L"P-HOSE", kAustrian, L""));
  expected.insert(frameOf(austrianSaleLayer, L"P-SPADE", kAustrianSale, L""));
  EXPECT_EQ(frames(), expected);
  std::set<std::wstring> visibleAfter = visibleBefore;
  visibleAfter.insert(austrianSaleLayer);
  EXPECT_EQ(layers(true), visibleAfter);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(VariantContentTest, RemovingTakesTheVariantsPlacedContentExceptItsOwnCells) {
  const Frames german = mountGermanPage();
  // What a copy marked as placed leaves: the variant's and its price list's frames.
  mounted(austrianLayer, L"P-SPADE", kAustrian, L"C1", 400);
  mounted(austrianLayer, L"P-HOSE", kAustrian, L"C4", 450);
  mounted(austrianSaleLayer, L"P-SPADE", kAustrianSale, L"C1", 500);
  // Its string equals that of the plan's own C1 above, so the page holds the string twice. The
  // removal takes one and has to leave one, which brings ten frames down to seven.
  mounted(austrianLayer, L"P-SPADE", kAustrian, L"C1", 550, L"PP-GARDEN-1");
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  ASSERT_TRUE(dtpVariantFlatPlanHandler::processVariantContent(handler, *document, true));
  Frames expected = german;
  expected.insert(frameOf(austrianLayer, L"P-SPADE", kAustrian, L"C1"));  // of another plan
  EXPECT_EQ(frames(), expected);
}

TEST_F(VariantContentTest, WithoutADifferentBaseNothingIsCopiedOrRemoved) {
  const Frames before = mountGermanPage();
  struct Case {
    bool remove;
    const char* message;
  } cases[] = {
      {false, "Copy variant content requested but base not found"},
      {true, "Remove of copied content requested but base not found"},
  };
  for (const Case& c : cases) {
    dtpVariantFlatPlanHandler handler(plan, kGerman);  // the base itself
    takeLog();
    EXPECT_FALSE(dtpVariantFlatPlanHandler::processVariantContent(handler, *document, c.remove));
    EXPECT_THAT(takeLog(), HasSubstr(c.message));
    EXPECT_EQ(frames(), before);
  }
}

TEST_F(VariantContentTest, AnItemOfAnotherVersionOnTheTargetLayerStopsTheCopy) {
  mountGermanPage();
  mounted(austrianLayer, L"P-CAN", L"VER-STD", L"C9", 400);
  // Taken after the foreign item is placed. The comparison at the end then shows that the refused
  // copy added nothing on the sale layer either, not just on the layer with the conflict.
  const Frames before = frames();
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  EXPECT_FALSE(dtpVariantFlatPlanHandler::processVariantContent(handler, *document, false));
  EXPECT_THAT(alertTexts(), ::testing::Contains(HasSubstr(dtpZOLTStringUtils::toUTF8(
                                 translateString("0xa7a00kZOLTLayerMismatchKey")))));
  EXPECT_EQ(frames(), before);
}

// The sibling source is limited to layers that carry its name, so P-HOSE on plain Products is left
// out; copying from the base takes both. The rounds share one page, which grows from two frames to
// three and then to five.
TEST_F(VariantContentTest, ASiblingCopyTakesOnlyLayersNamedAfterTheSibling) {
  mounted(kGermanName + L" - Products", L"P-SPADE", kGerman, L"C1", 100);
  mounted(L"Products", L"P-HOSE", kGerman, L"C4", 200);
  struct Case {
    bool sibling;
    Frames added;
  } cases[] = {
      {true, {frameOf(austrianLayer, L"P-SPADE", kAustrian, L"")}},
      {false, {frameOf(austrianLayer, L"P-SPADE", kAustrian, L""), frameOf(austrianLayer, L"P-HOSE", kAustrian, L"")}},
  };
  for (const Case& c : cases) {
    // Read again in each round: after the first, an Austrian P-SPADE copy is already there, and
    // the second round adds another equal string, which the multiset counts.
    const Frames before = frames();
    dtpVariantFlatPlanHandler handler(plan, kAustrian);
    ASSERT_TRUE(c.sibling ? dtpVariantFlatPlanHandler::processCopySiblingVariantContent(handler, *document, kGerman, false)
                          : dtpVariantFlatPlanHandler::processVariantContent(handler, *document, false));
    Frames expected = before;
    expected.insert(c.added.begin(), c.added.end());
    EXPECT_EQ(frames(), expected) << c.sibling;
  }
}

TEST_F(VariantContentTest, TheVariantIsNoSiblingOfItself) {
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  takeLog();
  EXPECT_FALSE(dtpVariantFlatPlanHandler::processCopySiblingVariantContent(handler, *document, kAustrian, false));
  EXPECT_FALSE(dtpVariantFlatPlanHandler::processCopySiblingVariantContent(handler, *document, kAustrian, true));
  const std::string log = takeLog();
  EXPECT_THAT(log, HasSubstr("Copy sibling variant content requested but source not found"));
  EXPECT_THAT(log, HasSubstr("Remove of common sibling content requested but source not found"));
}

TEST_F(VariantContentTest, MountingTheVariantCopiesTheSharedCellsBetweenPlanEvents) {
  const Frames before = mountGermanPage();
  std::vector<int32_t> events;
  LogicEventObserver observer([&](dtpZOLTLogicEvent& event) { events.push_back(event.getType()); });
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  EXPECT_TRUE(dtpVariantFlatPlanHandler::mountPlanVariant(handler, *document));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), dtpZOLTLogicEvent::kBeforeMountPlan);
  EXPECT_EQ(events.back(), dtpZOLTLogicEvent::kAfterMountPlan);
  const Frames after = frames();
  // Compares counts instead of whole sets: frames mounted before keep their number, while the
  // mount may add others, such as the three copies checked next.
  for (const Frames::value_type& frame : before) EXPECT_EQ(after.count(frame), before.count(frame)) << frame;
  EXPECT_EQ(after.count(frameOf(austrianLayer, L"P-SPADE", kAustrian, L"")), 1u);
  EXPECT_EQ(after.count(frameOf(austrianLayer, L"P-HOSE", kAustrian, L"")), 1u);
  EXPECT_EQ(after.count(frameOf(austrianSaleLayer, L"P-SPADE", kAustrianSale, L"")), 1u);
}

// The fourth argument lists cells to clear, the fifth the positions of cells to mount. Position 2
// is C3, which has nothing for Austria, and listing it twice shows that one call alerts once. The
// clearing of C2 stands although the call returns false.
TEST_F(VariantContentTest, CellActionsClearAndMountSingleCellsWithOneAlert) {
  const Frames before = mountGermanPage();
  dtpZOLTPlaceDataHolder::PlanCellMount austrianCell;
  austrianCell.cellID = L"C2";
  austrianCell.plannedPage = kPlanID;
  // C3 holds German content only: it cannot be mounted for Austria, twice.
  EXPECT_FALSE(dtpVariantFlatPlanHandler::cellAction(*document, plan, {austrianCell}, {2, 2}, kAustrian));
  EXPECT_EQ(zhost::testing::alerts().size(), 1u);
  EXPECT_THAT(alertTexts(), ::testing::Contains(HasSubstr(dtpZOLTStringUtils::toUTF8(
                                 translateString("0xa7a00kZOLTMountPageErrorStringKey")))));
  Frames cleared = before;
  cleared.erase(cleared.find(frameOf(austrianLayer, L"P-RAKE", kAustrian, L"C2")));
  EXPECT_EQ(frames(), cleared);
  EXPECT_EQ(dtpPlaceHandler::getCurrentAdaptor(), nullptr);

  // A shared cell is copied from the base; an index past the last cell copies them all.
  zhost::testing::clearAlerts();
  EXPECT_TRUE(dtpVariantFlatPlanHandler::cellAction(*document, plan, {}, {0}, kAustrian));
  EXPECT_EQ(frames().count(frameOf(austrianLayer, L"P-SPADE", kAustrian, L"")), 1u);
  EXPECT_EQ(frames().count(frameOf(austrianLayer, L"P-HOSE", kAustrian, L"")), 0u);
  EXPECT_TRUE(dtpVariantFlatPlanHandler::cellAction(*document, plan, {}, {99}, kAustrian));
  EXPECT_EQ(frames().count(frameOf(austrianLayer, L"P-HOSE", kAustrian, L"")), 1u);
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

// The facade mounts every listed variant: the first failure alerts once, later
// ones say nothing more, and a variant after them is still mounted.
TEST_F(VariantContentTest, MountingVariantsGoesOnAfterFailuresWithOneAlert) {
  mountGermanPage();
  // A version the plan does not list. It comes twice, to show that the second failure stays
  // silent, and ahead of Austria, to show that the loop goes on.
  dtpPlanVariant unknown;
  unknown.name = L"Nowhere";
  unknown.versionObjectID = L"VER-NONE";
  dtpPlanVariant austrian;
  for (const dtpPlanVariant& variant : plan.pagePlan.planVariants)
    if (variant.versionObjectID == kAustrian) austrian = variant;
  ASSERT_EQ(austrian.versionObjectID, kAustrian);
  InterfacePtr<IinZOLTLogicDocCmd> facade(doc->doc, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  ASSERT_TRUE(facade);
  zhost::testing::clearAlerts();

  EXPECT_FALSE(facade->mountPlanVariants(plan, {unknown, unknown, austrian}));
  const std::string mountError = dtpZOLTStringUtils::toUTF8(translateString("0xa7a00kZOLTMountPageErrorStringKey"));
  const std::vector<std::string> alerted = alertTexts();
  EXPECT_EQ(std::count_if(alerted.begin(), alerted.end(),
                          [&](const std::string& text) { return text.find(mountError) != std::string::npos; }),
            1);
  EXPECT_EQ(frames().count(frameOf(austrianLayer, L"P-SPADE", kAustrian, L"")), 1u);
  EXPECT_EQ(frames().count(frameOf(austrianLayer, L"P-HOSE", kAustrian, L"")), 1u);
}
