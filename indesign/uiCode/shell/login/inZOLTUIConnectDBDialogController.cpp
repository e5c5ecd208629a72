/*
 * Logs a user on through the web browser, using the OpenID Connect authorization-code flow with
 * PKCE. loginWithOpenID runs the steps in order: fetch the provider's configuration, bind a local
 * listener, send the browser off, wait for its redirect, trade the code for a token and
 * authenticate with that. The listener has to be bound before the browser starts, because its port
 * is part of the redirect URI. It lives in the member socket, which openListenSocket fills and
 * waitForAuthorization polls and finally closes.
 */
#include "inZOLTUIConnectDBDialogController.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <random>
#include <vector>

#include "ISession.h"
#include "InterfacePtr.h"
#include "ProgressBar.h"
#include "dtpCurlWrapper.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTBrowserRequest.h"
#include "inZOLTHostGlue.h"
#include "inZOLTTokenRetriever.h"
#include "inZOLTUIIdleTask.h"
#include "indtpZOLTUtilsAppData.h"

namespace {

const char* const kCategory = "inZOLTUIConnectDBDialogController";
// Also bounds how long a cancel or an expired connection goes unnoticed, as both are looked at
// once per round.
constexpr int kPollMilliseconds = 1000;
constexpr std::size_t kRequestBuffer = 2048;
// Browsers open spare connections ahead and may leave them silent; a port
// scan connects and goes. Neither may hold the wait nor fill the table.
constexpr std::size_t kMaxBrowserConnections = 8;
// Counted from the accept, not from the last byte, so a connection that trickles data is dropped
// as well.
constexpr std::chrono::seconds kSilentConnection{10};

// PKCE wants base64 without its padding: 32 bytes encode to 44 characters ending in one "=", which
// leaves 43.
std::string withoutPadding(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '='), text.end());
  return text;
}

// Resetting to -1 makes a second call harmless: it cannot close a number the system has since
// given to something else.
void closeDescriptor(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

// A failed write is only logged: the code has been read by then, so the login goes on without the
// browser's page.
void answerBrowser(int descriptor, const std::string& response) {
  if (::write(descriptor, response.data(), response.size()) < 0)
    dtpLogMessage(DTP_SRC, kLogError, "Error writing response to browser.  Error code %d", errno);
}

// Does not close its descriptor itself; code that erases an entry closes it first.
struct BrowserConnection {
  int descriptor;
  std::chrono::steady_clock::time_point accepted;
  inZOLTBrowserRequest request;
};

}  // namespace

inZOLTUIConnectDBDialogController::inZOLTUIConnectDBDialogController(IPMUnknown* boss) : CDialogController(boss) {}

inZOLTUIConnectDBDialogController::~inZOLTUIConnectDBDialogController() { closeDescriptor(socket); }

