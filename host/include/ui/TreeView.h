#pragma once
// Tree views: rows of widgets over a hierarchy adapter and a widget manager
// (see "Tree views" in host/README.md).

#include <memory>
#include <vector>

#include "InterfacePtr.h"
#include "PMReal.h"
#include "PMString.h"
#include "ui/Dialogs.h"
#include "ui/Observer.h"
#include "ui/Widgets.h"

class IPMStream;

using NodeType = int32;

// The identity of one node, made by a hierarchy adapter; a plug-in derives its own.
class NodeIDClass {
 public:
  virtual ~NodeIDClass() = default;
  virtual NodeType GetNodeType() const = 0;
  // Negative, 0 or positive; the host only compares nodes of one node type.
  virtual int32 Compare(const NodeIDClass* other) const = 0;
  // A new copy, owned by the caller.
  virtual NodeIDClass* Clone() const = 0;
  virtual void Read(IPMStream* stream) = 0;
  virtual void Write(IPMStream* stream) const = 0;
  virtual PMString GetDescription() const { return PMString(); }
};

// Holds and owns one node object (or none: the invalid node); copies clone it.
class ZHOST_API NodeID {
 public:
  NodeID() = default;
  // Adopts the object.
  NodeID(NodeIDClass* adopted) : fNode(adopted) {}  // NOLINT(google-explicit-constructor)
  NodeID(const NodeID& other) : fNode(other.fNode ? other.fNode->Clone() : nullptr) {}
  NodeID(NodeID&&) noexcept = default;
  NodeID& operator=(const NodeID& other);
  NodeID& operator=(NodeID&&) noexcept = default;
  ~NodeID() = default;

  bool IsValid() const { return fNode != nullptr; }
  NodeIDClass* Get() const { return fNode.get(); }
  NodeIDClass* operator->() const { return fNode.get(); }
  // 0 for the invalid node.
  NodeType GetNodeType() const { return fNode ? fNode->GetNodeType() : 0; }
  // The invalid node first, then by node type, then the nodes' own Compare.
  int32 Compare(const NodeID& other) const;
  bool operator==(const NodeID& other) const { return Compare(other) == 0; }
  bool operator!=(const NodeID& other) const { return Compare(other) != 0; }
  bool operator<(const NodeID& other) const { return Compare(other) < 0; }
  // The node object's own stream form; nothing for the invalid node.
  void Read(IPMStream* stream) {
    if (fNode) fNode->Read(stream);
  }
  void Write(IPMStream* stream) const {
    if (fNode) fNode->Write(stream);
  }

 private:
  std::unique_ptr<NodeIDClass> fNode;
};
using NodeID_rv = NodeID;
using NodeIDList = std::vector<NodeID>;
ZHOST_API extern const NodeID kInvalidNodeID;

// The node object of a node when it is of type T (T::kNodeType), else nil; not owned.
template <class T>
class TreeNodePtr {
 public:
  explicit TreeNodePtr(const NodeID& node)
      : fNode(node.IsValid() && node->GetNodeType() == T::kNodeType ? static_cast<T*>(node.Get()) : nullptr) {}
  T* get() const { return fNode; }
  T* operator->() const { return fNode; }
  explicit operator bool() const { return fNode != nullptr; }

 private:
  T* fNode;
};

// On a tree view's boss: which nodes exist. The root itself is not shown.
class ITreeViewHierarchyAdapter : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x673;
  virtual NodeID_rv GetRootNode() const = 0;
  // kInvalidNodeID for the root.
  virtual NodeID_rv GetParentNode(const NodeID& node) const = 0;
  virtual int32 GetNumChildren(const NodeID& node) const = 0;
  // False leaves the child out of the rows.
  virtual bool ShouldAddNthChild(const NodeID& node, const int32& nth) const = 0;
  virtual NodeID_rv GetNthChild(const NodeID& node, const int32& nth) const = 0;
  // -1 when the node is no child of the parent.
  virtual int32 GetChildIndex(const NodeID& parent, const NodeID& node) const = 0;
  virtual NodeID_rv GetGenericNodeID() const = 0;
};

// On a tree view's boss: the row widget of each node.
class ITreeViewWidgetMgr : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FC00;
  // A new row widget (one reference), nil when none.
  virtual IControlView* CreateWidgetForNode(const NodeID& node) const = 0;
  // Rows of one type are recycled for one another.
  virtual WidgetID GetWidgetTypeForNode(const NodeID& node) const = 0;
  // Fills the row for the node; message is NodeChanged's (0 otherwise).
  virtual bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message = 0) const = 0;
  // The row's left edge in the tree view.
  virtual PMReal GetIndentForNode(const NodeID& node) const = 0;
};

