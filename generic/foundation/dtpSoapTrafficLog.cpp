#include "dtpSoapTrafficLog.h"

#include <algorithm>
#include <cctype>

#include "dtpLog.h"

namespace {
const std::string kAuthorization = "Authorization";
const std::string kProxy = "Proxy-";
const std::string kCookie = "Cookie";
const std::string kSet = "Set-";
const std::string kMask = "######";
const std::string kCallMarker = "connectToDatabase(";

// Header names are matched whatever their case: libcurl writes the headers of
// an HTTP/2 request in lower case ("authorization: Bearer ..."), in its header
// block and in one info line per header.
std::size_t findIgnoringCase(const std::string& text, const std::string& what, std::size_t from = 0) {
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const auto at = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), what.begin(), what.end(),
                              [&](char a, char b) { return lower(a) == lower(b); });
  return at == text.end() ? std::string::npos : static_cast<std::size_t>(at - text.begin());
}

bool isTrafficCategory(const std::string& category) {
  return category == "soap:sent" || category == "soap:recv";
}

// The third quoted argument of every connectToDatabase call on the line.
void maskCallPassword(std::string& line) {
  std::size_t at = line.find(kCallMarker);
  while (at != std::string::npos) {
    std::size_t next = line.find(kCallMarker, at + kCallMarker.size());
    std::size_t end = next == std::string::npos ? line.size() : next;
    int quotes = 0;
    std::size_t from = at;
    while (from < end && quotes < 5)
      if (line[from++] == '"') ++quotes;
    if (quotes == 5) {
      std::size_t close = line.find('"', from);
      if (close == std::string::npos || close > end) close = end;
      line.replace(from, close - from, kMask);
      if (next != std::string::npos) next = next - (close - from) + kMask.size();
    }
    at = next;
  }
}
}  // namespace

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUTF8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The string whose opening quotation mark is at `at`, decoded; `end` is set
// past its closing mark. False when it does not close, or decodes to more than
// `limit` bytes (no name of interest is that long).
bool readJsonString(const std::string& text, std::size_t at, std::size_t limit, std::string& decoded,
                    std::size_t& end) {
  decoded.clear();
  std::size_t i = at + 1;
  while (i < text.size() && text[i] != '"') {
    if (decoded.size() > limit) return false;
    if (text[i] != '\\') {
      decoded += text[i++];
      continue;
    }
    ++i;
    const char escape = text[i++];
    switch (escape) {
      case 'b': decoded += '\b'; break;
      case 'f': decoded += '\f'; break;
      case 'n': decoded += '\n'; break;
      case 'r': decoded += '\r'; break;
      case 't': decoded += '\t'; break;
      case 'u': {
        unsigned code = 0;
        for (int k = 0; k < 4; ++k, ++i) {
          const int digit = i < text.size() ? hexDigit(text[i]) : -1;
          code = code * 16 + static_cast<unsigned>(digit);
        }
        // A surrogate pair stands for one character.
        if (code >= 0xD800 && code < 0xDC00 && i + 5 < text.size() && text[i] == '\\' && text[i + 1] == 'u') {
          unsigned low = 0;
          bool valid = true;
          for (int k = 2; k < 6; ++k) {
            const int digit = hexDigit(text[i + k]);
            valid = valid && digit >= 0;
            low = low * 16 + static_cast<unsigned>(valid ? digit : 0);
          }
          if (valid && low >= 0xDC00 && low < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          }
        }
        appendUTF8(decoded, code);
        break;
      }
      default: decoded += escape;  // '"', '\\', '/'
    }
  }
  if (i >= text.size()) return false;
  end = i + 1;
  return true;
}

}  // namespace

bool namesJsonMember(const std::string& text, const std::string& name) {
  // Every quotation mark is tried as the start of a name, so that a text cut
  // anywhere, or quoted oddly, cannot hide one; each try ends at the next mark.
  std::string decoded;
  for (std::size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
    std::size_t end = 0;
    if (!readJsonString(text, at, name.size(), decoded, end) || decoded != name) continue;
    const std::size_t next = text.find_first_not_of(" \t\r\n", end);
    // A piece may end right after the name.
    if (next != std::string::npos && text[next] == ':') return true;
  }
  return false;
}

