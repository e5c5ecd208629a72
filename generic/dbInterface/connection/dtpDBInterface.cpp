/*
 * Keeps the process's one connection record, replaces it on logon and has observers drop what they
 * cached for the old one. A password logon first tries to reuse the current record, then installs
 * a new one and keeps it only if the server answers with the OK status. The workspace and context
 * lists are fetched on first use and held until notifyChange empties them.
 */
#include "dtpDBInterface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "dtpAuthenticateInterface.h"
#include "dtpContextInterface.h"
#include "dtpConvInterface.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpWorkspaceInterface.h"
#include "dtpZOLTObjectRef.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {

const std::wstring kStatusOK = L"OK";

// A function-local static is built on first use, so getInstance does not depend on the order in
// which static objects of other files are initialised.
std::unique_ptr<dtpDBInterface>& instanceSlot() {
  static std::unique_ptr<dtpDBInterface> instance;
  return instance;
}

struct ObjectKind {
  const wchar_t* typeID;
  std::int32_t kind;
};

constexpr ObjectKind kObjectKinds[] = {
    {L"Product", 1}, {L"Asset", 2}, {L"Classification", 3}, {L"Version", 8}};

bool isRecordingComms() { return dtpLog::getInstance().isEnabled(kLogMsgRecord, "commsState"); }

// The impersonation text of the process folder's "dbPassword": its lines up to
// the first empty one, joined. The file holds a secret, so it is only taken
// when it is a regular file of this user that nobody else can read or change;
// its content never reaches the log.
std::string readImpersonationText() {
  const std::string path =
      dtpZOLTStringUtils::toUTF8(getProcessSubFolderFile(0, L"dbPassword"));
  // O_NOFOLLOW makes the open fail when the file itself is a symbolic link, and O_CLOEXEC keeps
  // the descriptor out of programs the process starts. A file that cannot be opened gives an empty
  // text without a log line.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  // The checks use the open descriptor, not the path, so they apply to the very file that is read
  // below even if the path is replaced meanwhile. Mode 0600 passes; 0640 fails on its group bit.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    ::close(fd);
    dtpLogMessage(DTP_SRC, kLogError,
                  "%s ignored: it must be a regular file of this user, not readable or writable by others",
                  path.c_str());
    return {};
  }
  std::string content;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);

  std::string joined;
  std::size_t position = 0;
  // For example "ab\ncd\n\nef" gives "abcd": the third line is empty and ends the loop. A last
  // line without a newline is still taken.
  while (position < content.size()) {
    std::size_t end = content.find('\n', position);
    std::string line = content.substr(position, end == std::string::npos ? std::string::npos : end - position);
    if (line.empty()) break;
    joined += line;
    if (end == std::string::npos) break;
    position = end + 1;
  }
  return joined;
}

}  // namespace

dtpDBInterface& dtpDBInterface::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot.reset(new dtpDBInterface());
  return *slot;
}

// The deadline is static and would outlive the instance, so it is cleared separately. References
// from an earlier getInstance are invalid afterwards.
void dtpDBInterface::resetForTesting() {
  instanceSlot().reset();
  logonReuseDeadline = 0;
}

dtpDBInterface::dtpDBInterface() { notifyChange(); }

dtpDBInterface::~dtpDBInterface() = default;

bool dtpDBInterface::isConnected() const { return connection && connection->isUsable(); }

// The reference is good only until a logon or token update drops the record.
const dtpDBConnection& dtpDBInterface::getConnection() const {
  static const dtpDBConnection empty;
  return connection ? *connection : empty;
}

const dtpWorkspaceID& dtpDBInterface::getMainWorkspaceID() {
  static const dtpWorkspaceID mainID(L"Main");
  return mainID;
}

std::int32_t dtpDBInterface::getObjectKind(const dtpZOLTObjectRef& ref) {
  for (const auto& entry : kObjectKinds) {
    if (ref.objectTypeID == entry.typeID) return entry.kind;
  }
  return -1;
}

const std::wstring& dtpDBInterface::getStatusOK() { return kStatusOK; }

// The lists are emptied before the observers are told, so an observer that asks for one during the
// notification does not get the old entries.
void dtpDBInterface::notifyChange() {
  workspaceListValid = false;
  workspaceList.clear();
  contextListValid = false;
  contextList.clear();
  notifyObservers();
}

std::int64_t dtpDBInterface::logonReuseDeadline = 0;

std::function<std::int64_t()>& dtpDBInterface::clockSlot() {
  static std::function<std::int64_t()> clock;
  return clock;
}

