#pragma once
// The connect dialog's controller: the OpenID Connect login. The operations
// are plain members that the dialog's validation calls.

#include <cstdint>
#include <functional>
#include <string>

#include "inZOLTOpenIDConfiguration.h"

class BaseProgressBar;
class inZOLTTokenRetriever;

class inZOLTUIConnectDBDialogController {
 public:
  // Widgets that get the focus when the login fails.
  static constexpr std::int32_t kServerWidget = 0xA7B18;
  static constexpr std::int32_t kUserNameWidget = 0xA7B16;

  // What the browser's redirect delivered, exactly as carried (not decoded).
  struct Authorization {
    virtual ~Authorization() = default;
    // Whether the request text held a code.
    bool parse(const std::string& request);

    std::string code;
    std::string sessionState;
  };

  inZOLTUIConnectDBDialogController() = default;
  virtual ~inZOLTUIConnectDBDialogController();
  inZOLTUIConnectDBDialogController(const inZOLTUIConnectDBDialogController&) = delete;
  inZOLTUIConnectDBDialogController& operator=(const inZOLTUIConnectDBDialogController&) = delete;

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
                     const std::string& redirectURI);
  // Takes the first connection to the listener; always closes the sockets.
  Authorization waitForAuthorization(BaseProgressBar& progress);
  std::string makeBrowserResponse();

  // Where the login hands its token client to the refresh task (the task on
  // the session, interface 0xA7B08). Until that task exists, whoever provides
  // it installs the starter here; without one the login reports
  // "zoltIdleTask" and stops before storing the preferences.
  using RefreshStarter = std::function<void(const inZOLTTokenRetriever&)>;
  static void setRefreshStarter(RefreshStarter starter);

  int socket = -1;
  bool loginFailed = false;
};
