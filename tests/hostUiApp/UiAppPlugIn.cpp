// The tests' plug-in on the host's application services (see UiAppFixture.h).

#include <sstream>

#include "HostRegistry.h"
#include "UiAppFixture.h"

namespace uiapp {
// Implements the plug-in side of the host's application services and records the calls it gets, so
// that a test can compare their order and content with what it expects. The classes append short
// strings to the vector returned here, while per-action answers and the idle task's script come
// from two more function-local statics. All three outlive a single test, so the fixture's SetUp
// resets them. The macros at the end tie the classes to implementation IDs, and those IDs to
// bosses of the tests or to suite bosses of the host.
std::vector<std::string>& log() {
  static std::vector<std::string> lines;
  return lines;
}

// The separator is added only once out holds text: {"a", "b"} gives "a | b", and an empty vector
// gives "". An empty first line therefore leaves no trace in the result.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : " | ") + line;
  return out;
}

// Handed out by reference, so a test fills in the map before it makes the host ask for action
// states.
std::map<uint32, ActionAnswer>& answers() {
  static std::map<uint32, ActionAnswer> a;
  return a;
}

TaskScript& taskScript() {
  static TaskScript script;
  return script;
}

namespace {
std::string hexOf(uint32 n) {
  std::ostringstream out;
  out << "0x" << std::hex << std::uppercase << n;
  return out.str();
}

class TestComponent final : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
  // One call makes one log line, with the IDs in the order of the host's list, such as "update
  // 0xB1A30 0xB1A31". The answers come from the map that the test has filled in.
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    std::string line = "update";
    for (int32 i = 0; i < list->Length(); ++i) {
      uint32 id = list->GetNthAction(i).Get();
      line += " " + hexOf(id);
      // Looked up with find because operator[] would insert a default answer for an unknown
      // action. An action without an entry is still logged but keeps the state and name it came
      // with.
      auto found = answers().find(id);
      if (found == answers().end()) continue;
      list->SetNthActionState(i, found->second.state);
      // An empty text means that only the state is answered and the name stays as it is.
      if (!found->second.text.empty()) list->SetNthActionName(i, PMString(found->second.text.c_str()));
    }
    log().push_back(line);
  }
  void DoAction(IActiveContext* ac, ActionID action, GSysPoint, IPMUnknown*) override {
    // The context is tested before it is asked for its document, so a null context is logged like
    // one without a document.
    log().push_back("do " + hexOf(action.Get()) + (ac && ac->GetContextDocument() ? " with document" : ""));
  }
};

class TestDynamicMenu final : public CPMUnknown<IDynamicMenu> {
 public:
  using CPMUnknown::CPMUnknown;
  // Adds the action 0xB1A4E, once, to the menu "Main:Test".
  void RebuildMenu(ActionID dynamicActionID, IPMUnknown*) override {
    // Logged before the early return below, so that repeated rebuilds show up even when they add
    // nothing.
    log().push_back("rebuild " + hexOf(dynamicActionID.Get()));
    InterfacePtr<IApplication> app(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
    InterfacePtr<IActionManager> actions(app->QueryActionManager());
    // The action stays registered between rebuilds. Without this check a second rebuild would add
    // the action and its menu item again.
    if (actions->IsValidAction(ActionID(0xB1A4E))) return;
    actions->AddAction(ClassID(kComponentBoss), ActionID(0xB1A4E), PMString("0xb1a00kAdded"), false);
    InterfacePtr<IMenuManager> menus(GetExecutionContextSession(), PMIID(IMenuManager::kDefaultIID));
    menus->AddMenuItem(ActionID(0xB1A4E), PMString("Main:Test"), 9);
  }
};

// Kind only selects the name: 0 is "layout", 1 is "text" and any other value is "table". Each
// instantiation is a type of its own and can be registered under its own ID, so the name tells a
// test which suite boss answered.
template <int Kind>
class TestSuite final : public CPMUnknown<ITestSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  std::string name() const override { return Kind == 0 ? "layout" : Kind == 1 ? "text" : "table"; }
};

// Only startup, shutdown and selection changes reach the log. Attribute changes and suite messages
// are ignored, so tests comparing the whole log need not expect them.
class TestExtension final : public CPMUnknown<ISelectionExtension> {
 public:
  using CPMUnknown::CPMUnknown;
  void Startup() override { log().push_back("extension startup"); }
  void Shutdown() override { log().push_back("extension shutdown"); }
  void SelectionChanged(int32 what, const PMIID&, void*) override {
    log().push_back("selection changed " + std::to_string(what));
  }
  void SelectionAttributeChanged(int32, const PMIID&, void*) override {}
  void HandleIntegratorSuiteMessage(void*, IPMUnknown*) override {}
  IObserverProtocolCollection* CreateObserverProtocolCollection() override { return nil; }
};

