// The connect dialog on the host's dialog layer: what it shows, how it refuses
// fields before anything reaches the server, the password login, the proxy
// block, the reconnection when the user cancels after a failed attempt, and
// the playback of a recording made through the dialog.

#include "UiShellFixture.h"
#include "dtpZOLTStringUtils.h"
#include "ScriptRunner.h"
#include "HostTesting.h"
#include "IinZOLTLogicCmd.h"
#include "ZoltTestServer.h"
#include "dtpZOLTAppDataHolder.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indtpZOLTUtilsAppData.h"
#include "ui/Snapshot.h"

namespace {
constexpr int32 kServer = inZOLTUIConnectDBDialogController::kServerWidget;
constexpr int32 kUser = inZOLTUIConnectDBDialogController::kUserNameWidget;
constexpr int32 kPassword = inZOLTUIConnectDBDialogController::kPasswordWidget;
constexpr int32 kUseProxy = inZOLTUIConnectDBDialogController::kUseProxyWidget;
constexpr int32 kProxyUser = inZOLTUIConnectDBDialogController::kProxyUserWidget;
constexpr int32 kProxyPassword = inZOLTUIConnectDBDialogController::kProxyPasswordWidget;
}  // namespace

class ConnectDialogTest : public UiShellTest {};

TEST_F(ConnectDialogTest, FieldsThatCannotLogInKeepTheDialogOpenOnTheFieldToMend) {
  startWithoutDialog();
  struct Case {
    const char* name;
    std::string server, user, password;
    int32 focus;
    const char* alert;
  };
  const std::string https = httpsServer();
  const Case cases[] = {
      {"no server", "", "admin", "admin", kServer, "Please enter the server to connect to."},
      {"no server, nothing else", "", "", "", kServer, "Please enter the server to connect to."},
      {"no password", https, "admin", "", kPassword, "Please enter your password."},
      {"no user", https, "", "admin", kUser, "Please enter your user name."},
      // Without credentials an http server is not asked for OpenID Connect.
      {"http server without credentials", "http://" + server().hostPort(), "", "", kUser,
       "Please enter your user name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zhost::testing::clearAlerts();
    server().clearRequests();
    IDialog* dialog = openConnectDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(fill({{kServer, c.server}, {kUser, c.user}, {kPassword, c.password}}), "");
    ASSERT_EQ(pressOK(), "");
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetFocus(), WidgetID(c.focus));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{c.alert});
    EXPECT_TRUE(server().requests().empty()) << "nothing was sent";
    EXPECT_FALSE(indtpUIDBInterface::isConnected());
    dialog->Close();
  }
}

TEST_F(ConnectDialogTest, APasswordLoginRemembersUserAndServerAsTypedAndNoPlainPassword) {
  startWithoutDialog();
  SubjectRecorder recorder;
  IDialog* dialog = openConnectDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(fill({{kServer, httpsServer()}, {kUser, "admin"}, {kPassword, "admin"}}), "");
  ASSERT_EQ(pressOK(), "");
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  EXPECT_EQ(recorder.events.substr(0, 11), "connection;");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().UN, L"admin");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().S, url());
  EXPECT_EQ(Controller::lastLogin().password, "YWRtaW4=") << "base64 of the UTF-8 bytes";
  EXPECT_EQ(Controller::lastLogin().proxyPort, 0);

  // The next opening offers the remembered user and server, never a password.
  dialog = openConnectDialog();
  EXPECT_EQ(text(dialog, kUser), "admin");
  EXPECT_EQ(text(dialog, kServer), httpsServer());
  EXPECT_EQ(text(dialog, kPassword), "");
  dialog->Close();
}

