// The observer of an attribute tree row: ticking its check box ticks the
// node and everything below it, and the whole tree is drawn again.
#include "HostRegistry.h"
#include "generic/uiModels/dtpAttrTreeController.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/structure/inZOLTStructureRows.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/update/inZOLTUIUpdateDialogController.h"
#include "ui/Dialogs.h"
#include "ui/TreeView.h"

namespace {
// The same ID as the check box that the row's widget manager shows, hides and sets.
constexpr uint32 kRowCheckBoxWidgetID = 0xA7B4D;
constexpr uint32 kRowCheckBoxProtocol = 0x62B;
}  // namespace

// Listens to the row's check box between AutoAttach() and AutoDetach(). A change goes from the box
// to the controller, then to the tree view for redrawing, and last to the update dialog if the
// tree sits in one.
class inZOLTAttribTreeViewObserver : public CObserver {
 public:
  using CObserver::CObserver;

  void AutoAttach() override {
    // The box is remembered so that AutoDetach() releases the very widget attached here and
    // Update() can recognise it.
    checkBox = inZOLTStructureRows::findInRow(rowView(), kRowCheckBoxWidgetID);
    InterfacePtr<ISubject> subject(checkBox, PMIID(ISubject::kDefaultIID));
    if (subject) subject->AttachObserver(this, PMIID(kRowCheckBoxProtocol), GetAttachIID());
  }

  void AutoDetach() override {
    InterfacePtr<ISubject> subject(checkBox, PMIID(ISubject::kDefaultIID));
    // AutoAttach() attaches nothing when the box or its subject is missing, so the attachment is
    // tested before it is undone.
    if (subject && subject->IsAttached(this, PMIID(kRowCheckBoxProtocol), GetAttachIID()))
      subject->DetachObserver(this, PMIID(kRowCheckBoxProtocol), GetAttachIID());
    // With the pointer cleared, a late Update() returns at its first test.
    checkBox = nil;
  }

  void Update(const ClassID&, ISubject* theSubject, const PMIID&, void*) override {
    // Trees without check boxes keep the widget in the row but hide it, and a hidden box must not
    // change the model.
    if (!checkBox || !checkBox->IsVisible(false)) return;
    InterfacePtr<IControlView> view(theSubject, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    if (view.get() != checkBox) return;
    InterfacePtr<ITreeNodeIDData> nodeData(this, PMIID(ITreeNodeIDData::kDefaultIID));
    if (!nodeData) {
      dtpSoftwareAssert(DTP_SRC, "treeNodeData");
      return;
    }
    const NodeID node = nodeData->Get();
    TreeNodePtr<inZOLTUIIntNodeID> id(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "treeNode");
      return;
    }
    dtpAttrTreeFilter filter;
    // The first flag is fixed on and not read from the tree data, so the path is resolved as in a
    // tree that shows the table attributes.
    filter.initFlags(true, false);
    InterfacePtr<ITriStateControlData> box(checkBox, PMIID(ITriStateControlData::kDefaultIID));
    // The box already has its new state when the message arrives. Without a tri-state interface
    // the node counts as unticked.
    dtpAttrTreeController::getInstance().setCheckState(filter.getRealKey(id->getPath()), box && box->IsSelected());

    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "widgetParent");
      return;
    }
    InterfacePtr<ITreeViewMgr> manager(
        static_cast<ITreeViewMgr*>(parent->QueryParentFor(PMIID(ITreeViewMgr::kDefaultIID))));
    if (!manager) {
      dtpSoftwareAssert(DTP_SRC, "treeViewMgr");
      return;
    }
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(manager.get(), PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
    if (!adapter) {
      dtpSoftwareAssert(DTP_SRC, "tvha");
      return;
    }
    // The model must be changed before this call, because the rows are filled from it. Redrawing
    // starts at the root since one tick can alter the state of many rows.
    manager->NodeChanged(adapter->GetRootNode(), true);
    InterfacePtr<IDialogController> dialog(
        static_cast<IDialogController*>(parent->QueryParentFor(PMIID(IDialogController::kDefaultIID))));
    // A missing dialog is asserted but doesn't stop the code: the cast of a null pointer gives
    // null and the count is skipped.
    if (!dialog) dtpSoftwareAssert(DTP_SRC, "dialogController");
    // The update dialog counts the ticked leaves.
    if (auto* update = dynamic_cast<inZOLTUIUpdateDialogController*>(dialog.get())) update->updateSelectionCount();
  }

 private:
  IControlView* rowView() const {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    return view.get();
  }

  IControlView* checkBox = nil;
};

ZHOST_IMPLEMENTATION(inZOLTAttribTreeViewObserver, 0xA7B31);
