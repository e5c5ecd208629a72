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
  // Forgets the last login (defined by the tests).
  static void resetLastLoginForTesting();

  // What the browser's redirect delivered, exactly as carried (not decoded).
  struct Authorization {
    virtual ~Authorization() = default;
    // Whether the request held a code; the state is read from the target's query.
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
  // The port of a fresh listener on the first address of "localhost" that binds, or -1.
  int openListenSocket();
  std::string makeCodeChallenge(const std::string& verifier);
  // Starts the desktop's "open" with the authorization URL as its one argument.
  void launchBrowser(const std::string& authorizationEndpoint, const std::string& challenge,
                     const std::string& redirectURI, const std::string& state);
  // Waits for the browser's redirect carrying the state sent: other requests
  // (a favicon, a silent pre-connection, a redirect with another state) are
  // closed unanswered on the way. Answers a redirect holding a code, and
  // closes the listener and every connection.
  Authorization waitForAuthorization(BaseProgressBar& progress, const std::string& expectedState);
  // What the browser's redirect is answered with.
  std::string makeBrowserResponse();

  std::int32_t loginWithPassword(const std::wstring& server, const std::wstring& user, const PMString& password);
  // What a password login sends, read from the fields: the proxy values only
  // while the use-proxy box is selected.
  LastLogin typedLogin(const std::wstring& server, const std::wstring& user, const PMString& password) const;

  int socket = -1;
  bool loginFailed = false;
  // When a connection to the listener was accepted, for dropping silent ones.
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };

 private:
  static LastLogin& storedLogin();
};
