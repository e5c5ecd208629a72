#pragma once

#include "HttpMessage.h"
#include "Router.h"
#include "TestControl.h"

#include <functional>
#include <memory>
#include <string>

namespace zoltserver {

class BuildTimestamp;
class Catalogue;
class OpenIdProvider;
class RestFront;
class SoapFront;

// The request path through the stand-in: test control, journal, canned
// replies, then the routes (SOAP services, the build time stamp, later REST
// and files).
class StandInServer {
public:
  // tls: the server speaks HTTPS (the OpenID provider's endpoint URLs say so).
  explicit StandInServer(std::shared_ptr<Catalogue> catalogue, bool tls = false);
  ~StandInServer();

  HttpResponse handle(const HttpRequest& request);
  void recordLink(std::string link) { control_.recordLink(std::move(link)); }

  static const char* const serviceNames[12];

private:
  std::shared_ptr<Catalogue> catalogue_;
  std::unique_ptr<SoapFront> soap_;
  std::unique_ptr<BuildTimestamp> timestamp_;
  std::unique_ptr<RestFront> rest_;
  std::unique_ptr<OpenIdProvider> openId_;
  TestControl control_;
  Router router_;
};

} // namespace zoltserver
