// Renewing a document's furniture from the publication template of its
// version, over the stand-in server: the template page by page parity, the
// layer map, the spreads the server names, and the survey of the destination.

#include <gtest/gtest.h>

#include "DocFunctionsFixture.h"
#include "HostTesting.h"
#include "dtpAutoPlaceHandler2.h"
#include "dtpDocumentFunctions.h"
#include "dtpPageItemIterator.h"
#include "inZOLTPageFactory.h"

namespace {
// Template frames tell themselves apart by their size.
constexpr double kRightWidth = 100, kRightHeight = 20;
constexpr double kLeftWidth = 50, kLeftHeight = 30;
}  // namespace

class ReapplyTemplateTest : public DocFunctionsTest {
 protected:
  // A template of two one-page spreads: spread 1 holds the right-hand
  // furniture, spread 2 the left-hand one and a frame of kind 9, each on the
  // layer "Products".
  void answerTemplate(const std::string& spreads) {
    const std::filesystem::path path = root / "scratch" / "Spring.indd";
    std::filesystem::create_directories(path.parent_path());
    {
      PageItemDocument pub("Spring");
      zhost::Documents::addSpread(pub.db());
      EXPECT_NE(pub.newLayer("Products", false), kInvalidUID);
      furniture(pub, PMRect(-250, -380, -250 + kRightWidth, -380 + kRightHeight), 0, 0);
      furniture(pub, PMRect(-250, -380, -250 + kLeftWidth, -380 + kLeftHeight), 1, 0);
      furniture(pub, PMRect(0, 0, 40, 40), 1, 9);
      EXPECT_EQ(zhost::Documents::save(pub.db(), path.string()), kSuccess);
      zhost::Documents::close(pub.db());
    }
    const std::string bytes = readFile(path);
    std::filesystem::remove(path);
    server->answerPublicationTemplate(base64Encode(bytes.data(), bytes.size()), "Spring.indd", 2);
    // The cache asks once more where the template belongs before the spreads are asked.
    server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                      ZoltTestServer::envelope("<obj:getPathsToObjectResponse><result></result>"
                                               "</obj:getPathsToObjectResponse>"));
    answerSpreads(spreads);
  }
  static void furniture(const PageItemDocument& pub, const PMRect& bounds, int32 spread, int32_t kind) {
    UIDRef frame = pub.frame(bounds, spread, 1);
    dtpZOLTPageItemDataHolder data;
    data.FT = kind;
    inZOLTPageItemHelper(frame).setZOLTPageItemData(data);
  }
  void answerSpreads(const std::string& attributes) {
    server->answerRaw("/IntegrationAPI/ObjectRetrievalWS",
                      ZoltTestServer::envelope("<obj:getMountSettingsResponse><result " + attributes +
                                               "><status>OK</status></result></obj:getMountSettingsResponse>"));
  }

  // Per page index, "R" or "L" for each furniture frame found on it.
  std::vector<std::string> furnitureByPage() {
    std::vector<std::string> pages(helper().getNumPages());
    const dtpPageItemIteratorFilter filter(true, true, true, true, true, false, true, false, false, false);
    for (int32_t page = 0; page < int32_t(pages.size()); ++page) {
      std::unique_ptr<dtpPageItemIterator> items(helper().createPageItemIteratorForNthPage(filter, page));
      while (items && items->next()) {
        std::unique_ptr<dtpPageItem> item(items->getCurrentItem());
        if (!item || item->getZOLTPageItemData().FT != 1) continue;
        double l = 0, t = 0, r = 0, b = 0;
        item->getBounds(l, t, r, b, false, false);
        pages[page] += r - l == kRightWidth ? "R" : r - l == kLeftWidth ? "L" : "?";
      }
    }
    return pages;
  }
  // Pages numbered 1 to 4 on the layers "Layer 1" and "Products", each with a
  // section item of version VER-STD.
  void destination() {
    for (int i = 0; i < 3; ++i) zhost::Documents::addSpread(doc->db());
    ASSERT_NE(doc->newLayer("Products", false), kInvalidUID);
    for (int32 spread = 0; spread < 4; ++spread) {
      dtpZOLTPlaceDataHolder record = mountRecord(L"P-" + std::to_wstring(spread), spread);
      record.O = record.AMO;
      placedFrame(PMRect(-100, 0, 0, 100), record, 0, spread, 1, {L"VER-STD"});
    }
  }
};

