/*
 * Shows a hierarchy as a scrolling list of row widgets and lets scripted steps work it as a user
 * would. The tree's state object reads the adapter into a flat list of rows, then sync gives
 * widgets to those in view. Controller and manager change selection, expansion or scroll position
 * in that shared state and call refresh when rows must be read again, or sync when they need not.
 * Clicks, the steps and the drawing code reach the same state through interfaces on the tree or by
 * climbing from a row to its parents.
 */
#include "ui/TreeView.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "ISession.h"
#include "ui/Colours.h"
#include "ui/EventHandler.h"
#include "ui/Snapshot.h"
#include "ui/UIInternal.h"

const NodeID kInvalidNodeID;

// Clones the other's node instead of sharing it; assigning an invalid id leaves this one invalid
// too.
NodeID& NodeID::operator=(const NodeID& other) {
  if (this != &other) fNode.reset(other.fNode ? other.fNode->Clone() : nullptr);
  return *this;
}

int32 NodeID::Compare(const NodeID& other) const {
  // An id without a node sorts before one with a node, and two without are equal: valid against
  // invalid gives 1 - 0 = 1, invalid against invalid gives 0.
  if (!fNode || !other.fNode) return int32(fNode != nullptr) - int32(other.fNode != nullptr);
  NodeType a = fNode->GetNodeType(), b = other.fNode->GetNodeType();
  if (a != b) return a < b ? -1 : 1;
  // Reached only when both types are equal, so a node type's own Compare is given a node that
  // reports the same type.
  return fNode->Compare(other.fNode.get());
}

// Sets the expander to match the node's open state and leaves the rest of the row alone. A row
// without an expander counts as success.
bool CTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32) const {
  InterfacePtr<IPanelControlData> row(widget, PMIID(IPanelControlData::kDefaultIID));
  IControlView* expander = row ? row->FindWidget(kTreeNodeExpanderWidgetID) : nil;
  if (!expander) return true;
  // Whether the expander shows is the widget manager's: rows whose children
  // load when opened count none until then.
  InterfacePtr<ITreeViewMgr> mgr(this, PMIID(ITreeViewMgr::kDefaultIID));
  InterfacePtr<IBooleanControlData> open(expander, PMIID(IBooleanControlData::kDefaultIID));
  if (open && mgr && mgr->IsNodeExpanded(node))
    open->Select(true, false);
  else if (open)
    open->Deselect(true, false);
  return true;
}

IPMUnknown* CreateObject(IDataBase*, const RsrcSpec& spec, const PMIID& interfaceID) {
  const zhost::ui::LayoutSpec* layout = zhost::ui::findLayout(spec.GetPluginID(), spec.GetRsrcID());
  if (!layout) return nil;
  std::string error;
  InterfacePtr<IControlView> view(zhost::ui::createLayout(*layout, &error));
  if (!view) {
    std::fprintf(stderr, "%s: layout %d cannot be built: %s\n", zhost::programName(), spec.GetRsrcID(), error.c_str());
    return nil;
  }
  if (!spec.GetInitiallyVisible()) view->Hide();
  // The caller gets a reference of its own from this query; the one held by the local pointer ends
  // with the function.
  return view->QueryInterface(interfaceID);
}

namespace zhost::ui {
IDialog* findOpenDialog(int32 rsrc);

namespace {
constexpr uint32 kTreeViewStateIID = 0x7FC01;
constexpr uint32 kTreeExpanderIID = 0x7FC02;
constexpr uint32 kTreeViewControllerImpl = 0x7FC20;
constexpr uint32 kTreeViewMgrImpl = 0x7FC21;
constexpr uint32 kTreeNodeIDDataImpl = 0x7FC22;
constexpr uint32 kTreeViewStateImpl = 0x7FC23;
constexpr uint32 kTreeExpanderImpl = 0x7FC25;
constexpr uint32 kPanelMenuDataImpl = 0x7FC26;
// A hierarchy deeper than this, or with more rows, is cut there (an adapter
// answering a cycle would otherwise never end).
constexpr int32 kMaxDepth = 256;
// Also the size of the expanded set at which expandBelow stops going further down.
constexpr size_t kMaxRows = 1000000;

// Tells which node a row widget stands for. sync sets it before the row is filled and attachTo
// clears it when the widget goes to the pool, so an invalid node means the widget is no row at
// present.
class TreeNodeIDDataImpl final : public CPMUnknown<ITreeNodeIDData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(const NodeID& node) override { fNode = node; }
  NodeID_rv Get() const override { return fNode; }

 private:
  NodeID fNode;
};

class PanelMenuDataImpl final : public CPMUnknown<IPanelMenuData> {
 public:
  using CPMUnknown::CPMUnknown;
  void SetMenuName(const PMString& menuPath) override { fName = menuPath; }
  PMString GetMenuName() const override { return fName; }

 private:
  PMString fName;
};

// Marks the expander class (and the plug-ins' classes derived from it).
class ITreeExpander : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = kTreeExpanderIID;
};
// Has no methods: drawTreePart recognises an expander by the mere presence of this interface.
class TreeExpanderImpl final : public CPMUnknown<ITreeExpander> {
 public:
  using CPMUnknown::CPMUnknown;
};

