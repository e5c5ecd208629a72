#include "dtpLogFunctions.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "dtpLog.h"
#include "dtpLogFormatting.h"

namespace {
constexpr std::size_t kBufferSize = 4096;

// A cut at the buffer end must not leave half a UTF-8 character behind: the
// file would get an invalid line, and the last error and the monitored text,
// converted from UTF-8, would come out empty.
std::size_t completeUTF8Length(const char* text, std::size_t length) {
  std::size_t start = length;
  int continuation = 0;
  while (start > 0 && continuation < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
    --start;
    ++continuation;
  }
  auto lead = static_cast<unsigned char>(text[start - 1]);
  std::size_t expected = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                          : (lead & 0xF8) == 0xF0 ? 4 : 1;
  std::size_t have = static_cast<std::size_t>(continuation) + 1;
  return have < expected ? start - 1 : length;
}

// Formats into a cleared buffer of 4096 bytes; longer texts are cut at 4095.
std::string formatMessage(const char* format, va_list args) {
  char buffer[kBufferSize];
  std::memset(buffer, 0, sizeof buffer);
  int written;
  {
    dtpUTF8Formatting utf8;  // %ls arguments become UTF-8 whatever the process locale
    written = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
  }
  std::size_t length = std::strlen(buffer);
  if (written >= static_cast<int>(kBufferSize)) length = completeUTF8Length(buffer, length);
  return std::string(buffer, length);
}
}  // namespace

namespace {
// The tree's root as the compiler spelled it for this build: absolute,
// relative to the build folder, or rewritten by a prefix map. Every source of
// one build is spelled alike, so this file's own path shows the prefix.
constexpr std::string_view kThisFile = __FILE__;
constexpr std::string_view kThisFileInTree = "generic/foundation/dtpLogFunctions.cpp";
constexpr std::string_view kSourceRoot = kThisFile.ends_with(kThisFileInTree)
                                             ? kThisFile.substr(0, kThisFile.size() - kThisFileInTree.size())
                                             : std::string_view();
}  // namespace

namespace {
// The product's folders; the tree keeps a sub-folder per subsystem inside
// them. A category names the folder and the file only, so that a rule or an
// entry keeps its name whichever sub-folder holds the file. Longer first.
constexpr const char* kLayoutFolders[] = {"generic/dbInterface/", "generic/placeHandling/",
                                          "generic/functionHandling/", "generic/", "indesign/common/",
                                          "indesign/logicCode/", "indesign/uiCode/"};

// Files the tree keeps beside their users, not in their product folder: the
// table grid model (its rules and insets too) stands with the server records,
// the UI facade and its icons with the host-independent code.
constexpr std::pair<const char*, const char*> kPlacedElsewhere[] = {
    {"generic/references/dtpTable.", "generic/dbInterface/"},
    {"generic/references/dtpTableGrid.", "generic/dbInterface/"},
    {"generic/references/dtpTableRules.", "generic/dbInterface/"},
    {"indesign/uiCode/shell/bridge/dtpUIDBFacade", "generic/"},
    {"indesign/uiCode/shell/icons/dtpUIDBFacade", "generic/"},
    {"indesign/uiCode/shell/icons/dtpZOLTIconUtils", "generic/"},
};

std::string toLayoutPath(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  for (const auto& [file, folder] : kPlacedElsewhere)
    if (path.starts_with(file)) return std::string(folder).append(name);
  for (const char* folder : kLayoutFolders)
    if (path.starts_with(folder)) return std::string(folder).append(name);
  return std::string(path);
}
}  // namespace

// Works on views of the caller's path: a disabled entry costs this trimming,
// and one string is made, the category.
std::string trimSourcePath(const char* path) {
  std::string_view p = path ? path : "";
  // Our checkouts are not named after the build marker: a path inside this
  // source tree is trimmed to the part inside it. Left whole, one file's
  // category was its checkout's absolute path in one unit and a "../"-relative
  // path in another, so a rule for the file took only some of its entries.
  if (!kSourceRoot.empty() && p.size() > kSourceRoot.size() && p.starts_with(kSourceRoot)) {
    p.remove_prefix(kSourceRoot.size());
  } else {
    // A compiler cache spells some files relative to the build folder, which
    // lies inside the tree.
    while (p.starts_with("../") || p.starts_with("./")) p.remove_prefix(p[1] == '/' ? 2 : 3);
  }
  std::string_view reached = p;
  auto marker = p.find("com.vemra.dtp.");
  if (marker != std::string_view::npos) {
    auto bs = p.find('\\', marker);
    auto sl = p.find('/', marker);
    if (bs != std::string_view::npos)
      reached = p.substr(bs + 1);
    else if (sl != std::string_view::npos)
      reached = p.substr(sl + 1);
  }
  auto dots = reached.find("..");
  if (dots != std::string_view::npos)
    return dots + 3 <= reached.size() ? std::string(reached.substr(dots + 3)) : std::string();
  return toLayoutPath(reached);
}

