#pragma once

#include "HttpMessage.h"

#include <optional>

namespace zoltserver {

class Catalogue;

// Credentials of the plain HTTP calls: "Authorization: Basic" with a known
// user and password, or "Authorization: Bearer" with a listed token.
class RestAuth {
public:
  explicit RestAuth(const Catalogue& catalogue) : catalogue_(catalogue) {}

  bool authorised(const HttpRequest& request) const;
  // The 401 answer, with its challenge, for a request without valid credentials.
  std::optional<HttpResponse> refusal(const HttpRequest& request) const;

private:
  const Catalogue& catalogue_;
};

// Standard alphabet, padding optional; empty for text outside the alphabet.
std::optional<std::string> decodeBase64(const std::string& text);

// True when `password` is the base64 form, as clients keep it, of the user's
// password.
bool checkEncodedPassword(const Catalogue& catalogue, const std::string& user, const std::string& password);

} // namespace zoltserver