// Everything a tree view knows: its rows, expansion, selection and widgets.
class ITreeViewState : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = kTreeViewStateIID;
  // Rows are a flat list, parents before their children, and the root itself has no row. A root
  // with an open A (children A1 and A2) and a B gives A, A1, A2, B with depths 0, 1, 1, 0.
  struct Row {
    NodeID node;
    int32 depth = 0;
  };
  // A row that has a widget. It keeps its own copy of the node, because the rows may be read again
  // while the old widgets are still to be matched.
  struct Shown {
    int32 row = 0;
    NodeID node;
    WidgetID type;
    InterfacePtr<IControlView> widget;
  };
  struct Data {
    bool built = false;
    // Set while sync runs, which makes a nested sync return at once.
    bool syncing = false;
    NodeID root;
    // May hold nodes that have no row: closing a parent leaves its open descendants here, so they
    // come back open with it.
    std::set<NodeID> expanded;
    NodeIDList selection;  // in the order selected
    std::vector<Row> rows;
    // May be out of range until the next sync, which clamps it.
    int32 firstRow = 0;
    // The first row of each node, made when first asked after the rows changed.
    std::map<NodeID, int32> rowOfNode;
    bool rowsIndexed = false;
    // -1 when the node has no row.
    int32 rowOf(const NodeID& node) {
      if (!rowsIndexed) {
        rowOfNode.clear();
        // emplace keeps an entry that is already there, so a node found at rows 2 and 7 answers 2.
        for (size_t i = 0; i < rows.size(); ++i) rowOfNode.emplace(rows[i].node, int32(i));
        rowsIndexed = true;
      }
      auto found = rowOfNode.find(node);
      return found == rowOfNode.end() ? -1 : found->second;
    }
    // Drops the index; the next rowOf builds it again from the rows as they stand then.
    void rowsChanged() {
      rowsIndexed = false;
      rowOfNode.clear();
    }
    std::vector<Shown> shown;
    // Widgets free for reuse, without a node or parent. sync takes from here before it asks the
    // widget manager for a new one.
    std::multimap<uint32, InterfacePtr<IControlView>> pool;  // by widget type
    // Measured once per widget type and kept when the root changes or the tree is cleared.
    std::map<uint32, double> heights;                        // of a row, by widget type
  };
  virtual Data& data() = 0;
  // Builds the rows from the root the first time it is asked.
  virtual void ensureBuilt() = 0;
  virtual void changeRoot(bool keepExpansion) = 0;
  // Reads the rows again and fills the shown widgets of the dirty rows (all when allDirty).
  virtual void refresh(const std::set<NodeID>& dirty, bool allDirty, int32 message) = 0;
  // The same without reading the rows again.
  virtual void sync(const std::set<NodeID>& dirty, bool allDirty, int32 message) = 0;
  // With redraw, a tree that is shown reads its rows again at once.
  virtual void clear(bool redraw) = 0;
  virtual void notifySelection() = 0;
};

class TreeViewStateImpl final : public CPMUnknown<ITreeViewState> {
 public:
  using CPMUnknown::CPMUnknown;
  Data& data() override { return fData; }

  void ensureBuilt() override {
    if (!fData.built) changeRoot(false);
  }

  void changeRoot(bool keepExpansion) override {
    // Set before the adapter is asked, so a call that comes back through stateOf does not start
    // building again.
    fData.built = true;
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
    fData.root = adapter ? adapter->GetRootNode() : kInvalidNodeID;
    // Keeping the expansion also keeps the selection and the scroll position; the selection is
    // then reduced to nodes that still have a row, without a notification.
    if (!keepExpansion) {
      fData.expanded.clear();
      fData.selection.clear();
      fData.firstRow = 0;
    }
    refresh({}, true, 0);
    if (keepExpansion) {
      // Nodes that lost their row leave the selection.
      std::set<NodeID> present;
      for (const Row& row : fData.rows) present.insert(row.node);
      std::erase_if(fData.selection, [&](const NodeID& n) { return !present.count(n); });
    }
  }

  void clear(bool redraw) override {
    // An emptied tree counts as built. Otherwise the next stateOf would fill it again from the
    // adapter.
    fData.built = true;
    fData.root = NodeID();
    fData.expanded.clear();
    fData.selection.clear();
    fData.rows.clear();
    fData.rowsChanged();
    fData.firstRow = 0;
    // With no rows left, this sends the shown widgets back to the pool and detaches their
    // observers.
    sync({}, true, 0);
    // Drawn again, a shown tree shows the adapter's nodes as they are now.
    InterfacePtr<IControlView> self(this, PMIID(IControlView::kDefaultIID));
    if (redraw && self && self->IsVisible(true)) changeRoot(false);
  }

  void refresh(const std::set<NodeID>& dirty, bool allDirty, int32 message) override {
    readRows();
    sync(dirty, allDirty, message);
  }

  // Sends the message through the tree's own subject, with the controller as the changed object.
  // Callers that make several changes call this once at the end.
  void notifySelection() override {
    InterfacePtr<ISubject> subject(this, PMIID(ISubject::kDefaultIID));
    InterfacePtr<ITreeViewController> controller(this, PMIID(ITreeViewController::kDefaultIID));
    if (subject) subject->Change(kTreeSelectionChangedMessage, PMIID(ITreeViewController::kDefaultIID), controller.get());
  }

 private:
  void readRows() {
    fData.rows.clear();
    fData.rowsChanged();
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
    // Starts below the root, whose children have depth 0. Without an adapter or a valid root the
    // list stays empty.
    if (adapter && fData.root.IsValid()) addChildren(adapter.get(), fData.root, 0);
  }

  // Adds the children of one node and goes down into those that are expanded, so a closed node
  // costs one row however much lies below it. Depths 0 to 255 get rows; a call for depth 256
  // writes the message and returns.
  void addChildren(ITreeViewHierarchyAdapter* adapter, const NodeID& parent, int32 depth) {
    if (depth >= kMaxDepth) {
      std::fprintf(stderr, "%s: tree view rows deeper than %d levels are left out\n", programName(), kMaxDepth);
      return;
    }
    const int32 count = adapter->GetNumChildren(parent);
    // The row limit is tested for each child, so once it is reached the loops of the outer levels
    // end as well.
    for (int32 i = 0; i < count && fData.rows.size() < kMaxRows; ++i) {
      // The index counts the adapter's children including those left out: if child 1 is refused,
      // the next one asked for is still child 2.
      if (!adapter->ShouldAddNthChild(parent, i)) continue;
      NodeID child = adapter->GetNthChild(parent, i);
      if (!child.IsValid()) continue;
      fData.rows.push_back({child, depth});
      // The child itself: the rows may move while its children are added.
      if (fData.expanded.count(child)) addChildren(adapter, child, depth + 1);
    }
  }

