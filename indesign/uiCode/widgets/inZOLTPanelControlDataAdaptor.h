#pragma once
// Short-lived holders of the panel in which widget wrappers find their host
// widgets, built from whatever the caller is.

#include "InterfacePtr.h"
#include "ui/Observer.h"
#include "ui/Widgets.h"

class IDialogController;

class inZOLTPanelControlDataAdaptor {
 public:
  explicit inZOLTPanelControlDataAdaptor(IPanelControlData& panelControlData);
  virtual ~inZOLTPanelControlDataAdaptor() = default;
  inZOLTPanelControlDataAdaptor(const inZOLTPanelControlDataAdaptor&) = delete;
  inZOLTPanelControlDataAdaptor& operator=(const inZOLTPanelControlDataAdaptor&) = delete;

  virtual bool isValid() const { return pcd.get() != nullptr; }
  // Possibly null; no reference added.
  IPanelControlData* getPanelControlData() const { return pcd.get(); }

 protected:
  inZOLTPanelControlDataAdaptor() = default;
  InterfacePtr<IPanelControlData> pcd;
};

class ObserverIPanelControlDataAdaptor : public inZOLTPanelControlDataAdaptor {
 public:
  // The observer's own panel, else the nearest one above it.
  explicit ObserverIPanelControlDataAdaptor(IObserver* observer);
  IObserver* getObserver() const { return observer; }

 protected:
  struct NoLookup {};
  ObserverIPanelControlDataAdaptor(IObserver* observer, NoLookup) : observer(observer) {}

 private:
  IObserver* observer = nullptr;
};

// The panel of a tree row's own widget; invalid without one, silently.
class TreeViewNodeObserverIPanelControlDataAdaptor : public ObserverIPanelControlDataAdaptor {
 public:
  explicit TreeViewNodeObserverIPanelControlDataAdaptor(IObserver* observer);
};

class DialogControllerIPanelControlDataAdaptor : public inZOLTPanelControlDataAdaptor {
 public:
  explicit DialogControllerIPanelControlDataAdaptor(IDialogController* controller);
};

class IControlViewIPanelControlDataAdaptor : public inZOLTPanelControlDataAdaptor {
 public:
  explicit IControlViewIPanelControlDataAdaptor(IControlView* controlView);
};

// The panel around the tree view whose observer builds it.
class MyPanelControlDataAdaptor : public inZOLTPanelControlDataAdaptor {
 public:
  explicit MyPanelControlDataAdaptor(IObserver* observer);
};
