// The publication tree's host side: the stored tree mode, the adapter over
// the publication tree model, the expander that loads children before a node
// opens, the observer that prepares the controller and the row manager.
#include "HostRegistry.h"
#include "IPMStream.h"
#include "IinZOLTUIPublicationTreeData.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "generic/uiModels/dtpPublicationTreeController.h"
#include "generic/uiModels/dtpPublicationTreeModel.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPublicationViewIDs.h"
#include "inZOLTPublicationViewUtils.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/events/inZOLTUIDelegateEH.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/structure/inZOLTStructureRows.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/TreeView.h"

namespace pvtIDs = inZOLTPublicationViewIDs;

namespace {
// The mode stored on the boss; 0 without one.
int32_t pvtTreeModeOf(const IPMUnknown* boss) {
  // The query goes to the boss of the caller, so the adapter and the row manager each need the
  // mode data on their own boss; without it they work in mode 0.
  InterfacePtr<IinZOLTUIPublicationTreeData> data(boss, PMIID(IinZOLTUIPublicationTreeData::kDefaultIID));
  return data ? data->getTreeMode() : 0;
}
}  // namespace

// Keeps the mode in the host's database with the boss, so it outlives the widget object.
class inZOLTUIPublicationTreeDataPersist : public CPMUnknown<IinZOLTUIPublicationTreeData> {
 public:
  using CPMUnknown::CPMUnknown;
  void setTreeMode(int16 mode) override {
    // An unchanged mode must not mark the object as modified.
    if (mode == treeMode) return;
    // Has to come before the assignment: the host is told of the change while the old value still
    // stands.
    PreDirty();
    treeMode = mode;
  }
  int16 getTreeMode() const override { return treeMode; }
  // One call serves reading and writing, depending on the stream, so this line alone defines the
  // stored form: a single 16-bit number.
  void ReadWrite(IPMStream* stream, ImplementationID) override { stream->XferInt16(treeMode); }

 private:
  int16 treeMode = 0;
};

// Answers the host's questions about the tree from the controller and the model. Node IDs carry a
// path of integers as the view counts it; getModelPath turns it into the model's path for the
// stored mode, and a path it rejects counts as a node without children.
class inZOLTPublicationTreeViewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;

  NodeID_rv GetRootNode() const override {
    // Loads the root while connected, with its children.
    dtpPublicationTreeController::getInstance().ensureRootLoaded();
    // Asked after the load, so that the root's children can be counted as soon as the host has the
    // node.
    return inZOLTUIIntNodeHierarchyAdaptor::GetRootNode();
  }

  NodeID_rv GetNthChild(const NodeID& parent, const int32& nth) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(parent);
    // Also catches an index the host still holds from before the children changed; the count is
    // taken anew on each call.
    if (!id || nth < 0 || std::size_t(nth) >= getNumChildren(id->getPath())) return kInvalidNodeID;
    return inZOLTUIIntNodeHierarchyAdaptor::GetNthChild(parent, nth);
  }

  int32 GetChildIndex(const NodeID& parent, const NodeID& child) const override {
    const int32 index = inZOLTUIIntNodeHierarchyAdaptor::GetChildIndex(parent, child);
    // A negative index from the base class means not found and is passed on as it is.
    if (index < 0) return index;
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(parent);
    // With a parent the model does not know, the index falls back to 0 instead of a position among
    // children that are not there.
    return id && dtpPublicationTreeModel::getInstance().isValid(id->getPath()) ? index : 0;
  }

  // Loads the children of a node about to open. Returns 1 when loadChildren reports success, which
  // tells the expander to refresh the node, and 0 when the path has no place in the model or
  // loadChildren reports false.
  int32 nodeExpanded(const NodeID& node) override {
    dtpIntPath path = inZOLTUIIntNodeID::of(node)->getPath();
    const int32_t mode = pvtTreeModeOf(this);
    dtpPublicationTreeController& controller = dtpPublicationTreeController::getInstance();
    // Rewrites the path in place, so loadChildren gets the model's path and not the view's.
    if (!controller.getModelPath(path, mode)) return 0;
    return controller.loadChildren(path, mode) ? 1 : 0;
  }

  // One type per adapter boss, so that nodes of two trees never compare equal.
  int32 getNodeType() const override { return int32(::GetUID(this).Get()); }

  std::size_t getNumChildren(const dtpIntPath& path) const override {
    const int32_t mode = pvtTreeModeOf(this);
    // A copy, because getModelPath changes its argument and the caller's path is the view's.
    dtpIntPath modelPath = path;
    dtpPublicationTreeController& controller = dtpPublicationTreeController::getInstance();
    if (!controller.getModelPath(modelPath, mode)) return 0;
    // A negative count becomes 0 before the cast; as an unsigned size, -1 would turn into a huge
    // number of children.
    return std::size_t(std::max(0, controller.getNumChildren(modelPath, mode)));
  }
};

