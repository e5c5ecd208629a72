// The tree view wrapper over a tree of three levels (three children each,
// nodes of the UI trees' node type but for the branch under child 2):
// rebuilding, expanding all, revealing and selecting by a path of child
// indices, and the assertions of paths that lead nowhere.

#include <functional>

#include "HostRegistry.h"
#include "IPMStream.h"
#include "ISession.h"
#include "UiWidgetsFixture.h"
#include "indesign/uiCode/invalidtrans/inZOLTUIITDialogController.h"
#include "indesign/uiCode/widgets/inZOLTTreeViewWidget.h"
#include "ui/TreeView.h"

namespace {
constexpr int32 kTreeDialog = 9120;
constexpr WidgetID kTree{0xA7B30};
constexpr int32 kRowRsrc = 9130;
using Path = std::vector<int32>;

// A node by its path; the branch under the root's child 2 is of a foreign type.
class PathNode : public NodeIDClass {
 public:
  explicit PathNode(Path path) : path(std::move(path)) {}
  // The root's path is empty, so that is tested before the first index is read. {2} and everything
  // below it, such as {2, 0}, get the foreign type; the root and the branches under 0 and 1 get
  // the UI trees' type.
  NodeType GetNodeType() const override { return !path.empty() && path[0] == 2 ? 0xA7BEE : 0xA7B11; }
  // Paths compare element by element and a parent comes before its children: {1} < {1, 2} < {2}.
  // The cast is unchecked, so the other node must be a PathNode too.
  int32 Compare(const NodeIDClass* other) const override {
    const Path& o = static_cast<const PathNode*>(other)->path;
    return path < o ? -1 : o < path ? 1 : 0;
  }
  NodeIDClass* Clone() const override { return new PathNode(path); }
  void Read(IPMStream*) override {}
  void Write(IPMStream*) const override {}
  Path path;
};

// Answers null for an invalid node or one of another class, which the adapter's methods test for.
// The pointer leads into the node itself and must not be used after the node is gone.
const Path* pathOf(const NodeID& node) {
  auto* p = dynamic_cast<const PathNode*>(node.Get());
  return p ? &p->path : nullptr;
}

// The hierarchy is computed from the paths alone and nothing is stored: a child's path is its
// parent's with one index added, and the root's is empty.
class TreeTestAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
 public:
  using CPMUnknown::CPMUnknown;
  NodeID_rv GetRootNode() const override { return NodeID(new PathNode({})); }
  NodeID_rv GetParentNode(const NodeID& n) const override {
    const Path* p = pathOf(n);
    // Dropping the last index gives the parent: {1, 2} leads to {1}, and {1} to the root. The root
    // itself has no parent and yields the invalid node.
    return p && !p->empty() ? NodeID(new PathNode(Path(p->begin(), p->end() - 1))) : kInvalidNodeID;
  }
  int32 GetNumChildren(const NodeID& n) const override {
    const Path* p = pathOf(n);
    // Paths of fewer than three indices have three children and those of three are leaves, which
    // makes 3, 9 and 27 nodes on the levels below the root.
    return p && p->size() < 3 ? 3 : 0;
  }
  bool ShouldAddNthChild(const NodeID&, const int32&) const override { return true; }
  NodeID_rv GetNthChild(const NodeID& n, const int32& nth) const override {
    const Path* p = pathOf(n);
    // The bound comes from GetNumChildren, so child 7 of {0} and any child of a leaf are invalid
    // nodes. The path {0, 7} in the tests depends on this.
    if (!p || nth < 0 || nth >= GetNumChildren(n)) return kInvalidNodeID;
    Path child = *p;
    child.push_back(nth);
    return NodeID(new PathNode(child));
  }
  int32 GetChildIndex(const NodeID& parent, const NodeID& n) const override {
    const Path *p = pathOf(parent), *c = pathOf(n);
    // A node one level deeper than the parent answers with its last index: {1, 2} under {1} gives
    // 2. Other depths give -1.
    return p && c && c->size() == p->size() + 1 ? c->back() : -1;
  }
  NodeID_rv GetGenericNodeID() const override { return NodeID(new PathNode({})); }
};
ZHOST_IMPLEMENTATION(TreeTestAdapter, 0xA7BE1);

class TreeTestWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
  IControlView* CreateWidgetForNode(const NodeID&) const override {
    // Every row is made from the same view resource, whatever its node, and GetWidgetTypeForNode
    // therefore names one type for all of them.
    return static_cast<IControlView*>(
        CreateObject(nil, RsrcSpec(LocaleSetting::GetLocale(), PluginID(0xA7B00), kViewRsrcType, kRowRsrc),
                     PMIID(IControlView::kDefaultIID)));
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kRowRsrc); }
  PMReal GetIndentForNode(const NodeID& n) const override {
    const Path* p = pathOf(n);
    // Each level below the first is indented by 10: {1} by 0, {1, 2} by 10 and {1, 2, 2} by 20.
    return p ? 10.0 * double(p->size() - 1) : 0.0;
  }
};
ZHOST_IMPLEMENTATION(TreeTestWidgetMgr, 0xA7BE2);

// The observer of the tree view and of its rows; it only gives its adaptors a start.
class TreeTestObserver : public CObserver {
 public:
  using CObserver::CObserver;
};
ZHOST_IMPLEMENTATION(TreeTestObserver, 0xA7BE3);

std::vector<Path> pathsOf(const NodeIDList& nodes) {
  std::vector<Path> paths;
  // A node that is no PathNode becomes {-1}. Real indices start at 0, so it cannot be mistaken for
  // a path of the tree and a comparison fails visibly.
  for (const NodeID& node : nodes) paths.push_back(pathOf(node) ? *pathOf(node) : Path{-1});
  return paths;
}
}  // namespace

class TreeViewWidgetTest : public UiWidgetsTest {
 protected:
  // The wrapper can be bound only once the dialog is open, and the tree manager is taken from the
  // control it found. changeRoot comes last and reads the tree in, so each test starts with the
  // three closed rows {0}, {1} and {2}.
  void SetUp() override {
    UiWidgetsTest::SetUp();
    inZOLTUIUtils::showDialog(kTreeDialog, false);
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    ASSERT_NE(mgr->GetFrontmostDialog(), nullptr);
    tree.activate(IControlViewIPanelControlDataAdaptor(mgr->GetFrontmostDialog()->GetDialogPanel()));
    ASSERT_NE(tree.getControlView(), nullptr);
    treeMgr = InterfacePtr<ITreeViewMgr>(tree.getControlView(), PMIID(ITreeViewMgr::kDefaultIID));
    tree.changeRoot(false);
  }
  // Lists the rows now shown from top to bottom; nodes under a closed parent are not among them.
  std::vector<Path> rows() const {
    NodeIDList nodes;
    for (int32 i = 0; i < treeMgr->GetRowCount(); ++i) nodes.push_back(treeMgr->GetNthRowNode(i));
    return pathsOf(nodes);
  }
  std::vector<Path> selected() const {
    NodeIDList nodes;
    tree.getSelectedNodes(nodes);
    return pathsOf(nodes);
  }
  inZOLTTreeViewWidget tree{kTree};
  InterfacePtr<ITreeViewMgr> treeMgr;
};

TEST_F(TreeViewWidgetTest, ShowObjectExpandsThePathAndSelectsItsNodeAlone) {
  EXPECT_EQ(tree.getObserverProtocol(), PMIID(0));
  EXPECT_EQ(rows(), (std::vector<Path>{{0}, {1}, {2}}));
  // Node {2} is itself of the foreign type, yet it can be selected by its one-element path. The
  // path {2, 0} further down is refused.
  tree.showObject({2}, true, true);
  EXPECT_EQ(selected(), (std::vector<Path>{{2}})) << "a one-element path is the root's child";
  tree.showObject({1, 2}, true, true);
  EXPECT_EQ(rows(), (std::vector<Path>{{0}, {1}, {1, 0}, {1, 1}, {1, 2}, {2}})) << "only the path opened";
  EXPECT_EQ(selected(), (std::vector<Path>{{1, 2}})) << "the path's node alone";
  tree.showObject({1, 2}, true, false);
  tree.showObject({0, 1}, true, false);
  EXPECT_EQ(selected(), (std::vector<Path>{{1, 2}})) << "revealing without select keeps the selection";
  // An empty path names no node: it changes nothing and logs nothing.
  tree.showObject({}, true, true);
  EXPECT_TRUE(takeAssertions().empty());

  struct Case {
    Path path;
    const char* assertion;
  };
  // Each path fails at a different step: the root has no child 5, {2, 0} lies in the foreign
  // branch, and {0} exists but has no child 7. The second index is printed on failure, so every
  // path here needs two.
  const Case cases[] = {
      {{5, 0}, "(theChild != 0)"},
      {{2, 0}, "(childNode != 0)"},  // not a node of the UI trees
      {{0, 7}, "(theNode != 0)"},
  };
  for (const Case& c : cases) {
    tree.showObject(c.path, true, true);
    EXPECT_EQ(takeAssertions(), std::vector<std::string>{c.assertion}) << c.path[0] << "," << c.path[1];
  }
  // None of the failed paths disturbed the selection made before them.
  EXPECT_EQ(selected(), (std::vector<Path>{{1, 2}}));
}

