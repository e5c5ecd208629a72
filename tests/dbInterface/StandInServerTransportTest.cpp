/*
 * Runs logon, REST, upload, SOAP and desktop link calls against a server that each test starts for
 * itself, so that one test can use TLS and the next a link socket. A test sets up its log, starts
 * the server, then logs on or sets a connection by hand, and compares what the client reports with
 * the requests the server recorded. The get, upload and contextList helpers return plain answers,
 * so one table of cases can check success and failure alike. The connection and the services
 * outlive a single case, so tests that change servers midway must reset them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContextWSSoapBinding.h"
#include "dtpLogonTestFixture.h"
#include "ZoltTestCertificates.h"
#include "dtpContextID.h"
#include "dtpCurlWrapperWithAuthentication.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"
#include "dtpInterfaceUtils.h"

// The transport end to end against the stand-in server, over HTTP and HTTPS:
// logon, REST calls and uploads through libcurl, SOAP calls through gSOAP.

namespace {

// The two HTTPS values start the same kind of server with a certificate from the test CA. They
// differ only in whether that CA is written to the client's cacerts.pem.
enum class Transport { Http, TrustedHttps, UntrustedHttps };

class StandInServerTransportTest : public dtpLogonTestFixture {
 protected:
  // Empty suite hooks hide inherited ones, so no server is started for the suite as a whole and
  // server stays null until a test starts its own.
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}

  // Calls ConnectionTestFixture::SetUp directly, passing over the SetUp of dtpLogonTestFixture,
  // and repeats the steps needed here. No server runs yet at this point, so nothing in it may use
  // server.
  void SetUp() override {
    server = nullptr;
    ConnectionTestFixture::SetUp();
    resetServices();
    // The lambda reads the fixture's clock through this, so a test moves the time by changing
    // clock, and the lambda must not be called once the fixture is gone.
    dtpDBInterface::setClockForTesting([this] { return clock; });
    zhost::testing::clearAlerts();
  }
  // The server goes before the base TearDown runs. server only points into own, so it is set to
  // null right after the reset and the base class never sees a dangling pointer.
  void TearDown() override {
    dtpClientLinkTesting::setSocketPath("");
    own.reset();
    server = nullptr;
    dtpLogonTestFixture::TearDown();
  }

  // A server of its own for the test; with TLS its certificate comes from the
  // test CA, which the client's bundle holds only when trusted.
  void startServer(Transport transport) {
    // Certificates and the client's CA bundle are put in place before start(). server is set last,
    // so it points only at a server that did start.
    own = std::make_unique<ZoltTestServer>();
    if (transport != Transport::Http) {
      ASSERT_TRUE(certificates.create()) << certificates.error();
      own->useTls(certificates.serverCertificate(), certificates.serverKey(), certificates.caCertificate());
      if (transport == Transport::TrustedHttps)
        writeFile(processFolder() / "cacerts.pem", readFile(certificates.caCertificate()));
    }
    ASSERT_TRUE(own->start()) << own->startError();
    server = own.get();
  }

  struct Answer {
    bool ok = false;
    std::string body;
  };
  // reply is filled through its address while perform() runs, so it has to outlive that call. The
  // body is copied whatever perform() returned, which lets a failed call still show what the
  // server sent.
  Answer get(const std::string& path) {
    std::vector<unsigned char> reply;
    dtpCurlWrapperWithAuthentication request(path, "kZOLTErrorInRestapiCall", "rest get");
    request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
    Answer answer;
    answer.ok = request.perform();
    answer.body.assign(reply.begin(), reply.end());
    return answer;
  }
  Answer upload(const std::string& path, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> reply;
    dtpCurlWrapperWithAuthentication request("/IntegrationAPI/fileupload", "kZOLTErrorInRestapiCall", "upload");
    request.addFormField("path", path);
    request.addFormFile("data", data);
    // The form is attached after both parts have been added. The logon test relies on their order,
    // path first and data last.
    request.attachForm();
    request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
    Answer answer;
    answer.ok = request.perform();
    answer.body.assign(reply.begin(), reply.end());
    return answer;
  }

  // error 0 is SOAP_OK. fault is filled only when the call failed, and firstContextID only when it
  // succeeded with a first entry, so an empty list and a missing reply both leave it empty.
  struct SoapAnswer {
    int error = 0;
    int attempts = 0;
    std::string fault;
    std::string firstContextID;
  };
  // A ContextWS call in the calling order of every service client.
  SoapAnswer contextList(const std::string& user = "admin", std::string password = "admin") {
    SoapAnswer answer;
    ContextWSSoapBinding binding;
    getEndpoint(binding.endpoint, dtpDBInterface::getInstance().getConnection(), binding.soap, "getContextList", L"");
    context__UserDetail detail;
    // The defaults come before the fields are set, because soap_default would clear pointers
    // assigned earlier.
    detail.soap_default(binding.soap);
    // The request holds pointers to the strings, not copies. name and password therefore live in
    // this function until the last attempt is over, as each retry serialises them again.
    std::string name = user;
    detail.userName = &name;
    detail.password = &password;
    context__ContextDetailArray* reply = nullptr;
    SoapRetryCounter counter;
    // Success leaves by the break. After a failure the counter judges from the soap context
    // whether to go round again, so attempts counts calls sent: 2 for one 503 followed by an
    // answer, 1 for a 401.
    do {
      ++answer.attempts;
      if (binding.getContextList(&detail, reply) == SOAP_OK) break;
    } while (counter.retry(binding.soap));
    // Everything is copied into answer here, since the binding and its soap context end with this
    // function.
    answer.error = binding.soap->error;
    if (answer.error)
      answer.fault = getSoapFaultText(binding.soap);
    else if (reply && !reply->value.empty() && reply->value[0])
      answer.firstContextID = reply->value[0]->id;
    return answer;
  }

  ZoltTestCertificates certificates;
  std::unique_ptr<ZoltTestServer> own;
};

}  // namespace

TEST_F(StandInServerTransportTest, LogonRestGetAndUploadOverHttpAndHttps) {
  struct Case {
    const char* name;
    Transport transport;
  } cases[] = {{"http", Transport::Http}, {"https, test CA trusted", Transport::TrustedHttps}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startServiceLog();
    startServer(c.transport);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with that prefix.
    ASSERT_EQ(server->baseUrl().rfind(c.transport == Transport::Http ? "http://" : "https://", 0), 0u);

    // Callers hand the password over in the base64 form it is kept in.
    ASSERT_TRUE(logon(L"admin", base64Encode("admin", 5))) << logText();
    EXPECT_TRUE(dtpDBInterface::getInstance().isConnected());
    EXPECT_EQ(calls("AuthenticationWS"), 1u);
    EXPECT_EQ(calls("ConvWS"), 1u);

    server->clearRequests();
    Answer values = get("/restapi/sample/values.xml");
    EXPECT_TRUE(values.ok) << logText();
    EXPECT_NE(values.body.find("Hello from the stand-in server"), std::string::npos) << values.body;

    // The zero byte, the line break and 0xff would expose an upload that is cut at a terminator or
    // altered as text.
    std::vector<unsigned char> data = {'P', 'K', 0, 3, 4, '\r', '\n', 0xff};
    Answer uploaded = upload("/zolt/assets/doc.zip", data);
    EXPECT_TRUE(uploaded.ok) << uploaded.body;
    EXPECT_EQ(uploaded.body, "OK\n");

    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/restapi/sample/values.xml");
    EXPECT_EQ(requests[0].header("Authorization").rfind("Basic ", 0), 0u) << requests[0].header("Authorization");
    EXPECT_TRUE(requests[0].body.empty());

    const auto& post = requests[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/IntegrationAPI/fileupload");
    EXPECT_FALSE(post.header("Authorization").empty());
    std::string type = post.header("Content-Type");
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    // In the body each boundary line starts with two more dashes than the header's value, and the
    // closing one also ends in two.
    std::string boundary = "--" + type.substr(type.find('=') + 1);
    EXPECT_EQ(count(post.body, boundary), 3u);  // two parts and the end
    EXPECT_NE(post.body.find("name=\"path\"\r\n\r\n/zolt/assets/doc.zip\r\n"), std::string::npos);
    EXPECT_NE(post.body.find("name=\"data\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                             std::string(data.begin(), data.end()) + "\r\n" + boundary + "--"),
              std::string::npos);
    // The password never travels in the clear outside the Authorization header.
    EXPECT_EQ(post.body.find("admin"), std::string::npos);
    EXPECT_EQ(post.body.find("YWRtaW4"), std::string::npos);

    // A wrong password is refused by the server and reported as a failure.
    dtpDBInterface::getInstance().setConnection(std::make_unique<dtpDBConnection>(
        serverURL(), L"admin", base64Encode("wrong", 5), L"", 0, L"", ""));
    EXPECT_FALSE(get("/restapi/sample/values.xml").ok);

    // The next case starts from nothing: its server has another address, so the kept connection
    // and the services must not carry over.
    own.reset();
    server = nullptr;
    dtpDBInterface::resetForTesting();
    resetServices();
  }
}

TEST_F(StandInServerTransportTest, UntrustedCertificateFailsWithTheReasonLogged) {
  startLog({{"ssl", "debug"}, {"trace", "finest"}});
  setPreferences(0);
  startServer(Transport::UntrustedHttps);

  EXPECT_FALSE(logon());
  EXPECT_FALSE(dtpDBInterface::getInstance().isConnected());

  // The refused logon left no connection, so one is set by hand. The REST call then gets as far as
  // the handshake and is tested separately from the logon.
  connect(server->baseUrl(), {}, "admin");
  EXPECT_FALSE(get("/restapi/sample/values.xml").ok);
  EXPECT_TRUE(server->requests().empty()) << "nothing may be sent before the peer is verified";

  std::string text = logText();
  EXPECT_NE(text.find("SSL Verify error with certificate at depth"), std::string::npos) << text;
  EXPECT_NE(text.find("certificate subject"), std::string::npos) << text;
}

TEST_F(StandInServerTransportTest, SoapCallRetriesAfter503AndHints401) {
  startLog({});
  setPreferences(5);
  startServer(Transport::Http);
  connect(server->baseUrl(), {}, "admin");

  struct Case {
    const char* name;
    int status;
    int attempts;
    bool succeeds;
  } cases[] = {
      {"503 once, then the answer", 503, 2, true},
      {"401 is not retried and asks for a new logon", 401, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->resetFailures();
    server->clearRequests();
    // The waits gathered in the previous case would otherwise count towards this one.
    waits.clear();
    server->failWithStatus("/IntegrationAPI/ContextWS", c.status);
    SoapAnswer answer = contextList();
    EXPECT_EQ(answer.attempts, c.attempts) << answer.fault;
    EXPECT_EQ(server->requestsTo("/IntegrationAPI/ContextWS").size(), static_cast<std::size_t>(c.attempts));
    // There is one wait fewer than there are attempts, each of 10: two attempts expect {10}, a
    // single attempt expects an empty list.
    EXPECT_EQ(waits, std::vector<int>(static_cast<std::size_t>(c.attempts - 1), 10));
    EXPECT_EQ(answer.error == SOAP_OK, c.succeeds) << answer.fault;
    if (c.succeeds) {
      EXPECT_EQ(answer.firstContextID, "EN");
    } else {
      EXPECT_NE(answer.fault.find("Please re-authenticate using \"Connect to DB...\""), std::string::npos)
          << answer.fault;
    }
  }
}

TEST_F(StandInServerTransportTest, LinksReachTheDesktopClientEscapedAndInOrder) {
  startLog({});
  std::string socket = (root / "client.sock").string();
  // startServer is not used, because the link socket has to be named before the server starts.
  own = std::make_unique<ZoltTestServer>();
  own->useLinkSocket(socket);
  ASSERT_TRUE(own->start()) << own->startError();
  server = own.get();
  dtpClientLinkTesting::setSocketPath(socket);

  EXPECT_TRUE(openObjectInClient(dtpZOLTObjectRef(L"P 1&id=2", L"Product"), dtpContextID(L"EN"),
                                 dtpWorkspaceID(L"Main")));
  EXPECT_TRUE(openObjectInClient(dtpZOLTObjectRef(L"A\u00e9", L"Asset"), dtpContextID(L"D=E"), dtpWorkspaceID(L"")));
  // The type is in lower case as the link's host but keeps its case in editor. A space becomes +,
  // while & and = are percent-escaped so they cannot split the query; é goes out as plain UTF-8.
  // The empty workspace drops its parameter altogether.
  EXPECT_EQ(server->links(2),
            (std::vector<std::string>{"zolt://product?contextid=EN&workspaceid=Main&editor=Product&id=P+1%26id%3D2",
                                      "zolt://asset?contextid=D%3DE&editor=Asset&id=A\xc3\xa9"}));
  // An empty reference sends nothing.
  EXPECT_FALSE(openObjectInClient(dtpZOLTObjectRef(L"", L"Product"), dtpContextID(L"EN"), dtpWorkspaceID(L"Main")));
  EXPECT_EQ(server->links().size(), 2u);
}
