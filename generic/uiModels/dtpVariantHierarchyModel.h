#pragma once
// The one tree of plan variants that the variant dialogs show as check boxes:
// default variants at the top, every other variant under the default variant
// of its context. What the user may check, and what a check pulls along,
// depends on the dialog mode the caller set.

#include <cstdint>
#include <string>
#include <vector>

#include "dtpIntPath.h"
#include "dtpPlanVariant.h"

class dtpVariantHierarchyModel {
 public:
  struct Node {
    dtpPlanVariant variant;
    bool mounted = false;
    bool checked = false;
    std::vector<Node> children;
  };

  static void setDialogMode(bool markMounted, int32_t mode);
  static int32_t getDialogMode();
  static bool getMarkMounted();

  // Without a comparison list no variant counts as mounted; with one, a
  // variant is mounted when the list lacks it (the list holds the variants
  // not yet mounted).
  static void buildTree(const std::vector<dtpPlanVariant>& variants,
                        const std::vector<dtpPlanVariant>* notMounted = nullptr);
  static void clear();

  // A path past the end of a level is logged and answers an empty node.
  static int32_t getNumChildren(const dtpIntPath& path);
  static const Node& getNode(const dtpIntPath& path);
  static int32_t getChildCount(const Node& node);
  static const Node* findNodeByName(const std::wstring& name);
  static std::wstring getDisplayName(const dtpPlanVariant& variant);

  // Whether the check box shows as checked in the current mode.
  static bool isEnabled(const dtpIntPath& path);
  // Whether the user may change the check box in the current mode.
  static bool isCheckable(const dtpIntPath& path);
  static void setChecked(const dtpIntPath& path, bool checked);
  // Root first, then depth first in tree order.
  static std::vector<dtpPlanVariant> getCheckedVariants();

  static void setSelectedVariant(const dtpPlanVariant& variant);
  static const dtpPlanVariant& getSelectedVariant();

  // Back to the state at load (defined with the tests).
  static void resetForTesting();

  // The process-wide tree, mode and selection.
  struct State {
    Node root;
    int32_t mode = 0;
    bool markMounted = false;
    dtpPlanVariant selected;
    bool selectedIsNotDefault = false;
  };
  static State& state();
};
