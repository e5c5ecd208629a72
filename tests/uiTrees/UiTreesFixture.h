#pragma once
// The UI plug-in's code and resources as the plug-in 0xA7B00, a test plug-in
// (0xE7500) of fixture dialogs and adapters, and the assertions of the tree
// sources read back from the log.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/shell/listtree/inZOLTUIListTreeDialogController.h"

namespace uitrees {
constexpr PluginID kTestPlugIn{0xE7500};
constexpr ClassID kTestAdaptorBoss{0xE7520};
constexpr ClassID kTestObserverBoss{0xE7521};
constexpr ClassID kBareTreeViewBoss{0xE7522};
constexpr ClassID kNodeObserverBoss{0xE7523};
constexpr ClassID kITTreeViewBoss{0xA7BD0};
constexpr ClassID kITRowBoss{0xA7BD1};
constexpr WidgetID kListTree{0xE7572};

// The rows the fixture's list dialog shows: its controller fills row i with texts[i].
std::vector<std::string>& listRows();
// "apply 0x…" for each apply of the fixture's recording controllers.
std::vector<std::string>& applied();

class UiTreesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The expressions of the assertions written since the last call, in order.
  std::vector<std::string> takeAssertions();
  // The log text written since the last call.
  std::string takeLog();
  // A tree view of the class, 300 by 200 points, outside any window (one reference).
  static InterfacePtr<ITreeViewMgr> newTree(ClassID treeClass);
  // The tree view of an open fixture dialog.
  static InterfacePtr<ITreeViewMgr> dialogTree(int32 rsrc);
  static NodeID id(int32 treeType, std::vector<int32_t> path) {
    return inZOLTUIIntNodeID::make(treeType, dtpIntPath(std::move(path)));
  }

 private:
  std::filesystem::path root;
  std::string savedHome;
  std::optional<std::string> savedUserFolder;
  std::filesystem::path logPath;
  std::size_t logRead = 0;
};
}  // namespace uitrees
