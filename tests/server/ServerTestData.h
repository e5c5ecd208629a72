#pragma once
// The stand-in server's sample user and the link socket as the plug-in writes to it.

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

inline const std::string kCredentials = "<password>admin</password><userName>admin</userName>";

inline const std::string kUser = "<userDetail>" + kCredentials + "</userDetail>";

// What the plug-in does: connect, one write, close.
inline bool sendLink(const std::string& socketPath, const std::string& link) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::write(fd, link.data(), link.size()) == static_cast<ssize_t>(link.size());
  ::close(fd);
  return ok;
}