// Sits on the arrow of a row and makes sure the children are loaded before the host's own handler
// opens the node.
class inZOLTPublicationTreeViewNodeExpanderEH : public inZOLTUIDelegateEH {
 public:
  using inZOLTUIDelegateEH::inZOLTUIDelegateEH;

  bool LButtonDn(IEvent* e) override {
    InterfacePtr<IBooleanControlData> state(this, PMIID(IBooleanControlData::kDefaultIID));
    if (!state) {
      dtpSoftwareAssert(DTP_SRC, "bcd");
      return false;
    }
    // Selected means the node is already open, so this click closes it and nothing needs loading.
    if (state->IsSelected()) return inZOLTUIDelegateEH::LButtonDn(e);
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "widgetParent");
      return false;
    }
    // The arrow itself does not know its node. The search goes up through the widget's parents:
    // the row holds the node ID, the tree further up holds the adapter.
    InterfacePtr<ITreeNodeIDData> nodeData(
        static_cast<ITreeNodeIDData*>(parent->QueryParentFor(PMIID(ITreeNodeIDData::kDefaultIID))));
    if (!nodeData) {
      dtpSoftwareAssert(DTP_SRC, "parentNodeData");
      return false;
    }
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(static_cast<ITreeViewHierarchyAdapter*>(
        parent->QueryParentFor(PMIID(ITreeViewHierarchyAdapter::kDefaultIID))));
    // nodeExpanded is called through the plug-in's own base class, so another kind of adapter ends
    // the click here.
    auto* ours = dynamic_cast<inZOLTUIIntNodeHierarchyAdaptor*>(adapter.get());
    if (!ours) {
      dtpSoftwareAssert(DTP_SRC, "hierAdaptor");
      return false;
    }
    const NodeID node = nodeData->Get();
    if (ours->nodeExpanded(node)) {
      InterfacePtr<ITreeViewMgr> manager(adapter.get(), PMIID(ITreeViewMgr::kDefaultIID));
      if (!manager) {
        dtpSoftwareAssert(DTP_SRC, "treeViewMgr");
        return false;
      }
      // Makes the host ask for the children again before the click is passed on; otherwise it
      // would open the node with the count from before the load.
      manager->NodeChanged(node, false);
    }
    // Reached whether or not anything was loaded; the click itself is still the delegate's to
    // carry out.
    return inZOLTUIDelegateEH::LButtonDn(e);
  }
};

// Exists for what happens when the panel's tree appears: AutoAttach prepares the facade and the
// controller, while the notifications themselves are ignored in Update.
class inZOLTPublicationTreeViewObserver : public CObserver {
 public:
  using CObserver::CObserver;

  void AutoAttach() override {
    // Called for its effect alone, as the result is dropped: the facade is asked for before the
    // controller or the view is used.
    dtpUIDBFacade::getInstance();
    if (indtpUIDBInterface::isConnected())
      inZOLTPublicationViewUtils::createView();
    else
      dtpPublicationTreeController::getInstance();
    InterfacePtr<ISubject> subject(this, PMIID(ISubject::kDefaultIID));
    if (!subject) {
      dtpSoftwareAssert(DTP_SRC, "subj");
      return;
    }
    subject->AttachObserver(this, PMIID(ITreeViewController::kDefaultIID), GetAttachIID());
  }

  void AutoDetach() override {
    InterfacePtr<ISubject> subject(this, PMIID(ISubject::kDefaultIID));
    if (!subject) {
      dtpSoftwareAssert(DTP_SRC, "subj");
      return;
    }
    // Subject, protocol and attach ID must be the same as in AutoAttach, or the observer would
    // stay attached.
    subject->DetachObserver(this, PMIID(ITreeViewController::kDefaultIID), GetAttachIID());
  }

  void Update(const ClassID&, ISubject*, const PMIID&, void*) override {}
};

