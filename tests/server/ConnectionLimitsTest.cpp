// The stand-in server under clients that stall or use up its descriptors.

#include "ZoltTestCertificates.h"
#include "ZoltTestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "ServerTestData.h"

namespace {

namespace fs = std::filesystem;

// A safety limit for waits on the server, not a timing assumption.
constexpr int kSafetyLimitMs = 30000;

class RawConnection {
public:
  explicit RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawConnection() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  bool connected() const { return fd_ >= 0; }
  bool send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Reads until the server closes its end (true) or the safety limit passes;
  // what it sent before lands in `received`.
  bool closedByServer(std::string* received = nullptr) {
    std::string data;
    for (;;) {
      std::size_t before = data.size();
      if (!answeredWithin(kSafetyLimitMs, data))
        return false;
      if (data.size() == before)
        break;
    }
    if (received)
      *received = data;
    return true;
  }
  // Whether anything (data or the end) arrives within `ms`.
  bool answeredWithin(int ms, std::string& received) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, ms) <= 0)
      return false;
    char chunk[4096];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n > 0)
      received.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

private:
  int fd_ = -1;
};

TEST(StalledConnections, AreClosedAfterTheReadTimeout) {
  ZoltTestServer server;
  server.addArguments({"--read-timeout", "1"});
  ASSERT_TRUE(server.start()) << server.startError();
  struct Case {
    const char* what;
    std::string sent;
    bool answered;
  };
  const Case cases[] = {
      {"nothing sent", "", false},
      {"half a request line", "GET /hal", false},
      {"headers without their end", "GET /half HTTP/1.1\r\nHost: x\r\n", false},
      {"body shorter than announced", "POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", false},
      {"kept alive after an answer", "GET /done HTTP/1.1\r\nHost: x\r\n\r\n", true},
  };
  std::vector<std::unique_ptr<RawConnection>> stalled;
  for (const Case& c : cases) {
    stalled.push_back(std::make_unique<RawConnection>(server.port()));
    ASSERT_TRUE(stalled.back()->connected());
    if (!c.sent.empty()) {
      ASSERT_TRUE(stalled.back()->send(c.sent));
    }
  }
  // Stalled connections hold nobody else up.
  EXPECT_EQ(server.send("GET", "/meanwhile").status, 404);
  for (std::size_t i = 0; i < stalled.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    std::string received;
    EXPECT_TRUE(stalled[i]->closedByServer(&received));
    EXPECT_EQ(received.rfind("HTTP/1.1 404", 0) == 0, cases[i].answered) << received;
  }
  EXPECT_TRUE(server.requestsTo("/half").empty());
}

TEST(StalledConnections, AStalledTlsHandshakeIsClosedAfterTheReadTimeout) {
  ZoltTestCertificates certificates;
  ASSERT_TRUE(certificates.create()) << certificates.error();
  ZoltTestServer server;
  server.useTls(certificates.serverCertificate(), certificates.serverKey(), certificates.caCertificate());
  server.addArguments({"--read-timeout", "1"});
  ASSERT_TRUE(server.start()) << server.startError();
  RawConnection stalled(server.port());
  ASSERT_TRUE(stalled.connected());
  // A handshake record announcing 80 bytes, none of which follow.
  ASSERT_TRUE(stalled.send(std::string("\x16\x03\x01\x00\x50", 5)));
  EXPECT_TRUE(stalled.closedByServer());
  ZoltTestHttpConnection trusting(server.port(), server.caFile());
  EXPECT_TRUE(trusting.connected()) << trusting.error();
}

TEST(DescriptorExhaustion, ConnectionsWaitingMeanwhileAreServedOnceDescriptorsFreeUp) {
  std::string folder = fs::temp_directory_path().string() + "/zlx-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string socketPath = folder + "/client.sock";
  {
    ZoltTestServer server;
    server.addArguments({"--max-open-files", "40", "--read-timeout", "60"});
    server.useLinkSocket(socketPath);
    ASSERT_TRUE(server.start()) << server.startError();

    // Kept-alive connections until one is no longer answered: the server has
    // no descriptor left to accept it, and it waits in the listen queue.
    const std::string request = "GET /held HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> held;
    std::unique_ptr<RawConnection> waiting;
    while (!waiting) {
      ASSERT_LT(held.size(), 40u) << "the server never ran out of descriptors";
      auto connection = std::make_unique<RawConnection>(server.port());
      ASSERT_TRUE(connection->connected());
      ASSERT_TRUE(connection->send(request));
      std::string reply;
      if (connection->answeredWithin(2000, reply))
        held.push_back(std::move(connection));
      else
        waiting = std::move(connection);
    }
    ASSERT_TRUE(sendLink(socketPath, "zolt://waited"));

    held.clear();
    std::string reply;
    EXPECT_TRUE(waiting->answeredWithin(kSafetyLimitMs, reply));
    EXPECT_EQ(reply.rfind("HTTP/1.1 404", 0), 0u) << reply;
    EXPECT_EQ(server.send("GET", "/later").status, 404);
    EXPECT_EQ(server.links(1), std::vector<std::string>{"zolt://waited"});
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

} // namespace
