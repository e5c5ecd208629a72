#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "ConnectionTestFixture.h"
#include "HostTesting.h"
#include "LoopbackHttpServer.h"
#include "OwnMountNamespace.h"
#include "SystemCAFolder.h"
#include "StandInServerTestFixture.h"
#include "dtpAttributeGroupInterface.h"
#include "dtpContextInterface.h"
#include "dtpConvInterface.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectTypeInterface.h"
#include "dtpReferenceTypeInterface.h"
#include "dtpTableTypeInterface.h"
#include "dtpTaskInterface.h"
#include "dtpVersionInterface.h"
#include "dtpCurlWrapperWithAuthentication.h"
#include "dtpObjectWriteInterface.h"
#include "dtpWorkspaceInterface.h"
#include "ContextReply.h"

// Every SOAP operation and every REST request makes its own connection (over
// HTTPS with a full handshake of its own) and ends it, whatever keep-alive the
// server offers; a request that went out is never sent again outside the
// retry count; the CA bundle and the server's certificate count from the next
// call. The loopback server shows the edge cases; the stand-in server counts
// the connections of the calls the services make.

namespace {

enum class Client { Soap, Rest };

const char* nameOf(Client client) { return client == Client::Soap ? "SOAP" : "REST"; }

class ConnectionPerCallTest : public ConnectionTestFixture {
 protected:
  void SetUp() override {
    ConnectionTestFixture::SetUp();
    startLog({});
    setPreferences(5);
  }

  // One call of the client's kind, as the services make it.
  static bool call(Client client) {
    const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
    if (client == Client::Soap) {
      auto contexts = getContextList(connection);
      return contexts->size() == 1 && (*contexts)[0].contextID.getID() == L"c1";
    }
    std::vector<unsigned char> reply;
    dtpCurlWrapperWithAuthentication request("/restapi/values", "kZOLTErrorInRestapiCall", "rest get");
    request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
    return request.perform() && std::string(reply.begin(), reply.end()) == "values";
  }
  static void queueAnswer(LoopbackHttpServer& server, Client client) {
    server.reply(200, client == Client::Soap ? kContextReply : "values");
  }
};

}  // namespace

// One table for both clients, both schemes and the ways a server treats the
// connection after its reply. A connection kept from an earlier call would
// show as fewer connections than calls, a resumed TLS session as a resumed
// handshake, and one that the server closes just as the next request arrives
// as a failed call.
TEST_F(ConnectionPerCallTest, EveryCallMakesAndEndsItsOwnConnection) {
  enum class Server { ClosesAfterEachReply, KeepsConnectionsAlive, ClosesKeptConnectionAtNextRequest };
  const struct {
    const char* name;
    Server server;
  } servers[] = {
      {"server closes after each reply", Server::ClosesAfterEachReply},
      {"server keeps connections alive", Server::KeepsConnectionsAlive},
      {"server closes a kept connection as the next request arrives", Server::ClosesKeptConnectionAtNextRequest},
  };
  TestCertificateAuthority authority{"zolt test CA"};
  TestCertificate certificate = authority.issueServerCertificate();
  writeFile(processFolder() / "cacerts.pem", authority.certificatePEM());
  constexpr int kCalls = 3;
  for (Client client : {Client::Soap, Client::Rest}) {
    for (bool https : {false, true}) {
      for (const auto& s : servers) {
        SCOPED_TRACE(std::string(nameOf(client)) + (https ? " over https, " : " over http, ") + s.name);
        LoopbackHttpServer server;
        if (s.server == Server::KeepsConnectionsAlive) server.keepConnectionsAlive();
        if (s.server == Server::ClosesKeptConnectionAtNextRequest) server.closeConnectionsAtTheirSecondRequest();
        ASSERT_TRUE(server.start(https ? &certificate : nullptr));
        connect(server.url(https ? "https" : "http"));
        for (int n = 0; n < kCalls; ++n) {
          queueAnswer(server, client);
          EXPECT_TRUE(call(client)) << "call " << n;
        }
        EXPECT_EQ(static_cast<int>(server.requests().size()), kCalls);
        EXPECT_EQ(server.connections(), kCalls);
        EXPECT_EQ(server.resumedHandshakes(), 0);
      }
    }
  }
}