  // Going to the pool, the observer detaches first, while the node and the parent are still in
  // place for it to read; the node is cleared after that.
  void attachTo(Shown& s, bool attach) {
    InterfacePtr<IObserver> observer(s.widget, PMIID(IObserver::kDefaultIID));
    InterfacePtr<ITreeNodeIDData> nodeData(s.widget, PMIID(ITreeNodeIDData::kDefaultIID));
    if (attach) {
      if (observer) observer->AutoAttach();
    } else {
      if (observer) observer->AutoDetach();
      if (nodeData) nodeData->Set(kInvalidNodeID);
    }
  }

  // Gives the rows in view their widgets: a row keeps its widget while its node
  // and widget type stay; other widgets go back to the pool, observers detached,
  // and serve the rows that came into view. Rows of one widget type have the
  // height of the first widget made for it.
  void sync(const std::set<NodeID>& dirty, bool allDirty, int32 message) override {
    // The widget manager, the adapter and the observers are called below and may call back into
    // the tree. A nested call returns here, so the lists being rearranged are not changed under
    // the outer one.
    if (fData.syncing) return;
    fData.syncing = true;
    InterfacePtr<ITreeViewWidgetMgr> mgr(this, PMIID(ITreeViewWidgetMgr::kDefaultIID));
    InterfacePtr<IControlView> self(this, PMIID(IControlView::kDefaultIID));
    const PMRect frame = self ? self->GetFrame() : PMRect();
    const double height = double(frame.Height()), width = double(frame.Width());
    // With 10 rows a first row of 12 becomes 9 and one of -3 becomes 0. An empty tree gives 0.
    fData.firstRow = std::clamp(fData.firstRow, 0, std::max(0, int32(fData.rows.size()) - 1));
    // The rows that fit, the first one always.
    std::vector<Shown> plan;
    double y = 0;
    // Without a widget manager the plan stays empty, so the code below that uses it for planned
    // rows is not reached.
    for (int32 r = fData.firstRow; mgr && r < int32(fData.rows.size()); ++r) {
      const NodeID& node = fData.rows[size_t(r)].node;
      const WidgetID type = mgr->GetWidgetTypeForNode(node);
      auto known = fData.heights.find(type.Get());
      if (known == fData.heights.end()) {
        InterfacePtr<IControlView> first(mgr->CreateWidgetForNode(node));
        // The height stays unknown, so the row gets no place in this pass and the next sync tries
        // again.
        if (!first) continue;
        known = fData.heights.emplace(type.Get(), double(first->GetFrame().Height())).first;
        // The widget made for measuring is not wasted: it waits in the pool and can be taken for a
        // row further down in this same pass.
        fData.pool.emplace(type.Get(), std::move(first));
      }
      // In a frame 100 high with rows of 30, rows end at 30, 60 and 90; the fourth would end at
      // 120 and is left out. The second test lets in a first row taller than the frame, so
      // scrolling to a row can show it.
      if (y + known->second > height && r > fData.firstRow) break;
      plan.push_back({r, node, type, {}});
      y += known->second;
    }
    // A row is filled once the tree asked how many children its node has
    // (whether it can open); adapters that load children lazily load them then.
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
    auto fill = [&](const Shown& s) {
      if (adapter) adapter->GetNumChildren(s.node);
      mgr->ApplyNodeIDToWidget(s.node, s.widget, message);
    };
    std::vector<Shown> old = std::move(fData.shown);
    fData.shown.clear();
    for (Shown& o : old) {
      // The test for an empty widget stops two old rows from claiming the same place when a node
      // occurs twice.
      auto keep = std::find_if(plan.begin(), plan.end(),
                               [&](const Shown& p) { return !p.widget && p.node == o.node && p.type == o.type; });
      if (keep != plan.end()) {
        // The observer stays attached and the node stays set, so a row that remains in view does
        // not go through detaching and attaching on each scroll.
        keep->widget = std::move(o.widget);
        continue;
      }
      // Detaching comes before the parent is removed, so the observer can still reach the tree
      // through it.
      attachTo(o, false);
      InterfacePtr<IWidgetParent> parent(o.widget, PMIID(IWidgetParent::kDefaultIID));
      if (parent) parent->SetParent(nil);
      fData.pool.emplace(o.type.Get(), std::move(o.widget));
    }
    y = 0;
    for (Shown& s : plan) {
      const bool fresh = !s.widget;
      if (fresh) {
        if (auto pooled = fData.pool.find(s.type.Get()); pooled != fData.pool.end()) {
          s.widget = std::move(pooled->second);
          fData.pool.erase(pooled);
        } else {
          s.widget = InterfacePtr<IControlView>(mgr->CreateWidgetForNode(s.node));
        }
        // Skipped without moving y, so the next row closes the gap.
        if (!s.widget) continue;
      }
      // Known for each planned row, since the plan takes in a type only after its height is found
      // or measured.
      const double rowHeight = fData.heights[s.type.Get()];
      // The widget manager indents what a row shows (the row itself or its
      // expander); a row it keeps keeps the left edge it was given.
      const double left = fresh ? 0.0 : std::min(double(s.widget->GetFrame().Left()), width);
      s.widget->SetFrame(PMRect(left, y, width, y + rowHeight), false);
      y += rowHeight;
      if (fresh) {
        // A row is the tree view's child before it is filled and attached.
        InterfacePtr<IWidgetParent> parent(s.widget, PMIID(IWidgetParent::kDefaultIID));
        if (parent) parent->SetParent(GetBossObject());
        InterfacePtr<ITreeNodeIDData> nodeData(s.widget, PMIID(ITreeNodeIDData::kDefaultIID));
        // The node is set before the row is filled and its observer attached, because both may
        // read it from the widget.
        if (nodeData) nodeData->Set(s.node);
        fill(s);
        attachTo(s, true);
      } else if (allDirty || dirty.count(s.node)) {
        // A kept row still shows its old content, so it is filled again only when its node is
        // dirty or everything is.
        fill(s);
      }
      fData.shown.push_back(std::move(s));
    }
    // The tree view's children are the rows shown, in order.
    if (WidgetData* d = widgetData(this)) {
      // Rebuilt from nothing, since kept widgets may have changed places and pooled ones must no
      // longer count as children.
      d->children.clear();
      for (Shown& s : fData.shown) {
        d->children.push_back(s.widget);
        InterfacePtr<IWidgetParent> parent(s.widget, PMIID(IWidgetParent::kDefaultIID));
        if (parent) parent->SetParent(GetBossObject());
      }
      ++d->invalidates;
    }
    // There is no return between setting this flag and here. One added in between would have to
    // clear it, or later syncs would do nothing.
    fData.syncing = false;
  }