TEST_F(TreeViewWidgetTest, TheTreeIsRebuiltExpandedEmptiedAndDeselectedThroughItsWrapper) {
  tree.fullyExpandTree();
  // All three levels are open, and the root is not counted as a row.
  EXPECT_EQ(treeMgr->GetRowCount(), 3 + 9 + 27);
  tree.showObject({0, 0, 1}, true, true);
  // With true, the rebuild keeps expansion and selection; the set-up passes false to start from a
  // closed tree.
  tree.changeRoot(true);
  EXPECT_EQ(treeMgr->GetRowCount(), 39) << "the expansion kept";
  EXPECT_EQ(selected(), (std::vector<Path>{{0, 0, 1}}));
  tree.refreshNode(NodeID(new PathNode({0})));
  // In the fully open tree, branch 0 takes rows 0 to 12, {1} is row 13 and {1, 2, 2} is row 25.
  // That is too far down to show without scrolling.
  tree.showNode(NodeID(new PathNode({1, 2, 2})));
  EXPECT_GT(treeMgr->GetFirstShownRow(), 0) << "scrolled to a row far down";
  tree.deselectAll(true);
  EXPECT_TRUE(selected().empty());
  tree.emptyTree();
  EXPECT_EQ(treeMgr->GetRowCount(), 3) << "emptied, the tree reads its top level again, closed";
  EXPECT_TRUE(takeAssertions().empty());

  // A tree view's wrapper on a widget that is no tree view says which part is missing.
  inZOLTTreeViewWidget notATree{WidgetID(0x1)};
  notATree.activate(IControlViewIPanelControlDataAdaptor(
      InterfacePtr<IDialogMgr>(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID))
          ->GetFrontmostDialog()
          ->GetDialogPanel()));
  notATree.fullyExpandTree();
  notATree.deselectAll(true);
  notATree.showObject({0}, true, true);
  EXPECT_EQ(takeAssertions(), (std::vector<std::string>{"treeViewMgr", "tvc", "treeViewController"}));
}

