/*
 * Header lookup and replacement without regard to case, plus the making of simple replies. Headers
 * stay a list in order, so a repeated name is possible and both findHeader and setHeader act on
 * its first entry.
 */
#include "HttpMessage.h"

#include <strings.h>

namespace zoltserver {

std::string findHeader(const HeaderList& headers, const std::string& name) {
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0)
      return value;
  // An absent header and one with an empty value look the same to the caller.
  return {};
}

HttpResponse HttpResponse::text(int status, std::string body, std::string contentType) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.setHeader("Content-Type", contentType);
  return r;
}

// Replaces the value in place, keeping the name's first spelling, and appends only a name not yet
// there.
void HttpResponse::setHeader(const std::string& name, const std::string& value) {
  for (auto& [key, v] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) {
      v = value;
      return;
    }
  headers.emplace_back(name, value);
}

const char* reasonPhrase(int status) {
  switch (status) {
  case 200: return "OK";
  case 201: return "Created";
  case 204: return "No Content";
  case 400: return "Bad Request";
  case 401: return "Unauthorized";
  case 403: return "Forbidden";
  case 404: return "Not Found";
  case 405: return "Method Not Allowed";
  case 413: return "Payload Too Large";
  case 500: return "Internal Server Error";
  case 501: return "Not Implemented";
  case 502: return "Bad Gateway";
  case 503: return "Service Unavailable";
  case 504: return "Gateway Timeout";
  // Other codes still get a phrase, so callers never handle null.
  default: return "Status";
  }
}

} // namespace zoltserver
