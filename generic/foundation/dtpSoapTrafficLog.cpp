#include "dtpSoapTrafficLog.h"

#include "dtpLog.h"

namespace {
struct TrafficState {
  std::string category;
  std::string pending;
};

TrafficState& state() {
  static TrafficState* s = new TrafficState;  // lives until unload, also for late log calls
  return *s;
}

const std::string kBearer = "Authorization: Bearer ";
const std::string kBasic = "Authorization: Basic ";
const std::string kMask = "######";
const std::string kCallMarker = "connectToDatabase(";

std::size_t credentialEnd(const std::string& text, std::size_t from) {
  std::size_t e = text.find_first_of(" \n\r", from);
  return e == std::string::npos ? text.size() : e;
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

bool maskAuthorization(std::string& text) {
  for (const std::string* header : {&kBearer, &kBasic}) {
    std::size_t at = text.find(*header);
    if (at == std::string::npos) continue;
    std::size_t p = at + header->size();
    // A credential running to the end of the text is masked too: header lines
    // reach us without their line end.
    std::size_t e = credentialEnd(text, p);
    text.replace(p, e - p, kMask);
    return true;
  }
  return false;
}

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
  maskBetween(line, "<password>", "</password>");
  maskBetween(line, "password=\"", "\"");
  maskBetween(line, "pass=\\\"", "\\\"");
  if (line.size() >= kCallMarker.size()) maskCallPassword(line);
}

void dtpSoapTrafficLog::log(const char* category, const char* bytes, std::int64_t length) {
  if (!category) return;
  TrafficState& s = state();
  if (s.category != category) {
    if (!s.category.empty()) addText("\n", 1);
    s.category = category;
  }
  addText(bytes, length);
}

std::size_t dtpSoapTrafficLog::addText(const char* bytes, std::int64_t length) {
  TrafficState& s = state();
  if (length <= 0 || !bytes || !dtpLog::getInstance().isEnabled(kLevel, s.category)) return s.pending.size();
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
  dtpLog::getInstance().write(kLevel, state().category, std::string(), line, true);
}

const std::string& dtpSoapTrafficLog::currentCategory() { return state().category; }
const std::string& dtpSoapTrafficLog::pendingLine() { return state().pending; }

void dtpSoapTrafficLog::resetForTesting() {
  state().category.clear();
  state().pending.clear();
}