// The server may have carried the request out before the connection went:
// sending it again could do it twice, though retries are allowed.
TEST_F(ConnectionPerCallTest, RequestLostWithItsConnectionIsNeverSentAgain) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.start());
  connect(server.url());
  server.dropConnection();
  queueAnswer(server, Client::Soap);
  EXPECT_FALSE(call(Client::Soap));
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.connections(), 1);
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(logText().find("Retrying ("), std::string::npos);
}

// --- TLS -----------------------------------------------------------------------

class CallTlsTest : public ConnectionPerCallTest {
 protected:
  std::filesystem::path bundle() const { return processFolder() / "cacerts.pem"; }

  TestCertificateAuthority authority{"zolt test CA"};
  TestCertificateAuthority stranger{"unknown CA"};
};

// The bundle is read for each call: what it trusts now decides.
TEST_F(CallTlsTest, ChangedBundleCountsFromTheNextCall) {
  for (Client client : {Client::Soap, Client::Rest}) {
    SCOPED_TRACE(nameOf(client));
    LoopbackHttpServer server;
    server.keepConnectionsAlive();
    TestCertificate certificate = authority.issueServerCertificate();
    ASSERT_TRUE(server.start(&certificate));
    writeFile(bundle(), authority.certificatePEM());
    connect(server.url("https"));
    queueAnswer(server, client);
    ASSERT_TRUE(call(client));

    // The bundle no longer holds the server's authority: refused before sending.
    writeFile(bundle(), stranger.certificatePEM());
    queueAnswer(server, client);
    EXPECT_FALSE(call(client));
    EXPECT_EQ(server.requests().size(), 1u);

    writeFile(bundle(), authority.certificatePEM());
    EXPECT_TRUE(call(client));
    EXPECT_EQ(server.requests().size(), 2u);
  }
}

TEST_F(CallTlsTest, NewServerCertificateIsVerifiedOnTheNextConnection) {
  struct Case {
    const char* name;
    bool trusted;
  } cases[] = {{"another certificate of the same authority", true}, {"a certificate of an unknown authority", false}};
  for (Client client : {Client::Soap, Client::Rest}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(nameOf(client)) + ": " + c.name);
      writeFile(bundle(), authority.certificatePEM());
      int port = 0;
      {
        LoopbackHttpServer first;
        first.keepConnectionsAlive();
        TestCertificate certificate = authority.issueServerCertificate();
        ASSERT_TRUE(first.start(&certificate));
        port = first.port();
        connect(first.url("https"));
        queueAnswer(first, client);
        ASSERT_TRUE(call(client));
      }
      // Another server on the same address, which knows nothing of the session.
      LoopbackHttpServer second;
      second.keepConnectionsAlive();
      TestCertificate certificate = (c.trusted ? authority : stranger).issueServerCertificate();
      ASSERT_TRUE(second.start(&certificate, port));
      queueAnswer(second, client);
      EXPECT_EQ(call(client), c.trusted);
      EXPECT_EQ(second.requests().size(), c.trusted ? 1u : 0u);
      EXPECT_EQ(second.resumedHandshakes(), 0);
    }
  }
}

// --- whom TLS trusts --------------------------------------------------------------

namespace {

std::unique_ptr<X509, void (*)(X509*)> readCertificate(const std::string& pem) {
  std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  return {PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free};
}

// Whether OpenSSL's default authorities (with SSL_CERT_FILE and SSL_CERT_DIR
// as set now, otherwise the system's) verify the certificate.
bool trustedBeyondTheBundle(const std::string& certificatePEM) {
  auto certificate = readCertificate(certificatePEM);
  std::unique_ptr<X509_STORE, void (*)(X509_STORE*)> store(X509_STORE_new(), X509_STORE_free);
  if (!certificate || !store || X509_STORE_set_default_paths(store.get()) != 1) return false;
  std::unique_ptr<X509_STORE_CTX, void (*)(X509_STORE_CTX*)> check(X509_STORE_CTX_new(), X509_STORE_CTX_free);
  return check && X509_STORE_CTX_init(check.get(), store.get(), certificate.get(), nullptr) == 1 &&
         X509_verify_cert(check.get()) == 1;
}


}  // namespace