// Creates the tree's rows and fills them. All nodes share one row resource and type, so a row that
// showed one kind of node may be reused for another and must have its texts set each time.
class inZOLTPublicationTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  IControlView* CreateWidgetForNode(const NodeID&) const override {
    return inZOLTStructureRows::createRow(pvtIDs::kTreeRowRsrc);
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(pvtIDs::kTreeRowType); }

  // 10 units per element of the path: a node with the path 0, 2, 1 starts at 30.
  PMReal GetIndentForNode(const NodeID& node) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return 10.0;
    }
    return 10.0 * double(id->getPath().size());
  }

  // Fills one row for a node: finds the model's node for the mode, builds the text, then sets
  // arrow, icon, text, indent and highlight. The base class is called last and its answer
  // returned.
  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    const inZOLTUIIntNodeID* id = inZOLTUIIntNodeID::of(node);
    if (!id) {
      dtpSoftwareAssert(DTP_SRC, "nodeID");
      return false;
    }
    const int32_t mode = pvtTreeModeOf(this);
    dtpIntPath path = id->getPath();
    dtpPublicationTreeController& controller = dtpPublicationTreeController::getInstance();
    // The model has no node for this path, so getNode must not be reached; the base class handles
    // the row alone.
    if (!controller.getModelPath(path, mode)) return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    InterfacePtr<ITreeViewController> treeController(this, PMIID(ITreeViewController::kDefaultIID));
    if (!treeController) {
      dtpSoftwareAssert(DTP_SRC, "treeController");
      return false;
    }
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::getInstance();
    dtpPublicationTreeNode& treeNode = model.getNode(path);
    // First guess from the model; planned pages override it below.
    bool expander = model.canHaveChildren(path, mode);
    IControlView* name = inZOLTStructureRows::findInRow(widget, pvtIDs::kRowNameWidgetID);
    std::wstring suffix;
    // A planned page is a leaf in this tree whatever the model says, and shows its status behind
    // the name.
    if (treeNode.kind == dtpPublicationTreeNode::kPlannedPage) {
      suffix = treeNode.getObjectDetail().pagePlan.status;
      expander = false;
    } else if (treeNode.kind != dtpPublicationTreeNode::kObject) {
      // Neither an object nor a planned page: the row gets a translated substitute text, its
      // indent and its highlight, and the arrow and icon are left as they are.
      PMString text("0xa7b00kinZOLTUINameNotFoundKey");
      text.Translate();
      inZOLTStructureRows::setText(name, fromPMString(text));
      indent(node, widget, name);
      widget->Hilite(treeController->IsSelected(node) ? 1 : 0);
      return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
    // The parts are added in a fixed order. The name Sports with the object ID 12 and the status
    // open reads Sports [12] - open; without the preference the bracket is missing, without a
    // status the dash.
    std::wstring text = treeNode.name;
    if (indtpZOLTUtils::getZOLTAppDataHolder().SIDAN) text += L" [" + treeNode.objectRef.objectID + L"]";
    if (!suffix.empty()) text += L" - " + suffix;
    inZOLTStructureRows::setVisible(inZOLTStructureRows::findInRow(widget, kTreeNodeExpanderWidgetID.Get()), expander);
    // Versions have a fixed icon file; other nodes pass their user type ID as the icon's name.
    inZOLTStructureRows::setIconName(widget, pvtIDs::kRowIconWidgetID,
                                     treeNode.objectRef.objectTypeID == L"Version" ? L"Version.gif" : treeNode.userTypeID);
    inZOLTStructureRows::setVisible(inZOLTStructureRows::findInRow(widget, pvtIDs::kRowIconWidgetID), true);
    inZOLTStructureRows::setText(name, text);
    indent(node, widget, name);
    widget->Hilite(treeController->IsSelected(node) ? 1 : 0);
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
  }

 private:
  // Moves the row's left edge to the node's depth and fits the name to what is left of the width.
  void indent(const NodeID& node, IControlView* row, IControlView* name) const {
    if (!row) {
      dtpSoftwareAssert(DTP_SRC, "pWidget");
      return;
    }
    if (!name) {
      dtpSoftwareAssert(DTP_SRC, "pTextWidget");
      return;
    }
    PMRect frame = row->GetFrame();
    frame.Left(GetIndentForNode(node));
    row->SetFrame(frame, true);
    // The text reaches to the row's right edge, in the row's coordinates.
    PMRect text = name->GetFrame();
    // With a row from 0 to 200 and an indent of 30 the row is 170 wide, so the name ends at 170
    // and not at 200.
    text.Right(frame.Width());
    name->SetFrame(text, true);
  }
};

// The only one registered as persistent, as it is the one with a ReadWrite; its number ties stored
// data to this class, so changing it would orphan saved modes.
ZHOST_PERSIST_IMPLEMENTATION(inZOLTUIPublicationTreeDataPersist, 0xA7B82);
ZHOST_IMPLEMENTATION(inZOLTPublicationTreeViewHierarchyAdaptor, 0xA7B52);
ZHOST_IMPLEMENTATION(inZOLTPublicationTreeViewNodeExpanderEH, 0xA7B53);
ZHOST_IMPLEMENTATION(inZOLTPublicationTreeViewObserver, 0xA7B51);
ZHOST_IMPLEMENTATION(inZOLTPublicationTreeViewWidgetMgr, 0xA7B50);