  Data fData;
};

// Asking for the state through here builds the rows on first use, so the controller and manager
// methods that use it need no check of their own.
InterfacePtr<ITreeViewState> stateOf(const IPMUnknown* part) {
  InterfacePtr<ITreeViewState> state(part, PMIID(ITreeViewState::kDefaultIID));
  if (state) state->ensureBuilt();
  return state;
}

class TreeViewControllerImpl final : public CPMUnknown<ITreeViewController> {
 public:
  using CPMUnknown::CPMUnknown;
  void Select(const NodeID& node, bool invalidate, bool notify) override {
    auto state = stateOf(this);
    // Adds to the selection without replacing it. A node already selected is left alone, which
    // keeps the list free of duplicates and sends no needless notification.
    if (!state || !node.IsValid() || IsSelected(node)) return;
    state->data().selection.push_back(node);
    changed(*state, {node}, invalidate, notify);
  }
  void SelectAll(bool invalidate, bool notify) override {
    auto state = stateOf(this);
    if (!state) return;
    bool any = false;
    // The set makes the test for each row quick, while the list keeps the order: nodes selected
    // before stay in front and new ones follow in row order. Nodes below a closed parent have no
    // row and are not added.
    std::set<NodeID> selected(state->data().selection.begin(), state->data().selection.end());
    for (const auto& row : state->data().rows)
      if (selected.insert(row.node).second) {
        state->data().selection.push_back(row.node);
        any = true;
      }
    if (any) changed(*state, {}, invalidate, notify, true);
  }
  void Deselect(const NodeID& node, bool invalidate, bool notify) override {
    auto state = stateOf(this);
    if (!state || !IsSelected(node)) return;
    std::erase(state->data().selection, node);
    changed(*state, {node}, invalidate, notify);
  }
  void DeselectAll(bool invalidate, bool notify) override {
    auto state = stateOf(this);
    if (!state || state->data().selection.empty()) return;
    // Copied before clearing, because the rows of these nodes must be filled again to lose their
    // highlight.
    std::set<NodeID> was(state->data().selection.begin(), state->data().selection.end());
    state->data().selection.clear();
    changed(*state, was, invalidate, notify);
  }
  bool IsSelected(const NodeID& node) const override {
    auto state = stateOf(this);
    if (!state) return false;
    auto& s = state->data().selection;
    return std::find(s.begin(), s.end(), node) != s.end();
  }
  void GetSelectedItems(NodeIDList& items) const override {
    auto state = stateOf(this);
    items = state ? state->data().selection : NodeIDList();
  }
  void GetSelectedItemsDisplayOrdered(NodeIDList& items) const override {
    items.clear();
    auto state = stateOf(this);
    if (!state) return;
    // With rows A, B, C and the selection C, X, A, where X lies in a closed parent, the result is
    // A, C, X: nodes with a row in row order, then the rest in the order selected. Erasing a match
    // also keeps a node with two rows from appearing twice.
    NodeIDList rest = state->data().selection;
    for (const auto& row : state->data().rows) {
      auto found = std::find(rest.begin(), rest.end(), row.node);
      if (found == rest.end()) continue;
      items.push_back(row.node);
      rest.erase(found);
    }
    items.insert(items.end(), rest.begin(), rest.end());
  }

 private:
  // The rows of the nodes whose state changed are filled again (their highlight).
  void changed(ITreeViewState& state, const std::set<NodeID>& nodes, bool invalidate, bool notify, bool all = false) {
    // Fills rows without reading the hierarchy again, since a selection does not change which rows
    // there are.
    if (invalidate) state.sync(nodes, all, 0);
    if (notify) state.notifySelection();
  }
};

