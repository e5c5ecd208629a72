/*
 * Runs driver steps on dialogs and checks both their effects and the message each returns, which
 * is empty on success and otherwise names the step, its target and the cause. A dialog must be
 * open, and a widget visible and enabled, before a step can work on it. Ending a step, even a
 * failed one, also runs the commands scheduled until then. Scripts reach the same steps through
 * app.uiDriver, either at once or queued until a modal loop takes them.
 */
#include <filesystem>
#include <fstream>

#include "CmdUtils.h"
#include "HostUiFixture.h"
#include "IDocument.h"
#include "ScriptRunner.h"

namespace hostui {
namespace {
using zhost::ui::Driver;
using zhost::ui::Step;
using zhost::ui::Target;

using DriverTest = HostUiTest;

TEST_F(DriverTest, StepsChangeWidgetsAndTellTheObservers) {
  IDialog* dialog = open(100);
  InterfacePtr<IStringListControlData> list(widget(dialog, kList), PMIID(0x637));
  for (const char* entry : {"one", "two"}) list->AddString(PMString(entry, PMString::kDontTranslateDuringCall));
  EXPECT_EQ(Driver::run(Step::setChecked(Target::front(), kProxyBox.Get(), true)), "");
  // The dialog's observer showed the proxy group: its fields take steps now.
  EXPECT_TRUE(widget(dialog, kProxyHost)->IsVisible());
  // The typed text is read as a number, and its fraction survives: the value is 8080.9, not 8080.
  EXPECT_EQ(Driver::run(Step::setText(Target::dialog(100), kProxyPort.Get(), "8080.9")), "");
  EXPECT_DOUBLE_EQ(double(widgetData<ITextValue>(dialog, kProxyPort)->GetTextAsValue()), 8080.9);
  // An entry can be named by its text or by its index counted from zero: "two" selects index 1,
  // and index 0 brings back "one".
  EXPECT_EQ(Driver::run(Step::pickEntry(Target::front(), kList.Get(), std::string("two"))), "");
  EXPECT_EQ(widgetData<IDropDownListController>(dialog, kList)->GetSelected(), 1);
  EXPECT_EQ(Driver::run(Step::pickEntry(Target::front(), kList.Get(), 0)), "");
  EXPECT_EQ(text(dialog, kList), "one");
  EXPECT_EQ(Driver::run(Step::closeDialog(Target::front(), false)), "");
  EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(DriverTest, AStepOnAMissingHiddenOrDisabledTargetFailsNamingItAndChangesNothing) {
  IDialog* dialog = open(100);
  struct Case {
    Step step;
    const char* message;
  };
  // Each message is a part that the failure must contain, and an empty one marks a step that has
  // to succeed. The list has no entries in this test, so even index 0 is refused.
  const Case cases[] = {
      {Step::setText(Target::front(), 0xE71FF, "x"), "set text 0xE71FF in the front-most dialog: widget 0xE71FF of dialog 100 is missing"},
      {Step::setText(Target::front(), kProxyHost.Get(), "x"), "widget 0xE7114 of dialog 100 is hidden"},
      {Step::press(Target::dialog(100), kMore.Get()), "press 0xE7117 in dialog 100: widget 0xE7117 of dialog 100 is disabled"},
      {Step::press(Target::dialog(101), 1), "press 0x1 in dialog 101: dialog 101 is not open"},
      {Step::press(Target::front(), kNameEdit.Get()), "widget 0xE7111 of dialog 100 is no button"},
      {Step::setChecked(Target::front(), kNameEdit.Get(), true), "is no check box"},
      {Step::pickEntry(Target::front(), kList.Get(), 0), "has no such entry"},
      {Step::pickEntry(Target::front(), kList.Get(), std::string("zzz")), "has no such entry"},
      {Step::setText(Target::front(), kName.Get(), "x"), ""},  // static text takes text
      {Step::press(Target::panel(0xE7170), 1), "panel 0xE7170 is not shown"},
  };
  for (const Case& c : cases) {
    std::string failure = Driver::run(c.step);
    // An empty text is found in every string, so a step expected to succeed needs this exact
    // comparison; a search would accept a failure as well.
    if (*c.message == 0)
      EXPECT_EQ(failure, "") << c.step.describe();
    else
      EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
  }
  // A number edit refuses a text that is no number, keeping its own.
  widget(dialog, kProxyGroup)->Show();
  InterfacePtr<ITextValue>(widget(dialog, kProxyPort), PMIID(0x639))->SetTextFromValue(21);
  // The whole text must be a finite number: "12abc" is refused despite its leading digits, and
  // "inf" although common parsers accept it.
  for (const char* notANumber : {"abc", "12abc", "inf", ""})
    EXPECT_NE(Driver::run(Step::setText(Target::front(), kProxyPort.Get(), notANumber)).find("takes a number"),
              std::string::npos)
        << notANumber;
  EXPECT_EQ(text(dialog, kProxyPort), "21");
  EXPECT_EQ(text(dialog, kNameEdit), "initial");
  EXPECT_TRUE(dialog->IsOpen());
  dialog->Close();
  // With no dialog left, the front-most target itself is what fails, and the message says so
  // instead of naming a widget.
  EXPECT_EQ(Driver::run(Step::press(Target::front(), 1)), "press 0x1 in the front-most dialog: no dialog is open");
}
TEST_F(DriverTest, ScheduledCommandsRunAtTheEndOfEachStep) {
  open(100);
  UIDRef doc = zhost::Documents::newDocument("scheduled");
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNoteCmdBoss));
  cmd->SetItemList(UIDList(doc));
  // Scheduling only puts the command in line, so the document's note still reads 0 until the next
  // Driver::run ends.
  CmdUtils::ScheduleCommand(cmd);
  InterfacePtr<ITestNote> note(doc, IID_ITESTNOTE);
  EXPECT_EQ(note->get(), 0);
  EXPECT_NE(Driver::run(Step::press(Target::front(), 0xE71FF)), "");  // a failed step ends too
  EXPECT_EQ(note->get(), 1);
}

TEST_F(DriverTest, StepsRegisteredByNameRunLikeTheOthers) {
  std::vector<std::string> seen;
  Driver::registerStep("wave", [&](const Step& step) {
    seen.push_back(step.text);
    // A handler reports as the built-in steps do: an empty string for success, otherwise the
    // failure. The first call below leaves the value at 0 and succeeds; the second passes 1 and
    // gets its own description back with the refusal.
    return step.value == 0 ? std::string() : step.describe() + ": refused";
  });
  EXPECT_EQ(Driver::run(Step::custom("wave", Target::front(), 0, "0xA7B10")), "");
  EXPECT_EQ(Driver::run(Step::custom("wave", Target::front(), 0, "0xA7B11", 1)),
            "wave 0x0 in the front-most dialog: refused");
  // An unregistered name is a failure of the step like any other, and no handler is called, so
  // only two texts were seen.
  EXPECT_NE(Driver::run(Step::custom("fly", Target::front())).find("no such step"), std::string::npos);
  EXPECT_EQ(seen, (std::vector<std::string>{"0xA7B10", "0xA7B11"}));
}
TEST_F(DriverTest, ScriptsDriveTheUIThroughAppUiDriver) {
  IDialog* dialog = open(100);
  // The process ID in the name keeps test processes running side by side from overwriting each
  // other's script.
  const auto script = std::filesystem::temp_directory_path() / ("hostUi-driver-" + std::to_string(::getpid()) + ".js");
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // on disk before it is run. It names targets by number, as "front" or as a panel, and widgets by
  // number or hexadecimal text.
  std::ofstream(script) << R"(
    function expect(answer, part) {
      if (answer.indexOf(part) < 0) throw new Error("expected " + part + ", got " + answer);
    }
    expect(app.uiDriver.setText(100, "0xE7111", "scripted"), "");
    expect(app.uiDriver.press("front", 0xE7117), "is disabled");
    expect(app.uiDriver.check("front", "0xE7112", true), "");
    expect(app.uiDriver.press("panel 0xE7170", 1), "is not shown");
    expect(app.uiDriver.close(100, true), "");
  )";
  zhost::RunScriptParams params;
  // An error goes into errorMessage for the assertion to print, instead of being shown as an
  // alert.
  params.showErrorAlert = false;
  EXPECT_EQ(zhost::ScriptRunner::RunFile(script.string(), params), kSuccess) << params.errorMessage;
  std::filesystem::remove(script);
  EXPECT_FALSE(dialog->IsOpen());
  // The text set by the script is in the Apply entry, which shows that closing with true goes
  // through OK.
  EXPECT_NE(std::find(uiLog().begin(), uiLog().end(), "Apply 100 scripted"), uiLog().end());
}
}  // namespace
}  // namespace hostui