// Binds a text wrapper through each kind of adaptor and looks for a widget that only the right
// panel contains: 0xA7B31 sits in a row, 0x1 in the panel around the tree. A wrong panel would
// therefore leave the wrapper without a control.
TEST_F(TreeViewWidgetTest, EachAdaptorFindsThePanelItsCallerSitsIn) {
  InterfacePtr<IObserver> treeObserver(tree.getControlView(), PMIID(IObserver::kDefaultIID));
  InterfacePtr<IPanelControlData> treeRows(tree.getControlView(), PMIID(IPanelControlData::kDefaultIID));
  // At least one row must exist before the row's observer and its text can be taken from row 0.
  ASSERT_TRUE(treeObserver && treeRows && treeRows->Length() > 0);
  InterfacePtr<IObserver> rowObserver(treeRows->GetWidget(0), PMIID(IObserver::kDefaultIID));
  IControlView* rowText =
      InterfacePtr<IPanelControlData>(treeRows->GetWidget(0), PMIID(IPanelControlData::kDefaultIID))->GetWidget(1);
  ASSERT_TRUE(rowObserver && rowText);

  struct Case {
    const char* what;
    std::function<bool(inZOLTTextWidget&)> bind;  // answers whether the adaptor was valid
    uint32 widget;
    bool found;
  };
  const Case cases[] = {
      {"a row's observer: the row itself",
       [&](inZOLTTextWidget& w) {
         // The adaptor lives only inside this function, while the wrapper is checked after it
         // returns. The control found must therefore stay with the wrapper.
         TreeViewNodeObserverIPanelControlDataAdaptor adaptor(rowObserver.get());
         w.activate(adaptor);
         return adaptor.isValid();
       },
       0xA7B31, true},
      {"the tree's observer: the panel around the tree",
       [&](inZOLTTextWidget& w) {
         MyPanelControlDataAdaptor adaptor(treeObserver.get());
         w.activate(adaptor);
         return adaptor.isValid();
       },
       0x1, true},
      {"an observer on a panel: that panel",
       [&](inZOLTTextWidget& w) {
         // This is the same observer as in the case before, but here the adaptor takes the tree's
         // own panel, so the widget inside a row is found.
         ObserverIPanelControlDataAdaptor adaptor(treeObserver.get());
         w.activate(adaptor);
         return adaptor.isValid();
       },
       0xA7B31, true},
      {"a view without a panel: none",
       [&](inZOLTTextWidget& w) {
         // The row's text has no panel interface. The adaptor is then invalid, and activating with
         // it leaves the wrapper unbound.
         IControlViewIPanelControlDataAdaptor adaptor(rowText);
         w.activate(adaptor);
         return adaptor.isValid();
       },
       0xA7B31, false},
  };
  for (const Case& c : cases) {
    inZOLTTextWidget text{WidgetID(c.widget)};
    EXPECT_EQ(c.bind(text), c.found) << c.what;
    EXPECT_EQ(text.getControlView() != nullptr, c.found) << c.what;
  }
  EXPECT_EQ(takeAssertions(), std::vector<std::string>{"pcd"}) << "only the view without a panel reports";
}

TEST_F(UiWidgetsTest, TheInvalidTransformationsSelectAllBoxChoosesEveryEntryOrNone) {
  // The entries and choices belong to the class and not to a dialog, so they are set before it
  // opens and earlier choices are cleared. One of the two entries is chosen at the start.
  inZOLTUIITDialogController::setEntries({{L"PRICE", L"T1"}, {L"NAME", L"T2"}});
  inZOLTUIITDialogController::unchooseAll();
  inZOLTUIITDialogController::chooseEntry(0);
  inZOLTUIUtils::showDialog(9140, false);
  InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  IDialog* dialog = mgr->GetFrontmostDialog();
  ASSERT_NE(dialog, nullptr);
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<ITriStateControlData> box(panel->FindWidget(WidgetID(0xA7B2E)), PMIID(ITriStateControlData::kDefaultIID));
  InterfacePtr<ITreeViewMgr> treeMgr(panel->FindWidget(WidgetID(0xA7BE0)), PMIID(ITreeViewMgr::kDefaultIID));
  ASSERT_TRUE(box && treeMgr);
  EXPECT_TRUE(box->IsDeselected()) << "cleared when the dialog opens";
  // Had clearing the box at opening counted as a click, the one chosen entry would be gone.
  EXPECT_EQ(inZOLTUIITDialogController::getChosen().size(), 1u) << "clearing the box told no one";

  // The tree is read in and {0} opened, which gives 3 + 3 = 6 rows. The same count after the click
  // shows that the redraw did not close the branch.
  treeMgr->ChangeRoot(false);
  treeMgr->ExpandNode(NodeID(new PathNode({0})));
  using zhost::ui::Step;
  using zhost::ui::Target;
  ASSERT_EQ(run(Step::setChecked(Target::front(), 0xA7B2E, true)), "");
  EXPECT_EQ(inZOLTUIITDialogController::getChosen().size(), 2u);
  EXPECT_EQ(treeMgr->GetRowCount(), 6) << "drawn again with its expansion";
  ASSERT_EQ(run(Step::setChecked(Target::front(), 0xA7B2E, false)), "");
  EXPECT_TRUE(inZOLTUIITDialogController::getChosen().empty());

  // The dialog's handling of the box must not swallow the other buttons' changes, so OK is pressed
  // last.
  ASSERT_EQ(run(Step::press(Target::front(), 0x1)), "");
  EXPECT_EQ(mgr->GetFrontmostDialog(), nullptr) << "OK still closes the dialog";
  EXPECT_TRUE(takeAssertions().empty());
}
