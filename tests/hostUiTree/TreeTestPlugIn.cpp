// The test plug-in: hierarchy adapter, widget manager and row observer.
#include "TreeFixture.h"

#include <algorithm>

#include "HostRegistry.h"
#include "IPMStream.h"
#include "ISession.h"
#include "ui/Panels.h"
#include "ui/Resources.h"

namespace hosttree {
// The other node is cast without a check, so it must be a TestNode too. Paths compare index by
// index with the shorter one first, so [0] < [0, 0] < [1]: a parent before its children, as in an
// open tree.
int32 TestNode::Compare(const NodeIDClass* other) const {
  const Path& theirs = static_cast<const TestNode*>(other)->fPath;
  return fPath < theirs ? -1 : fPath == theirs ? 0 : 1;
}

void TestNode::Read(IPMStream* stream) {
  int32 count = 0;
  stream->XferInt32(count);
  // A count from the stream is held between 0 and 64, so a bad number cannot ask for a huge path.
  // The path gets its length first because the loop reads into its elements.
  fPath.assign(size_t(std::max(0, std::min(count, 64))), 0);
  for (int32& index : fPath) stream->XferInt32(index);
}

void TestNode::Write(IPMStream* stream) const {
  // XferInt32 takes a variable it could also write to, so a const node passes copies of its count
  // and indices. [4, 0, 2] goes out as 3, 4, 0, 2, the order Read expects.
  int32 count = int32(fPath.size());
  stream->XferInt32(count);
  for (int32 index : fPath) stream->XferInt32(index);
}

NodeID node(Path path) { return NodeID(new TestNode(std::move(path))); }

std::string nameOf(const Path& path) {
  std::string name = "n";
  // The dot goes before each index but the first; the root's empty path gives just "n".
  for (size_t i = 0; i < path.size(); ++i) name += (i ? "." : "") + std::to_string(path[i]);
  return name;
}

// The host creates the adapter, manager and observers by class id, so a test cannot hand them its
// tree; they all meet at this one object instead. It outlives a test, which is why SetUp puts a
// fresh one in place.
TestTree& tree() {
  static TestTree t;
  return t;
}

namespace {
// Null when the node is invalid or not a TestNode. The path belongs to the node inside n, so the
// pointer must not be used after n is gone.
const Path* pathOf(const NodeID& n) {
  TreeNodePtr<TestNode> ours(n);
  return ours ? &ours->path() : nullptr;
}

class TestAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
 public:
  using CPMUnknown::CPMUnknown;
  NodeID_rv GetRootNode() const override { return node({}); }
  NodeID_rv GetParentNode(const NodeID& n) const override {
    const Path* p = pathOf(n);
    // Dropping the last index gives the parent, [1] for [1, 0]; the root has none and answers the
    // invalid node.
    return p && !p->empty() ? node(Path(p->begin(), p->end() - 1)) : kInvalidNodeID;
  }
  int32 GetNumChildren(const NodeID& n) const override {
    const Path* p = pathOf(n);
    if (!p) return 0;
    // Logged ahead of the endless case, so the order of counting and filling can be checked for
    // any tree.
    tree().steps.push_back("count " + nameOf(*p));
    if (tree().endless) return 1;
    auto found = tree().counts.find(*p);
    return found == tree().counts.end() ? 0 : found->second;
  }
  bool ShouldAddNthChild(const NodeID&, const int32&) const override { return true; }
  NodeID_rv GetNthChild(const NodeID& n, const int32& nth) const override {
    const Path* p = pathOf(n);
    if (!p) return kInvalidNodeID;
    // The index is taken as it comes, without a look at the counts; the caller has to stay below
    // GetNumChildren.
    Path child = *p;
    child.push_back(nth);
    return node(child);
  }
  int32 GetChildIndex(const NodeID& parent, const NodeID& n) const override {
    const Path *p = pathOf(parent), *c = pathOf(n);
    // -1 unless n lies exactly one level below the parent's depth; for [1] and [1, 0] the answer
    // is 0.
    return p && c && c->size() == p->size() + 1 ? c->back() : -1;
  }
  NodeID_rv GetGenericNodeID() const override { return node({}); }
};
ZHOST_IMPLEMENTATION(TestAdapter, 0xE7301);

class TestWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
  IControlView* CreateWidgetForNode(const NodeID&) const override {
    // Counts widgets made, not rows filled, so a test can tell a recycled row from a new one.
    ++tree().created;
    return static_cast<IControlView*>(
        CreateObject(nil, RsrcSpec(LocaleSetting::GetLocale(), PluginID(kPrefix), kViewRsrcType, kRowRsrc),
                     PMIID(IControlView::kDefaultIID)));
  }
  // One type for all nodes lets a row given up by one node serve any other.
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kRowRsrc); }
  bool ApplyNodeIDToWidget(const NodeID& n, IControlView* widget, int32 message) const override {
    const Path* p = pathOf(n);
    if (!p) return false;
    ++tree().applied[nameOf(*p)];
    tree().steps.push_back("apply " + nameOf(*p));
    InterfacePtr<IPanelControlData> row(widget, PMIID(IPanelControlData::kDefaultIID));
    InterfacePtr<ITextControlData> text(row->FindWidget(kRowText), PMIID(ITextControlData::kDefaultIID));
    text->SetString(PMString(nameOf(*p).c_str(), PMString::kDontTranslateDuringCall), true, false);
    // The manager shows the expander, as the plug-ins' managers do.
    const auto& openable = tree().openable;
    // Looked up in the table directly: going through the adapter would add a "count" step and
    // spoil the order the tests compare.
    const auto count = tree().counts.find(*p);
    row->FindWidget(kTreeNodeExpanderWidgetID)
        ->Show(std::find(openable.begin(), openable.end(), *p) != openable.end() || tree().endless ||
               (count != tree().counts.end() && count->second > 0));
    // The left edge is set, not shifted, so a recycled row does not add its new indent to the old
    // one. [1, 0] starts at 10 and top-level rows at 0.
    PMRect frame = widget->GetFrame();
    frame.Left(GetIndentForNode(n));
    widget->SetFrame(frame, false);
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(n, widget, message);
  }
  PMReal GetIndentForNode(const NodeID& n) const override {
    const Path* p = pathOf(n);
    return p ? 10.0 * double(p->size() - 1) : 0.0;
  }
};
ZHOST_IMPLEMENTATION(TestWidgetMgr, 0xE7302);