// An authority that the environment names never stands in for the bundle.
TEST_F(CallTlsTest, NothingButTheBundleIsTrusted) {
  const std::filesystem::path folder = root / "authorities";
  const std::string file = caFolderHolding(folder, stranger.certificatePEM()).string();
  struct Case {
    const char* name;
    const char* variable;
    std::string value;
  } cases[] = {
      {"SSL_CERT_FILE names it", "SSL_CERT_FILE", file},
      {"SSL_CERT_DIR names a folder that holds it", "SSL_CERT_DIR", folder.string()},
  };
  for (Client client : {Client::Soap, Client::Rest}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(nameOf(client)) + ": " + c.name);
      LoopbackHttpServer server;
      TestCertificate certificate = stranger.issueServerCertificate();
      ASSERT_TRUE(server.start(&certificate));
      writeFile(bundle(), authority.certificatePEM());
      connect(server.url("https"));
      const char* saved = std::getenv(c.variable);
      const std::string savedValue = saved ? saved : "";
      setenv(c.variable, c.value.c_str(), 1);
      // The placed authority is one the TLS library would otherwise use.
      EXPECT_TRUE(trustedBeyondTheBundle(certificate.certificatePEM));
      queueAnswer(server, client);
      EXPECT_FALSE(call(client));
      EXPECT_TRUE(server.requests().empty());
      if (saved)
        setenv(c.variable, savedValue.c_str(), 1);
      else
        unsetenv(c.variable);
    }
  }
}

// Nor does an authority in the system's CA folder (/etc/ssl/certs), where
// libcurl and the TLS library look by default, as a child process with a
// mount namespace of its own sees it.
TEST_F(CallTlsTest, NothingInTheSystemsCAFolderIsTrusted) {
  const std::filesystem::path folder = root / "authorities";
  caFolderHolding(folder, stranger.certificatePEM());
  const std::string systemFolder = libcurlCAFolder();
  if (systemFolder.empty()) GTEST_SKIP() << "libcurl has no CA folder of its own";
  std::vector<std::pair<std::filesystem::path, std::string>> placed = {{folder, systemFolder}};
  std::error_code unknown;
  const std::filesystem::path openSslFolder = std::filesystem::canonical(X509_get_default_cert_dir(), unknown);
  if (!unknown && openSslFolder != std::filesystem::canonical(systemFolder, unknown))
    placed.emplace_back(folder, openSslFolder.string());

  writeFile(bundle(), authority.certificatePEM());
  for (Client client : {Client::Soap, Client::Rest}) {
    SCOPED_TRACE(nameOf(client));
    TestCertificate certificate = stranger.issueServerCertificate();
    // The server runs in the child too: a thread of this process could hold a
    // lock of the allocator as the child is made, and leave it locked there.
    const int outcome = inOwnMountNamespace(placed, [&] {
      // Only the system's folder counts, as on a machine that names no other.
      unsetenv("SSL_CERT_FILE");
      unsetenv("SSL_CERT_DIR");
      if (!trustedBeyondTheBundle(certificate.certificatePEM)) return 2;
      LoopbackHttpServer server;
      if (!server.start(&certificate)) return 4;
      connect(server.url("https"));
      queueAnswer(server, client);
      return call(client) || !server.requests().empty() ? 3 : 0;
    });
    if (outcome == kNoNamespace) GTEST_SKIP() << "no mount namespace for the system's CA folder";
    EXPECT_NE(outcome, 2) << "the system's CA folder did not hold the authority";
    EXPECT_NE(outcome, 4) << "the server did not start";
    EXPECT_EQ(outcome, 0) << "the request went out";
  }
}

// --- what the stand-in server sees -----------------------------------------------

