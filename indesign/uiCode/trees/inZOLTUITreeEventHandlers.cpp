// Event handlers of tree rows and list widgets: a right click opens the
// panel's context menu, a double click closes the dialog as OK would.
#include "HostRegistry.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "inZOLTUICloseableDialogObserver.h"
#include "indesign/uiCode/shell/events/inZOLTUIDelegateEH.h"
#include "indesign/uiCode/trees/inZOLTPanelMenuPopUp.h"
#include "ui/Actions.h"
#include "ui/Menus.h"
#include "ui/TreeView.h"

// Adds the panel's context menu to a row's right click, leaving the wrapped handler's own work in
// place.
class inZOLTUIPanelMenuTreeViewNodeWidgetEH : public inZOLTUIDelegateEH {
 public:
  using inZOLTUIDelegateEH::inZOLTUIDelegateEH;

  bool RButtonDn(IEvent* e) override {
    // The delegate first, so that the tree selects the clicked row.
    inZOLTUIDelegateEH::RButtonDn(e);
    // The delegate's answer is dropped and the pop-up's is returned, which is true also when the
    // panel names no menu.
    return inZOLTPopUpPanelMenu(this, e, DTP_SRC);
  }
};

// Lets a double click on a widget stand for choosing it and pressing OK. The widget's dialog must
// have a closeable dialog observer on its controller's boss.
class inZOLTUIWidgetDblClickCloseDialogEH : public inZOLTUIDelegateEH {
 public:
  using inZOLTUIDelegateEH::inZOLTUIDelegateEH;

  bool ButtonDblClk(IEvent* e) override {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return false;
    }
    InterfacePtr<IWidgetParent> parent(this, PMIID(IWidgetParent::kDefaultIID));
    if (!parent) {
      dtpSoftwareAssert(DTP_SRC, "widgetParent");
      return false;
    }
    InterfacePtr<IDialogController> controller(
        static_cast<IDialogController*>(parent->QueryParentFor(PMIID(IDialogController::kDefaultIID))));
    // No assertion here: a widget with no dialog controller above it is simply not in a dialog.
    if (!controller) return false;
    InterfacePtr<IObserver> observer(controller, PMIID(IObserver::kDefaultIID));
    // The query yields only the general observer interface, so the cast finds out whether it can
    // close the dialog. The observer pointer keeps the object alive while closeable is used.
    auto* closeable = dynamic_cast<inZOLTUICloseableDialogObserver*>(observer.get());
    if (!closeable) {
      dtpSoftwareAssert(DTP_SRC, "observer");
      return false;
    }
    const WidgetID clicked = view->GetWidgetID();
    // The delegate runs before the close, so a selection it changes is in place when closeDialog
    // applies the dialog. Its answer is kept and returned afterwards.
    bool handled = inZOLTUIDelegateEH::ButtonDblClk(e);
    closeable->closeDialog(clicked);
    return handled;
  }
};

ZHOST_IMPLEMENTATION(inZOLTUIPanelMenuTreeViewNodeWidgetEH, 0xA7B37);
ZHOST_IMPLEMENTATION(inZOLTUIWidgetDblClickCloseDialogEH, 0xA7B49);
