/*
 * Plays user actions on dialogs and panels and reports each outcome as a text that is empty on
 * success. A script calls a method of the uiDriver object, a step maker turns the arguments into a
 * Step, and the step is either run at once or put in the shared queue for a modal loop. Running
 * resolves the target to its root panel, finds the widget, refuses it when hidden or disabled, and
 * then acts through the widget's interfaces or with mouse events. The step-end hooks follow,
 * between enterStep and leaveStep, whether or not the step succeeded. Other UI code adds steps by
 * name. Registration of the UI classes and the reset of the UI state are here as well.
 */
#include <cmath>
#include <cstdio>

#include "IDocument.h"
#include "ISession.h"
#include "ui/Dialogs.h"
#include "ui/EventHandler.h"
#include "ui/ImagePreviews.h"
#include "ScriptRunner.h"
#include "ui/Snapshot.h"
#include "ui/UIInternal.h"

namespace zhost::ui {
// Called in pairs around a step and its hooks, by Driver::run and by the idle method of the script
// object.
void enterStep();
void leaveStep();
IDialog* findOpenDialog(int32 rsrc);
void registerWidgetClasses();
void registerDialogClasses();
void registerPanelClasses();
void registerDragDropClasses();
void registerTreeViewClasses();
void registerAppSteps();

namespace {
// Run in the order they were added. They are not part of UIState, so resetUI leaves them in place.
std::vector<std::function<void()>>& stepEndHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

// Steps outside the fixed kinds, found by Step::name. Like the hooks, they outlast resetUI.
std::map<std::string, std::function<std::string(const Step&)>>& customSteps() {
  static std::map<std::string, std::function<std::string(const Step&)>> steps;
  return steps;
}

std::string hexNumber(uint32 n) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", n);
  return text;
}

// Dialogs are named by decimal resource number and panels by hexadecimal ID, the same forms in
// which scripts give them.
std::string targetName(const Target& t) {
  switch (t.kind) {
    case Target::kFrontDialog:
      return "the front-most dialog";
    case Target::kDialog:
      return "dialog " + std::to_string(t.id);
    case Target::kPanel:
      return "panel " + hexNumber(uint32(t.id));
  }
  return "";
}

IDialogMgr* dialogMgr() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IDialogMgr> mgr(session, PMIID(IDialogMgr::kDefaultIID));
  return mgr.get();  // the session keeps it
}

// The root panel of the step's target, or nil with the failure.
IControlView* rootOf(const Target& t, IDialog** dialog, std::string& failure) {
  // A panel target leaves *dialog nil, which is how runStep later tells that there is nothing to
  // close.
  IDialogMgr* mgr = dialogMgr();
  *dialog = nil;
  if (t.kind == Target::kPanel) {
    IControlView* panel = shownPanel(t.id);
    if (!panel) failure = targetName(t) + " is not shown";
    return panel;
  }
  *dialog = !mgr ? nil : t.kind == Target::kFrontDialog ? mgr->GetFrontmostDialog() : findOpenDialog(t.id);
  if (!*dialog) {
    failure = t.kind == Target::kFrontDialog ? std::string("no dialog is open") : targetName(t) + " is not open";
    return nil;
  }
  return (*dialog)->GetDialogPanel();
}

