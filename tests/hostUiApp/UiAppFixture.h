#pragma once
// A small plug-in of the tests (prefix 0xB1A00) on the host's application
// services: an action component with a dynamic menu, suites on the selection
// bosses, a selection extension, a responder, a command interceptor and idle
// tasks. Everything it is told goes to one log, in order.

#include <map>
#include <string>
#include <vector>

#include "../hostText/TextFixture.h"
#include "CmdUtils.h"
#include "IDocumentList.h"
#include "ISignalMgr.h"
#include "ui/ActiveContext.h"
#include "ui/Actions.h"
#include "ui/IdleTask.h"
#include "ui/Interceptors.h"
#include "ui/Menus.h"
#include "ui/Observer.h"
#include "ui/Selection.h"

namespace uiapp {
constexpr uint32 kPrefix = 0xB1A00;
constexpr uint32 kComponentBoss = 0xB1A01;
constexpr uint32 kResponderBoss = 0xB1A02;
constexpr uint32 kInterceptorBoss = 0xB1A03;
constexpr uint32 kTaskBoss = 0xB1A04;
constexpr uint32 kNamedCmdBoss = 0xB1A05;
constexpr uint32 kSelectionObserverBoss = 0xB1A06;
// The suite interface the tests ask the integrator for.
constexpr uint32 kTestSuiteIID = 0xB1A10;
constexpr uint32 kTaskIID = 0xB1A11;

std::vector<std::string>& log();
std::string joined(const std::vector<std::string>& lines);

// What the action component answers: state (and text) per action.
struct ActionAnswer {
  int16 state = kEnabledAction;
  std::string text;
};
std::map<uint32, ActionAnswer>& answers();

class ITestSuite : public IPMUnknown {
 public:
  static constexpr uint32 kDefaultIID = kTestSuiteIID;
  virtual std::string name() const = 0;
};

// An idle task's script: the delays it yields for, in order; it ends after the last.
struct TaskScript {
  std::vector<uint32> yields;
  // What the task answers when the host asks whether its thread is done.
  bool done = false;
};
TaskScript& taskScript();

class UiAppTest : public textfixture::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    log().clear();
    answers().clear();
    taskScript() = TaskScript();
    ASSERT_TRUE(zhost::testing::registerLinkedPlugIn(PluginID(kPrefix), "uiapp-tests"));
  }
  void TearDown() override {
    TextTest::TearDown();
    log().clear();
  }
  static InterfacePtr<IActionManager> actions() {
    InterfacePtr<IApplication> app(GetExecutionContextSession(), PMIID(IApplication::kDefaultIID));
    return InterfacePtr<IActionManager>(app->QueryActionManager());
  }
  template <class I>
  static InterfacePtr<I> onSession() {
    return InterfacePtr<I>(GetExecutionContextSession(), PMIID(I::kDefaultIID));
  }
  static IActiveContext* context() { return GetExecutionContextSession()->GetActiveContext(); }
  // Adds an action served by the test component, in a menu.
  static void addAction(uint32 action, const std::string& menu, bool dynamic = false) {
    ASSERT_TRUE(actions()->AddAction(ClassID(kComponentBoss), ActionID(action), PMString(("text " + std::to_string(action)).c_str()), dynamic));
    if (!menu.empty()) onSession<IMenuManager>()->AddMenuItem(ActionID(action), PMString(menu.c_str()));
  }
  // One reference; a name beginning with "fail" fails in Do.
  static ICommand* namedCommand(const std::string& name) {
    ICommand* cmd = CmdUtils::CreateCommand(ClassID(kNamedCmdBoss));
    cmd->SetName(PMString(name.c_str(), PMString::kDontTranslateDuringCall));
    return cmd;
  }
};
}  // namespace uiapp
