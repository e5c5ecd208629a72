#include "dtpInterfaceUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "dtpContextID.h"
#include "dtpDBInterface.h"
#include "dtpLogFunctions.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTStringUtils.h"

namespace {

const char* const kDefaultSocketPath = "/var/tmp/vemra-ZoltRemoteURLConnection";
constexpr time_t kSendLimitSeconds = 1;

std::string& socketPath() {
  static std::string path = kDefaultSocketPath;
  return path;
}

struct LinkKind {
  std::int32_t kind;
  const wchar_t* path;
  const wchar_t* editor;
};

constexpr LinkKind kLinkKinds[] = {
    {1, L"product?", L"Product"}, {2, L"asset?", L"Asset"}, {3, L"classification?", L"Classification"}};

// Sent as they stand, an ID holding "&editor=Asset" or "&id=" would change
// the link's own parameters and open another object or editor.
bool needsEscape(wchar_t c) {
  return c == L'%' || c == L'&' || c == L'=' || c == L'+' || c == L'#' || c < 0x20 || c == 0x7F;
}

// The socket lies in a folder every user can write to: only a socket that
// belongs to this user may receive the link.
bool socketFileIsOurs(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  return S_ISSOCK(info.st_mode) && info.st_uid == geteuid();
}

bool peerIsOurs(int fd) {
#ifdef SO_PEERCRED
  struct ucred cred {};
  socklen_t length = sizeof(cred);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == geteuid();
#else
  (void)fd;
  return true;
#endif
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    int flags = 0;
#ifdef MSG_NOSIGNAL
    flags = MSG_NOSIGNAL;  // a client that went away must not end the host
#endif
    ssize_t written = send(fd, bytes.data() + done, bytes.size() - done, flags);
    if (written < 0) {
      if (errno == EINTR) continue;  // a signal that came mid-send is no failed link
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool sendToClient(const std::string& link) {
  const std::string& path = socketPath();
  sockaddr_un address {};
  if (path.size() >= sizeof(address.sun_path)) return false;
  if (!socketFileIsOurs(path)) return false;

  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  // A client that stopped accepting would hold the host's main thread in
  // connect or send for ever: both give up after a second.
  const timeval limit{kSendLimitSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
  bool sent = false;
  // A client that is not there, not ours or not accepting: no link, no message.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && peerIsOurs(fd)) {
    sent = writeAll(fd, link);
    // A link that did not arrive is no success, though the write was made.
    if (!sent) dtpLogMessage(DTP_SRC, kLogError, "could not send the link to the desktop client: %s\n", strerror(errno));
  }
  close(fd);
  return sent;
}

}  // namespace

void appendQueryParameter(std::wstring& link, const std::wstring& key, const std::wstring& value) {
  if (value.empty()) return;
  if (!link.empty() && link.back() != L'?') link += L'&';
  link += key;
  for (wchar_t c : value) {
    if (c == L' ') {
      link += L'+';
    } else if (needsEscape(c)) {
      wchar_t escaped[8];
      std::swprintf(escaped, 8, L"%%%02X", static_cast<unsigned>(c));
      link += escaped;
    } else {
      link += c;
    }
  }
}

bool openObjectInClient(const dtpZOLTObjectRef& objectRef, const dtpContextID& contextID,
                        const dtpWorkspaceID& workspaceID) {
  if (objectRef.isEmpty()) return false;

  const LinkKind* linkKind = nullptr;
  std::int32_t kind = dtpDBInterface::getObjectKind(objectRef);
  for (const auto& entry : kLinkKinds) {
    if (entry.kind == kind) linkKind = &entry;
  }

  std::wstring link = L"zolt://";
  if (linkKind) link += linkKind->path;
  appendQueryParameter(link, L"contextid=", contextID.getID());
  appendQueryParameter(link, L"workspaceid=", workspaceID.getID());
  appendQueryParameter(link, L"editor=", linkKind ? linkKind->editor : L"");
  appendQueryParameter(link, L"id=", objectRef.objectID);

  return sendToClient(dtpZOLTStringUtils::toUTF8(link));
}

namespace dtpClientLinkTesting {

void setSocketPath(const std::string& path) { socketPath() = path.empty() ? kDefaultSocketPath : path; }

}  // namespace dtpClientLinkTesting
