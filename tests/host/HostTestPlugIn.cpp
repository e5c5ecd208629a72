/*
 * Registers a persistent value, a command that copies a value onto items, and a responder that
 * logs link updates, so that tests can watch the host's own machinery at work. setValue puts the
 * number and text on the command, names the target in the item list and processes it; Do then
 * writes them to the value of each target. The value is added to the workspace and to spline items
 * as well as to a class of its own. The log of signals is shared by the whole process and keeps
 * growing until a caller clears it.
 */
#include "HostTestPlugIn.h"

#include "IDocument.h"
#include "ILinks.h"
#include "ISession.h"

namespace hosttest {
namespace {
class TestValue : public CPMUnknown<ITestValue> {
 public:
  using CPMUnknown::CPMUnknown;
  void set(int32 number, const std::u16string& text) override {
    // Setting an equal value returns before PreDirty, so it does not count as a change to the
    // object.
    if (number == fNumber && text == fText) return;
    // PreDirty has to come before the assignments, because the state to return to on undo is the
    // one from before the change.
    PreDirty();
    fNumber = number;
    fText = text;
  }
  int32 number() const override { return fNumber; }
  std::u16string text() const override { return fText; }
  // The same method serves reading and writing, so the order of these two calls is the layout in
  // the file.
  void ReadWrite(IPMStream* s, ImplementationID) override {
    s->XferInt32(fNumber);
    s->XferText(fText);
  }

 private:
  int32 fNumber = 0;
  std::u16string fText;
};
ZHOST_PERSIST_IMPLEMENTATION(TestValue, kTestValueImpl);

// The same interface, not saved: carries the value on the command.
class TransientValue : public TestValue {
 public:
  using TestValue::TestValue;
};
ZHOST_IMPLEMENTATION(TransientValue, kTransientValueImpl);

class SetTestValueCmd : public Command {
 public:
  explicit SetTestValueCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    InterfacePtr<ITestValue> data(this, PMIID(IID_ITESTVALUE));
    const UIDList* items = GetItemList();
    if (!data || !items) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    for (int32 i = 0; i < items->Length(); ++i) {
      InterfacePtr<ITestValue> target(items->GetRef(i), PMIID(IID_ITESTVALUE));
      // An item without the value interface is passed over and does not make the command fail.
      if (target) target->set(data->number(), data->text());
    }
    // The failure is raised after the targets have been changed, so a test can check what becomes
    // of changes made by a command that fails.
    if (data->number() == -1) ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  PMString* CreateName() override { return new PMString("0xee000kSetValue"); }
};
ZHOST_IMPLEMENTATION(SetTestValueCmd, kSetTestValueCmdImpl);

class TestResponder : public CPMUnknown<IResponder> {
 public:
  using CPMUnknown::CPMUnknown;
  std::vector<uint32> GetSignals() const override { return {kBeforeUpdateLinkSignal, kAfterUpdateLinkSignal}; }
  void Respond(IPMUnknown* manager) override {
    InterfacePtr<ILinkCmdSignalData> data(manager, PMIID(ILinkCmdSignalData::kDefaultIID));
    const UIDList* links = data && data->GetCommand() ? data->GetCommand()->GetItemList() : nullptr;
    // A length of -1 marks a signal without a command or item list, which keeps it apart from a
    // list of 0 links. A signal number of 0 means that the manager carried no signal data.
    signalsHeard().push_back({data ? data->GetSignal() : 0, links ? links->Length() : -1});
  }
};
ZHOST_IMPLEMENTATION(TestResponder, 0xEE004);
ZHOST_CLASS(0xEE004, "kTestResponderBoss", {{PMIID(IResponder::kDefaultIID), ImplementationID(0xEE004)}});
ZHOST_SERVICE(::zhost::ServiceKind::kResponder, 0xEE004);

ZHOST_CLASS(kTestValueBoss, "kTestValueBoss", {{PMIID(IID_ITESTVALUE), ImplementationID(kTestValueImpl)}});
ZHOST_ADD_IN(kWorkspaceBoss.Get(), {{PMIID(IID_ITESTVALUE), ImplementationID(kTestValueImpl)}});
ZHOST_ADD_IN(kSplineItemBoss, {{PMIID(IID_ITESTVALUE), ImplementationID(kTestValueImpl)}});
ZHOST_CLASS(kSetTestValueCmdBoss, "kSetTestValueCmdBoss",
            {{PMIID(ICommand::kDefaultIID), ImplementationID(kSetTestValueCmdImpl)},
             {PMIID(IID_ITESTVALUE), ImplementationID(kTransientValueImpl)}});
}  // namespace

UIDRef newTestObject(IDataBase* db) { return UIDRef(db, db->NewUID(ClassID(kTestValueBoss))); }

ErrorCode setValue(const UIDRef& object, int32 number, const std::u16string& text) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(kSetTestValueCmdBoss)));
  if (!cmd) return kFailure;
  InterfacePtr<ITestValue> data(cmd, PMIID(IID_ITESTVALUE));
  data->set(number, text);
  cmd->SetItemList(UIDList(object));
  return CmdUtils::ProcessCommand(cmd);
}

std::vector<std::pair<uint32, int32>>& signalsHeard() {
  // Created on the first call, so it exists whenever a responder first adds to it.
  static std::vector<std::pair<uint32, int32>> heard;
  return heard;
}

int32 valueOf(const UIDRef& object) {
  InterfacePtr<ITestValue> value(object, PMIID(IID_ITESTVALUE));
  // The value -999 marks an object without the interface, as distinct from the 0 of a value that
  // was never set.
  return value ? value->number() : -999;
}
}  // namespace hosttest