class TreeViewMgrImpl final : public CPMUnknown<ITreeViewMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  void ChangeRoot(bool keepExpansion) override {
    // Asks for the state directly and not through stateOf, which would first build a tree that is
    // about to be built again.
    InterfacePtr<ITreeViewState> state(this, PMIID(ITreeViewState::kDefaultIID));
    if (state) state->changeRoot(keepExpansion);
  }
  void ClearTree(bool invalidate) override {
    InterfacePtr<ITreeViewState> state(this, PMIID(ITreeViewState::kDefaultIID));
    if (state) state->clear(invalidate);
  }
  void NodeChanged(const NodeID& node, bool recursive, int32 message) override {
    auto state = stateOf(this);
    if (!state) return;
    auto& d = state->data();
    // The root has no row of its own, so a change to it, or to no particular node, reads the rows
    // again and fills what is shown.
    if (!node.IsValid() || node == d.root) {
      state->refresh({}, true, message);
      return;
    }
    std::set<NodeID> dirty = {node};
    if (recursive) {
      // Rows of its descendants as they stand now and after reading again.
      collectBelow(d, node, dirty);
      state->refresh({}, false, message);
      collectBelow(d, node, dirty);
    }
    state->refresh(dirty, false, message);
  }
  void ExpandNode(const NodeID& node, bool recursive, bool) override { setExpanded(node, recursive, true); }
  void CollapseNode(const NodeID& node, bool recursive, bool) override { setExpanded(node, recursive, false); }
  // Tells whether the node was opened, not whether it has children or a row in view.
  bool IsNodeExpanded(const NodeID& node) const override {
    auto state = stateOf(this);
    return state && state->data().expanded.count(node);
  }
  void ScrollToNode(const NodeID& node, ScrollMode mode) override {
    auto state = stateOf(this);
    if (!state) return;
    auto& d = state->data();
    int32 row = rowOf(d, node);
    // A node below a closed parent has no row. Nothing scrolls then, and the parents are not
    // opened.
    if (row < 0) return;
    // The number of rows the last sync showed serves as the page size. With 4 shown, bringing row
    // 9 to the bottom starts at 9 - 4 + 1 = 6, which shows 6 to 9.
    const int32 shown = std::max(1, int32(d.shown.size()));
    if (mode == kScrollToTop)
      d.firstRow = row;
    else if (mode == kScrollToBottom)
      d.firstRow = std::max(0, row - shown + 1);
    else if (row < d.firstRow)
      d.firstRow = row;
    else if (row >= d.firstRow + shown)
      d.firstRow = row - shown + 1;
    else
      return;
    state->sync({}, false, 0);
    // Rows are not all of one height: scroll on until the row is shown.
    while (mode != kScrollToTop && !isShown(d, row) && d.firstRow < row) {
      ++d.firstRow;
      state->sync({}, false, 0);
    }
  }
  int32 GetRowCount() const override {
    auto state = stateOf(this);
    return state ? int32(state->data().rows.size()) : 0;
  }
  NodeID_rv GetNthRowNode(int32 row) const override {
    auto state = stateOf(this);
    if (!state || row < 0 || row >= int32(state->data().rows.size())) return kInvalidNodeID;
    return state->data().rows[size_t(row)].node;
  }
  int32 GetFirstShownRow() const override {
    auto state = stateOf(this);
    return state ? state->data().firstRow : 0;
  }
  void ScrollToRow(int32 row) override {
    auto state = stateOf(this);
    if (!state) return;
    // Stored as given; sync brings a value outside the rows back into range.
    state->data().firstRow = row;
    state->sync({}, false, 0);
  }
  IControlView* QueryWidgetFromNode(const NodeID& node) const override {
    auto state = stateOf(this);
    if (!state) return nil;
    for (auto& s : state->data().shown)
      if (s.node == node) {
        // The reference is for the caller, who must release it; the steps do so by holding the
        // result in an InterfacePtr. A row scrolled out of view has no widget and gives nil.
        s.widget->AddRef();
        return s.widget.get();
      }
    return nil;
  }

 private:
  static int32 rowOf(ITreeViewState::Data& d, const NodeID& node) { return d.rowOf(node); }
  static bool isShown(ITreeViewState::Data& d, int32 row) {
    return std::any_of(d.shown.begin(), d.shown.end(), [&](auto& s) { return s.row == row; });
  }
  static void collectBelow(ITreeViewState::Data& d, const NodeID& node, std::set<NodeID>& into) {
    int32 row = rowOf(d, node);
    if (row < 0) return;
    // As parents come before their children, the descendants are the rows that follow with a
    // greater depth. With depths 0, 1, 2, 1, 0 row 0 has rows 1 to 3 below it, and row 1 has only
    // row 2.
    for (size_t i = size_t(row) + 1; i < d.rows.size() && d.rows[i].depth > d.rows[size_t(row)].depth; ++i)
      into.insert(d.rows[i].node);
  }

  void setExpanded(const NodeID& node, bool recursive, bool expand) {
    auto state = stateOf(this);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
    if (!state || !adapter || !node.IsValid()) return;
    auto& d = state->data();
    std::set<NodeID> dirty = {node};
    if (expand) {
      d.expanded.insert(node);
      if (recursive) expandBelow(adapter.get(), d, node, 0, dirty);
    } else {
      // Without recursive, only this node is closed; open nodes below it stay in the set and show
      // again when it is reopened.
      d.expanded.erase(node);
      if (recursive) {
        // Every expanded node with this node up its parents.
        for (auto it = d.expanded.begin(); it != d.expanded.end();) {
          bool below = false;
          NodeID up = adapter->GetParentNode(*it);
          for (int32 depth = 0; up.IsValid() && depth < kMaxDepth && !below; ++depth) {
            below = up == node;
            up = adapter->GetParentNode(up);
          }
          if (below) {
            // Copied into dirty before the erase, which makes the iterator's node unusable; erase
            // then returns the next one to look at.
            dirty.insert(*it);
            it = d.expanded.erase(it);
          } else {
            ++it;
          }
        }
      }
    }
    state->refresh(dirty, false, 0);
  }

  void expandBelow(ITreeViewHierarchyAdapter* adapter, ITreeViewState::Data& d, const NodeID& node, int32 depth,
                   std::set<NodeID>& dirty) {
    if (depth >= kMaxDepth || d.expanded.size() >= kMaxRows) return;
    const int32 count = adapter->GetNumChildren(node);
    for (int32 i = 0; i < count; ++i) {
      NodeID child = adapter->GetNthChild(node, i);
      // A child without children has nothing to open and stays out of the set.
      if (!child.IsValid() || adapter->GetNumChildren(child) <= 0) continue;
      d.expanded.insert(child);
      dirty.insert(child);
      expandBelow(adapter, d, child, depth + 1, dirty);
    }
  }
};

// The expander's standard handler: a click opens or closes the row's node.
class TreeNodeExpanderEventHandler final : public CEventHandler {
 public:
  using CEventHandler::CEventHandler;
  bool LButtonDn(IEvent*) override {
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) return false;
    // The node is found on the nearest parent that has one, which is the row, and the manager
    // further up on the tree view. Outside a tree the click is not handled.
    InterfacePtr<ITreeNodeIDData> nodeData(
        static_cast<ITreeNodeIDData*>(parent->QueryParentFor(PMIID(ITreeNodeIDData::kDefaultIID))));
    InterfacePtr<ITreeViewMgr> mgr(static_cast<ITreeViewMgr*>(parent->QueryParentFor(PMIID(ITreeViewMgr::kDefaultIID))));
    if (!nodeData || !mgr) return false;
    // Copied, since opening or closing runs sync, which may clear or replace the node kept by the
    // row.
    NodeID node = nodeData->Get();
    if (!node.IsValid()) return false;
    if (mgr->IsNodeExpanded(node))
      mgr->CollapseNode(node);
    else
      mgr->ExpandNode(node);
    return true;
  }
};

// ---- The driver's steps on trees ----

std::string hex(uint32 n) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", n);
  return text;
}

