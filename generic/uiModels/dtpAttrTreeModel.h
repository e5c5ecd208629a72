#pragma once
// The attribute tree: what can be placed from the server into a template
// frame, by node path, with the caches of value transformations offered for
// attributes. A filter hides whole top-level groups from a view and
// translates between the paths a view shows and the paths stored here.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpPathKeyedModel.h"
#include "dtpTransformation.h"

class dtpAttrTreeNode {
 public:
  enum Kind : int32_t { kGroup = 0, kAttribute = 1 };
  enum CheckState : int32_t { kUnchecked = 0, kChecked = 1, kMixed = 2 };

  dtpAttrTreeNode() = default;
  dtpAttrTreeNode(const dtpAttribID& attribID, const std::wstring& name, int32_t kind, int32_t childCount)
      : attribID(attribID), name(name), childCount(childCount), kind(kind) {}

  // The name, followed by " [ID]" while the preference "SIDAN" is on.
  std::wstring getDisplayText() const;

  dtpAttribID attribID;
  std::wstring name;
  int32_t childCount = 0;
  int32_t kind = kGroup;
  int32_t checkState = kUnchecked;
  bool enabled = true;
};

class dtpAttrTreeModel : public dtpPathKeyedModel<dtpAttrTreeNode> {
 public:
  static dtpAttrTreeModel& getInstance();
  // Empty again (defined with the tests).
  static void resetForTesting();

  bool isPresent(const dtpIntPath& path) const { return nodes.find(path) != nodes.end(); }
  // An empty group; overwrites (and reports) a root that exists, keeping its subtree.
  void setRootNode(int32_t childCount);
  // Unchanged when ID, display text and kind match (then only the count,
  // unless -1, is taken); otherwise a fresh node that starts checked under a
  // checked parent.
  bool setNode(const dtpIntPath& path, const dtpAttribID& attribID, const std::wstring& name, int32_t kind,
               int32_t count);

  bool transformationsStale = false;
  std::vector<dtpTransformation> transformations;
  std::map<dtpAttribID, std::vector<dtpTransformation>> attributeTransformations;

 private:
  dtpAttrTreeModel() : dtpPathKeyedModel("dtpAttrTreeModel") {}
  ~dtpAttrTreeModel() override = default;
};

// Which of the six top-level groups a view shows.
class dtpAttrTreeFilter {
 public:
  static constexpr int32_t kGroupCount = 6;

  // All shown except the table attributes as asked; unless either argument is
  // set, the front document's template type hides prices or reference types.
  void initFlags(bool showTableAttributes, bool skipDocumentRules);

  // The shown index of a top-level group, -1 when hidden.
  int32_t filteredIndex(int32_t fullIndex) const;
  dtpIntPath getRealKey(const dtpIntPath& filtered) const;
  // The root (empty path) for a path inside a hidden group.
  dtpIntPath getFilteredKey(const dtpIntPath& full) const;
  bool isValid(const dtpIntPath& filtered) const;
  bool isRoot(const dtpIntPath& filtered) const;
  // A copy with the view's child count; the caller tests isValid first.
  dtpAttrTreeNode getNode(const dtpIntPath& filtered) const;
  bool canDrag(const dtpIntPath& filtered) const;

  bool showAttributeGroups = true;
  bool showObjectAttributes = true;
  bool showPrices = true;
  bool showTableTypes = true;
  bool showReferenceTypes = true;
  bool showTableAttributes = true;

 private:
  bool flag(int32_t fullIndex) const;
};
