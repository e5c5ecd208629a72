#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "ConnectionStamp.h"
#include "ConnectionTestFixture.h"
#include "HostTesting.h"
#include "LoopbackHttpServer.h"
#include "SoapWire.h"
#include "StandInServerTestFixture.h"
#include "dtpContextInterface.h"
#include "dtpCurlWrapperWithAuthentication.h"
#include "dtpInterfaceUtils.h"
#include "dtpObjectWriteInterface.h"
#include "dtpWorkspaceInterface.h"
#include "stdsoap2.h"
#include "ContextReply.h"

// Calls keep their connection and TLS client context for the next call while
// the settings stay; a kept connection that the server closed is replaced
// before the request goes out, and a request that went out is never sent
// again; a change of CA bundle or server certificate is never answered from
// what was verified before. The loopback server shows the edge cases; the
// stand-in server counts the connections of the calls the services make.

namespace {

enum class Client { Soap, Rest };

const char* nameOf(Client client) { return client == Client::Soap ? "SOAP" : "REST"; }

class KeptConnectionTest : public ConnectionTestFixture {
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

// The server may have carried the request out before the connection went:
// sending it again could do it twice.
TEST_F(KeptConnectionTest, RequestLostWithItsConnectionIsNeverSentAgain) {
  struct Case {
    const char* name;
    bool dropKept;  // the server drops the kept connection, else a new one
    int requests;
  } cases[] = {
      {"kept connection dropped after the request", true, 2},
      {"new connection dropped after the request", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dropKeptConnections();
    LoopbackHttpServer server;
    server.keepConnectionsAlive();
    ASSERT_TRUE(server.start());
    connect(server.url());
    if (c.dropKept) {
      queueAnswer(server, Client::Soap);
      ASSERT_TRUE(call(Client::Soap));
    }
    server.dropConnection();
    queueAnswer(server, Client::Soap);
    waits.clear();
    std::string before = logText();
    EXPECT_FALSE(call(Client::Soap));
    EXPECT_EQ(static_cast<int>(server.requests().size()), c.requests);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(logText().find("Retrying (", before.size()), std::string::npos);
  }
}

// Before a request is written, a kept connection is looked at without
// waiting: one the server closed, or that holds bytes nobody asked for, is
// closed so that the request goes out on a new one; a quiet one is used.
TEST_F(KeptConnectionTest, KeptConnectionIsLookedAtBeforeTheRequestGoesOut) {
  struct Case {
    const char* name;
    void (*server)(int peer);
    bool used;
  } cases[] = {
      {"quiet", [](int) {}, true},
      {"ended by the server", [](int peer) { ::shutdown(peer, SHUT_WR); }, false},
      {"shut down by the server", [](int peer) { ::shutdown(peer, SHUT_RDWR); }, false},
      {"stray bytes", [](int peer) { ASSERT_EQ(::write(peer, "HTTP", 4), 4); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    struct soap* soap = zoltSoapNewContext();
    ASSERT_NE(soap, nullptr);
    soap->socket = pair[0];
    soap->keep_alive = 1;
    c.server(pair[1]);
    beginSoapAttempt(soap);
    EXPECT_EQ(soap_valid_socket(soap->socket), c.used);
    if (soap_valid_socket(soap->socket)) ::close(soap->socket);
    soap->socket = SOAP_INVALID_SOCKET;
    zoltSoapFreeContext(soap);
    ::close(pair[1]);
  }
}

// --- TLS -----------------------------------------------------------------------

class KeptTlsTest : public KeptConnectionTest {
 protected:
  std::filesystem::path bundle() const { return processFolder() / "cacerts.pem"; }

  TestCertificateAuthority authority{"zolt test CA"};
  TestCertificateAuthority stranger{"unknown CA"};
};

TEST_F(KeptTlsTest, NewConnectionResumesTheSessionOfTheKeptTlsContext) {
  for (Client client : {Client::Soap, Client::Rest}) {
    SCOPED_TRACE(nameOf(client));
    dropKeptConnections();
    LoopbackHttpServer server;  // closes every connection after its reply
    TestCertificate certificate = authority.issueServerCertificate();
    ASSERT_TRUE(server.start(&certificate));
    writeFile(bundle(), authority.certificatePEM());
    connect(server.url("https"));
    for (int n = 0; n < 3; ++n) {
      queueAnswer(server, client);
      EXPECT_TRUE(call(client)) << n;
    }
    EXPECT_EQ(server.connections(), 3);
    EXPECT_EQ(server.resumedHandshakes(), 2);
  }
}

TEST_F(KeptTlsTest, ChangedBundleIsNeverAnsweredFromTheKeptConnection) {
  for (Client client : {Client::Soap, Client::Rest}) {
    SCOPED_TRACE(nameOf(client));
    dropKeptConnections();
    LoopbackHttpServer server;
    server.keepConnectionsAlive();
    TestCertificate certificate = authority.issueServerCertificate();
    ASSERT_TRUE(server.start(&certificate));
    writeFile(bundle(), authority.certificatePEM());
    connect(server.url("https"));
    queueAnswer(server, client);
    ASSERT_TRUE(call(client));
    queueAnswer(server, client);
    ASSERT_TRUE(call(client));
    EXPECT_EQ(server.connections(), 1);

    // The bundle no longer holds the server's authority: the next call makes a
    // new handshake, without the kept session, and is refused.
    writeFile(bundle(), stranger.certificatePEM());
    queueAnswer(server, client);
    EXPECT_FALSE(call(client));
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.connections(), 2);

    // Trusted again: a new, fully verified connection.
    writeFile(bundle(), authority.certificatePEM());
    EXPECT_TRUE(call(client));
    EXPECT_EQ(server.connections(), 3);
    EXPECT_EQ(server.resumedHandshakes(), 0);
  }
}

TEST_F(KeptTlsTest, NewServerCertificateIsVerifiedOnTheNextConnection) {
  struct Case {
    const char* name;
    bool trusted;
  } cases[] = {{"another certificate of the same authority", true}, {"a certificate of an unknown authority", false}};
  for (Client client : {Client::Soap, Client::Rest}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(nameOf(client)) + ": " + c.name);
      dropKeptConnections();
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
// as set now), or those of caFolder, verify the certificate.
bool trustedBeyondTheBundle(const std::string& certificatePEM, const std::string& caFolder) {
  auto certificate = readCertificate(certificatePEM);
  std::unique_ptr<X509_STORE, void (*)(X509_STORE*)> store(X509_STORE_new(), X509_STORE_free);
  if (!certificate || !store || X509_STORE_set_default_paths(store.get()) != 1) return false;
  if (!caFolder.empty() && X509_STORE_load_locations(store.get(), nullptr, caFolder.c_str()) != 1) return false;
  std::unique_ptr<X509_STORE_CTX, void (*)(X509_STORE_CTX*)> check(X509_STORE_CTX_new(), X509_STORE_CTX_free);
  return check && X509_STORE_CTX_init(check.get(), store.get(), certificate.get(), nullptr) == 1 &&
         X509_verify_cert(check.get()) == 1;
}

}  // namespace

// An authority that the environment or a CA folder names, as the system's
// /etc/ssl/certs does, never stands in for the bundle.
TEST_F(KeptTlsTest, NothingButTheBundleIsTrusted) {
  // A CA folder as OpenSSL reads one: each authority under the hash of its name.
  const std::filesystem::path folder = root / "authorities";
  std::filesystem::create_directories(folder);
  char hash[16];
  std::snprintf(hash, sizeof hash, "%08lx.0", X509_subject_name_hash(readCertificate(stranger.certificatePEM()).get()));
  writeFile(folder / hash, stranger.certificatePEM());
  const std::string file = (folder / hash).string();

  struct Case {
    const char* name;
    const char* variable;  // or the default CA folder of the requests
    std::string value;
  } cases[] = {
      {"SSL_CERT_FILE names it", "SSL_CERT_FILE", file},
      {"SSL_CERT_DIR names a folder that holds it", "SSL_CERT_DIR", folder.string()},
      {"the default CA folder holds it", nullptr, folder.string()},
  };
  for (Client client : {Client::Soap, Client::Rest}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(nameOf(client)) + ": " + c.name);
      dropKeptConnections();
      LoopbackHttpServer server;
      TestCertificate certificate = stranger.issueServerCertificate();
      ASSERT_TRUE(server.start(&certificate));
      writeFile(bundle(), authority.certificatePEM());
      connect(server.url("https"));
      if (c.variable)
        setenv(c.variable, c.value.c_str(), 1);
      else
        dtpCurlWrapperWithAuthentication::setDefaultCAFolderForTesting(c.value);
      // The placed authority is one the TLS library would otherwise use.
      EXPECT_TRUE(trustedBeyondTheBundle(certificate.certificatePEM, c.variable ? "" : c.value));
      queueAnswer(server, client);
      EXPECT_FALSE(call(client));
      EXPECT_TRUE(server.requests().empty());
      unsetenv("SSL_CERT_FILE");
      unsetenv("SSL_CERT_DIR");
      dtpCurlWrapperWithAuthentication::setDefaultCAFolderForTesting({});
    }
  }
}

// --- what the stand-in server sees -----------------------------------------------

class KeptStandInConnectionTest : public StandInServerTestFixture {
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
  // Two SOAP services and two REST requests, as the services make them.
  static void callAll() {
    const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
    EXPECT_EQ(getContextList(connection)->size(), 2u);
    EXPECT_EQ(getWorkspaceList(connection)->size(), 3u);
    for (int n = 0; n < 2; ++n) {
      std::vector<unsigned char> reply;
      dtpCurlWrapperWithAuthentication request("/restapi/sample/values.xml", "kZOLTErrorInRestapiCall", "rest get");
      request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
      EXPECT_TRUE(request.perform());
    }
  }
};

TEST_F(KeptStandInConnectionTest, ConnectionsLastUntilServerOrCredentialsChange) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<dtpDBConnection>()> connection;
    int newConnections;  // one for SOAP, one for REST, or none
  } cases[] = {
      {"first calls", [] { return account("admin", "admin"); }, 2},
      {"the same settings again", [] { return account("admin", "admin"); }, 0},
      {"another user", [] { return account("editor", "zolt"); }, 2},
      {"an access token", [] {
         return std::make_unique<dtpDBConnection>(dtpZOLTStringUtils::fromUTF8(server->baseUrl()),
                                                  "stand-in-access-token");
       }, 2},
      {"back to the first user", [] { return account("admin", "admin"); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = server->connectionsAccepted();
    dtpDBInterface::getInstance().setConnection(c.connection());
    callAll();
    EXPECT_EQ(server->connectionsAccepted() - before, c.newConnections);
  }
}

// A write the server carried out before the connection dropped is not written
// again, whether or not retries are allowed, on a kept connection or a new one.
TEST_F(KeptStandInConnectionTest, WriteServedButUnansweredIsSentOnce) {
  const std::string path = "/IntegrationAPI/ObjectWriteWS";
  struct Case {
    const char* name;
    bool kept;
    int maxRetries;
  } cases[] = {
      {"kept connection, no retries", true, 0},
      {"kept connection, two retries", true, 2},
      {"new connection, no retries", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dropKeptConnections();
    setPreferences(c.maxRetries);
    dtpDBInterface::getInstance().setConnection(account("admin", "admin"));
    if (c.kept) {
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
    EXPECT_EQ(server->connectionsAccepted(), 1) << "the write went out on the kept connection or a new one";
    EXPECT_EQ(zhost::testing::alerts().size(), 1u);
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(logText().find("Retrying (", before.size()), std::string::npos);
  }
}

TEST_F(KeptStandInConnectionTest, ConnectionClosedByTheServerIsReplaced) {
  dtpDBInterface::getInstance().setConnection(account("admin", "admin"));
  callAll();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const int before = server->connectionsAccepted();
    server->dropIdleConnections();
    callAll();
    EXPECT_EQ(server->connectionsAccepted() - before, 2);
  }
}

// --- what a kept connection was made with ---------------------------------------

class ConnectionStampTest : public ConnectionTestFixture {
 protected:
  void SetUp() override {
    ConnectionTestFixture::SetUp();
    ConnectionStamp::setClockForTesting([this] { return clock; });
  }
  void TearDown() override {
    ConnectionStamp::setClockForTesting(nullptr);
    ConnectionTestFixture::TearDown();
  }
  static std::int64_t changeTimeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_ctim.tv_sec * kSecond + info.st_ctim.tv_nsec;
  }
  static constexpr std::int64_t kSecond = 1'000'000'000;
  std::int64_t clock = 0;  // nanoseconds since the epoch
};

TEST_F(ConnectionStampTest, AnyChangeOfServerCredentialsProxyOrModeIsSeen) {
  const dtpDBConnection base(L"https://h:8443", L"u", "p", L"px", 3128, L"pu", "cHc=");
  struct Case {
    const char* name;
    void (*change)(dtpDBConnection&);
    bool same;
  } cases[] = {
      {"nothing", [](dtpDBConnection&) {}, true},
      {"server", [](dtpDBConnection& c) { c.serverURL = L"https://h:8444"; }, false},
      {"user", [](dtpDBConnection& c) { c.userName = L"v"; }, false},
      {"password", [](dtpDBConnection& c) { c.password = "q"; }, false},
      {"token", [](dtpDBConnection& c) { c.accessToken = "t"; }, false},
      {"proxy host", [](dtpDBConnection& c) { c.proxyHost = L"py"; }, false},
      {"proxy port", [](dtpDBConnection& c) { c.proxyPort = 3129; }, false},
      {"proxy user", [](dtpDBConnection& c) { c.proxyUser = L"pv"; }, false},
      {"proxy password", [](dtpDBConnection& c) { c.proxyPassword = "cHd="; }, false},
      // Fields run together alike must still differ.
      {"user and password shifted", [](dtpDBConnection& c) { c.userName = L"up"; c.password = ""; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionStamp stamp;
    EXPECT_FALSE(stamp.matches(base, "", ""));
    stamp.take(base, "", "");
    dtpDBConnection changed = base;
    c.change(changed);
    EXPECT_EQ(stamp.matches(changed, "", ""), c.same);
  }
  ConnectionStamp stamp;
  stamp.take(base, "", "");
  EXPECT_FALSE(stamp.matches(base, "playback", ""));
  stamp.clear();
  EXPECT_FALSE(stamp.matches(base, "", ""));
}

TEST_F(ConnectionStampTest, AnyRewriteOfTheBundleIsSeen) {
  const dtpDBConnection connection(L"https://h", "t");
  const std::string path = (root / "cacerts.pem").string();
  const std::string other = (root / "other.pem").string();
  // Same size, other content, with the file's modification time moved by the
  // given nanoseconds from what it was.
  static const auto rewriteDated = [](const std::string& p, long shift) {
    struct stat before {};
    ASSERT_EQ(::stat(p.c_str(), &before), 0);
    writeFile(p, "BBBB\n");
    timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_sec += shift / 1'000'000'000;
    times[1].tv_nsec += shift % 1'000'000'000;
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  };
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
    bool same;
    // Taken once the file's times tell writes apart (past two seconds, the
    // coarsest times a file system keeps), when the content is no longer read
    // on every look; otherwise at the moment of the write.
    bool settled = false;
  } cases[] = {
      {"untouched", [](const std::string&) {}, true},
      {"untouched, settled", [](const std::string&) {}, true, true},
      // Same size at once after: the file's times may not tell.
      {"same size, other content", [](const std::string& p) { writeFile(p, "BBBB\n"); }, false},
      {"same size, other content, settled", [](const std::string& p) { writeFile(p, "BBBB\n"); }, false, true},
      {"same size, new time stamp, settled", [](const std::string& p) { rewriteDated(p, 1'000'000'000); }, false,
       true},
      // Only the change time, which no one can set, still tells.
      {"same size and time stamp, settled", [](const std::string& p) { rewriteDated(p, 0); }, false, true},
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, "AAAA\n");
    clock = changeTimeOf(path) + (c.settled ? 3 * kSecond : 0);
    ConnectionStamp stamp;
    stamp.take(connection, "", path);
    c.change(path);
    EXPECT_EQ(stamp.matches(connection, "", path), c.same);
    EXPECT_FALSE(stamp.matches(connection, "", other));
  }
}

// A writer that holds the bundle mapped changes it without new times once the
// page is dirty: only the content tells, and a young bundle's is compared.
TEST_F(ConnectionStampTest, YoungBundleChangedWithoutNewTimesIsSeen) {
  const dtpDBConnection connection(L"https://h", "t");
  const std::string path = (root / "cacerts.pem").string();
  writeFile(path, "AAAA\n");
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  void* mapped = ::mmap(nullptr, 5, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* bytes = static_cast<char*>(mapped);
  struct stat before {}, after {};
  bool timesKept = false;
  // The system writing the page back in between would give the change new
  // times after all; a few tries make that chance nil.
  for (int attempt = 0; attempt < 5 && !timesKept; ++attempt) {
    bytes[0] = static_cast<char>('B' + attempt);  // dirties the page: new times now, none for later writes
    clock = changeTimeOf(path);
    ConnectionStamp stamp;
    stamp.take(connection, "", path);
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    bytes[1] = static_cast<char>('B' + attempt);
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    timesKept = before.st_mtim.tv_nsec == after.st_mtim.tv_nsec && before.st_mtim.tv_sec == after.st_mtim.tv_sec &&
                before.st_ctim.tv_nsec == after.st_ctim.tv_nsec && before.st_ctim.tv_sec == after.st_ctim.tv_sec;
    if (timesKept) {
      EXPECT_FALSE(stamp.matches(connection, "", path));
    }
  }
  EXPECT_TRUE(timesKept) << "every change through the mapping gave the file new times";
  ::munmap(mapped, 5);
  ::close(fd);
}