namespace {

// Masks everything after the header name to the line end, whatever the scheme
// (Negotiate, NTLM, Digest and others reach a proxy), the spacing and the
// credential's own characters; in libcurl's HTTP/2 info line
// ("[authorization: Bearer ...]") the closing bracket stays. Every occurrence
// on the line is masked, with or without the prefix before the name.
bool maskHeader(std::string& text, const std::string& headerName, const std::string& prefix) {
  bool masked = false;
  for (std::size_t at = findIgnoringCase(text, headerName); at != std::string::npos;
       at = findIgnoringCase(text, headerName, at)) {
    std::size_t name = at;
    if (name >= prefix.size() && findIgnoringCase(text, prefix, name - prefix.size()) == name - prefix.size())
      name -= prefix.size();
    at += headerName.size();
    // Blanks before the colon ("Authorization : Basic ...") still make the header.
    const std::size_t colon = text.find_first_not_of(" \t", at);
    if (colon == std::string::npos || text[colon] != ':') continue;
    at = colon + 1;
    std::size_t lineEnd = text.find_first_of("\r\n", at);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::size_t end = lineEnd;
    if (name > 0 && text[name - 1] == '[') {
      const std::size_t bracket = text.rfind(']', lineEnd - 1);
      if (bracket != std::string::npos && bracket >= at) end = bracket;
    }
    text.replace(at, end - at, " " + kMask);
    at += 1 + kMask.size();
    masked = true;
  }
  return masked;
}

}  // namespace

bool maskAuthorization(std::string& text) { return maskHeader(text, kAuthorization, kProxy); }

// A session cookie logs its holder on as a bearer token does.
bool maskCookies(std::string& text) { return maskHeader(text, kCookie, kSet); }

bool maskBetween(std::string& text, const std::string& opening, const std::string& closing) {
  std::size_t p = text.find(opening);
  if (p == std::string::npos) return false;
  while (p != std::string::npos) {
    std::size_t from = p + opening.size();
    std::size_t close = text.find(closing, from);
    // A value without its closing text on this line is masked to the line end.
    std::size_t end = close == std::string::npos ? text.size() : close;
    // The same mask for every value: not even its length is shown.
    text.replace(from, end - from, kMask);
    if (close == std::string::npos) break;
    p = text.find(opening, from + kMask.size() + closing.size());
  }
  return true;
}

void dtpSoapTrafficLog::maskLine(std::string& line) {
  // Every rule runs: one line may carry a header and a password element.
  maskAuthorization(line);
  maskCookies(line);
  maskBetween(line, "<password>", "</password>");
  maskBetween(line, "password=\"", "\"");
  maskBetween(line, "pass=\\\"", "\\\"");
  if (line.size() >= kCallMarker.size()) maskCallPassword(line);
}

void dtpSoapTrafficLog::log(const char* category, const char* bytes, std::int64_t length) {
  if (!category) return;
  State& s = sState;
  if (s.category != category) {
    if (!s.category.empty()) addText("\n", 1);
    s.category = category;
  }
  addText(bytes, length);
}

std::size_t dtpSoapTrafficLog::addText(const char* bytes, std::int64_t length) {
  State& s = sState;
  if (length <= 0 || !dtpLog::getInstance().isEnabled(kLevel, s.category)) return s.pending.size();
  for (std::int64_t i = 0; i < length && bytes[i] != '\0'; ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (s.pending.empty()) continue;
      if (isTrafficCategory(s.category)) maskLine(s.pending);
      writeLine(s.pending);
      s.pending.clear();
    } else {
      s.pending.push_back(c);
    }
  }
  return s.pending.size();
}

void dtpSoapTrafficLog::writeLine(const std::string& line) {
  dtpLog::getInstance().write(kLevel, sState.category, std::string(), line, true);
}

// Set up when the library loads and destroyed when it unloads.
dtpSoapTrafficLog::State dtpSoapTrafficLog::sState;
