/*
 * Keeps the attribute tree as nodes keyed by integer path in one shared model, and shows it
 * through filters that hide some top-level groups. Hiding a group renumbers the groups after it,
 * so a filtered path and a full path can differ, but only in their first index. The filter's node
 * queries take a filtered path, translate it with getRealKey and then read the shared model.
 * Filtered paths depend on the current flags, so they must be worked out again after initFlags
 * changes them.
 */
#include "dtpAttrTreeModel.h"

#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "indesign/uiCode/shell/bridge/indtpZOLTUtilsDocData.h"
#include "indtpZOLTUtilsAppData.h"

// With SIDAN set, a node named Width with ID 12 shows as "Width [12]".
std::wstring dtpAttrTreeNode::getDisplayText() const {
  if (!indtpZOLTUtils::getZOLTAppDataHolder().SIDAN) return name;
  return name + L" [" + attribID.getID() + L"]";
}

dtpAttrTreeModel& dtpAttrTreeModel::getInstance() {
  static dtpAttrTreeModel model;
  return model;
}

void dtpAttrTreeModel::setRootNode(int32_t childCount) {
  if (isPresent(rootPath)) dtpLogErrorAlert(DTP_SRC, "root node not null when setRootNode called\n");
  storeNode(rootPath, dtpAttrTreeNode(dtpAttribID(), std::wstring(), dtpAttrTreeNode::kGroup, childCount));
}

// Returns whether the model changed, so a caller can tell if a refresh is needed. A count of -1
// means unknown: a matching node with 5 children keeps its 5 and the result is false, while a
// count of 7 replaces it and gives true.
bool dtpAttrTreeModel::setNode(const dtpIntPath& path, const dtpAttribID& attribID, const std::wstring& name,
                               int32_t kind, int32_t count) {
  const auto found = nodes.find(path);
  if (found != nodes.end()) {
    dtpAttrTreeNode& stored = found->second;
    if (stored.attribID.compareTo(attribID) == 0 && stored.getDisplayText() == name && stored.kind == kind) {
      if (count == -1) return false;
      const bool differs = stored.childCount != count;
      stored.childCount = count;
      return differs;
    }
  }
  storeNode(path, dtpAttrTreeNode(attribID, name, kind, count == -1 ? 0 : count));
  // A newly stored node takes over its parent's check, so children loaded after the parent was
  // checked count as checked too.
  if (nodes[dtpIntPath::getParent(path)].checkState == dtpAttrTreeNode::kChecked)
    nodes[path].checkState = dtpAttrTreeNode::kChecked;
  return true;
}

void dtpAttrTreeFilter::initFlags(bool showTableAttributesFlag, bool skipDocumentRules) {
  showAttributeGroups = showObjectAttributes = showPrices = showTableTypes = showReferenceTypes = true;
  showTableAttributes = showTableAttributesFlag;
  // The document's DL value restricts the groups only when table attributes are off, rules are not
  // skipped and a front document exists; otherwise the five other groups all stay visible.
  if (showTableAttributesFlag || skipDocumentRules) return;
  dtpZOLTDocDataHolder document;
  if (!indtpZOLTUtils::getFrontZOLTDocDataHolder(document)) return;
  switch (document.DL) {
    case 4: showPrices = false; break;
    case 6: showPrices = showReferenceTypes = false; break;
    case 7: showReferenceTypes = false; break;
    default: break;
  }
}

bool dtpAttrTreeFilter::flag(int32_t fullIndex) const {
  switch (fullIndex) {
    case 0: return showAttributeGroups;
    case 1: return showObjectAttributes;
    case 2: return showPrices;
    case 3: return showTableTypes;
    case 4: return showReferenceTypes;
    case 5: return showTableAttributes;
    default: return false;
  }
}

// Counts the visible groups before this one, or gives -1 for a hidden group. With DL 4 prices are
// hidden, so full index 3 becomes 2.
int32_t dtpAttrTreeFilter::filteredIndex(int32_t fullIndex) const {
  if (!flag(fullIndex)) return -1;
  int32_t shown = 0;
  for (int32_t before = 0; before < fullIndex; ++before) shown += flag(before) ? 1 : 0;
  return shown;
}

