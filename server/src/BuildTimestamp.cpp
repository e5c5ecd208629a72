/*
 * Serves the bytes of one stamp file under the names of two packages. Method, credentials, package
 * name and readable file are checked, and an unknown name gets the same 404 as an unreadable file.
 */
#include "BuildTimestamp.h"

#include "Catalogue.h"
#include "RestAuth.h"

#include <fstream>
#include <sstream>

namespace zoltserver {

namespace {

const char* const packageNames[] = {"zoltlink.osx.client.cc15.dmg", "zoltlink.osx.server.cc15.zip"};

} // namespace

const char* const BuildTimestamp::path = "/dtp/plugins/timestamp/indesign";

BuildTimestamp::BuildTimestamp(const Catalogue& catalogue, std::string stampFile)
    : catalogue_(catalogue), stampFile_(std::move(stampFile)) {}

HttpResponse BuildTimestamp::serve(const HttpRequest& request) const {
  if (request.method != "GET") {
    HttpResponse r = HttpResponse::text(405, "time stamps are fetched with GET\n");
    r.setHeader("Allow", "GET");
    return r;
  }
  if (auto refusal = RestAuth(catalogue_).refusal(request))
    return *refusal;
  // Needs a request path that begins with path; substr throws on a shorter one. The remainder
  // keeps its slash, as in "/zoltlink.osx.client.cc15.dmg", hence the slash added in the
  // comparison.
  std::string name = request.path.substr(std::string(path).size());
  bool known = false;
  for (const char* package : packageNames)
    known = known || name == std::string("/") + package;
  std::ifstream in(stampFile_, std::ios::binary);
  if (!known || !in)
    return HttpResponse::text(404, "<html><body>404 Not Found</body></html>\n", "text/html");
  std::ostringstream stamp;
  stamp << in.rdbuf();
  return HttpResponse::text(200, stamp.str(), "application/octet-stream");
}

} // namespace zoltserver
