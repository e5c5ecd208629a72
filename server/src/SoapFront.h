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
  bool bearerAccepted = false;

  // An accepted bearer token, or a known user with the right password.
  bool authorised(const std::string* userName, const std::string* password) const;
  template <class UserDetail> bool authorised(const UserDetail* user) const {
    return authorised(user ? user->userName : nullptr, user ? user->password : nullptr);
  }
};

SoapCall& soapCallOf(struct soap* soap);

// Hands a SOAP request body to the generated dispatch and turns its output
// into an HTTP reply (200, or 500 with a fault).
class SoapFront {
public:
  explicit SoapFront(Catalogue& catalogue) : catalogue_(catalogue) {}

  HttpResponse serve(const std::string& service, const HttpRequest& request);

private:
  Catalogue& catalogue_;
};

} // namespace zoltserver

// A client fault for operations the stand-in does not answer.
int zoltServerNotImplemented(struct soap* soap, const char* operation);
// A client fault for calls without valid credentials.
int zoltServerNotAuthorised(struct soap* soap);
