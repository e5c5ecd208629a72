// The drag source of an attribute tree row: in place mode the selected rows
// are dragged as one place request with one attribute entry per row, in node
// order, under the flavour ZOLT.
#include <algorithm>

#include "HostRegistry.h"
#include "IinZOLTPlaceData.h"
#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"
#include "generic/uiModels/dtpAttrTreeController.h"
#include "generic/uiModels/dtpAttrTreeModel.h"
#include "indesign/uiCode/dnd/inZOLTTreeDDDataExHandler.h"
#include "indesign/uiCode/structure/IinZOLTUIAttribTreeData.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "ui/DragDrop.h"
#include "ui/TreeView.h"

// Works in two steps: WillDrag() decides whether the selected rows may leave the tree, and
// DoAddDragContent() writes them into the ZOLT handler's place record and promises the flavour.
// Both find the tree by walking up from the row's own widget.
class inZOLTAttribTreeViewDragDropSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;

  bool WillDrag(IEvent*) const override {
    InterfacePtr<ITreeViewController> controller(queryTreeController());
    if (!controller) {
      dtpSoftwareAssert(DTP_SRC, "treeController");
      return false;
    }
    InterfacePtr<IinZOLTUIAttribTreeData> data(controller.get(), PMIID(IinZOLTUIAttribTreeData::kDefaultIID));
    if (!data) {
      dtpSoftwareAssert(DTP_SRC, "treeData");
      return false;
    }
    // Outside place mode a drag is refused without an assertion, since that is a normal state of
    // the tree.
    if (!data->isPlaceMode()) return false;
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    dtpAttrTreeFilter filter;
    // fill() sets its filter up with the same flags, so a path is judged here by the same mapping
    // that later resolves it.
    filter.initFlags(false, false);
    for (const NodeID& node : selected) {
      const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
      if (!id) {
        dtpSoftwareAssert(DTP_SRC, "nodeID");
        return false;
      }
      // One row that can't be dragged refuses the whole drag: with three rows selected and one
      // refused, none is dragged.
      if (!filter.canDrag(id->getPath())) return false;
    }
    return true;
  }

  bool DoAddDragContent(IDragDropController* dragController) override {
    triggerPanelUpdate();
    InterfacePtr<IDataExchangeHandler> handler(dragController ? dragController->QueryHandler(kZOLTFlavor) : nil);
    if (!handler) {
      dtpSoftwareAssert(DTP_SRC, "handler");
      return false;
    }
    // The handler may still hold the content of an earlier drag, which must not mix with this one.
    if (!handler->IsEmpty()) handler->Clear();
    InterfacePtr<ITreeViewController> controller(queryTreeController());
    if (!controller) {
      dtpSoftwareAssert(DTP_SRC, "treeController");
      return false;
    }
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    // A failed fill ends here, before a drag item exists, so no flavour is promised for a
    // half-written record.
    if (!selected.empty() && !fill(dragController, handler.get(), controller.get(), selected)) return false;
    IPMDataObject* item = dragController->AddDragItem();
    if (!item) {
      dtpSoftwareAssert(DTP_SRC, "pmDataObject");
      return false;
    }
    // Only the flavour is promised on the item; the content itself is the record that fill() left
    // in the handler.
    item->PromiseFlavor(kZOLTFlavor);
    return true;
  }

 private:
  InterfacePtr<ITreeViewController> queryTreeController() const {
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "widgetParent");
      return InterfacePtr<ITreeViewController>();
    }
    return InterfacePtr<ITreeViewController>(
        static_cast<ITreeViewController*>(parent->QueryParentFor(PMIID(ITreeViewController::kDefaultIID))));
  }

  // The panel is asked for the row by its ID; the answer is not used.
  void triggerPanelUpdate() const {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    InterfacePtr<IWidgetParent> parent(view.get(), PMIID(IWidgetParent::kDefaultIID));
    InterfacePtr<IPanelControlData> panel(
        parent ? static_cast<IPanelControlData*>(parent->QueryParentFor(PMIID(IPanelControlData::kDefaultIID))) : nil);
    if (!panel) {
      dtpSoftwareAssert(DTP_SRC, "pcdAdaptor.getPanelControlData()");
      return;
    }
    panel->FindWidget(view->GetWidgetID());
  }

  // The handler's record: the tree's own, reset, with one entry per node.
  bool fill(IDragDropController* dragController, IDataExchangeHandler* handler, ITreeViewController* controller,
            NodeIDList nodes) {
    // The list was passed by value, so sorting it leaves the caller's selection order alone.
    // Entries are added in the sorted order, whatever order the rows were picked in.
    std::sort(nodes.begin(), nodes.end(), &inZOLTUIIntNodeIDLess);
    InterfacePtr<IinZOLTPlaceData> target(handler, PMIID(IinZOLTPlaceData::kDefaultIID));
    if (!target) {
      dtpSoftwareAssert(DTP_SRC, "inZOLTPlaceData");
      return false;
    }
    InterfacePtr<IinZOLTPlaceData> source(controller, PMIID(IinZOLTPlaceData::kDefaultIID));
    if (!source) {
      dtpSoftwareAssert(DTP_SRC, "srcData");
      return false;
    }
    InterfacePtr<IWidgetParent> treeParent(controller, PMIID(IWidgetParent::kDefaultIID));
    if (!treeParent) {
      dtpSoftwareAssert(DTP_SRC, "treeParent");
      return false;
    }
    InterfacePtr<IPanelControlData> panel(
        static_cast<IPanelControlData*>(treeParent->QueryParentFor(PMIID(IPanelControlData::kDefaultIID))));
    if (!panel) {
      dtpSoftwareAssert(DTP_SRC, "pcd");
      return false;
    }
    // This is a reference into the handler, so every change below is made directly in the record
    // the drag carries.
    dtpPlaceData& placeData = target->getPlaceData();
    // The copy has to come before the reset, or it would bring the tree's old content back. The
    // context ID is read from the source again, so it doesn't depend on what the copy holds by
    // then.
    placeData = source->getPlaceData();
    placeData.resetWithContext(source->getPlaceData().getContextID());
    // The version detail and the list of details are blanked separately, so the drag starts with
    // none taken over from the tree.
    placeData.getVersionDetail() = dtpVersionDetail();
    placeData.getVersionDetails().clear();
    dtpAttrTreeFilter filter;
    filter.initFlags(false, false);
    dtpAttrTreeController& attributes = dtpAttrTreeController::getInstance();
    for (const NodeID& node : nodes) {
      const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
      if (!id) {
        dtpSoftwareAssert(DTP_SRC, "nodeID");
        // Entries added before this point stay in the record, but the handler is not yet set as
        // the drag's source and the caller gives up.
        return false;
      }
      // Rows carry paths as the filter shows them, while the controller works on model paths,
      // hence the conversion. The object reference is left at its default.
      attributes.addNodeToPlaceData(placeData, filter.getRealKey(id->getPath()), dtpZOLTObjectRef());
    }
    // Comes last, so the drag gets the handler as its source only once every node has been added.
    dragController->SetSourceHandler(handler);
    return true;
  }
};

ZHOST_IMPLEMENTATION(inZOLTAttribTreeViewDragDropSource, 0xA7B30);