std::int32_t inZOLTUIConnectDBDialogController::loginWithOpenID(const std::wstring& server) {
  const inZOLTOpenIDConfiguration configuration = getOpenIDConfiguration(server);
  // Without a usable configuration the user name and password login remains, hence the focus on
  // the user name.
  if (!configuration.isValid()) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTCDBInvalidUser");
    return kUserNameWidget;
  }
  // Stays here until the token request: the browser is given only its hash, and the provider
  // checks one against the other.
  const std::string verifier = generateCodeVerifier();
  const int port = openListenSocket();
  if (port < 0 || socket < 0) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTCDBConnectionFailed");
    return kServerWidget;
  }
  // Already percent-encoded, since it goes into a query as it is. The token request gets the same
  // string because the provider compares the two.
  const std::string redirectURI = "http%3A%2F%2Flocalhost%3A" + std::to_string(port);

  TaskProgressBar progress(PMString("0xa7b00kinZOLTCDBOAuthTitle"), 5, kTrue, kTrue);
  auto fail = [&progress] {
    progress.Abort();
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTCDBConnectionFailed");
    return kServerWidget;
  };
  progress.StartTask(PMString("0xa7b00kinZOLTCDBOAuthLaunchBrowser"));
  // Ties the redirect to this login (RFC 6749 §10.12): as unguessable as the verifier.
  const std::string state = generateCodeVerifier();
  launchBrowser(configuration.authorizationEndpoint, makeCodeChallenge(verifier), redirectURI, state);

  progress.StartTask(PMString("0xa7b00kinZOLTCDBOAuthGetAuthCode"));
  const Authorization authorization = waitForAuthorization(progress, state);
  // An empty code stands for a cancelled wait, a failed poll and a redirect without a code alike.
  if (authorization.code.empty()) return fail();

  progress.StartTask(PMString("0xa7b00kinZOLTCDBOAuthGetToken"));
  inZOLTTokenRetriever retriever(configuration.tokenEndpoint, verifier, redirectURI, authorization.sessionState);
  const std::string token = retriever.getToken(authorization.code);
  if (token.empty()) return fail();

  progress.StartTask(PMString("0xa7b00kinZOLTCDBOAuthTokenReceived"));
  // Nothing is stored and no refresh is started before the server has accepted the token, so a
  // refused one leaves the earlier settings alone.
  if (!dtpUIDBFacade::getInstance().authenticate(configuration.serverURL, token)) return fail();

  InterfacePtr<IIdleTask> task(GetExecutionContextSession(), PMIID(inZOLTUIIdleTask::kDefaultIID));
  if (!task) {
    dtpSoftwareAssert(DTP_SRC, "zoltIdleTask");
    return kServerWidget;
  }
  // The task copies the retriever, which is a local here. With a refresh token and a lifetime of
  // 3600 seconds it first runs after 1800.
  static_cast<inZOLTUIIdleTask*>(task.get())->startRefresh(retriever);

  // Read, changed and written back as a whole, so that values not touched here survive.
  dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  preferences.UN.clear();
  preferences.S = configuration.serverURL;
  indtpZOLTUtils::setZOLTAppDataHolder(preferences);
  return 0;
}

inZOLTOpenIDConfiguration inZOLTUIConnectDBDialogController::getOpenIDConfiguration(const std::wstring& server) {
  if (server.rfind(L"http://", 0) == 0) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory,
                          "Server %ls is not https.  Switching to Username / Password authentication.",
                          server.c_str());
    return {};
  }
  // A server typed without a scheme is asked over https; the slash is added only when the address
  // does not end in one.
  const std::wstring url = server.rfind(L"https://", 0) == 0 ? server : L"https://" + server;
  std::string requestURL = dtpZOLTStringUtils::toUTF8(url);
  if (requestURL.empty() || requestURL.back() != '/') requestURL += '/';
  requestURL += "auth/openid-configuration";

  inZOLTBoundedReply reply;
  bool ok = false;
  {
    dtpCurlWrapper request(requestURL, "0xa7b00kinZOLTCDBOAuthOpenIDError", "getOpenIDConfiguration");
    // The reply is filled through this pointer while perform runs, so it is declared outside the
    // block and outlives the request.
    request.setWriteCallback(&inZOLTBoundedReply::append, &reply);
    ok = request.perform();
  }
  if (ok) return inZOLTOpenIDConfiguration(url, reply.text());

  dtpLogMessage(DTP_SRC, kLogInfo,
                "Server %ls does not support Open ID authentication.  Switching to Username / Password "
                "authentication.",
                url.c_str());
  if (dtpLog::getInstance().isEnabled(kLogDebug, kCategory))
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Open ID Configuration Response %s",
                          inZOLTLogText(reply.text()).c_str());
  return {};
}

std::string inZOLTUIConnectDBDialogController::generateCodeVerifier() {
  unsigned char bytes[32];
  try {
    // Both opening the device and drawing from it may throw, so both are inside the try.
    std::random_device device("/dev/urandom");
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device() & 0xFF);
  } catch (const std::exception&) {
    // Nothing may escape to the host; OpenSSL's generator is as unpredictable.
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  }
  return withoutPadding(base64Encode(bytes, sizeof bytes, true));
}

// Hashes the verifier's characters, not the 32 bytes behind them, because the provider repeats the
// calculation on the text it receives.
std::string inZOLTUIConnectDBDialogController::makeCodeChallenge(const std::string& verifier) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // The chain stops at the first failure, so a null context reaches no digest call;
  // EVP_MD_CTX_free accepts null, and one call serves all outcomes.
  const bool ok = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
                  EVP_DigestUpdate(context, verifier.data(), verifier.size()) == 1 &&
                  EVP_DigestFinal_ex(context, digest, &size) == 1;
  EVP_MD_CTX_free(context);
  if (!ok) return {};
  return withoutPadding(base64Encode(digest, size, true));
}

