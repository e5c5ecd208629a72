// The OpenID Connect login: discovery, the verifier and its challenge, the
// loopback listener and what it reads from the browser, and the whole login
// through the test "open" ending with the logic plug-in logged in.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "ProgressBar.h"
#include "UiOidcFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTTokenRetriever.h"
#include "indtpUIDBInterface.h"

namespace {

// Connects to the loopback port, sends the bytes (none: just connects) and
// answers what came back before the listener closed.
std::string browse(int port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    if (!request.empty()) ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

bool urlSafeAlphabet(const std::string& text) {
  return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
         std::string::npos;
}

}  // namespace

class OpenIdLoginTest : public UiOidcTest {
 protected:
  inZOLTUIConnectDBDialogController controller;
};

TEST_F(OpenIdLoginTest, DiscoveryAsksTheHttpsServerAndReadsBothEndpoints) {
  const std::string hostPort = server().hostPort();
  for (const std::wstring& typed : {url(), dtpZOLTStringUtils::fromUTF8(hostPort), url() + L"/"}) {
    SCOPED_TRACE(dtpZOLTStringUtils::toUTF8(typed));
    server().clearRequests();
    const inZOLTOpenIDConfiguration configuration = controller.getOpenIDConfiguration(typed);
    ASSERT_TRUE(configuration.isValid()) << takeLog();
    EXPECT_EQ(configuration.serverURL, dtpZOLTStringUtils::fromUTF8("https://" + hostPort) +
                                           (typed.back() == L'/' ? L"/" : L""));
    EXPECT_EQ(configuration.authorizationEndpoint, "https://" + hostPort + "/auth/authorize");
    EXPECT_EQ(configuration.tokenEndpoint, "https://" + hostPort + "/auth/token");
    const auto requests = server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/auth/openid-configuration");
    EXPECT_EQ(requests[0].header("User-Agent"), "");
  }

  server().clearRequests();
  EXPECT_FALSE(controller.getOpenIDConfiguration(L"http://" + dtpZOLTStringUtils::fromUTF8(hostPort)).isValid());
  EXPECT_TRUE(server().requests().empty()) << "a server typed with http is never asked";
}

TEST_F(OpenIdLoginTest, DiscoveryThatFailsOrReadsBadlyGivesNoConfiguration) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    const char* logged;
  };
  const Case cases[] = {
      {"not found", 404, "no", "does not support Open ID authentication"},
      {"not JSON", 200, "<html/>", "Exception reading Open ID configuration"},
      {"one endpoint", 200, R"({"authorization_endpoint":"https://a/auth"})", "Exception reading Open ID configuration"},
      {"endpoint not text", 200, R"({"authorization_endpoint":"https://a","token_endpoint":null})",
       "Exception reading Open ID configuration"},
      {"over a megabyte", 200, std::string(1100 * 1024, ' '), "Reply longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().answerRaw("/auth/openid-configuration", c.body, 1, c.status, "application/json");
    takeLog();
    EXPECT_FALSE(controller.getOpenIDConfiguration(url()).isValid());
    const std::string log = takeLog();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log.substr(0, 2000);
  }
  const std::wstring dead = L"https://127.0.0.1:1";
  zhost::testing::clearAlerts();
  EXPECT_FALSE(controller.getOpenIDConfiguration(dead).isValid());
  ASSERT_EQ(zhost::testing::alerts().size(), 1u) << "a transfer error is shown";
}

TEST_F(OpenIdLoginTest, TheVerifierIsFreshUrlSafeTextAndTheChallengeItsS256) {
  const std::string first = controller.generateCodeVerifier();
  const std::string second = controller.generateCodeVerifier();
  EXPECT_EQ(first.size(), 43u);
  EXPECT_TRUE(urlSafeAlphabet(first)) << first;
  EXPECT_NE(first, second);
  EXPECT_EQ(controller.makeCodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  EXPECT_EQ(controller.makeCodeChallenge(first).size(), 43u);
}

TEST_F(OpenIdLoginTest, TheRedirectYieldsTheCodeAndSessionStateAsCarried) {
  struct Case {
    const char* what;
    std::string request;
    bool found;
    std::string code, sessionState;
  };
  const Case cases[] = {
      {"code only", "GET /?code=abc HTTP/1.1\r\nHost: localhost\r\n\r\n", true, "abc", ""},
      {"session state first", "GET /?session_state=s1&code=c1 HTTP/1.1\r\n\r\n", true, "c1", "s1"},
      {"escapes kept", "GET /cb?code=a%2Bb&session_state=x%3D HTTP/1.1\r\n\r\n", true, "a%2Bb", "x%3D"},
      {"no method", "/?code=abc", true, "abc", ""},
      {"error redirect", "GET /?error=access_denied&session_state=s HTTP/1.1\r\n\r\n", false, "", ""},
      {"challenge is no code", "GET /?code_challenge=x HTTP/1.1\r\n\r\n", false, "", ""},
      {"nothing", "", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inZOLTUIConnectDBDialogController::Authorization authorization;
    EXPECT_EQ(authorization.parse(c.request), c.found);
    EXPECT_EQ(authorization.code, c.code);
    if (c.found) {
      EXPECT_EQ(authorization.sessionState, c.sessionState);
    }
  }
}

TEST_F(OpenIdLoginTest, TheListenerTakesOneLoopbackConnectionAndAnswersOnlyACode) {
  struct Case {
    const char* what;
    std::string request;  // empty: connects and closes
    std::string code;
    bool answered;
  };
  const Case cases[] = {
      {"redirect with a code", "GET /?session_state=s&code=c HTTP/1.1\r\nHost: localhost\r\n\r\n", "c", true},
      {"error redirect", "GET /?error=access_denied HTTP/1.1\r\n\r\n", "", false},
      {"silent browser", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int port = controller.openListenSocket();
    ASSERT_GT(port, 0);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ASSERT_EQ(::getsockname(controller.socket, reinterpret_cast<sockaddr*>(&bound), &length), 0);
    EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK) << "never reachable from another machine";

    std::string answer;
    std::thread browser([&] { answer = browse(port, c.request); });
    TaskProgressBar progress(PMString("t"), 5, kTrue, kTrue);
    const auto authorization = controller.waitForAuthorization(progress);
    browser.join();
    EXPECT_EQ(authorization.code, c.code);
    EXPECT_EQ(controller.socket, -1);
    EXPECT_EQ(answer, c.answered ? "HTTP/1.1\n\n0xa7b00kinZOLTCDBOAuthBrowserMessage" : "");
    EXPECT_EQ(browse(port, "GET /?code=late HTTP/1.1\r\n\r\n"), "") << "one redirect only";
  }

  ASSERT_GT(controller.openListenSocket(), 0);
  zhost::testing::cancelProgressBars(true);
  TaskProgressBar progress(PMString("t"), 5, kTrue, kTrue);
  EXPECT_EQ(controller.waitForAuthorization(progress).code, "");
  EXPECT_EQ(controller.socket, -1) << "cancelling closes the listener";
  zhost::testing::cancelProgressBars(false);
}

TEST_F(OpenIdLoginTest, TheBrowserGetsTheAuthorizationUrlAsItsOneArgument) {
  const std::filesystem::path log = root / "open.log";
  ::setenv("ZOLT_OPEN_LOG", log.c_str(), 1);
  // What "open" was given, once it has run.
  auto opened = [&log] {
    for (int i = 0; i < 200 && !std::filesystem::exists(log); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string text = readFile(log);
    std::filesystem::remove(log);
    return text;
  };
  const std::string endpoint = "https://127.0.0.1:1/auth?x=$(touch pwned)&y=`id`;z \"q\" 'r'";
  controller.launchBrowser(endpoint, "CH", "http%3A%2F%2Flocalhost%3A7");
  EXPECT_EQ(opened(), "1\n" + endpoint +
                          "?response_type=code&client_id=indesign&scope=openid&code_challenge_method=S256"
                          "&code_challenge=CH&redirect_uri=http%3A%2F%2Flocalhost%3A7\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));

  for (const char* other : {"file:///etc/passwd", "-a Terminal", "/Applications/Calculator.app"}) {
    SCOPED_TRACE(other);
    controller.launchBrowser(other, "CH", "r");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(log)) << "only web addresses are opened";
  }
  ::unsetenv("ZOLT_OPEN_LOG");
}

TEST_F(OpenIdLoginTest, TheBrowserMessageIsEscapedForHtml) {
  zhost::StringTable::set("0xa7b00kinZOLTCDBOAuthBrowserMessage", "Signed in <b>\"ZOLT\" & 'you'</b>, caf\u00e9");
  EXPECT_EQ(controller.makeBrowserResponse(),
            "HTTP/1.1\n\nSigned in &lt;b&gt;&quot;ZOLT&quot; &amp; &apos;you&apos;&lt;/b&gt;, caf\u00e9");
}

TEST_F(OpenIdLoginTest, TheWholeLoginThroughTheBrowserEndsLoggedInThroughTheFacade) {
  loadLogic();
  std::vector<inZOLTTokenRetriever> started;
  inZOLTUIConnectDBDialogController::setRefreshStarter(
      [&](const inZOLTTokenRetriever& retriever) { started.push_back(retriever); });
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.UN = L"admin";
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  const std::wstring typed = dtpZOLTStringUtils::fromUTF8(server().hostPort());
  takeLog();

  ASSERT_EQ(controller.loginWithOpenID(typed), 0) << takeLog();
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().UN, L"");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().S, url()) << "the https form, so the next login offers this again";

  // The browser went the provider's way and the code came back through the listener.
  ASSERT_EQ(server().requestsTo("/auth/authorize").size(), 1u);
  const std::string authorizeTarget = server().requestsTo("/auth/authorize")[0].target;
  EXPECT_NE(authorizeTarget.find("?response_type=code&client_id=indesign&scope=openid&code_challenge_method=S256"
                                 "&code_challenge="),
            std::string::npos);
  EXPECT_NE(authorizeTarget.find("&redirect_uri=http%3A%2F%2Flocalhost%3A"), std::string::npos);
  ASSERT_EQ(started.size(), 1u);
  const inZOLTTokenRetriever& retriever = started[0];
  EXPECT_TRUE(retriever.hasTokens());
  EXPECT_EQ(retriever.getLifetime(), 300u);
  EXPECT_NE(authorizeTarget.find(controller.makeCodeChallenge(retriever.codeVerifier)), std::string::npos);
  // The logic plug-in's calls carry the access token.
  bool bearer = false;
  for (const auto& request : server().requestsTo("/IntegrationAPI/AuthenticationWS"))
    bearer = bearer || request.header("Authorization") == "Bearer " + retriever.accessToken;
  EXPECT_TRUE(bearer);

  ASSERT_FALSE(zhost::testing::progressBars().empty());
  const auto& bar = zhost::testing::progressBars().back();
  EXPECT_EQ(bar.title, "0xa7b00kinZOLTCDBOAuthTitle");
  EXPECT_EQ(bar.tasks, (std::vector<std::string>{"0xa7b00kinZOLTCDBOAuthLaunchBrowser",
                                                 "0xa7b00kinZOLTCDBOAuthGetAuthCode", "0xa7b00kinZOLTCDBOAuthGetToken",
                                                 "0xa7b00kinZOLTCDBOAuthTokenReceived"}));
  EXPECT_FALSE(bar.aborted);
  EXPECT_FALSE(bar.open);

  // Traffic was logged at its finest, but no secret of the login.
  const std::string log = takeLog();
  EXPECT_NE(log.find("=> Send"), std::string::npos) << "the traffic is in the log";
  for (const std::string& secret : {retriever.accessToken, retriever.refreshToken, retriever.codeVerifier})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(OpenIdLoginTest, FailuresOfTheLoginSayWhereToLookAndChangeNoPreferences) {
  loadLogic();
  inZOLTUIConnectDBDialogController::setRefreshStarter([](const inZOLTTokenRetriever&) {});
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::wstring server;
    std::int32_t focus;
    bool alertConnectionFailed, aborted;
    bool userCancels = false;
  };
  const Case cases[] = {
      {"typed with http", [] {}, L"http://" + dtpZOLTStringUtils::fromUTF8(server().hostPort()), 0xA7B16, false,
       false},
      {"token refused",
       [] { server().answerRaw("/auth/token", R"({"error":"invalid_grant"})", 1, 400, "application/json"); }, url(),
       0xA7B18, true, true},
      {"session state differs",
       [] {
         server().answerRaw("/auth/token",
                            R"({"access_token":"A","refresh_token":"R","expires_in":1,"refresh_expires_in":1,)"
                            R"("session_state":"other"})",
                            1, 200, "application/json");
       },
       url(), 0xA7B18, true, true},
      {"user cancels the wait",
       [] { server().answerRaw("/auth/authorize", "denied", 1, 403, "text/plain"); }, url(), 0xA7B18, true, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.UN = L"kept";
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    server().resetFailures();
    zhost::testing::clearAlerts();
    c.arrange();
    zhost::testing::cancelProgressBars(c.userCancels);
    EXPECT_EQ(controller.loginWithOpenID(c.server), c.focus);
    zhost::testing::cancelProgressBars(false);
    EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().UN, L"kept");
    ASSERT_FALSE(zhost::testing::alerts().empty());
    EXPECT_NE(zhost::testing::alerts().back().text.find(c.alertConnectionFailed ? "ConnectionFailed" : "InvalidUser"),
              std::string::npos);
    if (c.aborted) {
      EXPECT_TRUE(zhost::testing::progressBars().back().aborted);
    }
  }

  // Without the refresh task the logic side is logged in but the dialog stays.
  inZOLTUIConnectDBDialogController::setRefreshStarter(nullptr);
  server().resetFailures();
  takeLog();
  EXPECT_EQ(controller.loginWithOpenID(url()), 0xA7B18);
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().UN, L"kept");
  EXPECT_NE(takeLog().find("zoltIdleTask"), std::string::npos);
}
