// The action census: every action the UI plug-in registers is chosen once,
// on a selection that enables it, and what the user sees must change: a
// dialog opens, a view selects, the document or the server receives
// something, an alert tells. An action that changes nothing fails, unless it
// is meant to do nothing there (the row says why).

#include <algorithm>
#include <fstream>
#include <set>

#include "../host/LayoutFixture.h"
#include "CensusWorld.h"
#include "IAdornments.h"
#include "ITextFrame.h"
#include "IinZOLTLogicAppPersistData.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTLogicDocPersistData.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"

namespace census {
namespace {

const auto* const kWorld = ::testing::AddGlobalTestEnvironment(new World);

// One action of the census: the set-up that enables it, what choosing it
// changes, or why it changes nothing.
struct Row {
  uint32 action;
  const char* name;
  std::function<void()> setUp;
  std::function<void()> check;
  // The action is meant to change nothing in this state: why.
  const char* changesNothing = nullptr;
  // A known fault, reported as skipped: "does nothing: why".
  const char* knownFault = nullptr;
  // The panel whose menu the action is chosen from (its widget fires it); 0 the main menu.
  int32 panel = 0;
};

std::string chooseAction(const Row& row) {
  if (row.panel)
    return Driver::run(Step::custom("choose action", Target::panel(row.panel), 0, [&] {
      char text[16];
      std::snprintf(text, sizeof text, "0x%X", row.action);
      return std::string(text);
    }()));
  return AppDriver::chooseAction(ActionID(row.action));
}

// A document in front, with a layout window and one text frame showing the
// name of P-SPADE placed from the server; made again when a row closed it.
struct PlacedName {
  layoutfixture::Doc doc;
  UIDRef frame;
  UIDRef story() const { return zhost::Text::story(frame); }
  std::string text() const { return zhost::Text::text(story()); }
  // The story index just inside the placed element's opening marker.
  int32 insideElement() const {
    const std::string all = text();
    const std::size_t marker = all.find("\xEF\xBB\xBF");
    int32 index = 0;
    for (std::size_t at = 0; at < marker; ++at) index += (all[at] & 0xC0) != 0x80;
    return index + 1;
  }
};
PlacedName& placed() {
  static PlacedName name;
  return name;
}

InterfacePtr<IinZOLTLogicDocCmd> docCmd() {
  return InterfacePtr<IinZOLTLogicDocCmd>(placed().doc.ref, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
}

void setPreferences(const std::function<void(dtpZOLTAppDataHolder&)>& change) {
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<IinZOLTLogicAppPersistData> data(workspace, PMIID(IinZOLTLogicAppPersistData::kDefaultIID));
  dtpZOLTAppDataHolder preferences = data->getDataHolder();
  change(preferences);
  data->setDataHolder(preferences);
}

void placeName() {
  PlacedName& name = placed();
  if (name.doc.ref.GetDataBase() && frontDocument() == name.doc.db() && name.frame.ExistsInDB() &&
      name.text().find("Spade") != std::string::npos) {
    ASSERT_EQ(AppDriver::bringToFront(name.doc.db()), "");
    return;
  }
  const std::filesystem::path templates = World::root() / "templates";
  std::filesystem::create_directories(templates);
  setPreferences([&](dtpZOLTAppDataHolder& preferences) {
    preferences.MSR = 0;
    preferences.CS = 10;
    preferences.SD = dtpZOLTAppDataHolder::USE_LOCAL;
    preferences.TP = templates.wstring();
  });
  if (!std::filesystem::exists(templates / "name.indd")) {
    // A module of one text frame that shows the product's name.
    layoutfixture::Doc module = layoutfixture::newDocument("name.indd");
    const UIDRef moduleFrame =
        zhost::Text::createTextFrame(module.spreadLayer(module.spread(0), 0), PMRect(36, 36, 300, 100));
    zhost::Text::insert(zhost::Text::story(moduleFrame), 0,
                        std::string("<ZOLTREF A=\"ProductName\" C=\"EN\" W=\"Main\" />"));
    InterfacePtr<IinZOLTLogicDocPersistData>(module.ref)->setDataHolder(dtpZOLTDocDataHolder());
    ASSERT_EQ(zhost::Documents::save(module.db(), (templates / "name.indd").string()), kSuccess);
    zhost::Documents::close(module.db());
  }
  name.doc = layoutfixture::newDocument("census.indd");
  zhost::LayoutWindows::open(name.doc.ref);
  ASSERT_EQ(AppDriver::bringToFront(name.doc.db()), "");
  const PMRect page = zhost::Layout::pasteboardBounds(name.doc.at(name.doc.page(0)));
  dtpPlaceData data;
  data.setContextID(dtpContextID(L"EN"));
  data.setWorkspaceID(dtpWorkspaceID(L"Main"));
  data.addObjectPlace(dtpZOLTObjectRef(L"P-SPADE", L"Product"));
  data.setLayer(L"Layer 1");
  data.setMountPosition(double(page.Left()) + 36, double(page.Top()) + 36);
  data.setMountType(1);
  data.setMountSource(L"name.indd");
  data.setEntryLimit(1);
  ASSERT_TRUE(docCmd()->placeDragDrop(data));
  InterfacePtr<IHierarchy> items(name.doc.spreadLayer(name.doc.spread(0), 0), PMIID(IHierarchy::kDefaultIID));
  ASSERT_EQ(items->GetChildCount(), 1);
  name.frame = name.doc.at(items->GetChildUID(0));
  ASSERT_NE(name.text().find("Spade"), std::string::npos) << name.text();
}

void selectFrame() {
  placeName();
  ASSERT_EQ(AppDriver::selectPageItems(UIDList(placed().frame)), "");
}

// The placed name edited by hand ("Old Spade"), the cursor in it.
void editPlacedName() {
  placeName();
  PlacedName& name = placed();
  if (name.text().find("Old ") == std::string::npos)
    ASSERT_TRUE(zhost::Text::insert(name.story(), name.insideElement(), std::string("Old ")));
  ASSERT_EQ(AppDriver::selectText(name.story(), name.insideElement(), name.insideElement()), "");
}

// The structure view selecting P-SPADE's row, as showing the frame's linked object does.
void selectSpadeInStructure() {
  selectFrame();
  const auto selected = selectedRows(kStructurePanel, kStructureTree, kStructureRowName);
  if (selected == std::vector<std::string>{"Spade"}) return;
  ASSERT_EQ(AppDriver::chooseAction(ActionID(0xA7B18)), "");
  ASSERT_EQ(selectedRows(kStructurePanel, kStructureTree, kStructureRowName), std::vector<std::string>{"Spade"});
}

const std::vector<Row>& rows();

class Census : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    Driver::clearFailures();
    zhost::testing::clearAlerts();
    seenDialogs().clear();
    World::server().resetFailures();
    World::server().clearRequests();
  }
};

TEST_P(Census, ChoosingTheActionChangesWhatTheUserSees) {
  const Row& row = rows()[GetParam()];
  if (row.knownFault) GTEST_SKIP() << row.knownFault;
  if (row.setUp) {
    row.setUp();
    if (HasFatalFailure() || IsSkipped()) return;
  }
  Driver::clearFailures();
  zhost::testing::clearAlerts();
  World::server().clearRequests();
  ASSERT_EQ(chooseAction(row), "");
  if (row.changesNothing) {
    EXPECT_TRUE(queuedStepsRan());
    EXPECT_EQ(alertTexts(), "") << row.changesNothing;
    EXPECT_TRUE(seenDialogs().empty()) << row.changesNothing;
    return;
  }
  ASSERT_TRUE(row.check) << "a row without a check censuses nothing";
  row.check();
}

std::string rowName(const ::testing::TestParamInfo<std::size_t>& info) {
  char id[16];
  std::snprintf(id, sizeof id, "%X_", rows()[info.param].action);
  return id + std::string(rows()[info.param].name);
}

INSTANTIATE_TEST_SUITE_P(Actions, Census, ::testing::Range(std::size_t(0), rows().size()), rowName);

TEST(CensusCoverage, TheTableNamesEveryActionThePlugInRegisters) {
  std::set<uint32> inTable;
  for (const Row& row : rows()) inTable.insert(row.action);
  const std::vector<uint32> registered = registeredActions();
  ASSERT_FALSE(registered.empty());
  for (uint32 action : registered)
    EXPECT_TRUE(inTable.count(action)) << "action 0x" << std::hex << std::uppercase << action
                                       << " is missing from the census";
  for (uint32 action : inTable)
    EXPECT_NE(std::find(registered.begin(), registered.end(), action), registered.end())
        << "the census names action 0x" << std::hex << std::uppercase << action << ", which nobody registers";
}

// Checks -------------------------------------------------------------------

// The dialog opened (and was left with Cancel by the queued steps).
std::function<void()> dialogOpened(int32 rsrc) {
  return [rsrc] {
    EXPECT_TRUE(queuedStepsRan());
    ASSERT_EQ(seenDialogs().size(), 1u);
    EXPECT_EQ(seenDialogs()[0].rsrc, rsrc);
    EXPECT_FALSE(seenDialogs()[0].title.empty());
  };
}
std::function<void()> expecting(int32 rsrc) {
  return [rsrc] { expectDialog(rsrc); };
}

std::function<void()> alertShown(std::string text) {
  return [text] { EXPECT_NE(alertTexts().find(text), std::string::npos) << alertTexts(); };
}

// The menu item's check mark turned over.
std::function<void()> checkFlips(const char* menu, uint32 action, std::shared_ptr<bool> before) {
  return [=] { EXPECT_NE(menuItem(menu, action).checked, *before); };
}
std::function<void()> noteCheck(const char* menu, uint32 action, std::shared_ptr<bool> before) {
  return [=] {
    const auto item = menuItem(menu, action);
    ASSERT_TRUE(item.enabled);
    *before = item.checked;
  };
}
Row toggle(uint32 action, const char* name, const char* menu, int32 panel = 0) {
  auto before = std::make_shared<bool>(false);
  Row row{action, name, noteCheck(menu, action, before), checkFlips(menu, action, before)};
  row.panel = panel;
  return row;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = [] {
    std::vector<Row> t;
    auto add = [&](Row row) { t.push_back(std::move(row)); };

    // The main menu.
    add({0xA7B00, "About", nullptr, alertShown("ZOLT")});
    add({0xA7B03, "AboutFromHelp", nullptr, alertShown("ZOLT")});
    add({0xA7B05, "Connect", expecting(2100), dialogOpened(2100)});
    add({0xA7B06, "ChangeVersion", expecting(4320), dialogOpened(4320)});
    add(toggle(0xA7B0B, "PreferenceSC", "Main:ZOLT:Preferences"));
    add(toggle(0xA7B0D, "PreferenceFS", "Main:ZOLT:Preferences"));
    add(toggle(0xA7B0C, "PreferenceGP", "Main:ZOLT:Preferences"));
    add({0xA7B4E, "Reload", nullptr, [] { EXPECT_NE(requestsSeen(), ""); }});
    add({0xA7B20, "SaveToServer",
         [] {
           placeName();
           ASSERT_EQ(zhost::Documents::save(placed().doc.db(), (World::root() / "census.indd").string()), kSuccess);
           expectDialog(3240);
         },
         dialogOpened(3240)});
    add({0xA7B69, "SaveTemplateAsDocument", placeName, [] { ADD_FAILURE() << alertTexts() << requestsSeen(); }});

    // The document menu.
    add({0xA7B1C, "UpdateDocument", [] { placeName(); expectDialog(3200); }, dialogOpened(3200)});
    add({0xA7B07, "UpdateWithAttributes", [] { placeName(); expectDialog(2140); }, dialogOpened(2140)});
    add({0xA7B3A, "WriteBackDocument", [] { editPlacedName(); expectDialog(3200); }, dialogOpened(3200)});
    add({0xA7B08, "LayerVersions", placeName, [] { ADD_FAILURE() << alertTexts() << requestsSeen(); }});
    add({0xA7B3B, "TidyMountTags", placeName, [] { ADD_FAILURE() << alertTexts() << requestsSeen(); }});
    add({0xA7B5F, "RelinkAssets", placeName, [] { ADD_FAILURE() << alertTexts() << requestsSeen(); }});
    add({0xA7B60, "UnlockItems", [] { placeName(); expectDialog(4725); }, dialogOpened(4725)});
    add({0xA7B61, "RemountItems", [] { placeName(); expectDialog(4725); }, dialogOpened(4725)});
    add({0xA7B5D, "DumpDocument",
         [] {
           placeName();
           zhost::testing::queueChooserAnswer((World::root() / "dump.xml").string());
           zhost::testing::queueAlertAnswer(1);
         },
         [] {
           std::ifstream in(World::root() / "dump.xml");
           std::stringstream dump;
           dump << in.rdbuf();
           EXPECT_NE(dump.str().find("P-SPADE"), std::string::npos) << dump.str();
         }});
    add({0xA7B21, "Dialog2320", [] { placeName(); expectDialog(2320); }, dialogOpened(2320)});
    add({0xA7B22, "LineStyles", [] { placeName(); expectDialog(4200); }, dialogOpened(4200)});

    // The selection menu.
    add({0xA7B18, "ShowLinkedObject", selectFrame,
         [] {
           EXPECT_EQ(selectedRows(kStructurePanel, kStructureTree, kStructureRowName),
                     std::vector<std::string>{"Spade"});
         }});
    add({0xA7B19, "OpenLinkedObject", selectFrame, [] { ADD_FAILURE() << alertTexts() << requestsSeen(); }});
    add({0xA7B36, "ForceUpdateSelection", editPlacedName,
         [] { EXPECT_EQ(placed().text().find("Old "), std::string::npos) << placed().text(); }});
    add({0xA7B1F, "WriteBackSelection", [] { editPlacedName(); expectDialog(4310); }, dialogOpened(4310)});
    add({0xA7B23, "MarkAsPlace", selectSpadeInStructure,
         [] { EXPECT_TRUE(menuItem("Main:ZOLT:Selection", 0xA7B23).checked); }});
    add({0xA7B34, "ConvertToLinks", [] { selectSpadeInStructure(); expectDialog(4730); }, dialogOpened(4730)});

    // The structure menu.
    add({0xA7B1A, "OpenInClient", selectSpadeInStructure, [] { ADD_FAILURE() << alertTexts() << requestsSeen(); }});
    add({0xA7B5C, "AutoPlaceBelow", selectSpadeInStructure, [] { ADD_FAILURE() << alertTexts() << requestsSeen(); }});
    add({0xA7B55, "TemplateList", nullptr, [] { ADD_FAILURE() << alertTexts() << requestsSeen(); }});
    add({0xA7B5E, "ObjectLink", [] { selectSpadeInStructure(); expectDialog(4724); }, dialogOpened(4724)});
    add({0xA7B6D, "Search", [] { expectDialog(251); }, dialogOpened(251)});
    add({0xA7B1D, "Unplace", selectSpadeInStructure,
         [] { EXPECT_EQ(placed().text().find("Spade"), std::string::npos) << placed().text(); }});
    return t;
  }();
  return table;
}

}  // namespace
}  // namespace census
