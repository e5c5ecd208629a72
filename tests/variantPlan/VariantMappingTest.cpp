// Which versions and layers the live variant plan gives to placements: the
// variant's own layers for an ordinary placement, and for layout and page
// pickups the layers that the picked-up material was mounted on.

#include <functional>

#include "VariantPlanFixture.h"
#include "dtpLog.h"
#include "dtpPlaceData.h"

using ::testing::HasSubstr;

namespace {

using LayerTargets = std::map<std::wstring, std::wstring>;

// Each record as its version and its template layer -> document layer pairs.
std::vector<std::pair<std::wstring, LayerTargets>> described(const std::vector<dtpVersionDetail>& records) {
  // Reduces each record to its version ID and its layer names, in the order the handler returned
  // them, so that a whole result can be compared at once. The owner of every mapping must be the
  // version of its record; that is checked here and does not show in the result.
  std::vector<std::pair<std::wstring, LayerTargets>> result;
  for (const dtpVersionDetail& record : records) {
    LayerTargets targets;
    for (const auto& [layer, mapping] : record.mappings) {
      targets[layer] = mapping.documentLayer;
      EXPECT_EQ(mapping.ownerVersionID, record.versionObjectID) << layer;
    }
    result.emplace_back(record.versionObjectID, targets);
  }
  return result;
}

// Place data for one product and the given versions. Mount type 3 makes the handler treat the
// placement as a layout pickup; the tests leave it at 0 for ordinary placements and for page
// pickups, which the plan's pickupPageID brings about instead.
dtpPlaceData placeDataFor(const std::vector<std::wstring>& versionIDs, int32_t mountType = 0,
                          const std::wstring& objectID = L"P-SPADE") {
  dtpPlaceData placeData;
  for (const std::wstring& id : versionIDs) placeData.addVersionID(id);
  placeData.addObjectPlace(dtpZOLTObjectRef(objectID, L"Product"));
  placeData.setMountType(mountType);
  return placeData;
}

}  // namespace

// Adds a second document beside the page the plan is mounted on: the template or picked-up page
// whose layers the mappings start from. Tests mount items on it when the handler has to find
// picked-up material.
class VariantMappingTest : public VariantPlanTest {
 protected:
  void SetUp() override {
    VariantPlanTest::SetUp();
    source = std::make_unique<PageItemDocument>("template");
    layerIndex(*source, L"Products");
    layerIndex(*source, L"Notes");
    sourceDocument = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(source->doc));
  }
  void TearDown() override {
    // sourceDocument was built on the document that source owns, so it goes first, and both go
    // before the base fixture is taken down.
    sourceDocument.reset();
    source.reset();
    VariantPlanTest::TearDown();
  }

  std::unique_ptr<PageItemDocument> source;
  std::unique_ptr<dtpDocument> sourceDocument;
};

// The server maps no layer for the Austrian version, so the single record comes without mappings
// and the handler fills it from the variant's mount layers. Products becomes the Austrian name
// plus " - Products"; Notes is in the template but not among the mount layers and gets no mapping.
TEST_F(VariantMappingTest, AnOrdinaryPlacementGoesOntoTheVariantsOwnLayersOnce) {
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  dtpPlaceData placeData = placeDataFor({kAustrian});
  const auto records = handler.getVersionMapping(placeData, sourceDocument.get());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].contextID, dtpContextID(L"DE"));
  EXPECT_EQ(records[0].workspaceID, dtpWorkspaceID(L"Main"));
  // The variant's mount layers only, each under the variant's name.
  EXPECT_EQ(described(records), (decltype(described(records)){{kAustrian, {{L"Products", kAustrianName + L" - Products"}}}}));

  // Computed once: other versions later get the first answer.
  dtpPlaceData other = placeDataFor({kGerman});
  EXPECT_EQ(described(handler.getVersionMapping(other, sourceDocument.get())), described(records));
  EXPECT_THAT(logText(), ::testing::Not(HasSubstr("Variant mount layer mapping overridden")));
  // Each operation says where it starts.
  EXPECT_THAT(logText(), HasSubstr("dtpVariantFlatPlanHandler::getVersionMapping"));
}

// Without mount layers there is nothing to choose by, so every layer of the template is mapped.
// The expected count is read from the document, so layers that a new document may bring along are
// counted too.
TEST_F(VariantMappingTest, AVariantWithoutMountLayersTakesEveryTemplateLayer) {
  for (dtpPlanVariant& variant : plan.pagePlan.planVariants) variant.mountLayers.clear();
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  dtpPlaceData placeData = placeDataFor({kAustrian});
  const auto records = handler.getVersionMapping(placeData, sourceDocument.get());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].mappings.size(), sourceDocument->getDocumentHelper()->getLayers(false).size());
  EXPECT_EQ(records[0].mappings.at(L"Notes").documentLayer, kAustrianName + L" - Notes");
}

