/*
 * Builds and fills the rows of a dialog's tree view by passing the work to the list-tree dialog
 * controller found through the widget parent. One resource ID serves both as the rows' widget type
 * and as the resource they are created from, so the node matters only when a row is filled. The
 * controller is found anew for these calls; without one they assert and answer nil, the invalid ID
 * or false.
 */
#include "inZOLTUIDialogListTreeViewWidgetMgr.h"

#include "HostRegistry.h"
#include "dtpLogFunctions.h"
#include "ui/Resources.h"

ZHOST_IMPLEMENTATION(inZOLTUIDialogListTreeViewWidgetMgr, 0xA7B1C);

namespace {
constexpr PluginID kDialogListUIPlugIn{0xA7B00};
}  // namespace

IControlView* inZOLTUIDialogListTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
  inZOLTUIListTreeDialogController::Found c = queryTreeViewDialogController();
  if (!c) {
    dtpSoftwareAssert(DTP_SRC, "dlgController");
    return nil;
  }
  auto* row = static_cast<IControlView*>(
      CreateObject(GetDataBase(this),
                   RsrcSpec(LocaleSetting::GetLocale(), kDialogListUIPlugIn, kViewRsrcType, c->getListRowWidgetID(), true),
                   PMIID(IControlView::kDefaultIID)));
  if (!row) dtpSoftwareAssert(DTP_SRC, "retval");
  return row;
}

WidgetID inZOLTUIDialogListTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
  inZOLTUIListTreeDialogController::Found c = queryTreeViewDialogController();
  if (!c) {
    dtpSoftwareAssert(DTP_SRC, "dlgController");
    return kInvalidWidgetID;
  }
  return WidgetID(uint32(c->getListRowWidgetID()));
}

bool inZOLTUIDialogListTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                              int32 message) const {
  inZOLTUIListTreeDialogController::Found c = queryTreeViewDialogController();
  if (!c) {
    dtpSoftwareAssert(DTP_SRC, "dlgController");
    return false;
  }
  return c->applyListRowToWidget(node, widget, message);
}

inZOLTUIListTreeDialogController::Found inZOLTUIDialogListTreeViewWidgetMgr::queryTreeViewDialogController() const {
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
  // One parent query is made here, without the level-by-level climb of the hierarchy adaptor. If
  // the dialog controller it answers is not a list-tree one, the result is empty and the callers
  // treat it as missing.
  return inZOLTUIListTreeDialogController::fromQueried(parent->QueryParentFor(PMIID(IDialogController::kDefaultIID)));
}
