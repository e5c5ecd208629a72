#pragma once

// Runs the stand-in ZOLT server (server/) for a test suite: starts it on a free
// loopback port, reads back what it received, tells it to fail on purpose,
// and stops it.
//
//   Per fixture:    ZoltTestServer server; ASSERT_TRUE(server.start());
//   Per executable: ::testing::AddGlobalTestEnvironment(new ZoltTestServerEnvironment);
//                   then ZoltTestServerEnvironment::server() in the tests.

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

class ZoltTestServer {
public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  struct Request {
    std::string method;
    std::string target; // path and query as sent
    std::string path;
    Headers headers;
    std::string body;
    std::string header(const std::string& name) const; // case-insensitive, "" when absent
  };

  struct Reply {
    int status = 0; // 0: no answer (connection failed)
    Headers headers;
    std::string body;
    std::string header(const std::string& name) const;
  };

  // dataDir empty: the sample catalogue in server/data.
  explicit ZoltTestServer(std::string dataDir = {});
  ~ZoltTestServer();
  ZoltTestServer(const ZoltTestServer&) = delete;
  ZoltTestServer& operator=(const ZoltTestServer&) = delete;

  // Before start(): serve HTTPS with the certificate and key; the helpers of
  // this class then trust `caFile` and check the server's name (127.0.0.1).
  void useTls(std::string certificateFile, std::string keyFile, std::string caFile);
  bool tls() const { return !certificateFile_.empty(); }
  const std::string& caFile() const { return caFile_; }

  // Before start(): also listen for desktop-client links on a Unix-domain
  // socket at `path` (use a path in the test's own temporary folder).
  void useLinkSocket(std::string path) { linkSocket_ = std::move(path); }

  // Before start(): further options of the server, e.g. {"--read-timeout", "1"}.
  void addArguments(const std::vector<std::string>& arguments) {
    arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
  }

  bool start();
  void stop();
  bool running() const { return pid_ > 0; }
  const std::string& startError() const { return error_; }

  int port() const { return port_; }
  std::string hostPort() const;  // "127.0.0.1:PORT"
  std::string baseUrl() const;   // "http://127.0.0.1:PORT" ("https://" with TLS)
  std::string serviceUrl(const std::string& service) const; // baseUrl + "/IntegrationAPI/" + service

  // Every request the server received since the last clear, in order
  // (control requests are not recorded).
  std::vector<Request> requests() const;
  std::vector<Request> requestsTo(const std::string& path) const;
  // Also starts the connection count afresh.
  void clearRequests();

  // How many TCP connections carried the requests received since the last
  // clearRequests() (control requests and their connections do not count).
  int connectionsAccepted() const;

  // The next `times` calls of `path` ("*": any path) get a canned reply in
  // place of the normal one; `times` 0 means until resetFailures().
  // Canned replies queue up in the order they are given.
  void failWithStatus(const std::string& path, int status, int times = 1, const std::string& body = {});
  void failWithFault(const std::string& path, const std::string& faultCode, const std::string& faultString,
                     int times = 1, const std::string& detailXml = {}, int status = 500);
  void answerRaw(const std::string& path, const std::string& body, int times = 1, int status = 200,
                 const std::string& contentType = "text/xml; charset=utf-8");
  // The next `times` calls of `path` are served as usual, then their
  // connection closes without the reply.
  void dropAfterServing(const std::string& path, int times = 1);
  void resetFailures();

  // The links received on the link socket since the last clear, in order of
  // arrival; waits until at least `atLeast` are in.
  std::vector<std::string> links(std::size_t atLeast = 0) const;
  void clearLinks();

  // HTTP (over TLS when used) to the server, one connection per call.
  Reply send(const std::string& method, const std::string& target, const std::string& body = {},
             const Headers& headers = {}) const;
  // POSTs a SOAP envelope around `bodyXml` (the request element) to the service.
  Reply soapCall(const std::string& service, const std::string& bodyXml, const Headers& headers = {}) const;

  // The sixteen namespace declarations of the system's SOAP envelopes.
  static std::string envelope(const std::string& bodyXml);
  // Queues the object-retrieval answer that gives the version VER-STD its one
  // path, below the publication PUB-SPRING.
  void answerStandardVersionPath();
  // Queues the two object-retrieval answers that lead from the version VER-STD
  // to the publication PUB-SPRING and its template TPL-PUB, with the given
  // content (base64) in place of the sample template's.
  void answerPublicationTemplate(const std::string& base64Content, const std::string& name = "spring.indd",
                                 int version = 1);

private:
  bool control(const std::string& method, const std::string& name, const std::string& body,
               std::string* reply = nullptr) const;

  std::string dataDir_;
  std::string certificateFile_, keyFile_, caFile_, linkSocket_;
  std::vector<std::string> arguments_;
  std::string error_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A test suite whose tests share one started server.
class ZoltTestServerSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    server_ = new ZoltTestServer;
    ASSERT_TRUE(server_->start()) << server_->startError();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static ZoltTestServer& server() { return *server_; }
  static inline ZoltTestServer* server_ = nullptr;
};

// One server for a whole test executable.
class ZoltTestServerEnvironment : public ::testing::Environment {
public:
  void SetUp() override;
  void TearDown() override;
  static ZoltTestServer& server();
};

// Raw HTTP exchange on an open connection, for keep-alive and malformed-input tests.
class ZoltTestHttpConnection {
public:
  // With `caFile`: TLS, the server's certificate checked against it and the name 127.0.0.1.
  explicit ZoltTestHttpConnection(int port, const std::string& caFile = {});
  ~ZoltTestHttpConnection();
  ZoltTestHttpConnection(const ZoltTestHttpConnection&) = delete;
  ZoltTestHttpConnection& operator=(const ZoltTestHttpConnection&) = delete;
  bool connected() const { return fd_ >= 0; }
  // Why the connection or its TLS handshake failed.
  const std::string& error() const { return error_; }
  bool sendRaw(const std::string& bytes);
  // Reads one reply; status 0 when the connection closed first.
  ZoltTestServer::Reply readReply();

private:
  bool fill();
  void close();
  int fd_ = -1;
  SSL_CTX* context_ = nullptr;
  SSL* ssl_ = nullptr;
  std::string error_;
  std::string buffer_;
};
