// The OpenID Connect login: discovery, the verifier and its challenge, the
// loopback listener and what it reads from the browser, and the whole login
// through the test "open" ending with the logic plug-in logged in.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "ProgressBar.h"
#include "UiOidcFixture.h"
#include "dtpZOLTAppDataHolder.h"
#include "indesign/uiCode/shell/login/inZOLTTokenRetriever.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {

// A connection to localhost at the port, as a browser makes one for the
// redirect URI: each address the name resolves to in turn; -1 when none takes it.
int connectToLocalhost(int port) {
  // The address family stays unset, so the name may resolve to IPv4 and IPv6 addresses alike,
  // whichever of them the listener took.
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  if (::getaddrinfo("localhost", std::to_string(port).c_str(), &hints, &addresses) != 0) return -1;
  int fd = -1;
  // The loop ends at the first address that connects. A refused one is closed and fd set back to
  // -1, which is what lets the next address be tried.
  for (const addrinfo* address = addresses; address && fd < 0; address = address->ai_next) {
    fd = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
    if (fd >= 0 && ::connect(fd, address->ai_addr, address->ai_addrlen) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(addresses);
  return fd;
}

// Connects to the listener's port, sends the bytes (none: just connects) and
// answers what came back before the listener closed.
std::string browse(int port, const std::string& request) {
  // With no listener at the port the answer is empty, the same as from a listener that closes
  // without a word.
  const int fd = connectToLocalhost(port);
  std::string answer;
  if (fd >= 0) {
    // The listener may already have closed its end; without MSG_NOSIGNAL the write would raise
    // SIGPIPE and end the whole test process.
    if (!request.empty()) ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char buffer[512];
    // Reading goes on until the other side closes (0) or the connection fails (-1), so an answer
    // arriving in pieces is put together.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

// A raw connection to the loopback listener, as a browser opens one.
class BrowserSocket {
 public:
  // A failed connection is recorded as a test failure but does not stop the test. TCP_NODELAY
  // sends each small piece at once instead of holding it back to join it with the next.
  explicit BrowserSocket(int port) : fd(connectToLocalhost(port)) {
    EXPECT_GE(fd, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  // The end of the object's scope is what closes the connection, so a test decides by its braces
  // how long the listener sees it open.
  ~BrowserSocket() {
    if (fd >= 0) ::close(fd);
  }
  // The object owns its descriptor; a copy would close it a second time, perhaps after the number
  // had gone to another connection.
  BrowserSocket(const BrowserSocket&) = delete;
  BrowserSocket& operator=(const BrowserSocket&) = delete;

  void send(const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // What came back until the listener closed; a listener that never answers
  // fails the test after a while instead of hanging it.
  std::string answer() {
    std::string text;
    char buffer[512];
    // The ten seconds count for each wait, not for the whole answer. When they run out, the "<no
    // end>" mark makes a comparison with the expected text fail.
    while (readableWithin(10000)) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      // Zero is an orderly close and a negative result a reset; both count as the end, and what
      // came before is kept.
      if (n <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text + "<no end>";
  }
  // Whether the listener has closed its end (waiting up to the time for it).
  bool closedByListener(int milliseconds) {
    // Only an orderly close gives 0 here. Waiting bytes give 1 and a reset gives -1, and both
    // answer false. MSG_PEEK leaves a waiting byte for answer() to read.
    char byte;
    return readableWithin(milliseconds) && ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }

 private:
  // poll() also reports a closed or broken connection as an event, so the recv() after it has to
  // tell data from an end. A time of 0 only looks and does not wait.
  bool readableWithin(int milliseconds) {
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, milliseconds) > 0;
  }
  int fd;
};

// What the browser's redirect is answered with, the message untranslated.
const std::string kBrowserMessage = "0xa7b00kinZOLTCDBOAuthBrowserMessage";
// The length 36 is that of the message key above, which is sent as it is when no translation is
// set; it must change with the key. The key is defined first because this string is built from it
// at start-up.
const std::string kBrowserAnswer =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 36\r\nConnection: close\r\n\r\n" +
    kBrowserMessage;

// Runs the command; its standard output, and its exit status.
std::pair<std::string, int> run(const std::string& command) {
  // The output is read to its end before pclose() waits for the command; the other way round, a
  // command with much to say could block on a full pipe. A status of -1 means it did not start or
  // was ended by a signal.
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {"", -1};
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = ::pclose(pipe);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The alphabet is that of base64url without the "=" padding. Empty text passes too, so the callers
// check the length separately.
bool urlSafeAlphabet(const std::string& text) {
  return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
         std::string::npos;
}

}  // namespace

class OpenIdLoginTest : public UiOidcTest {
 protected:
  // Listener socket and clock live in the controller, and each test gets a new one, so no listener
  // or changed clock passes from one test to the next.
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

  // The requests are cleared so that the empty list below speaks for the http address alone.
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
      // The discovery sends no secret, so its reply holds none: shown as received.
      {"error page", 502, "<html>Error code 502: no token endpoint</html>",
       "Open ID Configuration Response <html>Error code 502: no token endpoint</html>"},
      {"not JSON", 200, "<html/>", "Exception reading Open ID configuration"},
      {"one endpoint", 200, R"({"authorization_endpoint":"https://a/auth"})", "Exception reading Open ID configuration"},
      {"endpoint not text", 200, R"({"authorization_endpoint":"https://a","token_endpoint":null})",
       "Exception reading Open ID configuration"},
      {"token endpoint over http", 200, R"({"authorization_endpoint":"https://a/auth","token_endpoint":"http://a/token"})",
       "Open ID endpoint http://a/token is not https"},
      {"authorization endpoint over http", 200,
       R"({"authorization_endpoint":"HTTP://a/auth","token_endpoint":"HTTPS://a/token"})",
       "Open ID endpoint HTTP://a/auth is not https"},
      // A megabyte is far above any discovery document: a reply past it is refused unread.
      {"over a megabyte", 200,
       std::string(1100 * 1024, ' ') + R"({"authorization_endpoint":"https://a/auth","token_endpoint":"https://a/token"})",
       "does not support Open ID authentication"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().answerRaw("/auth/openid-configuration", c.body, 1, c.status, "application/json");
    // What was logged earlier is taken away first, so the line searched for below must come from
    // this case.
    takeLog();
    EXPECT_FALSE(controller.getOpenIDConfiguration(url()).isValid());
    const std::string log = takeLog();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log.substr(0, 2000);
  }
  // Here no server answers at all: the connection itself fails, which raises an alert besides
  // giving no configuration.
  const std::wstring dead = L"https://127.0.0.1:1";
  zhost::testing::clearAlerts();
  EXPECT_FALSE(controller.getOpenIDConfiguration(dead).isValid());
  ASSERT_EQ(zhost::testing::alerts().size(), 1u) << "a transfer error is shown";
}

TEST_F(OpenIdLoginTest, TheVerifierIsFreshUrlSafeTextAndTheChallengeItsS256) {
  const std::string first = controller.generateCodeVerifier();
  const std::string second = controller.generateCodeVerifier();
  // 32 bytes are 256 bits, which at 6 bits a character need 43 characters without padding. A
  // SHA-256 digest has the same size, so the challenge below is 43 long as well.
  EXPECT_EQ(first.size(), 43u);
  EXPECT_TRUE(urlSafeAlphabet(first)) << first;
  EXPECT_NE(first, second);
  // This is the example pair of RFC 7636, so the hash and its encoding are checked against a value
  // from outside this code.
  EXPECT_EQ(controller.makeCodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  EXPECT_EQ(controller.makeCodeChallenge(first).size(), 43u);
}

TEST_F(OpenIdLoginTest, TheRedirectYieldsTheCodeAndSessionStateAsCarried) {
  struct Case {
    const char* what;
    std::string request;
    bool found;
    std::string code, sessionState, state = "";
  };
  const Case cases[] = {
      {"code only", "GET /?code=abc HTTP/1.1\r\nHost: localhost\r\n\r\n", true, "abc", ""},
      {"session state first", "GET /?session_state=s1&code=c1&state=st HTTP/1.1\r\n\r\n", true, "c1", "s1", "st"},
      {"escapes kept", "GET /cb?code=a%2Bb&session_state=x%3D HTTP/1.1\r\n\r\n", true, "a%2Bb", "x%3D"},
      {"the query alone", "/?code=abc", true, "abc", ""},
      {"the first word holding a code", "GET /?state=s HTTP/1.1\r\nReferer: http://idp/?code=abc\r\n\r\n", true,
       "abc\r\n\r\n", "", "s"},
      {"the target's code before a header's", "GET /?code=c&state=s HTTP/1.1\r\nReferer: http://idp/?code=x\r\n\r\n",
       true, "c", "", "s"},
      {"a fragment stays in the code", "GET /?code=c#state=s HTTP/1.1\r\n\r\n", true, "c#state=s", "", ""},
      {"error redirect", "GET /?error=access_denied&session_state=s&state=t HTTP/1.1\r\n\r\n", false, "", "", "t"},
      {"the challenge holds no \"code=\"", "GET /?code_challenge=x&xcode=y HTTP/1.1\r\n\r\n", true, "y", ""},
      {"nothing", "", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new object, so a code or state left from the row before cannot make it pass.
    inZOLTUIConnectDBDialogController::Authorization authorization;
    EXPECT_EQ(authorization.parse(c.request), c.found);
    EXPECT_EQ(authorization.code, c.code);
    EXPECT_EQ(authorization.state, c.state);
    // The error row carries a session state in its request but none among its expectations, so
    // this is compared only where a code was found.
    if (c.found) {
      EXPECT_EQ(authorization.sessionState, c.sessionState);
    }
  }
}

TEST_F(OpenIdLoginTest, TheListenerWaitsThroughOtherRequestsForTheRedirectWithItsState) {
  // The port is the return value, while the listening descriptor stays in controller.socket until
  // the wait closes it.
  const int port = controller.openListenSocket();
  ASSERT_GT(port, 0);
  // The listener may be IPv4 or IPv6, so the address is read into storage that fits both and its
  // family decides how to look at it.
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ASSERT_EQ(::getsockname(controller.socket, reinterpret_cast<sockaddr*>(&bound), &length), 0);
  const bool loopback =
      bound.ss_family == AF_INET6
          ? IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<sockaddr_in6*>(&bound)->sin6_addr)
          : (ntohl(reinterpret_cast<sockaddr_in*>(&bound)->sin_addr.s_addr) >> 24) == IN_LOOPBACKNET;
  EXPECT_TRUE(loopback) << "on an address of localhost, never reachable from another machine";

  const std::string state = "state-of-this-login";
  std::string faviconAnswer, forgedAnswer, redirectAnswer;
  // waitForAuthorization() blocks this thread, so the browser's side runs in another. The
  // connections overlap on purpose: the unused one and the half-sent redirect stay open while the
  // favicon and the forged request come and go, so the listener has to keep the bytes of each
  // connection apart.
  std::thread browser([&] {
    BrowserSocket preconnection(port);  // opened ahead, never used
    { BrowserSocket scan(port); }
    BrowserSocket redirect(port);
    // The request breaks off inside "code=", so the code can be found only once both pieces are
    // joined. This one connection is finished last.
    redirect.send("GET /?session_state=s&co");
    BrowserSocket favicon(port);
    // The Referer holds a code and the right state, but the request's own target holds neither, so
    // this must not end the wait.
    favicon.send("GET /favicon.ico HTTP/1.1\r\nHost: localhost\r\nReferer: http://localhost/?code=stolen&state=" +
                 state + "\r\n\r\n");
    faviconAnswer = favicon.answer();
    BrowserSocket forged(port);
    // Here the target does hold a code, but its state is not the one of this login.
    forged.send("GET /?code=forged&state=other HTTP/1.1\r\nHost: localhost\r\n\r\n");
    forgedAnswer = forged.answer();
    // The second piece completes "&code=c". The code=x in the Referer must not replace it.
    redirect.send("de=c&state=" + state + " HTTP/1.1\r\nHost: localhost\r\nReferer: https://idp/?code=x\r\n\r\n");
    redirectAnswer = redirect.answer();
  });
  TaskProgressBar progress(PMString("t"), 5, kTrue, kTrue);
  const auto authorization = controller.waitForAuthorization(progress, state);
  EXPECT_EQ(authorization.code, "c");
  EXPECT_EQ(authorization.sessionState, "s");
  // The wait closes its listener itself on success, so nobody has to do it afterwards.
  EXPECT_EQ(controller.socket, -1);
  // The answers are written by the browser thread; they may be read only after it has ended.
  browser.join();

  EXPECT_EQ(faviconAnswer, "") << "closed unanswered";
  EXPECT_EQ(forgedAnswer, "") << "closed unanswered";
  EXPECT_EQ(redirectAnswer, kBrowserAnswer);
  // The port no longer accepts connections, so a second redirect, even with the right state, gets
  // nothing back.
  EXPECT_EQ(browse(port, "GET /?code=late&state=" + state + " HTTP/1.1\r\n\r\n"), "") << "one redirect only";
}

// The listener takes the first address "localhost" resolves to that binds;
// where none binds there is no login through the browser.
TEST_F(OpenIdLoginTest, TheListenerBindsWhereLocalhostResolvesOrNowhere) {
  const std::filesystem::path hosts = root / "hosts";
  std::ofstream(hosts) << "192.0.2.1 localhost\n";  // an address of no interface here
  const int outcome = inOwnMountNamespace({{hosts, "/etc/hosts"}}, [this] {
    takeLog();
    if (controller.openListenSocket() != -1 || controller.socket != -1) return 2;
    const std::string log = takeLog();
    if (log.find("Attempting to bind to 192.0.2.1:0") == std::string::npos) return 3;
    return log.find("Could not find an interface to bind to.") == std::string::npos ? 4 : 0;
  });
  // GTEST_SKIP leaves the test function, so the check with the machine's own hosts file below does
  // not run either.
  if (outcome == kNoNamespace) GTEST_SKIP() << "no mount namespace for /etc/hosts";
  EXPECT_EQ(outcome, 0) << "2: a listener; 3, 4: a line missing";

  takeLog();
  // With the usual hosts file the same call finds an address that binds, which shows that the
  // failure above came from the name's address.
  ASSERT_GT(controller.openListenSocket(), 0);
  EXPECT_NE(takeLog().find("Attempting to bind to "), std::string::npos);
}

TEST_F(OpenIdLoginTest, TheRedirectEndsTheWaitAndIsAnsweredWhenItHoldsACode) {
  std::string cookies;
  // Each cookie adds 71 to 73 bytes, depending on the digits of its number, so the 150 of them
  // make 10,840 bytes of header.
  for (int i = 0; i < 150; ++i) cookies += "; session" + std::to_string(i) + "=" + std::string(60, 'x');
  struct Case {
    const char* what;
    std::string request;
    std::string code;
    const char* answer;  // nullptr: not looked at
    bool failureLogged;
  };
  // Denied access carries the right state and therefore ends the wait, but yields no code: the
  // browser gets no page and a failure is logged.
  const Case cases[] = {
      {"a code", "GET /?code=c&state=S HTTP/1.1\r\n\r\n", "c", kBrowserAnswer.c_str(), false},
      {"access denied", "GET /?error=access_denied&state=S HTTP/1.1\r\n\r\n", "", "", true},
      // Other servers on this machine leave their cookies for localhost: the
      // head grows past what is read, the request line comes first.
      {"a head of many cookies", "GET /?code=c&state=S HTTP/1.1\r\nCookie: a=b" + cookies + "\r\n\r\n", "c", nullptr,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A finished wait has closed its listener, so each case opens a new one, usually on another
    // port.
    const int port = controller.openListenSocket();
    ASSERT_GT(port, 0);
    std::string answer;
    std::thread browser([&] {
      BrowserSocket redirect(port);
      redirect.send(c.request);
      answer = redirect.answer();
    });
    TaskProgressBar progress(PMString("t"), 5, kTrue, kTrue);
    takeLog();
    EXPECT_EQ(controller.waitForAuthorization(progress, "S").code, c.code);
    browser.join();
    if (c.answer) {
      EXPECT_EQ(answer, c.answer);
    }
    // Both sides are truth values, so the line must be there for the denied case and must be
    // absent for the others.
    EXPECT_EQ(takeLog().find("Failed to retrieve authentication code") != std::string::npos, c.failureLogged);
  }

  ASSERT_GT(controller.openListenSocket(), 0);
  // No browser connects in this part, so the cancelled bar is the only thing that can end the
  // wait. The switch is set before the wait starts.
  zhost::testing::cancelProgressBars(true);
  TaskProgressBar progress(PMString("t"), 5, kTrue, kTrue);
  EXPECT_EQ(controller.waitForAuthorization(progress, "S").code, "");
  EXPECT_EQ(controller.socket, -1) << "cancelling closes the listener";
  // The switch is set outside the bar, so it has to be put back for the waits that follow.
  zhost::testing::cancelProgressBars(false);
}

// A browser may be gone (its tab closed) by the time the answer goes out: the
// write fails and is logged, the code is taken all the same.
TEST_F(OpenIdLoginTest, ABrowserGoneBeforeTheAnswerLeavesTheHostRunning) {
  const int port = controller.openListenSocket();
  ASSERT_GT(port, 0);
  // A plain descriptor is used because the connection must be closed in a special way and before
  // the wait even begins.
  const int gone = connectToLocalhost(port);
  ASSERT_GE(gone, 0);
  const std::string redirect = "GET /?code=c&state=S HTTP/1.1\r\n\r\n";
  // The listener has not accepted yet; the system completes the connection and keeps the bytes for
  // it, so the whole redirect can be sent now.
  ASSERT_EQ(::send(gone, redirect.data(), redirect.size(), MSG_NOSIGNAL), static_cast<ssize_t>(redirect.size()));
  // Lingering switched on with a time of 0 makes close() reset the connection instead of ending it
  // in order. After an ordinary close the first write would still succeed and nothing would be
  // logged.
  const linger reset{1, 0};
  ::setsockopt(gone, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  ::close(gone);
  TaskProgressBar progress(PMString("t"), 5, kTrue, kTrue);
  takeLog();
  EXPECT_EQ(controller.waitForAuthorization(progress, "S").code, "c");
  EXPECT_NE(takeLog().find("Error writing response to browser.  Error code "), std::string::npos);
}

TEST_F(OpenIdLoginTest, SilentConnectionsAreDroppedWithoutEndingTheWait) {
  // The browser thread sets the time while the waiting thread reads it through the clock, hence an
  // atomic.
  std::atomic<int> seconds{0};
  // Time for the controller moves only when the test moves it, so the age of a connection is exact
  // and the test need not really wait.
  controller.clock = [&seconds] { return std::chrono::steady_clock::time_point(std::chrono::seconds(seconds.load())); };
  const int port = controller.openListenSocket();
  ASSERT_GT(port, 0);
  // A request closed at once: every connection opened before it has been taken.
  auto favicon = [port] {
    BrowserSocket request(port);
    request.send("GET /favicon.ico HTTP/1.1\r\n\r\n");
    return request.answer();
  };
  bool staleDropped = false, oldestDropped = false, nextKept = false;
  std::thread browser([&] {
    // The first favicon request makes sure the silent connection was taken at second 0. The
    // second, at second 11, gives the listener a reason to look again, and it finds the connection
    // 11 seconds old.
    BrowserSocket stale(port);
    favicon();
    seconds = 11;
    favicon();
    staleDropped = stale.closedByListener(5000);
    // BrowserSocket can be neither copied nor moved, so the vector holds pointers to the sockets.
    std::vector<std::unique_ptr<BrowserSocket>> silent;
    // The clock stands still here, so age drops none of these. A favicon request after each fixes
    // the order in which they are taken, and it needs a place in the table itself: with eight
    // silent ones waiting, the first has to make room.
    for (int i = 0; i < 8; ++i) {
      silent.push_back(std::make_unique<BrowserSocket>(port));
      favicon();
    }
    EXPECT_EQ(favicon(), "");
    oldestDropped = silent[0]->closedByListener(5000);
    // No waiting is needed: the favicon request answered before shows that the listener has
    // already dealt with the full table. That silent[1] is still open shows that only the oldest
    // was given up.
    nextKept = !silent[1]->closedByListener(0);
    BrowserSocket redirect(port);
    // After all the drops the listener still takes a redirect; this is also what ends the wait and
    // lets the test finish.
    redirect.send("GET /?code=c&state=S HTTP/1.1\r\n\r\n");
  });
  TaskProgressBar progress(PMString("t"), 5, kTrue, kTrue);
  EXPECT_EQ(controller.waitForAuthorization(progress, "S").code, "c");
  browser.join();
  EXPECT_TRUE(staleDropped) << "a connection silent for long is closed";
  EXPECT_TRUE(oldestDropped) << "the oldest goes when the table is full";
  EXPECT_TRUE(nextKept);
}

TEST_F(OpenIdLoginTest, TheBrowserGetsTheAuthorizationUrlAsItsOneArgument) {
  const std::filesystem::path log = root / "open.log";
  ::setenv("ZOLT_OPEN_LOG", log.c_str(), 1);
  // What "open" was given, once it has run.
  auto opened = [&log] {
    // The browser is started as a program of its own and may write its log later, so this looks
    // every 50 ms, 200 times at most, about ten seconds. The file is removed afterwards so that
    // each launch is judged by its own log.
    for (int i = 0; i < 200 && !std::filesystem::exists(log); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string text = readFile(log);
    std::filesystem::remove(log);
    return text;
  };
  // The redirect URI is passed in already escaped and must appear just so; escaping it again would
  // turn "%3A" into "%253A".
  const std::string parameters =
      "response_type=code&client_id=indesign&scope=openid&code_challenge_method=S256"
      "&code_challenge=CH&redirect_uri=http%3A%2F%2Flocalhost%3A7&state=ST";
  const std::string plain = "https://127.0.0.1:1/auth";
  controller.launchBrowser(plain, "CH", "http%3A%2F%2Flocalhost%3A7", "ST");
  // The 1 in front is the number of arguments, so the whole address arrived as one.
  EXPECT_EQ(opened(), "1\n" + plain + "?" + parameters + "\n");
  // An endpoint with a query of its own keeps it; ours joins with "&".
  const std::string endpoint = "https://127.0.0.1:1/auth?x=$(touch pwned)&y=`id`;z \"q\" 'r'";
  // The endpoint holds what a shell would act on: a command substitution, backquotes, a semicolon,
  // blanks and quotes. It must arrive unchanged in one argument, and a file "pwned" would show
  // that a shell had read it.
  controller.launchBrowser(endpoint, "CH", "http%3A%2F%2Flocalhost%3A7", "ST");
  EXPECT_EQ(opened(), "1\n" + endpoint + "&" + parameters + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));

  for (const char* other : {"file:///etc/passwd", "-a Terminal", "/Applications/Calculator.app"}) {
    SCOPED_TRACE(other);
    controller.launchBrowser(other, "CH", "r", "ST");
    // Nothing is expected to appear, so there is nothing to poll for; a fixed pause gives a
    // wrongly started program time to write its log.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(log)) << "only web addresses are opened";
  }
  ::unsetenv("ZOLT_OPEN_LOG");
}

TEST_F(OpenIdLoginTest, TheBrowserMessageIsEscapedForHtml) {
  // The message holds all five characters that get an entity. The accented letter stays as it is
  // but takes two bytes in UTF-8, so the length has to count bytes: counting characters would make
  // it one too small and cut the page.
  zhost::StringTable::set("0xa7b00kinZOLTCDBOAuthBrowserMessage", "Signed in <b>\"ZOLT\" & 'you'</b>, caf\u00e9");
  const std::string body = "Signed in &lt;b&gt;&quot;ZOLT&quot; &amp; &apos;you&apos;&lt;/b&gt;, caf\u00e9";
  EXPECT_EQ(controller.makeBrowserResponse(),
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

// What a browser makes of the answer, read by a strict HTTP/1.1 client: a
// page with the message, not an error.
TEST_F(OpenIdLoginTest, ABrowserReadsTheAnswerAsAPageWithTheMessage) {
  zhost::StringTable::set("0xa7b00kinZOLTCDBOAuthBrowserMessage", "Signed in to ZOLT, caf\u00e9 & co.");
  // The first cookie stands alone so that the "; " in front of each further one joins them into a
  // single valid header value.
  std::string cookies = "a=b";
  for (int i = 0; i < 150; ++i) cookies += "; session" + std::to_string(i) + "=" + std::string(60, 'x');
  struct Case {
    const char* what;
    std::string header;  // sent besides curl's own
  };
  const Case cases[] = {
      {"a plain redirect", "X-Plain: 1"},
      // Other servers on this machine leave their cookies for localhost: more
      // of the head than the listener reads.
      {"a redirect with many cookies", "Cookie: " + cookies},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int port = controller.openListenSocket();
    ASSERT_GT(port, 0);
    const std::filesystem::path head = root / "head.txt";
    std::pair<std::string, int> fetched;
    std::thread browser([&] {
      // The line break and status follow the body, which puts "200" on a last line of its own, and
      // 2>&1 adds curl's error text to the failure message. The limit of 20 seconds keeps join()
      // below from waiting forever on a listener that never answers.
      fetched = run("curl --silent --show-error --http1.1 --max-time 20 --header '" + c.header + "' --dump-header '" +
                    head.string() + "' --write-out '\n%{http_code}' 'http://localhost:" + std::to_string(port) +
                    "/?code=c&state=S' 2>&1");
    });
    TaskProgressBar progress(PMString("t"), 5, kTrue, kTrue);
    EXPECT_EQ(controller.waitForAuthorization(progress, "S").code, "c");
    browser.join();
    // curl ends with an error status when the connection closes before Content-Length bytes have
    // come, so 0 also confirms the length.
    EXPECT_EQ(fetched.second, 0) << fetched.first;
    EXPECT_EQ(fetched.first, "Signed in to ZOLT, caf\u00e9 &amp; co.\n200");
    const std::string header = readFile(head);
    EXPECT_NE(header.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos) << header;
    EXPECT_NE(header.find("Connection: close\r\n"), std::string::npos) << header;
  }
}

TEST_F(OpenIdLoginTest, TheWholeLoginThroughTheBrowserEndsLoggedInThroughTheFacade) {
  loadLogic();
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  // A value is set beforehand so that the check after the login can tell it was emptied.
  preferences.UN = L"admin";
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  const std::wstring typed = dtpZOLTStringUtils::fromUTF8(server().hostPort());
  // The variable must be set before the login starts, because a launched program takes over the
  // environment as it is at that moment.
  const std::filesystem::path browserResult = root / "browser.result";
  ::setenv("ZOLT_OPEN_RESULT", browserResult.c_str(), 1);
  takeLog();

  // The streamed takeLog() runs only when the check fails; after a good login the log is still
  // whole for the search for secrets at the end.
  ASSERT_EQ(controller.loginWithOpenID(typed), 0) << takeLog();
  // The browser ended on the listener's page, read as HTTP.
  for (int i = 0; i < 200 && !std::filesystem::exists(browserResult); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::unsetenv("ZOLT_OPEN_RESULT");
  EXPECT_EQ(readFile(browserResult), "200 0\n");
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().UN, L"");
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().S, url()) << "the https form, so the next login offers this again";

  // The browser went the provider's way and the code came back through the listener.
  ASSERT_EQ(server().requestsTo("/auth/authorize").size(), 1u);
  // The target is copied because the checks further down compare it with what the session's
  // retriever holds.
  const std::string authorizeTarget = server().requestsTo("/auth/authorize")[0].target;
  EXPECT_NE(authorizeTarget.find("?response_type=code&client_id=indesign&scope=openid&code_challenge_method=S256"
                                 "&code_challenge="),
            std::string::npos);
  EXPECT_NE(authorizeTarget.find("&redirect_uri=http%3A%2F%2Flocalhost%3A"), std::string::npos);
  // "&state=" has 7 characters and the value 43, and together they reach the end of the target, so
  // the state has its full length and is the last parameter.
  EXPECT_EQ(authorizeTarget.find("&state=") + 7 + 43, authorizeTarget.size()) << "an unguessable state";
  // The session's refresh task holds the login's token client and waits.
  EXPECT_EQ(zhost::ui::installedTaskCount(), 1);
  // This refers to the retriever inside the session's task, not to one the controller holds, so
  // the checks show that the tokens were handed over.
  const inZOLTTokenRetriever& retriever = sessionTask()->retriever;
  EXPECT_TRUE(retriever.hasTokens());
  EXPECT_EQ(retriever.getLifetime(), 300u);
  // The challenge is computed again from the verifier the retriever kept: the browser's address
  // and the token request belong to the same verifier.
  EXPECT_NE(authorizeTarget.find(controller.makeCodeChallenge(retriever.codeVerifier)), std::string::npos);
  // The logic plug-in's calls carry the access token.
  bool bearer = false;
  // One call with the token is enough, so the test does not depend on how many calls the login
  // makes.
  for (const auto& request : server().requestsTo("/IntegrationAPI/AuthenticationWS"))
    bearer = bearer || request.header("Authorization") == "Bearer " + retriever.accessToken;
  EXPECT_TRUE(bearer);

  ASSERT_FALSE(zhost::testing::progressBars().empty());
  const auto& bar = zhost::testing::progressBars().back();
  EXPECT_EQ(bar.title, "0xa7b00kinZOLTCDBOAuthTitle");
  // The list is compared as a whole, so the steps must come in this order, without a repeat or an
  // extra one.
  EXPECT_EQ(bar.tasks, (std::vector<std::string>{"0xa7b00kinZOLTCDBOAuthLaunchBrowser",
                                                 "0xa7b00kinZOLTCDBOAuthGetAuthCode", "0xa7b00kinZOLTCDBOAuthGetToken",
                                                 "0xa7b00kinZOLTCDBOAuthTokenReceived"}));
  EXPECT_FALSE(bar.aborted);
  EXPECT_FALSE(bar.open);

  // Traffic was logged at its finest, but no secret of the login.
  const std::string log = takeLog();
  // Finding the traffic first gives the next check its meaning: in a log without any traffic the
  // secrets would be absent anyway. An empty secret would count as found, so the loop also needs
  // all three to be filled.
  EXPECT_NE(log.find("=> Send"), std::string::npos) << "the traffic is in the log";
  for (const std::string& secret : {retriever.accessToken, retriever.refreshToken, retriever.codeVerifier})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(OpenIdLoginTest, TheLoginWorksWithTheShapesOfStandardProviders) {
  loadLogic();
  struct Case {
    const char* what;
    const char* shape;
    bool refreshToken;
    std::uint64_t expiresIn, lifetime;
    const char* logged;  // the key the token answer's reading stopped at
  };
  // A key the answer leaves out ends its reading there: what came before it
  // is kept, the lifetimes not yet read stay 60.
  const Case cases[] = {
      {"authorization endpoint with a query", "authorize-query=realm=zolt\n", true, 300, 300, nullptr},
      // RFC 6749: access_token, token_type, expires_in, refresh_token; no
      // refresh lifetime, no session state.
      {"a standard provider", "refresh-expires-in=no\nsession-state=no\n", true, 300, 300, nullptr},
      {"no refresh lifetime", "refresh-expires-in=no\n", true, 300, 300, nullptr},
      // RFC 6749 makes the refresh token optional: the answer is read whole
      // and nothing is refreshed.
      {"no refresh token", "refresh-token=no\n", false, 300, 300, nullptr},
      {"a standard provider without refresh tokens", "refresh-token=no\nrefresh-expires-in=no\nsession-state=no\n",
       false, 300, 300, nullptr},
      {"a standard provider without refresh tokens or lifetimes",
       "refresh-token=no\nexpires-in=no\nrefresh-expires-in=no\nsession-state=no\n", false, 60, 60,
       "Error converting response to token. no JSON key \"expires_in\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The provider keeps its settings between calls, so each case goes back to the defaults before
    // adding its own differences.
    openIdControl(kProviderDefaults);
    ASSERT_EQ(openIdControl(c.shape).status, 200);
    // An unconfigured retriever replaces the one of the case before, so a configured one below can
    // come only from this login.
    sessionTask()->retriever = inZOLTTokenRetriever({}, {}, {}, {});
    server().clearRequests();
    takeLog();
    ASSERT_EQ(controller.loginWithOpenID(url()), 0) << takeLog();
    EXPECT_TRUE(indtpUIDBInterface::isConnected());
    const inZOLTTokenRetriever& started = sessionTask()->retriever;
    ASSERT_TRUE(started.isConfigured()) << "the refresh started";
    EXPECT_EQ(started.refreshToken.empty(), !c.refreshToken);
    EXPECT_EQ(started.expiresIn, c.expiresIn);
    EXPECT_EQ(started.getLifetime(), c.lifetime);
    // The cases without a refresh token follow ones that had a task installed, so the count must
    // also fall back from 1 to 0.
    EXPECT_EQ(zhost::ui::installedTaskCount(), c.refreshToken ? 1 : 0) << "refreshed only with a refresh token";
    const std::string log = takeLog();
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
  }

  // Endpoints off TLS are never used: the user logs on with a password instead.
  openIdControl(kProviderDefaults);
  // Discovery itself still succeeds over TLS; only the addresses it hands out are http. The login
  // must stop there, before a browser or a token request.
  openIdControl("http-endpoints=yes\n");
  server().clearRequests();
  EXPECT_EQ(controller.loginWithOpenID(url()), 0xA7B16);
  EXPECT_EQ(server().requests().size(), 1u) << "only the discovery";
  EXPECT_NE(takeLog().find("is not https"), std::string::npos);
}

TEST_F(OpenIdLoginTest, FailuresOfTheLoginSayWhereToLookAndChangeNoPreferences) {
  loadLogic();
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::wstring server;
    std::int32_t focus;
    bool alertConnectionFailed, aborted;
    bool userCancels = false;
  };
  // The first row stops before any server is asked. The two token rows get past the browser and
  // fail on the answer, one by its status, the other by a session state unlike the redirect's. In
  // the last the provider refuses to redirect, so only cancelling can end the wait.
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
    // Each case sets the value anew, so finding it afterwards shows that this failed login left
    // the preferences alone.
    preferences.UN = L"kept";
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    // The answers arranged for the case before must go first; arrange() then sets up this one's,
    // so the two cannot change places.
    server().resetFailures();
    zhost::testing::clearAlerts();
    c.arrange();
    // Cancelling is switched on just around the login and off again before the checks, so that the
    // next case starts without it.
    zhost::testing::cancelProgressBars(c.userCancels);
    EXPECT_EQ(controller.loginWithOpenID(c.server), c.focus);
    zhost::testing::cancelProgressBars(false);
    EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().UN, L"kept");
    ASSERT_FALSE(zhost::testing::alerts().empty());
    EXPECT_NE(zhost::testing::alerts().back().text.find(c.alertConnectionFailed ? "ConnectionFailed" : "InvalidUser"),
              std::string::npos);
    // Only the true cases are checked: a login refused before its first step need not have a bar,
    // and the last one in the list could be from elsewhere.
    if (c.aborted) {
      EXPECT_TRUE(zhost::testing::progressBars().back().aborted);
    }
  }

  // Without the refresh task the logic side is logged in but the dialog stays.
  zhost::testing::removeInterface(GetExecutionContextSession(), PMIID(inZOLTUIIdleTask::kDefaultIID));
  // With the arranged failures gone the server lets the login through, so the removed interface is
  // what remains to stop it.
  server().resetFailures();
  takeLog();
  EXPECT_EQ(controller.loginWithOpenID(url()), 0xA7B18);
  EXPECT_TRUE(indtpUIDBInterface::isConnected());
  EXPECT_EQ(indtpZOLTUtils::getZOLTAppDataHolder().UN, L"kept");
  EXPECT_NE(takeLog().find("zoltIdleTask"), std::string::npos);
}

// A token goes into the header of every request: one with characters outside
// the token characters is refused as it arrives, and the login fails as for a
// bad token answer, sending nothing that carries it. (Tokens as standard
// providers write them: TokenRetrieverTest.)
TEST_F(OpenIdLoginTest, ATokenWithCharactersOutsideTheTokenCharactersLogsOnToNothing) {
  loadLogic();
  // The raw strings keep their backslashes, so the reply carries the JSON escapes \r\n, and real
  // line ends arise only when the answer is parsed. The name X-Injected marks each bad token, so a
  // single search finds any of them in a request.
  struct Case {
    const char* what;
    std::string access, refresh;
    bool logsOn;
  } cases[] = {
      {"access token with a header line", R"(A\r\nX-Injected: 1)", "R", false},
      {"refresh token with a header line", "A", R"(R\r\nX-Injected: 1)", false},
      {"access token with a second request", R"(A\r\n\r\nGET /x HTTP/1.1\r\nX-Injected: 1)", "R", false},
      {"access token with a blank", "A X-Injected", "R", false},
      {"'=' inside the token", "A=X-Injected", "R", false},
      {"the provider's own tokens", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().resetFailures();
    server().clearRequests();
    zhost::testing::clearAlerts();
    // Only the refused rows replace the provider's answer. The last row leaves it alone and shows
    // that the same login works with ordinary tokens.
    if (!c.logsOn) {
      server().answerRaw("/auth/token",
                         R"({"access_token":")" + c.access + R"(","refresh_token":")" + c.refresh +
                             R"(","token_type":"Bearer","expires_in":300,"refresh_expires_in":1800})",
                         1, 200, "application/json");
    }
    // The answers written above hold no session state, so the provider is told to leave it out as
    // well. Otherwise a difference in session state could fail the login before the token's
    // characters mattered.
    openIdControl(c.logsOn ? "session-state=yes\n" : "session-state=no\n");
    EXPECT_EQ(controller.loginWithOpenID(url()), c.logsOn ? 0 : 0xA7B18) << takeLog();
    // A refused token must also leave no refresh task behind, since that would send the token
    // later.
    EXPECT_EQ(zhost::ui::installedTaskCount(), c.logsOn ? 1 : 0) << "the refresh started";
    if (c.logsOn) {
      EXPECT_FALSE(sessionTask()->retriever.accessToken.empty());
      EXPECT_TRUE(indtpUIDBInterface::isConnected());
    } else {
      EXPECT_FALSE(indtpUIDBInterface::isConnected());
      ASSERT_FALSE(zhost::testing::alerts().empty());
      EXPECT_NE(zhost::testing::alerts().back().text.find("ConnectionFailed"), std::string::npos);
    }
    // A token with line ends could show up as a header of its own or inside the value of another
    // one, so both are looked at in every request the server received.
    for (const auto& request : server().requests()) {
      EXPECT_EQ(request.header("X-Injected"), "") << request.target;
      for (const auto& [name, value] : request.headers)
        EXPECT_EQ(value.find("X-Injected"), std::string::npos) << name << ": " << value;
    }
    // The row with a second request would arrive as a separate call to /x if its line ends had
    // reached the connection.
    EXPECT_EQ(server().requestsTo("/x").size(), 0u);
  }
}
