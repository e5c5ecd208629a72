// The two trees of the update dialog: adapters over the item and object-list
// models, the managers that fill a row (expander, icon, text, check box) and
// the row observer through which a tick chooses the items below the row.

#include <algorithm>

#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpDBUpdateModel.h"
#include "generic/uiModels/dtpObjectListUpdateModel.h"
#include "inZOLTUIDBUpdateDialogController.h"
#include "inZOLTUpdateIDs.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/widgets/inZOLTWidget.h"
#include "ui/Resources.h"
#include "ui/TreeView.h"

namespace {
// Model check states (0 none, 1 all, 2 mixed) as tri-states (0, 2, 1).
constexpr int32 kDBUCheckStates[] = {0, 2, 1};

// The state is used directly as an index, so it must be 0, 1 or 2. The last two swap: an
// all-chosen node, 1, gives box state 2, and a mixed node, 2, gives box state 1.
int32 dbuBoxState(int modelState) { return kDBUCheckStates[modelState]; }

// What a row shows, read from the tree's model.
struct DBURow {
  // An empty name hides the icon and moves the text left into the space it frees.
  std::wstring icon;
  // When false, the box is hidden and checkState is not used.
  bool checkable = false;
  // Holds the model's numbering, not the tri-state value; dbuApplyRow converts it when it sets the
  // box.
  int checkState = 0;
  bool hasChildren = false;
  std::wstring text;
};

// Both trees build their rows from this one resource, which is why dbuApplyRow can fill a row of
// either. The cast to IControlView relies on that same interface being the one requested from
// CreateObject.
IControlView* dbuCreateRow(const IPMUnknown* manager) {
  return static_cast<IControlView*>(
      CreateObject(GetDataBase(manager),
                   RsrcSpec(LocaleSetting::GetLocale(), PluginID(0xA7B00), kViewRsrcType, inZOLTUpdateIDs::kDBUpdateRow),
                   PMIID(IControlView::kDefaultIID)));
}

// Indents by 10 for each level below the first: a path of one index gives 0, a path of three gives
// 20. The size is made signed before the subtraction, so an empty path gives -10 instead of
// wrapping to a huge number.
PMReal dbuIndent(const NodeID& node) {
  const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
  if (!id) {
    dtpSoftwareAssert(DTP_SRC, "nodeID");
    return 0.0;
  }
  return 10.0 * double(int32(id->getPath().size()) - 1);
}

// Lays the row out from left to right: the expander takes the indent, the icon is placed from the
// expander, and the text starts at the icon's right edge. Each step reads the position set by the
// one before, so the order must stay.
void dbuApplyRow(const DBURow& row, IControlView* widget, PMReal indent) {
  IControlViewIPanelControlDataAdaptor adaptor(widget);
  inZOLTTextWidget text{inZOLTUpdateIDs::kRowText};
  inZOLTCheckBoxWidget box{inZOLTUpdateIDs::kRowCheckBox};
  inZOLTWidget expander{kTreeNodeExpanderWidgetID};
  inZOLTObjectIconWidget icon{inZOLTUpdateIDs::kRowIcon};
  text.activate(adaptor);
  box.activate(adaptor);
  expander.activate(adaptor);
  icon.activate(adaptor);
  box.setVisible(row.checkable);
  // The state is set only for a visible box; a hidden one may keep the state of a node shown
  // earlier in the same row widget.
  if (row.checkable) box.setState(dbuBoxState(row.checkState), false);
  expander.setVisible(row.hasChildren);
  text.setText(row.text, false);
  expander.moveLeftTo(indent.ToDouble());
  // Both branches set position and visibility, because the tree can reuse a row widget for another
  // node. Without an icon, the hidden widget is put over the expander so that the text moves left
  // with it.
  if (!row.icon.empty()) {
    icon.moveLeftTo(expander.getRight());
    icon.show();
    icon.setIconName(row.icon);
  } else {
    icon.moveLeftTo(expander.getLeft());
    icon.hide();
  }
  text.setLeft(icon.getRight());
}
}  // namespace

// Supplies what differs from the shared path-based adaptor: the node type and the child counts.
// The model is reached through static calls, so the adaptor holds no data and reads the current
// state at each call.
class inZOLTUIDBUpdateTreeViewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;
  int32 getNodeType() const override { return inZOLTUpdateIDs::kItemTreeType; }
  // The cast is to an unsigned type, so the model's count must not be negative.
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    return std::size_t(dtpDBUpdateModel::getNumChildren(path));
  }
};

// The same adaptor over the object-list model; the two trees differ only in the type they report
// and the model they ask.
class inZOLTUIObjectListDBUpdateTreeViewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;
  int32 getNodeType() const override { return inZOLTUpdateIDs::kObjectListTreeType; }
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    return std::size_t(dtpObjectListUpdateModel::getNumChildren(path));
  }
};

class inZOLTUIDBUpdateTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID&) const override { return dbuCreateRow(this); }
  // One widget type serves every node, so a row made for one node can be filled for another, and
  // ApplyNodeIDToWidget has to set every part of it.
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return inZOLTUpdateIDs::kItemTree; }

  // Copies what the model says about the node into a DBURow, lays that out, then lets the base
  // class finish. A node that carries no path is refused with false before the widget is touched.
  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const dtpIntPath& path = id->getPath();
    const dtpDBUpdateModel::Node& modelNode = dtpDBUpdateModel::getNode(path);
    DBURow row;
    row.icon = dtpDBUpdateModel::getNodeIcon(modelNode);
    row.checkable = dtpDBUpdateModel::hasCheckBox(path);
    row.checkState = dtpDBUpdateModel::getChosenState(path);
    // The expander depends on the visible children, so a node whose visible count is 0 gets none.
    row.hasChildren = dtpDBUpdateModel::getVisibleChildCount(modelNode) != 0;
    row.text = dtpDBUpdateModel::getNodeText(modelNode);
    dbuApplyRow(row, widget, GetIndentForNode(node));
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }

  PMReal GetIndentForNode(const NodeID& node) const override { return dbuIndent(node); }
};

class inZOLTUIObjectListDBUpdateTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID&) const override { return dbuCreateRow(this); }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return inZOLTUpdateIDs::kItemTree; }

  // Works like the item tree's version, but looks the path up in the object-list model, so the
  // same path can mean a different node in each tree.
  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const dtpIntPath& path = id->getPath();
    const dtpObjectListUpdateModel::Node& modelNode = dtpObjectListUpdateModel::getNode(path);
    DBURow row;
    row.icon = dtpObjectListUpdateModel::getNodeIcon(modelNode);
    row.checkable = dtpObjectListUpdateModel::hasCheckBox(path);
    row.checkState = dtpObjectListUpdateModel::getChosenState(path);
    // Here the node's own child list decides about the expander; no visible count is involved.
    row.hasChildren = !modelNode.children.empty();
    row.text = dtpObjectListUpdateModel::getNodeText(modelNode);
    dbuApplyRow(row, widget, GetIndentForNode(node));
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }

  PMReal GetIndentForNode(const NodeID& node) const override { return dbuIndent(node); }
};

// Carries a tick from a row to the model and back to the screen: the row's path is stored as
// chosen or not, the whole tree is refreshed, then the dialog recounts. It serves rows of both
// trees and finds out at each change which tree it is in.
class inZOLTUIDBUpdateTreeNodeWidgetObserver : public CObserver {
 public:
  using CObserver::CObserver;

  void AutoAttach() override {
    TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    checkBox.attachObserver(adaptor, PMIID(ITriStateControlData::kDefaultIID));
  }
  // Must name the same interface as AutoAttach, or the attachment made there would not be undone.
  void AutoDetach() override {
    TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
    checkBox.detachObserver(adaptor, PMIID(ITriStateControlData::kDefaultIID));
  }

  void Update(const ClassID&, ISubject* theSubject, const PMIID&, void*) override {
    InterfacePtr<IControlView> changed(theSubject, PMIID(IControlView::kDefaultIID));
    if (!changed) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    // The node ID is read from the row this observer belongs to, not from the changed box, which
    // does not know its node.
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
    if (changed->GetWidgetID() != inZOLTUpdateIDs::kRowCheckBox) return;
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "widgetParent");
      return;
    }
    // The tree is found by walking up the row's parents; the same object then gives the view,
    // whose widget ID tells the trees apart, and the hierarchy adapter.
    InterfacePtr<ITreeViewMgr> manager(
        static_cast<ITreeViewMgr*>(parent->QueryParentFor(PMIID(ITreeViewMgr::kDefaultIID))));
    if (!manager) {
      dtpSoftwareAssert(DTP_SRC, "treeViewMgr");
      return;
    }
    InterfacePtr<IControlView> treeView(manager.get(), PMIID(IControlView::kDefaultIID));
    if (!treeView) {
      dtpSoftwareAssert(DTP_SRC, "treeViewCV");
      return;
    }
    // A mixed box counts as not selected.
    InterfacePtr<ITriStateControlData> box(changed, PMIID(ITriStateControlData::kDefaultIID));
    // A box without the tri-state interface also gives 0.
    const int chosen = box && box->IsSelected() ? 1 : 0;
    // The widget ID selects the model; in a tree with another ID neither model changes.
    if (treeView->GetWidgetID() == inZOLTUpdateIDs::kObjectListTree)
      dtpObjectListUpdateModel::setChosen(id->getPath(), chosen);
    else if (treeView->GetWidgetID() == inZOLTUpdateIDs::kItemTree)
      dtpDBUpdateModel::setChosen(id->getPath(), chosen);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(manager.get(), PMIID(ITreeViewHierarchyAdapter::kDefaultIID));
    if (!adapter) {
      dtpSoftwareAssert(DTP_SRC, "tvha");
      return;
    }
    // Rows above and below follow the models.
    manager->NodeChanged(adapter->GetRootNode(), true);
    // The recount comes last because it reads both models, which must already hold the new choice.
    // If the dialog is of another class, the choice stays stored and only the count is left as it
    // was.
    InterfacePtr<IDialogController> dialog(
        static_cast<IDialogController*>(parent->QueryParentFor(PMIID(IDialogController::kDefaultIID))));
    if (auto* controller = dynamic_cast<inZOLTUIDBUpdateDialogController*>(dialog.get()))
      controller->updateSelectionCount();
    else
      dtpSoftwareAssert(DTP_SRC, "dialogController");
  }

 private:
  inZOLTCheckBoxWidget checkBox{inZOLTUpdateIDs::kRowCheckBox};
};

ZHOST_IMPLEMENTATION(inZOLTUIDBUpdateTreeViewHierarchyAdaptor, 0xA7B38);
ZHOST_IMPLEMENTATION(inZOLTUIObjectListDBUpdateTreeViewHierarchyAdaptor, 0xA7B6D);
ZHOST_IMPLEMENTATION(inZOLTUIDBUpdateTreeViewWidgetMgr, 0xA7B36);
ZHOST_IMPLEMENTATION(inZOLTUIObjectListDBUpdateTreeViewWidgetMgr, 0xA7B6C);
ZHOST_IMPLEMENTATION(inZOLTUIDBUpdateTreeNodeWidgetObserver, 0xA7B39);