// Base of widget managers: no widget, type 0, indent 0; ApplyNodeIDToWidget
// sets the row's expander (widget kTreeNodeExpanderWidgetID) selected while the
// node is expanded and leaves showing or hiding it to the widget manager.
class ZHOST_API CTreeViewWidgetMgr : public CPMUnknown<ITreeViewWidgetMgr> {
 public:
  explicit CTreeViewWidgetMgr(IPMUnknown* boss) : CPMUnknown<ITreeViewWidgetMgr>(boss) {}
  IControlView* CreateWidgetForNode(const NodeID&) const override { return nil; }
  WidgetID GetWidgetTypeForNode(const NodeID&) const override { return kInvalidWidgetID; }
  bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message = 0) const override;
  PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }
};

// On a row widget's boss: the node the row shows (invalid while recycled).
class ITreeNodeIDData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x671;
  virtual void Set(const NodeID& node) = 0;
  virtual NodeID_rv Get() const = 0;
};

// On a tree view's boss: the selection. Selecting adds to it (deselect all
// first to replace it); a change tells kTreeSelectionChangedMessage on this
// protocol, with the controller as changedBy.
class ITreeViewController : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x66A;
  virtual void Select(const NodeID& node, bool invalidate = true, bool notify = true) = 0;
  // Every row shown or scrolled away (children of collapsed nodes excepted).
  virtual void SelectAll(bool invalidate = true, bool notify = true) = 0;
  virtual void Deselect(const NodeID& node, bool invalidate = true, bool notify = true) = 0;
  virtual void DeselectAll(bool invalidate = true, bool notify = true) = 0;
  virtual bool IsSelected(const NodeID& node) const = 0;
  // In the order selected.
  virtual void GetSelectedItems(NodeIDList& items) const = 0;
  // In the order of the rows (nodes under collapsed nodes last, in the order selected).
  virtual void GetSelectedItemsDisplayOrdered(NodeIDList& items) const = 0;
};

// On a tree view's boss: the rows, expansion and scrolling.
class ITreeViewMgr : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x66B;
  enum ScrollMode { kScrollToTop = 0, kScrollToBottom = 1, kScrollIntoView = 2 };
  // Rebuilds every row from the adapter's root; without keepExpansion the
  // expansion and the selection are forgotten.
  virtual void ChangeRoot(bool keepExpansion = false) = 0;
  // Forgets the rows, the expansion and the selection; with invalidate a
  // shown tree is drawn again at once, its rows read from the adapter's root;
  // a hidden one stays empty until ChangeRoot.
  virtual void ClearTree(bool invalidate = true) = 0;
  // Asks the adapter again about the node (its children too when recursive)
  // and fills its row again, passing the message on.
  virtual void NodeChanged(const NodeID& node, bool recursive = false, int32 message = 0) = 0;
  virtual void ExpandNode(const NodeID& node, bool recursive = false, bool invalidate = true) = 0;
  virtual void CollapseNode(const NodeID& node, bool recursive = false, bool invalidate = true) = 0;
  virtual bool IsNodeExpanded(const NodeID& node) const = 0;
  // Scrolls a node that has a row (its parents expanded) into the rows shown.
  virtual void ScrollToNode(const NodeID& node, ScrollMode mode) = 0;
  // The rows, shown or scrolled away, in order; the first shown.
  virtual int32 GetRowCount() const = 0;
  virtual NodeID_rv GetNthRowNode(int32 row) const = 0;
  virtual int32 GetFirstShownRow() const = 0;
  virtual void ScrollToRow(int32 row) = 0;
  // The widget of a node's row while shown (one reference), else nil.
  virtual IControlView* QueryWidgetFromNode(const NodeID& node) const = 0;
};

// A row's expander: a button (class kTreeNodeExpanderWidgetBoss) whose
// standard handler opens and closes the row's node.
constexpr WidgetID kTreeNodeExpanderWidgetID{1566};

namespace zhost::ui {
constexpr ClassID kTreeNodeExpanderWidgetBoss{0x7FC10};
// The expander's own event handler, for classes that delegate to it.
constexpr ImplementationID kTreeNodeExpanderEventHandlerImpl{0x7FC24};
}  // namespace zhost::ui

// On a palette panel's boss: the name (a menu path) of the menu its rows'
// right click opens; empty when none.
class IPanelMenuData : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x617;
  virtual void SetMenuName(const PMString& menuPath) = 0;
  virtual PMString GetMenuName() const = 0;
};

namespace zhost::ui {
// Pops up a menu at a point (a context menu): the menus shown so are recorded.
ZHOST_API void popUpMenu(const PMString& menuPath, const PMPoint& where);
}  // namespace zhost::ui
namespace zhost::testing {
// "<menu path> at <x>,<y>" for each menu popped up since the host was reset.
ZHOST_API std::vector<std::string> menusPoppedUp();
}  // namespace zhost::testing

// Builds the layout the resource names (of kind "rows" usually) and answers
// its root's interface (one reference), or nil. Widgets live in no database;
// db is accepted for the callers' sake.
ZHOST_API IPMUnknown* CreateObject(IDataBase* db, const RsrcSpec& spec, const PMIID& interfaceID);
