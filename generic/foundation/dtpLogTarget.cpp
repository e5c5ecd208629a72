#include "dtpLogTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "dtpFreshFile.h"
#include "dtpLogClock.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

namespace {
constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * 1024 * 1024;

// UTF-8 of a wide text; a character that cannot be encoded becomes '?', so
// the rest of the entry still reaches the file whatever the process locale.
std::string wideToLogBytes(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      if (c >= 0xD800 && c <= 0xDFFF) {
        out.push_back('?');
        continue;
      }
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back('?');
    }
  }
  return out;
}

const char* levelTag(std::int32_t level) {
  switch (level) {
    case 0: return "ERR ";
    case 1: return "WRN ";
    case 3: return "INF ";
    case 4: return "DBG ";
    case 5: return "FIN ";
    default: return "";
  }
}

}  // namespace

std::uint64_t parseSizeValue(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::uint64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    ++i;
  }
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size()) {
    switch (std::toupper(static_cast<unsigned char>(text[i]))) {
      case 'K': return value * kKiB;
      case 'M': return value * kMiB;
      case 'G': return value * kGiB;
      default: break;
    }
  }
  return value;
}

std::string formatSizeValue(std::uint64_t v) {
  if (v > kGiB && v % kGiB == 0) return std::to_string(v / kGiB) + "G";
  if (v > kMiB && v % kMiB == 0) return std::to_string(v / kMiB) + "M";
  if (v > kKiB && v % kKiB == 0) return std::to_string(v / kKiB) + "K";
  return std::to_string(v);
}

std::int32_t parseIntValue(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::int32_t value = 0;
  if (!(in >> value)) return 0;
  return value;
}

void copyFile(const std::wstring& source, const std::wstring& target) {
  std::FILE* in = std::fopen(dtpZOLTStringUtils::toUTF8(source).c_str(), "rb");
  std::FILE* out = openFreshFile(dtpZOLTStringUtils::toUTF8(target));
  if (in && out) {
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
  }
  if (in) std::fclose(in);
  if (out) std::fclose(out);
}

std::string dtpLogTarget::toXMLString() const {
  dtpXMLElement element;
  element.setName(L"dtpLogFile", true);
  element.setAttribute(L"targetName", dtpZOLTStringUtils::fromUTF8(name));
  element.setAttribute(L"file", dtpZOLTStringUtils::fromUTF8(file));
  if (maxsize != 0) element.setAttribute(L"maxsize", dtpZOLTStringUtils::fromUTF8(formatSizeValue(maxsize)));
  element.setIntAttribute(L"history", history);
  element.setBoolAttribute(L"skipHeader", skipHeader, false);
  element.setBoolAttribute(L"cycle", cycle, false);
  return dtpZOLTStringUtils::toUTF8(element.toString(0));
}

void dtpLogTarget::writeHeader(std::string& line, std::int32_t level, const std::string& category,
                               const std::string& source) const {
  std::time_t now = static_cast<std::time_t>(dtpLogClock::nowSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  line.append(stamp, n);

  double cpu = static_cast<double>(dtpLogClock::processorTicks()) / 1000000.0;
  double fraction = cpu - std::floor(cpu) + 0.0005;
  char frac[32];
  std::snprintf(frac, sizeof frac, "%.3f ", fraction);
  line.append(frac + 1);

  line.append(levelTag(level));
  line.append(category);
  if (!source.empty()) {
    line.push_back('(');
    line.append(source);
    line.push_back(')');
  }
  line.push_back(' ');
}

namespace {
// Bytes of the line break at i (LF, CR, VT, FF, and NEL, LS, PS in UTF-8), 0
// when none starts there.
std::size_t breakAt(const std::string& text, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
  if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) return 2;
  if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
      (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9))
    return 3;
  return 0;
}

// Whether a line starting with this byte can pass for the start of an entry:
// every entry begins with its date, and a line may begin with characters a
// reader does not see (controls, zero-width or direction marks) before one.
bool mayPassForAnEntry(unsigned char c) { return c < 0x21 || c > 0x7E || (c >= '0' && c <= '9'); }

// A server's fault text, a reply body or a script's category may break the
// line; written as it came, what follows the break would begin a line that
// reads as an entry of its own ("2099-01-01 00:00:00.000 ERR ..."). Such a
// line is indented; lines of words ("Detail: ...") and blank lines stay.
void indentContinuationLines(std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && !breakAt(line, i)) ++i;
  if (i == line.size()) return;
  std::string out(line, 0, i);
  while (i < line.size()) {
    const std::size_t length = breakAt(line, i);
    if (!length) {
      out.push_back(line[i++]);
      continue;
    }
    out.append(line, i, length);
    i += length;
    if (i < line.size() && line[i] != ' ' && line[i] != '\t' && !breakAt(line, i) &&
        mayPassForAnEntry(static_cast<unsigned char>(line[i])))
      out.push_back('\t');
  }
  line = std::move(out);
}

void appendLine(const dtpLogTarget& target, std::int32_t level, const std::string& category,
                const std::string& source, const std::string& bytes) {
  struct stat st {};
  std::uint64_t size = ::stat(target.file.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  std::FILE* f = nullptr;
  // maxsize 0: no limit was given, so the file is not rotated by size. Read
  // as a limit of 0 bytes, every entry would rotate the one before away and
  // the log would keep a single entry.
  if (target.maxsize != 0 && size > target.maxsize) {
    target.rotate(false);
    f = openFreshFile(target.file);
  } else {
    f = openFileToAppend(target.file);
  }
  if (!f) return;
  std::string line;
  if (!target.skipHeader) target.writeHeader(line, level, category, source);
  line.append(bytes);
  indentContinuationLines(line);
  if (!bytes.empty() && bytes.back() != '\n') line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}
}  // namespace

void dtpLogTarget::writeEntry(const std::string& category, std::int32_t level, const std::string& source,
                              const std::string& text) const {
  appendLine(*this, level, category, source, text);
}

void dtpLogTarget::writeEntry(const std::string& category, std::int32_t level, const std::string& source,
                              const std::wstring& text) const {
  appendLine(*this, level, category, source, wideToLogBytes(text));
}

void dtpLogTarget::rotate(bool truncate) const {
  for (std::int32_t i = history; i > 0; --i) {
    std::string older = getFileName(i);
    ::unlink(older.c_str());
    ::rename(getFileName(i - 1).c_str(), older.c_str());
  }
  if (truncate) {
    if (std::FILE* f = openFreshFile(file)) std::fclose(f);
  }
}

std::string dtpLogTarget::getFileName(std::int32_t index) const {
  if (index == 0) return file;
  // Only the file name is renumbered; full stops in folder names stay.
  std::size_t slash = file.find_last_of("/\\");
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::string number = "." + std::to_string(index);
  std::size_t p = file.rfind('.');
  if (p == std::string::npos || p < base) return file + number;
  std::size_t q = p > base ? file.rfind('.', p - 1) : std::string::npos;
  if (q == std::string::npos || q < base) return file.substr(0, p) + number + file.substr(p);
  return file.substr(0, q) + number + file.substr(p);
}
