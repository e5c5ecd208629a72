#pragma once
// The UI plug-in with its resource files, the logic plug-in from its library,
// and the stand-in server with its OpenID provider over TLS.

#include <string>

#include "UiLogOptions.h"
#include "HostRegistry.h"
#include "ISession.h"
#include "IinZOLTLogicCmd.h"
#include "InterfacePtr.h"
#include "UiOidcFixture.h"
#include "indesign/uiCode/shell/login/inZOLTUIConnectDBDialogController.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/IdleTask.h"
#include "ui/Resources.h"
#include "ui/Scheduler.h"

class UiShellTest : public UiOidcTest {
 protected:
  using Controller = inZOLTUIConnectDBDialogController;
  using Step = zhost::ui::Step;
  using Driver = zhost::ui::Driver;

  void SetUp() override {
    UiOidcTest::SetUp();
    Controller::resetLastLoginForTesting();
    // Registered again, this time with the plug-in's resource files.
    zhost::testing::resetHost();
    ASSERT_EQ(zhost::ui::loadPlugInResources(std::string(ZOLT_BINARY_DIR) + "/libzoltlink-ui.resources",
                                             PluginID(0xA7B00), "zoltlink-ui", zhost::linkedResources()),
              "");
    writeShellLogOptions();
  }
  void TearDown() override {
    Controller::resetLastLoginForTesting();
    UiOidcTest::TearDown();
  }

  void writeShellLogOptions() {
    UiLogRules rules;
    for (const char* source :
         {"inZOLTUIConnectDBDialog.cpp", "inZOLTUIConnectDBDialogController.cpp", "inZOLTUIStartup.cpp",
          "inZOLTUIIdleTask.cpp", "indtpUIDBInterface.cpp", "inZOLTTokenRetriever.cpp"})
      rules.emplace_back(std::string("indesign/uiCode/") + source, "error");
    rules.emplace_back("generic/dtpUIDBFacade.cpp", "error");
    writeUiLogOptions(processFolder(), logPath, rules, "4M");
  }

  // Starts both plug-ins and closes the connect dialog that the start-up opens
  // at the host's first idle turn, so the test opens its own.
  void startWithoutDialog() {
    loadLogic();
    dropEarlierConnection();
    ASSERT_EQ(zhost::ui::idle(), kSuccess);
    ASSERT_NE(frontDialog(), nullptr);
    frontDialog()->Close();
  }

  // The logic plug-in stays loaded between tests and keeps the connection an
  // earlier test made; a refused logon on the logic side drops it, so each test
  // starts logged off. The server's record of that logon is cleared.
  static void dropEarlierConnection() {
    InterfacePtr<IinZOLTLogicCmd> logic(
        static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
    ASSERT_TRUE(logic);
    if (logic->isConnected()) {
      EXPECT_FALSE(logic->authenticate(dtpZOLTStringUtils::fromUTF8(server().baseUrl()), L"admin", "wrong", L"", 0,
                                       L"", ""));
    }
    ASSERT_FALSE(logic->isConnected());
    server().clearRequests();
  }

  // Opens the connect dialog as the start-up command does (not waiting).
  static IDialog* openConnectDialog() {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    IDialog* dialog = manager->CreateNewDialog(
        RsrcSpec(LocaleSetting::GetLocale(), PluginID(0xA7B00), kViewRsrcType, Controller::kDialogRsrc),
        IDialog::kMovableModal);
    if (dialog) dialog->Open();
    return dialog;
  }
  static IDialog* frontDialog() {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), PMIID(IDialogMgr::kDefaultIID));
    return manager ? manager->GetFrontmostDialog() : nullptr;
  }
  static IControlView* widget(IDialog* dialog, int32 id) {
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
    return panel ? panel->FindWidget(WidgetID(id)) : nullptr;
  }
  static std::string text(IDialog* dialog, int32 id) {
    InterfacePtr<ITextControlData> data(widget(dialog, id), PMIID(ITextControlData::kDefaultIID));
    return data ? data->GetString().GetUTF8String() : "<none>";
  }
  // Runs the steps on the front dialog; answers the first failure.
  static std::string fill(const std::vector<std::pair<int32, std::string>>& fields) {
    for (const auto& [id, value] : fields) {
      std::string failed = Driver::run(Step::setText(zhost::ui::Target::front(), uint32(id), value));
      if (!failed.empty()) return failed;
    }
    return "";
  }
  static std::string pressOK() { return Driver::run(Step::press(zhost::ui::Target::front(), 1)); }
  static std::string pressCancel() { return Driver::run(Step::press(zhost::ui::Target::front(), 2)); }
  static std::string httpsServer() { return server().baseUrl(); }
  static std::vector<std::string> alertTexts() {
    std::vector<std::string> texts;
    for (const auto& alert : zhost::testing::alerts()) texts.push_back(alert.text);
    return texts;
  }
};
