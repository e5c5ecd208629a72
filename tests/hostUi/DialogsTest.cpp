/*
 * Opens test dialogs, works their widgets with driver steps and compares the callbacks that follow
 * with an expected log. The log from uiLog() accumulates, so a test clears it after opening a
 * dialog and before the action it measures. Steps run at once through Driver::run, which returns
 * an empty string on success, or wait in Driver::queue until WaitForDialog takes them. An
 * interceptor writes end-dialog commands into the same log, which shows their place among the
 * controller's callbacks. The last test turns to file choosers and the wait cursor.
 */
#include "HostUiFixture.h"
#include "ILayout.h"
#include "ISession.h"
#include "ui/Interceptors.h"

namespace hostui {
namespace {
using zhost::ui::Driver;
using zhost::ui::Step;
using zhost::ui::Target;
using Log = std::vector<std::string>;

using DialogTest = HostUiTest;

TEST_F(DialogTest, OpeningInitialisesThenAttachesAndTheFrontMostHasItsTitle) {
  IDialog* dialog = open(100);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(uiLog(), (Log{"Initialize 100", "AutoAttach 100"}));
  EXPECT_EQ(text(dialog, kNameEdit), "initial");
  EXPECT_EQ(dialogMgr()->GetFrontmostDialog(), dialog);
  InterfacePtr<IWindow> window(dialog, PMIID(IWindow::kDefaultIID));
  EXPECT_EQ(window->GetTitle().GetUTF8String(), "Test dialog");
  IDialog* inner = open(101);
  EXPECT_EQ(dialogMgr()->GetFrontmostDialog(), inner);
  inner->Close();
  EXPECT_EQ(dialogMgr()->GetFrontmostDialog(), dialog);
  EXPECT_EQ(dialogMgr()->GetOpenDialogCount(), 1);
  // No layout, or a layout that is not a dialog: nothing.
  EXPECT_EQ(create(999), nullptr);
  EXPECT_EQ(create(200), nullptr);
  // The opener's boolean, set before opening.
  IDialog* flagged = create(100);
  // The boolean sits on the dialog's panel, not on the dialog itself, and can be reached as soon
  // as the dialog is created.
  InterfacePtr<IBoolData> flag(flagged->GetDialogPanel(), PMIID(IBoolData::kDefaultIID));
  ASSERT_TRUE(flag);
  flag->Set(true);
  EXPECT_EQ(flagged->GetCreationFlags(), (std::vector<bool>{true, true, false}));
}

TEST_F(DialogTest, OKValidatesKeepsTheDialogOpenOnTheFieldThenAppliesAndCloses) {
  // Validation refuses the dialog while this field is empty, so the first press of widget 1 stops
  // after Validate and moves the focus there.
  gRequiredField = kProxyHost;
  IDialog* dialog = open(100);
  uiLog().clear();
  EXPECT_EQ(Driver::run(Step::press(Target::front(), 1)), "");
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_EQ(dialog->GetFocus(), kProxyHost);
  EXPECT_EQ(uiLog(), (Log{"Validate 100"}));
  // The proxy host starts hidden and a driver step on a hidden widget fails, so its text is set
  // directly through the control's data.
  InterfacePtr<ITextControlData>(widget(dialog, kProxyHost), PMIID(0x603))
      ->SetString(PMString("proxy", PMString::kDontTranslateDuringCall));
  EXPECT_EQ(Driver::run(Step::setText(Target::dialog(100), kNameEdit.Get(), "typed")), "");
  EXPECT_EQ(Driver::run(Step::press(Target::dialog(100), 1)), "");
  EXPECT_FALSE(dialog->IsOpen());
  // The log was not cleared between the two presses: its first Validate belongs to the refused
  // one.
  EXPECT_EQ(uiLog(), (Log{"Validate 100", "Validate 100", "Apply 100 typed", "Closing 100", "AutoDetach 100"}));
  EXPECT_EQ(dialog->GetDialogPanel(), nullptr);  // widgets gone
  EXPECT_EQ(dialogMgr()->GetFrontmostDialog(), nullptr);
}

// Logs each end-dialog command processed, with its OK flag.
class TestEndDialogWatcher : public CPMUnknown<ICommandInterceptor> {
 public:
  using CPMUnknown::CPMUnknown;
  InterceptResult InterceptProcessCommand(ICommand* cmd) override {
    // Commands of other classes pass through here too and may carry no boolean, so the pointer is
    // tested before it is read.
    InterfacePtr<IBoolData> ok(cmd, PMIID(IBoolData::kDefaultIID));
    if (::GetClass(cmd) == zhost::ui::kEndDialogCmdBoss)
      uiLog().push_back(std::string("End dialog") + (ok && ok->Get() ? " by OK" : ""));
    // Declining the command leaves it to its normal processing; the watcher only observes.
    return kCmdNotHandled;
  }
  InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override {}
  void DeinstallSelf() override {}
};
ZHOST_IMPLEMENTATION(TestEndDialogWatcher, 0xE71B0);

TEST_F(DialogTest, OKEndsAModalDialogByCommandAndTheDialogKeepsItsNameWhenRetitled) {
  // The object is created from its boss, 0xE71B1, not from the implementation ID 0xE71B0
  // registered above.
  InterfacePtr<ICommandInterceptor> watcher(CreateObject2<ICommandInterceptor>(ClassID(0xE71B1)));
  InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  processor->InstallInterceptor(watcher);
  struct Case {
    IDialog::DialogType type;
    Log expected;
  } cases[] = {
      {IDialog::kMovableModal, {"Validate 100", "Apply 100 initial", "End dialog by OK", "Closing 100", "AutoDetach 100"}},
      {IDialog::kModeless, {"Validate 100", "Apply 100 initial", "Closing 100", "AutoDetach 100"}},
  };
  for (const Case& c : cases) {
    // Created without being opened, so that the type can be chosen and the window retitled first.
    IDialog* dialog = dialogMgr()->CreateNewDialog(
        RsrcSpec(LocaleSetting::GetLocale(), PluginID(kPrefix), kViewRsrcType, 100), c.type);
    ASSERT_NE(dialog, nullptr);
    InterfacePtr<IWindow> window(dialog, PMIID(IWindow::kDefaultIID));
    window->SetTitle(PMString("Retitled", PMString::kDontTranslateDuringCall));
    // The window's title and the dialog's name are separate: SetTitle changes the first and leaves
    // the second as the resource gave it.
    EXPECT_EQ(dialog->GetName().GetUTF8String(), "Test dialog");
    EXPECT_EQ(dialog->WantsEndDialogCmd(), c.type == IDialog::kMovableModal);
    dialog->Open();
    EXPECT_FALSE(dialog->IsApplied());
    uiLog().clear();
    EXPECT_EQ(Driver::run(Step::press(Target::dialog(100), 1)), "");
    // In the movable modal case the command falls between Apply and Closing; the modeless dialog
    // closes without one.
    EXPECT_EQ(uiLog(), c.expected) << c.type;
    EXPECT_TRUE(dialog->IsApplied());
  }
  processor->RemoveInterceptor(watcher);
}

TEST_F(DialogTest, CancelTellsTheControllerAndCloses) {
  IDialog* dialog = open(100);
  uiLog().clear();
  // Widget 2 cancels: neither Validate nor Apply appears in the log.
  EXPECT_EQ(Driver::run(Step::press(Target::front(), 2)), "");
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(uiLog(), (Log{"Cancelled 100", "Closing 100", "AutoDetach 100"}));
}

TEST_F(DialogTest, AModalLoopRunsQueuedStepsAndNestedModalsTakeTheFollowingOnes) {
  IDialog* dialog = open(100);
  // The front-most target is resolved when a step runs, not when it is queued. The same target
  // therefore means 100 first, then 101 while the inner loop runs, and 100 again once "Inner
  // closed" is logged.
  Driver::queue(Step::setText(Target::front(), kNameEdit.Get(), "outer"));
  Driver::queue(Step::press(Target::front(), kInner.Get()));  // opens 101 and waits
  Driver::queue(Step::setText(Target::front(), kNameEdit.Get(), "inner"));
  Driver::queue(Step::press(Target::front(), 1));  // OK of 101
  Driver::queue(Step::press(Target::front(), 1));  // OK of 100
  Driver::queue(Step::setText(Target::front(), kNameEdit.Get(), "left over"));
  uiLog().clear();
  dialog->WaitForDialog();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(uiLog(), (Log{"Initialize 101", "AutoAttach 101", "Validate 101", "Apply 101 inner", "Closing 101",
                          "AutoDetach 101", "Inner closed", "Validate 100", "Apply 100 outer", "Closing 100",
                          "AutoDetach 100"}));
  EXPECT_TRUE(Driver::failures().empty());
  // The outer loop ends as soon as its dialog closes, so the sixth step stays in the queue.
  EXPECT_EQ(Driver::queued(), 1u);
}

TEST_F(DialogTest, AModalLoopWithoutAnswersCancelsAndRecordsTheFailure) {
  IDialog* dialog = open(100);
  Driver::queue(Step::press(Target::front(), kMore.Get()));  // disabled: fails, the loop goes on
  uiLog().clear();
  dialog->WaitForDialog();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(uiLog(), (Log{"Cancelled 100", "Closing 100", "AutoDetach 100"}));
  // One failure comes from the refused press, the other from the loop running out of steps and
  // cancelling the dialog.
  ASSERT_EQ(Driver::failures().size(), 2u);
  EXPECT_NE(Driver::failures()[0].find("disabled"), std::string::npos);
  EXPECT_EQ(Driver::failures()[1], "dialog 100 left open with no answer");
}

TEST_F(DialogTest, ChoosersAnswerWhatWasQueuedAndCancelWithoutIt) {
  // Answers are used up in the order they were queued, whatever kind of chooser asks: the save
  // chooser takes the path, the folder chooser the cancel.
  zhost::testing::queueChooserAnswer("/tmp/a.indd");
  EXPECT_EQ(Driver::run(Step::answerChooser("")), "");
  SDKFileSaveChooser save;
  save.SetTitle(PMString("Save as", PMString::kDontTranslateDuringCall));
  save.ShowDialog();
  EXPECT_TRUE(save.IsChosen());
  EXPECT_EQ(save.GetPath().GetUTF8String(), "/tmp/a.indd");
  SDKFolderChooser folder;
  folder.ShowDialog();
  EXPECT_FALSE(folder.IsChosen());  // the queued cancel
  SDKFileOpenChooser open;
  open.ShowDialog();
  EXPECT_FALSE(open.IsChosen());  // nothing queued
  // Each entry is the chooser's kind, a space and its title, so an untitled chooser leaves a
  // trailing space.
  EXPECT_EQ(zhost::testing::choosersShown(), (std::vector<std::string>{"save Save as", "folder ", "open "}));
  {
    // The cursor is shown for as long as this object lives; the count afterwards stays at 1
    // because it counts showings, not the present state.
    AcquireWaitCursor busy;
    EXPECT_TRUE(zhost::testing::waitCursorShown());
  }
  EXPECT_FALSE(zhost::testing::waitCursorShown());
  EXPECT_EQ(zhost::testing::waitCursorCount(), 1);
}
}  // namespace
}  // namespace hostui
