// Message record and playback: the traffic, action and connection files of the
// comms folder, written while recording and read back during playback.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "dtpDocumentHelper.h"
#include "dtpFreshFile.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpSoapTrafficLog.h"
#include "dtpZOLTStringUtils.h"

namespace {

const std::int64_t kLastFileNumber = 99999;

std::string fileName(std::int64_t number, const char* suffix) {
  char digits[16];
  std::snprintf(digits, sizeof(digits), "%05lld", static_cast<long long>(number));
  return std::string(digits) + suffix;
}

std::int64_t advance(std::int64_t& counter) {
  std::int64_t current = counter;
  counter = counter >= kLastFileNumber ? 1 : counter + 1;
  return current;
}

std::string commsFolder() { return dtpZOLTStringUtils::toUTF8(getProcessSubFolder(kCommsFolder)); }

// Record files may hold what the server sent back about the user: 0600.
void writeRecordFile(const std::string& path, const char* bytes, std::size_t length) {
  writeFreshFile(path, std::string_view(bytes, length), 0600);
}

// Recordings come from outside and are read whole: bounded far above what a
// session records (a connection file holds three short lines, a parameter
// file one action's place data).
const std::size_t kMaxRecordedConnectBytes = std::size_t{1} << 20;
const std::size_t kMaxRecordedParameterBytes = std::size_t{64} << 20;

// Requests carry the user's credentials; the copy on disk does not need them,
// since playback never reads what was sent.
std::string maskedRequest(const char* bytes, std::size_t length) {
  std::string text(bytes, length);
  std::string masked;
  masked.reserve(text.size());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    dtpSoapTrafficLog::maskLine(line);
    masked += line;
    if (end == std::string::npos) break;
    masked += '\n';
    start = end + 1;
  }
  return masked;
}

}  // namespace

void dtpLog::logCommsMessage(const char* bytes, std::uint64_t length, int isResponse) {
  if (!isInitialised()) return;
  std::string name = isResponse ? fileName(advance(responseCounter), "_Response.txt")
                                : fileName(advance(requestCounter), "_Request.txt");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "record", "to file %s\n", name.c_str());
  std::string path = commsFolder() + name;
  if (isResponse) {
    writeRecordFile(path, bytes, length);
  } else {
    std::string masked = maskedRequest(bytes, length);
    writeRecordFile(path, masked.data(), masked.size());
  }
}

void dtpLog::logActionInstruction(int action) {
  if (!isInitialised()) return;
  std::string name = fileName(responseCounter, "_Action.dat");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "record", "to file %s\n", name.c_str());
  std::uint32_t value = static_cast<std::uint32_t>(action);
  unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  writeRecordFile(commsFolder() + name, reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

void dtpLog::logActionParameters(const std::wstring& text) {
  if (!isInitialised()) return;
  std::string name = fileName(responseCounter, "_ActionParameters.txt");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "record", "to file %s\n", name.c_str());
  std::string bytes = dtpZOLTStringUtils::toUTF8(text);
  writeRecordFile(commsFolder() + name, bytes.data(), bytes.size());
}

void dtpLog::recordDocument(dtpDocumentHelper* document, std::uint64_t number) {
  // A placement into a document without helper still records its action;
  // saving through the missing helper would crash the host.
  if (!document) return;
  std::wstring path = getProcessSubFolder(kCommsFolder) +
                      dtpZOLTStringUtils::fromUTF8(fileName(static_cast<std::int64_t>(number), "_Document.indd"));
  document->saveDocumentAs(path, false);
}

std::size_t dtpLog::readStandAlone(char* buffer, std::size_t capacity) {
  std::string path = playbackFolder + fileName(advance(responseCounter), "_Response.txt");
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "replay", "reading soap response from %s\n", path.c_str());
  // Not blocking at the open: a FIFO at the name would wait for a writer.
  // One receive's worth at most.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t placed = 0;
  while (placed < capacity) {
    const ssize_t n = ::read(fd, buffer + placed, capacity - placed);
    if (n <= 0) break;
    placed += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return placed;
}

void dtpLog::readConnectDetails(std::wstring& server, std::wstring& user, std::string& password) {
  std::string bytes;
  if (readRecordedFile(playbackFolder + fileName(responseCounter, "_Connect.txt"), kMaxRecordedConnectBytes, bytes) !=
      RecordedFile::read)
    return;
  std::wistringstream tokens(dtpZOLTStringUtils::fromUTF8(bytes));
  std::wstring serverText, userText, passwordText;
  tokens >> serverText >> userText >> passwordText;
  server = serverText;
  user = userText;
  password = dtpZOLTStringUtils::toUTF8(passwordText);
}

bool dtpLog::readActionInstruction(const std::string& name, int& action) {
  std::string path = playbackFolder + name;
  RecordedFile opened = RecordedFile::notOpened;
  const int fd = openRecordedFile(path, opened, false);
  if (fd < 0) {
    if (opened == RecordedFile::refused) return false;
    std::string message = "Unable to find file " + path + "\n";
    dtpErrorAlert(DTP_SRC, message.c_str(), true);
    return false;
  }
  unsigned char bytes[4];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got < sizeof bytes) return false;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  action = static_cast<int>(value);
  return true;
}

void dtpLog::readPlaybackFile(const std::string& name, std::string& text) {
  readRecordedFile(playbackFolder + name, kMaxRecordedParameterBytes, text);
}
