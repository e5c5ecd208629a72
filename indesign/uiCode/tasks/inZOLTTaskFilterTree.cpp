// The task filter dialog's tree: one check box per kind of task, on while
// tasks of that kind are shown; ticking a box changes the filter's working
// list at once (the dialog applies or drops it).
#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTaskFilter.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/tasks/inZOLTTaskIDs.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Dialogs.h"

namespace taskIDs = inZOLTTaskIDs;

class inZOLTUITaskFilterTreeViewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;
  int32 getNodeType() const override { return taskIDs::kFilterTreeType; }
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    // The kinds are a flat list under the root; the filter's count gives the rows, so the row's
    // index is also the index for getName, isOn and setOn.
    return path.isRoot() ? dtpTaskFilter::getInstance().getCount() : 0;
  }
};
ZHOST_IMPLEMENTATION(inZOLTUITaskFilterTreeViewHierarchyAdaptor, 0xA7B80);

// Builds and fills the rows: each comes from the same resource, and ApplyNodeIDToWidget gives it
// the name and tick of its kind as the filter holds them at that moment.
class inZOLTUITaskFilterTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID&) const override {
    return static_cast<IControlView*>(CreateObject(
        nil, RsrcSpec(LocaleSetting::GetLocale(), PluginID(taskIDs::kPlugInID), kViewRsrcType, taskIDs::kFilterRowRsrc),
        PMIID(IControlView::kDefaultIID)));
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(taskIDs::kFilterRowType); }
  PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }

  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    if (id->getPath().size() == 1) {
      const unsigned index = unsigned(id->getPath()[0]);
      const dtpTaskFilter& filter = dtpTaskFilter::getInstance();
      InterfacePtr<IPanelControlData> row(widget, PMIID(IPanelControlData::kDefaultIID));
      IControlView* box = row ? row->FindWidget(WidgetID(taskIDs::kFilterBoxWidgetID)) : nil;
      // A missing row panel or box leaves box nil; title and state then come out nil too, and the
      // row is passed on unfilled.
      InterfacePtr<ITextControlData> title(box, PMIID(ITextControlData::kDefaultIID));
      if (title) title->SetString(inZOLTWidgetString(filter.getName(index)), true, false);
      InterfacePtr<ITriStateControlData> state(box, PMIID(ITriStateControlData::kDefaultIID));
      // The final false keeps the change from being broadcast, so filling a row does not return
      // through Update as if the user had ticked the box.
      if (state)
        state->SetState(filter.isOn(index) ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
                        true, false);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }
};
ZHOST_IMPLEMENTATION(inZOLTUITaskFilterTreeViewWidgetMgr, 0xA7B7F);

// Carries a tick from a row back to the filter: AutoAttach subscribes to the row's check box, and
// Update turns its change into setOn for the row's index.
class inZOLTUITaskFilterTreeViewNodeObserver : public CObserver {
 public:
  explicit inZOLTUITaskFilterTreeViewNodeObserver(IPMUnknown* boss)
      : CObserver(boss), box(WidgetID(taskIDs::kFilterBoxWidgetID)) {}

  void AutoAttach() override {
    const TreeViewNodeObserverIPanelControlDataAdaptor row(this);
    // Without a valid row there is no box to observe; AutoDetach makes the same test, so the two
    // stay paired.
    if (row.isValid()) box.attachObserver(row);
  }
  void AutoDetach() override {
    const TreeViewNodeObserverIPanelControlDataAdaptor row(this);
    if (row.isValid()) box.detachObserver(row);
  }

  void Update(const ClassID&, ISubject* theSubject, const PMIID&, void*) override {
    if (!box.isVisible()) return;
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    if (view->GetWidgetID().Get() != taskIDs::kFilterBoxWidgetID) return;
    // The row's index is looked up at each change instead of being stored, since a tree view can
    // reuse a row widget for another node.
    InterfacePtr<ITreeNodeIDData> nodeData(this, PMIID(ITreeNodeIDData::kDefaultIID));
    if (!nodeData) {
      dtpSoftwareAssert(DTP_SRC, "treeNodeData");
      return;
    }
    const NodeID node = nodeData->Get();
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "treeNode");
      return;
    }
    // Passes on the state the box has after the change: ticking the row with path [3] calls
    // setOn(3, true). The root has no index to pass.
    if (!id->getPath().isRoot()) dtpTaskFilter::getInstance().setOn(unsigned(id->getPath()[0]), box.isSelected());
  }

 private:
  inZOLTCheckBoxWidget box;
};
ZHOST_IMPLEMENTATION(inZOLTUITaskFilterTreeViewNodeObserver, 0xA7B81);
