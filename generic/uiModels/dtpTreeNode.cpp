#include "dtpTreeNode.h"

#include "dtpAttributeValue.h"

dtpTreeNode::dtpTreeNode(const dtpZOLTObjectRef& objectRef, const std::wstring& name, const std::wstring& userTypeID,
                         int32_t childCount)
    : kind(kObject), objectRef(objectRef), name(name), userTypeID(userTypeID), childCount(childCount) {}

dtpTreeNode::dtpTreeNode(int32_t kind, const dtpZOLTObjectRef& objectRef, const dtpAttribID& attribID,
                         const std::wstring& text, const std::wstring& localPath)
    : kind(kind), objectRef(objectRef), attribID(attribID), text(text), localPath(localPath) {}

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
  for (std::size_t at = 0; at < values.size(); ++at)
    if (!values[at].values.empty()) valuesWithContent.push_back(static_cast<int32_t>(at));
}
