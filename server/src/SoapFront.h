#pragma once

#include "HttpMessage.h"

#include <string>

struct soap;

namespace zoltserver {

class Catalogue;

// What a service operation sees of the call besides its parts.
struct SoapCall {
  Catalogue& catalogue;
  const HttpRequest& request;
  const std::string& service; // from the path, e.g. "ContextWS"
};

SoapCall& soapCallOf(struct soap* soap);

// Hands a SOAP request body to the generated dispatch and turns its output
// into an HTTP reply (200, or 500 with a fault).
class SoapFront {
public:
  explicit SoapFront(Catalogue& catalogue) : catalogue_(catalogue) {}

  HttpResponse serve(const std::string& service, const HttpRequest& request);

  // The namespace prefix the contract gives a service, e.g. "auth".
  static std::string prefixOf(const std::string& service);

private:
  Catalogue& catalogue_;
};

} // namespace zoltserver