// Two cases in which the handler leaves the records alone. The German one already carries the
// server's mapping from Products to Products DE; with two versions in one placement both records
// stay without mappings. Either way the log says so.
TEST_F(VariantMappingTest, RecordsTheServerMapsOrSeveralRecordsStayAsTheyCame) {
  struct Case {
    std::vector<std::wstring> versions;
    std::vector<std::pair<std::wstring, LayerTargets>> expected;
  } cases[] = {
      {{kGerman}, {{kGerman, {{L"Products", L"Products DE"}}}}},
      {{kAustrian, kAustrianSale}, {{kAustrian, {}}, {kAustrianSale, {}}}},
  };
  for (const Case& c : cases) {
    // A handler keeps its first answer, so each case needs one of its own.
    dtpVariantFlatPlanHandler handler(plan, kAustrian);
    dtpPlaceData placeData = placeDataFor(c.versions);
    takeLog();
    EXPECT_EQ(described(handler.getVersionMapping(placeData, sourceDocument.get())), c.expected);
    EXPECT_THAT(takeLog(), HasSubstr("Variant mount layer mapping overridden"));
  }
}

// The picked-up object leads to its version: P-SPADE is mounted as German on the layer named after
// the German market, so that layer is mapped, with the Austrian name in place of the German one.
// The layer Other holds a different object of a different version and is left out.
TEST_F(VariantMappingTest, ALayoutPickupTakesTheLayersOfThePickedUpObjectsVersion) {
  const std::wstring germanLayer = kGermanName + L" - Products";
  mountedOn(*source, germanLayer, L"P-SPADE", kGerman, L"C1");
  mountedOn(*source, L"Other", L"P-RAKE", L"VER-STD", L"C2");
  dtpVariantFlatPlanHandler handler(plan, kAustrian);

  std::unique_ptr<dtpPageItem> item(inZOLTPageFactory::createPageItemFromID(dtpPageItemIDData(
      mountedOn(*source, germanLayer, L"P-CAN", kGerman, L"C3", 200))));
  ASSERT_NE(item, nullptr);
  takeLog();
  // The pickup records are built by getVersionMapping(), so asking about an item earlier gives
  // false and a log entry. The same item is accepted below, once its layer is among the records.
  EXPECT_FALSE(handler.includeItemInLayoutPickup(item.get()));
  EXPECT_THAT(takeLog(), HasSubstr("Invalid fPickupVersionDetailList size 0"));

  dtpPlaceData placeData = placeDataFor({kAustrian}, 3);
  const auto records = handler.getVersionMapping(placeData, sourceDocument.get());
  EXPECT_EQ(described(records), (decltype(described(records)){{kAustrian, {{germanLayer, kAustrianName + L" - Products"}}}}));
  const std::string mappingLog = takeLog();
  EXPECT_THAT(mappingLog, HasSubstr("layout mapping is "));
  EXPECT_THAT(mappingLog, HasSubstr("dtpVariantFlatPlanHandler::getPickupVersionMapping"));
  EXPECT_TRUE(handler.includeItemInLayoutPickup(item.get()));

  std::set<std::wstring> layerSet;
  std::map<std::wstring, std::set<std::wstring>> layerMap, versionIDs;
  std::map<std::wstring, dtpVersionDetail> layerVersions;
  // Fills the set of source layers and three maps keyed by them: target layers, record and version
  // IDs. The version is the Austrian one being mounted, although the material on that layer is
  // German.
  handler.getLayoutPickupLayers(layerSet, layerMap, layerVersions, versionIDs);
  EXPECT_EQ(layerSet, std::set<std::wstring>{germanLayer});
  EXPECT_EQ(layerMap, (std::map<std::wstring, std::set<std::wstring>>{{germanLayer, {kAustrianName + L" - Products"}}}));
  EXPECT_EQ(layerVersions.at(germanLayer).versionObjectID, kAustrian);
  EXPECT_EQ(layerVersions.at(germanLayer).contextID, dtpContextID(L"DE"));
  EXPECT_EQ(versionIDs.at(germanLayer), std::set<std::wstring>{kAustrian});
}

