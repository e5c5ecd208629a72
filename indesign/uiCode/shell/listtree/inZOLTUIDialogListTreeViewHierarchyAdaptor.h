#pragma once
// The dialog list tree's hierarchy: a root whose children are the rows of the
// enclosing list-tree dialog controller.

#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "inZOLTUIListTreeDialogController.h"

class inZOLTUIDialogListTreeViewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;

  NodeID_rv GetRootNode() const override;
  int32 getNodeType() const override;
  std::size_t getNumChildren(const dtpIntPath& path) const override;

 private:
  inZOLTUIListTreeDialogController::Found findController() const;
};