// The texts a row shows, depth first.
void rowTexts(IControlView* view, std::vector<std::string>& texts) {
  // A hidden widget is skipped together with its children, so a step cannot name a row by a text
  // that is not showing.
  if (!view->IsVisible(false)) return;
  InterfacePtr<ITextControlData> text(view, PMIID(ITextControlData::kDefaultIID));
  if (text && !text->GetString().IsEmpty()) texts.push_back(text->GetString().GetUTF8String());
  InterfacePtr<IPanelControlData> children(view, PMIID(IPanelControlData::kDefaultIID));
  for (int32 i = 0; children && i < children->Length(); ++i) rowTexts(children->GetWidget(i), texts);
}

// A tree view found by the step's target and widget; failure set when none.
InterfacePtr<ITreeViewMgr> treeOf(const Step& step, std::string& failure) {
  IControlView* root = nil;
  if (step.target.kind == Target::kPanel) {
    root = shownPanel(step.target.id);
  } else {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    IDialog* dialog = !mgr ? nil
                      : step.target.kind == Target::kFrontDialog ? mgr->GetFrontmostDialog()
                                                                 : findOpenDialog(step.target.id);
    root = dialog ? dialog->GetDialogPanel() : nil;
  }
  const std::string where = step.describe() + ": ";
  if (!root) {
    failure = where + (step.target.kind == Target::kPanel ? "the panel is not shown" : "the dialog is not open");
    return {};
  }
  InterfacePtr<IPanelControlData> panel(root, PMIID(IPanelControlData::kDefaultIID));
  IControlView* view = panel ? panel->FindWidget(WidgetID(step.widget)) : nil;
  const std::string name = "widget " + hex(step.widget);
  // The first reason found is the one reported: missing, hidden, disabled, then not a tree.
  if (!view)
    failure = where + name + " is missing";
  else if (!view->IsVisible(true))
    failure = where + name + " is hidden";
  else if (!view->IsEnabled(true))
    failure = where + name + " is disabled";
  InterfacePtr<ITreeViewMgr> mgr(view, PMIID(ITreeViewMgr::kDefaultIID));
  if (view && failure.empty() && !mgr) failure = where + name + " is no tree view";
  // The text doubles as the result, so callers must pass it in empty; a leftover message would
  // make a good tree look like a failure.
  return failure.empty() ? mgr : InterfacePtr<ITreeViewMgr>();
}

// The row named by a text it shows, or by its number when the text is empty.
// Rows are read where they are shown; the tree scrolls page by page to read
// rows scrolled away.
int32 findRow(ITreeViewMgr* mgr, const std::string& name, int32 number) {
  // A number outside the rows gives -1, as does a name that is not found. The name must equal a
  // whole text of the row, not part of one.
  if (name.empty()) return number >= 0 && number < mgr->GetRowCount() ? number : -1;
  auto shownRow = [&]() -> int32 {
    InterfacePtr<IPanelControlData> rows(mgr, PMIID(IPanelControlData::kDefaultIID));
    for (int32 i = 0; rows && i < rows->Length(); ++i) {
      std::vector<std::string> texts;
      rowTexts(rows->GetWidget(i), texts);
      if (std::find(texts.begin(), texts.end(), name) == texts.end()) continue;
      InterfacePtr<ITreeNodeIDData> node(rows->GetWidget(i), PMIID(ITreeNodeIDData::kDefaultIID));
      // The search starts at the first shown row, since a widget in view cannot stand for an
      // earlier one.
      for (int32 row = mgr->GetFirstShownRow(); node && row < mgr->GetRowCount(); ++row)
        if (mgr->GetNthRowNode(row) == node->Get()) return row;
    }
    return -1;
  };
  // Looks at what is in view first, so a row already shown is found without scrolling.
  int32 found = shownRow();
  const int32 start = mgr->GetFirstShownRow();
  for (int32 first = 0; found < 0 && first < mgr->GetRowCount();) {
    mgr->ScrollToRow(first);
    found = shownRow();
    InterfacePtr<IPanelControlData> rows(mgr, PMIID(IPanelControlData::kDefaultIID));
    // Moves on by the rows just shown: with 10 rows and 4 to a page it reads from 0, 4 and 8. The
    // minimum of 1 keeps the loop moving when nothing is shown.
    first += std::max(1, rows ? rows->Length() : 1);
  }
  // A failed search puts the scroll position back; a successful one leaves the tree at the page
  // where the row was found.
  if (found < 0) mgr->ScrollToRow(start);
  return found;
}

// A line break at the end adds no extra line, but an empty line in the middle comes out as an
// empty name, which findRow takes as a request by number.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string rowName(const Step& step) {
  return step.text.empty() ? "row " + std::to_string(step.value) : "row \"" + step.text + "\"";
}

// Opens or closes a row as a user does: a click on its expander.
std::string expandStep(const Step& step, bool expand) {
  std::string failure;
  auto mgr = treeOf(step, failure);
  if (!mgr) return failure;
  int32 row = findRow(mgr.get(), step.text, step.value);
  if (row < 0) return step.describe() + ": no " + rowName(step);
  NodeID node = mgr->GetNthRowNode(row);
  // A row already in the wanted state is a success and gets no click, since a click would turn it
  // round.
  if (mgr->IsNodeExpanded(node) == expand) return "";
  // Only rows in view have widgets, so the row is brought there before its expander is looked for.
  mgr->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
  InterfacePtr<IControlView> widget(mgr->QueryWidgetFromNode(node));
  InterfacePtr<IPanelControlData> parts(widget, PMIID(IPanelControlData::kDefaultIID));
  IControlView* expander = parts ? parts->FindWidget(kTreeNodeExpanderWidgetID) : nil;
  if (!expander || !expander->IsVisible(false)) return step.describe() + ": " + rowName(step) + " has no expander";
  // The click lands in the middle of the frame: edges 2 and 14 give 8.
  PMRect f = expander->GetFrame();
  PMPoint centre((double(f.Left()) + double(f.Right())) / 2, (double(f.Top()) + double(f.Bottom())) / 2);
  for (IEvent::EventType type : {IEvent::kLButtonDn, IEvent::kLButtonUp}) {
    IEvent e(type, centre);
    dispatchEvent(expander, e);
  }
  // The row's node again: the click may have read the rows anew.
  int32 again = findRow(mgr.get(), step.text, step.value);
  // Judges the result by the tree's state, so a handler that ignored the click is reported as a
  // failure.
  if (again < 0 || mgr->IsNodeExpanded(mgr->GetNthRowNode(again)) != expand)
    return step.describe() + ": " + rowName(step) + (expand ? " did not open" : " did not close");
  return "";
}

