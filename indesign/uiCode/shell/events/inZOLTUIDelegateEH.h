#pragma once
// An event handler that hands each mouse, key, activation and key-focus event
// unchanged to the widget's ordinary handler, found on the same boss under
// 0xA7B00, and answers what it answers. Subclasses override the events they
// handle themselves; each has its own implementation ID and factory.

#include "ui/EventHandler.h"

class inZOLTUIDelegateEH : public CEventHandler {
 public:
  static constexpr uint32 kDelegateIID = 0xA7B00;

  explicit inZOLTUIDelegateEH(IPMUnknown* boss) : CEventHandler(boss) {}

  bool Activate(IEvent* e) override;
  bool Deactivate(IEvent* e) override;
  bool Suspend(IEvent* e) override;
  bool Resume(IEvent* e) override;
  bool MouseMove(IEvent* e) override;
  bool MouseDrag(IEvent* e) override;
  bool LButtonDn(IEvent* e) override;
  bool RButtonDn(IEvent* e) override;
  bool MButtonDn(IEvent* e) override;
  bool LButtonUp(IEvent* e) override;
  bool RButtonUp(IEvent* e) override;
  bool MButtonUp(IEvent* e) override;
  bool ButtonDblClk(IEvent* e) override;
  bool ButtonTrplClk(IEvent* e) override;
  bool ButtonQuadClk(IEvent* e) override;
  bool ButtonQuintClk(IEvent* e) override;
  bool MouseWheel(IEvent* e) override;
  bool ControlCmd(IEvent* e) override;
  bool KeyDown(IEvent* e) override;
  bool KeyCmd(IEvent* e) override;
  bool KeyUp(IEvent* e) override;
  void WillShow() override {}
  void DidShow() override {}
  void WillHide() override {}
  void DidHide() override {}
  bool WillingToGiveUpKeyFocus() override;
  bool SuspendKeyFocus() override;
  bool ResumeKeyFocus() override;
  bool CanHaveKeyFocus() const override;
  bool WantsTabKeyFocus() const override;

 private:
  // False, calling nothing, when the boss has no delegate.
  bool forward(bool (IEventHandler::*operation)(IEvent*), IEvent* e) const;
  bool forward(bool (IEventHandler::*operation)()) const;
  bool forward(bool (IEventHandler::*operation)() const) const;
};