TEST_F(ConnectDialogTest, CancellingAfterAFailedLoginLogsOnAgainWithTheLastGoodCredentials) {
  startWithoutDialog();
  // Before any good login a failed attempt and Cancel leave the user logged
  // out.
  IDialog* dialog = openConnectDialog();
  ASSERT_EQ(fill({{kServer, httpsServer()}, {kUser, "admin"}, {kPassword, "wrong"}}), "");
  ASSERT_EQ(pressOK(), "");
  ASSERT_TRUE(dialog->IsOpen());
  EXPECT_EQ(dialog->GetFocus(), WidgetID(kUser));
  EXPECT_EQ(alertTexts().back(), "Could not connect to the server.");
  ASSERT_EQ(pressCancel(), "");
  EXPECT_FALSE(indtpUIDBInterface::isConnected());

  dialog = openConnectDialog();
  ASSERT_EQ(fill({{kServer, httpsServer()}, {kUser, "admin"}, {kPassword, "admin"}}), "");
  ASSERT_EQ(pressOK(), "");
  ASSERT_TRUE(indtpUIDBInterface::isConnected());
  const dtpZOLTAppDataHolder kept = indtpZOLTUtils::getZOLTAppDataHolder();

  // A later opening: a failed attempt drops the connection; Cancel restores it.
  dialog = openConnectDialog();
  ASSERT_EQ(fill({{kServer, "https://" + server().hostPort() + "/"}, {kPassword, "wrong"}}), "");
  ASSERT_EQ(pressOK(), "");
  ASSERT_TRUE(dialog->IsOpen());
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().S, kept.S) << "a failed login keeps the preferences";
  server().clearRequests();
  ASSERT_EQ(pressCancel(), "");
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  EXPECT_FALSE(server().requests().empty());

  // Cancelling an opening without a failed attempt sends nothing.
  openConnectDialog();
  server().clearRequests();
  ASSERT_EQ(pressCancel(), "");
  EXPECT_TRUE(server().requests().empty()) << server().requests().front().path << " " << server().requests().front().body.substr(0, 600) << "\n" << log;
}

TEST_F(ConnectDialogTest, TheProxyBlockFollowsItsBoxAndTheMainPanelFollowsTheBlock) {
  IDialog* dialog = openConnectDialog();
  ASSERT_NE(dialog, nullptr);
  IControlView* block = widget(dialog, 0xA7B33);
  IControlView* mainPanel = widget(dialog, 0xA7B14);
  IControlView* buttons = widget(dialog, 0x602);
  ASSERT_TRUE(block && mainPanel && buttons);
  const double strip = double(buttons->GetFrame().Height());
  // The block lies in the main panel, the panel in the dialog.
  const double top = double(mainPanel->GetFrame().Top());
  ASSERT_GT(top, 0) << "the panel stands off the dialog's edge";
  EXPECT_FALSE(widget(dialog, 0xA7B2C)->IsVisible());
  EXPECT_EQ(double(mainPanel->GetFrame().Bottom()), top + double(block->GetFrame().Top()) + strip + 5);
  EXPECT_EQ(double(buttons->GetFrame().Top()), double(block->GetFrame().Top())) << "the buttons below the box";

  ASSERT_EQ(Driver::run(Step::setChecked(zhost::ui::Target::front(), kUseProxy, true)), "");
  for (int32 id : {0xA7B2A, 0xA7B2C, 0xA7B2E, 0xA7B30, 0xA7B32, 0xA7B33})
    EXPECT_TRUE(widget(dialog, id)->IsVisible()) << std::hex << id;
  EXPECT_EQ(double(mainPanel->GetFrame().Bottom()), top + double(block->GetFrame().Bottom()) + 5 + strip + 5);
  EXPECT_EQ(double(buttons->GetFrame().Top()), double(block->GetFrame().Bottom()) + 5) << "the buttons below the block";
  const PMRect shown = mainPanel->GetFrame();

  ASSERT_EQ(Driver::run(Step::setChecked(zhost::ui::Target::front(), kUseProxy, false)), "");
  EXPECT_FALSE(widget(dialog, 0xA7B30)->IsVisible());
  EXPECT_EQ(double(mainPanel->GetFrame().Bottom()), top + double(block->GetFrame().Top()) + strip + 5);
  EXPECT_EQ(double(mainPanel->GetFrame().Top()), double(shown.Top())) << "only the bottom edge moves";
  dialog->Close();
}

