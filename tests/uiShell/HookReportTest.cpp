// The UI plug-in's code linked into the test: once started, a hook emptied
// afterwards is named, in the list and in the log; the log-on reaches the
// version question through its hook. (Both libraries as the host loads them
// are the hook test's own program.)

#include <gmock/gmock.h>

#include "UiShellFixture.h"
#include "generic/uiModels/dtpZOLTTaskPanelUtils.h"
#include "indesign/uiCode/shell/actions/inZOLTUIActionComponent.h"
#include "indesign/uiCode/shell/startup/inZOLTUIHooks.h"

namespace {
constexpr int32 kServer = inZOLTUIConnectDBDialogController::kServerWidget;
constexpr int32 kUser = inZOLTUIConnectDBDialogController::kUserNameWidget;
constexpr int32 kPassword = inZOLTUIConnectDBDialogController::kPasswordWidget;
constexpr int32 kChangeVersionDialog = 4320;
const std::string kLogicLibrary = std::string(ZOLT_BINARY_DIR) + "/libzoltlink-logic.so";

std::vector<std::string> unsetHookReports(const std::string& log) {
  std::vector<std::string> reports;
  for (const std::string& expression : softwareAssertions(log))
    if (expression.rfind("hook unset: ", 0) == 0) reports.push_back(expression);
  return reports;
}
}  // namespace

class HookTest : public UiShellTest {
 protected:
  void SetUp() override {
    UiShellTest::SetUp();
    UiLogRules rules;
    for (const char* source : {"indesign/uiCode/inZOLTUIHooks.cpp", "indesign/logicCode/inZOLTLogicHooks.cpp"})
      rules.emplace_back(source, "error");
    writeUiLogOptions(processFolder(), logPath, rules, "4M");
  }
  void TearDown() override {
    // The hooks as the start-up leaves them, for the tests after this one.
    inZOLTUIHooks::install();
    UiShellTest::TearDown();
  }

  // Both plug-ins loaded and started by the host, nothing replaced afterwards.
  void startBothPlugIns() {
    ASSERT_EQ(zhost::PlugInManager::load(kLogicLibrary), kSuccess);
    zhost::PlugInManager::startup();
  }
};

TEST_F(HookTest, AfterStartUpAnEmptiedHookIsNamed) {
  startBothPlugIns();
  EXPECT_THAT(inZOLTUIHooks::unset(), ::testing::IsEmpty());
  EXPECT_THAT(unsetHookReports(takeLog()), ::testing::IsEmpty());

  dtpZOLTTaskPanelUtils::setViews({});
  auto views = inZOLTUIActionComponent::installedViews();
  views.performDTPSave = nullptr;
  inZOLTUIActionComponent::setViews(views);
  EXPECT_EQ(inZOLTUIHooks::unset(), (std::vector<std::string>{"dtpZOLTTaskPanelUtils::Views",
                                                               "inZOLTUIActionComponent::Views::performDTPSave"}));
  inZOLTUIHooks::reportUnset();
  EXPECT_EQ(unsetHookReports(takeLog()),
            (std::vector<std::string>{"hook unset: dtpZOLTTaskPanelUtils::Views",
                                      "hook unset: inZOLTUIActionComponent::Views::performDTPSave"}));
}

TEST_F(HookTest, ALogOnWithoutAStoredVersionAsksForOne) {
  startBothPlugIns();
  ASSERT_EQ(zhost::ui::idle(), kSuccess);
  ASSERT_NE(frontDialog(), nullptr) << "the connect dialog";
  int32 asked = 0;
  Driver::registerStep("note the question", [&](const Step&) {
    asked = frontDialog() ? frontDialog()->GetRsrcID() : 0;
    return std::string();
  });
  Driver::queue(Step::custom("note the question", zhost::ui::Target::dialog(kChangeVersionDialog)));
  Driver::queue(Step::press(zhost::ui::Target::dialog(kChangeVersionDialog), 2));
  ASSERT_EQ(fill({{kServer, httpsServer()}, {kUser, "admin"}, {kPassword, "admin"}}), "");
  ASSERT_EQ(pressOK(), "");
  EXPECT_EQ(asked, kChangeVersionDialog);
  EXPECT_EQ(Driver::queued(), 0u);
  EXPECT_TRUE(Driver::failures().empty());
}
