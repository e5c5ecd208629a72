// The dialog list tree: a hierarchy adapter and a widget manager that take
// the rows of a one-level list from the dialog's list-tree controller.
#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "inZOLTUIListTreeDialogController.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "ui/Resources.h"

namespace {
constexpr PluginID kDialogListUIPlugIn{0xA7B00};
constexpr int32 kDialogListGenericTreeType = 3160;

// Holds the controller's boss while the controller is used.
struct DialogListController {
  // Keeps the reference that controller points into, so the raw pointer is good only as long as
  // this struct or a copy of it lives.
  InterfacePtr<IDialogController> held;
  inZOLTUIListTreeDialogController* controller = nullptr;
  explicit operator bool() const { return controller != nullptr; }
  inZOLTUIListTreeDialogController* operator->() const { return controller; }
};

// Takes over the reference a parent query returned. A null pointer or a controller of another type
// gives a result that tests false, and the reference is still released with the struct.
DialogListController asDialogListController(IPMUnknown* found) {
  DialogListController c;
  c.held = InterfacePtr<IDialogController>(static_cast<IDialogController*>(found));
  c.controller = dynamic_cast<inZOLTUIListTreeDialogController*>(c.held.get());
  return c;
}
}  // namespace

class inZOLTUIDialogListTreeViewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;

  NodeID_rv GetRootNode() const override {
    DialogListController c = findController();
    if (!c) {
      dtpSoftwareAssert(DTP_SRC, "dlgController");
      return kInvalidNodeID;
    }
    // The row widget's ID goes into the root node together with a default-built path, the one
    // getNumChildren is expected to recognise as root.
    return inZOLTUIIntNodeID::make(c->getListRowWidgetID(), dtpIntPath());
  }
  int32 getNodeType() const override { return kDialogListGenericTreeType; }
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    DialogListController c = findController();
    if (!c) {
      dtpSoftwareAssert(DTP_SRC, "dlgController");
      return 0;
    }
    // Only the root has children, which keeps the list to one level: a row's own path gives 0.
    int32 count = path.isRoot() ? c->getListRowCount() : 0;
    // A negative count must not reach the cast, where -1 would become the largest size_t and the
    // tree would ask for that many rows.
    return count > 0 ? std::size_t(count) : 0;
  }

 private:
  // Up the widget parents, level by level, to the first dialog controller that is a list-tree one.
  DialogListController findController() const {
    InterfacePtr<IWidgetParent> level(this, PMIID(IWidgetParent::kDefaultIID));
    while (level) {
      // A dialog controller of another type does not end the search; the climb goes on from the
      // next widget parent, and running out of parents ends it with an empty result.
      DialogListController c = asDialogListController(level->QueryParentFor(PMIID(IDialogController::kDefaultIID)));
      if (c) return c;
      level = InterfacePtr<IWidgetParent>(
          static_cast<IWidgetParent*>(level->QueryParentFor(PMIID(IWidgetParent::kDefaultIID))));
    }
    return {};
  }
};

class inZOLTUIDialogListTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

  // The node is ignored because the rows share one view resource; what differs between them is
  // filled in later by ApplyNodeIDToWidget.
  IControlView* CreateWidgetForNode(const NodeID&) const override {
    DialogListController c = queryTreeViewDialogController();
    if (!c) {
      dtpSoftwareAssert(DTP_SRC, "dlgController");
      return nil;
    }
    // The resource ID is the same row widget ID that GetWidgetTypeForNode reports, so the two must
    // keep coming from the same controller call.
    auto* row = static_cast<IControlView*>(
        CreateObject(GetDataBase(this),
                     RsrcSpec(LocaleSetting::GetLocale(), kDialogListUIPlugIn, kViewRsrcType, c->getListRowWidgetID(), true),
                     PMIID(IControlView::kDefaultIID)));
    if (!row) dtpSoftwareAssert(DTP_SRC, "retval");
    return row;
  }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override {
    DialogListController c = queryTreeViewDialogController();
    if (!c) {
      dtpSoftwareAssert(DTP_SRC, "dlgController");
      return kInvalidWidgetID;
    }
    return WidgetID(uint32(c->getListRowWidgetID()));
  }
  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const override {
    DialogListController c = queryTreeViewDialogController();
    if (!c) {
      dtpSoftwareAssert(DTP_SRC, "dlgController");
      return false;
    }
    // The controller owns the row's content, and its result is passed back unchanged.
    return c->applyListRowToWidget(node, widget, message);
  }
  // Rows of a one-level list all start at the left edge.
  PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }

 private:
  DialogListController queryTreeViewDialogController() const {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return {};
    }
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "widgetParent");
      return {};
    }
    // Tests just the first dialog controller the parent query finds, without the level-by-level
    // climb of the hierarchy adaptor, so a controller of another type here means none.
    return asDialogListController(parent->QueryParentFor(PMIID(IDialogController::kDefaultIID)));
  }
};

ZHOST_IMPLEMENTATION(inZOLTUIDialogListTreeViewHierarchyAdaptor, 0xA7B1A);
ZHOST_IMPLEMENTATION(inZOLTUIDialogListTreeViewWidgetMgr, 0xA7B1C);