std::string selectStep(const Step& step) {
  std::string failure;
  auto mgr = treeOf(step, failure);
  if (!mgr) return failure;
  InterfacePtr<ITreeViewController> controller(mgr, PMIID(ITreeViewController::kDefaultIID));
  NodeIDList nodes;
  std::vector<std::string> names = step.text.empty() ? std::vector<std::string>{""} : lines(step.text);
  // Finds the rows of all names before touching the selection, so a missing one leaves it as it
  // was. Nodes are kept and not widgets, because the search may scroll and hand the widgets to
  // other rows.
  for (const std::string& name : names) {
    int32 row = findRow(mgr.get(), name, step.value);
    if (row < 0) return step.describe() + ": no " + (name.empty() ? "row " + std::to_string(step.value) : "row \"" + name + "\"");
    nodes.push_back(mgr->GetNthRowNode(row));
  }
  // These changes are silent, so observers get a single message below, once the selection is
  // complete.
  controller->DeselectAll(true, false);
  for (const NodeID& node : nodes) controller->Select(node, true, false);
  // There is at least one node here: an empty text gives one name, and a text with content gives
  // one or more lines.
  mgr->ScrollToNode(nodes.back(), ITreeViewMgr::kScrollIntoView);
  InterfacePtr<ITreeViewState> state(mgr, PMIID(ITreeViewState::kDefaultIID));
  state->notifySelection();
  return "";
}

std::string scrollStep(const Step& step) {
  std::string failure;
  auto mgr = treeOf(step, failure);
  if (!mgr) return failure;
  // The minimum of 1 lets row 0 pass in an empty tree.
  if (step.value < 0 || step.value >= std::max(1, mgr->GetRowCount()))
    return step.describe() + ": no row " + std::to_string(step.value);
  mgr->ScrollToRow(step.value);
  return "";
}

// A click on a row's widget (value 0 left, 1 double, 2 right), to its handler.
std::string clickRowStep(const Step& step) {
  std::string failure;
  auto mgr = treeOf(step, failure);
  if (!mgr) return failure;
  // The number -1 makes an empty text fail, so this step needs a text to find its row.
  int32 row = findRow(mgr.get(), step.text, -1);
  if (row < 0) return step.describe() + ": no " + rowName(step);
  NodeID node = mgr->GetNthRowNode(row);
  mgr->ScrollToNode(node, ITreeViewMgr::kScrollIntoView);
  InterfacePtr<IControlView> widget(mgr->QueryWidgetFromNode(node));
  if (!widget) return step.describe() + ": " + rowName(step) + " is not shown";
  PMRect f = widget->GetFrame();
  PMPoint centre((double(f.Left()) + double(f.Right())) / 2, (double(f.Top()) + double(f.Bottom())) / 2);
  const IEvent::EventType down = step.value == 2 ? IEvent::kRButtonDn : IEvent::kLButtonDn;
  const IEvent::EventType up = step.value == 2 ? IEvent::kRButtonUp : IEvent::kLButtonUp;
  for (IEvent::EventType type : {down, up}) {
    IEvent e(type, centre);
    dispatchEvent(widget, e);
  }
  // A double click follows a full left click: button down, button up, then the double click event.
  if (step.value == 1) {
    IEvent e(IEvent::kDoubleClick, centre);
    dispatchEvent(widget, e);
  }
  return "";
}
}  // namespace

// A click on a tree's row: the row's node becomes the selection, or, with
// add, joins it (a selected node leaves it); one notification.
bool selectTreeRow(IControlView* row, bool add) {
  InterfacePtr<ITreeNodeIDData> nodeData(row, PMIID(ITreeNodeIDData::kDefaultIID));
  InterfacePtr<IWidgetParent> parent(row, PMIID(IWidgetParent::kDefaultIID));
  const NodeID node = nodeData ? nodeData->Get() : kInvalidNodeID;
  // A widget without a valid node is not a row in use, and the click is left to the caller.
  if (!node.IsValid() || !parent) return false;
  InterfacePtr<ITreeViewController> controller(
      static_cast<ITreeViewController*>(parent->QueryParentFor(PMIID(ITreeViewController::kDefaultIID))));
  InterfacePtr<ITreeViewState> state(controller, PMIID(ITreeViewState::kDefaultIID));
  if (!controller || !state) return false;
  if (add && controller->IsSelected(node)) {
    controller->Deselect(node, true, false);
  } else {
    // A plain click empties the selection first, so clicking the one selected row selects it again
    // and still sends its message.
    if (!add) controller->DeselectAll(true, false);
    controller->Select(node, true, false);
  }
  state->notifySelection();
  return true;
}

