// The attribute tree's hierarchy adapter: the children the view's filter
// shows, with the six groups built from the server on the first request and
// a node's children loaded when it first opens.
#include <algorithm>

#include "HostRegistry.h"
#include "generic/uiModels/dtpAttrTreeController.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/structure/inZOLTAttribTreeWidget.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indesign/uiCode/update/inZOLTUIUpdateDialogController.h"
#include "ui/Dialogs.h"

class inZOLTAttribTreeHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;

  NodeID_rv GetRootNode() const override {
    dtpAttrTreeController::getInstance().getRootPath();
    return NodeID(new inZOLTUIIntNodeID(inZOLTAttribTree::kTreeType, dtpIntPath()));
  }

  int32 getNodeType() const override { return inZOLTAttribTree::kTreeType; }

  std::size_t getNumChildren(const dtpIntPath& path) const override {
    const dtpAttrTreeFilter filter = inZOLTAttribTree::filterOf(this);
    return filter.isValid(path) ? static_cast<std::size_t>(std::max(0, filter.getNode(path).childCount)) : 0;
  }

  int32 nodeExpanded(const NodeID& node) override {
    TreeNodePtr<inZOLTUIIntNodeID> id(node);
    if (!id) return 0;
    const dtpIntPath real = inZOLTAttribTree::filterOf(this).getRealKey(id->getPath());
    const bool loaded = dtpAttrTreeController::getInstance().expandNode(real);
    // A group that loaded its children stops counting as one leaf in the update dialog.
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    InterfacePtr<IDialogController> dialog(
        parent ? static_cast<IDialogController*>(parent->QueryParentFor(PMIID(IDialogController::kDefaultIID))) : nil);
    if (auto* update = dynamic_cast<inZOLTUIUpdateDialogController*>(dialog.get())) update->updateSelectionCount();
    return loaded ? 1 : 0;
  }
};

ZHOST_IMPLEMENTATION(inZOLTAttribTreeHierarchyAdaptor, 0xA7B2E);
