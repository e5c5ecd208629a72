/*
 * Checks the HTTP requests built from the current connection, and what their debug traffic leaves
 * in the log. For the request tests, connectWith() makes a connection current and get() or a
 * request object sends to a local server, which records what arrived. The debug tests mostly call
 * curlDebug() themselves with chosen pieces: without a DebugTraffic object each piece is treated
 * alone, with one the pieces are joined into messages before masking. Log checks compare only what
 * was added since an earlier reading, because the log grows throughout a test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ConnectionTestFixture.h"
#include "Http2TestServer.h"
#include "LoopbackHttpServer.h"
#include "SecretPieces.h"
#include "ZoltTestCertificates.h"
#include "dtpCurlWrapperWithAuthentication.h"

namespace {

class dtpCurlWrapperTest : public ConnectionTestFixture {
 protected:
  void SetUp() override {
    ConnectionTestFixture::SetUp();
    ASSERT_TRUE(server.start());
  }

  // Makes a connection current without a logon. The password is passed on as stored, so tests of
  // REST paths give it in base64; the proxy password is stored as base64 of "pw".
  void connectWith(const std::string& serverURL, const std::string& password, const std::string& token = {},
                   const std::wstring& proxyHost = L"", int proxyPort = 0) {
    auto connection = std::make_unique<dtpDBConnection>(dtpZOLTStringUtils::fromUTF8(serverURL), L"anna", password,
                                                        proxyHost, proxyPort, L"pu", base64Encode("pw", 2));
    // The token has to be set before the move below, which leaves this pointer empty.
    connection->accessToken = token;
    dtpDBInterface::getInstance().setConnection(std::move(connection));
  }

  // Builds, performs and returns the answer of one request.
  bool get(const std::string& path, std::vector<unsigned char>& reply) {
    dtpCurlWrapperWithAuthentication request(path, "0xa7a00kZOLTErrorInRestapiCall", "restGet");
    // The reply is appended to the caller's buffer, so a buffer used for a second request must be
    // cleared first.
    request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
    return request.perform();
  }

  static std::string text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }
  // Number of transfer times recorded so far, zero if there is none yet. Tests compare it with an
  // earlier reading rather than with a fixed number.
  static std::uint64_t transfers() {
    const auto& statistics = dtpPerformance::getStatistics();
    auto kind = statistics.find(2);
    if (kind == statistics.end()) return 0;
    auto entry = kind->second.find(L"Total transfer time");
    return entry == kind->second.end() ? 0 : entry->second.count;
  }

  LoopbackHttpServer server;
};

// The Basic header value for "user:password": "anna:pw" gives "Basic YW5uYTpwdw==".
std::string basic(const std::string& credentials) {
  return "Basic " + base64Encode(credentials.data(), credentials.size());
}

}  // namespace

TEST_F(dtpCurlWrapperTest, RequestsCarryTheConnection) {
  startLog({});
  std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  // The stored REST password is base64; bytes after a decoded zero are dropped.
  std::string storedRest = base64Encode("pw\0junk", 7);
  struct Case {
    const char* name;
    std::string serverURL, path, password, token;
    std::string requestLine, authorization;
  } cases[] = {
      {"rest with scheme", "http://" + hostPort, "/restapi/export?id=1", storedRest, "",
       "GET /restapi/export?id=1 HTTP/1.1", basic("anna:pw")},
      {"upload without scheme", hostPort, "/IntegrationAPI/fileupload", "plain", "",
       "GET /IntegrationAPI/fileupload HTTP/1.1", basic("anna:plain")},
      {"token wins", "http://" + hostPort, "/restapi/x", storedRest, "tok-5", "GET /restapi/x HTTP/1.1",
       "Bearer tok-5"},
      {"rest compared over eight characters", hostPort, "/restap/x", "c3RvcmVk", "", "GET /restap/x HTTP/1.1",
       basic("anna:c3RvcmVk")},
  };
  // A path is REST if its first eight characters are "/restapi". Its stored password is decoded
  // and cut at the zero byte, so storedRest is sent as "pw". "/restap/x" differs in the eighth
  // character, so "c3RvcmVk" goes out as it stands instead of being decoded to "stored". A token
  // replaces the password altogether.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply(200, "body-" + std::string(c.name));
    connectWith(c.serverURL, c.password, c.token);
    std::vector<unsigned char> reply;
    EXPECT_TRUE(get(c.path, reply));
    EXPECT_EQ(text(reply), "body-" + std::string(c.name));
    // The server keeps the requests of the earlier cases too; the last one belongs to this case.
    auto request = server.requests().back();
    EXPECT_EQ(request.requestLine(), c.requestLine);
    EXPECT_EQ(request.header("Authorization"), c.authorization);
  }
}

TEST_F(dtpCurlWrapperTest, ProxyOnlyForPasswordLogons) {
  startLog({});
  LoopbackHttpServer proxy;
  ASSERT_TRUE(proxy.start());
  // Names under .invalid never resolve, so a request to this host can only succeed through the
  // proxy.
  std::string target = "http://zolt.invalid:8080";
  // With a token the proxy is not used: the request goes straight to the server.
  connectWith("http://127.0.0.1:" + std::to_string(server.port()), "p", "tok", L"127.0.0.1", proxy.port());
  std::vector<unsigned char> reply;
  EXPECT_TRUE(get("/restapi/a", reply));
  EXPECT_EQ(proxy.connections(), 0);
  EXPECT_EQ(server.requests().size(), 1u);
  // Without one it goes through the proxy with its credentials.
  connectWith(target, "p", "", L"127.0.0.1", proxy.port());
  // Replies are served in the order they are queued: the challenge answers the first request, and
  // "via proxy" the one libcurl repeats with credentials.
  proxy.reply(407, "", "Proxy-Authenticate: Basic realm=\"p\"\r\n");
  proxy.reply(200, "via proxy");
  reply.clear();
  EXPECT_TRUE(get("/IntegrationAPI/b", reply));
  EXPECT_EQ(text(reply), "via proxy");
  auto requests = proxy.requests();
  ASSERT_FALSE(requests.empty());
  // A plain HTTP request to a proxy names the full URL in its request line, which shows that the
  // proxy was addressed as one.
  EXPECT_EQ(requests.back().requestLine(), "GET http://zolt.invalid:8080/IntegrationAPI/b HTTP/1.1");
  EXPECT_EQ(requests.back().header("Proxy-Authorization"), basic("pu:pw"));
  // The upload path is not REST, so the password "p" is sent without decoding, while the proxy
  // password was decoded to "pw".
  EXPECT_EQ(requests.back().header("Authorization"), basic("anna:p"));
}

TEST_F(dtpCurlWrapperTest, ErrorAnswersAndRefusedConnections) {
  startLog({});
  connectWith(server.url(), "p");
  server.reply(404, "not here");
  std::uint64_t before = transfers();
  std::vector<unsigned char> reply;
  EXPECT_FALSE(get("/restapi/missing", reply));
  // The body of an error answer still reaches the caller, although perform() reports failure.
  EXPECT_EQ(text(reply), "not here");
  // A 404 is a completed transfer and is counted. The refused connection further down is not, so
  // the count stays at before + 1.
  EXPECT_EQ(transfers(), before + 1);
  std::string log = logText();
  EXPECT_EQ(count(log, "curl response: 404"), 1u);
  // An HTTP error status is logged as a response, not as a libcurl error; that line is kept for
  // requests without an answer.
  EXPECT_EQ(count(log, "curl error"), 0u);

  server.stop();
  connectWith(server.url(), "p");
  reply.clear();
  EXPECT_FALSE(get("/restapi/x", reply));
  EXPECT_EQ(transfers(), before + 1);
  log = logText();
  // Code 7 is CURLE_COULDNT_CONNECT. The entry checked next joins the message key that get()
  // passed in with libcurl's own text.
  EXPECT_EQ(count(log, "curl error: code:7 - Couldn't connect to server"), 1u);
  EXPECT_EQ(count(log, "0xa7a00kZOLTErrorInRestapiCall [Couldn't connect to server]"), 1u);
}

TEST_F(dtpCurlWrapperTest, HttpsVerifiesAgainstTheBundle) {
  startLog({});
  TestCertificateAuthority authority("zolt test CA"), stranger("unknown CA");
  for (bool trusted : {true, false}) {
    SCOPED_TRACE(trusted);
    LoopbackHttpServer tls;
    // The bundle written below always holds the first authority. Only the issuer of the server's
    // certificate changes, so verification alone decides the outcome.
    TestCertificate certificate = (trusted ? authority : stranger).issueServerCertificate();
    ASSERT_TRUE(tls.start(&certificate));
    tls.reply(200, "secure");
    writeFile(processFolder() / "cacerts.pem", authority.certificatePEM());
    connectWith(tls.url("https"), base64Encode("pw", 2));
    std::vector<unsigned char> reply;
    EXPECT_EQ(get("/restapi/s", reply), trusted);
    EXPECT_EQ(text(reply), trusted ? "secure" : "");
    // With an unknown issuer the handshake fails before any request is sent, so neither the path
    // nor the credentials reach that server.
    EXPECT_EQ(tls.requests().size(), trusted ? 1u : 0u);
  }
  // The requests never rewrite the bundle.
  EXPECT_EQ(readFile(processFolder() / "cacerts.pem"), authority.certificatePEM());
}

TEST_F(dtpCurlWrapperTest, MultipartFormSentOnce) {
  startLog({});
  connectWith(server.url(), "p");
  // The zero byte in the middle shows that a file part is sent by its length and not as a C
  // string.
  std::vector<unsigned char> file = {'P', 'K', 0, 1, 2};
  std::vector<unsigned char> reply;
  {
    dtpCurlWrapperWithAuthentication request("/IntegrationAPI/fileupload", "key", "upload");
    request.addFormField("objectID", std::wstring(L"\u00c4-1"));
    // All 11 bytes are handed over, but a text field ends at its first zero, so the body must hold
    // just "doc".
    request.addFormField("name", std::string("doc\0ignored", 11));
    request.addFormFile("file", file);
    request.attachForm();
    // The second call must change nothing. Attaching the parts again would raise the boundary
    // count below above four.
    request.attachForm();
    request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
    EXPECT_TRUE(request.perform());
  }
  auto request = server.requests().back();
  EXPECT_EQ(request.requestLine(), "POST /IntegrationAPI/fileupload HTTP/1.1");
  std::string type = request.header("Content-Type");
  ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
  // In the body each boundary line starts with two more dashes than the header's boundary value.
  std::string boundary = "--" + type.substr(type.find('=') + 1);
  EXPECT_EQ(count(request.body, boundary), 4u);  // three parts and the end
  EXPECT_NE(request.body.find("Content-Disposition: form-data; name=\"objectID\"\r\n\r\n\xc3\x84-1\r\n"),
            std::string::npos);
  EXPECT_NE(request.body.find("name=\"name\"\r\n\r\ndoc\r\n"), std::string::npos);
  EXPECT_NE(request.body.find("Content-Disposition: form-data; name=\"file\"\r\n"
                              "Content-Type: application/octet-stream\r\n\r\n" + std::string("PK\0\1\2", 5) + "\r\n"),
            std::string::npos);
  // Without a filename parameter the file part differs from a text field only by its content type.
  EXPECT_EQ(request.body.find("filename"), std::string::npos);
}

TEST_F(dtpCurlWrapperTest, PostBodyAndHeadersInReply) {
  startLog({});
  connectWith(server.url(), "p", "tok");
  std::string body = "{\"query\":1}";
  std::vector<unsigned char> reply;
  server.reply(200, "ok");
  {
    dtpCurlWrapperWithAuthentication request("/restapi/q", "key", "post");
    request.setPostBody(body);
    // The headers go through the same write callback as the body, so the reply starts with the
    // status line and ends with "ok".
    request.includeHeaders();
    request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
    EXPECT_TRUE(request.perform());
  }
  EXPECT_EQ(server.requests().back().body, body);
  EXPECT_EQ(server.requests().back().requestLine(), "POST /restapi/q HTTP/1.1");
  EXPECT_EQ(text(reply).rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_EQ(text(reply).substr(text(reply).size() - 2), "ok");
}

TEST_F(dtpCurlWrapperTest, DebugTrafficIsMasked) {
  startLog({{"CurlWrapper", "debug"}});
  // Credential headers lose only their value and keep their name. A body that names a credential
  // is replaced as a whole by a marker for what it holds. The name is also recognised with its
  // underscore escaped, as %5F or %5f, but not as the tail of a longer name: errorcode and
  // postcode stay readable.
  struct Case {
    curl_infotype type;
    std::string data, logged;
  } cases[] = {
      {CURLINFO_HEADER_OUT, "GET /restapi/x HTTP/1.1\r\nAuthorization: Bearer eyJ.a.b\r\nAccept: */*\r\n",
       "=> Send header GET /restapi/x HTTP/1.1\r\nAuthorization: ######\r\nAccept: */*"},
      {CURLINFO_HEADER_OUT,
       "GET http://h/x HTTP/1.1\r\nAuthorization: Basic YW5uYTpwdw==\r\nProxy-Authorization: Basic cHU6cHc=\r\n",
       "=> Send header GET http://h/x HTTP/1.1\r\nAuthorization: ######\r\nProxy-Authorization: ######"},
      {CURLINFO_HEADER_OUT, "GET /restapi/x HTTP/1.1\r\nCookie: JSESSIONID=fK1; lang=en\r\nAccept: */*\r\n",
       "=> Send header GET /restapi/x HTTP/1.1\r\nCookie: ######\r\nAccept: */*"},
      {CURLINFO_HEADER_IN, "HTTP/1.1 200 OK\r\nSet-Cookie: JSESSIONID=fK2; Path=/; HttpOnly\r\nset-cookie: lb=fK3\r\n",
       "<= Recv header HTTP/1.1 200 OK\r\nSet-Cookie: ######\r\nset-cookie: ######"},
      {CURLINFO_DATA_OUT, "grant_type=authorization_code&code=abc&redirect_uri=x", "=> Send data ### AUTHORIZATION CODE ###"},
      {CURLINFO_DATA_OUT, "code=abc&grant_type=authorization_code", "=> Send data ### AUTHORIZATION CODE ###"},
      {CURLINFO_DATA_OUT, "grant_type=refresh_token&refresh_token=r1", "=> Send data ### TOKEN REQUEST ###"},
      {CURLINFO_DATA_IN, "{\"access_token\" : \"t\",\"expires_in\":300}", "<= Recv data ### ACCESS TOKEN ###"},
      {CURLINFO_DATA_IN, "{\"refresh_token\":\"r\"}", "<= Recv data ### ACCESS TOKEN ###"},
      {CURLINFO_DATA_IN, "{\"status\":\"done\"}", "<= Recv data {\"status\":\"done\"}"},
      // A piece that ends right after a name, as a cut body does.
      {CURLINFO_DATA_IN, "{\"status\":\"done\",\"id_token\"", "<= Recv data {\"status\":\"done\",\"id_token\""},
      {CURLINFO_TEXT, "Connected to h\n", "== Info: Connected to h"},
      // Form-encoded: a token answer, and requests a refusal page may echo.
      {CURLINFO_DATA_IN, "access_token=fA1&token_type=Bearer&expires_in=300", "<= Recv data ### ACCESS TOKEN ###"},
      {CURLINFO_DATA_IN, "scope=openid&id_token=fI1", "<= Recv data ### ACCESS TOKEN ###"},
      {CURLINFO_DATA_IN, "Internal error: access%5Ftoken=fE1", "<= Recv data ### ACCESS TOKEN ###"},
      {CURLINFO_DATA_IN, "Bad request: code=fC1&redirect_uri=x", "<= Recv data ### AUTHORIZATION CODE ###"},
      {CURLINFO_DATA_OUT, "client_id=indesign&code_verifier=fV1", "=> Send data ### TOKEN REQUEST ###"},
      {CURLINFO_DATA_OUT, "username=anna&password=fP1", "=> Send data ### TOKEN REQUEST ###"},
      {CURLINFO_DATA_OUT, "client_id=indesign&client%5Fsecret=fS1", "=> Send data ### TOKEN REQUEST ###"},
      {CURLINFO_DATA_OUT, "client_id=indesign&client%5fsecret=fS1", "=> Send data ### TOKEN REQUEST ###"},
      // Names that only end in one of them are no credentials.
      {CURLINFO_DATA_IN, "error=invalid&errorcode=17&postcode=12345&new_password_required=no",
       "<= Recv data error=invalid&errorcode=17&postcode=12345&new_password_required=no"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    std::string before = logText();
    std::string data = c.data;
    // The null last argument means no DebugTraffic, so the piece is masked and logged at once. The
    // return value must be 0, as libcurl expects of a debug callback.
    EXPECT_EQ(dtpCurlWrapper::curlDebug(nullptr, c.type, data.data(), data.size(), nullptr), 0);
    std::string added = logText().substr(before.size());
    EXPECT_NE(added.find(c.logged), std::string::npos) << added;
  }
  std::string all = logText();
  // The cases above prove that the masked text is present; this search proves that the original
  // value does not stand in the log beside it.
  for (const char* secret :
       {"eyJ.a.b", "YW5uYTpwdw==", "cHU6cHc=", "code=abc", "r1", "\"t\"", "fA1", "fI1", "fE1", "fC1", "fV1", "fP1", "fS1",
        "fK1", "fK2", "fK3"})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  std::string before = logText();
  std::string ignored = "x";
  // CURLINFO_END is not one of the kinds of traffic, so the callback must log nothing for it.
  dtpCurlWrapper::curlDebug(nullptr, CURLINFO_END, ignored.data(), 1, nullptr);
  EXPECT_EQ(logText(), before);
}