TEST_F(ReapplyTemplateTest, EvenPagesTakeTheLeftSpreadAndOddPagesTheRightAndRunsReplaceTheirFurniture) {
  destination();
  // Furniture of an earlier template goes.
  placedFrame(PMRect(-300, -390, -290, -380), dtpZOLTPlaceDataHolder(), 1, 0, 1);
  answerTemplate("pubTemplateSpreadForLeftPage=\"2\" pubTemplateSpreadForRightPage=\"1\"");

  dtpReapplyPubTemplateHandler& handler = dtpReapplyPubTemplateHandler::getInstance();
  EXPECT_EQ(handler.perform(*document), L"OK");
  EXPECT_EQ(furnitureByPage(), (std::vector<std::string>{"R", "L", "R", "L"}));
  EXPECT_EQ(handler.getDestinationVersionIDs(), std::set<std::wstring>{L"VER-STD"});
  ASSERT_EQ(handler.getTemplateVersionDetails().size(), 1u);
  EXPECT_EQ(handler.getVersionDetail().versionObjectID, L"VER-STD");
  // The spreads were asked for page 1's object in its section.
  const auto asked = server->requestsTo("/IntegrationAPI/ObjectRetrievalWS");
  bool spreadsAsked = false;
  for (const auto& request : asked)
    if (request.body.find("getMountSettings") != std::string::npos) {
      spreadsAsked = true;
      EXPECT_NE(request.body.find("P-0"), std::string::npos) << request.body;
      EXPECT_NE(request.body.find("SEC-1"), std::string::npos) << request.body;
    }
  EXPECT_TRUE(spreadsAsked);

  // A second run replaces the copies of the first.
  answerTemplate("pubTemplateSpreadForLeftPage=\"2\" pubTemplateSpreadForRightPage=\"1\"");
  EXPECT_EQ(handler.perform(*document), L"OK");
  EXPECT_EQ(furnitureByPage(), (std::vector<std::string>{"R", "L", "R", "L"}));
}

// The survey walk takes the items anchored in text frames; one of a kind the
// page items do not know comes as none.
TEST_F(ReapplyTemplateTest, AnItemOfUnknownKindAnchoredInTheDestinationIsPassedOver) {
  destination();
  const UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(-100, 200, 0, 240));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(frame), 0, std::string("ab")));
  const UIDRef anchored = doc->frame(PMRect(0, 0, 10, 10));
  ASSERT_EQ(doc->anchor(frame, 1, anchored), kSuccess);
  zhost::testing::removeInterface(anchored, PMIID(IGraphicFrameData::kDefaultIID));
  answerTemplate("pubTemplateSpreadForLeftPage=\"2\" pubTemplateSpreadForRightPage=\"1\"");

  EXPECT_EQ(dtpReapplyPubTemplateHandler::getInstance().perform(*document), L"OK");
  EXPECT_EQ(furnitureByPage(), (std::vector<std::string>{"R", "L", "R", "L"}));
}

