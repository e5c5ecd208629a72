#pragma once
// A logged-in host with the UI plug-in's resources, the structure view panel
// of the plug-in and the test plug-in's panel holding an attribute tree and
// an image attributes tree; the driver's tree steps and pictures.

#include <cairo.h>
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "IinZOLTUIAttribTreeData.h"
#include "IinZOLTUIStructureTreeOptions.h"
#include "ISession.h"
#include "UiModelsFixture.h"
#include "dtpAttrTreeController.h"
#include "dtpAttrTreeModel.h"
#include "dtpTreeController.h"
#include "dtpTreeModel.h"
#include "dtpTypeAheadSearchState.h"
#include "inZOLTStructureIDs.h"
#include "indesign/uiCode/shell/startup/inZOLTUIHooks.h"
#include "ui/Driver.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"
#include "ui/TreeView.h"

class UiStructureTest : public UiModelsFixture<ZoltTestServerSuite> {
 protected:
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;
  using Driver = zhost::ui::Driver;
  static constexpr int32 kStructurePanel = 0xA7B00;
  static constexpr uint32 kStructureTree = 0xA7B01;
  // The test plug-in's panel and its two trees.
  static constexpr int32 kTestPanel = 0xE7B00;
  static constexpr uint32 kAttribTree = 0xE7B01;
  static constexpr uint32 kImageAttribTree = 0xE7B02;