namespace {

// The first window of the secret (16 characters, every 8th) that the text holds.
std::string leakedPiece(const std::string& text, const std::string& secret) {
  // Windows start at 0, 8, 16 and so on, so a leaked run of 23 characters or more always holds a
  // whole one. Adding 16 to the position, rather than taking it from the size, keeps a secret
  // shorter than 16 from underflowing.
  for (std::size_t at = 0; at + 16 <= secret.size(); at += 8)
    if (text.find(secret.substr(at, 16)) != std::string::npos) return secret.substr(at, 16);
  return {};
}

}  // namespace

// libcurl hands the debug callback its traffic in pieces of its buffers' sizes
// (a long header block goes on as data over TLS): the pieces after the one that
// names a token held the rest of it. Each message is masked whole.
TEST_F(dtpCurlWrapperTest, DebugTrafficIsMaskedWholeHoweverItIsCut) {
  startLog({{"CurlWrapper", "debug"}});
  const std::string access = secretText('A', 40 * 1024), refresh = secretText('R', 100 * 1024);
  struct Piece {
    curl_infotype type;
    std::string data;
    std::size_t size;  // pieces of at most this size
  };
  // The secret is held by reference, so access and refresh must outlive the table. The pieces
  // carry copies.
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    const std::string& secret;
    std::string logged;
  } cases[] = {
      {"bearer header of 40 KB, its end sent on as data",
       {{CURLINFO_HEADER_OUT, "GET /restapi/x HTTP/1.1\r\nAuthorization: Bearer " + access.substr(0, 16000), 16384},
        {CURLINFO_DATA_OUT, access.substr(16000) + "\r\nAccept: */*\r\n\r\n", 16384}},
       access,
       "Authorization: ######\r\nAccept: */*"},
      {"token answer in 16 KB pieces",
       {{CURLINFO_HEADER_IN, "HTTP/1.1 200 OK\r\n", 100},
        {CURLINFO_HEADER_IN, "\r\n", 100},
        {CURLINFO_DATA_IN, "{\"access_token\":\"" + access + "\",\"refresh_token\":\"" + refresh + "\"}", 16384}},
       access,
       "<= Recv data ### ACCESS TOKEN ###"},
      {"member name cut in two",
       {{CURLINFO_DATA_IN, "{\"scope\":\"openid\",\"refresh_to", 1000},
        {CURLINFO_DATA_IN, "ken\":\"" + refresh + "\"}", 1000}},
       refresh,
       "<= Recv data ### ACCESS TOKEN ###"},
      {"refresh request body in pieces",
       {{CURLINFO_HEADER_OUT, "POST /auth/token HTTP/1.1\r\nContent-Length: 1\r\n\r\n", 100},
        {CURLINFO_DATA_OUT, "grant_type=refresh_token&refresh_token=" + refresh + "&client_id=indesign", 4096}},
       refresh,
       "=> Send data ### TOKEN REQUEST ###"},
      {"form-encoded token answer to a failed request, its name cut in two",
       {{CURLINFO_HEADER_IN, "HTTP/1.1 500 Internal Server Error\r\n\r\n", 100},
        {CURLINFO_DATA_IN, "expires_in=300&access_to", 1000},
        {CURLINFO_DATA_IN, "ken=" + access + "&token_type=Bearer", 16384}},
       access,
       "<= Recv data ### ACCESS TOKEN ###"},
      // The interim answer's blank line ends the header block: the final
      // answer's header lines are logged with its body.
      {"token answer after an interim answer, with a cookie",
       {{CURLINFO_HEADER_IN, "HTTP/1.1 100 Continue\r\n\r\n", 100},
        {CURLINFO_HEADER_IN, "HTTP/1.1 200 OK\r\nSet-Cookie: s=fK9\r\n\r\n", 100},
        {CURLINFO_DATA_IN, "{\"access_token\":\"" + access + "\"}", 16384}},
       access,
       "<= Recv data ### ACCESS TOKEN ###"},
      {"refusal naming the token escaped",
       {{CURLINFO_DATA_IN, "{\"error\":\"invalid_grant\",\"access\\u005ftoken\":\"" + access.substr(0, 64) + "\"}",
         4096}},
       access,
       "<= Recv data ### ACCESS TOKEN ###"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = logText().size();
    {
      // The object must be gone before the log is read: the last message has no later piece that
      // would mark its end.
      dtpCurlWrapper::DebugTraffic traffic;
      for (const Piece& piece : c.pieces)
        for (std::size_t at = 0; at < piece.data.size(); at += piece.size) {
          // In the bearer case the header piece fits in one call. The other 24960 token characters
          // and the 17 that follow them go out as data in calls of 16384 and 8593 bytes, the
          // second of which names no credential at all.
          std::string part = piece.data.substr(at, piece.size);
          dtpCurlWrapper::curlDebug(nullptr, piece.type, part.data(), part.size(), &traffic);
        }
    }  // logged as it goes
    const std::string added = logText().substr(before);
    EXPECT_NE(added.find(c.logged), std::string::npos) << added.substr(0, 2000);
    // The marker alone is not enough: a rest of the token logged in a later entry would still be
    // found here.
    EXPECT_EQ(leakedPiece(added, c.secret), "");
  }
}

