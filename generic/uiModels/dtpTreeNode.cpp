/*
 * Holds one row of the tree and translates between the full list of children and the rows that the
 * view's options leave visible. The full list is fixed as values, tables, assets, then child
 * objects, so three counts and the indexes of the values with content are enough to convert either
 * way. Those counts come from setChildCategories, while the other fields come from the
 * constructors and assignment.
 */
#include "dtpTreeNode.h"

#include <algorithm>

#include "dtpAttributeValue.h"

dtpTreeNode::dtpTreeNode(const dtpZOLTObjectRef& objectRef, const std::wstring& name, const std::wstring& userTypeID,
                         int32_t childCount)
    : kind(kObject), objectRef(objectRef), name(name), userTypeID(userTypeID), childCount(childCount) {}

dtpTreeNode::dtpTreeNode(int32_t kind, const dtpZOLTObjectRef& objectRef, const dtpAttribID& attribID,
                         const std::wstring& text, const std::wstring& localPath)
    : kind(kind), objectRef(objectRef), attribID(attribID), text(text), localPath(localPath) {}

// A new copy starts with zero counts and no content indexes, so setChildCategories has to run on
// the node that is kept, not on one that is copied afterwards.
dtpTreeNode::dtpTreeNode(const dtpTreeNode& other) { assignShown(other); }

dtpTreeNode& dtpTreeNode::operator=(const dtpTreeNode& other) {
  if (this != &other) assignShown(other);
  return *this;
}

void dtpTreeNode::assignShown(const dtpTreeNode& other) {
  kind = other.kind;
  objectRef = other.objectRef;
  name = other.name;
  userTypeID = other.userTypeID;
  childCount = other.childCount;
  expanded = other.expanded;
  attribID = other.attribID;
  text = other.text;
  localPath = other.localPath;
}

void dtpTreeNode::setChildCategories(const std::vector<dtpAttributeValue>& values, uint64_t tables, uint64_t assets) {
  valueCount = values.size();
  tableCount = tables;
  assetCount = assets;
  valuesWithContent.clear();
  // Indexes are stored in ascending order, so position in this list is the visible row in mode 2:
  // content at values 1 and 3 gives {1, 3}, and row 1 is value 3.
  for (std::size_t at = 0; at < values.size(); ++at)
    if (!values[at].values.empty()) valuesWithContent.push_back(static_cast<int32_t>(at));
}

int64_t dtpTreeNode::shownValues(int32_t valueMode) const {
  if (valueMode == 1) return static_cast<int64_t>(valueCount);
  if (valueMode == 2) return static_cast<int64_t>(valuesWithContent.size());
  return 0;
}

int32_t dtpTreeNode::visibleChildCount(int32_t valueMode, bool showTables, bool showAssets) const {
  // Assignment can set childCount to 0 while the old category counts stay; without this exit the
  // subtraction could go negative.
  if (childCount == 0) return 0;
  // With 8 children (4 values, 2 of them with content, 2 tables, 1 asset, 1 object), mode 2 and
  // tables hidden, this gives 8 - 4 + 2 - 2 = 4 rows.
  int64_t count = childCount - static_cast<int64_t>(valueCount) + shownValues(valueMode);
  if (!showTables) count -= static_cast<int64_t>(tableCount);
  if (!showAssets) count -= static_cast<int64_t>(assetCount);
  return static_cast<int32_t>(count);
}

int32_t dtpTreeNode::visibleToReal(int32_t valueMode, bool showTables, bool showAssets, int32_t visibleIndex) const {
  const int64_t shown = shownValues(valueMode);
  const int64_t values = static_cast<int64_t>(valueCount);
  const int64_t tables = static_cast<int64_t>(tableCount);
  int64_t real = visibleIndex;
  if (valueMode == 2 && !valuesWithContent.empty()) {
    if (visibleIndex < shown) return valuesWithContent[static_cast<std::size_t>(visibleIndex)];
    // Past the shown values, the row is shifted by the values left out. In the example above, row
    // 2 becomes 2 - 2 + 4 = 4, and the hidden tables then move it to 6, the asset.
    real = visibleIndex - shown + values;
  } else if (valueMode != 1) {
    real = visibleIndex + values;
  }
  if (visibleIndex < shown) return static_cast<int32_t>(real);
  // Tables precede assets, so a shown table needs no shift for hidden assets.
  if (showTables && visibleIndex < shown + tables) return static_cast<int32_t>(real);
  if (!showTables) real += tables;
  if (!showAssets) real += static_cast<int64_t>(assetCount);
  return static_cast<int32_t>(real);
}

int32_t dtpTreeNode::realToVisible(int32_t valueMode, bool showTables, bool showAssets, int32_t childIndex) const {
  const int64_t shown = shownValues(valueMode);
  const int64_t values = static_cast<int64_t>(valueCount);
  const int64_t tables = static_cast<int64_t>(tableCount);
  const int64_t assets = static_cast<int64_t>(assetCount);
  const int64_t k = childIndex;
  if (k < values) {
    if (valueMode == 1) return childIndex;
    // The position in the content list is the row, which is why a value without content has no
    // meaningful result here.
    const auto found = std::find(valuesWithContent.begin(), valuesWithContent.end(), childIndex);
    return static_cast<int32_t>(found - valuesWithContent.begin());
  }
  if (k < values + tables) return static_cast<int32_t>(shown + (k - values));
  const int64_t shownTables = showTables ? tables : 0;
  if (k < values + tables + assets) return static_cast<int32_t>(shown + shownTables + (k - values - tables));
  return static_cast<int32_t>(shown + shownTables + (showAssets ? assets : 0) + (k - values - tables - assets));
}
