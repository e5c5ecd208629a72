// Interim bodies: write to standard error until the log itself exists.
#include "dtpLogFunctions.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
void writeStderr(int level, const std::string& category, const std::string& source, const char* text) {
  std::fprintf(stderr, "%d %s(%s) %s\n", level, category.c_str(), source.c_str(), text);
}

void formatInto(char (&buffer)[4096], const char* format, va_list args) {
  std::memset(buffer, 0, sizeof buffer);
  std::vsnprintf(buffer, sizeof buffer, format, args);
}
}  // namespace

std::string trimSourcePath(const char* path) {
  std::string p = path ? path : "";
  std::string reached = p;
  auto marker = p.find("com.vemra.dtp.");
  if (marker != std::string::npos) {
    auto bs = p.find('\\', marker);
    auto sl = p.find('/', marker);
    if (bs != std::string::npos)
      reached = p.substr(bs + 1);
    else if (sl != std::string::npos)
      reached = p.substr(sl + 1);
  }
  auto dots = reached.find("..");
  if (dots != std::string::npos) return dots + 3 <= reached.size() ? reached.substr(dots + 3) : std::string();
  return reached;
}

std::string formatLineAndFunction(int line, const char* function) {
  std::string s = std::to_string(line);
  if (function) {
    s += ":";
    s += function;
  }
  return s;
}

void dtpLogMessage(const char* file, int line, const char* function, int level, const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  formatInto(buffer, format, args);
  va_end(args);
  writeStderr(level, trimSourcePath(file), formatLineAndFunction(line, function), buffer);
}

void dtpLogCategoryMessage(const char*, int line, const char* function, int level, const char* category,
                           const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  formatInto(buffer, format, args);
  va_end(args);
  writeStderr(level, category ? category : "", formatLineAndFunction(line, function), buffer);
}

void dtpLogLevel2Message(const char* file, int line, const char* function, const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  formatInto(buffer, format, args);
  va_end(args);
  writeStderr(2, trimSourcePath(file), formatLineAndFunction(line, function), buffer);
}

void dtpLogCheck(const char* file, int line, const char* function, bool condition, const char* format, ...) {
  if (condition) return;
  char buffer[4096];
  va_list args;
  va_start(args, format);
  formatInto(buffer, format, args);
  va_end(args);
  writeStderr(0, trimSourcePath(file), formatLineAndFunction(line, function), buffer);
}

void dtpSoftwareAssert(const char* file, int line, const char* function, const char* expression) {
  char buffer[4096];
  std::snprintf(buffer, sizeof buffer, "software assert: %s, %d, %s, %s", trimSourcePath(file).c_str(), line,
                function ? function : "", expression ? expression : "");
  writeStderr(0, trimSourcePath(file), formatLineAndFunction(line, function), buffer);
}

void dtpLogErrorAlert(const char* file, int line, const char* function, const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  formatInto(buffer, format, args);
  va_end(args);
  writeStderr(0, trimSourcePath(file), formatLineAndFunction(line, function), buffer);
}

std::string dtpSourceLocation::getFile() const { return trimSourcePath(file); }

std::string dtpSourceLocation::getLineAndFunction() const { return formatLineAndFunction(line, function); }