// Carries out one step without the hooks; Driver::run adds those. The tests go from the target to
// the widget to its interface, so the text names the first thing that is wrong.
std::string runStep(const Step& step) {
  // Stored for a chooser that opens later. Handled before the target is looked up, because the
  // answer has to be accepted with no dialog open.
  if (step.kind == Step::kAnswerChooser) {
    uiState().chooserAnswers.push_back(step.text);
    return "";
  }
  // A custom step gets the Step as it is and looks up its own target and widget, so none of the
  // tests below apply to it.
  if (step.kind == Step::kCustom) {
    auto found = customSteps().find(step.name);
    return found == customSteps().end() ? step.describe() + ": no such step" : found->second(step);
  }
  IDialog* dialog = nil;
  std::string failure;
  IControlView* root = rootOf(step.target, &dialog, failure);
  if (!root) return step.describe() + ": " + failure;
  // Names the dialog actually found: if "front" led to dialog 1200, the messages say "dialog
  // 1200".
  const std::string where = targetName(dialog ? Target::dialog(dialog->GetRsrcID()) : step.target);
  // Comes before the widget lookup, as closing uses no widget ID. Any value but 0 means OK.
  if (step.kind == Step::kCloseDialog) {
    if (!dialog) return step.describe() + ": " + where + " is no dialog";
    if (step.value)
      pressOK(dialog);
    else
      pressCancel(dialog);
    return "";
  }
  InterfacePtr<IPanelControlData> panel(root, PMIID(IPanelControlData::kDefaultIID));
  InterfacePtr<IControlView> view(panel ? panel->FindWidget(WidgetID(step.widget)) : nil,
                                  PMIID(IControlView::kDefaultIID));
  const std::string name = "widget " + hexNumber(step.widget) + " of " + where;
  if (!view) return step.describe() + ": " + name + " is missing";
  if (!view->IsVisible(true)) return step.describe() + ": " + name + " is hidden";
  if (!view->IsEnabled(true)) return step.describe() + ": " + name + " is disabled";
  switch (step.kind) {
    case Step::kSetText: {
      InterfacePtr<ITextControlData> text(view, PMIID(ITextControlData::kDefaultIID));
      if (!text) return step.describe() + ": " + name + " takes no text";
      // Present on fields that hold a number; these refuse text that does not parse, before
      // anything in the field changes.
      InterfacePtr<ITextValue> number(view, PMIID(ITextValue::kDefaultIID));
      if (number) {
        char* end = nullptr;
        double number = std::strtod(step.text.c_str(), &end);
        // The whole text has to be one finite number: "12.5" passes, "12pt" stops at the p, and
        // "inf" parses but is not finite.
        if (step.text.empty() || !end || *end || !std::isfinite(number))
          return step.describe() + ": " + name + " takes a number";
      }
      text->SetString(PMString(step.text.c_str(), PMString::kDontTranslateDuringCall), true, true);
      return "";
    }
    case Step::kSetChecked: {
      InterfacePtr<ITriStateControlData> box(view, PMIID(ITriStateControlData::kDefaultIID));
      if (!box) return step.describe() + ": " + name + " is no check box";
      // Tested before the cast, which would turn any other number into a state that does not
      // exist.
      if (step.value < 0 || step.value > 2) return step.describe() + ": no state " + std::to_string(step.value);
      box->SetState(ITriStateControlData::TriState(step.value), true, true);
      return "";
    }
    case Step::kPickEntry: {
      InterfacePtr<IStringListControlData> list(view, PMIID(IStringListControlData::kDefaultIID));
      InterfacePtr<IDropDownListController> controller(view, PMIID(IDropDownListController::kDefaultIID));
      if (!list || !controller) return step.describe() + ": " + name + " is no list";
      int32 index = step.value;
      // The value -2 asks for the entry by its text, as the script method pick does when given a
      // string. The found index then passes the same range test as one given directly.
      if (index == -2) index = list->GetIndex(PMString(step.text.c_str(), PMString::kDontTranslateDuringCall));
      // With three entries, 0 to 2 are accepted; -1 and 3 are refused.
      if (index < 0 || index >= list->Length()) return step.describe() + ": " + name + " has no such entry";
      if (!controller->IsItemEnabled(index)) return step.describe() + ": the entry is disabled";
      controller->Select(index, true, true);
      return "";
    }
    case Step::kPress: {
      // Icon buttons have their own way of being pressed. When that does not take the press, the
      // widget is tried as an ordinary button.
      if (view->GetWidgetType() == "icon button" && pressIconButton(view)) return "";
      InterfacePtr<IBooleanControlData> button(view, PMIID(IBooleanControlData::kDefaultIID));
      if (!button) return step.describe() + ": " + name + " is no button";
      button->Select(true, true);
      // Lets the button up again without a notification, so that one press is announced once.
      button->Deselect(false, false);
      return "";
    }
    case Step::kClick: {
      PMRect f = view->GetFrame();
      // The middle of the widget's frame: edges at 10 and 50 give 30.
      PMPoint centre((double(f.Left()) + double(f.Right())) / 2, (double(f.Top()) + double(f.Bottom())) / 2);
      // The step's value selects the click: 2 is the right button, 1 a double click with the left,
      // anything else a single left click.
      const IEvent::EventType down = step.value == 2 ? IEvent::kRButtonDn : IEvent::kLButtonDn;
      const IEvent::EventType up = step.value == 2 ? IEvent::kRButtonUp : IEvent::kLButtonUp;
      for (IEvent::EventType type : {down, up}) {
        IEvent e(type, centre);
        dispatchEvent(view, e);
      }
      // The double-click event follows a complete down and up, so the widget sees an ordinary
      // click first.
      if (step.value == 1) {
        IEvent e(IEvent::kDoubleClick, centre);
        dispatchEvent(view, e);
      }
      return "";
    }
    // Custom steps, chooser answers and closing have returned above, so what arrives here is a
    // kind with no case of its own.
    default:
      return step.describe() + ": unknown step";
  }
}
}  // namespace