// Records when rows take and give up their node.
class TestRowObserver : public CObserver {
 public:
  using CObserver::CObserver;
  // The name is read at the moment of the call, so the log also shows that a row has its new node
  // when it attaches and still has the old one when it detaches.
  void AutoAttach() override { tree().observed.push_back("attach " + name()); }
  void AutoDetach() override { tree().observed.push_back("detach " + name()); }

 private:
  std::string name() const {
    InterfacePtr<ITreeNodeIDData> data(this, PMIID(ITreeNodeIDData::kDefaultIID));
    // Kept in a variable because pathOf points into it until the name is made.
    const NodeID n = data ? data->Get() : kInvalidNodeID;
    const Path* p = pathOf(n);
    return p ? nameOf(*p) : "?";
  }
};
ZHOST_IMPLEMENTATION(TestRowObserver, 0xE7303);

// Records the changes of the tree view it is attached to.
class TestSelectionObserver : public CObserver {
 public:
  using CObserver::CObserver;
  void Update(const ClassID& change, ISubject*, const PMIID& protocol, void*) override {
    // The longest text, with two 8-digit numbers, has 31 characters and fits.
    char text[48];
    std::snprintf(text, sizeof text, "change 0x%X on 0x%X", change.Get(), protocol.Get());
    tree().observed.push_back(text);
  }
};
ZHOST_IMPLEMENTATION(TestSelectionObserver, 0xE7304);
}  // namespace

void TreeTest::SetUp() {
  HostTest::SetUp();
  // Done before any panel is shown, so counts and logs of the test before cannot leak into this
  // one.
  tree() = TestTree();
  ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/hostUiTree/resources", PluginID(kPrefix), "hostUiTree",
                                           zhost::linkedResources()),
            "");
}

InterfacePtr<ITreeViewMgr> TreeTest::showTree() {
  InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), PMIID(IPanelMgr::kDefaultIID));
  // An empty pointer tells the test that the panel could not be shown.
  if (!panels->ShowPanelByWidgetID(kPanel)) return {};
  InterfacePtr<IPanelControlData> panel(panels->GetPanelFromWidgetID(kPanel), PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<ITreeViewMgr> mgr(panel->FindWidget(kTree), PMIID(ITreeViewMgr::kDefaultIID));
  if (mgr) (void)mgr->GetRowCount();  // rows are built when first asked for
  return mgr;
}

InterfacePtr<ITreeViewController> TreeTest::controllerOf(ITreeViewMgr* mgr) {
  return InterfacePtr<ITreeViewController>(mgr, PMIID(ITreeViewController::kDefaultIID));
}

std::vector<std::string> TreeTest::shownRows(ITreeViewMgr* mgr) {
  std::vector<std::string> names;
  (void)mgr->GetRowCount();  // rows are built when first asked for
  InterfacePtr<IPanelControlData> rows(mgr, PMIID(IPanelControlData::kDefaultIID));
  // The panel data holds only the rows in view, top to bottom, so a tree of 50 rows gives as many
  // names as fit.
  for (int32 i = 0; rows && i < rows->Length(); ++i) {
    InterfacePtr<ITextControlData> text(
        InterfacePtr<IPanelControlData>(rows->GetWidget(i), PMIID(IPanelControlData::kDefaultIID))->FindWidget(kRowText),
        PMIID(ITextControlData::kDefaultIID));
    names.push_back(text->GetString().GetUTF8String());
  }
  return names;
}
}  // namespace hosttree
