/*
 * Answers diagnostics requests that arrive as XML text and leave as XML, base64 or a short status
 * text. A request is parsed into an element, its attributes choose the work, and the reply is
 * built from the log, the performance statistics or files in the process and logs folders.
 * Monitoring spans several calls: one request starts it, and a later one with a text of its own
 * collects the entries and ends it. File contents travel as base64, and a file that cannot be
 * opened is answered with an error number instead.
 */
#include "xmlAction_logActions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "dtpFreshFile.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPerformance.h"
#include "dtpProcessFolder.h"
#include "dtpProcessFolderChange.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {

const wchar_t* const kOptionsFileName = L"inZOLTLogOptions.xml";

std::wstring wide(const std::string& text) { return dtpZOLTStringUtils::fromUTF8(text); }
std::string utf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

// The number is an errno value, so a missing file (ENOENT, 2) gives "Error #2". The space and the
// # lie outside the base64 alphabet, so a caller can tell this text from file content.
std::wstring errorReply(int number) { return L"Error #" + intToWideString(number); }

// A log file is named by the script: only a plain name inside the logs folder
// is served, so that no request reads a file elsewhere.
bool isPlainFileName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  // The explicit length 3 is needed because the set itself holds a NUL; without it the literal
  // would end after the backslash. A NUL in a name would cut the path short once it is passed on
  // as a C string.
  return name.find_first_of(std::wstring(L"/\\\0", 3)) == std::wstring::npos;
}

std::wstring base64(const std::vector<unsigned char>& bytes) {
  return wide(base64Encode(bytes.data(), bytes.size()));
}

}  // namespace

std::wstring intToWideString(int value) { return std::to_wstring(value); }

// A text other than the two commands serves as a marker and is echoed before a semicolon: "run7"
// with no entries collected gives the reply "run7;". Both commands answer with an empty string.
std::wstring xmlAction_logMonitoring(const std::wstring& request) {
  dtpXMLElement element;
  element.parseElement(request);
  std::wstring text;
  element.getAttribute(L"request", text);
  dtpLog& log = dtpLog::getInstance();
  if (text == L"*start*") {
    log.startMonitoring();
    return std::wstring();
  }
  if (text == L"*stop*") {
    log.stopMonitoring(true);
    return std::wstring();
  }

  dtpXMLElement groups[3];
  groups[0].setName(L"FailedLogs");
  groups[1].setName(L"WarningLogs");
  groups[2].setName(L"InfoLogs");
  for (const dtpLog::MonitorEntry& entry : log.getMonitorList()) {
    // The level is the index into the three groups (0 failed, 1 warning, 2 info), so one outside
    // that range has to be dropped before it is used.
    if (entry.level < 0 || entry.level > 2) continue;
    dtpXMLElement line;
    line.setName(L"Log");
    line.setAttribute(dtpLog::levelToName(entry.level), entry.text);
    groups[entry.level].addChild(line);
  }
  dtpXMLElement scriptLogs;
  scriptLogs.setName(L"ScriptLogs");
  // Groups are attached only after they are filled, and empty ones are left out, so a run without
  // entries adds no XML after the semicolon.
  for (const dtpXMLElement& group : groups)
    if (!group.children.empty()) scriptLogs.addChild(group);

  std::wstring reply = text + L";";
  if (!scriptLogs.children.empty()) reply += scriptLogs.toString(3);
  // The entries are already in the reply at this point, so ending the monitoring cannot affect
  // what is returned.
  log.stopMonitoring(true);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpLogMonitoring", "result(%s)", utf8(reply).c_str());
  return reply;
}

std::wstring xmlAction_performance(const std::wstring& request) {
  dtpXMLElement element;
  element.parseElement(request);
  // A request without the attribute leaves the current limit as it is.
  if (element.hasAttribute(L"recordLimit")) {
    std::uint64_t limit = 0;
    dtpPerformance::setRecordLimit(element.getULongAttribute(L"recordLimit", limit));
  }
  // Durations are processor clock ticks, a million per second.
  const std::wstring& unit = element.getAttributeRef(L"timeUnit");
  // With 1500000 ticks, "ms" gives 1500 and "s" gives 1.5. An absent or unknown unit keeps the
  // divisor at 1, and the values are then written as whole ticks.
  const double divisor = unit == L"ms" ? 1000.0 : unit == L"s" ? 1000000.0 : 1.0;

  dtpXMLElement statistics;
  statistics.setName(L"statistics");
  for (const auto& [kind, byName] : dtpPerformance::getStatistics()) {
    dtpXMLElement category;
    category.setName(L"category");
    category.setAttribute(L"name", dtpPerformance::getCategoryName(kind));
    for (const auto& [name, statistic] : byName) {
      dtpXMLElement sub;
      sub.setName(L"subCategory");
      sub.setAttribute(L"name", name);
      sub.setULongAttribute(L"count", statistic.count);
      // Whole-number division, guarded against a count of zero. The fraction is lost before the
      // unit is applied: a sum of 7 over 2 calls gives 3 ticks.
      const std::uint64_t average = statistic.count ? statistic.sum / statistic.count : 0;
      if (divisor == 1.0) {
        sub.setULongAttribute(L"min", statistic.minimum);
        sub.setULongAttribute(L"max", statistic.maximum);
        sub.setULongAttribute(L"avg", average);
      } else {
        sub.setDoubleAttribute(L"min", static_cast<double>(statistic.minimum) / divisor);
        sub.setDoubleAttribute(L"max", static_cast<double>(statistic.maximum) / divisor);
        sub.setDoubleAttribute(L"avg", static_cast<double>(average) / divisor);
      }
      category.addChild(sub);
    }
    statistics.addChild(category);
  }

  dtpXMLElement reply;
  reply.setName(element.name);
  reply.addChild(statistics);
  reply.addChild(dtpPerformance::getRecordsXML(divisor));
  return reply.toString(3);
}