std::string Step::describe() const {
  // Indexed by the kind, so the order must follow the Step::Kind enumeration, and a new kind needs
  // its name here. Custom steps bring their own name and do not read the table.
  static const char* const names[] = {"set text", "check", "pick entry", "press", "click", "close", "answer chooser"};
  std::string text = kind == kCustom ? name : names[kind];
  if (kind == kCloseDialog) return text + " " + targetName(target) + (value ? " with OK" : " with Cancel");
  if (kind == kAnswerChooser) return text;
  return text + " " + hexNumber(widget) + " in " + targetName(target);
}

// The hooks run after a failed step too, and the text returned is the step's own: nothing a hook
// does changes it.
std::string Driver::run(const Step& step) {
  enterStep();
  std::string failure = runStep(step);
  // The end of a step is the host's idle point (the scheduler's hook runs the scheduled commands).
  for (auto& hook : stepEndHooks()) hook();
  leaveStep();
  return failure;
}

// Empty for a panel, for a dialog that is not open and for one without a window; the caller cannot
// tell these apart.
std::string dialogTitle(const Target& target) {
  if (target.kind == Target::kPanel) return {};
  IDialog* dialog = nil;
  std::string failure;
  if (!rootOf(target, &dialog, failure) || !dialog) return {};
  InterfacePtr<IWindow> window(dialog, PMIID(IWindow::kDefaultIID));
  return window ? window->GetTitle().GetUTF8String() : std::string();
}

// Appends without running or testing anything; a wrong target or widget shows when the step is
// run.
void Driver::queue(const Step& step) { uiState().steps.push_back(step); }
size_t Driver::queued() { return uiState().steps.size(); }
std::vector<std::string> Driver::failures() { return uiState().failures; }
void Driver::clearFailures() { uiState().failures.clear(); }
void Driver::addStepEndHook(std::function<void()> hook) { stepEndHooks().push_back(std::move(hook)); }
// A second registration under the same name replaces the first.
void Driver::registerStep(const std::string& name, std::function<std::string(const Step&)> run) {
  customSteps()[name] = std::move(run);
}