// The walk over a destination or template page that the survey takes hands out
// an anchored item of a kind no page item is made for as none.
TEST_F(ReapplyTemplateTest, APagesItemsLeaveOutAnAnchoredItemOfUnknownKind) {
  destination();
  const UIDRef frame = zhost::Text::createTextFrame(doc->spreadLayer(), PMRect(36, 200, 136, 240));
  ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(frame), 0, std::string("ab")));
  const UIDRef anchored = doc->frame(PMRect(0, 0, 10, 10));
  ASSERT_EQ(doc->anchor(frame, 1, anchored), kSuccess);
  zhost::testing::removeInterface(anchored, PMIID(IGraphicFrameData::kDefaultIID));

  const std::set<dtpPageItem*> items = dtpReapplyPubTemplateHandler::getItemsOnPage(helper(), 0);
  EXPECT_EQ(items.count(nullptr), 0u);
  EXPECT_FALSE(items.empty());
  for (dtpPageItem* item : items) delete item;
}

TEST_F(ReapplyTemplateTest, ServerSpreadsOutsideTheTemplateMeanItsFirstSpread) {
  struct Case {
    const char* attributes;
    std::vector<int32_t> spreads;
  };
  zhost::Documents::addSpread(doc->db());
  dtpReapplyPubTemplateHandler& handler = dtpReapplyPubTemplateHandler::getInstance();
  for (const Case& c : {Case{"pubTemplateSpreadForLeftPage=\"0\" pubTemplateSpreadForRightPage=\"-1\"", {1, 1}},
                        Case{"pubTemplateSpreadForLeftPage=\"3\" pubTemplateSpreadForRightPage=\"2\"", {1, 2}},
                        Case{"pubTemplateSpreadForLeftPage=\"2\"", {2, 1}}}) {
    answerSpreads(c.attributes);
    EXPECT_EQ(handler.getPubTemplateSpreads(dtpVersionDetail(), helper()), c.spreads) << c.attributes;
  }
}

TEST_F(ReapplyTemplateTest, EachPageTakesItsSectionFromItsTopmostThenLeftmostSectionItem) {
  zhost::Documents::addSpread(doc->db());
  auto record = [](const std::wstring& section, double x, double y) {
    dtpZOLTPlaceDataHolder r;
    r.S = section;
    r.X = x;
    r.Y = y;
    return r;
  };
  placedFrame(PMRect(0, 0, 10, 10), record(L"SEC-B", 50, 10));
  placedFrame(PMRect(20, 0, 30, 10), record(L"SEC-A", 20, 10));
  placedFrame(PMRect(40, 0, 50, 10), record(L"SEC-C", 0, 30));
  placedFrame(PMRect(60, 0, 70, 10), record(L"", 0, 0));
  UIDRef old = placedFrame(PMRect(80, 0, 90, 10), dtpZOLTPlaceDataHolder(), 1, 0, 0, {L"V2", L"V1"});

  dtpReapplyPubTemplateHandler& handler = dtpReapplyPubTemplateHandler::getInstance();
  handler.prepareDestination(*document);
  ASSERT_EQ(handler.getPagePlaceData().size(), 2u);
  EXPECT_EQ(handler.getPagePlaceData()[0].S, L"SEC-A");
  EXPECT_EQ(handler.getPagePlaceData()[1].S, L"");
  EXPECT_EQ(handler.getDestinationVersionIDs(), (std::set<std::wstring>{L"V1", L"V2"}));
  EXPECT_FALSE(old.ExistsInDB());
}

