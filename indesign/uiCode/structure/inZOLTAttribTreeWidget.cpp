/*
 * Turns the rows selected in an attribute tree into model paths and asks the controller what they
 * allow. Paths go through a filter made from the tree's own flags, because a row's position in the
 * view can differ from its place in the model. The widget must be activated first: that binds the
 * control view and the place data, which deactivation lets go again.
 */
#include "indesign/uiCode/structure/inZOLTAttribTreeWidget.h"

#include "indesign/uiCode/structure/IinZOLTUIAttribTreeData.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"

namespace inZOLTAttribTree {
dtpAttrTreeFilter filterOf(const IPMUnknown* treeBoss) {
  dtpAttrTreeFilter filter;
  InterfacePtr<IinZOLTUIAttribTreeData> data(treeBoss, PMIID(IinZOLTUIAttribTreeData::kDefaultIID));
  if (!data) dtpSoftwareAssert(DTP_SRC, "treeData");
  // Without tree data both flags are false, so the filter still works after the assertion.
  filter.initFlags(data && data->isShowTableAttributes(), false);
  return filter;
}
}  // namespace inZOLTAttribTree

// An inactive widget does not follow the controller.
void inZOLTAttribTreeWidget::ViewAdaptor::emptyTree() { widget.emptyTree(); }

void inZOLTAttribTreeWidget::ViewAdaptor::changeRoot() { widget.changeRoot(true); }

void inZOLTAttribTreeWidget::activate(const inZOLTPanelControlDataAdaptor& adaptor) {
  // The base class must run first, as it binds the control view queried next.
  inZOLTTreeViewWidget::activate(adaptor);
  InterfacePtr<IinZOLTPlaceData> held(controlView, PMIID(IinZOLTPlaceData::kDefaultIID));
  if (!held) {
    dtpSoftwareAssert(DTP_SRC, "spd");
    return;
  }
  placeData = held;
}

void inZOLTAttribTreeWidget::deactivate() {
  inZOLTTreeViewWidget::deactivate();
  placeData = InterfacePtr<IinZOLTPlaceData>();
}

dtpAttrTreeFilter inZOLTAttribTreeWidget::getFilter() const { return inZOLTAttribTree::filterOf(controlView); }

// True means the list can be relied on, even if it is empty because there is no controller. False
// means a row had a foreign node.
bool inZOLTAttribTreeWidget::selectedRealPaths(std::vector<dtpIntPath>& paths, bool onlyHeld) const {
  paths.clear();
  InterfacePtr<ITreeViewController> controller(controlView, PMIID(ITreeViewController::kDefaultIID));
  if (!controller) return true;
  NodeIDList nodes;
  controller->GetSelectedItems(nodes);
  const dtpAttrTreeFilter filter = getFilter();
  const dtpAttrTreeModel& model = dtpAttrTreeModel::getInstance();
  for (const NodeID& node : nodes) {
    TreeNodePtr<inZOLTUIIntNodeID> id(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      // Paths already collected are dropped, so a caller that ignores the result sees no partial
      // selection.
      paths.clear();
      return false;
    }
    const dtpIntPath real = filter.getRealKey(id->getPath());
    if (!onlyHeld || model.isPresent(real)) paths.push_back(real);
  }
  return true;
}

std::vector<dtpIntPath> inZOLTAttribTreeWidget::getSelectedNodes() const {
  std::vector<dtpIntPath> paths;
  // The result can be ignored, since a failure leaves the list empty.
  selectedRealPaths(paths, true);
  return paths;
}

bool inZOLTAttribTreeWidget::isPriceNumberNeeded() const {
  std::vector<dtpIntPath> paths;
  // One row that needs the number is enough, so an empty selection gives false.
  if (!selectedRealPaths(paths, false)) return false;
  const dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  for (const dtpIntPath& path : paths)
    if (controller.isPriceNumberNeeded(path)) return true;
  return false;
}

bool inZOLTAttribTreeWidget::isReferenceSourceAllowed() const {
  std::vector<dtpIntPath> paths;
  // Every row must agree here. The empty case is refused explicitly, because the loop would
  // otherwise fall through to true.
  if (!selectedRealPaths(paths, false) || paths.empty()) return false;
  const dtpAttrTreeController& controller = dtpAttrTreeController::getInstance();
  for (const dtpIntPath& path : paths)
    if (!controller.isReferenceSourceAllowed(path)) return false;
  return true;
}
