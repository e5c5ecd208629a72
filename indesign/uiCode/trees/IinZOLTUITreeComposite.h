#pragma once
// The one object through which a dialog or panel supplies a whole tree to the
// three generic tree bridges on its tree view (and its rows).

#include "generic/uiModels/dtpIntPath.h"
#include "ui/Observer.h"
#include "ui/TreeView.h"

class IinZOLTUITreeComposite : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0xA7B0E;
  // A new row widget (one reference, the caller's).
  virtual IControlView* createWidgetForNode(const NodeID& node) = 0;
  virtual WidgetID getWidgetTypeForNode(const NodeID& node) = 0;
  virtual bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32 message) = 0;
  virtual PMReal getIndentForNode(const NodeID& node) = 0;
  // The children of the node at the path (the root's path is empty).
  virtual int32 getNumChildren(const dtpIntPath& path) = 0;
  // The tree type the tree's node IDs carry.
  virtual int32 getNodeType() = 0;
  // The row's observer (on the row widget's boss) attaches to and detaches from the row's controls.
  virtual void nodeObserverAutoAttach(IObserver* observer) = 0;
  virtual void nodeObserverAutoDetach(IObserver* observer) = 0;
  virtual void nodeObserverUpdate(IObserver* observer, const ClassID& change, ISubject* subject, const PMIID& protocol,
                                  void* changedBy) = 0;
};