namespace hostui {
namespace {
// A script's steps for a modal dialog wait in the queue until its loop runs
// them; a wrong step method or wrong arguments fail the script.
TEST_F(DriverTest, ScriptsQueueStepsForTheNextModalLoopAndReadADialogsTitle) {
  IDialog* dialog = open(100);
  const auto script = std::filesystem::temp_directory_path() / ("hostUi-queue-" + std::to_string(::getpid()) + ".js");
  // Writes the text to the file, runs it and removes it again, so every call can use the same
  // path. The message is returned by value because the parameters end with the call.
  const auto run = [&](const std::string& text) {
    std::ofstream(script) << text;
    zhost::RunScriptParams params;
    params.showErrorAlert = false;
    const ErrorCode result = zhost::ScriptRunner::RunFile(script.string(), params);
    std::filesystem::remove(script);
    return std::make_pair(result, params.errorMessage);
  };
  auto [ran, message] = run(R"(
    if (app.uiDriver.title(100) !== "Test dialog") throw new Error("title " + app.uiDriver.title(100));
    if (app.uiDriver.title(101) !== "") throw new Error("a closed dialog has no title");
    app.uiDriver.queue("setText", 100, "0xE7111", "queued");
    app.uiDriver.queue("close", 100, true);
  )");
  EXPECT_EQ(ran, kSuccess) << message;
  EXPECT_TRUE(dialog->IsOpen()) << "queued steps wait for the modal loop";
  // Takes the two queued steps in order: the text is set first, then closing by OK applies it.
  dialog->WaitForDialog();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_NE(std::find(uiLog().begin(), uiLog().end(), "Apply 100 queued"), uiLog().end());
  EXPECT_TRUE(Driver::failures().empty());

  // These cover an unknown step, a step without its widget, a title asked of a panel and a title
  // without a target. Each fails with an error naming uiDriver.
  for (const char* wrong : {"app.uiDriver.queue(\"fly\", 100, 1);", "app.uiDriver.queue(\"press\", 100);",
                            "app.uiDriver.title(\"panel 0xE7170\");", "app.uiDriver.title();"}) {
    auto [failed, why] = run(wrong);
    EXPECT_NE(failed, kSuccess) << wrong;
    EXPECT_NE(why.find("uiDriver."), std::string::npos) << why;
  }
  // A wrong queue call is refused when it is made, not when a loop would run it, so nothing is
  // left behind for a later dialog.
  EXPECT_EQ(Driver::queued(), 0u);
}
}  // namespace
}  // namespace hostui
