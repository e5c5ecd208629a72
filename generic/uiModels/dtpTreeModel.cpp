#include "dtpTreeModel.h"

dtpTreeModel& dtpTreeModel::getInstance() {
  static dtpTreeModel model;
  return model;
}

void dtpTreeModel::resetForTesting() {
  dtpTreeModel& model = getInstance();
  model.clearNodes();
  model.selectionFilterOn = false;
  model.selectionRequests.clear();
}

void dtpTreeModel::setRootNode(int32_t childCount) {
  if (isValid(rootPath)) dtpLogErrorAlert(DTP_SRC, "root node not null when setRootNode called\n");
  storeNode(rootPath, dtpTreeNode(dtpZOLTObjectRef(), std::wstring(), std::wstring(), childCount));
}
