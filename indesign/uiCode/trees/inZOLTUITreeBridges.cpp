/*
 * Passes the host's calls on a tree view and its rows to one composite object that supplies the
 * whole tree. The adapter and widget manager find the composite on their own boss, while the row
 * observer has to climb to it through the widget parents. It is looked up again for each call and
 * released afterwards, so the bridges hold no state. Without a composite they assert and give a
 * neutral answer.
 */
#include "inZOLTUITreeBridges.h"

#include "HostRegistry.h"
#include "dtpLogFunctions.h"

namespace {
// The returned pointer owns the reference and drops it when the caller's variable goes out of
// scope.
InterfacePtr<IinZOLTUITreeComposite> bridgeCompositeOf(const IPMUnknown* part) {
  return InterfacePtr<IinZOLTUITreeComposite>(part, PMIID(IinZOLTUITreeComposite::kDefaultIID));
}
}  // namespace

int32 inZOLTUITreeViewHierarchyAdapterBridge::getNodeType() const {
  auto composite = bridgeCompositeOf(this);
  if (!composite) {
    dtpSoftwareAssert(DTP_SRC, "treeComposite");
    return 0;
  }
  return composite->getNodeType();
}

std::size_t inZOLTUITreeViewHierarchyAdapterBridge::getNumChildren(const dtpIntPath& path) const {
  auto composite = bridgeCompositeOf(this);
  if (!composite) {
    dtpSoftwareAssert(DTP_SRC, "treeComposite");
    // With no composite the root counts as childless, so the tree stays empty.
    return 0;
  }
  int32 count = composite->getNumChildren(path);
  // A negative count becomes 0. Cast directly, -1 would turn into a huge size, which the base
  // class's conversion back to int32 would log as an error.
  return count > 0 ? std::size_t(count) : 0;
}

IControlView* inZOLTUITreeWidgetMgrBridge::CreateWidgetForNode(const NodeID& node) const {
  auto composite = bridgeCompositeOf(this);
  if (!composite) {
    dtpSoftwareAssert(DTP_SRC, "treeComposite");
    return nil;
  }
  // The new widget's reference goes straight through to the host; holding it in an InterfacePtr
  // here would release it.
  return composite->createWidgetForNode(node);
}

WidgetID inZOLTUITreeWidgetMgrBridge::GetWidgetTypeForNode(const NodeID& node) const {
  auto composite = bridgeCompositeOf(this);
  if (!composite) {
    dtpSoftwareAssert(DTP_SRC, "treeComposite");
    return kInvalidWidgetID;
  }
  return composite->getWidgetTypeForNode(node);
}

bool inZOLTUITreeWidgetMgrBridge::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) const {
  auto composite = bridgeCompositeOf(this);
  if (!composite) {
    dtpSoftwareAssert(DTP_SRC, "treeComposite");
    return false;
  }
  return composite->applyNodeIDToWidget(node, widget, message);
}

PMReal inZOLTUITreeWidgetMgrBridge::GetIndentForNode(const NodeID& node) const {
  auto composite = bridgeCompositeOf(this);
  if (!composite) {
    dtpSoftwareAssert(DTP_SRC, "treeComposite");
    return 0.0;
  }
  return composite->getIndentForNode(node);
}

// Starts at the row's own parent interface, because the composite belongs to the tree and not to
// the row. The caller must release the result; the methods below do so by wrapping it in an
// InterfacePtr.
IinZOLTUITreeComposite* inZOLTUITreeNodeObserverBridge::queryTreeComposite() const {
  InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
  if (!parent) {
    dtpSoftwareAssert(DTP_SRC, "widgetParent");
    return nil;
  }
  return static_cast<IinZOLTUITreeComposite*>(parent->QueryParentFor(PMIID(IinZOLTUITreeComposite::kDefaultIID)));
}

void inZOLTUITreeNodeObserverBridge::AutoAttach() {
  InterfacePtr<IinZOLTUITreeComposite> composite(queryTreeComposite());
  if (!composite) {
    dtpSoftwareAssert(DTP_SRC, "treeComposite");
    return;
  }
  // The observer passes itself along, since one composite serves many rows and needs to know which
  // row's controls are meant.
  composite->nodeObserverAutoAttach(this);
}

void inZOLTUITreeNodeObserverBridge::AutoDetach() {
  InterfacePtr<IinZOLTUITreeComposite> composite(queryTreeComposite());
  if (!composite) {
    dtpSoftwareAssert(DTP_SRC, "treeComposite");
    return;
  }
  composite->nodeObserverAutoDetach(this);
}

void inZOLTUITreeNodeObserverBridge::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                                            void* changedBy) {
  InterfacePtr<IinZOLTUITreeComposite> composite(queryTreeComposite());
  if (!composite) {
    dtpSoftwareAssert(DTP_SRC, "treeComposite");
    return;
  }
  composite->nodeObserverUpdate(this, theChange, theSubject, protocol, changedBy);
}

ZHOST_IMPLEMENTATION(inZOLTUITreeWidgetMgrBridge, 0xA7B25);
ZHOST_IMPLEMENTATION(inZOLTUITreeViewHierarchyAdapterBridge, 0xA7B26);
ZHOST_IMPLEMENTATION(inZOLTUITreeNodeObserverBridge, 0xA7B27);
