#pragma once
// The selection extension beside a concrete suite on its selection boss: hands
// the host's selection-extension calls to the suite found on the same boss.

#include "InterfacePtr.h"
#include "inZOLTUISuiteCSB.h"
#include "ui/Selection.h"

template <class Suite>
class SelectionExt : public CPMUnknown<ISelectionExtension> {
 public:
  explicit SelectionExt(IPMUnknown* boss) : CPMUnknown<ISelectionExtension>(boss) {}

  void Startup() override {
    if (auto* suite = suiteOf(this)) suite->startup();
  }
  void Shutdown() override {
    if (auto* suite = suiteOf(this)) suite->shutdown();
  }
  void SelectionChanged(int32 what, const PMIID& protocol, void* data) override {
    if (auto* suite = suiteOf(this)) suite->selectionChanged(what, protocol, data);
  }
  void SelectionAttributeChanged(int32 what, const PMIID& protocol, void* data) override {
    if (auto* suite = suiteOf(this)) suite->selectionAttributeChanged(what, protocol, data);
  }
  void HandleIntegratorSuiteMessage(void* message, IPMUnknown* from) override {
    if (auto* suite = suiteOf(from)) suite->HandleIntegratorSuiteMessage(message, from);
  }
  IObserverProtocolCollection* CreateObserverProtocolCollection() override {
    auto* suite = suiteOf(this);
    return suite ? suite->createObserverProtocolCollection() : nullptr;
  }

 private:
  // The concrete suite of the object's boss; the boss keeps it alive.
  static inZOLTUISuiteCSB* suiteOf(const IPMUnknown* object) {
    if (!object) return nullptr;
    InterfacePtr<IinZOLTUISuite> suite(object, PMIID(IinZOLTUISuite::kDefaultIID));
    return dynamic_cast<inZOLTUISuiteCSB*>(suite.get());
  }
};
