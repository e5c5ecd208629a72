/*
 * Keeps one shared tree of nodes by path and answers questions that take more than a single node.
 * Walking up the parents turns a path into its chain of object references, and a pass over the
 * stored children gathers attribute IDs for one name fetch. Selection matching compares a node
 * with the requests held here and with the current context and workspace.
 */
#include "dtpTreeModel.h"

#include <set>

#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"

dtpTreeModel& dtpTreeModel::getInstance() {
  static dtpTreeModel model;
  return model;
}

dtpTreeModel::~dtpTreeModel() {
  if (isValid(rootPath)) deleteChild(rootPath);
}

void dtpTreeModel::setRootNode(int32_t childCount) {
  if (isValid(rootPath)) dtpLogErrorAlert(DTP_SRC, "root node not null when setRootNode called\n");
  storeNode(rootPath, dtpTreeNode(dtpZOLTObjectRef(), std::wstring(), std::wstring(), childCount));
}

void dtpTreeModel::getObjectRefPath(std::vector<dtpZOLTObjectRef>& refs, const dtpIntPath& path) {
  refs.clear();
  if (!isValid(path)) return;
  // Climbing from the node puts each new reference at the front, so the result reads root first.
  // Equal neighbours collapse: a value of object A below root R adds A, skips A again at its
  // owner, then adds R, giving R, A.
  for (dtpIntPath at = path;; at = dtpIntPath::getParent(at)) {
    const dtpZOLTObjectRef& ref = getNode(at).objectRef;
    if (refs.empty() || !(refs.front() == ref)) refs.insert(refs.begin(), ref);
    if (at.isRoot()) return;
  }
}

void dtpTreeModel::cacheChildAttributeNames(const dtpIntPath& path) const {
  if (!isValid(path)) return;
  std::set<dtpAttribID> attributes;
  for (int32_t index = 0; index < nodes.at(path).childCount; ++index) {
    // childCount can exceed the children stored so far, so a missing index is skipped.
    const auto child = nodes.find(dtpIntPath::getChild(path, index));
    if (child != nodes.end() && child->second.kind == dtpTreeNode::kValue) attributes.insert(child->second.attribID);
  }
  if (!attributes.empty()) dtpUIDBFacade::getInstance().cacheAttributeNames(attributes);
}

namespace {

bool holdsAttribute(const std::set<dtpAttribID>& set, const dtpAttribID& attribute) {
  return set.find(attribute) != set.end();
}

}  // namespace

bool dtpTreeModel::matchesSelection(const dtpTreeNode& node) const {
  if (!selectionFilterOn || selectionRequests.empty()) return false;
  const dtpVersionDetail& current = dtpUIDBFacade::getInstance().getCurrentVersion();
  for (const dtpObjectDetailRequest& request : selectionRequests) {
    if (!(request.objectRef == node.objectRef) || !(request.contextID == current.contextID) ||
        !(request.workspaceID == current.workspaceID))
      continue;
    // The object itself matches without a selector; its values, assets and tables match only
    // through one.
    if (node.kind == dtpTreeNode::kObject) return true;
    const dtpObjectDetailSelector* selector = request.findSelector();
    if (!selector) continue;
    // A miss ends only this request, as a later one may name the same object with other
    // attributes.
    switch (node.kind) {
      case dtpTreeNode::kValue:
        if (holdsAttribute(selector->attributes, node.attribID)) return true;
        break;
      case dtpTreeNode::kAsset:
        for (const dtpAssetSelector& asset : selector->assetSelectors)
          if (asset.referenceType.compareTo(node.attribID) == 0) return true;
        break;
      case dtpTreeNode::kTable:
        if (holdsAttribute(selector->tables, node.attribID)) return true;
        break;
      default:
        break;
    }
  }
  return false;
}