TEST_F(ConnectDialogTest, TheProxyValuesGoWithTheLoginOnlyWhileTheBoxIsSelected) {
  IDialog* dialog = openConnectDialog();
  ASSERT_NE(dialog, nullptr);
  InterfacePtr<IDialogController> dialogController(dialog->GetDialogPanel(), PMIID(IDialogController::kDefaultIID));
  ASSERT_TRUE(dialogController);
  const auto* controller = static_cast<const Controller*>(dialogController.get());
  struct Case {
    bool useProxy;
    std::string port;
    int32 expectedPort;
  };
  const Case cases[] = {
      {true, "8080.9", 8080},
      {true, "-80.9", -80},
      {true, "1e12", 0},  // beyond an int: no port
      {false, "8080", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    // Typed while shown; a cleared box then leaves them out.
    ASSERT_EQ(Driver::run(Step::setChecked(zhost::ui::Target::front(), kUseProxy, true)), "");
    ASSERT_EQ(fill({{0xA7B2C, "proxy.example.com"}, {0xA7B2E, c.port}, {kProxyUser, "pu"}, {kProxyPassword, "pp"}}),
              "");
    ASSERT_EQ(Driver::run(Step::setChecked(zhost::ui::Target::front(), kUseProxy, c.useProxy)), "");
    const Controller::LastLogin login = controller->typedLogin(L"s", L"u", PMString("p\u00e9"));
    EXPECT_EQ(login.password, "cMOp") << "base64 of the UTF-8 bytes";
    EXPECT_EQ(login.proxyPort, c.expectedPort);
    EXPECT_EQ(login.proxyHost, c.useProxy ? L"proxy.example.com" : L"");
    EXPECT_EQ(login.proxyUser, c.useProxy ? L"pu" : L"");
    EXPECT_EQ(login.proxyPassword, c.useProxy ? "cHA=" : "");
  }
  dialog->Close();
}

TEST_F(ConnectDialogTest, PasswordsThatNoLongerBelongToTheNameTypedAreEmptied) {
  startWithoutDialog();
  openConnectDialog();
  ASSERT_EQ(fill({{kServer, httpsServer()}, {kUser, "admin"}, {kPassword, "admin"}}), "");
  ASSERT_EQ(pressOK(), "");
  ASSERT_TRUE(indtpUIDBInterface::isConnected());

  IDialog* dialog = openConnectDialog();
  ASSERT_EQ(Driver::run(Step::setChecked(zhost::ui::Target::front(), kUseProxy, true)), "");
  struct Case {
    int32 field;
    std::string typed;
    bool passwordKept, proxyPasswordKept;
  };
  const Case cases[] = {
      {kUser, "admin", true, true},    // the last good user, exactly
      {kUser, "Admin", false, false},  // case counts
      {kProxyUser, "", true, true},    // the last good proxy user was none
      {kProxyUser, "proxy", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(fill({{kPassword, "secret"}, {kProxyPassword, "hidden"}}), "");
    ASSERT_EQ(fill({{c.field, c.typed}}), "");
    EXPECT_EQ(text(dialog, kPassword), c.passwordKept ? "secret" : "");
    EXPECT_EQ(text(dialog, kProxyPassword), c.proxyPasswordKept ? "hidden" : "");
  }
  dialog->Close();
}

TEST_F(ConnectDialogTest, TheDialogDrawsItsTitleLabelsAndFields) {
  IDialog* dialog = openConnectDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(fill({{kServer, "https://zolt.example.com"}, {kUser, "editor"}, {kPassword, "secret"}}), "");
  const std::string path = (root / "connect-dialog.png").string();
  std::vector<zhost::ui::DrawnText> texts;
  ASSERT_EQ(zhost::ui::snapshot(zhost::ui::Target::front(), path, &texts), "");
  std::string drawn;
  for (const auto& t : texts) drawn += t.text + "|";
  for (const char* expected : {"Connect to ZOLT", "Server:", "User name:", "Password:", "Use proxy",
                               "https://zolt.example.com", "editor", "OK", "Cancel"})
    EXPECT_NE(drawn.find(std::string(expected) + "|"), std::string::npos) << expected << " in " << drawn;
  EXPECT_EQ(drawn.find("Proxy host:"), std::string::npos) << "the hidden proxy block is not drawn";
  EXPECT_EQ(drawn.find("secret"), std::string::npos) << "a password is never drawn";
  const std::string png = readFile(path);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_GT(png.size(), 2000u) << "more than a blank picture";
  // The picture ends with the main panel, whose bottom edge follows the proxy
  // block: no empty band below the hidden block, nothing cut of the shown one
  // (two pixels a point, a title bar of 20 points).
  auto pictureHeight = [](const std::string& bytes) {
    return bytes.size() < 24 ? 0u
                             : unsigned(uint8_t(bytes[20])) << 24 | unsigned(uint8_t(bytes[21])) << 16 |
                                   unsigned(uint8_t(bytes[22])) << 8 | unsigned(uint8_t(bytes[23]));
  };
  auto panelBottom = [&] {
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), PMIID(IPanelControlData::kDefaultIID));
    IControlView* main = panel->FindWidget(WidgetID(inZOLTUIConnectDBDialogController::kMainPanelWidget));
    return unsigned(double(main->GetFrame().Bottom()));
  };
  EXPECT_EQ(panelBottom(), 161u) << "the panel's top, the proxy block's top, the buttons' height and a margin";
  EXPECT_EQ(pictureHeight(png), (161u + 10u + 20u) * 2) << "the dialog's margin below the panel";

  ASSERT_EQ(Driver::run(Step::setChecked(zhost::ui::Target::front(), kUseProxy, true)), "");
  const std::string withProxy = (root / "connect-dialog-proxy.png").string();
  texts.clear();
  ASSERT_EQ(zhost::ui::snapshot(zhost::ui::Target::front(), withProxy, &texts), "");
  drawn.clear();
  for (const auto& t : texts) drawn += t.text + "|";
  for (const char* expected : {"Proxy host:", "Port:", "Proxy user:"})
    EXPECT_NE(drawn.find(std::string(expected) + "|"), std::string::npos) << expected << " in " << drawn;
  EXPECT_EQ(panelBottom(), 264u);
  EXPECT_EQ(pictureHeight(readFile(withProxy)), (264u + 10u + 20u) * 2);
  // A person can look at both pictures: ZOLT_KEEP_SNAPSHOTS names a folder to
  // copy them to.
  if (const char* keep = std::getenv("ZOLT_KEEP_SNAPSHOTS"))
    for (const std::string& picture : {path, withProxy})
      std::filesystem::copy_file(picture, std::filesystem::path(keep) / std::filesystem::path(picture).filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  dialog->Close();
}

// A recording made through the dialog holds no password; played back by one
// who has logged on through the dialog, the replayed logon takes that logon's
// password, reads the recorded logon reply and leaves a usable connection;
// the server is asked for no service call.
TEST_F(ConnectDialogTest, ARecordingMadeThroughTheDialogPlaysBackWithTheLogonOfWhoPlaysItBack) {
  startWithoutDialog();
  // The log options of both plug-ins, written by the logic plug-in's XML action
  // as an administrator's script would, which makes it read them at once.
  const auto setLogOptions = [this](const UiLogRules& rules) {
    writeUiLogOptions(processFolder(), logPath, rules, "4M");
    // Sent as getLogConfig gives it, without line breaks: the action puts one
    // after every '>', and the log stops reading at an empty line.
    std::string options = readFile(processFolder() / "inZOLTLogOptions.xml");
    std::erase(options, '\n');
    zhost::RunScriptParams params;
    params.showErrorAlert = false;
    std::string answer;
    EXPECT_EQ(zhost::ScriptRunner::RunText("log.jsx",
                                           "app.zoltLogicPlugin.xmlAction('<setLogConfig logFileSettings=\"" +
                                               base64Encode(options.data(), options.size()) +
                                               "\"/>');",
                                           params, &answer),
              kSuccess)
        << params.errorMessage;
    EXPECT_EQ(answer, "OK");
  };
  setLogOptions({{"commsState", "msgrecord"}});
  ASSERT_NE(openConnectDialog(), nullptr);
  ASSERT_EQ(fill({{kServer, httpsServer()}, {kUser, "admin"}, {kPassword, "admin"}}), "");
  ASSERT_EQ(pressOK(), "");
  ASSERT_TRUE(indtpUIDBInterface::isConnected());
  const std::filesystem::path comms = processFolder() / "comms";
  const std::string record = readFile(comms / "00001_Connect.txt");
  ASSERT_NE(record.find('\n'), std::string::npos) << record;
  EXPECT_EQ(record.substr(record.find('\n')), "\nadmin\n\n") << "no password in the record";
  ASSERT_TRUE(std::filesystem::exists(comms / "00001_Response.txt"));

  setLogOptions({{"replay", "debug"}});
  takeLog();
  server().clearRequests();
  InterfacePtr<IinZOLTLogicCmd> logic(
      static_cast<IinZOLTLogicCmd*>(UtilsBoss::QueryUtils(PMIID(IinZOLTLogicCmd::kDefaultIID))));
  ASSERT_TRUE(logic);
  logic->runRecordedMessages("");
  const std::string log = takeLog();
  EXPECT_TRUE(indtpUIDBInterface::isConnected()) << log;
  // The recorded details with the password of the logon held make that same
  // logon, which serves on: the recorded logon reply is left unread.
  EXPECT_EQ(log.find("00001_Response.txt"), std::string::npos) << log;
  for (const auto& request : server().requests())
    EXPECT_EQ(request.path.find("/IntegrationAPI/"), std::string::npos) << "answered from the recording";
}