int inZOLTUIConnectDBDialogController::openListenSocket() {
  closeDescriptor(socket);
  addrinfo hints{};
  // Has no effect when a host name is given: the addresses stay those of localhost, not the
  // wildcard.
  hints.ai_flags = AI_PASSIVE;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = 0;
  addrinfo* addresses = nullptr;
  // No service is named, so the port in each address is 0 and bind lets the system choose a free
  // one; getsockname below tells which.
  if (const int error = ::getaddrinfo("localhost", nullptr, &hints, &addresses); error != 0) {
    dtpLogMessage(DTP_SRC, kLogError, "Error getting address information for localhost. Error: %s",
                  ::gai_strerror(error));
    return -1;
  }
  for (const addrinfo* address = addresses; address; address = address->ai_next) {
    if (dtpLog::getInstance().isEnabled(kLogDebug, kCategory)) {
      char host[64] = "";
      char service[8] = "";
      ::getnameinfo(address->ai_addr, address->ai_addrlen, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV);
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Attempting to bind to %s:%s", host, service);
    }
    socket = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
    if (socket < 0) continue;
    // The first address that binds ends the loop with socket open. A failed one is reset to -1, so
    // a negative socket after the loop means that none worked.
    if (::bind(socket, address->ai_addr, address->ai_addrlen) == 0) break;
    closeDescriptor(socket);
  }
  ::freeaddrinfo(addresses);
  if (socket < 0) {
    dtpLogMessage(DTP_SRC, kLogError, "Could not find an interface to bind to.");
    return -1;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (::listen(socket, 5) != 0 || ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    dtpLogMessage(DTP_SRC, kLogError, "Error listening to socket for authentication. Error: %d", errno);
    closeDescriptor(socket);
    return -1;
  }
  // The family tells which structure the storage holds; ports are kept in network byte order in
  // both.
  return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

// Reports nothing back: if no browser starts, the wait that follows goes on until it is cancelled
// or its poll fails.
void inZOLTUIConnectDBDialogController::launchBrowser(const std::string& authorizationEndpoint,
                                                      const std::string& challenge, const std::string& redirectURI,
                                                      const std::string& state) {
  // Only web addresses go to "open", which would start anything else it is given.
  if (authorizationEndpoint.rfind("https://", 0) != 0 && authorizationEndpoint.rfind("http://", 0) != 0) return;
  // An endpoint may carry a query of its own: ours joins it.
  const char* const separator = authorizationEndpoint.find('?') == std::string::npos ? "?" : "&";
  const std::string url = authorizationEndpoint + separator +
                          "response_type=code&client_id=indesign&scope=openid&code_challenge_method=S256" +
                          "&code_challenge=" + challenge + "&redirect_uri=" + redirectURI + "&state=" + state;
  // No shell: the URL is one argument, whatever it holds. The browser outlives
  // this call; the middle process ends at once so no child is left to reap.
  const pid_t middle = ::fork();
  // Both children leave through _exit, so the host's exit handlers and buffered streams do not run
  // again in a copy of the process.
  if (middle == 0) {
    if (::fork() == 0) {
      // The URL was composed before the fork, as little more than exec is permitted in the child
      // of a process with several threads.
      char* const arguments[] = {const_cast<char*>("open"), const_cast<char*>(url.c_str()), nullptr};
      ::execvp("open", arguments);
      ::_exit(127);
    }
    ::_exit(0);
  }
  if (middle > 0) {
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

// One loop serves the listener and the open connections. Each round drops expired connections,
// reads from those that are ready and accepts at most one new one. Cancelling or a poll error
// returns an empty result.
inZOLTUIConnectDBDialogController::Authorization inZOLTUIConnectDBDialogController::waitForAuthorization(
    BaseProgressBar& progress, const std::string& expectedState) {
  Authorization authorization;
  std::vector<BrowserConnection> connections;
  bool redirected = false;
  while (socket >= 0 && !redirected && !progress.WasCancelled(kFalse)) {
    const auto now = clock();
    std::erase_if(connections, [&now](BrowserConnection& connection) {
      if (now - connection.accepted < kSilentConnection) return false;
      closeDescriptor(connection.descriptor);
      return true;
    });
    // Entry 0 is the listener and entry i + 1 belongs to connections[i], so the list is rebuilt
    // after the expired ones are gone.
    std::vector<pollfd> watched{{socket, POLLIN, 0}};
    for (const BrowserConnection& connection : connections) watched.push_back({connection.descriptor, POLLIN, 0});
    const int ready = ::poll(watched.data(), watched.size(), kPollMilliseconds);
    if (ready < 0) {
      if (errno == EINTR) continue;
      dtpLogMessage(DTP_SRC, kLogError, "Authentication poll failed with error code: %d", errno);
      break;
    }
    if (ready == 0) {
      dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, "Authentication poll timed out");
      continue;
    }
    // An error on the listener would make every later poll return at once, so the wait ends
    // instead of spinning.
    if ((watched[0].revents & ~POLLIN) != 0) {
      dtpLogMessage(DTP_SRC, kLogError, "Authentication poll unexpected event: %d", watched[0].revents);
      break;
    }
    // Runs backwards because an erase moves only entries already handled, which keeps i + 1
    // matched to i. Three connections are visited as 2, 1, 0.
    for (std::size_t i = connections.size(); i-- > 0 && !redirected;) {
      if (watched[i + 1].revents == 0) continue;
      BrowserConnection& connection = connections[i];
      char buffer[kRequestBuffer];
      const ssize_t received = ::recv(connection.descriptor, buffer, sizeof buffer, 0);
      if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      // 0 means the browser closed its end, which is normal for a spare connection and not logged.
      if (received <= 0) {
        if (received < 0)
          dtpLogMessage(DTP_SRC, kLogError,
                        "No response data received from authentication attempt.  Error code %d", errno);
        closeDescriptor(connection.descriptor);
        connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      const auto status = connection.request.add(buffer, static_cast<std::size_t>(received));
      if (status == inZOLTBrowserRequest::Status::partial) continue;
      // Anything but this login's redirect (a favicon, a forged redirect) is closed unanswered.
      Authorization candidate;
      // Has to run before the comparison below, as it fills candidate.state.
      const bool found = candidate.parse(connection.request.head());
      if (connection.request.isRedirect() && candidate.state == expectedState) {
        authorization = candidate;
        // A matching redirect without a code ends the wait too, so a login the provider refused
        // fails at once.
        redirected = true;
        if (found)
          answerBrowser(connection.descriptor, makeBrowserResponse());
        else
          dtpLogMessage(DTP_SRC, kLogError, "Failed to retrieve authentication code");
      }
      closeDescriptor(connection.descriptor);
      connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (redirected || (watched[0].revents & POLLIN) == 0) continue;
    dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, "Listening socket is readable");
    // Non-blocking, so a recv with nothing to read returns instead of stalling the loop;
    // close-on-exec keeps the descriptor out of programs started later.
    const int accepted = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (accepted < 0) continue;
    // New entries go to the back, so the front is the oldest. A ninth connection replaces it, and
    // eight silent ones cannot keep the redirect out.
    if (connections.size() == kMaxBrowserConnections) {
      closeDescriptor(connections.front().descriptor);
      connections.erase(connections.begin());
    }
    connections.push_back({accepted, clock(), {}});
  }
  for (BrowserConnection& connection : connections) closeDescriptor(connection.descriptor);
  closeDescriptor(socket);
  return authorization;
}

std::string inZOLTUIConnectDBDialogController::makeBrowserResponse() {
  const std::string message = dtpZOLTStringUtils::toUTF8(translateString("0xa7b00kinZOLTCDBOAuthBrowserMessage"));
  // Content-Length is taken from this string, not from the message: "a<b" grows from 3 bytes to 6.
  std::string escaped;
  // Going byte by byte is enough for UTF-8, since no byte of a multi-byte character equals one of
  // these ASCII signs.
  for (char c : message) {
    switch (c) {
      case '"': escaped += "&quot;"; break;
      case '&': escaped += "&amp;"; break;
      case '\'': escaped += "&apos;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  // "HTTP/1.1\n\n" and the message is no HTTP answer: a browser showed an
  // error page instead of the message.
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(escaped.size()) + "\r\nConnection: close\r\n\r\n" + escaped;
}
