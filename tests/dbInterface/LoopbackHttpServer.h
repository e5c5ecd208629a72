#pragma once
// A small HTTP or HTTPS server on loopback for transport tests: answers each
// request with the next queued reply and keeps what it received.

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TestCertificate {
  std::string certificatePEM;
  std::string keyPEM;
};

// A certification authority made at run time, and server certificates it signs.
class TestCertificateAuthority {
 public:
  explicit TestCertificateAuthority(const std::string& commonName);
  ~TestCertificateAuthority();
  const std::string& certificatePEM() const { return caPEM; }
  // For 127.0.0.1 and localhost.
  TestCertificate issueServerCertificate() const;

 private:
  void* key = nullptr;
  void* certificate = nullptr;
  std::string caPEM;
};

class LoopbackHttpServer {
 public:
  struct Request {
    std::string head;  // request line and headers
    std::string body;
    std::string header(const std::string& name) const;
    std::string requestLine() const { return head.substr(0, head.find("\r\n")); }
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();

  // Plain HTTP, or HTTPS with the given certificate; on the given port, or a
  // free one. False when no port.
  bool start(const TestCertificate* tls = nullptr, int port = 0);
  void stop();
  int port() const { return listenPort; }
  std::string url(const std::string& scheme = "http") const;

  // Replies in the order given; when none is left, 200 with an empty body.
  // Each closes its connection, unless keep-alive was asked for before.
  void reply(int status, const std::string& body, const std::string& extraHeaders = {});
  // Later replies keep their connection open for the next request.
  void keepConnectionsAlive() { keepAlive = true; }
  // Later replies offer keep-alive, yet a second request on a connection is
  // read and its connection closed unanswered, as by a server whose idle
  // time-out ends just as the request arrives.
  void closeConnectionsAtTheirSecondRequest() { keepAlive = dropSecond = true; }
  // The next request is read and its connection closed without a reply.
  void dropConnection();
  // Later replies go a byte at a time, each `gapMs` after the one before, for
  // at most `forMs`; what is left then goes at once.
  void trickle(int gapMs, int forMs) {
    trickleGap = gapMs;
    trickleFor = forMs;
  }
  std::vector<Request> requests() const;
  int connections() const { return connectionCount; }
  int failedHandshakes() const { return handshakeFailures; }
  int resumedHandshakes() const { return handshakeResumptions; }

 private:
  void run();
  void serve(int fd);
  bool serveRequest(int fd, void* ssl, std::string& data, bool first);

  int listener = -1;
  int listenPort = 0;
  void* sslContext = nullptr;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::atomic<int> connectionCount{0};
  std::atomic<int> handshakeFailures{0};
  std::atomic<int> handshakeResumptions{0};
  std::atomic<bool> keepAlive{false};
  std::atomic<bool> dropSecond{false};
  std::atomic<int> trickleGap{0};
  std::atomic<int> trickleFor{0};
  mutable std::mutex mutex;
  std::deque<std::string> replies;
  std::vector<Request> received;
};
