#pragma once

#include "HttpMessage.h"

#include <string>

namespace zoltserver {

class Catalogue;

// The build time stamps the server publishes for the plug-ins under
// "/dtp/plugins/timestamp/indesign/": the one of the build beside it, for the
// desktop (.dmg) and the server (.zip) package alike.
class BuildTimestamp {
public:
  BuildTimestamp(const Catalogue& catalogue, std::string stampFile);

  static const char* const path;

  // GET with the credentials of the other routes outside "/restapi"; 401
  // without, 404 for other names.
  HttpResponse serve(const HttpRequest& request) const;

private:
  const Catalogue& catalogue_;
  std::string stampFile_;
};

} // namespace zoltserver
