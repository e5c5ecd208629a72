/*
 * Lets a test work the publication view through driver steps aimed at the panel, then read back
 * what its tree, widgets and popup menu show. SetUp empties the two shared models and loads the
 * resources; a test that needs the server calls logIn next and then openGarden, which fills the
 * tree. Driver calls answer with an error text, and an empty one means success. The tree's nodes
 * live in one model instance, so a change made through plannedPageNode alters the data the panel
 * works from.
 */
#pragma once
// The UI plug-in with its real resources, the logic plug-in from its library
// and a logged-on stand-in server; helpers to show the publication view
// panel, walk its tree, read its menu and open a document with a window.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../host/LayoutFixture.h"
#include "HostTesting.h"
#include "IAdornments.h"
#include "IinZOLTLogicDocCmd.h"
#include "ISession.h"
#include "UiBridgeFixture.h"
#include "generic/uiModels/dtpPublicationTreeController.h"
#include "generic/uiModels/dtpPublicationTreeModel.h"
#include "generic/uiModels/dtpVariantHierarchyModel.h"
#include "indesign/uiCode/publication/inZOLTPublicationViewIDs.h"
#include "indesign/uiCode/publication/inZOLTPublicationViewUtils.h"
#include "ui/Actions.h"
#include "ui/AppDriver.h"
#include "ui/Driver.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"
#include "ui/TreeView.h"
#include "ui/Widgets.h"

namespace pv = inZOLTPublicationViewIDs;

class PubViewTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  using AppDriver = zhost::ui::AppDriver;
  using Driver = zhost::ui::Driver;
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;

  void SetUp() override {
    UiBridgeFixture::SetUp();
    // A fatal assertion in the base only leaves the base's SetUp, so it has to be checked here
    // before going on.
    if (HasFatalFailure()) return;
    // The models outlive a single test, and nodes left from an earlier one would be found by
    // plannedPageNode.
    dtpPublicationTreeModel::resetForTesting();
    dtpVariantHierarchyModel::resetForTesting();
    ASSERT_EQ(zhost::ui::loadPlugInResources(resourceFolder(), PluginID(0xA7B00), "zoltlink-ui",
                                             zhost::linkedResources()),
              "");
    UiLogRules rules;
    for (const char* source : {"indesign/uiCode/inZOLTPublicationViewUtils.cpp",
                               "indesign/uiCode/inZOLTPublicationTree.cpp",
                               "indesign/uiCode/inZOLTUIPublicationViewPanel.cpp",
                               "indesign/uiCode/inZOLTPublicationViewPanelActionComponent.cpp"})
      rules.emplace_back(source, "error");
    rules.emplace_back("inZOLTUIPublicationViewPanelObserver", "debug");
    writeUiLogOptions(processFolder(), logPath, rules);
    // What loading the resources logged, requested or failed at is dropped, so later checks
    // concern the test's own steps.
    takeLog();
    server().resetFailures();
    server().clearRequests();
    Driver::clearFailures();
  }
  void TearDown() override {
    // The host and the models go first and the base last, the reverse of SetUp.
    zhost::testing::resetHost();
    dtpPublicationTreeModel::resetForTesting();
    dtpVariantHierarchyModel::resetForTesting();
    UiBridgeFixture::TearDown();
  }

  // The build's resources and, in a folder of their own, an empty variant
  // dialog for each one no part of the build holds yet.
  std::string resourceFolder() {
    const std::filesystem::path folder = root / "resources";
    // A copy, because a folder is added to it below and the build's own output must stay as it is.
    // Existing files are not overwritten, so a second call with the same root throws.
    std::filesystem::copy(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", folder,
                          std::filesystem::copy_options::recursive);
    std::set<int> known;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.path().filename() == "layouts.json")
        for (const auto& layout : nlohmann::json::parse(readFile(entry.path())))
          if (layout.contains("rsrc")) known.insert(layout["rsrc"].get<int>());
    nlohmann::json stubs = nlohmann::json::array();
    // With one of the two dialogs among the known numbers, the array gets one stub; with both
    // known, the file written below holds an empty array.
    for (int rsrc : {pv::kVariantDialog, pv::kSiblingVariantDialog})
      if (!known.count(rsrc))
        stubs.push_back({{"rsrc", rsrc}, {"kind", "dialog"}, {"frame", {0, 0, 200, 100}}, {"widgets", nlohmann::json::array()}});
    std::filesystem::create_directories(folder / "zzPubViewTest");
    std::ofstream(folder / "zzPubViewTest" / "layouts.json") << stubs.dump();
    return folder.string();
  }

  void logIn() {
    loadLogic();
    authenticateWithStandardVersion();
    // Requests of the log-on itself are forgotten, so a test counts from here.
    server().clearRequests();
  }

  static std::string run(const std::string& name, uint32 widget = 0, const std::string& text = "") {
    return Driver::run(Step::custom(name, Target::panel(int32(pv::kPanelWidgetID)), widget, text));
  }
  static std::string showPanel() { return run("show panel"); }
  static std::string expand(const std::string& row) { return run("expand tree row", pv::kTreeWidgetID, row); }
  // Rows are named by the text they show, such as "6 - OK".
  static std::string select(const std::string& rows) { return run("select tree rows", pv::kTreeWidgetID, rows); }

  static IControlView* panelWidget(uint32 id) {
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    InterfacePtr<IPanelControlData> data(panels->GetPanelFromWidgetID(WidgetID(pv::kPanelWidgetID)),
                                         PMIID(IPanelControlData::kDefaultIID));
    // Null when the panel has no control data or no such widget. The caller does not own the
    // pointer.
    return data ? data->FindWidget(WidgetID(id)) : nullptr;
  }
  static std::string textOf(IControlView* view) {
    InterfacePtr<ITextControlData> text(view, PMIID(ITextControlData::kDefaultIID));
    // The marker keeps a view without text data apart from one whose text is empty.
    return text ? text->GetString().GetUTF8String() : "<none>";
  }
  // The texts of the tree's rows in order.
  static std::vector<std::string> treeRows() {
    std::vector<std::string> rows;
    IControlView* tree = panelWidget(pv::kTreeWidgetID);
    InterfacePtr<ITreeViewMgr> manager(tree, PMIID(ITreeViewMgr::kDefaultIID));
    // Without a tree there is no manager, and the list stays empty.
    for (int32 row = 0; manager && row < manager->GetRowCount(); ++row) {
      const NodeID node = manager->GetNthRowNode(row);
      // A tree view has widgets just for rows in view, so the row is scrolled there before its
      // widget is queried.
      manager->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
      InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(node));
      InterfacePtr<IPanelControlData> cells(widget.get(), PMIID(IPanelControlData::kDefaultIID));
      rows.push_back(cells ? textOf(cells->FindWidget(WidgetID(pv::kRowNameWidgetID))) : "<none>");
    }
    return rows;
  }
  // Shows the panel and opens the tree down to the Garden section.
  void openGarden() {
    // The order matters: Garden is a row under the catalogue and can be expanded once its parent
    // is open. A failure leaves just this helper, so callers test HasFatalFailure.
    ASSERT_EQ(showPanel(), "");
    for (const char* row : {"Spring Catalogue 2027", "Garden"})
      ASSERT_EQ(expand(row), "") << row;
  }
  // The loaded node of a planned page of the Garden section.
  static dtpPublicationTreeNode& plannedPageNode(const std::wstring& objectID) {
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::getInstance();
    // Compares object IDs alone, whatever the path, and takes the first match. The reference
    // points into the model and ends with its reset.
    for (auto& [path, node] : model.nodes)
      if (node.objectRef.objectID == objectID) return node;
    // Static, so that the reference returned on failure stays valid; a fatal assertion cannot be
    // used in a function that returns a value.
    static dtpPublicationTreeNode none;
    ADD_FAILURE() << "no node of that plan";
    return none;
  }
  // The sample lists no plan with markets: the first garden page's node
  // carries the third page's plan, which has them.
  static void putMarketPlanOnFirstPage() {
    const dtpObjectDetail markets = dtpUIDBFacade::getInstance().getObjectDetail(
        dtpUIDBFacade::getInstance().makeObjectRequest(dtpZOLTObjectRef(L"PP-GARDEN-3", L"Planned Page")));
    ASSERT_TRUE(markets.pagePlan.useMarkets);
    dtpPublicationTreeNode& node = plannedPageNode(L"PP-GARDEN-1");
    node.objectDetail = markets;
    // The copied detail names PP-GARDEN-3; the node must keep its own reference.
    node.objectDetail.objectRef = node.objectRef;
    node.detailLoaded = true;
  }
  // The popup menu's items as "text" with "+" when enabled and "x" when checked.
  static std::map<uint32, std::string> menuStates() {
    std::vector<zhost::ui::MenuItemState> items;
    EXPECT_EQ(AppDriver::showMenu(pv::kPopupMenuName, &items), "");
    std::map<uint32, std::string> states;
    // An enabled, checked item gives "+x", a disabled, unchecked one "-". If two items share an
    // action, the later one stays.
    for (const auto& item : items)
      states[item.action.Get()] = std::string(item.enabled ? "+" : "-") + (item.checked ? "x" : "");
    return states;
  }
  // A new document in front with a layout window.
  layoutfixture::Doc openDocument(const char* name = "pubview.indd") {
    layoutfixture::Doc doc = layoutfixture::newDocument(name);
    // The window is opened before the document is brought to the front.
    zhost::LayoutWindows::open(doc.ref);
    EXPECT_EQ(AppDriver::bringToFront(doc.db()), "");
    return doc;
  }
  static InterfacePtr<IinZOLTLogicDocCmd> docCmd(const layoutfixture::Doc& doc) {
    return InterfacePtr<IinZOLTLogicDocCmd>(doc.ref, PMIID(IinZOLTLogicDocCmd::kDefaultIID));
  }
  std::vector<std::string> picture(const std::string& name) {
    const std::string folder = std::string(ZOLT_BINARY_DIR) + "/tests/uiPubView/pictures";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    std::vector<zhost::ui::DrawnText> texts;
    EXPECT_EQ(zhost::ui::snapshot(Target::panel(int32(pv::kPanelWidgetID)), path, &texts), "");
    // The size check catches an all but empty picture, and a missing file throws.
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << name;
    std::vector<std::string> drawn;
    for (const auto& text : texts) drawn.push_back(text.text);
    return drawn;
  }
};
