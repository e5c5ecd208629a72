#pragma once
// A standard HTTP/2 server over TLS on loopback: Debian's nghttpd, serving the
// files of a folder to any method, for tests of what libcurl does when a
// server offers HTTP/2.
//
//   Http2TestServer server;
//   ASSERT_TRUE(server.start(folder, certificates.serverKey(), certificates.serverCertificate()))
//       << server.error();
//   ... "https://127.0.0.1:" + std::to_string(server.port()) + "/file"

#include <string>
#include <sys/types.h>

class Http2TestServer {
 public:
  Http2TestServer() = default;
  ~Http2TestServer();
  Http2TestServer(const Http2TestServer&) = delete;
  Http2TestServer& operator=(const Http2TestServer&) = delete;

  // False, with the reason, when the server does not listen within seconds.
  bool start(const std::string& folder, const std::string& keyFile, const std::string& certificateFile);
  void stop();
  int port() const { return port_; }
  std::string url(const std::string& path) const;
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string error_;
};
