// The structure tree's drag source on a tree view of a shown panel: whether a
// drag starts, and what the drag of the selected nodes places.

#include <gmock/gmock.h>

#include "IinZOLTAssetOptions.h"
#include "UiDndFixture.h"
#include "indesign/uiCode/structure/IinZOLTUIStructureTreeOptions.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "dtpTreeModel.h"
#include "ui/Driver.h"
#include "ui/Panels.h"
#include "ui/TreeView.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
constexpr WidgetID kUiDndTreePanel{0xE7DE4};
constexpr WidgetID kUiDndTree{0xE7DE5};
// The first row of the tree: the drag starts from a row.
constexpr WidgetID kUiDndTreeRow{0xE7DE6};
// Kept outside the options object so that a test can switch it directly; the interface's setter
// writes the same variable. It outlives a test, so SetUp puts it back to true.
bool gUiDndDragEnabled = true;

// Dragging is the one option with state here: the other setters drop their argument and their
// getters answer false.
class UiDndTreeOptions : public CPMUnknown<IinZOLTUIStructureTreeOptions> {
 public:
  using CPMUnknown::CPMUnknown;
  void setDragEnabled(bool enabled) override { gUiDndDragEnabled = enabled; }
  bool getDragEnabled() const override { return gUiDndDragEnabled; }
  void setNoRefreshOnAttach(bool) override {}
  bool getNoRefreshOnAttach() const override { return false; }
  void setReservedFlag(bool) override {}
  bool getReservedFlag() const override { return false; }
  void setApplyShowPreferences(bool) override {}
  bool getApplyShowPreferences() const override { return false; }
};
ZHOST_IMPLEMENTATION(UiDndTreeOptions, 0xA7BE7);

// Fixed answers: whatever is set, a reader gets option 3 and value 40, unlike the 2 and 50 of the
// fixture's own source.
class UiDndAssetOptions : public CPMUnknown<IinZOLTAssetOptions> {
 public:
  using CPMUnknown::CPMUnknown;
  void setOption(int32) override {}
  int32 getOption() const override { return 3; }
  void setValue(double) override {}
  double getValue() const override { return 40; }
};
ZHOST_IMPLEMENTATION(UiDndAssetOptions, 0xA7BE8);

// The structure tree's model as rows, one row layout for every node.
class UiDndTreeAdapter : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;
  // Has to agree with the 1 that select() passes when it makes its node ids.
  int32 getNodeType() const override { return 1; }
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    dtpTreeModel& model = dtpTreeModel::getInstance();
    // A negative child count becomes 0 before the cast, since -1 as a size_t would be a huge
    // number of rows. A path the model does not hold has no children.
    return model.isValid(path) ? std::size_t(std::max(0, model.getNode(path).childCount)) : 0;
  }
};
ZHOST_IMPLEMENTATION(UiDndTreeAdapter, 0xA7BE9);

class UiDndTreeWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
  // The node is ignored: whatever it is, its row is made from view resource 4991, the number
  // GetWidgetTypeForNode gives too.
  IControlView* CreateWidgetForNode(const NodeID&) const override {
    return static_cast<IControlView*>(CreateObject(
        nil, RsrcSpec(LocaleSetting::GetLocale(), PluginID(0xE7D00), kViewRsrcType, 4991),
        PMIID(IControlView::kDefaultIID)));
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(4991); }
};
ZHOST_IMPLEMENTATION(UiDndTreeWidgetMgr, 0xA7BEA);
}  // namespace

class UiDndTreeSourceTest : public UiDndTest {
 protected:
  void SetUp() override {
    UiDndTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so this one has to check before
    // it goes on.
    if (HasFatalFailure()) return;
    gUiDndDragEnabled = true;
    // An empty text means success; otherwise the assertion prints it. This follows the base SetUp
    // because that one resets the host, and precedes the lookup of the panel.
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiDnd/resources", PluginID(0xE7D00),
                                             "uiDndTest", zhost::PlugInResources()),
              "");
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
    ASSERT_TRUE(panels->ShowPanelByWidgetID(kUiDndTreePanel));
    InterfacePtr<IPanelControlData> panel(panels->GetPanelFromWidgetID(kUiDndTreePanel),
                                          PMIID(IPanelControlData::kDefaultIID));
    tree.reset(static_cast<ITreeViewController*>(
        panel->FindWidget(kUiDndTree)->QueryInterface(PMIID(ITreeViewController::kDefaultIID))));
    ASSERT_TRUE(tree);
  }
  // Replaces the selection rather than adding to it, so a test can call it again for its next
  // drag.
  void select(const std::vector<dtpIntPath>& paths) {
    tree->DeselectAll(true, false);
    for (const dtpIntPath& path : paths) tree->Select(inZOLTUIIntNodeID::make(1, path), true, false);
  }
  // Plays the drag as a UI step from the first row; the drop point travels as text, 100 and 100
  // becoming "100.000000,100.000000". Returns an empty text on success, else what went wrong.
  std::string dragTree(double x, double y) {
    return zhost::ui::Driver::run(zhost::ui::Step::custom("drag", zhost::ui::Target::panel(int32(kUiDndTreePanel.Get())),
                                                          kUiDndTreeRow.Get(),
                                                          std::to_string(x) + "," + std::to_string(y)));
  }
  InterfacePtr<ITreeViewController> tree;
};

TEST_F(UiDndTreeSourceTest, TheSelectedNodesOfTheTreeArePlacedWhereTheyAreDropped) {
  select({valuePath(L"ProductName"), {0}});
  ASSERT_EQ(dragTree(100, 100), "");
  const std::vector<std::string> items = pageItemDumps();
  ASSERT_EQ(items.size(), 2u) << "the object and its value";
  for (const std::string& item : items) EXPECT_THAT(item, ::testing::HasSubstr("O=\"P-SPADE\" OT=\"Product\""));
  EXPECT_THAT(takeAssertions(), IsEmpty());
}

TEST_F(UiDndTreeSourceTest, NoDragStartsWithDragDisabledOrObjectsUnderAJapaneseFeatureSet) {
  select({{0}});
  gUiDndDragEnabled = false;
  EXPECT_THAT(dragTree(100, 100), ::testing::HasSubstr("the drag did not start"));
  // Dragging is allowed again first, so that the next refusal can come from the feature set alone.
  gUiDndDragEnabled = true;
  zhost::testing::setFeatureSet(0x201);
  EXPECT_THAT(dragTree(100, 100), ::testing::HasSubstr("the drag did not start"));
  select({valuePath(L"ProductName")});
  // A value's drag starts, but nothing is created on a layer under this feature set.
  EXPECT_THAT(dragTree(100, 100), ::testing::Not(::testing::HasSubstr("the drag did not start")));
  EXPECT_TRUE(pageItemDumps().empty());
  // The same selection now places one item, which shows that the empty document above was due to
  // the feature set.
  zhost::testing::setFeatureSet(0x100);
  EXPECT_EQ(dragTree(100, 100), "");
  EXPECT_EQ(pageItemDumps().size(), 1u);

  // Without the tree's options no drag starts.
  zhost::testing::removeInterfaceFromClass(ClassID(0xE7DE0), PMIID(IinZOLTUIStructureTreeOptions::kDefaultIID));
  EXPECT_THAT(dragTree(100, 100), ::testing::HasSubstr("the drag did not start"));
  // Covers the whole test, as the log was last emptied in SetUp: the earlier refusals logged no
  // assertion.
  EXPECT_THAT(takeAssertions(), ElementsAre("treeData"));
}
