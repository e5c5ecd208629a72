/*
 * Decides whether a request's Authorization header names valid credentials, and builds the 401
 * answer if not. Bearer tokens go straight to the catalogue; Basic credentials are decoded, split
 * and checked as a plain password first, then, outside "/restapi", as a base64 form of it.
 * refusal() wraps this check, so an empty result means the request may proceed.
 */
#include "RestAuth.h"

#include "Catalogue.h"

#include <strings.h>

namespace zoltserver {

std::optional<std::string> decodeBase64(const std::string& text) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Gathers 6 bits per character and emits a byte once 8 are there. "TWE=" brings 18 bits: two
  // bytes come out and the last 2 bits are dropped.
  unsigned value = 0;
  int bits = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != '='; ++i) {
    auto index = alphabet.find(text[i]);
    if (index == std::string::npos)
      return std::nullopt;
    value = (value << 6) | static_cast<unsigned>(index);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((value >> bits) & 0xFF));
    }
  }
  for (; i < text.size(); ++i)
    if (text[i] != '=')
      return std::nullopt;
  return out;
}

bool RestAuth::authorised(const HttpRequest& request) const {
  std::string authorization = request.header("Authorization");
  std::size_t space = authorization.find(' ');
  if (space == std::string::npos)
    return false;
  std::string scheme = authorization.substr(0, space);
  std::string credential = authorization.substr(space + 1);
  if (strcasecmp(scheme.c_str(), "Bearer") == 0)
    return !credential.empty() && catalogue_.checkToken(credential);
  if (strcasecmp(scheme.c_str(), "Basic") != 0)
    return false;
  auto decoded = decodeBase64(credential);
  if (!decoded)
    return false;
  // Only the first colon separates, so a password may contain colons but a user name may not.
  std::size_t colon = decoded->find(':');
  if (colon == std::string::npos)
    return false;
  std::string user = decoded->substr(0, colon), password = decoded->substr(colon + 1);
  if (catalogue_.checkPassword(user, password))
    return true;
  // Clients keep the password in its base64 form and decode it only for
  // "/restapi"; elsewhere that form arrives as it is stored.
  if (request.path.compare(0, 8, "/restapi") == 0)
    return false;
  return checkEncodedPassword(catalogue_, user, password);
}

bool checkEncodedPassword(const Catalogue& catalogue, const std::string& user, const std::string& password) {
  auto stored = decodeBase64(password);
  // The decoded text counts only up to its first NUL byte, if it has one.
  return stored && !stored->empty() && catalogue.checkPassword(user, stored->substr(0, stored->find('\0')));
}

std::optional<HttpResponse> RestAuth::refusal(const HttpRequest& request) const {
  if (authorised(request))
    return std::nullopt;
  HttpResponse response = HttpResponse::text(401, "<html><body>401 Unauthorized</body></html>\n", "text/html");
  response.setHeader("WWW-Authenticate", "Basic realm=\"ZOLT\"");
  // Appended directly to the list, so that both challenges are sent, one per accepted scheme.
  response.headers.emplace_back("WWW-Authenticate", "Bearer realm=\"ZOLT\"");
  return response;
}

} // namespace zoltserver