bool dtpDBInterface::authenticate(const std::wstring& serverURL, const std::wstring& userName,
                                  const std::string& password, const std::wstring& proxyHost,
                                  std::int32_t proxyPort, const std::wstring& proxyUser,
                                  const std::string& proxyPassword) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "authenticate server %ls, user %ls", serverURL.c_str(),
                        userName.c_str());
  // Read before the server call, so the reuse window counts from the start of the logon. A logon
  // at 1000 sets the deadline to 1600: unchanged settings are answered locally at 1599 and go to
  // the server at 1600.
  const std::int64_t now = clockSlot() ? clockSlot()() : static_cast<std::int64_t>(std::time(nullptr));
  std::string logonPassword = password;
  // Done before the comparison below, so a changed "dbPassword" file counts as a changed password.
  // If the file yields nothing, the password stays empty.
  if (logonPassword.empty() && indtpZOLTUtils::isServerMode()) {
    std::string text = readImpersonationText();
    if (!text.empty()) {
      std::string impersonation = "impersonate:" + text;
      logonPassword = base64Encode(impersonation.data(), impersonation.size());
    }
  }

  if (connection) {
    // While communication is being recorded the shortcut is skipped, and each logon runs the full
    // exchange.
    if (!isRecordingComms()) {
      const dtpDBConnection& current = *connection;
      bool unchanged = current.serverURL == serverURL && current.userName == userName &&
                       current.password == logonPassword && current.proxyHost == proxyHost &&
                       current.proxyPort == proxyPort && current.proxyUser == proxyUser &&
                       current.proxyPassword == proxyPassword;
      if (unchanged && now < logonReuseDeadline) return true;
      // Another user or password is another identity: the caches filled for
      // the previous one are never kept for it.
    }
    connection.reset();
  }

  connection = std::make_unique<dtpDBConnection>(serverURL, userName, logonPassword, proxyHost, proxyPort,
                                                 proxyUser, proxyPassword);
  std::wstring status = dtpAuthenticateInterface::getInstance().authenticate(*connection);
  // The record goes before the notification, so observers already find no connection. A zero
  // deadline rules out reuse.
  if (status != getStatusOK()) {
    connection.reset();
    notifyChange();
    logonReuseDeadline = 0;
    return false;
  }

  dtpLog& log = dtpLog::getInstance();
  if (log.isPlayback()) {
    log.openDocumentPending = true;
  } else if (isRecordingComms()) {
    log.recordDocumentPending = true;
    log.downloadCounter = 1;
  }
  // Sent only once the server has accepted the logon, so lists fetched from here on belong to the
  // new record.
  notifyChange();
  logonReuseDeadline = now + kLogonReuseSeconds;
  dtpConvInterface::getInstance().checkConvTableSettings();
  return true;
}

bool dtpDBInterface::authenticate(const std::wstring& serverURL, const std::string& accessToken) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s",
                        ("authenticate server " + dtpZOLTStringUtils::toUTF8(serverURL) + " using access token")
                            .c_str());
  // For the same server neither the server is called nor the observers told, and the caches stay.
  // User name and password remain in the record, but setUpRequest prefers the token.
  if (connection && connection->serverURL == serverURL) {
    connection->accessToken = accessToken;
    return true;
  }
  if (connection) {
    notifyChange();
    connection.reset();
  }
  connection = std::make_unique<dtpDBConnection>(serverURL, accessToken);
  std::wstring status = dtpAuthenticateInterface::getInstance().authenticate(*connection);
  if (status != getStatusOK()) {
    connection.reset();
    notifyChange();
    return false;
  }
  dtpConvInterface::getInstance().checkConvTableSettings();
  return true;
}

// False means there is no connection afterwards, either because there was none or because the
// empty token dropped it. A new token is stored without asking the server and leaves the caches
// alone.
bool dtpDBInterface::updateAccessToken(const std::string& accessToken) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "update access token");
  if (!connection) return false;
  if (!accessToken.empty()) {
    connection->accessToken = accessToken;
    return true;
  }
  connection.reset();
  notifyChange();
  return false;
}

// The record stays in place whatever the server answers.
void dtpDBInterface::reload() {
  notifyChange();
  if (connection) dtpAuthenticateInterface::getInstance().authenticate(*connection);
}

// Without a connection this returns the empty list and leaves the flag unset, so a call after the
// logon still fetches. An empty list from the server does count as valid and is not fetched again.
const std::vector<dtpWorkspaceDetail>& dtpDBInterface::getWorkspaceDetail() {
  if (!workspaceListValid && connection) {
    workspaceList = std::move(*getWorkspaceList(*connection));
    workspaceListValid = true;
  }
  return workspaceList;
}

const std::vector<dtpContextDetail>& dtpDBInterface::getContextDetail() {
  if (!contextListValid && connection) {
    contextList = std::move(*getContextList(*connection));
    contextListValid = true;
  }
  return contextList;
}

// May cause a server call, since the list is fetched if it is not cached. An unknown ID gives an
// empty name.
std::wstring dtpDBInterface::getContextName(const dtpContextID& contextID) {
  for (const auto& detail : getContextDetail()) {
    if (detail.contextID.compare(contextID) == 0) return detail.name;
  }
  return {};
}

std::wstring dtpDBInterface::getWorkspaceName(const dtpWorkspaceID& workspaceID) {
  for (const auto& detail : getWorkspaceDetail()) {
    if (detail.workspaceID.compare(workspaceID) == 0) return detail.name;
  }
  return {};
}
