#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zoltserver {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Case-insensitive header lookup; empty when absent.
std::string findHeader(const HeaderList& headers, const std::string& name);

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: path plus query
  std::string path;    // target without query, percent escapes kept
  std::string query;   // text after '?', without it
  std::string version; // "HTTP/1.1"
  HeaderList headers;  // in arrival order, names as sent
  std::string body;    // de-chunked
  std::uint64_t connection = 0; // which accepted connection carried it (1, 2, ...)

  std::string header(const std::string& name) const { return findHeader(headers, name); }
};

struct HttpResponse {
  int status = 200;
  HeaderList headers;
  std::string body;
  // The request was served, but its connection closes without this reply.
  bool withheld = false;

  static HttpResponse text(int status, std::string body,
                           std::string contentType = "text/plain; charset=utf-8");
  void setHeader(const std::string& name, const std::string& value);
};

const char* reasonPhrase(int status);

} // namespace zoltserver