class TestResponderProvider final : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  bool HasMultipleIDs() const override { return true; }
  void GetServiceIDs(std::vector<uint32>& ids) override {
    // The assignment replaces whatever the vector held. These are the five signals that
    // TestResponder is offered for; it tells them apart by the service ID.
    ids = {kAfterNewDocSignalResponderService, kAfterOpenDocSignalResponderService,
           kBeforeCloseDocSignalResponderService, kFrontViewChangedSignalResponderService,
           kDuringOpenDocSignalResponderService};
  }
};

class TestResponder final : public CResponder {
 public:
  using CResponder::CResponder;
  // The signal manager passed in gives both the service ID and, where present, the document data.
  void Respond(IPMUnknown* manager) override {
    InterfacePtr<ISignalMgr> signal(manager, PMIID(ISignalMgr::kDefaultIID));
    InterfacePtr<IDocumentSignalData> data(manager, PMIID(IDocumentSignalData::kDefaultIID));
    std::string line = "signal " + hexOf(signal->GetServiceID());
    // A front view change is logged by its ID alone, even if document data is there. Other signals
    // with data add the document's name, or "(none)" when the document can't be reached.
    if (signal->GetServiceID() != kFrontViewChangedSignalResponderService && data) {
      InterfacePtr<IDocument> doc(data->GetDocument(), PMIID(IDocument::kDefaultIID));
      line += " " + (doc ? doc->GetName().GetUTF8String() : std::string("(none)"));
    }
    log().push_back(line);
  }
};

class TestInterceptor final : public CPMUnknown<ICommandInterceptor> {
 public:
  using CPMUnknown::CPMUnknown;
  // The answer depends on the command's name alone: exactly "Handled" is claimed, anything else is
  // left to the host. The call is logged in both cases.
  InterceptResult InterceptProcessCommand(ICommand* cmd) override {
    std::string name = cmd->GetName().GetUTF8String();
    log().push_back("intercept " + hexOf(cmd->GetCreatorID().Get()) + " " + name);
    return name == "Handled" ? kCmdHandled : kCmdNotHandled;
  }
  // Follows the same naming rule as InterceptProcessCommand, but logs no creator ID. The different
  // first word keeps scheduling and processing apart in the log.
  InterceptResult InterceptScheduleCommand(ICommand* cmd) override {
    std::string name = cmd->GetName().GetUTF8String();
    log().push_back("schedule " + name);
    return name == "Handled" ? kCmdHandled : kCmdNotHandled;
  }
  void InstallSelf() override { log().push_back("installed"); }
  void DeinstallSelf() override { log().push_back("removed"); }
};

class NamedCmd final : public Command {
 public:
  explicit NamedCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    // Logged before the failure is set, so a failing command still shows that it ran.
    log().push_back("run " + GetName().GetUTF8String());
    // With start position 0, rfind matches only at the beginning: "fail late" fails, "will fail"
    // does not. Do returns nothing, so the failure is reported through the global error code.
    if (GetName().GetUTF8String().rfind("fail", 0) == 0) ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
};

// Logs what an active-selection observer is told.
class TestSelectionObserver final : public ActiveSelectionObserver {
 public:
  using ActiveSelectionObserver::ActiveSelectionObserver;

 protected:
  void HandleSelectionChanged(const ISelectionMessage* message) override {
    ISelectionManager* manager = message->GetSelectionManager();
    // The document is reached through the root UID of the selection manager's database. A message
    // without a manager has no database, and the line then ends in "no document".
    IDataBase* db = manager ? manager->GetDataBase() : nil;
    InterfacePtr<IDocument> doc(db ? UIDRef(db, db->GetRootUID()) : UIDRef(), PMIID(IDocument::kDefaultIID));
    log().push_back("observer: " + hexOf(message->Key().Get()) + " in " +
                    (doc ? doc->GetName().GetUTF8String() : std::string("no document")));
  }
  void HandleActiveSelectionChanged() override { log().push_back("observer: another selection in front"); }
  // Changes other than the selection's.
  void HandleSelectionUpdate(const ClassID&, ISubject*, const PMIID& protocol, void* changedBy) override {
    const auto* message = static_cast<const ISelectionMessage*>(changedBy);
    // The protocol is compared first, so the untyped changedBy is read as a message only for
    // active context changes. Changes keyed by the selection manager are left out here.
    if (protocol == PMIID(IActiveContext::kDefaultIID) && message->Key() != PMIID(ISelectionManager::kDefaultIID))
      log().push_back("observer: update " + hexOf(message->Key().Get()));
  }
};

