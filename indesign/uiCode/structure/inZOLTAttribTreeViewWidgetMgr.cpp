// Fills an attribute tree row: icon, expander, check box, name, geometry and
// highlight.
#include "HostRegistry.h"
#include "indesign/uiCode/structure/IinZOLTUIAttribTreeData.h"
#include "generic/uiModels/dtpAttrTreeController.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/structure/inZOLTAttribTreeWidget.h"
#include "indesign/uiCode/structure/inZOLTStructureRows.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"

namespace {
constexpr int32 kAttribRowRsrc = 3140;
constexpr uint32 kAttribRowType = 0xA7B4B;
constexpr uint32 kAttribIconWidgetID = 0xA7B07;
constexpr uint32 kAttribCheckBoxWidgetID = 0xA7B4D;
constexpr uint32 kAttribTextWidgetID = 0xA7B4C;

// Moves the widget sideways and keeps its width and height: a frame from 20 to 60 moved to 36 then
// runs from 36 to 76.
void moveAttribRowWidgetLeft(IControlView* widget, PMReal left) {
  PMRect frame = widget->GetFrame();
  frame = PMRect(left, frame.Top(), double(left) + frame.Width(), frame.Bottom());
  widget->SetFrame(frame, true);
}
}  // namespace

// Builds every row from one resource and fills it from the attribute model. The node's path passes
// through the filter to a model path, and the model node found there supplies the name and check
// state.
class inZOLTAttribTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID&) const override { return inZOLTStructureRows::createRow(kAttribRowRsrc); }
  // All nodes share one widget type, so the host may reuse a row for another node. Whatever a node
  // can change must therefore be set again on each fill, including hiding what it doesn't use.
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kAttribRowType); }

  PMReal GetIndentForNode(const NodeID& node) const override { return inZOLTStructureRows::indentForNode(node, DTP_SRC); }

  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    TreeNodePtr<inZOLTUIIntNodeID> id(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    InterfacePtr<IinZOLTUIAttribTreeData> data(this, PMIID(IinZOLTUIAttribTreeData::kDefaultIID));
    if (!data) {
      dtpSoftwareAssert(DTP_SRC, "treeData");
      return false;
    }
    InterfacePtr<ITreeViewController> controller(this, PMIID(ITreeViewController::kDefaultIID));
    if (!controller) {
      dtpSoftwareAssert(DTP_SRC, "treeController");
      return false;
    }
    dtpAttrTreeFilter filter;
    // The flag comes from the tree data, as in inZOLTAttribTree::filterOf(), so a row's path
    // resolves to the node the hierarchy adapter counted.
    filter.initFlags(data->isShowTableAttributes(), false);
    const dtpIntPath real = filter.getRealKey(id->getPath());
    dtpAttrTreeModel& model = dtpAttrTreeModel::getInstance();
    // A path the model doesn't hold leaves the row's widgets as they are; only the base class call
    // at the end still runs.
    if (model.isPresent(real)) {
      dtpAttrTreeController& treeController = dtpAttrTreeController::getInstance();
      IControlView* expander = inZOLTStructureRows::findInRow(widget, kTreeNodeExpanderWidgetID.Get());
      IControlView* icon = inZOLTStructureRows::findInRow(widget, kAttribIconWidgetID);
      IControlView* checkBox = inZOLTStructureRows::findInRow(widget, kAttribCheckBoxWidgetID);
      IControlView* text = inZOLTStructureRows::findInRow(widget, kAttribTextWidgetID);
      const dtpAttrTreeNode& shown = model.getNode(real);

      inZOLTStructureRows::setIconName(widget, kAttribIconWidgetID, treeController.getIcon(real));
      // Place mode is passed on because it can affect whether the node counts as having children.
      inZOLTStructureRows::setVisible(expander, treeController.hasChildren(real, data->isPlaceMode()));
      InterfacePtr<ITriStateControlData> box(checkBox, PMIID(ITriStateControlData::kDefaultIID));
      if (data->isShowCheckBoxes() && checkBox) {
        inZOLTStructureRows::setVisible(checkBox, true);
        // The model's 1 ticked and 2 mixed are the host's selected and mixed.
        static const ITriStateControlData::TriState states[] = {
            ITriStateControlData::kUnselected, ITriStateControlData::kSelected, ITriStateControlData::kUnknown};
        // The range test guards the array index, and a state of 2 picks kUnknown. The box is set
        // only when it differs, and the final false suppresses the change message, which would
        // otherwise reach the row's observer as if the user had clicked.
        if (box && shown.checkState >= 0 && shown.checkState <= 2 && box->GetState() != states[shown.checkState])
          box->SetState(states[shown.checkState], true, false);
        checkBox->Enable(shown.enabled, true);
      } else {
        inZOLTStructureRows::setVisible(checkBox, false);
      }
      inZOLTStructureRows::setText(text, shown.getDisplayText());
      if (expander && icon && text) {
        // The widgets are laid out from left to right, each from the new frame of the one before,
        // so the order matters. With an indent of 16, an expander 12 wide and an icon 16 wide, the
        // icon starts at 28 and the text at 44.
        moveAttribRowWidgetLeft(expander, GetIndentForNode(node));
        moveAttribRowWidgetLeft(icon, expander->GetFrame().Right());
        PMRect frame = text->GetFrame();
        // Only the left edge moves, so the text keeps its right edge and gets narrower as nodes
        // lie deeper.
        frame.Left(icon->GetFrame().Right());
        text->SetFrame(frame, true);
      }
      widget->Hilite(controller->IsSelected(node) ? 1 : 0);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }
};

ZHOST_IMPLEMENTATION(inZOLTAttribTreeViewWidgetMgr, 0xA7B2F);
