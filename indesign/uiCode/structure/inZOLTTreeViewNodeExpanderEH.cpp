// The expander of a row whose tree loads children on demand (the structure
// and attribute trees): before the host opens a node, its adapter loads the
// children and the tree is told the node changed.
#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/events/inZOLTUIDelegateEH.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "ui/TreeView.h"

class inZOLTTreeViewNodeExpanderEH : public inZOLTUIDelegateEH {
 public:
  using inZOLTUIDelegateEH::inZOLTUIDelegateEH;

  // A missing interface asserts and returns false, and the base class then never sees the click.
  bool LButtonDn(IEvent* e) override {
    InterfacePtr<IBooleanControlData> state(this, PMIID(IBooleanControlData::kDefaultIID));
    if (!state) {
      dtpSoftwareAssert(DTP_SRC, "bcd");
      return false;
    }
    // A selected expander goes straight to the base class, so children are loaded only by a click
    // on one that is not selected.
    if (state->IsSelected()) return inZOLTUIDelegateEH::LButtonDn(e);
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "widgetParent");
      return false;
    }
    // The node ID is kept by a widget above the expander, hence the search through the parents.
    // The query returns a counted reference, which the InterfacePtr releases.
    InterfacePtr<ITreeNodeIDData> nodeData(
        static_cast<ITreeNodeIDData*>(parent->QueryParentFor(PMIID(ITreeNodeIDData::kDefaultIID))));
    if (!nodeData) {
      dtpSoftwareAssert(DTP_SRC, "parentNodeData");
      return false;
    }
    const NodeID node = nodeData->Get();
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(static_cast<ITreeViewHierarchyAdapter*>(
        parent->QueryParentFor(PMIID(ITreeViewHierarchyAdapter::kDefaultIID))));
    // nodeExpanded is reached through the plug-in's own adapter class; the cast gives nil for
    // another adapter and for none.
    auto* ours = dynamic_cast<inZOLTUIIntNodeHierarchyAdaptor*>(adapter.get());
    if (!ours) {
      dtpSoftwareAssert(DTP_SRC, "hierAdaptor");
      return false;
    }
    // The result is 1 when the controller reports loaded children. The tree must hear of them
    // before the base class handles the click, or it would open the node on its old state.
    if (ours->nodeExpanded(node)) {
      InterfacePtr<ITreeViewMgr> manager(adapter.get(), PMIID(ITreeViewMgr::kDefaultIID));
      if (!manager) {
        dtpSoftwareAssert(DTP_SRC, "treeViewMgr");
        return false;
      }
      manager->NodeChanged(node, false);
    }
    return inZOLTUIDelegateEH::LButtonDn(e);
  }
};

ZHOST_IMPLEMENTATION(inZOLTTreeViewNodeExpanderEH, 0xA7B08);
