// A double click closes a dialog as its OK button would, through the
// closeable observer: only when the controller lets it, applying with the
// double-clicked widget, ending and closing the dialog in one step the user
// can undo under the dialog's name.

#include <gmock/gmock.h>

#include <cstdio>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ISession.h"
#include "UiDialogsFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"
#include "ILayout.h"
#include "ui/Interceptors.h"

namespace {
constexpr PluginID kClosePlugIn{0xE7600};
constexpr uint32 kCloseList = 0xE7610;
constexpr uint32 kCloseField = 0xE7611;

WidgetID gCloseValidation = kInvalidWidgetID;
std::vector<std::string> gCloseApplied;

std::string inSequence() { return zhost::CommandProcessor::isInSequence() ? " in a sequence" : ""; }

// Answers the validation set by the test and records what it applies, whether
// it is cancelled or closing, and whether inside a command sequence; applying
// stores a preference (an undoable change).
class TestValidatingController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  WidgetID ValidateDialogFields(IActiveContext*) override { return gCloseValidation; }
  void ApplyDialogFields(IActiveContext*, const WidgetID& widget) override {
    char text[48];
    std::snprintf(text, sizeof text, "apply 0x%X", widget.Get());
    gCloseApplied.push_back(text + inSequence());
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.PV = preferences.PV + 1;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  }
  void UserCancelled() override { gCloseApplied.push_back("cancelled" + inSequence()); }
  void ClosingDialog() override { gCloseApplied.push_back("closing" + inSequence()); }
};
ZHOST_IMPLEMENTATION(TestValidatingController, 0xE7601);

// Records the end-dialog commands processed, with their OK flag.
class TestEndDialogWatcher : public CPMUnknown<ICommandInterceptor> {
 public:
  using CPMUnknown::CPMUnknown;
  InterceptResult InterceptProcessCommand(ICommand* cmd) override {
    InterfacePtr<IBoolData> ok(cmd, PMIID(IBoolData::kDefaultIID));
    if (::GetClass(cmd) == zhost::ui::kEndDialogCmdBoss)
      gCloseApplied.push_back(std::string("end dialog") + (ok && ok->Get() ? " by OK" : "") + inSequence());
    return kCmdNotHandled;
  }
  InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override {}
  void DeinstallSelf() override {}
};
ZHOST_IMPLEMENTATION(TestEndDialogWatcher, 0xE7602);
ZHOST_CLASS(0xE7632, "kTestEndDialogWatcherBoss", {{PMIID(ICommandInterceptor::kDefaultIID), ImplementationID(0xE7602)}});

IDialog* openCloseableDialog() {
  InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
  IDialog* dialog = mgr->CreateNewDialog(RsrcSpec(LocaleSetting::GetLocale(), kClosePlugIn, kViewRsrcType, 200),
                                         IDialog::kMovableModal);
  if (dialog) dialog->Open();
  return dialog;
}
}  // namespace

TEST_F(UiDialogsTest, ADoubleClickClosesTheDialogOnlyWhenItsFieldsValidate) {
  ASSERT_EQ(zhost::ui::loadPlugInResources(ZOLT_FIXTURES_DIR "/uiDialogs/resources", kClosePlugIn, "uiDialogsTest",
                                           zhost::linkedResources()),
            "");
  gCloseApplied.clear();
  gCloseValidation = WidgetID(kCloseField);
  IDialog* dialog = openCloseableDialog();
  ASSERT_TRUE(dialog);
  // The opener's title is shown; the dialog keeps its own name.
  InterfacePtr<IWindow> window(dialog, PMIID(IWindow::kDefaultIID));
  window->SetTitle(PMString("Shown title", PMString::kDontTranslateDuringCall));
  InterfacePtr<ICommandInterceptor> watcher(CreateObject2<ICommandInterceptor>(ClassID(0xE7632)));
  InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  processor->InstallInterceptor(watcher);
  EXPECT_EQ(Driver::run(Step::click(Target::dialog(200), kCloseList, 1)), "");
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_EQ(dialog->GetFocus(), WidgetID(kCloseField));
  EXPECT_THAT(gCloseApplied, ::testing::IsEmpty());

  // Applied, ended by OK and closed, in that order, in one command sequence
  // named after the dialog; nothing is cancelled.
  gCloseValidation = kInvalidWidgetID;
  const int32 undoable = zhost::CommandProcessor::undoCount();
  EXPECT_EQ(Driver::run(Step::click(Target::dialog(200), kCloseList, 1)), "");
  processor->RemoveInterceptor(watcher);
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(gCloseApplied, (std::vector<std::string>{"apply 0xE7610 in a sequence", "end dialog by OK in a sequence",
                                                     "closing in a sequence"}));
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undoable + 1);
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "Validating");
}