// Rows and expanders in pictures: a selected row on the selection colour (16)
// (its widgets draw the hilite its widget manager gave the row); an expander
// as a triangle pointing right (closed) or down (open). False for other widgets.
bool drawTreePart(SnapshotPort& port, IControlView* view, const PMRect& r, double ink, bool& selectedRow) {
  // A tree nobody asked yet builds its rows for the picture.
  if (InterfacePtr<ITreeViewState> tree(view, PMIID(ITreeViewState::kDefaultIID)); tree) {
    tree->ensureBuilt();
    return false;
  }
  InterfacePtr<ITreeNodeIDData> nodeData(view, PMIID(ITreeNodeIDData::kDefaultIID));
  if (nodeData && nodeData->Get().IsValid()) {
    InterfacePtr<IWidgetParent> parent(view, PMIID(IWidgetParent::kDefaultIID));
    InterfacePtr<ITreeViewController> controller(
        parent ? static_cast<ITreeViewController*>(parent->QueryParentFor(PMIID(ITreeViewController::kDefaultIID))) : nil);
    // Written only for row widgets; for others the caller's value stays as it was.
    selectedRow = controller && controller->IsSelected(nodeData->Get());
    if (selectedRow) {
      RealAGMColor selection;
      InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), PMIID(IInterfaceColors::kDefaultIID));
      if (colours) colours->GetRealRGBForUIColor(16, selection);
      port.fillRGB(r, selection.red, selection.green, selection.blue);
    }
    return true;
  }
  InterfacePtr<IPMUnknown> expander(view, PMIID(ITreeExpander::kDefaultIID));
  if (!expander) return false;
  InterfacePtr<IBooleanControlData> open(view, PMIID(IBooleanControlData::kDefaultIID));
  const double cx = (double(r.Left()) + double(r.Right())) / 2, cy = (double(r.Top()) + double(r.Bottom())) / 2;
  // Around a centre of (10, 10) the open triangle has its corners at (6, 8), (14, 8) and (10, 13),
  // the closed one at (8, 6), (8, 14) and (13, 10).
  if (open && open->IsSelected()) {
    port.line(PMPoint(cx - 4, cy - 2), PMPoint(cx + 4, cy - 2), ink);
    port.line(PMPoint(cx - 4, cy - 2), PMPoint(cx, cy + 3), ink);
    port.line(PMPoint(cx + 4, cy - 2), PMPoint(cx, cy + 3), ink);
  } else {
    port.line(PMPoint(cx - 2, cy - 4), PMPoint(cx - 2, cy + 4), ink);
    port.line(PMPoint(cx - 2, cy - 4), PMPoint(cx + 3, cy), ink);
    port.line(PMPoint(cx - 2, cy + 4), PMPoint(cx + 3, cy), ink);
  }
  return true;
}

// Opens nothing on screen: it notes the path and the place, for example "Name at 12.5,40", in a
// list that menusPoppedUp returns.
void popUpMenu(const PMString& menuPath, const PMPoint& where) {
  char at[64];
  std::snprintf(at, sizeof at, " at %g,%g", double(where.X()), double(where.Y()));
  uiState().menusPoppedUp.push_back(menuPath.GetUTF8String() + at);
}

// Registers the implementations, then the classes built from them, then the interface names and
// the driver's steps. The button class must be known by this time, because the expander is made
// from its interfaces.
void registerTreeViewClasses() {
  registerHostImplementations({
      {kTreeViewControllerImpl, "TreeViewController", &makeImpl<TreeViewControllerImpl>},
      {kTreeViewMgrImpl, "TreeViewMgr", &makeImpl<TreeViewMgrImpl>},
      {kTreeNodeIDDataImpl, "TreeNodeIDData", &makeImpl<TreeNodeIDDataImpl>},
      {kTreeViewStateImpl, "TreeViewState", &makeImpl<TreeViewStateImpl>},
      {kTreeNodeExpanderEventHandlerImpl.Get(), "TreeNodeExpanderEventHandler",
       &makeImpl<TreeNodeExpanderEventHandler>},
      {kTreeExpanderImpl, "TreeExpander", &makeImpl<TreeExpanderImpl>},
      {kPanelMenuDataImpl, "PanelMenuData", &makeImpl<PanelMenuDataImpl>},
  });
  HostRegistry& r = HostRegistry::instance();
  r.registerClass({kTreeViewWidgetBoss,
                   "",
                   {{PMIID(ITreeViewController::kDefaultIID), ImplementationID(kTreeViewControllerImpl)},
                    {PMIID(ITreeViewMgr::kDefaultIID), ImplementationID(kTreeViewMgrImpl)},
                    {PMIID(kTreeViewStateIID), ImplementationID(kTreeViewStateImpl)}},
                   true},
                  "host");
  r.registerClass(
      {kPalettePanelBoss, "", {{PMIID(IPanelMenuData::kDefaultIID), ImplementationID(kPanelMenuDataImpl)}}, true},
      "host");
  r.registerClass(
      {kRowPanelBoss, "", {{PMIID(ITreeNodeIDData::kDefaultIID), ImplementationID(kTreeNodeIDDataImpl)}}, true}, "host");
  // The expander: a button with a handler of its own.
  auto expander = r.interfacesOf(kButtonWidgetBoss);
  // Changes a copy of the button's interface list, so ordinary buttons keep their own event
  // handler.
  for (auto& [iid, impl] : expander)
    if (iid == PMIID(IEventHandler::kDefaultIID)) impl = kTreeNodeExpanderEventHandlerImpl;
  expander.push_back({PMIID(ITreeExpander::kDefaultIID), ImplementationID(kTreeExpanderImpl)});
  r.registerClass({kTreeNodeExpanderWidgetBoss, "kTreeNodeExpanderWidgetBoss", expander}, "host");
  r.registerName(IDKind::kInterface, ITreeViewController::kDefaultIID, "IID_ITREEVIEWCONTROLLER", "host");
  r.registerName(IDKind::kInterface, ITreeViewMgr::kDefaultIID, "IID_ITREEVIEWMGR", "host");
  r.registerName(IDKind::kInterface, ITreeNodeIDData::kDefaultIID, "IID_ITREENODEIDDATA", "host");
  r.registerName(IDKind::kInterface, ITreeViewHierarchyAdapter::kDefaultIID, "IID_ITREEVIEWHIERARCHYADAPTER", "host");
  r.registerName(IDKind::kInterface, ITreeViewWidgetMgr::kDefaultIID, "IID_ITREEVIEWWIDGETMGR", "host");
  r.registerName(IDKind::kInterface, IPanelMenuData::kDefaultIID, "IID_IPANELMENUDATA", "host");
  // Opening and closing share one function; the flag gives the state the row must have at the end.
  Driver::registerStep("expand tree row", [](const Step& s) { return expandStep(s, true); });
  Driver::registerStep("collapse tree row", [](const Step& s) { return expandStep(s, false); });
  Driver::registerStep("select tree rows", &selectStep);
  Driver::registerStep("scroll tree", &scrollStep);
  Driver::registerStep("click tree row", &clickRowStep);
}
}  // namespace zhost::ui

namespace zhost::testing {
std::vector<std::string> menusPoppedUp() { return ui::uiState().menusPoppedUp; }
}  // namespace zhost::testing