// The cases run from the closest match to the fallback, the variant's mount layers. In the first,
// AT and DE both qualify and DE is left out, so layers with the variant's own content win over the
// base's. In the second, the part Old between the variant's name and the last separator falls
// away, and the layer without the name is ignored.
TEST_F(VariantMappingTest, APagePickupKeepsMountedLayersAndRenamesVariantLayers) {
  // A pickup page on the plan sends getVersionMapping() down the page pickup path although the
  // mount type stays 0.
  plan.pagePlan.pickupPageID = dtpZOLTObjectRef(L"PP-GARDEN-1", L"Actual Page");
  struct Mount {
    std::wstring layer, version;
  };
  struct Case {
    const char* name;
    std::vector<Mount> mounts;
    std::vector<std::pair<std::wstring, LayerTargets>> expected;
  } cases[] = {
      {"a layer of the variant keeps its name; its price variant gets a record",
       {{L"AT", kAustrian}, {L"AT sale", kAustrianSale}, {L"DE", kGerman}},
       {{kAustrian, {{L"AT", L"AT"}}}, {kAustrianSale, {{L"AT sale", L"AT sale"}}}}},
      {"layers named after the variant keep the name before their last separator",
       {{kAustrianName + L" - Old - Extra", L"VER-STD"}, {L"A - B - C", L"VER-STD"}},
       {{kAustrian, {{kAustrianName + L" - Old - Extra", kAustrianName + L" - Extra"}}}}},
      {"the base's layer keeps its name", {{L"DE", kGerman}}, {{kAustrian, {{L"DE", L"DE"}}}}},
      {"layers named after the base take the variant's name",
       {{kGermanName + L" - Products", L"VER-STD"}},
       {{kAustrian, {{kGermanName + L" - Products", kAustrianName + L" - Products"}}}}},
      {"anything else goes onto the variant's layers", {{L"Loose", L"VER-STD"}},
       {{kAustrian, {{L"Products", kAustrianName + L" - Products"}}}}},
  };
  for (const Case& c : cases) {
    PageItemDocument picked("picked");
    double top = 0;
    for (const Mount& m : c.mounts) mountedOn(picked, m.layer, L"P-SPADE", m.version, L"C1", top += 50);
    dtpDocument pickedDocument(new inZOLTDocumentHelper(picked.doc));
    dtpVariantFlatPlanHandler handler(plan, kAustrian);
    dtpPlaceData placeData = placeDataFor({kAustrian});
    EXPECT_EQ(described(handler.getVersionMapping(placeData, &pickedDocument)), c.expected) << c.name;
  }
  EXPECT_THAT(logText(), HasSubstr("dtpVariantFlatPlanHandler::getPagePickupVersionMapping"));
}

TEST_F(VariantMappingTest, PickupRecordsLastUntilTheNextPlannedCell) {
  const std::wstring germanLayer = kGermanName + L" - Products";
  mountedOn(*source, germanLayer, L"P-SPADE", kGerman, L"C1");
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  dtpPlaceData placeData = placeDataFor({kAustrian}, 3);
  const auto first = handler.getVersionMapping(placeData, sourceDocument.get());
  ASSERT_EQ(first.size(), 1u);

  // Another object of the same cell: the same records, logged again.
  takeLog();
  // Version and object both differ from the first call, yet neither changes the answer, because
  // the handler returns the records it holds.
  dtpPlaceData again = placeDataFor({kAustrianSale}, 3, L"P-RAKE");
  EXPECT_EQ(described(handler.getVersionMapping(again, sourceDocument.get())), described(first));
  EXPECT_THAT(takeLog(), HasSubstr("layout mapping is "));

  // The event for the next cell empties the records. The same place data now lead to a record for
  // the sale version, so the earlier answer came from the kept records and not from the data.
  dtpZOLTLogicEvent::getInstance().raiseBeforeMountPlanCell(document.get(), plan);
  EXPECT_TRUE(handler.getPickupVersionDetailList().empty());
  const auto next = handler.getVersionMapping(again, sourceDocument.get());
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].versionObjectID, kAustrianSale);
}

