/*
 * Passes events on through three overloads of forward, one for each signature needed: with an
 * event, without one, and const without one. The one-line overrides below differ only in the
 * member pointer they hand over, whose type picks the overload. The delegate is queried anew for
 * each event and released afterwards, so no pointer to it is kept.
 */
#include "inZOLTUIDelegateEH.h"

#include "InterfacePtr.h"

bool inZOLTUIDelegateEH::forward(bool (IEventHandler::*operation)(IEvent*), IEvent* e) const {
  InterfacePtr<IEventHandler> delegate(this, PMIID(kDelegateIID));
  // A call binds tighter than ->*, hence the inner parentheses. The call stays virtual, so the
  // delegate's own override runs although the pointer names the base class.
  return delegate && (delegate.get()->*operation)(e);
}

bool inZOLTUIDelegateEH::forward(bool (IEventHandler::*operation)()) const {
  InterfacePtr<IEventHandler> delegate(this, PMIID(kDelegateIID));
  return delegate && (delegate.get()->*operation)();
}

// Needed besides the overload above because a pointer to a const member does not convert to a
// non-const one, and const overrides can call only a const forward.
bool inZOLTUIDelegateEH::forward(bool (IEventHandler::*operation)() const) const {
  InterfacePtr<IEventHandler> delegate(this, PMIID(kDelegateIID));
  return delegate && (delegate.get()->*operation)();
}

// The operation is applied to the delegate and not to this object, so an override here does not
// call itself.
bool inZOLTUIDelegateEH::Activate(IEvent* e) { return forward(&IEventHandler::Activate, e); }
bool inZOLTUIDelegateEH::Deactivate(IEvent* e) { return forward(&IEventHandler::Deactivate, e); }
bool inZOLTUIDelegateEH::Suspend(IEvent* e) { return forward(&IEventHandler::Suspend, e); }
bool inZOLTUIDelegateEH::Resume(IEvent* e) { return forward(&IEventHandler::Resume, e); }
bool inZOLTUIDelegateEH::MouseMove(IEvent* e) { return forward(&IEventHandler::MouseMove, e); }
bool inZOLTUIDelegateEH::MouseDrag(IEvent* e) { return forward(&IEventHandler::MouseDrag, e); }
bool inZOLTUIDelegateEH::LButtonDn(IEvent* e) { return forward(&IEventHandler::LButtonDn, e); }
bool inZOLTUIDelegateEH::RButtonDn(IEvent* e) { return forward(&IEventHandler::RButtonDn, e); }
bool inZOLTUIDelegateEH::MButtonDn(IEvent* e) { return forward(&IEventHandler::MButtonDn, e); }
bool inZOLTUIDelegateEH::LButtonUp(IEvent* e) { return forward(&IEventHandler::LButtonUp, e); }
bool inZOLTUIDelegateEH::RButtonUp(IEvent* e) { return forward(&IEventHandler::RButtonUp, e); }
bool inZOLTUIDelegateEH::MButtonUp(IEvent* e) { return forward(&IEventHandler::MButtonUp, e); }
bool inZOLTUIDelegateEH::ButtonDblClk(IEvent* e) { return forward(&IEventHandler::ButtonDblClk, e); }
bool inZOLTUIDelegateEH::ButtonTrplClk(IEvent* e) { return forward(&IEventHandler::ButtonTrplClk, e); }
bool inZOLTUIDelegateEH::ButtonQuadClk(IEvent* e) { return forward(&IEventHandler::ButtonQuadClk, e); }
bool inZOLTUIDelegateEH::ButtonQuintClk(IEvent* e) { return forward(&IEventHandler::ButtonQuintClk, e); }
bool inZOLTUIDelegateEH::MouseWheel(IEvent* e) { return forward(&IEventHandler::MouseWheel, e); }
bool inZOLTUIDelegateEH::ControlCmd(IEvent* e) { return forward(&IEventHandler::ControlCmd, e); }
bool inZOLTUIDelegateEH::KeyDown(IEvent* e) { return forward(&IEventHandler::KeyDown, e); }
bool inZOLTUIDelegateEH::KeyCmd(IEvent* e) { return forward(&IEventHandler::KeyCmd, e); }
bool inZOLTUIDelegateEH::KeyUp(IEvent* e) { return forward(&IEventHandler::KeyUp, e); }
bool inZOLTUIDelegateEH::WillingToGiveUpKeyFocus() { return forward(&IEventHandler::WillingToGiveUpKeyFocus); }
bool inZOLTUIDelegateEH::SuspendKeyFocus() { return forward(&IEventHandler::SuspendKeyFocus); }
bool inZOLTUIDelegateEH::ResumeKeyFocus() { return forward(&IEventHandler::ResumeKeyFocus); }
bool inZOLTUIDelegateEH::CanHaveKeyFocus() const { return forward(&IEventHandler::CanHaveKeyFocus); }
bool inZOLTUIDelegateEH::WantsTabKeyFocus() const { return forward(&IEventHandler::WantsTabKeyFocus); }
