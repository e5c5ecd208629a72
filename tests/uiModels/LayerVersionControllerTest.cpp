// The layer version controller on a front document whose layer "Products"
// shows the standard version and "Products DE" the German one, both filed
// below the spring publication: the table built through the document and the
// server, the dialog's edits and their refusals, and the updates applied to
// the document.

#include "PageItemDocument.h"
#include "UiModelsFixture.h"
#include "dtpLayerVersionController.h"
#include "dtpLayerVersionTable.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"
#include "IAdornments.h"
#include "ui/Driver.h"
#include "ui/Resources.h"
#include "ui/Scheduler.h"

namespace {
using zhost::ui::Driver;

dtpLayerVersionController& layerController() { return dtpLayerVersionController::getInstance(); }
dtpLayerVersionTable& layerTable() { return dtpLayerVersionTable::getInstance(); }

// The status defaults to OK; passing another one builds an object the server lists but could not
// deliver.
std::string lvcObject(const std::string& tag, const std::string& type, const std::string& id, const std::string& name,
                      const std::string& status = "OK") {
  return "<" + tag + " objectType=\"" + type + "\"><status>" + status + "</status><name>" + name + "</name><objectID>" +
         id + "</objectID></" + tag + ">";
}

// The reply lists the path from the outside in, publication first and the version itself last.
// That is how a version ID found in the document leads to the publication whose versions the table
// offers.
std::string lvcPathTo(const std::string& version, const std::string& name) {
  return ZoltTestServer::envelope("<obj:getPathsToObjectResponse><result><value><status>OK</status>" +
                                  lvcObject("objects", "Publication", "PUB-SPRING", "Spring") +
                                  lvcObject("objects", "Version", version, name) +
                                  "</value></result></obj:getPathsToObjectResponse>");
}

// The publication with its children; only OK versions count as its versions.
std::string lvcPublication(const std::string& id, const std::string& children) {
  // The ID serves as the name too, so a test that needs just the publication's identity passes one
  // text.
  return ZoltTestServer::envelope("<obj:getObjectListResponse><result><value objectType=\"Publication\"><status>OK"
                                  "</status><name>" + id + "</name><objectID>" + id + "</objectID>" + children +
                                  "</value></result></obj:getObjectListResponse>");
}

// A section and a version with status ERROR are mixed in on purpose. Three names must remain in
// the table, in this order: Standard, German market, German sale prices.
const std::string kSpringVersions =
    lvcObject("objectDetail", "Version", "VER-STD", "Standard") +
    lvcObject("objectDetail", "PublicationSection", "S1", "Section") +
    lvcObject("objectDetail", "Version", "VER-DE", "German market") +
    lvcObject("objectDetail", "Version", "VER-BROKEN", "Broken", "ERROR") +
    lvcObject("objectDetail", "Version", "VER-DE-SALE", "German sale prices");

// One row of the table as a value, so that a whole table can be compared at once. The version is
// the one the layer follows in the document, the applied one is the choice that an update would
// write.
struct LayerState {
  std::wstring version;
  std::wstring applied;
  std::wstring context;
  std::wstring workspace;
  bool apply;
  bool operator==(const LayerState&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. A row reads,
// for example, "VER-DE>VER-DE-SALE DE/Main apply".
void PrintTo(const LayerState& s, std::ostream* os) {
  *os << dtpZOLTStringUtils::toUTF8(s.version + L">" + s.applied + L" " + s.context + L"/" + s.workspace)
      << (s.apply ? " apply" : "");
}

// The workspace is the effective one, so a context override in use shows up here in place of the
// layer's own workspace.
std::vector<LayerState> layerStates() {
  std::vector<LayerState> states;
  for (std::size_t i = 0; i < layerTable().getNumLayers(); ++i)
    states.push_back({layerTable().getVersionID(i), layerTable().getAppliedVersionID(i),
                      layerTable().getAppliedContextID(i).getID(), layerTable().getEffectiveWorkspaceID(i).getID(),
                      layerTable().isApplied(i)});
  return states;
}

// The version each layer of the front document follows.
std::map<std::wstring, std::wstring> frontLayerVersions() {
  // Read from the document's layer map and not from the table, so it shows what an update really
  // wrote and not what was chosen.
  std::map<std::wstring, std::wstring> versions;
  for (const auto& [layer, entry] : indtpUIDTPAdaptor::getLayerMap()) versions[layer] = entry.versionID;
  return versions;
}
}  // namespace

class LayerVersionControllerTest : public UiModelsServerTest {
 protected:
  void SetUp() override {
    UiModelsServerTest::SetUp();
    // A failed ASSERT in the base SetUp just returns from that function, so without this check the
    // host and login steps would run on a half-built fixture.
    if (HasFatalFailure()) return;
    zhost::testing::resetHost();
    // The loader returns an error text; empty means the resources were loaded.
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiUtils/resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    writeModelLogOptions({});
    logInWithVersion();
  }
  void TearDown() override {
    // The table is a shared instance and would keep its rows for the next test. Driver failures
    // are dropped for the same reason.
    layerTable().clear();
    Driver::clearFailures();
    UiModelsServerTest::TearDown();
  }

