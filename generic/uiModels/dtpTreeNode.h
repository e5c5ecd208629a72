#pragma once
// One node of the structure tree: a server object, or one of its attribute
// values, tables or assets. An object's children come values first, then
// tables, assets and child objects.

#include <cstdint>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpZOLTObjectRef.h"

class dtpAttributeValue;

class dtpTreeNode {
 public:
  enum Kind : int32_t { kObject = 0, kValue = 1, kAsset = 2, kTable = 3, kNone = 6 };

  dtpTreeNode() = default;
  dtpTreeNode(const dtpZOLTObjectRef& objectRef, const std::wstring& name, const std::wstring& userTypeID,
              int32_t childCount);
  dtpTreeNode(int32_t kind, const dtpZOLTObjectRef& objectRef, const dtpAttribID& attribID, const std::wstring& text,
              const std::wstring& localPath);
  // Copies and assignments leave the child categories out: only
  // setChildCategories writes them, and an overwritten node keeps its own.
  dtpTreeNode(const dtpTreeNode& other);
  dtpTreeNode& operator=(const dtpTreeNode& other);
  ~dtpTreeNode() = default;

  // The values in their sorted order, then how many tables and assets follow.
  void setChildCategories(const std::vector<dtpAttributeValue>& values, uint64_t tables, uint64_t assets);

  // What a tree view shows of the children depends on its options: values
  // (mode 0 none, 1 all, 2 only those with content), tables and assets.
  int32_t visibleChildCount(int32_t valueMode, bool showTables, bool showAssets) const;
  // The model index of the child shown at that row, and back; realToVisible
  // is defined only for children that the options show.
  int32_t visibleToReal(int32_t valueMode, bool showTables, bool showAssets, int32_t visibleIndex) const;
  int32_t realToVisible(int32_t valueMode, bool showTables, bool showAssets, int32_t childIndex) const;

  int32_t kind = kNone;
  dtpZOLTObjectRef objectRef;
  std::wstring name;
  std::wstring userTypeID;
  int32_t childCount = 0;
  bool expanded = false;
  uint64_t valueCount = 0;
  uint64_t tableCount = 0;
  uint64_t assetCount = 0;
  std::vector<int32_t> valuesWithContent;
  dtpAttribID attribID;
  std::wstring text;
  std::wstring localPath;

 private:
  void assignShown(const dtpTreeNode& other);
  // How many values the mode shows.
  int64_t shownValues(int32_t valueMode) const;
};
