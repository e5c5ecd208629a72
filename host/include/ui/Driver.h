#pragma once
// The UI driver: steps on dialogs and panels as a user would take them
// (see "The UI driver and pictures" in host/README.md).

#include <functional>
#include <string>
#include <vector>

#include "HostTypes.h"

namespace zhost::ui {
// Where a step acts: the front-most dialog, an open dialog by resource number,
// or a shown panel by its panel ID.
struct Target {
  enum Kind { kFrontDialog, kDialog, kPanel };
  Kind kind = kFrontDialog;
  int32 id = 0;
  static Target front() { return {}; }
  static Target dialog(int32 rsrc) { return {kDialog, rsrc}; }
  static Target panel(int32 panelID) { return {kPanel, panelID}; }
};

struct Step {
  enum Kind {
    kSetText,      // text: the new text of a text or number edit
    kSetChecked,   // value: the tri-state of a check box or radio button (0, 1, 2)
    kPickEntry,    // value: the index of a list entry, or text: the entry's text
    kPress,        // a button; OK and Cancel (1, 2) validate and close
    kClick,        // the widget's event handler gets a click at its centre (value 0 left, 1 double, 2 right)
    kCloseDialog,  // value 1: as OK, 0: as Cancel
    kAnswerChooser,  // text: the path the next chooser answers ("" cancels)
    kCustom          // a step registered by name (Driver::registerStep)
  };
  Kind kind = kPress;
  Target target;
  uint32 widget = 0;
  std::string text;
  int32 value = 0;
  std::string name;  // a custom step's name

  static Step setText(Target t, uint32 widget, std::string text) { return {kSetText, t, widget, std::move(text), 0, {}}; }
  static Step setChecked(Target t, uint32 widget, bool checked) { return {kSetChecked, t, widget, {}, checked ? 2 : 0, {}}; }
  static Step pickEntry(Target t, uint32 widget, int32 index) { return {kPickEntry, t, widget, {}, index, {}}; }
  static Step pickEntry(Target t, uint32 widget, std::string text) { return {kPickEntry, t, widget, std::move(text), -2, {}}; }
  static Step press(Target t, uint32 widget) { return {kPress, t, widget, {}, 0, {}}; }
  static Step click(Target t, uint32 widget, int32 button = 0) { return {kClick, t, widget, {}, button, {}}; }
  static Step closeDialog(Target t, bool ok) { return {kCloseDialog, t, 0, {}, ok ? 1 : 0, {}}; }
  static Step answerChooser(std::string path) { return {kAnswerChooser, {}, 0, std::move(path), 0, {}}; }
  static Step custom(std::string name, Target t, uint32 widget = 0, std::string text = {}, int32 value = 0) {
    return {kCustom, t, widget, std::move(text), value, std::move(name)};
  }
  // "press 0xA7B18 in dialog 2100"
  std::string describe() const;
};

class ZHOST_API Driver {
 public:
  // Runs a step now; answers "" or why it failed (then nothing changed).
  static std::string run(const Step& step);
  // Queues a step for the next modal loop (a dialog waiting to close).
  static void queue(const Step& step);
  static size_t queued();
  // Failures of queued steps and dialogs left open, in order.
  static std::vector<std::string> failures();
  static void clearFailures();
  // Runs after each step (the host's idle point).
  static void addStepEndHook(std::function<void()> hook);
  // Adds a kind of step (choosing a menu action, selecting a tree row): run
  // answers "" or the failure, naming the step (Step::describe) and its target.
  static void registerStep(const std::string& name, std::function<std::string(const Step&)> run);
};

// The title of the dialog a target names ("" when it is no open dialog).
ZHOST_API std::string dialogTitle(const Target& target);
}  // namespace zhost::ui
