/*
 * Carries input from the host to a widget: an IEvent bundles type, position, key and shift state,
 * and an IEventHandler receives it through one method per kind of event. The bool answer travels
 * back to the caller, and dispatchEvent passes it on. Showing, hiding and key focus have no event
 * type and use calls of their own. CEventHandler supplies a neutral answer for each method, so a
 * subclass overrides just what it reacts to. Its view arrives through SetView, after construction.
 */
#pragma once
// Event handlers of widgets (see "Widgets" in host/README.md).

#include "PMPoint.h"
#include "ui/Observer.h"

class IControlView;

// One mouse, key or window event, in the widget's parent coordinates.
class IEvent {
 public:
  // Values count up from 0 in this order, so kDoubleClick is 6; a type inserted in the middle
  // renumbers those after it, and code built against the old header would then misread events.
  enum EventType {
    kLButtonDn, kLButtonUp, kRButtonDn, kRButtonUp, kMButtonDn, kMButtonUp,
    kDoubleClick, kTripleClick, kQuadrupleClick, kQuintupleClick,
    kMouseMove, kMouseDrag, kMouseWheel, kMouseExit,
    kKeyDown, kKeyUp, kKeyCmd, kControlCmd,
    kActivate, kDeactivate, kSuspend, kResume, kTablet, kGesture, kMultiTouch, kPlatform
  };
  // Just the type is required: a key event can leave out the point, and a mouse event leaves key 0
  // and shift false. There are no setters, so the values must be right here.
  explicit IEvent(EventType type, const PMPoint& where = PMPoint(), UTF32TextChar key = 0, bool shift = false)
      : fType(type), fWhere(where), fKey(key), fShift(shift) {}
  EventType GetType() const { return fType; }
  // Returns the constructor's point unconverted, so despite the name it is in the parent's
  // coordinates, not the screen's.
  PMPoint GlobalWhere() const { return fWhere; }
  UTF32TextChar GetChar() const { return fKey; }
  bool ShiftKeyDown() const { return fShift; }

 private:
  EventType fType;
  PMPoint fWhere;
  UTF32TextChar fKey;
  bool fShift;
};

// Plug-ins call these methods through the vtable, so adding, removing or reordering a virtual
// method means rebuilding each of them along with the host.
class IEventHandler : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = 0x7FA02;
  // Each answers whether the event was handled.
  virtual bool Activate(IEvent* e) = 0;
  virtual bool Deactivate(IEvent* e) = 0;
  virtual bool Suspend(IEvent* e) = 0;
  virtual bool Resume(IEvent* e) = 0;
  virtual bool MouseMove(IEvent* e) = 0;
  virtual bool MouseExit(IEvent* e) = 0;
  virtual bool MouseDrag(IEvent* e) = 0;
  virtual bool LButtonDn(IEvent* e) = 0;
  virtual bool RButtonDn(IEvent* e) = 0;
  virtual bool MButtonDn(IEvent* e) = 0;
  virtual bool LButtonUp(IEvent* e) = 0;
  virtual bool RButtonUp(IEvent* e) = 0;
  virtual bool MButtonUp(IEvent* e) = 0;
  virtual bool ButtonDblClk(IEvent* e) = 0;
  virtual bool ButtonTrplClk(IEvent* e) = 0;
  virtual bool ButtonQuadClk(IEvent* e) = 0;
  virtual bool ButtonQuintClk(IEvent* e) = 0;
  virtual bool MouseWheel(IEvent* e) = 0;
  virtual bool TabletEvent(IEvent* e) = 0;
  virtual bool GestureEvent(IEvent* e) = 0;
  virtual bool MultiTouchEvent(IEvent* e) = 0;
  virtual bool ControlCmd(IEvent* e) = 0;
  virtual bool KeyDown(IEvent* e) = 0;
  virtual bool KeyCmd(IEvent* e) = 0;
  virtual bool KeyUp(IEvent* e) = 0;
  // Told around the widget being shown and hidden.
  virtual void WillShow() = 0;
  virtual void DidShow() = 0;
  virtual void WillHide() = 0;
  virtual void DidHide() = 0;
  virtual bool WillingToGiveUpKeyFocus() = 0;
  virtual bool SuspendKeyFocus() = 0;
  virtual bool ResumeKeyFocus() = 0;
  virtual bool CanHaveKeyFocus() const = 0;
  virtual bool WantsTabKeyFocus() const = 0;
  virtual void SetView(IControlView* view) = 0;
  // Has the signature of IObserver::Update, but this interface does not derive from IObserver, so
  // being an event handler attaches it to no subject.
  virtual void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) = 0;
  virtual bool PlatformEvent(IEvent* e) = 0;
  virtual bool CallSysEventHandler(IEvent* e) = 0;
};

