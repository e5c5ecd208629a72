// The delegating event handler: every event it forwards reaches the handler
// under 0xA7B00 on the same boss unchanged, with its answer returned; the rest
// keep the host base's behaviour, and a subclass's own events stay its own.

#include <functional>

#include "HostRegistry.h"
#include "HostTestFixture.h"
#include "ISession.h"
#include "indesign/uiCode/shell/events/inZOLTUIDelegateEH.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Resources.h"
#include "ui/Widgets.h"

namespace {

// Drives the delegating handler with handlers that push the name of each call into one shared
// list, so who answered, and in what order, can be compared as plain strings. SetUp empties that
// list, resets the scripted answer and loads the fixture resources, whose classes decide which
// handler sits on which boss. Two tests walk one table of operations, once with a delegate on the
// boss and once without; the last clicks a real check box through the UI driver. The list and the
// answer are function statics that outlive a single check, so a test that compares again has to
// clear the list itself.
std::vector<std::string>& heard() {
  static std::vector<std::string> lines;
  return lines;
}
// Handed out by reference so a test can assign to it. RecordingEH reads it at each call, so one
// handler object can answer true in one pass and false in the next.
bool& delegateAnswer() {
  static bool answer = false;
  return answer;
}

// The widget's ordinary handler as the delegate sees it: records each call.
class RecordingEH final : public CEventHandler {
 public:
  using CEventHandler::CEventHandler;
// The stringised method name is what gets recorded, and kOperations builds its names the same way,
// so the two match without a second spelling.
#define ZOLT_RECORD(op) \
  bool op(IEvent*) override { return record(#op); }
  ZOLT_RECORD(Activate) ZOLT_RECORD(Deactivate) ZOLT_RECORD(Suspend) ZOLT_RECORD(Resume) ZOLT_RECORD(MouseMove)
  ZOLT_RECORD(MouseExit) ZOLT_RECORD(MouseDrag) ZOLT_RECORD(LButtonDn) ZOLT_RECORD(RButtonDn) ZOLT_RECORD(MButtonDn)
  ZOLT_RECORD(LButtonUp) ZOLT_RECORD(RButtonUp) ZOLT_RECORD(MButtonUp) ZOLT_RECORD(ButtonDblClk)
  ZOLT_RECORD(ButtonTrplClk) ZOLT_RECORD(ButtonQuadClk) ZOLT_RECORD(ButtonQuintClk) ZOLT_RECORD(MouseWheel)
  ZOLT_RECORD(TabletEvent) ZOLT_RECORD(GestureEvent) ZOLT_RECORD(MultiTouchEvent) ZOLT_RECORD(ControlCmd)
  ZOLT_RECORD(KeyDown) ZOLT_RECORD(KeyCmd) ZOLT_RECORD(KeyUp) ZOLT_RECORD(PlatformEvent)
  ZOLT_RECORD(CallSysEventHandler)
#undef ZOLT_RECORD
  void WillShow() override { record("WillShow"); }
  // The show and hide notifications record as well and drop the answer. If one were forwarded, its
  // name would turn up in a list that must hold only the click.
  void DidShow() override { record("DidShow"); }
  void WillHide() override { record("WillHide"); }
  void DidHide() override { record("DidHide"); }
  bool WillingToGiveUpKeyFocus() override { return record("WillingToGiveUpKeyFocus"); }
  bool SuspendKeyFocus() override { return record("SuspendKeyFocus"); }
  bool ResumeKeyFocus() override { return record("ResumeKeyFocus"); }
  bool CanHaveKeyFocus() const override { return record("CanHaveKeyFocus"); }
  bool WantsTabKeyFocus() const override { return record("WantsTabKeyFocus"); }

 private:
  // Static, so the const focus queries can call it too: it changes the shared list, not the
  // handler.
  static bool record(const char* op) {
    heard().push_back(op);
    return delegateAnswer();
  }
};

// A node expander: handles a single click itself, everything else as the widget does.
class ExpanderEH final : public inZOLTUIDelegateEH {
 public:
  using inZOLTUIDelegateEH::inZOLTUIDelegateEH;
  // Records a name that differs from the delegate's "LButtonDn", so the list tells which of the
  // two handlers took the click.
  bool LButtonDn(IEvent*) override {
    heard().push_back("own LButtonDn");
    return true;
  }
};

// A dialog widget whose double click is its own.
class DblClickEH final : public inZOLTUIDelegateEH {
 public:
  using inZOLTUIDelegateEH::inZOLTUIDelegateEH;
  // Returns true without calling the base, so the double click ends here and is not passed on to
  // the box's own handler.
  bool ButtonDblClk(IEvent*) override {
    heard().push_back("own ButtonDblClk");
    return true;
  }
};

ZHOST_IMPLEMENTATION(RecordingEH, 0xB2D01);
ZHOST_IMPLEMENTATION(ExpanderEH, 0xB2D02);
ZHOST_IMPLEMENTATION(DblClickEH, 0xB2D03);

// Widget classes of the fixture resources: a recorded delegate, none, and a
// check box whose delegate is the host's standard handler.
constexpr uint32 kTestPrefix = 0xB2D00;
// The handler of this class is an ExpanderEH with a RecordingEH as its delegate, which is why the
// first test expects "own LButtonDn" from it.
constexpr uint32 kRecordedClass = 0xB2D10;
constexpr uint32 kNoDelegateClass = 0xB2D11;
constexpr uint32 kBoxWidget = 0xB2D30;

class DelegateEHTest : public zhost::testing::HostTest {
 protected:
  // The shared statics are reset before anything is loaded, so nothing heard in an earlier test
  // counts in this one. A fatal failure here keeps the test body from running without its classes.
  void SetUp() override {
    HostTest::SetUp();
    heard().clear();
    delegateAnswer() = false;
    ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiSuites/resources", PluginID(kTestPrefix),
                                             "uiSuitesTest", zhost::linkedResources()),
              "");
  }
  // Makes a new object of the class on each call. The result can be null, so the callers assert it
  // before use.
  static InterfacePtr<IEventHandler> handlerOf(uint32 cls) {
    return InterfacePtr<IEventHandler>(CreateObject2<IEventHandler>(ClassID(cls)));
  }
};

// One row for each handler method under test. Wrapping the call lets methods with an event and
// those without share one signature.
struct Operation {
  const char* name;
  std::function<bool(IEventHandler*, IEvent*)> call;
  // The expected behaviour, not something read from the handler: false means the delegate must
  // hear nothing and the call must return false.
  bool forwarded;
};

// ZOLT_OP(MouseExit, false) becomes the name "MouseExit", a lambda calling h->MouseExit(e), and
// false.
#define ZOLT_OP(op, forwarded) {#op, [](IEventHandler* h, IEvent* e) { return h->op(e); }, forwarded}
// The focus queries take no event, so the lambda ignores it. All five are expected to be
// forwarded, hence the fixed true.
#define ZOLT_FOCUS(op) {#op, [](IEventHandler* h, IEvent*) { return h->op(); }, true}
// LButtonDn has no row, because ExpanderEH overrides it and the first test checks it apart. A
// handler method added later needs a row here, or neither walk over the table covers it.
const Operation kOperations[] = {
    ZOLT_OP(Activate, true),        ZOLT_OP(Deactivate, true),      ZOLT_OP(Suspend, true),
    ZOLT_OP(Resume, true),          ZOLT_OP(MouseMove, true),       ZOLT_OP(MouseExit, false),
    ZOLT_OP(MouseDrag, true),       ZOLT_OP(RButtonDn, true),       ZOLT_OP(MButtonDn, true),
    ZOLT_OP(LButtonUp, true),       ZOLT_OP(RButtonUp, true),       ZOLT_OP(MButtonUp, true),
    ZOLT_OP(ButtonDblClk, true),    ZOLT_OP(ButtonTrplClk, true),   ZOLT_OP(ButtonQuadClk, true),
    ZOLT_OP(ButtonQuintClk, true),  ZOLT_OP(MouseWheel, true),      ZOLT_OP(TabletEvent, false),
    ZOLT_OP(GestureEvent, false),   ZOLT_OP(MultiTouchEvent, false), ZOLT_OP(ControlCmd, true),
    ZOLT_OP(KeyDown, true),         ZOLT_OP(KeyCmd, true),          ZOLT_OP(KeyUp, true),
    ZOLT_OP(PlatformEvent, false),  ZOLT_OP(CallSysEventHandler, false),
    ZOLT_FOCUS(WillingToGiveUpKeyFocus), ZOLT_FOCUS(SuspendKeyFocus), ZOLT_FOCUS(ResumeKeyFocus),
    ZOLT_FOCUS(CanHaveKeyFocus),    ZOLT_FOCUS(WantsTabKeyFocus),
};
#undef ZOLT_OP
#undef ZOLT_FOCUS

TEST_F(DelegateEHTest, ForwardedEventsReachTheDelegateAndItsAnswerComesBackUnchanged) {
  InterfacePtr<IEventHandler> handler = handlerOf(kRecordedClass);
  ASSERT_TRUE(handler);
  IEvent event(IEvent::kKeyDown, PMPoint(3, 4), 'k');
  // Both answers are needed: with one alone, a handler that returned that constant would pass.
  for (bool answer : {true, false}) {
    delegateAnswer() = answer;
    for (const Operation& op : kOperations) {
      SCOPED_TRACE(std::string(op.name) + (answer ? " answering true" : " answering false"));
      heard().clear();
      const bool result = op.call(handler.get(), &event);
      if (op.forwarded) {
        // Comparing with a list of exactly one name also catches an event that is forwarded twice.
        EXPECT_EQ(heard(), std::vector<std::string>{op.name});
        EXPECT_EQ(result, answer);
      } else {
        EXPECT_TRUE(heard().empty()) << "never seen by the delegate";
        // This is checked while the delegate would answer true as well, so the false cannot be the
        // delegate's.
        EXPECT_FALSE(result);
      }
    }
  }
  // The notifications around showing and hiding stay with the handler; its own click too.
  heard().clear();
  handler->WillShow();
  handler->DidShow();
  handler->WillHide();
  handler->DidHide();
  EXPECT_TRUE(handler->LButtonDn(&event));
  // Five calls leave one entry: the delegate heard none of the four notifications, and no
  // "LButtonDn" of its own follows the click.
  EXPECT_EQ(heard(), std::vector<std::string>{"own LButtonDn"});
}

TEST_F(DelegateEHTest, WithoutADelegateForwardedEventsAreLeftUnhandled) {
  InterfacePtr<IEventHandler> handler = handlerOf(kNoDelegateClass);
  ASSERT_TRUE(handler);
  IEvent event(IEvent::kMouseMove);
  for (const Operation& op : kOperations) {
    // The other rows are skipped, as they do not depend on a delegate.
    if (!op.forwarded) continue;
    EXPECT_FALSE(op.call(handler.get(), &event)) << op.name;
  }
  EXPECT_TRUE(heard().empty());
}

TEST_F(DelegateEHTest, AClickReachesTheWidgetsStandardHandlerWhileADoubleClickStaysTheSubclasss) {
  InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  IDialog* dialog = dialogs->CreateNewDialog(
      RsrcSpec(LocaleSetting::GetLocale(), PluginID(kTestPrefix), kViewRsrcType, 100), IDialog::kMovableModal);
  ASSERT_NE(dialog, nullptr);
  dialog->Open();
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<ITriStateControlData> box(panel->FindWidget(WidgetID(kBoxWidget)), PMIID(ITriStateControlData::kDefaultIID));
  ASSERT_TRUE(box);
  using zhost::ui::Step;
  using zhost::ui::Target;
  EXPECT_EQ(zhost::ui::Driver::run(Step::click(Target::front(), kBoxWidget)), "");
  EXPECT_TRUE(box->IsSelected()) << "the standard handler toggled the box";
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(zhost::ui::Driver::run(Step::click(Target::front(), kBoxWidget, 1)), "");
  // A double click is a click, a release and the double click.
  EXPECT_EQ(heard(), std::vector<std::string>{"own ButtonDblClk"});
  // The first click selected the box and the first press of the double click cleared it again. Had
  // the second press reached the standard handler too, the box would be selected once more.
  EXPECT_FALSE(box->IsSelected()) << "its click still reached the standard handler";
  EXPECT_EQ(zhost::ui::Driver::run(Step::closeDialog(Target::front(), false)), "");
}

}  // namespace
