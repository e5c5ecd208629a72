// The stand-in server over TLS, with a test CA made for the run.

#include "ZoltTestCertificates.h"
#include "ZoltTestServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class Tls : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    certificates = new ZoltTestCertificates;
    ASSERT_TRUE(certificates->create()) << certificates->error();
    server = new ZoltTestServer;
    server->useTls(certificates->serverCertificate(), certificates->serverKey(), certificates->caCertificate());
    ASSERT_TRUE(server->start()) << server->startError();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
    delete certificates;
    certificates = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(server && server->running()); }

  static ZoltTestCertificates* certificates;
  static ZoltTestServer* server;
};

ZoltTestCertificates* Tls::certificates = nullptr;
ZoltTestServer* Tls::server = nullptr;

size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

TEST_F(Tls, AnswersOverTlsWithTheTestCa) {
  EXPECT_EQ(server->baseUrl().rfind("https://127.0.0.1:", 0), 0u);
  auto reply = server->send("GET", "/restapi/sample/values.xml", {},
                            {{"Authorization", "Bearer stand-in-access-token"}});
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find("<values>"), std::string::npos);
  // The journal and the canned replies work through TLS as well.
  auto recorded = server->requestsTo("/restapi/sample/values.xml");
  EXPECT_FALSE(recorded.empty());
  server->failWithStatus("/IntegrationAPI/ContextWS", 503);
  EXPECT_EQ(server->soapCall("ContextWS", "<context:getContexts/>").status, 503);
}

TEST_F(Tls, LibcurlVerifiesThePeerAgainstTheTestCa) {
  struct Case {
    const char* what;
    bool withCa;
    CURLcode expected;
  };
  const Case cases[] = {
      {"test CA given", true, CURLE_OK},
      {"system CAs only", false, CURLE_PEER_FAILED_VERIFICATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    ASSERT_TRUE(curl);
    std::string url = server->baseUrl() + "/restapi/sample/values.xml", body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_USERPWD, "editor:zolt");
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    if (c.withCa)
      curl_easy_setopt(curl.get(), CURLOPT_CAINFO, server->caFile().c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    CURLcode result = curl_easy_perform(curl.get());
    // Older libcurl names the verification failure differently.
    if (!c.withCa && result == CURLE_SSL_CACERT)
      result = CURLE_PEER_FAILED_VERIFICATION;
    EXPECT_EQ(result, c.expected) << curl_easy_strerror(result);
    if (c.withCa) {
      long status = 0;
      curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
      EXPECT_EQ(status, 200);
      EXPECT_NE(body.find("<values>"), std::string::npos);
    }
  }
}

TEST_F(Tls, RefusesClientsThatDoNotSpeakTlsOrDoNotTrustIt) {
  ZoltTestCertificates other;
  ASSERT_TRUE(other.create()) << other.error();
  ZoltTestHttpConnection untrusting(server->port(), other.caCertificate());
  EXPECT_FALSE(untrusting.connected());
  EXPECT_NE(untrusting.error().find("certificate"), std::string::npos) << untrusting.error();

  ZoltTestHttpConnection plain(server->port());
  ASSERT_TRUE(plain.connected());
  plain.sendRaw("GET /restapi/sample/values.xml HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer stand-in-access-token\r\n\r\n");
  EXPECT_EQ(plain.readReply().status, 0);

  // The server goes on answering after the failed handshakes.
  ZoltTestHttpConnection trusting(server->port(), server->caFile());
  EXPECT_TRUE(trusting.connected()) << trusting.error();
}

TEST(TlsStart, UnusableCertificateFilesStopTheServer) {
  ZoltTestCertificates certificates;
  ASSERT_TRUE(certificates.create()) << certificates.error();
  struct Case {
    const char* what;
    std::string certificate, key;
  };
  const Case cases[] = {
      {"missing key", certificates.serverCertificate(), certificates.folder() + "/none.key"},
      {"key of another certificate", certificates.serverCertificate(), certificates.folder() + "/ca.key"},
      {"key given as certificate", certificates.serverKey(), certificates.serverKey()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZoltTestServer server;
    server.useTls(c.certificate, c.key, certificates.caCertificate());
    EXPECT_FALSE(server.start());
    EXPECT_FALSE(server.running());
  }
}

} // namespace
