/*
 * Keeps all routes in one list and picks one handler per request. An exact match answers at once,
 * while a matching prefix is only remembered until the scan ends, so an exact route wins even when
 * it was added last.
 */
#include "Router.h"

namespace zoltserver {

void Router::exact(std::string path, Handler handler) {
  routes_.push_back({std::move(path), false, std::move(handler)});
}

void Router::prefix(std::string prefix, Handler handler) {
  // dispatch adds its own slash, so "/a/" is stored as "/a" and takes "/a" and "/a/b" but not
  // "/ab".
  while (!prefix.empty() && prefix.back() == '/')
    prefix.pop_back();
  routes_.push_back({std::move(prefix), true, std::move(handler)});
}

HttpResponse Router::dispatch(const HttpRequest& request) const {
  const Route* best = nullptr;
  for (const Route& route : routes_) {
    if (!route.isPrefix) {
      if (route.path == request.path)
        return route.handler(request);
      continue;
    }
    bool match = request.path == route.path ||
                 (request.path.rfind(route.path + "/", 0) == 0);
    // The strict comparison keeps the earlier of two equally long prefixes.
    if (match && (!best || route.path.size() > best->path.size()))
      best = &route;
  }
  if (best)
    return best->handler(request);
  return HttpResponse::text(404, "no such resource: " + request.path + "\n");
}

} // namespace zoltserver
