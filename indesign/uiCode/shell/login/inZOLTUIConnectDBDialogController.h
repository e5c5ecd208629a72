#pragma once
// The connect dialog's controller: the fields, their validation, the password
// login and, with user name and password left empty, the OpenID Connect login.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "inZOLTOpenIDConfiguration.h"
#include "ui/Dialogs.h"

class BaseProgressBar;
class inZOLTTokenRetriever;

class inZOLTUIConnectDBDialogController : public CDialogController {
 public:
  static constexpr std::int32_t kDialogRsrc = 2100;
  static constexpr std::int32_t kServerWidget = 0xA7B18;
  static constexpr std::int32_t kUserNameWidget = 0xA7B16;
  static constexpr std::int32_t kPasswordWidget = 0xA7B17;
  static constexpr std::int32_t kUseProxyWidget = 0xA7BE0;
  static constexpr std::int32_t kProxyHostWidget = 0xA7B2C;
  static constexpr std::int32_t kProxyPortWidget = 0xA7B2E;
  static constexpr std::int32_t kProxyUserWidget = 0xA7B30;
  static constexpr std::int32_t kProxyPasswordWidget = 0xA7B32;
  static constexpr std::int32_t kProxyFirstWidget = 0xA7B2A;
  static constexpr std::int32_t kProxyLastWidget = 0xA7B33;  // the lowest element of the proxy block
  static constexpr std::int32_t kMainPanelWidget = 0xA7B14;
  static constexpr std::int32_t kButtonsWidget = 0x602;

  // The last successful password login of this process; passwords in their
  // base64 form only.
  struct LastLogin {
    std::wstring user;
    std::string password;
    std::wstring server;
    std::wstring proxyHost;
    std::int32_t proxyPort = 0;
    std::wstring proxyUser;
    std::string proxyPassword;
  };
  static const LastLogin& lastLogin();
  static void resetLastLoginForTesting();

  // What the browser's redirect delivered, exactly as carried (not decoded).
  struct Authorization {
    virtual ~Authorization() = default;
    // Whether the request's target held a code; the rest of the head (a
    // Referer, say) is never read for one.
    bool parse(const std::string& request);

    std::string code;
    std::string sessionState;
    std::string state;
  };

  // Outside a dialog (no boss) only the login operations below are usable.
  explicit inZOLTUIConnectDBDialogController(IPMUnknown* boss = nil);
  ~inZOLTUIConnectDBDialogController() override;
  inZOLTUIConnectDBDialogController(const inZOLTUIConnectDBDialogController&) = delete;
  inZOLTUIConnectDBDialogController& operator=(const inZOLTUIConnectDBDialogController&) = delete;

  void InitializeDialogFields(IActiveContext* context) override;
  WidgetID ValidateDialogFields(IActiveContext* context) override;
  void UserCancelled() override;
  void showProxyFields(bool show);

  // The login through the server's OpenID Connect provider (server set, user
  // name and password empty): 0 when logged in, else the widget to focus.
  std::int32_t loginWithOpenID(const std::wstring& server);

  inZOLTOpenIDConfiguration getOpenIDConfiguration(const std::wstring& server);
  std::string generateCodeVerifier();
  // The port of a fresh loopback listener on 127.0.0.1, or -1.
  int openListenSocket();
  std::string makeCodeChallenge(const std::string& verifier);
  // Starts the desktop's "open" with the authorization URL as its one argument.
  void launchBrowser(const std::string& authorizationEndpoint, const std::string& challenge,
                     const std::string& redirectURI, const std::string& state);
  // Waits for the browser's redirect carrying the state sent: other requests
  // (a favicon, a silent pre-connection) are answered or dropped on the way,
  // a redirect with another state is refused. Closes the listener and every
  // connection but the redirect's, which is kept in `browser` to be answered.
  Authorization waitForAuthorization(BaseProgressBar& progress, const std::string& expectedState);
  // The HTTP response telling the browser whether the login succeeded.
  std::string makeBrowserResponse(bool signedIn);
  // Answers the redirect's connection, when one waits, and closes it.
  void answerBrowser(bool signedIn);

  // Where the login hands its token client to the refresh task: the task on
  // the session (interface 0xA7B08) unless a starter is set here (tests);
  // without either the login reports "zoltIdleTask" and stops before storing
  // the preferences.
  using RefreshStarter = std::function<void(const inZOLTTokenRetriever&)>;
  static void setRefreshStarter(RefreshStarter starter);

  std::int32_t loginWithPassword(const std::wstring& server, const std::wstring& user, const PMString& password);
  // What a password login sends, read from the fields: the proxy values only
  // while the use-proxy box is selected.
  LastLogin typedLogin(const std::wstring& server, const std::wstring& user, const PMString& password) const;

  int socket = -1;
  int browser = -1;
  bool loginFailed = false;
  // When a connection to the listener was accepted, for dropping silent ones.
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
};
