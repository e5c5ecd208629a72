// The search result dialog's tree: its own hierarchy adapter and row manager
// on the tree's boss, one row per result of the type-ahead state with the
// result's text.

#include <memory>
#include <string>
#include <vector>

#include "HostRegistry.h"
#include "ISession.h"
#include "UiBridgeFixture.h"
#include "generic/uiModels/dtpTypeAheadSearchState.h"
#include "indesign/uiCode/shell/bridge/inZOLTUIUtils.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/typeahead/inZOLTTypeaheadIDs.h"
#include "ui/Dialogs.h"
#include "ui/Resources.h"
#include "ui/TreeView.h"

namespace {
using namespace inZOLTTypeaheadIDs;
// The boss that the test asks the registry about. The same pair of interfaces is later queried
// from the tree widget itself, so the registration and the live widget are both covered.
constexpr ClassID kResultTreeBoss{0xA7B88};

class SearchResultTreeTest : public UiBridgeFixture<ZoltTestServerSuite> {
 protected:
  // The base set-up runs first, then the host is reset before the plug-in's resources are loaded
  // into it. A failed load ends this method at the assertion, because ASSERT_EQ returns from the
  // function it stands in.
  void SetUp() override {
    UiBridgeFixture::SetUp();
    zhost::testing::resetHost();
    // The loader answers with an error text, and an empty one means success; comparing with ""
    // puts the reason into the test output.
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_BINARY_DIR "/libzoltlink-ui.resources", PluginID(0xA7B00),
                                             "zoltlink-ui", zhost::linkedResources()),
              "");
    // The search state is one shared instance, so results left by an earlier test would add to the
    // three rows counted below.
    dtpTypeAheadSearchState::resetForTesting();
  }
  void TearDown() override {
    zhost::testing::resetHost();
    dtpTypeAheadSearchState::resetForTesting();
    UiBridgeFixture::TearDown();
  }
};
}  // namespace

TEST_F(SearchResultTreeTest, TheResultTreeHasItsOwnAdapterAndRowManagerOverTheResults) {
  const zhost::HostRegistry& registry = zhost::HostRegistry::instance();
  struct Case {
    uint32 interfaceID;
    uint32 implementation;
    const char* name;
  } cases[] = {{ITreeViewHierarchyAdapter::kDefaultIID, 0xA7B73, "inZOLTUISRTreeViewHierarchyAdaptor"},
               {ITreeViewWidgetMgr::kDefaultIID, 0xA7B72, "inZOLTUISRTreeViewWidgetMgr"}};
  for (const Case& c : cases) {
    // Checked in two steps: the boss must map the interface to the expected implementation number,
    // and that number must be registered under the expected name. The name is read through the
    // entry, hence the fatal null check between them.
    EXPECT_EQ(registry.implementationFor(kResultTreeBoss, PMIID(c.interfaceID)).Get(), c.implementation) << c.name;
    const zhost::ImplementationEntry* entry = registry.implementation(ImplementationID(c.implementation));
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->name, c.name);
  }

  dtpTypeAheadSearchState& state = dtpTypeAheadSearchState::getInstance();
  // The results go in before the dialog is opened, so the tree finds them when it is first shown.
  // The state's list owns them through unique_ptr.
  for (const wchar_t* text : {L"Spade", L"Rake", L"Hose"})
    state.results.push_back(std::make_unique<dtpTypeAheadSearchState::TextResult>(text));
  inZOLTUIUtils::showDialog(kSearchResultDialog, false);
  IDialog* dialog =
      InterfacePtr<IDialogMgr>(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID))->GetFrontmostDialog();
  ASSERT_NE(dialog, nullptr);
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
  IControlView* tree = panel->FindWidget(kResultTree);
  InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
  InterfacePtr<ITreeViewMgr> manager(tree, PMIID(ITreeViewMgr::kDefaultIID));
  InterfacePtr<ITreeViewWidgetMgr> rows(tree, PMIID(ITreeViewWidgetMgr::kDefaultIID));
  ASSERT_TRUE(adapter && manager && rows);

  const NodeID root = adapter->GetRootNode();
  EXPECT_EQ(inZOLTUIIntNodeID::of(root)->getTreeType(), kResultTreeType);
  EXPECT_EQ(adapter->GetNumChildren(root), 3);
  // The tree is flat: the root has three children, and the child at index 1, counted from 0, has
  // none of its own.
  EXPECT_EQ(adapter->GetNumChildren(adapter->GetNthChild(root, 1)), 0);
  // Fatal on a mismatch, since the loop below asks for rows 0 to 2 without checking the count
  // again.
  ASSERT_EQ(manager->GetRowCount(), 3);
  std::vector<std::string> shown;
  for (int32 row = 0; row < 3; ++row) {
    const NodeID node = manager->GetNthRowNode(row);
    EXPECT_EQ(double(rows->GetIndentForNode(node)), 0.0);
    InterfacePtr<IControlView> widget(manager->QueryWidgetFromNode(node));
    InterfacePtr<IPanelControlData> cells(widget, PMIID(IPanelControlData::kDefaultIID));
    InterfacePtr<ITextControlData> text(cells ? cells->FindWidget(kResultRowText) : nullptr,
                                        PMIID(ITextControlData::kDefaultIID));
    shown.push_back(text ? text->GetString().GetUTF8String() : "<none>");
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Spade", "Rake", "Hose"}));
  dialog->Close();
}