std::string formatLineAndFunction(int line, const char* function) {
  std::string s = std::to_string(line);
  if (function) {
    s += ":";
    s += function;
  }
  return s;
}

std::string dtpSourceLocation::getFile() const { return trimSourcePath(file); }

std::string dtpSourceLocation::getLineAndFunction() const { return formatLineAndFunction(line, function); }

void dtpLogMessage(const char* file, int line, const char* function, int level, const char* format, ...) {
  std::string category = trimSourcePath(file);
  dtpLog& log = dtpLog::getInstance();
  if (!log.isEnabled(level, category)) return;
  va_list args;
  va_start(args, format);
  std::string text = formatMessage(format, args);
  va_end(args);
  log.write(level, category, formatLineAndFunction(line, function), text, true);
}

void dtpLogCategoryMessage(const char*, int line, const char* function, int level, const char* category,
                           const char* format, ...) {
  std::string name = category ? category : "";
  dtpLog& log = dtpLog::getInstance();
  if (!log.isEnabled(level, name)) return;
  va_list args;
  va_start(args, format);
  std::string text = formatMessage(format, args);
  va_end(args);
  log.write(level, name, formatLineAndFunction(line, function), text, true);
}

void dtpLogLevel2Message(const char* file, int line, const char* function, const char* format, ...) {
  std::string category = trimSourcePath(file);
  dtpLog& log = dtpLog::getInstance();
  if (!log.isEnabled(kLogWarning, category)) return;
  va_list args;
  va_start(args, format);
  std::string text = formatMessage(format, args);
  va_end(args);
  log.write(kLogLevel2, category, formatLineAndFunction(line, function), text, true);
}

void dtpLogCheck(const char* file, int line, const char* function, bool condition, const char* format, ...) {
  if (condition) return;
  va_list args;
  va_start(args, format);
  std::string text = formatMessage(format, args);
  va_end(args);
  dtpLog::getInstance().write(kLogError, trimSourcePath(file), formatLineAndFunction(line, function), text, true);
}

namespace {
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatMessage(format, args);
  va_end(args);
  return text;
}
}  // namespace

void dtpSoftwareAssert(const char* file, int line, const char* function, const char* expression) {
  std::string category = trimSourcePath(file);
  dtpLog& log = dtpLog::getInstance();
  if (!log.isEnabled(kLogError, category)) return;
  std::string text = formatText("software assert: %s, %d, %s, %s", category.c_str(), line, function ? function : "",
                                expression ? expression : "");
  log.write(kLogError, category, formatLineAndFunction(line, function), text, false);
}

void dtpLogErrorAlert(const char* file, int line, const char* function, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatMessage(format, args);
  va_end(args);
  // The finished text is passed as an argument, never used as a format again.
  platformErrorAlert(dtpSourceLocation{file, function, line}, "%s", text.c_str());
}

bool dtpAskOkCancel(const char* file, int line, const char* function, const char* key) {
  return platformAskOKCancel(dtpSourceLocation{file, function, line}, key);
}

bool dtpAskOkCancelForItem(const char* file, int line, const char* function, const char* key,
                           const dtpPageItemIDData& item) {
  return platformAskOKCancelForItem(dtpSourceLocation{file, function, line}, key, item);
}

bool dtpAskOkCancelWithDetail(const char* file, int line, const char* function, const char* key,
                              const std::wstring& detail) {
  return platformAskOKCancelWithDetail(dtpSourceLocation{file, function, line}, key, detail);
}

void dtpErrorAlert(const char* file, int line, const char* function, const char* key, bool monitor) {
  platformAlert(dtpSourceLocation{file, function, line}, key, monitor, kLogError);
}

void dtpAlertWithDetail(const char* file, int line, const char* function, const char* key,
                        const std::wstring& detail, int level) {
  platformAlertWithDetail(dtpSourceLocation{file, function, line}, key, detail, level);
}

int dtpAskChoice(const char* file, int line, const char* function, const char* message, const char* option1,
                 const char* option2, const char* option3, const dtpPageItemIDData& item, int defaultChoice,
                 bool monitor) {
  return platformAskChoice(dtpSourceLocation{file, function, line}, message, option1, option2, option3, item,
                           defaultChoice, monitor);
}
