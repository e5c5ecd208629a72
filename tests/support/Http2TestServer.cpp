/*
 * Runs nghttpd as a child process on a loopback port and reports it started once a connection
 * succeeds. A positive pid_ means a child still has to be ended and reaped; it goes back to -1 as
 * soon as that is done. Starting again first stops the earlier child, and the destructor stops the
 * last one.
 */
#include "Http2TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

// Binding to port 0 lets the system choose a free port, which getsockname reads back. The socket
// is closed so that the server can bind the number itself; 0 means failure.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

bool listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address = loopback(port);
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

Http2TestServer::~Http2TestServer() { stop(); }

bool Http2TestServer::start(const std::string& folder, const std::string& keyFile,
                            const std::string& certificateFile) {
  stop();
  const char* const program = "/usr/sbin/nghttpd";
  if (access(program, X_OK) != 0) {
    error_ = std::string(program) + " is missing: scripts/setup installs nghttp2-server";
    return false;
  }
  port_ = freePort();
  std::vector<std::string> arguments = {program, "--address=127.0.0.1", "--htdocs=" + folder,
                                        std::to_string(port_), keyFile, certificateFile};
  // These pointers lead into the strings of arguments, which must stay unchanged until the spawn;
  // the null entry ends the list.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, program, nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    error_ = "nghttpd did not start";
    return false;
  }
  // Up to 500 tries with pauses of 10 ms give the server about five seconds.
  for (int tries = 0; tries < 500; ++tries) {
    if (listening(port_)) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // This waitpid has already reaped the child, so its number is dropped lest stop signal an
      // unrelated process that reuses it.
      pid_ = -1;
      error_ = "nghttpd ended before it listened on port " + std::to_string(port_);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error_ = "nghttpd does not listen on port " + std::to_string(port_);
  stop();
  return false;
}

void Http2TestServer::stop() {
  // Makes repeated calls harmless and keeps kill from getting 0 or -1, which address whole groups
  // of processes.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string Http2TestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}