// Base of event handlers: handles nothing; gives up the key focus when asked.
class ZHOST_API CEventHandler : public CPMUnknown<IEventHandler> {
 public:
  // The view is not known yet: fView stays nil until SetView, so a subclass constructor cannot use
  // it.
  explicit CEventHandler(IPMUnknown* boss) : CPMUnknown<IEventHandler>(boss) {}
  bool Activate(IEvent*) override { return false; }
  bool Deactivate(IEvent*) override { return false; }
  bool Suspend(IEvent*) override { return false; }
  bool Resume(IEvent*) override { return false; }
  bool MouseMove(IEvent*) override { return false; }
  bool MouseExit(IEvent*) override { return false; }
  bool MouseDrag(IEvent*) override { return false; }
  // False reports the click as not handled; an override that acts on it returns true.
  bool LButtonDn(IEvent*) override { return false; }
  bool RButtonDn(IEvent*) override { return false; }
  bool MButtonDn(IEvent*) override { return false; }
  bool LButtonUp(IEvent*) override { return false; }
  bool RButtonUp(IEvent*) override { return false; }
  bool MButtonUp(IEvent*) override { return false; }
  bool ButtonDblClk(IEvent*) override { return false; }
  bool ButtonTrplClk(IEvent*) override { return false; }
  bool ButtonQuadClk(IEvent*) override { return false; }
  bool ButtonQuintClk(IEvent*) override { return false; }
  bool MouseWheel(IEvent*) override { return false; }
  bool TabletEvent(IEvent*) override { return false; }
  bool GestureEvent(IEvent*) override { return false; }
  bool MultiTouchEvent(IEvent*) override { return false; }
  bool ControlCmd(IEvent*) override { return false; }
  bool KeyDown(IEvent*) override { return false; }
  bool KeyCmd(IEvent*) override { return false; }
  bool KeyUp(IEvent*) override { return false; }
  void WillShow() override {}
  void DidShow() override {}
  void WillHide() override {}
  void DidHide() override {}
  bool WillingToGiveUpKeyFocus() override { return true; }
  // Agrees without saving anything, so a subclass with focus state of its own must store it here
  // and restore it in ResumeKeyFocus.
  bool SuspendKeyFocus() override { return true; }
  bool ResumeKeyFocus() override { return true; }
  // A subclass that takes typing must override this; WantsTabKeyFocus is a separate answer and
  // does not follow from it.
  bool CanHaveKeyFocus() const override { return false; }
  bool WantsTabKeyFocus() const override { return false; }
  // Replaces the earlier pointer without touching reference counts; nil clears it.
  void SetView(IControlView* view) override { fView = view; }
  void Update(const ClassID&, ISubject*, const PMIID&, void*) override {}
  bool PlatformEvent(IEvent*) override { return false; }
  bool CallSysEventHandler(IEvent*) override { return false; }

 protected:
  // Since no reference keeps the view alive, the pointer must not be used after the view is gone,
  // and needs a nil check wherever SetView may not have run.
  IControlView* fView = nil;  // not held
};

namespace zhost::ui {
// The host's standard handler of a widget's type, for boss definitions that put
// it under another interface (a delegating handler's 0xA7B00).
constexpr ImplementationID kStandardEventHandlerImpl{0x7FA4F};
// Height of a list box row, from the top of the list.
constexpr double kListRowHeight = 16;
// Sends an event to the widget's event handler; answers whether it was handled.
ZHOST_API bool dispatchEvent(IControlView* widget, IEvent& event);
}  // namespace zhost::ui