class StandInConnectionTest : public StandInServerTestFixture {
 protected:
  void SetUp() override {
    StandInServerTestFixture::SetUp();
    startLog({});
    setPreferences(0);
    server->resetFailures();
    server->clearRequests();  // counts the connections from here on
  }
  // Callers hand the password over in the base64 form it is kept in.
  static std::unique_ptr<dtpDBConnection> account(const std::string& user, const std::string& password) {
    return std::make_unique<dtpDBConnection>(dtpZOLTStringUtils::fromUTF8(server->baseUrl()),
                                             dtpZOLTStringUtils::fromUTF8(user),
                                             base64Encode(password.data(), password.size()), L"", 0, L"", "");
  }
  // The SOAP services of the connection, the object retrieval and the eight
  // catalogue services, and two REST requests, as the services make them,
  // their caches emptied first.
  static void callAll() {
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
    dtpAttributeGroupInterface::resetForTesting();
    dtpConvInterface::resetForTesting();
    dtpObjectTypeInterface::resetForTesting();
    dtpReferenceTypeInterface::resetForTesting();
    dtpVersionInterface::resetForTesting();
    const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
    const dtpContextID en(L"EN");
    const dtpWorkspaceID main(L"Main");
    EXPECT_EQ(getContextList(connection)->size(), 2u);
    EXPECT_EQ(getWorkspaceList(connection)->size(), 3u);
    dtpObjectRetrievalInterface::getInstance().getObjectDetailList(
        {dtpObjectDetailRequest(main, en, dtpZOLTObjectRef(L"P-RAKE", L"Product"), en, L"", L"")});
    dtpAttributeGroupInterface::getInstance().getAttributeGroupDetail(dtpDB_ID(L"Sales"), en, main, true);
    dtpConvInterface::getInstance().getConvDetailList();
    dtpObjectTypeInterface::getInstance().getObjectTypeList({L"Tool"}, true);
    dtpReferenceTypeInterface::getInstance().getAssetReferenceTypeList(en);
    dtpTableTypeInterface::getInstance().getTableTypeList(en, main, L"");
    dtpTaskInterface::getInstance().getTaskList(L"VER-STD");
    dtpVersionInterface::getInstance().getMapping({L"VER-STD"});
    dtpObjectWriteDetail write;
    write.objectRef = dtpZOLTObjectRef(L"P-NONE", L"Product");
    dtpObjectWriteInterface::writeObject(write);
    for (int n = 0; n < 2; ++n) {
      std::vector<unsigned char> reply;
      dtpCurlWrapperWithAuthentication request("/restapi/sample/values.xml", "kZOLTErrorInRestapiCall", "rest get");
      request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
      EXPECT_TRUE(request.perform());
    }
  }
};

// The stand-in server keeps connections alive: each call still comes on its own.
TEST_F(StandInConnectionTest, EachServiceCallComesOnItsOwnConnection) {
  dtpDBInterface::getInstance().setConnection(account("admin", "admin"));
  const char* const services[] = {"ContextWS",     "WorkspaceWS",   "ObjectRetrievalWS", "AttributeGroupWS",
                                  "ConvWS",        "ObjectTypeWS",  "ReferenceTypeWS",   "TableTypeWS",
                                  "WfmWS",         "VersionWS",     "ObjectWriteWS"};
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    server->clearRequests();
    callAll();
    for (const char* service : services) {
      EXPECT_FALSE(server->requestsTo(std::string("/IntegrationAPI/") + service).empty()) << service;
    }
    EXPECT_EQ(server->requestsTo("/restapi/sample/values.xml").size(), 2u);
    EXPECT_EQ(server->connectionsAccepted(), static_cast<int>(server->requests().size()));
  }
}

// A write the server carried out before the connection dropped is not written
// again, whether or not retries are allowed, after another call or as the first.
TEST_F(StandInConnectionTest, WriteServedButUnansweredIsSentOnce) {
  const std::string path = "/IntegrationAPI/ObjectWriteWS";
  struct Case {
    const char* name;
    bool afterAnotherCall;
    int maxRetries;
  } cases[] = {
      {"after another call, no retries", true, 0},
      {"after another call, two retries", true, 2},
      {"first call, no retries", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setPreferences(c.maxRetries);
    dtpDBInterface::getInstance().setConnection(account("admin", "admin"));
    if (c.afterAnotherCall) {
      ASSERT_EQ(getContextList(dtpDBInterface::getInstance().getConnection())->size(), 2u);
    }
    server->clearRequests();
    server->dropAfterServing(path);
    zhost::testing::clearAlerts();
    waits.clear();
    const std::string before = logText();

    dtpObjectWriteDetail request;
    request.objectRef = dtpZOLTObjectRef(L"P-1", L"Product");
    request.name = L"Shirt";
    EXPECT_EQ(dtpObjectWriteInterface::writeObject(request).status, L"");

    EXPECT_EQ(server->requestsTo(path).size(), 1u);
    EXPECT_EQ(server->connectionsAccepted(), 1);
    EXPECT_EQ(zhost::testing::alerts().size(), 1u);
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(logText().find("Retrying (", before.size()), std::string::npos);
  }
}
