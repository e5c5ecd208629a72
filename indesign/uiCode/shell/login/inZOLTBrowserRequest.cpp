/*
 * Collects the start of an HTTP request from pieces of varying size, checks its first line and
 * looks up query values without decoding them. The add method gathers bytes until an empty line or
 * the size bound. The method check covers the whole request line, and target and isRedirect rest
 * on it, so a malformed line gives empty strings and no redirect. Authorization::parse finds the
 * code and session state by scanning the text, but takes the state through the stricter target
 * lookup.
 */
#include "inZOLTBrowserRequest.h"

#include <algorithm>

#include "dtpZOLTStringUtils.h"
#include "inZOLTUIConnectDBDialogController.h"

namespace {

bool isToken(const std::string& text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c >= 0x7F; });
}

}  // namespace

inZOLTBrowserRequest::Status inZOLTBrowserRequest::add(const char* data, std::size_t size) {
  // The subtraction cannot wrap, because head_ never grows past the bound; surplus bytes are
  // dropped. With 2000 bytes held, a piece of 100 adds 47 and completes the head. The searches
  // below cover all held bytes, so an empty line split between two pieces is still found.
  head_.append(data, std::min(size, kMaxHeadBytes - head_.size()));
  if (head_.size() == kMaxHeadBytes || head_.find("\r\n\r\n") != std::string::npos ||
      head_.find("\n\n") != std::string::npos)
    status_ = Status::complete;
  return status_;
}

std::string inZOLTBrowserRequest::requestLine() const {
  std::string line = head_.substr(0, head_.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string inZOLTBrowserRequest::method() const {
  const std::string line = requestLine();
  const std::size_t first = line.find(' ');
  if (first == std::string::npos) return {};
  const std::size_t second = line.find(' ', first + 1);
  if (second == std::string::npos || line.compare(second + 1, 5, "HTTP/") != 0) return {};
  const std::string name = line.substr(0, first);
  const std::string target = line.substr(first + 1, second - first - 1);
  // Two adjacent blanks make the target empty and a fourth word leaves one more blank, so "GET
  // HTTP/1.1" and "GET / HTTP/1.1 x" both give an empty method.
  if (!isToken(name) || !isToken(target) || line.find(' ', second + 1) != std::string::npos) return {};
  return name;
}

std::string inZOLTBrowserRequest::target() const {
  if (method().empty()) return {};
  const std::string line = requestLine();
  const std::size_t first = line.find(' ');
  return line.substr(first + 1, line.find(' ', first + 1) - first - 1);
}

bool inZOLTBrowserRequest::isRedirect() const {
  return method() == "GET" && target().rfind("/?", 0) == 0;
}

std::optional<std::string> inZOLTQueryValue(const std::string& target, const std::string& name) {
  const std::size_t query = target.find('?');
  if (query == std::string::npos) return std::nullopt;
  const std::string wanted = name + "=";
  std::size_t start = query + 1;
  while (start <= target.size()) {
    std::size_t end = target.find_first_of("&#", start);
    if (end == std::string::npos) end = target.size();
    // A name counts only right after "?" or "&". Looking for "state" in
    // "/?session_state=a&state=b", the part at 2 does not match, start moves to 18, and the answer
    // is "b".
    if (target.compare(start, wanted.size(), wanted) == 0 && start + wanted.size() <= end)
      return target.substr(start + wanted.size(), end - start - wanted.size());
    // A "#" starts the fragment, which is not part of the query, so parameters behind it are not
    // read.
    if (end == target.size() || target[end] == '#') break;
    start = end + 1;
  }
  return std::nullopt;
}

// Kept beside the head reader rather than the dialog, so that redirects are
// fuzzed without the dialog.
bool inZOLTUIConnectDBDialogController::Authorization::parse(const std::string& request) {
  // The first part of the target still carries "/?", so names are searched inside each part:
  // "/?code=abc" gives "abc". The scan stops at the token after the one that filled the code.
  for (const std::string& token : dtpZOLTStringUtils::split(request, " ")) {
    if (!code.empty()) break;
    if (token.find("code=") == std::string::npos) continue;
    for (const std::string& part : dtpZOLTStringUtils::split(token, "&")) {
      if (code.empty())
        if (const std::size_t at = part.find("code="); at != std::string::npos) code = part.substr(at + 5);
      if (sessionState.empty())
        if (const std::size_t at = part.find("session_state="); at != std::string::npos)
          sessionState = part.substr(at + 14);
    }
  }
  inZOLTBrowserRequest head;
  head.add(request.data(), request.size());
  // A malformed request line gives an empty target and therefore an empty state. That does not
  // fail the parse, whose result depends on the code alone.
  state = inZOLTQueryValue(head.target(), "state").value_or("");
  return !code.empty();
}