  // The German layer's frame names its version context; the standard one its own.
  void openFrontDocument(const std::string& germanContext = "DE", bool lockGerman = false) {
    // Assigning replaces the document of an earlier call, which lets one test open several
    // documents in turn.
    document = std::make_unique<PageItemDocument>("layers.indd");
    ASSERT_NE(document->newLayer("Products", false), kInvalidUID);
    ASSERT_NE(document->newLayer("Products DE", false), kInvalidUID);
    textOn(1, "VER-STD", "C=\"EN\"");
    textOn(2, "VER-DE", "VC=\"" + germanContext + "\"");
    // The lock comes after both texts are in place, so the locked layer still has a version
    // reference for the table to read.
    if (lockGerman) {
      ASSERT_EQ(document->lockLayer(2), kSuccess);
    }
    zhost::LayoutWindows::open(document->doc);
  }
  // The frame moves down 60 points per layer, so the two don't overlap: layer 1 spans 96 to 136
  // and layer 2 spans 156 to 196.
  void textOn(int32 layer, const std::string& version, const std::string& context) {
    const UIDRef frame = zhost::Text::createTextFrame(document->spreadLayer(0, layer),
                                                      PMRect(36, 36 + 60 * layer, 300, 76 + 60 * layer), {});
    // The table's row is derived from this reference: VO gives the version and W the workspace.
    // The context arrives as a finished attribute because the two layers use different ones, C for
    // the standard layer and VC for the German one.
    zhost::Text::insert(zhost::Text::story(frame), 0,
                        "Name: <ZOLTREF A=\"ProductName\" " + context + " O=\"P-SPADE\" OT=\"Product\" VO=\"" +
                            version + "\" W=\"Main\" />");
  }
  // The server's answers to one refresh of the table.
  static void answerRefresh(const std::string& versions = kSpringVersions) {
    // The order matters: one path reply for each layer's version, in layer order, and then the
    // publication with its children. A test that refreshes must queue these first.
    for (const std::string& reply : {lvcPathTo("VER-STD", "Standard"), lvcPathTo("VER-DE", "German market"), lvcPublication("PUB-SPRING", versions)})
      server().answerRaw(kRetrievalPath, reply);
  }
  // Whether checking opened the layer-version dialog (nothing closes it, so the host reports it left open).
  static bool checkOpensDialog(bool check) {
    // Cleared before the check so that older failures don't count as an opened dialog, and again
    // afterwards so that the dialog left open isn't held against the test.
    Driver::clearFailures();
    layerController().checkLayerVersions(check);
    const std::vector<std::string> failures = Driver::failures();
    Driver::clearFailures();
    return !failures.empty();
  }

