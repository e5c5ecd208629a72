#pragma once

#include "HttpMessage.h"

#include <functional>
#include <string>
#include <vector>

namespace zoltserver {

// Routes a request by its path: exact paths first, then the longest prefix.
class Router {
public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  void exact(std::string path, Handler handler);
  // Matches the path itself and everything below "prefix/".
  void prefix(std::string prefix, Handler handler);

  // 404 when no route takes the path.
  HttpResponse dispatch(const HttpRequest& request) const;

private:
  struct Route {
    std::string path;
    bool isPrefix;
    Handler handler;
  };
  std::vector<Route> routes_;
};

} // namespace zoltserver
