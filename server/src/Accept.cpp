#include "Accept.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace zoltserver {

int acceptConnection(int listenFd) {
  for (;;) {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0)
      return fd;
    switch (errno) {
    case EBADF:
    case EINVAL: // shut down by stop()
    case ENOTSOCK:
    case EFAULT:
      return -1;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
      // Freed when a connection ends.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      break;
    default: // EINTR, ECONNABORTED, EPERM and the network errors of the new connection
      break;
    }
  }
}

} // namespace zoltserver