  std::unique_ptr<PageItemDocument> document;
};

TEST_F(LayerVersionControllerTest, TheCheckOpensTheDialogOnlyWhenALayerDoesNotShowItsAppliedVersion) {
  // The German frame naming DE agrees with its version, so a check finds nothing to show.
  // Unchecked, the dialog opens for the same document. With EN in the frame the check itself finds
  // a difference and opens it.
  struct Case {
    const char* germanContext;
    bool check;
    bool opens;
  } cases[] = {{"DE", true, false}, {"DE", false, true}, {"EN", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.germanContext) + (c.check ? " checked" : " unchecked"));
    openFrontDocument(c.germanContext);
    answerRefresh();
    EXPECT_EQ(checkOpensDialog(c.check), c.opens);
    const std::wstring german = dtpZOLTStringUtils::fromUTF8(c.germanContext);
    // The applied context stays DE even when the frame says EN. That difference sets the apply
    // mark on the second row, though both version IDs are equal.
    EXPECT_EQ(layerStates(), (std::vector<LayerState>{{L"VER-STD", L"VER-STD", L"EN", L"Main", false},
                                                      {L"VER-DE", L"VER-DE", L"DE", L"Main", german != L"DE"}}));
    EXPECT_EQ(layerTable().getPublicationDetail().objectRef.objectID, L"PUB-SPRING");
    // The section and the version with status ERROR from the reply are left out, and the server's
    // order is kept.
    EXPECT_EQ(layerTable().getVersionNames(),
              (std::vector<std::wstring>{L"Standard", L"German market", L"German sale prices"}));
    // The last request naming the publication is the one for its children; it must ask for the
    // version list.
    const auto fetches = bodiesHolding(kRetrievalPath, "PUB-SPRING");
    ASSERT_FALSE(fetches.empty());
    EXPECT_NE(fetches.back().find("versionListRequest=\"1\"><objectSelector"), std::string::npos) << fetches.back();
    // The bridge reports the version the server could not give.
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"DB Comms result: ERROR"});
    // Otherwise the next case could find this case's request and pass without having sent its own.
    server().clearRequests();
  }
}