// The handler's warnings and errors are its own, whichever of its operations
// writes them: the rule of its category takes each of them and no other rule
// sees them.
TEST_F(VariantMappingTest, TheHandlersMessagesGoToItsOwnCategory) {
  const std::filesystem::path own = processFolder() / "logs" / "variant.log";
  const std::filesystem::path other = processFolder() / "logs" / "main.log";
  // The options have to be written before loadOptions() reads them. Their one rule sends the
  // category dtpVariantPlanHandler to variant.log, so a message written under another category
  // would be missing there.
  writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" + other.string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n<dtpLogFile targetName=\"own\" file=\"" +
                               own.string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n<dtpLogRule category=\"dtpVariantPlanHandler\" "
                               "level=\"warning\" target=\"own\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().loadOptions(true);
  dtpLog::getInstance().initialise();

  struct Case {
    const char* text;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"Copy variant content requested but base not found",
       [&] {
         dtpVariantFlatPlanHandler handler(plan, kGerman);
         dtpVariantFlatPlanHandler::processVariantContent(handler, *document, false);
       }},
      {"Remove of copied content requested but base not found",
       [&] {
         dtpVariantFlatPlanHandler handler(plan, kGerman);
         dtpVariantFlatPlanHandler::processVariantContent(handler, *document, true);
       }},
      {"Copy sibling variant content requested but source not found",
       [&] {
         dtpVariantFlatPlanHandler handler(plan, kAustrian);
         dtpVariantFlatPlanHandler::processCopySiblingVariantContent(handler, *document, kAustrian, false);
       }},
      {"Remove of common sibling content requested but source not found",
       [&] {
         dtpVariantFlatPlanHandler handler(plan, kAustrian);
         dtpVariantFlatPlanHandler::processCopySiblingVariantContent(handler, *document, kAustrian, true);
       }},
      {"Mount page cell called without a variant - should never happen",
       [&] { dtpVariantFlatPlanHandler::cellAction(*document, plan, {}, {99}, kGerman); }},
      {"Invalid fPickupVersionDetailList size 0",
       [&] {
         dtpVariantFlatPlanHandler handler(plan, kAustrian);
         std::unique_ptr<dtpPageItem> item(inZOLTPageFactory::createPageItemFromID(
             dtpPageItemIDData(mountedOn(*source, L"Products", L"P-CAN", kGerman, L"C3", 200))));
         handler.includeItemInLayoutPickup(item.get());
       }},
      // The pickup records and the placement records, each from two versions.
      {"Variant mount layer mapping overridden",
       [&] {
         dtpVariantFlatPlanHandler handler(plan, kAustrian);
         dtpPlaceData placeData = placeDataFor({kAustrian, kAustrianSale}, 3);
         handler.getVersionMapping(placeData, sourceDocument.get());
       }},
      {"Variant mount layer mapping overridden",
       [&] {
         dtpVariantFlatPlanHandler handler(plan, kAustrian);
         dtpPlaceData placeData = placeDataFor({kAustrian, kAustrianSale});
         handler.getVersionMapping(placeData, sourceDocument.get());
       }},
  };
  // How much of the log earlier cases have written. Each case searches from there on, since two
  // cases expect the same text and the second would otherwise be satisfied by the first one's
  // entry. The std::min keeps substr() from throwing should the file have become shorter.
  std::size_t seen = 0;
  for (const Case& c : cases) {
    c.run();
    const std::string logged = readFile(own);
    EXPECT_THAT(logged.substr(std::min(seen, logged.size())), HasSubstr(c.text));
    seen = logged.size();
    EXPECT_THAT(readFile(other), ::testing::Not(HasSubstr(c.text)));
  }
}

// A plan that picks up a page maps its placements through the pickup, so the
// publication template is applied before any placement record came: its
// frames are still marked for the planned page, without a version.
TEST_F(VariantMappingTest, APublicationTemplateAppliedBeforeAnyPlacementRecordIsMarkedForThePlan) {
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  std::unique_ptr<dtpPageItem> item(inZOLTPageFactory::createPageItemFromID(
      dtpPageItemIDData(doc->frame(PMRect(100, 100, 200, 140), 0, layerIndex(*doc, L"Products")))));
  ASSERT_TRUE(item);
  // getVersionMapping() has not run on this handler, so there is no version to write; the plan ID
  // comes from the plan itself. The call gets a plain pointer and the test keeps the item, whose
  // data are read afterwards.
  handler.applyPubTemplate(document.get(), {item.get()});
  EXPECT_EQ(item->getPlaceDataHolder().PL, kPlanID);
  EXPECT_EQ(item->getZOLTPageItemData().getVersionID(), L"");
}

// A publication template whose copy did not open gives a document without
// helper: there is nothing to walk and nothing is marked.
TEST_F(VariantMappingTest, ADocumentFromAPlanWithoutHelperHasNothingToMark) {
  dtpVariantFlatPlanHandler handler(plan, kAustrian);
  dtpDocument copyThatDidNotOpen;
  // The log entry checked below shows that the call reaches applyPubTemplate() even without a
  // helper, and the document still has none afterwards.
  handler.createDocFromPlan(&copyThatDidNotOpen);
  EXPECT_EQ(copyThatDidNotOpen.getDocumentHelper(), nullptr);
  EXPECT_THAT(logText(), HasSubstr("dtpVariantFlatPlanHandler::applyPubTemplate"));
}
