#pragma once
// The UI plug-in with its real resource files (plus an empty stand-in layout
// for each dialog that the actions open and that no part builds yet), the
// logic plug-in from its library, a logged-on stand-in server, and a document
// whose text frame shows the name of the product P-SPADE placed from the
// server.

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "../host/LayoutFixture.h"
#include "IScriptUtils.h"
#include "ITextFrame.h"
#include "IinZOLTLogicAppPersistData.h"
#include "IinZOLTLogicDocCmd.h"
#include "IinZOLTLogicDocPersistData.h"
#include "indesign/uiCode/shell/suites/IinZOLTUISuite.h"
#include "UiBridgeFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indesign/uiCode/shell/actions/inZOLTUIActionComponent.h"
#include "ui/ActiveContext.h"
#include "ui/AppDriver.h"
#include "ui/Driver.h"
#include "ui/Resources.h"
#include "ui/Selection.h"
#include "ui/Widgets.h"

class UiMenusTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  using AppDriver = zhost::ui::AppDriver;
  using Driver = zhost::ui::Driver;
  using Step = zhost::ui::Step;

  void SetUp() override {
    UiBridgeFixture::SetUp();
    server().resetFailures();
    server().clearRequests();
    inZOLTUIActionComponent::resetForTesting();
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(resourceFolder(), PluginID(0xA7B00), "zoltlink-ui",
                                             zhost::linkedResources()),
              "");
    writeMenusLogOptions();
    Driver::clearFailures();
  }
  void TearDown() override {
    componentBoss.reset();
    inZOLTUIActionComponent::resetForTesting();
    UiBridgeFixture::TearDown();
  }

  // The build's resources of the plug-in and, in a folder of their own, an
  // empty dialog for each resource the actions open that none of them holds.
  std::string resourceFolder() {
    const std::filesystem::path folder = root / "resources";
    std::filesystem::copy(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", folder,
                          std::filesystem::copy_options::recursive);
    addTestResources(folder);
    std::set<int> known;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.path().filename() == "layouts.json")
        for (const auto& layout : nlohmann::json::parse(readFile(entry.path())))
          if (layout.contains("rsrc")) known.insert(layout["rsrc"].get<int>());
    nlohmann::json stubs = nlohmann::json::array();
    for (int rsrc : {251, 2140, 3200, 3240, 4200, 4310, 4724, 4725, 4730})
      if (!known.count(rsrc))
        stubs.push_back({{"rsrc", rsrc}, {"kind", "dialog"}, {"frame", {0, 0, 200, 100}}, {"widgets", nlohmann::json::array()}});
    std::filesystem::create_directories(folder / "zzMenusTest");
    std::ofstream(folder / "zzMenusTest" / "layouts.json") << stubs.dump();
    return folder.string();
  }

  // A suite's own resource files, in a sub-folder of the folder loaded as the plug-in's.
  virtual void addTestResources(const std::filesystem::path&) {}

  void writeMenusLogOptions() {
    std::filesystem::create_directories(processFolder() / "logs");
    UiLogRules rules;
    for (const char* source : {"indesign/uiCode/inZOLTUIActionComponent.cpp",
                               "indesign/uiCode/inZOLTUIActionComponentFlows.cpp",
                               "indesign/uiCode/inZOLTUIUtils.cpp"})
      rules.emplace_back(source, "error");
    rules.emplace_back("inZOLTUIActionComponent", "debug");
    writeUiLogOptions(processFolder(), logPath, rules, "4M");
    takeLog();
  }
  // The expressions of the assertions written since the last look, in order.
  std::vector<std::string> takeAssertions() { return softwareAssertions(takeLog()); }

  // Both plug-ins, started once per test, logged off: the logic plug-in
  // stays loaded between tests, and a failed login drops the connection an
  // earlier test left to a server that is gone.
  void startLogic() {
    if (logicStarted) return;
    loadLogic();
    logicStarted = true;
    EXPECT_FALSE(dtpUIDBFacade::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(server().baseUrl()),
                                                           L"admin", "wrong", L"", 0, L"", ""));
    zhost::testing::clearAlerts();
    server().clearRequests();
    takeLog();
  }

  static bool login() {
    return dtpUIDBFacade::getInstance().authenticate(dtpZOLTStringUtils::fromUTF8(server().baseUrl()), L"admin",
                                                     "admin", L"", 0, L"", "");
  }

  // Both plug-ins, logged on; P-SPADE's name placed into a new document in front.
  void placeProductName() {
    startLogic();
    const std::filesystem::path templates = root / "templates";
    std::filesystem::create_directories(templates);
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.MSR = 0;
    preferences.CS = 10;
    preferences.SD = dtpZOLTAppDataHolder::USE_LOCAL;
    preferences.TP = templates.wstring();
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    ASSERT_TRUE(login());

    // A module of one text frame that shows the product's name.
    layoutfixture::Doc module = layoutfixture::newDocument("name.indd");
    const UIDRef moduleFrame =
        zhost::Text::createTextFrame(module.spreadLayer(module.spread(0), 0), PMRect(36, 36, 300, 100));
    zhost::Text::insert(zhost::Text::story(moduleFrame), 0, std::string("<ZOLTREF A=\"ProductName\" C=\"EN\" W=\"Main\" />"));
    InterfacePtr<IinZOLTLogicDocPersistData>(module.ref)->setDataHolder(dtpZOLTDocDataHolder());
    ASSERT_EQ(zhost::Documents::save(module.db(), (templates / "name.indd").string()), kSuccess);
    zhost::Documents::close(module.db());

    doc = layoutfixture::newDocument("menus.indd");
    ASSERT_EQ(AppDriver::bringToFront(doc.db()), "");
    const PMRect page = zhost::Layout::pasteboardBounds(doc.at(doc.page(0)));
    dtpPlaceData data;
    data.setContextID(dtpContextID(L"EN"));
    data.setWorkspaceID(dtpWorkspaceID(L"Main"));
    data.addObjectPlace(spade());
    data.setLayer(L"Layer 1");
    data.setMountPosition(double(page.Left()) + 36, double(page.Top()) + 36);
    data.setMountType(1);
    data.setMountSource(L"name.indd");
    data.setEntryLimit(1);
    ASSERT_TRUE(docCmd()->placeDragDrop(data));
    const UIDRef layer = doc.spreadLayer(doc.spread(0), 0);
    InterfacePtr<IHierarchy> items(layer, PMIID(IHierarchy::kDefaultIID));
    ASSERT_EQ(items->GetChildCount(), 1);
    frame = doc.at(items->GetChildUID(0));
    story = zhost::Text::story(frame);
    ASSERT_NE(story.GetDataBase(), nullptr);
    ASSERT_NE(storyText().find("Spade"), std::string::npos) << storyText();
    server().clearRequests();
    zhost::testing::clearAlerts();
    takeLog();
  }

  // The version VER-STD current in the facade, its one path given by the server.
  static void makeStandardVersionCurrent() {
    server().answerStandardVersionPath();
    dtpUIDBFacade::getInstance().setCurrentVersion(L"VER-STD", dtpContextID(L"EN"), true, true, false);
  }

  static dtpZOLTObjectRef spade() { return dtpZOLTObjectRef(L"P-SPADE", L"Product"); }
  InterfacePtr<IinZOLTLogicDocCmd> docCmd() const {
    return InterfacePtr<IinZOLTLogicDocCmd>(doc.ref, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  }
  std::string storyText() const { return zhost::Text::text(story); }
  // The story index just after the placed element's opening marker.
  int32 insideElement() const {
    // The story holds no character beyond the 16-bit range.
    return int32(dtpZOLTStringUtils::fromUTF8(storyText()).find(L'\uFEFF')) + 1;
  }

  // A component of the plug-in's action class, kept until the test ends.
  inZOLTUIActionComponent* component() {
    if (!componentBoss) componentBoss.reset(CreateObject2<IActionComponent>(ClassID(0xA7BEF)));
    return dynamic_cast<inZOLTUIActionComponent*>(componentBoss.get());
  }
  static IActiveContext* context() { return GetExecutionContextSession()->GetActiveContext(); }

  // The structure view selecting these nodes.
  static void selectNodes(std::vector<dtpTreeNode> nodes) {
    inZOLTUIActionComponent::Views views;
    views.selectedNodes = [nodes] { return nodes; };
    views.selectedObjectPath = [nodes] {
      std::vector<dtpZOLTObjectRef> path;
      if (!nodes.empty()) path.push_back(nodes.front().objectRef);
      return path;
    };
    inZOLTUIActionComponent::setViews(views);
  }
  static dtpTreeNode node(int32 kind, const dtpZOLTObjectRef& object, const std::wstring& type = L"Product") {
    dtpTreeNode n;
    n.kind = kind;
    n.objectRef = object;
    n.userTypeID = type;
    return n;
  }

  // The items of a menu as shown now, by action.
  static std::map<uint32, zhost::ui::MenuItemState> menu(const std::string& path) {
    std::vector<zhost::ui::MenuItemState> items;
    EXPECT_EQ(AppDriver::showMenu(path, &items), "");
    std::map<uint32, zhost::ui::MenuItemState> byAction;
    for (const auto& item : items) byAction[item.action.Get()] = item;
    return byAction;
  }

  InterfacePtr<IActionComponent> componentBoss;
  bool logicStarted = false;
  layoutfixture::Doc doc;
  UIDRef frame;
  UIDRef story;
};
