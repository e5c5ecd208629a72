/*
 * Each constructor finds the panel for one kind of caller and leaves it in pcd, where the widget
 * wrappers read it to look up their host widgets. The search starts at the caller's own boss, at
 * the nearest panel above it, or at both in turn. A failed search leaves pcd null, so isValid()
 * turns false and the wrappers' activate does nothing.
 */
#include "inZOLTPanelControlDataAdaptor.h"

#include "dtpLogFunctions.h"
#include "ui/Dialogs.h"

namespace {
const PMIID kPanelControlDataIID{IPanelControlData::kDefaultIID};

// The nearest panel above a boss, or null with the assertions the adaptors report.
IPanelControlData* queryAncestorPanel(const IPMUnknown* boss) {
  // Looks upwards only: a panel on the boss itself is not considered, so callers that want it must
  // ask for it first.
  InterfacePtr<IWidgetParent> parent(boss, PMIID(IWidgetParent::kDefaultIID));
  if (!parent) {
    dtpSoftwareAssert(DTP_SRC, "parent");
    return nullptr;
  }
  auto* pcd = static_cast<IPanelControlData*>(parent->QueryParentFor(kPanelControlDataIID));
  if (!pcd) dtpSoftwareAssert(DTP_SRC, "pcd");
  return pcd;
}
}  // namespace

inZOLTPanelControlDataAdaptor::inZOLTPanelControlDataAdaptor(IPanelControlData& panelControlData) {
  // The holder gives up a reference when it is destroyed, so the caller's panel needs one added
  // for it here.
  panelControlData.AddRef();
  pcd.reset(&panelControlData);
}

ObserverIPanelControlDataAdaptor::ObserverIPanelControlDataAdaptor(IObserver* observer) : observer(observer) {
  if (!observer) {
    dtpSoftwareAssert(DTP_SRC, "parent");
    return;
  }
  pcd = InterfacePtr<IPanelControlData>(observer, kPanelControlDataIID);
  // Reached when the observer's boss is no panel itself, as with an observer sitting on a single
  // widget.
  if (!pcd) pcd.reset(queryAncestorPanel(observer));
}

TreeViewNodeObserverIPanelControlDataAdaptor::TreeViewNodeObserverIPanelControlDataAdaptor(IObserver* observer)
    : ObserverIPanelControlDataAdaptor(observer, NoLookup{}) {
  // Does not climb when the row has no panel: the panel above would be one around the row, and
  // widget numbers are unique only within one row.
  if (observer) pcd = InterfacePtr<IPanelControlData>(observer, kPanelControlDataIID);
}

DialogControllerIPanelControlDataAdaptor::DialogControllerIPanelControlDataAdaptor(IDialogController* controller) {
  if (!controller) {
    dtpSoftwareAssert(DTP_SRC, "parent");
    return;
  }
  pcd.reset(queryAncestorPanel(controller));
}

IControlViewIPanelControlDataAdaptor::IControlViewIPanelControlDataAdaptor(IControlView* controlView) {
  if (controlView) pcd = InterfacePtr<IPanelControlData>(controlView, kPanelControlDataIID);
  if (!pcd) dtpSoftwareAssert(DTP_SRC, "pcd");
}

MyPanelControlDataAdaptor::MyPanelControlDataAdaptor(IObserver* observer) {
  InterfacePtr<IWidgetParent> parent(observer, PMIID(IWidgetParent::kDefaultIID));
  if (!parent) {
    dtpSoftwareAssert(DTP_SRC, "widgetParent");
    return;
  }
  // Past the tree view itself: the panel around it.
  InterfacePtr<IWidgetParent> above(parent->GetParent(), PMIID(IWidgetParent::kDefaultIID));
  if (above) pcd.reset(static_cast<IPanelControlData*>(above->QueryParentFor(kPanelControlDataIID)));
  if (!pcd) dtpSoftwareAssert(DTP_SRC, "panelParent");
}