namespace {
// A script's target: "front" (or nothing), a dialog's resource number, or "panel 0x…".
bool scriptTarget(const ScriptValue& v, Target& target) {
  // A missing value means the front dialog only if it is passed as undefined; callers test the
  // number of arguments themselves. The target is written just when the answer is true.
  if (v.kind() == ScriptValue::kUndefined || (v.kind() == ScriptValue::kString && v.asString() == "front")) {
    target = Target::front();
    return true;
  }
  if (v.kind() == ScriptValue::kNumber) {
    target = Target::dialog(int32(v.asNumber()));
    return true;
  }
  if (v.kind() == ScriptValue::kString && v.asString().rfind("panel ", 0) == 0) {
    // Skips the six characters of "panel ". Base 0 lets the prefix decide, so "panel 0x10" and
    // "panel 16" name the same panel.
    target = Target::panel(int32(std::strtoul(v.asString().c_str() + 6, nullptr, 0)));
    return true;
  }
  return false;
}

// A widget ID: a number or a text ("0xA7B18").
bool scriptWidget(const ScriptValue& v, uint32& widget) {
  if (v.kind() == ScriptValue::kNumber) {
    widget = uint32(v.asNumber());
    return true;
  }
  if (v.kind() != ScriptValue::kString) return false;
  char* end = nullptr;
  // Base 0 reads "0x" as hexadecimal and a leading 0 as octal, so "010" is 8.
  widget = uint32(std::strtoul(v.asString().c_str(), &end, 0));
  // The number must use up the whole text. The empty text is refused separately, since its end is
  // reached without reading a digit.
  return end && *end == '\0' && !v.asString().empty();
}

// Sets the message and gives the error code in one expression, so a method can return it directly.
ErrorCode scriptFailure(ScriptCall& call, const std::string& message) {
  call.errorMessage = message;
  return kFailure;
}

using Arguments = std::vector<ScriptValue>;
// Makes the step of a call's arguments; false when they do not fit.
using StepMaker = std::function<bool(const Arguments&, Step&)>;

// (target, widget, …) with what the method reads of the rest.
StepMaker widgetStep(Step::Kind kind, std::function<bool(const Arguments&, Step&)> rest) {
  // Copies kind and rest, since the maker lives on in the table. The tests stop at the first that
  // fails, so rest can rely on two arguments but has to check for further ones itself.
  return [kind, rest](const Arguments& a, Step& step) {
    step.kind = kind;
    return a.size() >= 2 && scriptTarget(a[0], step.target) && scriptWidget(a[1], step.widget) && rest(a, step);
  };
}

const std::vector<std::pair<std::string, StepMaker>>& stepMakers() {
  // The one list of step methods. Each name becomes a method of uiDriver and is also accepted by
  // queue, so a new entry needs no other registration, though usage() may need a text for it.
  static const std::vector<std::pair<std::string, StepMaker>> makers = {
      {"setText", widgetStep(Step::kSetText,
                             [](const Arguments& a, Step& step) {
                               if (a.size() < 3 || a[2].kind() != ScriptValue::kString) return false;
                               step.text = a[2].asString();
                               return true;
                             })},
      {"check", widgetStep(Step::kSetChecked,
                           [](const Arguments& a, Step& step) {
                             if (a.size() < 3) return false;
                             if (a[2].kind() == ScriptValue::kBoolean) {
                               // True and false become the states 2 and 0. A number goes through
                               // as it is, and runStep refuses it if it is outside 0 to 2.
                               step.value = a[2].asBoolean() ? 2 : 0;
                             } else if (a[2].kind() == ScriptValue::kNumber) {
                               step.value = int32(a[2].asNumber());
                             } else {
                               return false;
                             }
                             return true;
                           })},
      {"pick", widgetStep(Step::kPickEntry,
                          [](const Arguments& a, Step& step) {
                            if (a.size() < 3) return false;
                            if (a[2].kind() == ScriptValue::kNumber) {
                              step.value = int32(a[2].asNumber());
                            } else if (a[2].kind() == ScriptValue::kString) {
                              // Tells runStep to look the entry up by its text instead of by
                              // index.
                              step.value = -2;
                              step.text = a[2].asString();
                            } else {
                              return false;
                            }
                            return true;
                          })},
      {"press", widgetStep(Step::kPress, [](const Arguments&, Step&) { return true; })},
      {"click", widgetStep(Step::kClick,
                           [](const Arguments& a, Step& step) {
                             // Optional: without a number the step keeps its default value, and
                             // another type is ignored rather than refused.
                             if (a.size() > 2 && a[2].kind() == ScriptValue::kNumber) step.value = int32(a[2].asNumber());
                             return true;
                           })},
      {"close",
       [](const Arguments& a, Step& step) {
         step.kind = Step::kCloseDialog;
         if (a.empty() || !scriptTarget(a[0], step.target)) return false;
         // Only a boolean true closes with OK. A missing argument, false, or the number 1 closes
         // with Cancel.
         step.value = a.size() > 1 && a[1].kind() == ScriptValue::kBoolean && a[1].asBoolean() ? 1 : 0;
         return true;
       }},
      {"answerChooser",
       [](const Arguments& a, Step& step) {
         if (a.empty() || a[0].kind() != ScriptValue::kString) return false;
         // Replaces the whole step, kind included, as no target or widget has been read before it.
         step = Step::answerChooser(a[0].asString());
         return true;
       }},
      // step(name, target[, widget[, text[, value]]])
      {"step",
       [](const Arguments& a, Step& step) {
         if (a.empty() || a[0].kind() != ScriptValue::kString) return false;
         step = Step::custom(a[0].asString(), Target::front());
         // The optional arguments go by position. To give a text without a widget, a script passes
         // undefined for the widget, and a value needs a text before it.
         if (a.size() > 1 && !scriptTarget(a[1], step.target)) return false;
         if (a.size() > 2 && a[2].kind() != ScriptValue::kUndefined && !scriptWidget(a[2], step.widget)) return false;
         if (a.size() > 3) {
           if (a[3].kind() != ScriptValue::kString) return false;
           step.text = a[3].asString();
         }
         if (a.size() > 4) {
           if (a[4].kind() != ScriptValue::kNumber) return false;
           step.value = int32(a[4].asNumber());
         }
         return true;
       }},
  };
  return makers;
}

// The pointer stays good for the rest of the run, because the table is static and does not change
// once built.
const StepMaker* stepMaker(const std::string& method) {
  for (const auto& [name, make] : stepMakers())
    if (name == method) return &make;
  return nullptr;
}

// What a method needs, for its error message.
std::string usage(const std::string& method) {
  if (method == "close") return "uiDriver.close needs a dialog";
  if (method == "answerChooser") return "uiDriver.answerChooser needs a path (\"\" cancels)";
  if (method == "step") return "uiDriver.step needs a step's name, a target, a widget, a text and a number";
  return "uiDriver." + method + " needs a target, a widget and its value";
}
}  // namespace