TEST_F(LayerVersionControllerTest, EditsOfABadIndexOrALockedLayerAreReportedAndChangeNothing) {
  openFrontDocument("DE", true);
  answerRefresh();
  layerController().refreshTable();
  // The refresh raises its own alert for the broken version. Taking it here leaves each edit below
  // with exactly one alert to account for.
  takeAlerts();
  const std::vector<LayerState> before = layerStates();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_TRUE(layerTable().isLocked(1));

  // Two layers make 0 and 1 the valid indexes, so 5 is far outside and 2 is the first one past the
  // end. "Autumn" is unknown to the publication, while "Broken" was in the server's reply but did
  // not become a version of the table.
  struct Case {
    std::function<void()> edit;
    std::string alert;
  } cases[] = {
      {[] { layerController().setAppliedVersion(5, L"Standard"); }, "Bad index passed to setAppliedVersion 5"},
      {[] { layerController().setAppliedVersion(1, L""); }, "Trying to set version on a locked layer 1"},
      {[] { layerController().setAppliedVersion(0, L"Autumn"); }, "Trying to set version - couldn't find it 0, Autumn"},
      {[] { layerController().setAppliedVersion(0, L"Broken"); }, "Trying to set version - couldn't find it 0, Broken"},
      {[] { layerController().setApply(5, true); }, "Bad index passed to setApply 5"},
      {[] { layerController().setApply(1, true); }, "Trying to set apply on a locked layer 1"},
      {[] { layerController().setClearContextOverride(2, true); }, "Bad index passed to setClearContextOverride 2"},
      {[] { layerController().setClearContextOverride(1, true); },
       "Trying to set clear context override on a locked layer 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alert);
    c.edit();
    const std::vector<std::string> alerts = takeAlerts();
    ASSERT_EQ(alerts.size(), 1u) << ::testing::PrintToString(alerts);
    EXPECT_NE(alerts.front().find(c.alert), std::string::npos) << alerts.front();
    EXPECT_EQ(layerStates(), before);
    // The clear-override flag is not part of LayerState, so the comparison above would miss a
    // change to it.
    EXPECT_FALSE(layerTable().isClearContextOverride(1));
  }

  // An unlocked layer without a version to apply refuses the flags as well.
  layerController().setAppliedVersion(0, L"");
  // An empty name is a valid choice on an unlocked layer: it removes the applied version together
  // with its context and workspace, while the version the layer follows stays.
  EXPECT_EQ(layerStates().front(), (LayerState{L"VER-STD", L"", L"", L"", false}));
  layerController().setApply(0, true);
  layerController().setClearContextOverride(0, true);
  const std::vector<std::string> alerts = takeAlerts();
  ASSERT_EQ(alerts.size(), 2u);
  // Row 0 is not locked in the document; having no applied version is refused with the same
  // message.
  EXPECT_NE(alerts[0].find("Trying to set apply on a locked layer 0"), std::string::npos) << alerts[0];
  EXPECT_NE(alerts[1].find("Trying to set clear context override on a locked layer 0"), std::string::npos)
      << alerts[1];
  EXPECT_FALSE(layerTable().isApplied(0));
}

TEST_F(LayerVersionControllerTest, ChosenVersionsAndOverridesAreAppliedToTheFrontDocument) {
  openFrontDocument();
  answerRefresh();
  layerController().refreshTable();
  takeAlerts();

  // Nothing to apply: the document is left alone.
  EXPECT_TRUE(layerController().applyUpdates(false, 0, false));
  // The call succeeds with no row marked, and both layers still follow the versions their text
  // names.
  EXPECT_EQ(frontLayerVersions(),
            (std::map<std::wstring, std::wstring>{{L"Products", L"VER-STD"}, {L"Products DE", L"VER-DE"}}));

  layerController().setAppliedVersion(1, L"German sale prices");
  // Choosing a version other than the one followed sets the apply mark by itself, with no call to
  // setApply.
  EXPECT_EQ(layerStates()[1], (LayerState{L"VER-DE", L"VER-DE-SALE", L"DE", L"Main", true}));
  // Clearing the override flag still marks the layer for the update.
  layerController().setClearContextOverride(0, false);
  EXPECT_TRUE(layerTable().isApplied(0));
  // The mark can be taken back by hand, which returns row 0 to the state the override steps below
  // start from.
  layerController().setApply(0, false);
  EXPECT_FALSE(layerTable().isApplied(0));

  // An override already stored is not switched on again.
  layerController().setContextOverride(dtpDB_ID(L"Staging"), true);
  // The override replaces the workspace Main by Staging on row 0, and that difference marks the
  // row for the update.
  EXPECT_EQ(layerStates()[0], (LayerState{L"VER-STD", L"VER-STD", L"EN", L"Staging", true}));
  // Stops the use of the override but keeps its ID stored. The next call passes the same ID, so
  // the workspace stays Main and the mark stays off.
  layerController().setUseContextOverride(false);
  layerController().setContextOverride(dtpDB_ID(L"Staging"), true);
  EXPECT_EQ(layerStates()[0], (LayerState{L"VER-STD", L"VER-STD", L"EN", L"Main", false}));
  EXPECT_TRUE(takeAlerts().empty());

  EXPECT_TRUE(layerController().applyUpdates(false, 0, false));
  // Idle processing has to run, and succeed, before the layer map is read.
  EXPECT_EQ(zhost::ui::idle(), kSuccess);
  // Just the second layer was still marked, so it moves to VER-DE-SALE and the first keeps its
  // version.
  EXPECT_EQ(frontLayerVersions(),
            (std::map<std::wstring, std::wstring>{{L"Products", L"VER-STD"}, {L"Products DE", L"VER-DE-SALE"}}));
}

TEST_F(LayerVersionControllerTest, AnotherPublicationKeepsLayersOnVersionsOfTheSameName) {
  openFrontDocument();
  answerRefresh();
  layerController().refreshTable();
  takeAlerts();
  // One reply is enough here: the publication is given directly, so no path lookup for the layers'
  // versions precedes the fetch. VER-DE-SALE carries the name "Standard" to tell matching by name
  // from matching by ID.
  server().answerRaw(kRetrievalPath,
                     lvcPublication("PUB-AUTUMN", lvcObject("objectDetail", "Version", "VER-AT", "Austrian market") +
                                                      lvcObject("objectDetail", "Version", "VER-DE-SALE", "Standard")));
  dtpObjectDetail autumn;
  // The detail holds a bare reference; the version names checked below come from the server's
  // reply.
  autumn.objectRef = dtpZOLTObjectRef(L"PUB-AUTUMN", L"Publication");
  layerController().choosePublication(autumn);
  EXPECT_EQ(layerTable().getPublicationDetail().objectRef.objectID, L"PUB-AUTUMN");
  EXPECT_EQ(layerTable().getVersionNames(), (std::vector<std::wstring>{L"Austrian market", L"Standard"}));
  // The first layer followed "Standard" and gets VER-DE-SALE, the version of that name here, along
  // with its context DE. "German market" has no namesake, so the second layer ends up with nothing
  // to apply and no mark.
  EXPECT_EQ(layerStates(), (std::vector<LayerState>{{L"VER-STD", L"VER-DE-SALE", L"DE", L"Main", true},
                                                    {L"VER-DE", L"", L"", L"", false}}));
  // A layer that finds no namesake is left blank without an alert.
  EXPECT_TRUE(takeAlerts().empty());
}
