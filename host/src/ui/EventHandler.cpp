/*
 * Routes each UI event to the handler of the widget it is meant for, and gives the host's own
 * widgets their mouse behaviour. dispatchEvent asks the widget for its handler and picks the
 * method by event type; an unhandled event comes back as false. The standard handler sits on the
 * same object as the widget, so it queries itself for the view and for the control data, and the
 * widget type string decides which of these it needs. It keeps no state of its own: selection and
 * focus live in the control data, the list controller and the dialog.
 */
#include <cmath>

#include "ui/Dialogs.h"
#include "ui/EventHandler.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
bool selectTreeRow(IControlView* row, bool add);

namespace {
// Used both for clicks and for CanHaveKeyFocus, so a widget that takes focus on a click is also
// one that reports it can have it.
bool isEdit(const std::string& type) {
  return type == "text edit" || type == "password edit" || type == "integer edit" || type == "real edit";
}

// What a click does to the host's widgets.
class StandardEventHandler final : public CEventHandler {
 public:
  using CEventHandler::CEventHandler;
  bool LButtonDn(IEvent* e) override {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    // A disabled or hidden widget leaves the click unhandled, so the caller gets false and not a
    // silent success.
    if (!view || !view->IsEnabled(true) || !view->IsVisible(true)) return false;
    const std::string type = view->GetWidgetType();
    if (type == "button") {
      InterfacePtr<IBooleanControlData> button(this, PMIID(IBooleanControlData::kDefaultIID));
      if (!button) return false;
      // A button holds no lasting state: it is selected and deselected within the one event, and
      // nothing is left for the button-up event to finish.
      button->Select(true, true);
      button->Deselect(false, false);
      return true;
    }
    if (type == "icon button") return pressIconButton(view);
    if (type == "check box" || type == "radio button") {
      InterfacePtr<ITriStateControlData> box(this, PMIID(ITriStateControlData::kDefaultIID));
      if (!box) return false;
      // A selected check box is turned off again, while a radio button is only ever selected here:
      // clicking a selected one leaves it selected.
      if (type == "check box" && box->IsSelected())
        box->Deselect(true, true);
      else
        box->Select(true, true);
      return true;
    }
    if (type == "list box") return selectRow(view, e);
    if (type == "rows") return selectTreeRow(view, e->ShiftKeyDown());
    if (isEdit(type)) {
      // Without a dialog there is no focus to move, yet the click still counts as handled.
      if (IDialog* dialog = dialogOf(this)) dialog->SetFocus(view->GetWidgetID());
      return true;
    }
    return false;
  }
  bool RButtonDn(IEvent* e) override {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    return view && view->IsEnabled(true) && view->GetWidgetType() == "rows" && selectTreeRow(view, e->ShiftKeyDown());
  }
  bool ButtonDblClk(IEvent* e) override {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    if (!view || !view->IsEnabled(true) || view->GetWidgetType() != "list box") return false;
    return selectRow(view, e);
  }
  bool CanHaveKeyFocus() const override {
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    return view && isEdit(view->GetWidgetType());
  }

 private:
  bool selectRow(IControlView* view, IEvent* e) {
    InterfacePtr<IDropDownListController> list(this, PMIID(IDropDownListController::kDefaultIID));
    if (!list) return false;
    // Floor, not a plain cast, because a cast rounds towards zero. With rows 20 high, a click 45
    // below the top gives 2.25 and so row 2; a click 5 above it gives -0.25, which floor makes -1
    // and the next line rejects, where a cast would pick row 0.
    double row = std::floor((double(e->GlobalWhere().Y()) - double(view->GetFrame().Top())) / kListRowHeight);
    if (row < 0 || !list->IsItemEnabled(int32(row))) return false;
    list->Select(int32(row), true, true);
    return true;
  }
};
}  // namespace

bool dispatchEvent(IControlView* widget, IEvent& e) {
  InterfacePtr<IEventHandler> handler(widget, PMIID(IEventHandler::kDefaultIID));
  // A widget without a handler and an event type not listed below both end as false.
  if (!handler) return false;
  switch (e.GetType()) {
    case IEvent::kLButtonDn: return handler->LButtonDn(&e);
    case IEvent::kLButtonUp: return handler->LButtonUp(&e);
    case IEvent::kRButtonDn: return handler->RButtonDn(&e);
    case IEvent::kRButtonUp: return handler->RButtonUp(&e);
    case IEvent::kMButtonDn: return handler->MButtonDn(&e);
    case IEvent::kMButtonUp: return handler->MButtonUp(&e);
    case IEvent::kDoubleClick: return handler->ButtonDblClk(&e);
    case IEvent::kTripleClick: return handler->ButtonTrplClk(&e);
    case IEvent::kQuadrupleClick: return handler->ButtonQuadClk(&e);
    case IEvent::kQuintupleClick: return handler->ButtonQuintClk(&e);
    case IEvent::kMouseMove: return handler->MouseMove(&e);
    case IEvent::kMouseDrag: return handler->MouseDrag(&e);
    case IEvent::kMouseWheel: return handler->MouseWheel(&e);
    case IEvent::kMouseExit: return handler->MouseExit(&e);
    case IEvent::kKeyDown: return handler->KeyDown(&e);
    case IEvent::kKeyUp: return handler->KeyUp(&e);
    case IEvent::kKeyCmd: return handler->KeyCmd(&e);
    case IEvent::kControlCmd: return handler->ControlCmd(&e);
    case IEvent::kActivate: return handler->Activate(&e);
    case IEvent::kDeactivate: return handler->Deactivate(&e);
    case IEvent::kSuspend: return handler->Suspend(&e);
    case IEvent::kResume: return handler->Resume(&e);
    case IEvent::kTablet: return handler->TabletEvent(&e);
    case IEvent::kGesture: return handler->GestureEvent(&e);
    case IEvent::kMultiTouch: return handler->MultiTouchEvent(&e);
    case IEvent::kPlatform: return handler->PlatformEvent(&e);
  }
  return false;
}

HostImplementation* makeStandardEventHandler(IPMUnknown* boss) { return new StandardEventHandler(boss); }
}  // namespace zhost::ui
