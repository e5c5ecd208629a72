/*
 * Answers a tree view's questions about structure from the dialog controller that encloses the
 * tree. Both the root and the child count look that controller up again through findController and
 * hold it only for the call, so no row count is cached here. The tree is one level deep: the root
 * path has the controller's rows as children and other paths have none.
 */
#include "inZOLTUIDialogListTreeViewHierarchyAdaptor.h"

#include "HostRegistry.h"
#include "dtpLogFunctions.h"

ZHOST_IMPLEMENTATION(inZOLTUIDialogListTreeViewHierarchyAdaptor, 0xA7B1A);

namespace {
constexpr int32 kDialogListGenericTreeType = 3160;
}  // namespace

NodeID_rv inZOLTUIDialogListTreeViewHierarchyAdaptor::GetRootNode() const {
  inZOLTUIListTreeDialogController::Found c = findController();
  if (!c) {
    dtpSoftwareAssert(DTP_SRC, "dlgController");
    return kInvalidNodeID;
  }
  return inZOLTUIIntNodeID::make(c->getListRowWidgetID(), dtpIntPath());
}

int32 inZOLTUIDialogListTreeViewHierarchyAdaptor::getNodeType() const { return kDialogListGenericTreeType; }

std::size_t inZOLTUIDialogListTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
  inZOLTUIListTreeDialogController::Found c = findController();
  if (!c) {
    dtpSoftwareAssert(DTP_SRC, "dlgController");
    return 0;
  }
  return path.isRoot() ? std::size_t(c->getListRowCount()) : 0;
}

// Up the widget parents, level by level, to the first dialog controller that is a list-tree one.
inZOLTUIListTreeDialogController::Found inZOLTUIDialogListTreeViewHierarchyAdaptor::findController() const {
  InterfacePtr<IWidgetParent> level(this, PMIID(IWidgetParent::kDefaultIID));
  while (level) {
    auto c = inZOLTUIListTreeDialogController::fromQueried(level->QueryParentFor(PMIID(IDialogController::kDefaultIID)));
    if (c) return c;
    // The climb resumes from the parent just reached, so a dialog controller of another kind does
    // not end the search; running out of widget parents does.
    level = InterfacePtr<IWidgetParent>(
        static_cast<IWidgetParent*>(level->QueryParentFor(PMIID(IWidgetParent::kDefaultIID))));
  }
  return {};
}
