/*
 * Prepares a host for tests of the diagnostics panels and turns what the panels show into plain
 * strings. SetUp() loads the plug-in's resources and clears the shared log, server records,
 * diagnostic model and driver failures; a derived test then calls logInAt() and shows its panel.
 * From there a test changes the model or drives a widget, and reads the outcome through treeRows()
 * or picture(). The lookups build on one another, from panel to widget to text or box. The host
 * and the model outlive a single test, so TearDown() resets them too.
 */
#pragma once
// A logged-in host with the UI plug-in's resources as built, the diagnostic
// model emptied, the panels' sources logging at error level, and helpers to
// read panels, rows and pictures.

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../uiModels/UiModelsFixture.h"
#include "ISession.h"
#include "generic/uiModels/dtpDiagnosticDisplay.h"
#include "ui/Driver.h"
#include "ui/Panels.h"
#include "ui/Resources.h"
#include "ui/Snapshot.h"
#include "ui/TreeView.h"

class DiagPanelsTest : public UiModelsFixture<ZoltTestServerSuite> {
 protected:
  using Step = zhost::ui::Step;
  using Target = zhost::ui::Target;
  using Driver = zhost::ui::Driver;

  void SetUp() override {
    UiModelsFixture::SetUp();
    if (HasFatalFailure()) return;
    // The host is reset before the resources are loaded, so the panels are built from a fresh
    // start.
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.resources",
                                             PluginID(0xA7B00), "zoltlink-ui", zhost::linkedResources()),
              "");
    UiLogRules rules;
    for (const char* source : {"indesign/uiCode/inZOLTUIDiagnosticPanel.cpp",
                               "indesign/uiCode/inZOLTUITaskFilterDialog.cpp"})
      rules.emplace_back(source, "error");
    writeUiLogOptions(processFolder(), logPath, rules);
    // Drops the lines logged during setup; tests that expect an empty log rely on this.
    takeLog();
    server().resetFailures();
    server().clearRequests();
    dtpDiagnosticDisplay::Model::resetForTesting();
    Driver::clearFailures();
  }
  void TearDown() override {
    zhost::testing::resetHost();
    dtpDiagnosticDisplay::Model::resetForTesting();
    UiModelsFixture::TearDown();
  }

  // The version is changed in the stored preferences before authenticating, with the other
  // preferences kept as read. The requests of the login itself are then cleared, so a test sees
  // its own.
  void logInAt() {
    loadLogic();
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.V = L"VER-STD";
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    authenticateWithStandardVersion();
    server().clearRequests();
  }

  static IPanelMgr* panels() {
    InterfacePtr<IPanelMgr> manager(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    return manager.get();
  }
  // Gives null both for a container without panel data and for an ID that is not found in it.
  static IControlView* widgetIn(IPMUnknown* container, uint32 id) {
    InterfacePtr<IPanelControlData> data(container, PMIID(IPanelControlData::kDefaultIID));
    return data ? data->FindWidget(WidgetID(id)) : nullptr;
  }
  static IControlView* panelWidget(int32 panel, uint32 id) {
    return widgetIn(panels()->GetPanelFromWidgetID(WidgetID(uint32(panel))), id);
  }
  static std::string textOf(IControlView* view) {
    InterfacePtr<ITextControlData> text(view, PMIID(ITextControlData::kDefaultIID));
    return text ? text->GetString().GetUTF8String() : "<none>";
  }
  static bool boxOn(IControlView* view) {
    InterfacePtr<ITriStateControlData> box(view, PMIID(ITriStateControlData::kDefaultIID));
    // A missing box reads as off, so a row lacking one looks the same as a row with it cleared.
    return box && box->IsSelected();
  }

  // Each row of a tree (scrolled into view to be read) as "text" and, when
  // the row has boxes, "[xx.]" for them.
  static std::vector<std::string> treeRows(IControlView* tree, uint32 textID, std::vector<uint32> boxes = {}) {
    std::vector<std::string> rows;
    InterfacePtr<ITreeViewMgr> manager(tree, PMIID(ITreeViewMgr::kDefaultIID));
    // A tree without a manager gives an empty list, just like a tree without rows.
    for (int32 row = 0; manager && row < manager->GetRowCount(); ++row) {
      const NodeID node = manager->GetNthRowNode(row);
      // A row has a widget to read while it is in view, so the rows are scrolled to one by one.
      // Reading therefore moves the tree: check scroll positions first.
      manager->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
      InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(node));
      std::string text = textOf(widgetIn(widget.get(), textID));
      if (!boxes.empty()) {
        text += " [";
        // Marks follow the order of the IDs passed in: "place [xx.]" has the first two boxes on
        // and the third off.
        for (uint32 box : boxes) text += boxOn(widgetIn(widget.get(), box)) ? "x" : ".";
        text += "]";
      }
      rows.push_back(text);
    }
    return rows;
  }

  // Draws the target to a PNG kept in the build for a person to look at; the texts drawn.
  std::vector<std::string> picture(const Target& target, const std::string& name) {
    std::filesystem::create_directories(std::string(ZOLT_BINARY_DIR) + "/tests/uiPanels/pictures");
    const std::string path = std::string(ZOLT_BINARY_DIR) + "/tests/uiPanels/pictures/" + name + ".png";
    std::vector<zhost::ui::DrawnText> texts;
    // The error text is expected to be empty. The size check after it catches a picture written
    // with next to nothing in it.
    EXPECT_EQ(zhost::ui::snapshot(target, path, &texts), "");
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << name;
    std::vector<std::string> drawn;
    for (const auto& text : texts) drawn.push_back(text.text);
    return drawn;
  }
};