// Info lines stand where they came between the messages, each message (its
// header block, its body) at the place its first byte came: held back until
// the messages were logged, they all came before the headers they stood
// between. An Info line inside a header block follows the block.
TEST_F(dtpCurlWrapperTest, TheTrafficIsLoggedInTheOrderItCame) {
  startLog({{"CurlWrapper", "debug"}});
  struct Piece {
    curl_infotype type;
    std::string data;
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    // In the interim case the status line of the final answer is expected under "Recv data",
    // because the blank line of the 100 answer has already closed the header block of that
    // direction.
    std::vector<std::string> logged;  // in this order
  } cases[] = {
      {"a post and its answer",
       {{CURLINFO_TEXT, "Connected to h (127.0.0.1) port 80\n"},
        {CURLINFO_HEADER_OUT, "POST /restapi/q HTTP/1.1\r\nHost: h\r\n\r\n"},
        {CURLINFO_DATA_OUT, "a=1"},
        {CURLINFO_TEXT, "upload completely sent off: 3 bytes\n"},
        {CURLINFO_HEADER_IN, "HTTP/1.1 200 OK\r\n"},
        {CURLINFO_TEXT, "Mark bundle as not supporting multiuse\n"},
        {CURLINFO_HEADER_IN, "Content-Length: 2\r\n"},
        {CURLINFO_HEADER_IN, "\r\n"},
        {CURLINFO_DATA_IN, "ok"},
        {CURLINFO_TEXT, "Connection #0 to host h left intact\n"}},
       {"== Info: Connected to h", "=> Send header POST /restapi/q", "=> Send data a=1",
        "== Info: upload completely sent off", "<= Recv header HTTP/1.1 200 OK\r\nContent-Length: 2",
        "== Info: Mark bundle", "<= Recv data ok", "== Info: Connection #0 to host h left intact"}},
      {"an interim answer before the body is sent",
       {{CURLINFO_HEADER_OUT, "POST /restapi/q HTTP/1.1\r\nExpect: 100-continue\r\n\r\n"},
        {CURLINFO_HEADER_IN, "HTTP/1.1 100 Continue\r\n"},
        {CURLINFO_HEADER_IN, "\r\n"},
        {CURLINFO_DATA_OUT, "a=2"},
        {CURLINFO_TEXT, "We are completely uploaded and fine\n"},
        {CURLINFO_HEADER_IN, "HTTP/1.1 200 OK\r\n"},
        {CURLINFO_HEADER_IN, "\r\n"},
        {CURLINFO_DATA_IN, "done"},
        {CURLINFO_SSL_DATA_IN, "tls"}},
       {"=> Send header POST", "<= Recv header HTTP/1.1 100 Continue", "=> Send data a=2",
        "== Info: We are completely uploaded", "<= Recv data HTTP/1.1 200 OK", "<= Recv SSL data tls"}},
      {"a second request after an answer",
       {{CURLINFO_HEADER_OUT, "GET /a HTTP/1.1\r\n\r\n"},
        {CURLINFO_HEADER_IN, "HTTP/1.1 401 Unauthorized\r\n\r\n"},
        {CURLINFO_TEXT, "Issue another request to this URL\n"},
        {CURLINFO_HEADER_OUT, "GET /b HTTP/1.1\r\n\r\n"},
        {CURLINFO_TEXT, "Closing connection\n"},
        {CURLINFO_HEADER_IN, "HTTP/1.1 200 OK\r\n\r\n"}},
       {"=> Send header GET /a", "<= Recv header HTTP/1.1 401", "== Info: Issue another request",
        "=> Send header GET /b", "== Info: Closing connection", "<= Recv header HTTP/1.1 200"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = logText().size();
    {
      dtpCurlWrapper::DebugTraffic traffic;
      for (const Piece& piece : c.pieces) {
        std::string data = piece.data;
        // Unlike the test above, each piece goes in whole, in the order listed, so the place of
        // its first byte is known.
        dtpCurlWrapper::curlDebug(nullptr, piece.type, data.data(), data.size(), &traffic);
      }
    }
    const std::string added = logText().substr(before);
    std::size_t at = 0;
    for (const std::string& line : c.logged) {
      // The search starts behind the previous hit, so a line that is logged too early is not found
      // and the case fails.
      const std::size_t found = added.find(line, at);
      ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << added;
      at = found + line.size();
    }
  }
}

// A message beyond the bytes kept of it says how much was left out, in an
// entry of its own after it: at the end of the message's entry the note was
// cut off with everything past the entry's 4095 bytes.
TEST_F(dtpCurlWrapperTest, WhatIsNotKeptOfAMessageIsSaidWhereItIsSeen) {
  startLog({{"CurlWrapper", "debug"}});
  // The limit is read from the class, so the test still sends exactly 1234 bytes too many if it
  // changes.
  const std::size_t kept = dtpCurlWrapper::DebugTraffic::kKeptBytes;
  struct Case {
    const char* name;
    // The long part is a body in the first case, sent as data after a finished header block. In
    // the second the header block itself never ends, so all its pieces are headers.
    curl_infotype first, rest;
    std::string head;
    const char* note;
  } cases[] = {
      {"a long reply", CURLINFO_HEADER_IN, CURLINFO_DATA_IN, "HTTP/1.1 200 OK\r\n\r\n",
       "<= Recv data [1234 bytes more, not logged]"},
      {"a long header block", CURLINFO_HEADER_OUT, CURLINFO_HEADER_OUT, "GET /x HTTP/1.1\r\nX-Long: ",
       "=> Send header [1234 bytes more, not logged]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = logText().size();
    {
      dtpCurlWrapper::DebugTraffic traffic;
      std::string head = c.head;
      dtpCurlWrapper::curlDebug(nullptr, c.first, head.data(), head.size(), &traffic);
      std::string piece(16 * 1024, 'x');
      // The head counts towards the total. For the long reply the note still says 1234, so the
      // limit covers the header block and the body together.
      for (std::size_t sent = head.size(); sent < kept + 1234; sent += piece.size()) {
        // Shortens the last piece to what is left; the loop then adds the shortened size and stops
        // at exactly kept + 1234 bytes.
        piece.resize(std::min(piece.size(), kept + 1234 - sent));
        dtpCurlWrapper::curlDebug(nullptr, c.rest, piece.data(), piece.size(), &traffic);
      }
      // An Info line after the long message gives the note something to stand before; a note
      // written only at the very end would come after it.
      std::string info = "Connection closed\n";
      dtpCurlWrapper::curlDebug(nullptr, CURLINFO_TEXT, info.data(), info.size(), &traffic);
    }
    const std::string added = logText().substr(before);
    const std::size_t note = added.find(c.note);
    ASSERT_NE(note, std::string::npos) << added.substr(0, 300) << " ... " << added.substr(added.size() - 300);
    EXPECT_LT(note, added.find("== Info: Connection closed"));
  }
}

// The same through libcurl: a 40 KB access token in the request, and a reply
// that carries it and a long refresh token, each in many pieces.
TEST_F(dtpCurlWrapperTest, LongTokensLeaveNoPieceInTheDebugLog) {
  startLog({{"CurlWrapper", "debug"}});
  const std::string access = secretText('A', 40 * 1024), refresh = secretText('R', 100 * 1024);
  // The access token belongs to the connection and so travels in the Authorization header; the
  // refresh token travels in the body, and the reply carries both.
  connectWith(server.url(), "p", access);
  const std::string request = "grant_type=refresh_token&refresh_token=" + refresh;
  server.reply(200, "{\"access_token\":\"" + access + "\",\"refresh_token\":\"" + refresh + "\"}");
  std::vector<unsigned char> reply;
  {
    dtpCurlWrapperWithAuthentication post("/restapi/q", "key", "post");
    post.setPostBody(request);
    post.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
    EXPECT_TRUE(post.perform());
  }
  ASSERT_EQ(server.requests().size(), 1u);
  // The server must receive both in full: masking applies to the log, never to what is sent.
  EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer " + access);
  EXPECT_EQ(server.requests()[0].body, request);
  const std::string log = logText();
  EXPECT_NE(log.find("Authorization: ######"), std::string::npos);
  EXPECT_NE(log.find("### ACCESS TOKEN ###"), std::string::npos);
  EXPECT_EQ(leakedPiece(log, access), "");
  EXPECT_EQ(leakedPiece(log, refresh), "");
}

// To an HTTPS server that offers HTTP/2, libcurl speaks it and writes the
// request's headers in lower case, in the header block and in one info line
// each ("h2h3 [authorization: ...]"): no piece of a token or a password may
// reach the log by either road.
TEST_F(dtpCurlWrapperTest, CredentialsStayOutOfTheDebugLogOverHttp2) {
  startLog({{"CurlWrapper", "debug"}});
  ZoltTestCertificates certificates;
  ASSERT_TRUE(certificates.create()) << certificates.error();
  const std::filesystem::path files = processFolder() / "served";
  std::filesystem::create_directories(files / "restapi");
  writeFile(files / "restapi" / "document", "the document");
  Http2TestServer h2;
  ASSERT_TRUE(h2.start(files.string(), certificates.serverKey(), certificates.serverCertificate())) << h2.error();
  // The test authority has to be in the bundle before the first request, or the HTTPS server would
  // not be accepted.
  writeFile(processFolder() / "cacerts.pem", readFile(certificates.caCertificate()));

  const std::string token = secretText('T', 4096), password = secretText('P', 40);
  const std::string credentials = "anna:" + password;
  // secrets lists each form in which a credential could appear: for Basic both the bare password
  // and the base64 of "anna:" with the password, which is what the header carries.
  struct Case {
    const char* name;
    std::string storedPassword, token;
    std::vector<std::string> secrets;
    const char* masked;
  } cases[] = {
      {"bearer", "", token, {token}, "authorization: ######"},
      {"basic", base64Encode(password.data(), password.size()), "",
       {password, base64Encode(credentials.data(), credentials.size())}, "authorization: ######"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = logText().size();
    connectWith(h2.url(""), c.storedPassword, c.token);
    std::vector<unsigned char> reply;
    EXPECT_TRUE(get("/restapi/document", reply));
    EXPECT_EQ(text(reply), "the document");
    const std::string log = logText().substr(before);
    // If the connection fell back to HTTP/1.1, the lower-case headers and their info lines would
    // not occur and the checks below would prove nothing.
    EXPECT_NE(log.find("HTTP/2 200"), std::string::npos) << "not spoken over HTTP/2";
    EXPECT_NE(log.find(c.masked), std::string::npos);
    for (const std::string& secret : c.secrets) EXPECT_EQ(leakedEighth(log, secret), "");
  }
}

TEST_F(dtpCurlWrapperTest, EscapeAndAppend) {
  // Only unreserved characters stay as they are. Others are escaped byte by byte from UTF-8, so
  // U+00E9 becomes the two escapes %C3%A9, and a space becomes %20, not a plus sign.
  struct Case {
    const wchar_t* text;
    const char* escaped;
  } cases[] = {{L"", ""}, {L"aZ09-._~", "aZ09-._~"}, {L"a b&c=d/e", "a%20b%26c%3Dd%2Fe"}, {L"\u00e9", "%C3%A9"}};
  for (const auto& c : cases) EXPECT_EQ(dtpCurlWrapper::escapeURL(c.text), c.escaped);

  std::vector<unsigned char> buffer = {'a'};
  char chunk[] = "bcd";
  // libcurl requires the callback to return the number of bytes it was given, here 1 * 3; another
  // number makes it abort the transfer.
  EXPECT_EQ(dtpCurlWrapper::appendToBuffer(chunk, 1, 3, &buffer), 3u);
  EXPECT_EQ(text(buffer), "abcd");
  // Without a buffer the bytes are dropped but reported as taken, so a reply nobody wants does not
  // fail the request.
  EXPECT_EQ(dtpCurlWrapper::appendToBuffer(chunk, 3, 1, nullptr), 3u);
}

// A reply arrives in pieces of up to 16 KB. Reserving room for each piece
// alone moved every byte received so far once per piece; the reply is now
// moved a few times whatever its length, with the same bytes.
TEST_F(dtpCurlWrapperTest, ALongReplyIsMovedAFewTimesNotOncePerPiece) {
  std::string piece(16 * 1024, '-');
  const int pieces = 256;
  // One byte stands in the buffer beforehand, to show that appending keeps what was there; the
  // pieces therefore start at offset 1.
  std::vector<unsigned char> reply = {'<'};
  int moves = 0;
  for (int n = 0; n < pieces; ++n) {
    // Marks the piece by its first character, a to z in turn: piece 27 starts with b. A lost or
    // swapped piece would show up below.
    piece.front() = static_cast<char>('a' + n % 26);
    const unsigned char* before = reply.data();
    ASSERT_EQ(dtpCurlWrapper::appendToBuffer(piece.data(), 1, piece.size(), &reply), piece.size());
    // A changed address means that the vector allocated new storage and moved the bytes received
    // so far.
    if (reply.data() != before) ++moves;
  }
  ASSERT_EQ(reply.size(), 1 + pieces * piece.size());
  EXPECT_EQ(reply.front(), '<');
  for (int n = 0; n < pieces; ++n) ASSERT_EQ(reply[1 + n * piece.size()], 'a' + n % 26) << n;
  // The other 16383 characters of each of the 256 pieces must still be the filler.
  EXPECT_EQ(std::count(reply.begin(), reply.end(), '-'), static_cast<long>(pieces * (piece.size() - 1)));
  // Doubling from 16 KB to 4 MB takes about eight moves, so 12 leaves some room, while one move
  // per piece would come to about 256.
  EXPECT_LE(moves, 12);
}