TEST_F(ReapplyTemplateTest, TemplateLayersMapThroughTheVersionsOrOntoThemselves) {
  ASSERT_NE(doc->newLayer("A", false), kInvalidUID);
  ASSERT_NE(doc->newLayer("B", false), kInvalidUID);
  dtpVersionDetail plain;
  plain.versionObjectID = L"V1";
  dtpVersionDetail mapped = plain;
  mapped.mappings.emplace(L"A", dtpVersionDetail::Mapping(L"X", L"V1", dtpContextID(), dtpWorkspaceID()));
  mapped.mappings.emplace(L"B", dtpVersionDetail::Mapping(L"A", L"V1", dtpContextID(), dtpWorkspaceID()));

  const std::set<std::wstring> one{L"Layer 1"}, a{L"A"}, b{L"B"};
  EXPECT_EQ(buildTemplateLayerMap(helper(), {plain}), (dtpLayerMap{{L"A", a}, {L"B", b}, {L"Layer 1", one}}));
  EXPECT_EQ(buildTemplateLayerMap(helper(), {mapped}), (dtpLayerMap{{L"A", {L"A", L"X"}}, {L"B", a}}));
  EXPECT_EQ(buildTemplateLayerMap(helper(), {}), dtpLayerMap());
  // The engines' map keeps only what the versions name.
  EXPECT_EQ(buildLayerMap({mapped}, {L"A", L"B"}), (dtpLayerMap{{L"A", {L"X"}}, {L"B", a}}));
  EXPECT_EQ(dtpReapplyPubTemplateHandler::getActionName(), L"reapplyPublicationTemplate");
}

TEST_F(ReapplyTemplateTest, ADocumentWithoutHostDocumentIsRefused) {
  dtpDocument none;
  EXPECT_EQ(dtpReapplyPubTemplateHandler::getInstance().perform(none), L"Destination document not setup correctly");
  EXPECT_EQ(calls("VersionWS"), 0u);
}

TEST_F(ReapplyTemplateTest, ATemplatePageWithoutItemWalkIsReportedUnderTheHandler) {
  // Entries of the handler's file reach the log; those of the pagination
  // engine, whose walk it borrows, go to a target that does not exist.
  writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                               (processFolder() / "logs" / "main.log").string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                               "<dtpLogRule category=\"generic/functionHandling/dtpReapplyPubTemplateHandler.cpp\" "
                               "level=\"error\" target=\"main\" />\n"
                               "<dtpLogRule category=\"generic/placeHandling/dtpAutoPlaceHandler2.cpp\" "
                               "level=\"error\" target=\"nowhere\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().update(&dtpProcessFolderChange::instance());
  const std::size_t before = logText().size();
  EXPECT_TRUE(dtpReapplyPubTemplateHandler::getInstance().getItemsOnPage(helper(), 99).empty());
  EXPECT_NE(logText().find("Problem with iterator creation.\n", before), std::string::npos) << logText();
}

namespace {
// A destination that gains a page once the run is under way, as a script
// answering an event of the placement may make it do.
class GrowingDestination : public inZOLTDocumentHelper {
 public:
  using inZOLTDocumentHelper::inZOLTDocumentHelper;
  int32_t getPageNumber(int32_t pageIndex) override {
    if (!grown) grown = insertPages(1, getNumPages() - 1);
    return inZOLTDocumentHelper::getPageNumber(pageIndex);
  }
  bool grown = false;
};
}  // namespace

TEST_F(ReapplyTemplateTest, APageAddedDuringTheRunTakesItsFurnitureWithoutSection) {
  ASSERT_NE(doc->newLayer("Products", false), kInvalidUID);
  dtpZOLTPlaceDataHolder record = mountRecord(L"P-0", 0);
  record.O = record.AMO;
  placedFrame(PMRect(-100, 0, 0, 100), record, 0, 0, 1, {L"VER-STD"});
  auto* growing = new GrowingDestination(doc->doc);
  document = std::make_unique<dtpDocument>(growing);
  answerTemplate("pubTemplateSpreadForLeftPage=\"2\" pubTemplateSpreadForRightPage=\"1\"");

  dtpReapplyPubTemplateHandler& handler = dtpReapplyPubTemplateHandler::getInstance();
  EXPECT_EQ(handler.perform(*document), L"OK");
  ASSERT_TRUE(growing->grown);
  EXPECT_EQ(handler.getPagePlaceData().size(), 1u);
  // Both pages took their template page's furniture (the new page shares
  // the first one's spread, where its copy lands).
  std::string copied;
  for (const std::string& page : furnitureByPage()) copied += page;
  EXPECT_EQ(copied, "RL");
}
