/*
 * Drives SOAP service calls through the generated ContextWS binding and checks what reaches the
 * wire, the log and the caller. Most tests start a log, set preferences, point the shared
 * dtpDBInterface connection at a loopback server with queued replies, and then run
 * callContextList(), which goes through endpoint set-up, the attempt loop and fault extraction.
 * The log, the preferences, the current connection and the CA bundle in the process folder are
 * shared state, so they are put in place before the call that depends on them. The TLS tests add
 * certificates from a test authority, and the record and playback tests switch the dtpLog
 * singleton between modes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>

#include <sys/socket.h>
#include <unistd.h>

#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "ConnectionTestFixture.h"
#include "ContextWSSoapBinding.h"
#include "LoopbackHttpServer.h"
#include "SoapWire.h"
#include "dtpCertificates.h"
#include "dtpContextInterface.h"
#include "dtpInterfaceUtils.h"
#include "ContextReply.h"

namespace {

// Builds a complete fault envelope. The arguments go into the XML unescaped, so a caller may pass
// character references such as "&#10;" and must not pass bare markup. With an empty detail the
// detail element is left out altogether, not sent empty.
std::string fault(const std::string& code, const std::string& text, const std::string& detail = {}) {
  std::string body = "<SOAP-ENV:Fault><faultcode>" + code + "</faultcode><faultstring>" + text + "</faultstring>";
  if (!detail.empty()) body += "<detail>" + detail + "</detail>";
  return SoapWire::envelope(body + "</SOAP-ENV:Fault>");
}

// Gives the tests one complete service call whose outcome is copied into a plain struct, so that
// checks can run after the binding and its soap context are gone.
class SoapCallFrameTest : public ConnectionTestFixture {
 protected:
  // Outcome of one callContextList() run. attempts counts the first try as well as the retries,
  // fault stays empty on success, and firstContextID stays empty on failure or when the list has
  // no first entry.
  struct Call {
    int error = 0;
    int attempts = 0;
    std::string fault;
    std::string endpoint;
    std::string firstContextID;
  };

  // Every entry into one log file, with the entry headers, which name the source.
  void logEverythingWithEntryHeaders() {
    // The folder has to exist before a log file can be opened in it.
    std::filesystem::create_directories(processFolder() / "logs");
    writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                                 (processFolder() / "logs" / "main.log").string() + "\" maxsize=\"10M\" />\n</dtpLogOptions>\n");
    // The options file is complete on disk by now; initialising earlier would miss the target
    // named in it.
    dtpLog::getInstance().initialise();
    // A maximum of 0 allows one attempt, so a fault is not followed by retries and their log
    // lines.
    setPreferences(0);
  }

  // One operation in the calling order every service client follows.
  Call callContextList(const std::function<void(struct soap*)>& prepared = {}) {
    Call call;
    ContextWSSoapBinding binding;
    // Fills in the endpoint and also sets the transport options on the soap context, so it has to
    // come before the first attempt.
    getEndpoint(binding.endpoint, dtpDBInterface::getInstance().getConnection(), binding.soap, "getContextList", L"");
    call.endpoint = binding.endpoint;
    // Runs after getEndpoint(), so that a hook or setting made by the test is not replaced by the
    // set-up.
    if (prepared) prepared(binding.soap);
    // detail holds plain pointers to these two strings, so they must outlive the last attempt in
    // the loop below.
    std::string user = "user", password = "secret";
    context__UserDetail detail;
    // Resets the members, so it has to precede the two assignments; called later it would clear
    // the pointers again.
    detail.soap_default(binding.soap);
    detail.userName = &user;
    detail.password = &password;
    context__ContextDetailArray* reply = nullptr;
    SoapRetryCounter counter;
    // The attempt is counted before its result is known, and the counter is asked only after a
    // failure. With a maximum of 2 and three 503 replies, retry() agrees twice and then declines,
    // which leaves attempts at 3.
    do {
      ++call.attempts;
      if (binding.getContextList(&detail, reply) == SOAP_OK) break;
    } while (counter.retry(binding.soap));
    // Error, fault text and context ID are copied out while the binding is alive, because the
    // reply and the fault belong to its soap context.
    call.error = binding.soap->error;
    if (call.error)
      call.fault = getSoapFaultText(binding.soap);
    else if (reply && !reply->value.empty() && reply->value[0])
      call.firstContextID = reply->value[0]->id;
    return call;
  }

  // The CA file that the TLS set-up loads, or writes when it is absent.
  std::filesystem::path bundle() const { return processFolder() / "cacerts.pem"; }
  // Where an unloadable bundle is moved before the built-in one is written. While this copy
  // exists, no further rewrite takes place.
  std::filesystem::path oldBundle() const { return processFolder() / "cacerts.pem.old"; }
};

}  // namespace

TEST_F(SoapCallFrameTest, EndpointFollowsTheServerURL) {
  startLog({});
  struct Case {
    const char* server;
    const char* endpoint;
    bool tls;
  } cases[] = {
      {"https://h:8443", "https://h:8443/IntegrationAPI/ContextWS", true},
      {"http://h", "http://h/IntegrationAPI/ContextWS", false},
      {"h:8080", "http://h:8080/IntegrationAPI/ContextWS", false},
      {"HTTPS://h", "http://HTTPS://h/IntegrationAPI/ContextWS", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    // Removes what an earlier case wrote. Without this the https case would leave a bundle behind
    // and the http cases after it would appear to have created one.
    std::filesystem::remove(bundle());
    connect(c.server);
    ContextWSSoapBinding binding;
    getEndpoint(binding.endpoint, dtpDBInterface::getInstance().getConnection(), binding.soap, "op", L"");
    EXPECT_STREQ(binding.endpoint, c.endpoint);
    // The bundle is written by the TLS set-up only.
    EXPECT_EQ(std::filesystem::exists(bundle()), c.tls);
  }
}

TEST_F(SoapCallFrameTest, EndpointWithoutServerKeyStaysAndIsReported) {
  startLog({});
  connect("h:8080");
  ContextWSSoapBinding binding;
  // A fully fixed address that differs from the connected server "h:8080", so a replacement would
  // show in the comparison below.
  binding.endpoint = "http://fixed:1/IntegrationAPI/ContextWS";
  getEndpoint(binding.endpoint, dtpDBInterface::getInstance().getConnection(), binding.soap, "op", L"");
  EXPECT_STREQ(binding.endpoint, "http://fixed:1/IntegrationAPI/ContextWS");
  EXPECT_NE(logText().find("Base end point configuration wrong http://fixed:1/IntegrationAPI/ContextWS"),
            std::string::npos);
}

TEST_F(SoapCallFrameTest, TransportSettings) {
  startLog({});
  // The second value is the receive time-out in seconds, read back below as recv_timeout 42.
  setPreferences(5, 42);
  // One row per kind of connection. The first row carries a proxy user and password but an empty
  // proxy host, and expects that none of the proxy fields is set: the host alone decides whether a
  // proxy is used.
  struct Case {
    const char* name;
    dtpDBConnection connection;
    const char* proxyHost;  // null: none set
    const char* proxyPassword;
    const char* bearer;
  } cases[] = {
      {"password logon", dtpDBConnection(L"h", L"u", "p", L"", 0, L"pu", "cHc="), nullptr, nullptr, nullptr},
      {"proxy", dtpDBConnection(L"h", L"u", "p", L"proxy.local", 3128, L"pu", "cHc="), "proxy.local", "pw", nullptr},
      // A decoded zero byte ends the proxy password.
      {"proxy password with zero", dtpDBConnection(L"h", L"u", "p", L"px", 1, L"pu", "YQBi"), "px", "a", nullptr},
      {"token", dtpDBConnection(L"h", "tok-1"), nullptr, nullptr, "tok-1"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextWSSoapBinding binding;
    getEndpoint(binding.endpoint, c.connection, binding.soap, "op", L"");
    struct soap* soap = binding.soap;
    EXPECT_EQ(soap->recv_timeout, 42);
    // gSOAP keeps separate input and output modes beside the general one, and a flag set on just
    // one of them would hold for one direction only, so the three are checked alike.
    for (soap_mode mode : {soap->mode, soap->imode, soap->omode}) {
      EXPECT_TRUE(mode & SOAP_IO_KEEPALIVE);
      EXPECT_TRUE(mode & SOAP_C_UTFSTRING);
    }
    // The proxy password is given to the connection in base64 and must arrive decoded: the "proxy"
    // row passes "cHc=" and expects "pw".
    if (c.proxyHost) {
      EXPECT_STREQ(soap->proxy_host, c.proxyHost);
      EXPECT_EQ(soap->proxy_port, c.connection.proxyPort);
      EXPECT_STREQ(soap->proxy_userid, "pu");
      EXPECT_STREQ(soap->proxy_passwd, c.proxyPassword);
    } else {
      EXPECT_EQ(soap->proxy_host, nullptr);
      EXPECT_EQ(soap->proxy_userid, nullptr);
      EXPECT_EQ(soap->proxy_passwd, nullptr);
    }
    if (c.bearer)
      EXPECT_STREQ(soap->bearer, c.bearer);
    else
      EXPECT_EQ(soap->bearer, nullptr);
  }
}

// A server that drops the connection while the request goes out fails the
// call; the host's process, which does not ignore SIGPIPE, goes on.
TEST_F(SoapCallFrameTest, AConnectionDroppedWhileSendingFailsTheCallAndLeavesTheHostRunning) {
  startLog({});
  setPreferences(0);
  connect("127.0.0.1:1");
  // The call runs in a child process. If SIGPIPE ended it, the exit would not match code 0 and the
  // test would fail without taking the runner down. The child leaves with 0 when the call reported
  // an error and with 1 when it wrongly succeeded.
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_DFL);
        Call call = callContextList([](struct soap* soap) {
          // The server's end is gone before the first byte is sent.
          soap->fopen = [](struct soap*, const char*, const char*, int) -> SOAP_SOCKET {
            // A connected pair stands in for the TCP connection, so the address given to connect()
            // is not dialled. Closing the far end makes the first write fail with EPIPE, the
            // condition that raises SIGPIPE unless it is suppressed.
            int pair[2];
            if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return SOAP_INVALID_SOCKET;
            close(pair[1]);
            return pair[0];
          };
        });
        std::_Exit(call.error != SOAP_OK ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Calls run at once (the refresh task beside the UI or a script) each keep
// the proxy their own call set.
TEST_F(SoapCallFrameTest, CallsAliveAtOnceKeepTheirOwnProxy) {
  startLog({});
  setPreferences(5);
  // Both bindings stay alive to the end of the test, since the point is what setting up the second
  // does to the first.
  ContextWSSoapBinding first;
  getEndpoint(first.endpoint, dtpDBConnection(L"h", L"u", "p", L"a.local", 1, L"ua", base64Encode("pa", 2)),
              first.soap, "op", L"");
  ContextWSSoapBinding second;
  // The second set of values is much longer than the first, so storage shared between the calls
  // would be overwritten or reallocated and show up in the first call's fields.
  getEndpoint(second.endpoint,
              dtpDBConnection(L"h", L"u", "p", L"a-much-longer-proxy-name.example.org", 2,
                              L"a-much-longer-proxy-user-name", base64Encode("a-much-longer-password", 22)),
              second.soap, "op", L"");
  // Read only after the second set-up; checked any earlier, these would pass even with shared
  // storage.
  EXPECT_STREQ(first.soap->proxy_host, "a.local");
  EXPECT_STREQ(first.soap->proxy_userid, "ua");
  EXPECT_STREQ(first.soap->proxy_passwd, "pa");
  EXPECT_STREQ(second.soap->proxy_host, "a-much-longer-proxy-name.example.org");
}

// Checks which failures are tried again, how often, and with what wait. The status rows sit on
// both sides of the borders: 500 and 598 are retried, 499 and 599 are not. For faults sent with
// status 500 the fault code decides, so a Server fault is retried and a Client fault is not.
TEST_F(SoapCallFrameTest, RetryPolicy) {
  // The "Retrying" lines counted below are logged at info level under this source file's category.
  startLog({{sourceCategory("generic/dbInterface/SoapRetryCounter.cpp"), "info"}});
  struct Case {
    const char* name;
    // Retries after the first attempt, so at most maxRetries + 1 attempts are made. A negative
    // value behaves like 0.
    int maxRetries;
    std::vector<std::pair<int, std::string>> replies;  // status, body; then the context list
    int attempts;
    bool succeeds;
  } cases[] = {
      {"503 every time", 5, std::vector<std::pair<int, std::string>>(6, {503, ""}), 6, false},
      {"no retries allowed", 0, {{503, ""}}, 1, false},
      {"negative maximum", -1, {{503, ""}}, 1, false},
      {"500 then success", 5, {{500, ""}}, 2, true},
      {"598 then success", 5, {{598, ""}}, 2, true},
      {"599 not retried", 5, {{599, ""}}, 1, false},
      {"499 not retried", 5, {{499, ""}}, 1, false},
      {"401 not retried", 5, {{401, ""}}, 1, false},
      {"server fault retried", 5, {{500, fault("SOAP-ENV:Server", "busy")}}, 2, true},
      {"client fault not retried", 5, {{500, fault("SOAP-ENV:Client", "bad")}}, 1, false},
      {"two retries allowed", 2, std::vector<std::pair<int, std::string>>(3, {503, ""}), 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    // The replies are served in order with the good one last. In "503 every time" six 503 replies
    // meet six attempts, so the good reply is not reached; in "500 then success" the second
    // attempt gets it.
    for (const auto& [status, body] : c.replies) server.reply(status, body);
    server.reply(200, kContextReply);
    connect(server.url());
    setPreferences(c.maxRetries);
    // The recorded waits belong to the fixture and would otherwise carry over from the previous
    // case.
    waits.clear();
    // The log grows across the cases, so only the text added after this point is counted for the
    // current one.
    std::string before = logText();
    Call call = callContextList();
    EXPECT_EQ(call.attempts, c.attempts);
    // Compares the loop's own count with what arrived at the server, so an attempt that never went
    // out, or one repeated underneath the loop, is noticed.
    EXPECT_EQ(static_cast<int>(server.requests().size()), c.attempts);
    EXPECT_EQ(call.error == SOAP_OK, c.succeeds);
    // One wait of 10 seconds per retry, with no growth between them: three attempts give {10, 10},
    // a single attempt gives an empty list.
    EXPECT_EQ(waits, std::vector<int>(static_cast<std::size_t>(c.attempts - 1), 10));
    std::string lines = logText().substr(before.size());
    EXPECT_EQ(count(lines, "Retrying ("), static_cast<std::size_t>(c.attempts - 1));
    // The number logged is that of the retry, not of the attempt. With a maximum of 2 the lines
    // read "(1/2)" and "(2/2)".
    for (int n = 1; n < c.attempts; ++n)
      EXPECT_NE(lines.find("Retrying (" + std::to_string(n) + "/" + std::to_string(c.maxRetries) + ") in 10 seconds."),
                std::string::npos);
    if (c.succeeds) {
      EXPECT_EQ(call.firstContextID, "c1");
    }
  }
}

TEST_F(SoapCallFrameTest, FaultTexts) {
  startLog({});
  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* text;
  } cases[] = {
      {"401 gets the hint, not the detail", 401, fault("SOAP-ENV:Client", "denied", "who"),
       "\n\nPlease re-authenticate using \"Connect to DB...\""},
      {"fault with detail", 500, fault("SOAP-ENV:Client", "bad input", "field x"),
       "SOAP FAULT: SOAP-ENV:Client bad input\nDetail: field x"},
      {"fault without detail", 500, fault("SOAP-ENV:Client", "bad input"), "SOAP FAULT: SOAP-ENV:Client bad input"},
  };
  // One attempt per case, matching the single reply each server has queued.
  setPreferences(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    server.reply(c.status, c.body);
    connect(server.url());
    Call call = callContextList();
    EXPECT_NE(call.error, SOAP_OK);
    // rfind with position 0 matches only at the very start, so this checks the prefix. It is an
    // assertion because the checks after it look inside the same text.
    ASSERT_EQ(call.fault.rfind("SOAP FAULT: ", 0), 0u) << call.fault;
    EXPECT_NE(call.fault.find(c.text), std::string::npos) << call.fault;
    // The 401 reply does carry a detail, "who", which must give way to the advice to log on again.
    if (c.status == 401) {
      EXPECT_EQ(call.fault.find("Detail:"), std::string::npos);
    }
  }
  // A null context and one that has made no call both give an empty text, so callers may ask
  // without checking for an error first.
  EXPECT_EQ(getSoapFaultText(nullptr), "");
  ContextWSSoapBinding idle;
  EXPECT_EQ(getSoapFaultText(idle.soap), "");
}

// The alert names the line of the service that set the call up, so that a
// fault can be traced to the operation that failed.
TEST_F(SoapCallFrameTest, FaultAlertNamesTheServiceLine) {
  logEverythingWithEntryHeaders();
  LoopbackHttpServer server;
  ASSERT_TRUE(server.start());
  server.reply(500, fault("SOAP-ENV:Client", "bad input"));
  connect(server.url());
  const std::string before = logText();
  // This is the service function itself, not the fixture's helper, because the log entry has to
  // carry the position of the service's own call.
  getContextList(dtpDBInterface::getInstance().getConnection());
  const std::string lines = logText().substr(before.size());

  std::ifstream source(std::string(ZOLT_SOURCE_DIR) + "/generic/dbInterface/connection/dtpContextInterface.cpp");
  std::string line;
  // The expected line number is looked up in the source, so edits to that file do not break the
  // test. The first line holding the call counts, and site stays 0 if the file cannot be opened or
  // the call is no longer written this way.
  int number = 0, site = 0;
  while (std::getline(source, line) && !site) {
    ++number;
    if (line.find("runSoapCall<ContextWSSoapBinding") != std::string::npos) site = number;
  }
  ASSERT_NE(site, 0);
  EXPECT_NE(lines.find("dtpContextInterface.cpp(" + std::to_string(site) + ":getContextList)"), std::string::npos)
      << lines;
}

// A fault's text and detail come from the server: a line break in them never
// begins a line of the log that reads as an entry.
TEST_F(SoapCallFrameTest, AFaultsLineBreaksBeginNoLineThatReadsAsAnEntry) {
  logEverythingWithEntryHeaders();
  LoopbackHttpServer server;
  ASSERT_TRUE(server.start());
  // Shaped like the start of a log entry, with date, time and level, so it would pass for one if
  // it stood at the beginning of a line.
  const std::string forged = "2099-01-01 00:00:00.000 ERR FORGED";
  // The line feed and carriage return in the fault text travel as character references, which the
  // XML parser turns into real breaks. The detail adds the Unicode line separator and next-line
  // characters in UTF-8, as well as a plain line feed.
  server.reply(500, fault("SOAP-ENV:Client", "bad&#10;" + forged + "&#13;" + forged,
                          "x\xE2\x80\xA8" + forged + "\xC2\x85" + forged + "\n" + forged));
  connect(server.url());
  const std::string before = logText();
  getContextList(dtpDBInterface::getInstance().getConnection());
  const std::string lines = logText().substr(before.size());
  // The breaks are kept, but a tab follows each of them, so a continued line starts with a tab and
  // not with a date.
  EXPECT_NE(lines.find("bad\n\t" + forged + "\r\t" + forged), std::string::npos) << lines;
  EXPECT_NE(lines.find("x\xE2\x80\xA8\t" + forged + "\xC2\x85\t" + forged + "\n\t" + forged), std::string::npos)
      << lines;
  for (const std::string lineBreak : {"\n", "\r", "\xE2\x80\xA8", "\xC2\x85"})
    EXPECT_EQ(lines.find(lineBreak + forged), std::string::npos) << lines;
}

TEST_F(SoapCallFrameTest, BearerOnEveryAttemptOnlyWithToken) {
  startLog({});
  setPreferences(5);
  // The empty token stands for a password logon, where the header must be absent; header() is then
  // expected to give an empty string.
  for (std::string token : {"tok-9", ""}) {
    SCOPED_TRACE(token);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    // Two refusals before the good reply force three attempts, which shows that the header is set
    // again on retries and not just on the first request.
    server.reply(503, "");
    server.reply(503, "");
    server.reply(200, kContextReply);
    connect(server.url(), token);
    EXPECT_EQ(callContextList().error, SOAP_OK);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests)
      EXPECT_EQ(request.header("Authorization"), token.empty() ? "" : "Bearer " + token);
  }
}

TEST_F(SoapCallFrameTest, ProxyCredentialsOnEveryAttempt) {
  startLog({});
  setPreferences(5);
  // The loopback server stands in for the proxy: requests name the server in full.
  LoopbackHttpServer proxy;
  ASSERT_TRUE(proxy.start());
  proxy.reply(503, "");
  proxy.reply(200, kContextReply);
  // The proxy points at the loopback server while the target "h:8080" is a name that need not
  // resolve, since the client connects to the proxy alone.
  auto connection = std::make_unique<dtpDBConnection>(L"h:8080", L"u", "p", L"127.0.0.1", proxy.port(), L"pu",
                                                      base64Encode("pw", 2));
  dtpDBInterface::getInstance().setConnection(std::move(connection));
  EXPECT_EQ(callContextList().error, SOAP_OK);
  auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) {
    // Through a proxy the request line names the absolute address; a direct request has just the
    // path.
    EXPECT_EQ(request.requestLine(), "POST http://h:8080/IntegrationAPI/ContextWS HTTP/1.1");
    // The password was handed over in base64 but has to be decoded before it is joined to the
    // user, so the header encodes "pu:pw" once and not an already encoded password.
    EXPECT_EQ(request.header("Proxy-Authorization"), "Basic " + base64Encode("pu:pw", 5));
  }
}

TEST_F(SoapCallFrameTest, TrafficIsLoggedWithCredentialsMasked) {
  // Sent and received traffic are separate log categories, and both are needed for the request and
  // status lines checked below.
  startLog({{"soap:sent", "debug"}, {"soap:recv", "debug"}});
  LoopbackHttpServer server;
  ASSERT_TRUE(server.start());
  server.reply(200, kContextReply);
  connect(server.url(), "tok-secret");
  ASSERT_EQ(callContextList().error, SOAP_OK);
  std::string text = logText();
  EXPECT_NE(text.find("POST /IntegrationAPI/ContextWS HTTP/1.1"), std::string::npos);
  EXPECT_NE(text.find("Authorization: ######"), std::string::npos);
  EXPECT_NE(text.find("<password>######</password>"), std::string::npos);
  EXPECT_NE(text.find("HTTP/1.1 200 Status"), std::string::npos);
  // The masks above show that the fields were logged; these searches show that the values did not
  // get in by another route, such as a second copy of the request.
  EXPECT_EQ(text.find("tok-secret"), std::string::npos);
  EXPECT_EQ(text.find(">secret<"), std::string::npos);
}

// --- TLS -----------------------------------------------------------------------

class SoapTlsTest : public SoapCallFrameTest {
 protected:
  void SetUp() override {
    // The base set-up comes first. Retries are then turned off, so a refused handshake is tried
    // once.
    SoapCallFrameTest::SetUp();
    setPreferences(0);
  }
  // A server certificate from the test CA, which the bundle holds when trusted.
  void startServer(bool trusted, const std::vector<std::pair<std::string, std::string>>& rules = {}) {
    // The bundle holds the test CA in both cases and only the issuer of the server's certificate
    // changes. A refusal with trusted == false therefore comes from the unknown issuer, not from a
    // missing or broken bundle.
    startLog(rules);
    TestCertificate certificate = (trusted ? authority : stranger).issueServerCertificate();
    ASSERT_TRUE(server.start(&certificate));
    server.reply(200, kContextReply);
    // Written before any call is made, so the TLS set-up finds a loadable bundle and does not
    // write the built-in one.
    writeFile(bundle(), authority.certificatePEM());
    connect(server.url("https"));
  }
  TestCertificateAuthority authority{"zolt test CA"};
  // Issues certificates for the refused cases; its own certificate is not put into the bundle.
  TestCertificateAuthority stranger{"unknown CA"};
  LoopbackHttpServer server;
};

TEST_F(SoapTlsTest, CertificateFromTheBundleIsAccepted) {
  startServer(true);
  Call call = callContextList();
  EXPECT_EQ(call.error, SOAP_OK) << call.fault;
  EXPECT_EQ(call.firstContextID, "c1");
  // A bundle changed by hand is used as it is.
  EXPECT_EQ(readFile(bundle()), authority.certificatePEM());
}

TEST_F(SoapTlsTest, UnknownAuthorityIsRefusedWithTheReasonLogged) {
  startServer(false, {{"ssl", "debug"}});
  Call call = callContextList();
  EXPECT_NE(call.error, SOAP_OK);
  // The handshake ends the connection before any HTTP is sent, so the password does not leave the
  // client.
  EXPECT_EQ(server.requests().size(), 0u);
  std::string text = logText();
  // Depth 0 is the server's own certificate. Its issuer is not in the bundle, which gives
  // OpenSSL's "unable to get local issuer certificate".
  EXPECT_NE(text.find("SSL Verify error with certificate at depth 0: unable to get local issuer certificate"),
            std::string::npos) << text;
  EXPECT_NE(text.find("certificate issuer /CN=unknown CA"), std::string::npos);
  EXPECT_NE(text.find("certificate subject /CN=127.0.0.1"), std::string::npos);
  EXPECT_NE(text.find("ip address 127.0.0.1"), std::string::npos);
  EXPECT_NE(text.find("dns = localhost"), std::string::npos);
  EXPECT_NE(text.find("Email = ops@example.com"), std::string::npos);
}

TEST_F(SoapTlsTest, RefusalIsSilentWithoutSslDebug) {
  // The same refusal without the "ssl" category: logging must affect what is reported, not whether
  // the certificate is accepted.
  startServer(false);
  EXPECT_NE(callContextList().error, SOAP_OK);
  EXPECT_EQ(server.requests().size(), 0u);
  EXPECT_EQ(logText().find("SSL Verify error"), std::string::npos);
}

TEST_F(SoapTlsTest, VerifyCallbackNeverChangesTheVerdict) {
  startLog({{"ssl", "debug"}});
  // A fresh store context has no current certificate, so the callback also has to cope with
  // nothing to describe. It must return the verdict it was given, because a 1 in place of a 0
  // would accept a rejected certificate.
  X509_STORE_CTX* store = X509_STORE_CTX_new();
  EXPECT_EQ(sslVerifyCallbackImpl(1, store), 1);
  EXPECT_EQ(sslVerifyCallbackImpl(0, store), 0);
  X509_STORE_CTX_free(store);
}

// A rejected certificate's alternative names are logged; an EDI party name
// may leave out its name assigner.
TEST_F(SoapTlsTest, RejectedCertificateNamesAreLoggedWithTheirOptionalPartsMissing) {
  startLog({{"ssl", "debug"}});
  X509* certificate = X509_new();
  GENERAL_NAMES* names = sk_GENERAL_NAME_new_null();
  GENERAL_NAME* party = GENERAL_NAME_new();
  party->type = GEN_EDIPARTY;
  // The new structure leaves the optional name assigner null, which is the case under test.
  party->d.ediPartyName = EDIPARTYNAME_new();
  // The allocated party name is released before the pointer is replaced, otherwise it would leak.
  ASN1_STRING_free(party->d.ediPartyName->partyName);
  party->d.ediPartyName->partyName = ASN1_UTF8STRING_new();
  ASN1_STRING_set(party->d.ediPartyName->partyName, "acme", 4);
  // The list takes ownership of the entry, so freeing names later frees party too and it must not
  // be freed separately.
  sk_GENERAL_NAME_push(names, party);
  // The names are encoded into the extension, so the list can be freed straight afterwards.
  ASSERT_EQ(X509_add1_ext_i2d(certificate, NID_subject_alt_name, names, 0, 0), 1);
  GENERAL_NAMES_free(names);
  X509_STORE_CTX* store = X509_STORE_CTX_new();
  // The store context only borrows the certificate, which is why it is freed separately at the
  // end, after the context.
  X509_STORE_CTX_set_current_cert(store, certificate);

  EXPECT_EQ(sslVerifyCallbackImpl(0, store), 0);
  EXPECT_NE(logText().find("edi party name assigner = , party name = acme"), std::string::npos) << logText();
  X509_STORE_CTX_free(store);
  X509_free(certificate);
}

TEST_F(SoapTlsTest, UnloadableBundleIsRewrittenOnce) {
  startServer(true);
  // The text the rewrite should produce: the built-in lines in order, each ended by a line feed.
  std::string built = [] {
    std::string text;
    for (std::size_t i = 0; i < dtpCABundleLineCount; ++i) text += std::string(dtpCABundleLines[i]) + "\n";
    return text;
  }();
  // Not PEM at all: moved aside, the built-in bundle is written and loads.
  writeFile(bundle(), "garbage\n");
  // Within this one call the set-up fails to load the bundle, moves it aside, writes the built-in
  // one and loads that.
  Call call = callContextList();
  // The built-in authorities do not know the test CA, so the handshake fails.
  EXPECT_NE(call.error, SOAP_OK);
  EXPECT_EQ(readFile(bundle()), built);
  EXPECT_EQ(readFile(oldBundle()), "garbage\n");
  // The next set-up that loads removes the copy.
  callContextList();
  EXPECT_FALSE(std::filesystem::exists(oldBundle()));

  // With a copy left over from a rewrite nothing is written again.
  writeFile(bundle(), "garbage\n");
  // The leftover copy blocks a second rewrite, so neither the bundle nor the older copy is
  // overwritten and a hand-edited file is not lost.
  writeFile(oldBundle(), "older\n");
  std::string before = logText();
  callContextList();
  EXPECT_EQ(readFile(bundle()), "garbage\n");
  EXPECT_EQ(readFile(oldBundle()), "older\n");
  EXPECT_GT(logText().size(), before.size());  // the failed set-up is reported
}

// --- record and playback -------------------------------------------------------

TEST_F(SoapCallFrameTest, RecordedTrafficPlaysBackWithoutAServer) {
  startLog({{"commsState", "msgrecord"}});
  std::filesystem::path comms = processFolder() / "comms";
  {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    server.reply(200, kContextReply);
    connect(server.url(), "tok-rec");
    Call call = callContextList();
    ASSERT_EQ(call.error, SOAP_OK);
    EXPECT_EQ(call.firstContextID, "c1");
  }
  std::string request = readFile(comms / "00001_Request.txt");
  EXPECT_NE(request.find("POST /IntegrationAPI/ContextWS HTTP/1.1"), std::string::npos);
  EXPECT_NE(request.find("Authorization: ######"), std::string::npos);
  EXPECT_NE(request.find("<password>######</password>"), std::string::npos);
  EXPECT_EQ(request.find("tok-rec"), std::string::npos);
  EXPECT_EQ(request.find(">secret<"), std::string::npos);
  std::string responses;
  // A reply may be spread over several numbered files, so they are joined up to the first missing
  // number before the search. The fixed "0000" prefix suits single-digit numbers.
  for (int n = 1; std::filesystem::exists(comms / ("0000" + std::to_string(n) + "_Response.txt")); ++n)
    responses += readFile(comms / ("0000" + std::to_string(n) + "_Response.txt"));
  EXPECT_NE(responses.find(kContextReply), std::string::npos);

  // Playback: nothing listens at the recorded server, and nothing may connect to
  // a server that does.
  LoopbackHttpServer bystander;
  // It listens at an https address, unlike the recorded server, so an attempt to connect or to
  // start TLS during playback would be counted here.
  ASSERT_TRUE(bystander.start());
  connect(bystander.url("https"), "tok-rec");
  dtpLog::getInstance().startPlayback("");
  // Starts playback at the first recorded response, whatever the counter reached while recording.
  dtpLog::getInstance().responseCounter = 1;
  // Counted before the replay, so files added by it would show in the comparison at the end.
  std::size_t recordedFiles = std::distance(std::filesystem::directory_iterator(comms), {});
  Call replayed = callContextList();
  // Playback mode lives in the singleton, so it is ended before the checks and does not reach
  // later calls.
  dtpLog::getInstance().stopPlayback();
  EXPECT_EQ(replayed.error, SOAP_OK) << replayed.fault;
  EXPECT_EQ(replayed.firstContextID, "c1");
  EXPECT_EQ(bystander.connections(), 0);
  // Playback records nothing.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(comms), {})), recordedFiles);
}

TEST_F(SoapCallFrameTest, PlaybackWithoutRecordedResponseFailsTheCall) {
  startLog({});
  setPreferences(0);
  connect("127.0.0.1:1");
  std::filesystem::create_directories(root / "empty");
  dtpLog::getInstance().startPlayback("");
  // Set after startPlayback(), so that this empty folder is the one in force when the call looks
  // for a response.
  dtpLog::getInstance().playbackFolder = (root / "empty").string() + "/";
  Call call = callContextList();
  dtpLog::getInstance().stopPlayback();
  EXPECT_NE(call.error, SOAP_OK);
}

// The time-out holds for the reply as a whole: a server that trickles its
// reply a byte at a time, each byte within the time-out of the one before,
// fails the call once the time-out has passed, with the error and text of a
// server that sends nothing, wherever in the reply the time-out falls.
TEST_F(SoapCallFrameTest, AReplyNotWholeWithinTheTimeOutFailsAsATimeOutDoes) {
  startLog({});
  // No retries and a receive time-out of 2 seconds: with one attempt, the measured time is that of
  // a single time-out.
  setPreferences(0, 2);
  std::string values;
  // The forty entries come to 1790 bytes. At one byte per millisecond about 2000 bytes have passed
  // when the time-out falls, so the reply has to be this long for the cut to land in the body.
  for (int i = 0; i < 40; ++i) values += "<value><id>c" + std::to_string(i) + "</id><name>Print</name></value>";
  const std::string reply =
      SoapWire::envelope("<context:getContextListResponse><list>" + values + "</list></context:getContextListResponse>");
  struct Case {
    const char* name;
    int gapMs;  // between two bytes; the time-out falls in:
  } cases[] = {
      {"nothing sent", 6000},
      {"a byte just within the time-out of the one before", 1800},  // the status line
      {"a byte every 20 ms", 20},                                   // the header
      {"a byte every 3 ms", 3},                                     // the envelope's start tag
      {"a byte every millisecond", 1},                              // the body
  };
  // Filled by the first case, whose 6 s gap outlasts the time-out so that nothing arrives. The
  // other cases are compared with it, so that case has to stay first.
  std::string timedOut;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    // The whole reply, were it not cut, within 4 s: twice the time-out.
    server.trickle(c.gapMs, 4000);
    server.reply(200, reply);
    connect(server.url());
    // A steady clock, so that a change of the system time cannot distort the measured duration.
    const auto start = std::chrono::steady_clock::now();
    const Call call = callContextList();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (timedOut.empty()) timedOut = call.fault;
    EXPECT_EQ(call.error, SOAP_EOF);
    EXPECT_EQ(call.fault, timedOut);
    EXPECT_THAT(call.fault, ::testing::HasSubstr("timed out (2 sec max recv delay)"));
    // No receive waits longer than what is left of the time-out: one that
    // waited a whole time-out again would end after 3.6 s.
    EXPECT_GE(seconds, 2.0);
    EXPECT_LT(seconds, 3.2);
  }
}

// Over TLS too, where the runtime waits for the rest of a record inside one
// receive: the bytes of its records trickle on the wire.
TEST_F(SoapTlsTest, AReplyNotWholeWithinTheTimeOutFailsAsATimeOutDoes) {
  startLog({});
  setPreferences(0, 2);
  writeFile(bundle(), authority.certificatePEM());
  // The long gap tests a wait within the time-out that must not start afresh; the short one keeps
  // bytes arriving while a record is still incomplete.
  for (const int gapMs : {1800, 3}) {
    SCOPED_TRACE(gapMs);
    // A server for each gap, in place of the fixture's own, because each run needs its own trickle
    // setting and queued reply.
    LoopbackHttpServer trickling;
    TestCertificate certificate = authority.issueServerCertificate();
    ASSERT_TRUE(trickling.start(&certificate));
    trickling.trickle(gapMs, 4000);
    trickling.reply(200, kContextReply);
    connect(trickling.url("https"));
    const auto start = std::chrono::steady_clock::now();
    const Call call = callContextList();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(call.error, SOAP_EOF);
    // Compared in full, as no silent server runs here to supply a reference. A handshake or
    // certificate failure would give a different text and so cannot pass for the time-out.
    EXPECT_EQ(call.fault,
              "SOAP FAULT: SOAP-ENV:Client End of file or no input: message transfer interrupted or timed out (2 sec "
              "max recv delay)");
    // The lower bound shows that the call was not cut early, the upper one that a late byte did
    // not buy another full 2 seconds.
    EXPECT_GE(seconds, 2.0);
    EXPECT_LT(seconds, 3.2);
  }
}
