/*
 * Answers the check-box questions of the variant dialogs from one static State that all methods
 * share. A caller sets the mode and, for the modes that compare names, the selected variant, and
 * builds the tree; paths of child indexes are then resolved anew on each call. The display and
 * permission queries read the flags that building and checking leave in the nodes, and the checked
 * variants are gathered at the end. Pointers to nodes in the tree last only until it is built or
 * cleared again.
 */
#include "dtpVariantHierarchyModel.h"

#include "dtpLogFunctions.h"
#include "dtpPublicationTreeModel.h"
#include "inZOLTHostGlue.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {

using State = dtpVariantHierarchyModel::State;
State& state() { return dtpVariantHierarchyModel::state(); }

// Stands for a node a path does not reach: not checked, not changeable, no children.
const dtpVariantHierarchyModel::Node& missingNode() {
  static const dtpVariantHierarchyModel::Node node;
  return node;
}

// An empty path yields the root itself. Each index is tested before use: with two children, index
// 2 is logged and ends the walk with null.
dtpVariantHierarchyModel::Node* walk(const dtpIntPath& path) {
  dtpVariantHierarchyModel::Node* node = &state().root;
  for (const int32_t index : path.indices) {
    const auto size = static_cast<int32_t>(node->children.size());
    const bool within = index >= 0 && index < size;
    dtpLogCheck(DTP_SRC, within, "pChildNum %d >= fChildren.size() %d", index, size);
    if (!within) return nullptr;
    node = &node->children[static_cast<std::size_t>(index)];
  }
  return node;
}

// The state keeps the negated flag, so the second test demands the same default status as the
// selection. With default variant A selected, default B passes, while non-default C fails on its
// status and A on its name.
bool differsFromSelected(const dtpPlanVariant& variant) {
  const State& s = state();
  return variant.name != s.selected.name && variant.isDefault == !s.selectedIsNotDefault;
}

// The variant must differ from each entry, so an empty list makes every variant mounted, whereas a
// null list in buildTree makes none mounted.
bool isVariantMounted(const dtpPlanVariant& variant, const std::vector<dtpPlanVariant>& notMounted) {
  for (const dtpPlanVariant& other : notMounted)
    if (!planVariantsDiffer(variant, other)) return false;
  return true;
}

// A child is compared before its own children and the first match wins when names repeat. The node
// passed in is not compared.
const dtpVariantHierarchyModel::Node* findIn(const dtpVariantHierarchyModel::Node& parent, const std::wstring& name) {
  for (const auto& child : parent.children) {
    if (child.variant.name == name) return &child;
    if (const auto* found = findIn(child, name)) return found;
  }
  return nullptr;
}

void collectChecked(const dtpVariantHierarchyModel::Node& node, std::vector<dtpPlanVariant>& out) {
  if (node.checked) out.push_back(node.variant);
  for (const auto& child : node.children) collectChecked(child, out);
}

}  // namespace

void dtpVariantHierarchyModel::setDialogMode(bool markMounted, int32_t mode) {
  state().markMounted = markMounted;
  state().mode = mode;
}

int32_t dtpVariantHierarchyModel::getDialogMode() { return state().mode; }

bool dtpVariantHierarchyModel::getMarkMounted() { return state().markMounted; }

void dtpVariantHierarchyModel::buildTree(const std::vector<dtpPlanVariant>& variants,
                                         const std::vector<dtpPlanVariant>* notMounted) {
  Node& root = state().root;
  root.children.clear();
  for (const dtpPlanVariant& variant : variants) {
    Node node;
    node.variant = variant;
    node.mounted = notMounted != nullptr && isVariantMounted(variant, *notMounted);
    if (variant.isDefault) {
      root.children.push_back(std::move(node));
      continue;
    }
    // The parent must already stand at the top, so a default variant has to precede the others of
    // its context in the input. A variant that finds no parent is left out of the tree.
    for (Node& top : root.children) {
      if (top.variant.contextID == variant.contextID) {
        top.children.push_back(std::move(node));
        // The node has been moved away, so the search must stop before another default variant of
        // the same context receives the emptied one.
        break;
      }
    }
  }
}