std::wstring xmlAction_setLogConfig(const std::wstring& request) {
  dtpLogMessage(DTP_SRC, kLogDebug, "setLogConfig");
  dtpXMLElement element;
  element.parseElement(request);
  const std::wstring& settings = element.getAttributeRef(L"logFileSettings");
  std::string narrow;
  narrow.reserve(settings.size());
  // Base64 is plain ASCII, so keeping the low byte of each character loses nothing from
  // well-formed input.
  for (wchar_t c : settings) narrow += static_cast<char>(static_cast<std::uint32_t>(c) & 0xFF);
  const std::vector<unsigned char> decoded = base64Decode(narrow);

  std::string text;
  text.reserve(decoded.size() + decoded.size() / 8);
  for (unsigned char c : decoded) {
    text += static_cast<char>(c);
    // The break after each tag end spreads options sent as one line over several: "<a><b/></a>" is
    // stored as three lines.
    if (c == '>') text += '\n';
  }
  // Not reported when it fails; a link at the name is replaced, not written through.
  writeFreshFile(utf8(getProcessSubFolderFile(kProcessFolder, kOptionsFileName)), text);
  dtpProcessFolderChange::announce();
  return L"OK";
}

std::wstring xmlAction_getLogConfig() {
  dtpLogMessage(DTP_SRC, kLogDebug, "getLogConfig");
  const std::string path = utf8(getProcessSubFolderFile(kProcessFolder, kOptionsFileName));
  // Read as the log reads it: a FIFO at the name would block the action.
  std::string text;
  if (const int error = dtpLog::readOptionsText(path, text)) return errorReply(error);
  return wide(base64Encode(text.data(), text.size()));
}

std::wstring xmlAction_uploadLogFile(const std::wstring& request) {
  const std::wstring folder = getProcessSubFolder(kLogsFolder);
  // A missing logs folder gives an empty reply, not an error number.
  if (!indtpZOLTUtils::directoryExists(folder)) return std::wstring();
  dtpXMLElement element;
  element.parseElement(request);
  const std::wstring& name = element.getAttributeRef(L"logFileName");
  dtpLogMessage(DTP_SRC, kLogDebug, "uploadLogFile(%ls)", name.c_str());
  if (!isPlainFileName(name)) {
    dtpLogMessage(DTP_SRC, kLogError, "uploadLogFile: \"%ls\" is not a file of the logs folder",
                          name.c_str());
    return errorReply(EINVAL);
  }
  // Neither a link out of the folder nor a FIFO that would wait for a writer.
  const int fd = ::open(utf8(folder + name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errorReply(errno);
  struct stat st {};
  // A file with a second name may be one outside the folder, hard-linked in.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd);
    return errorReply(EINVAL);
  }
  std::FILE* file = ::fdopen(fd, "rb");
  // Once fdopen succeeds the stream owns the descriptor and fclose closes it; only on failure must
  // it be closed here.
  if (!file) {
    ::close(fd);
    return errorReply(errno);
  }
  std::vector<unsigned char> bytes;
  unsigned char block[2048];
  std::size_t count = 0;
  // A short block marks the end or an error: 5000 bytes arrive as 2048, 2048 and 904. A file of
  // exactly 4096 bytes needs a third read that returns 0.
  do {
    count = std::fread(block, 1, sizeof block, file);
    bytes.insert(bytes.end(), block, block + count);
  } while (count == sizeof block);
  // fread reports an error only as a short count, so it is told from the end of the file here. The
  // partial content is discarded and the reply is the encoding of no bytes.
  if (std::ferror(file)) {
    dtpLogMessage(DTP_SRC, kLogError, "error reading file(%d)\n", static_cast<int>(bytes.size()));
    bytes.clear();
  }
  std::fclose(file);
  return base64(bytes);
}

// Both a missing folder and a folder without log files give an empty string, so a non-empty reply
// lists at least one name.
std::wstring xmlAction_getLogFileNames() {
  const std::wstring folder = getProcessSubFolder(kLogsFolder);
  if (!indtpZOLTUtils::directoryExists(folder)) return std::wstring();
  std::vector<std::wstring> names;
  indtpZOLTUtils::getLogFilesInDirectory(folder, names);
  if (names.empty()) return std::wstring();
  dtpXMLElement files;
  files.setName(L"LogFiles");
  for (const std::wstring& name : names) {
    dtpXMLElement file;
    file.setName(L"FileName");
    file.setAttribute(L"name", name);
    files.addChild(file);
  }
  return files.toString(3);
}