  void SetUp() override {
    UiModelsFixture::SetUp();
    if (HasFatalFailure()) return;
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.resources",
                                             PluginID(0xA7B00), "zoltlink-ui", zhost::linkedResources()),
              "");
    static const zhost::PlugInResources none;
    ASSERT_EQ(zhost::ui::loadPlugInResources(std::string(ZOLT_FIXTURES_DIR) + "/uiStructure/resources",
                                             PluginID(0xE7B00), "uiStructureTest", none),
              "");
    std::vector<std::string> sources;
    for (const char* file : {"inZOLTTreeViewUtils.cpp", "inZOLTUITreeViewPanelObserver.cpp",
                             "inZOLTStructureTreeWidget.cpp", "inZOLTTreeViewObserver.cpp",
                             "inZOLTTreeviewHierarchyAdaptor.cpp", "inZOLTTreeViewWidgetMgr.cpp",
                             "inZOLTAttribTreeWidget.cpp", "inZOLTAttribTreeViewWidgetMgr.cpp",
                             "inZOLTAttribTreeViewObserver.cpp", "inZOLTUIIATreeView.cpp"})
      structureSources.push_back(std::string("indesign/uiCode/") + file);
    writeStructureLogOptions();
    server().resetFailures();
    server().clearRequests();
    resetModels();
    // The hooks as the plug-in's start-up installs them, for the tests that start nothing.
    inZOLTUIHooks::install();
  }
  void TearDown() override {
    zhost::testing::resetHost();
    resetModels();
    UiModelsFixture::TearDown();
  }

  static void resetModels() {
    dtpTreeController::resetForTesting();
    dtpTreeModel::resetForTesting();
    dtpAttrTreeController::resetForTesting();
    dtpAttrTreeModel::resetForTesting();
    dtpTypeAheadSearchState::resetForTesting();
  }

  // The structure folder's assertions and errors in the log too.
  void writeStructureLogOptions() {
    UiLogRules rules;
    for (const std::string& source : structureSources) rules.emplace_back(source, "error");
    rules.emplace_back("generic/dtpTreeController.cpp", "error");
    writeUiLogOptions(processFolder(), logPath, rules);
    takeLog();
  }

  // Logged on through the facade with the version VER-STD current.
  void logIn() {
    loadLogic();
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.V = L"VER-STD";
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    authenticateWithStandardVersion();
    server().clearRequests();
  }

  static IPanelMgr* panelManager() {
    InterfacePtr<IPanelMgr> manager(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    return manager.get();
  }
  static IControlView* panelWidget(int32 panel, uint32 id) {
    IControlView* view = panelManager()->GetPanelFromWidgetID(WidgetID(uint32(panel)));
    InterfacePtr<IPanelControlData> data(view, PMIID(IPanelControlData::kDefaultIID));
    return data ? data->FindWidget(WidgetID(id)) : nullptr;
  }
  static std::string widgetText(int32 panel, uint32 id) {
    InterfacePtr<ITextControlData> text(panelWidget(panel, id), PMIID(ITextControlData::kDefaultIID));
    return text ? text->GetString().GetUTF8String() : "<none>";
  }

  // Scrolls each row into view in turn and hands its widget and name text
  // ("<no row>" without one) to visit, until visit answers false.
  static void visitRows(int32 panel, uint32 tree, uint32 nameWidget,
                        const std::function<bool(const InterfacePtr<IControlView>&, const std::string&)>& visit) {
    InterfacePtr<ITreeViewMgr> manager(panelWidget(panel, tree), PMIID(ITreeViewMgr::kDefaultIID));
    for (int32 row = 0; manager && row < manager->GetRowCount(); ++row) {
      const NodeID node = manager->GetNthRowNode(row);
      manager->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
      InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(node));
      InterfacePtr<IPanelControlData> parts(widget.get(), PMIID(IPanelControlData::kDefaultIID));
      InterfacePtr<ITextControlData> text(parts ? parts->FindWidget(WidgetID(nameWidget)) : nullptr,
                                          PMIID(ITextControlData::kDefaultIID));
      if (!visit(widget, text ? text->GetString().GetUTF8String() : "<no row>")) return;
    }
  }
  // The texts of the rows shown, name texts only, in order.
  static std::vector<std::string> rows(int32 panel, uint32 tree, uint32 nameWidget) {
    std::vector<std::string> names;
    visitRows(panel, tree, nameWidget, [&](const InterfacePtr<IControlView>&, const std::string& name) {
      names.push_back(name);
      return true;
    });
    return names;
  }
  static std::vector<std::string> structureRows() { return rows(kStructurePanel, kStructureTree, 0xA7B06); }

  // A tree step of the driver on a panel's tree.
  static std::string treeStep(const char* name, int32 panel, uint32 tree, const std::string& row) {
    return Driver::run(Step::custom(name, Target::panel(panel), tree, row));
  }
  static std::string onStructure(const char* name, const std::string& row) {
    return treeStep(name, kStructurePanel, kStructureTree, row);
  }

  // Draws the panel and checks that the picture shows more than the background.
  void expectPicture(int32 panel, const std::string& name, const std::vector<std::string>& shown) {
    const std::string path = (root / (name + ".png")).string();
    std::vector<zhost::ui::DrawnText> texts;
    ASSERT_EQ(zhost::ui::snapshot(Target::panel(panel), path, &texts), "");
    std::vector<std::string> drawn;
    for (const auto& text : texts) drawn.push_back(text.text);
    for (const std::string& text : shown) EXPECT_THAT(drawn, ::testing::Contains(text)) << name;
    EXPECT_GT(darkPixels(path), 200) << name << ": the picture is blank";
    // Kept for a person to look at.
    std::filesystem::create_directories(std::string(ZOLT_BINARY_DIR) + "/tests/uiStructure/pictures");
    std::filesystem::copy_file(path, std::string(ZOLT_BINARY_DIR) + "/tests/uiStructure/pictures/" + name + ".png",
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Pixels darker than mid grey: text and frames, none on a blank picture.
  static int darkPixels(const std::string& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    int dark = 0;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(image);
      const unsigned char* data = cairo_image_surface_get_data(image);
      const int stride = cairo_image_surface_get_stride(image);
      for (int y = 0; y < cairo_image_surface_get_height(image); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(image); ++x) {
          const auto pixel = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
          if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128) ++dark;
        }
    }
    cairo_surface_destroy(image);
    return dark;
  }

  std::size_t objectLists() { return bodiesHolding(kRetrievalPath, "getObjectList>").size(); }
  static std::vector<std::string> bodiesHolding(const std::string& path, const std::string& text) {
    std::vector<std::string> bodies;
    for (const auto& request : server().requestsTo(path))
      if (request.body.find(text) != std::string::npos) bodies.push_back(request.body);
    return bodies;
  }

  static constexpr const char* kRetrievalPath = "/IntegrationAPI/ObjectRetrievalWS";
  std::vector<std::string> structureSources;
};
