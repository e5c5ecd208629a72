// The structure tree's hierarchy adapter: the children each node shows under
// the tree's options, mapped to and from the model's children, and the
// children loaded from the server when a node opens.
#include <algorithm>

#include "HostRegistry.h"
#include "indesign/uiCode/structure/IinZOLTUIStructureTreeOptions.h"
#include "dtpLogFunctions.h"
#include "generic/uiModels/dtpTreeController.h"
#include "generic/uiModels/dtpTreeModel.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/trees/inZOLTUIIntNodeID.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"

namespace {
// The values that visibleChildCount, visibleToReal and realToVisible take, in this order. Counting
// and mapping must use the same ones, or positions would not fit the count.
struct ShowOptions {
  int32_t valueMode = 0;
  bool tables = false;
  bool assets = false;
};

// The options the adapter's boss asks for; false after the assertion naming
// the operation when the boss has none.
bool showOptions(const IPMUnknown* boss, const char* operation, ShowOptions& options) {
  InterfacePtr<IinZOLTUIStructureTreeOptions> treeOptions(boss, PMIID(IinZOLTUIStructureTreeOptions::kDefaultIID));
  if (!treeOptions) {
    dtpSoftwareAssert(__FILE__, __LINE__, operation, "treeOptions");
    return false;
  }
  // Tells a tree that does not apply the preferences to use the defaults, whatever the caller
  // passed in.
  options = ShowOptions();
  if (treeOptions->getApplyShowPreferences()) {
    const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    // The braces fill the fields in the order of their declaration: valueMode, tables, assets.
    options = {preferences.SA, preferences.ST, preferences.SI};
  }
  return true;
}
}  // namespace

class inZOLTTreeviewHierarchyAdaptor : public inZOLTUIIntNodeHierarchyAdaptor {
 public:
  using inZOLTUIIntNodeHierarchyAdaptor::inZOLTUIIntNodeHierarchyAdaptor;

  NodeID_rv GetRootNode() const override {
    // Loading comes first, so the root's record can be in the model by the time the caller uses
    // the ID.
    dtpTreeController::getInstance().loadRoot();
    return inZOLTUIIntNodeHierarchyAdaptor::GetRootNode();
  }

  // One type per adapter boss, so that nodes of two trees never compare equal.
  int32 getNodeType() const override { return int32(::GetUID(this).Get()); }

  // Counts only the children the options let through. A missing options interface or a path
  // unknown to the model counts as no children.
  std::size_t getNumChildren(const dtpIntPath& path) const override {
    ShowOptions options;
    if (!showOptions(this, "getNumChildren", options)) return 0;
    dtpTreeModel& model = dtpTreeModel::getInstance();
    if (!model.isValid(path)) return 0;
    if (options.valueMode != 0) model.cacheChildAttributeNames(path);
    // A negative count would turn into a huge number in the cast to size_t, so it is raised to 0
    // first.
    return static_cast<std::size_t>(
        std::max(0, model.getNode(path).visibleChildCount(options.valueMode, options.tables, options.assets)));
  }

  // nth counts visible children, while the new node's path holds the model's index. If the options
  // hide the model's child 0, asking for 0 gives the node of child 1, and its path still leads to
  // the right record.
  NodeID_rv GetNthChild(const NodeID& parent, const int32& nth) const override {
    TreeNodePtr<inZOLTUIIntNodeID> node(parent);
    if (!node || nth < 0) return kInvalidNodeID;
    ShowOptions options;
    if (!showOptions(this, "GetNthChild", options)) return kInvalidNodeID;
    dtpTreeModel& model = dtpTreeModel::getInstance();
    if (!model.isValid(node->getPath())) return kInvalidNodeID;
    const int32_t real =
        model.getNode(node->getPath()).visibleToReal(options.valueMode, options.tables, options.assets, nth);
    // The child takes its parent's tree type, which keeps it in the same tree when nodes are
    // compared. The NodeID owns the new object.
    return NodeID(new inZOLTUIIntNodeID(node->getTreeType(), dtpIntPath::getChild(node->getPath(), real)));
  }

  // The reverse of GetNthChild: the base class finds the model's index, which is mapped to the
  // visible position. With child 0 hidden, index 1 becomes 0.
  int32 GetChildIndex(const NodeID& parent, const NodeID& child) const override {
    const int32 index = inZOLTUIIntNodeHierarchyAdaptor::GetChildIndex(parent, child);
    // Zero and negative results are passed on unmapped.
    if (index <= 0) return index;
    ShowOptions options;
    if (!showOptions(this, "GetChildIndex", options)) return 0;
    TreeNodePtr<inZOLTUIIntNodeID> node(parent);
    dtpTreeModel& model = dtpTreeModel::getInstance();
    if (!model.isValid(node->getPath())) return 0;
    return model.getNode(node->getPath()).realToVisible(options.valueMode, options.tables, options.assets, index);
  }

  // Returns 1 only for a node of this plug-in whose loading the controller reports as done; the
  // row's expander then tells the tree that the node changed.
  int32 nodeExpanded(const NodeID& node) override {
    TreeNodePtr<inZOLTUIIntNodeID> id(node);
    return id && dtpTreeController::getInstance().loadChildren(id->getPath()) ? 1 : 0;
  }
};

ZHOST_IMPLEMENTATION(inZOLTTreeviewHierarchyAdaptor, 0xA7B07);