void installDriverScriptObject(ScriptObjectModel& model) {
  const std::string object = "uiDriver";
  for (const auto& entry : stepMakers()) {
    const std::string method = entry.first;
    model.defineMethod(object, method, [method](ScriptCall& call) {
      Step step;
      // The maker is certain to be found, since the name came from the same table. Arguments that
      // do not fit make the call itself fail, whereas a step that goes wrong makes a successful
      // call whose result is the failure text.
      if (!(*stepMaker(method))(call.arguments, step)) return scriptFailure(call, usage(method));
      call.result = ScriptValue::string(Driver::run(step));
      return kSuccess;
    });
  }
  model.defineMethod(object, "queue", [](ScriptCall& call) {
    const auto& a = call.arguments;
    // The first argument is a method's name and the rest are that method's arguments:
    // queue("press", "front", "0xA7B18") makes the same step as press("front", "0xA7B18").
    const StepMaker* make = a.empty() || a[0].kind() != ScriptValue::kString ? nullptr : stepMaker(a[0].asString());
    if (!make) return scriptFailure(call, "uiDriver.queue needs the name of a step's method and its arguments");
    Step step;
    // The arguments are read now, so a wrong type is reported at this call and not when the step's
    // turn comes.
    if (!(*make)(Arguments(a.begin() + 1, a.end()), step)) return scriptFailure(call, usage(a[0].asString()));
    Driver::queue(step);
    call.result = ScriptValue::string("");
    return kSuccess;
  });
  model.defineMethod(object, "title", [](ScriptCall& call) {
    Target target;
    // The target must be given, and panels are turned away because dialogTitle has no title for
    // them.
    if (call.arguments.empty() || !scriptTarget(call.arguments[0], target) || target.kind == Target::kPanel)
      return scriptFailure(call, "uiDriver.title needs a dialog");
    call.result = ScriptValue::string(dialogTitle(target));
    return kSuccess;
  });
  // A picture taken when the step's turn comes: step("snapshot", target, 0, file).
  Driver::registerStep("snapshot", [](const Step& step) { return snapshot(step.target, step.text); });
  // The end of a step without a step: it runs the same hooks, so scheduled work gets its turn
  // without any widget being touched.
  model.defineMethod(object, "idle", [](ScriptCall& call) {
    enterStep();
    for (auto& hook : stepEndHooks()) hook();
    leaveStep();
    call.result = ScriptValue::string("");
    return kSuccess;
  });
  // Steps queued for a modal loop that none has taken yet (its dialog never opened).
  model.defineMethod(object, "queued", [](ScriptCall& call) {
    call.result = ScriptValue::number(double(Driver::queued()));
    return kSuccess;
  });
  model.defineMethod(object, "failures", [](ScriptCall& call) {
    std::vector<ScriptValue> list;
    for (const std::string& f : Driver::failures()) list.push_back(ScriptValue::string(f));
    call.result = ScriptValue::list(std::move(list));
    return kSuccess;
  });
  // Takes the picture during the call, without the hooks, and returns the failure as a text. The
  // step of the same name does it through Driver::run or the queue.
  model.defineMethod(object, "snapshot", [](ScriptCall& call) {
    Target target;
    const auto& a = call.arguments;
    if (a.size() < 2 || !scriptTarget(a[0], target) || a[1].kind() != ScriptValue::kString)
      return scriptFailure(call, "uiDriver.snapshot needs a target and a file");
    call.result = ScriptValue::string(snapshot(target, a[1].asString()));
    return kSuccess;
  });
  model.defineMethod(object, "pictureTexts", [](ScriptCall& call) {
    Target target;
    const auto& a = call.arguments;
    if (a.size() < 2 || !scriptTarget(a[0], target) || a[1].kind() != ScriptValue::kString)
      return scriptFailure(call, "uiDriver.pictureTexts needs a target and a file");
    std::vector<DrawnText> texts;
    const std::string failure = snapshot(target, a[1].asString(), &texts);
    // Here the call itself fails, since its result is a list and has no place for a failure text.
    if (!failure.empty()) return scriptFailure(call, failure);
    std::vector<ScriptValue> list;
    for (const DrawnText& text : texts) list.push_back(ScriptValue::string(text.text));
    call.result = ScriptValue::list(std::move(list));
    return kSuccess;
  });
}

// The state that steps, queue and chooser answers share. Callers get a reference, and resetUI
// assigns a new value to the same object, so what they keep of its contents does not survive a
// reset.
UIState& uiState() {
  static UIState s;
  return s;
}

// Also makes the custom "drag" step known, through registerDragDropClasses.
void registerUIClasses() {
  registerWidgetClasses();
  registerDialogClasses();
  registerPanelClasses();
  registerDragDropClasses();
  registerTreeViewClasses();
  registerAppSteps();
  // Documents tell their observers of the commands that changed them.
  HostRegistry::instance().registerClass(
      {ClassID(kDocBoss), "", {{PMIID(ISubject::kDefaultIID), ImplementationID(kSubjectImpl)}}, true}, "host");
}

void resetUI() {
  testing::refuseFileStreams(false);
  resetDialogs();
  resetPanels();
  resetSubjects();
  // Drops the queued steps, the unused chooser answers and the failures in one go, so none of them
  // reaches what runs next.
  uiState() = UIState();
  forgetResources();
}
}  // namespace zhost::ui