dtpIntPath dtpAttrTreeFilter::getRealKey(const dtpIntPath& filtered) const {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAttrTreeFilter", "getRealKey (%s)",
                        dtpIntPath::toString(filtered).c_str());
  if (filtered.isRoot()) return filtered;
  // Inverts filteredIndex by trying each group: with prices hidden, filtered path 2/5 becomes 3/5.
  // Deeper indices are kept as they are.
  for (int32_t full = 0; full < kGroupCount; ++full) {
    if (filteredIndex(full) != filtered[0]) continue;
    dtpIntPath real = filtered;
    real.indices[0] = full;
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAttrTreeFilter", "getRealKey = %s",
                          dtpIntPath::toString(real).c_str());
    return real;
  }
  return dtpIntPath();
}

dtpIntPath dtpAttrTreeFilter::getFilteredKey(const dtpIntPath& full) const {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAttrTreeFilter", "getFilteredKey (%s)",
                        dtpIntPath::toString(full).c_str());
  if (full.isRoot() || filteredIndex(full[0]) == -1) return dtpIntPath();
  dtpIntPath filtered = full;
  filtered.indices[0] = filteredIndex(full[0]);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAttrTreeFilter", "getFilteredKey = %s",
                        dtpIntPath::toString(filtered).c_str());
  return filtered;
}

bool dtpAttrTreeFilter::isValid(const dtpIntPath& filtered) const {
  return dtpAttrTreeModel::getInstance().isPresent(getRealKey(filtered));
}

// False while the model has no stored root, even for the root path.
bool dtpAttrTreeFilter::isRoot(const dtpIntPath& filtered) const {
  const dtpAttrTreeModel& model = dtpAttrTreeModel::getInstance();
  const dtpIntPath real = getRealKey(filtered);
  return model.isPresent(real) && model.isPresent(model.rootPath) && real == model.rootPath;
}

// Returns a copy with the child count reduced to what the filter shows; the stored node keeps its
// full count.
dtpAttrTreeNode dtpAttrTreeFilter::getNode(const dtpIntPath& filtered) const {
  dtpAttrTreeModel& model = dtpAttrTreeModel::getInstance();
  const dtpIntPath real = getRealKey(filtered);
  const dtpAttrTreeNode& node = model.getNode(real);
  int32_t hidden = 0;
  if (isRoot(filtered)) {
    for (int32_t full = 0; full < kGroupCount; ++full) hidden += flag(full) ? 0 : 1;
  } else if (showTableAttributes && node.childCount > 0) {
    // In table attribute mode this group keeps exactly one child: 4 children give hidden = 3.
    if (node.attribID.getID() == L"vemra.pseudoRefTypesGrp") {
      hidden = node.childCount - 1;
    } else {
      // Direct children of the asset reference group appear as leaves, because their whole child
      // count is hidden.
      const auto parent = model.nodes.find(dtpIntPath::getParent(real));
      if (parent != model.nodes.end() && parent->second.attribID.getID() == L"vemra.assetRefGrp")
        hidden = node.childCount;
    }
  }
  return dtpAttrTreeNode(node.attribID, node.getDisplayText(), node.kind, node.childCount - hidden);
}

bool dtpAttrTreeFilter::canDrag(const dtpIntPath& filtered) const {
  dtpAttrTreeModel& model = dtpAttrTreeModel::getInstance();
  const dtpIntPath real = getRealKey(filtered);
  if (!model.isPresent(real) || real.isRoot()) return false;
  const dtpAttrTreeNode& node = model.getNode(real);
  // Groups can be dragged only from the first top-level group, itself included.
  if (node.kind == dtpAttrTreeNode::kGroup) return real[0] == 0;
  // Under group 4, attributes at the third level can be dragged only below its first child: 4/0/2
  // is allowed, 4/1/2 is not.
  if (node.kind == dtpAttrTreeNode::kAttribute) return !(real.size() == 3 && real[0] == 4 && real[1] != 0);
  return false;
}