void dtpVariantHierarchyModel::clear() { state().root.children.clear(); }

int32_t dtpVariantHierarchyModel::getNumChildren(const dtpIntPath& path) {
  const Node* node = walk(path);
  return node ? static_cast<int32_t>(node->children.size()) : 0;
}

const dtpVariantHierarchyModel::Node& dtpVariantHierarchyModel::getNode(const dtpIntPath& path) {
  const Node* node = walk(path);
  return node ? *node : missingNode();
}

int32_t dtpVariantHierarchyModel::getChildCount(const Node& node) { return static_cast<int32_t>(node.children.size()); }

const dtpVariantHierarchyModel::Node* dtpVariantHierarchyModel::findNodeByName(const std::wstring& name) {
  return findIn(state().root, name);
}

// A default variant with a context reads "name (default text - context name)"; with only one of
// the two, the dash is dropped.
std::wstring dtpVariantHierarchyModel::getDisplayName(const dtpPlanVariant& variant) {
  std::wstring text = variant.name;
  const bool hasContext = !variant.contextID.isEmpty();
  if (!variant.isDefault && !hasContext) return text;
  text += L" (";
  if (variant.isDefault) {
    text += translateString("0xa7a00kZOLTDefaultVariantKey");
    if (hasContext) text += L" - ";
  }
  if (hasContext) text += indtpUIDBInterface::getContextName(variant.contextID);
  return text + L")";
}

bool dtpVariantHierarchyModel::isEnabled(const dtpIntPath& path) {
  const Node* node = walk(path);
  if (!node) return false;
  switch (state().mode) {
    // A mounted variant shows as checked here even while its checked flag is false, and
    // isCheckable keeps it locked.
    case 0: return node->mounted || node->checked;
    case 1:
    case 2: return node->mounted && node->checked;
    case 3:
    case 4:
    case 5: return node->checked;
    default: return false;
  }
}

bool dtpVariantHierarchyModel::isCheckable(const dtpIntPath& path) {
  const Node* node = walk(path);
  if (!node) return false;
  switch (state().mode) {
    case 0: return !node->mounted;
    case 1: return path.size() >= 2 && node->mounted;
    case 2:
    case 5: return differsFromSelected(node->variant);
    case 3: return path.size() >= 2;
    case 4: return node->mounted;
    default: return false;
  }
}

void dtpVariantHierarchyModel::setChecked(const dtpIntPath& path, bool checked) {
  Node* node = walk(path);
  if (!node) return;
  node->checked = checked;
  if (state().mode == 5) return;
  if (!checked) {
    // Direct children are enough, because buildTree makes no deeper level.
    for (Node& child : node->children) child.checked = false;
    return;
  }
  // For path {1, 2} the loop visits {1} and stops before the root, which holds no variant from the
  // list. A mounted ancestor keeps its flag.
  for (dtpIntPath up = path; up.size() > 1;) {
    up = dtpIntPath::getParent(up);
    Node* ancestor = walk(up);
    if (ancestor && !ancestor->mounted) ancestor->checked = true;
  }
}

std::vector<dtpPlanVariant> dtpVariantHierarchyModel::getCheckedVariants() {
  std::vector<dtpPlanVariant> variants;
  collectChecked(state().root, variants);
  return variants;
}

void dtpVariantHierarchyModel::setSelectedVariant(const dtpPlanVariant& variant) {
  State& s = state();
  // The argument may be the reference from getSelectedVariant, in which case there is nothing to
  // copy.
  if (&variant != &s.selected) s.selected = variant;
  s.selectedIsNotDefault = !variant.isDefault;
}

const dtpPlanVariant& dtpVariantHierarchyModel::getSelectedVariant() { return state().selected; }

dtpVariantHierarchyModel::State& dtpVariantHierarchyModel::state() {
  static State instance;
  return instance;
}
