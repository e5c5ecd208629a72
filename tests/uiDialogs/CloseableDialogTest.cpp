// A double click closes a dialog as its OK button would, through the
// closeable observer: only when the controller lets it, applying with the
// double-clicked widget.

#include <gmock/gmock.h>

#include <cstdio>

#include "CmdUtils.h"
#include "HostRegistry.h"
#include "ISession.h"
#include "UiDialogsFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtilsAppData.h"

namespace {
constexpr PluginID kClosePlugIn{0xE7600};
constexpr uint32 kCloseList = 0xE7610;
constexpr uint32 kCloseField = 0xE7611;

WidgetID gCloseValidation = kInvalidWidgetID;
std::vector<std::string> gCloseApplied;

// Answers the validation set by the test and records what it applies, and
// whether inside a command sequence; applying stores a preference (an undoable change).
class TestValidatingController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  WidgetID ValidateDialogFields(IActiveContext*) override { return gCloseValidation; }
  void ApplyDialogFields(IActiveContext*, const WidgetID& widget) override {
    char text[48];
    std::snprintf(text, sizeof text, "apply 0x%X%s", widget.Get(),
                  zhost::CommandProcessor::isInSequence() ? " in a sequence" : "");
    gCloseApplied.push_back(text);
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.PV = preferences.PV + 1;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  }
};
ZHOST_IMPLEMENTATION(TestValidatingController, 0xE7601);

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
  EXPECT_EQ(Driver::run(Step::click(Target::dialog(200), kCloseList, 1)), "");
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_EQ(dialog->GetFocus(), WidgetID(kCloseField));
  EXPECT_THAT(gCloseApplied, ::testing::IsEmpty());

  // Applied in one command sequence named after the dialog.
  gCloseValidation = kInvalidWidgetID;
  const int32 undoable = zhost::CommandProcessor::undoCount();
  EXPECT_EQ(Driver::run(Step::click(Target::dialog(200), kCloseList, 1)), "");
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(gCloseApplied, std::vector<std::string>{"apply 0xE7610 in a sequence"});
  EXPECT_EQ(zhost::CommandProcessor::undoCount(), undoable + 1);
  EXPECT_EQ(zhost::CommandProcessor::undoName(0).GetUTF8String(), "Validating");
}
