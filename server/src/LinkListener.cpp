/*
 * Receives links over a Unix domain socket, one link per connection, and hands them to receiver_
 * on the thread that calls run(). listen() must succeed first; it sets fd_ and path_, which the
 * destructor uses to close the socket and remove its file.
 */
#include "LinkListener.h"

#include "Accept.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sys/time.h>

namespace zoltserver {

LinkListener::~LinkListener() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
}

bool LinkListener::listen(const std::string& path, std::string& error) {
  sockaddr_un address{};
  // One byte of sun_path stays free for the ending NUL, which the zeroed address supplies after
  // the memcpy.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    error = "the socket path must have 1 to " + std::to_string(sizeof address.sun_path - 1) + " bytes";
    return false;
  }
  struct stat existing {};
  // A socket file left from an earlier run would make bind fail, so it is removed. lstat looks at
  // a symbolic link itself, not its target.
  if (::lstat(path.c_str(), &existing) == 0) {
    if (!S_ISSOCK(existing.st_mode)) {
      error = "not a socket, left alone";
      return false;
    }
    ::unlink(path.c_str());
  }
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    error = std::strerror(errno);
    return false;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0) {
    error = std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  path_ = path;
  return true;
}

void LinkListener::run() {
  for (;;) {
    int connection = acceptConnection(fd_);
    if (connection < 0)
      return;
    // One connection after the other, so that links are recorded in the order
    // the client sent them; a silent peer holds the queue for at most 5 s.
    timeval timeout{5, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string link;
    char chunk[4096];
    for (;;) {
      ssize_t n = ::read(connection, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR)
        continue;
      // End of stream, an error or the timeout ends the link; what has arrived by then is passed
      // on.
      if (n <= 0)
        break;
      link.append(chunk, static_cast<std::size_t>(n));
      if (link.size() > maxLinkBytes)
        break;
    }
    ::close(connection);
    // An overlong link is dropped whole, never cut short.
    if (link.size() <= maxLinkBytes)
      receiver_(std::move(link));
  }
}

} // namespace zoltserver