// Yields for each delay of the script, logging the clock and the status it sees.
class TestTask final : public CIdleTaskThread {
 public:
  using CIdleTaskThread::CIdleTaskThread;
  const char* TaskName() override { return "TestTask"; }
  bool IsThreadDone() const override { return taskScript().done; }
  // With yields {100, 50} and no negative status, the log gets "start", two "resumed" lines and
  // "end". An empty script gives just "start" and "end".
  void RunThread(int32 status) override {
    log().push_back("start " + std::to_string(zhost::ui::clockMs()) + " status " + std::to_string(status));
    for (uint32 delay : taskScript().yields) {
      // Checked before each yield, so a negative status on entry skips the whole script. One
      // returned by a yield is still logged as "resumed" before the loop ends.
      if (status < 0) break;
      status = YieldToEventLoop(delay);
      log().push_back("resumed " + std::to_string(zhost::ui::clockMs()) + " status " + std::to_string(status));
    }
    log().push_back("end " + std::to_string(zhost::ui::clockMs()));
  }
};
}  // namespace

// The tables below refer to these classes by number alone, so an ID changed here must be changed
// there too.
ZHOST_IMPLEMENTATION(TestComponent, 0xB1A20);
ZHOST_IMPLEMENTATION(TestDynamicMenu, 0xB1A21);
ZHOST_IMPLEMENTATION(TestSuite<0>, 0xB1A22);
ZHOST_IMPLEMENTATION(TestSuite<1>, 0xB1A23);
ZHOST_IMPLEMENTATION(TestSuite<2>, 0xB1A24);
ZHOST_IMPLEMENTATION(TestExtension, 0xB1A25);
ZHOST_IMPLEMENTATION(TestResponderProvider, 0xB1A26);
ZHOST_IMPLEMENTATION(TestResponder, 0xB1A27);
ZHOST_IMPLEMENTATION(TestInterceptor, 0xB1A28);
ZHOST_IMPLEMENTATION(NamedCmd, 0xB1A29);
ZHOST_IMPLEMENTATION(TestTask, 0xB1A2A);
ZHOST_IMPLEMENTATION(TestSelectionObserver, 0xB1A2B);

// Both interfaces sit on one boss, whose class ID is also what addAction and RebuildMenu pass to
// AddAction.
ZHOST_CLASS(kComponentBoss, "kTestComponentBoss",
            {{PMIID(IActionComponent::kDefaultIID), ImplementationID(0xB1A20)},
             {PMIID(IDynamicMenu::kDefaultIID), ImplementationID(0xB1A21)}});
// The three add-ins answer the same interface ID on different suite bosses. Only the layout suite
// also carries the selection extension, so its log lines come from there.
ZHOST_ADD_IN(kLayoutSuiteBoss, {{PMIID(kTestSuiteIID), ImplementationID(0xB1A22)},
                                {PMIID(ISelectionExtension::kDefaultIID), ImplementationID(0xB1A25)}});
ZHOST_ADD_IN(kTextSuiteBoss, {{PMIID(kTestSuiteIID), ImplementationID(0xB1A23)}});
ZHOST_ADD_IN(kTableSuiteBoss, {{PMIID(kTestSuiteIID), ImplementationID(0xB1A24)}});
ZHOST_CLASS(kResponderBoss, "kTestResponderBoss",
            {{PMIID(IK2ServiceProvider::kDefaultIID), ImplementationID(0xB1A26)},
             {PMIID(IResponder::kDefaultIID), ImplementationID(0xB1A27)}});
ZHOST_SERVICE(::zhost::ServiceKind::kResponder, kResponderBoss);
ZHOST_CLASS(kInterceptorBoss, "kTestInterceptorBoss",
            {{PMIID(ICommandInterceptor::kDefaultIID), ImplementationID(0xB1A28)}});
ZHOST_CLASS(kNamedCmdBoss, "kTestNamedCmdBoss", {{PMIID(ICommand::kDefaultIID), ImplementationID(0xB1A29)}});
// The task is registered under the tests' own interface ID, so it must be queried with kTaskIID.
ZHOST_CLASS(kTaskBoss, "kTestTaskBoss", {{PMIID(kTaskIID), ImplementationID(0xB1A2A)}});
ZHOST_CLASS(kSelectionObserverBoss, "kTestSelectionObserverBoss",
            {{PMIID(IObserver::kDefaultIID), ImplementationID(0xB1A2B)}});
}  // namespace uiapp
