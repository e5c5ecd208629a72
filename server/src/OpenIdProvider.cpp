/*
 * Signs one test user in by the authorization code flow, entirely in memory. A client reads the
 * endpoints from discovery(), gets a code through authorize()'s redirect, and trades it in token()
 * for an access token and, unless switched off, a refresh token. Codes, tokens and the settings
 * that control() changes are shared between requests and guarded by one mutex. issue() and
 * revokeIssued() do not lock it themselves: they run inside token(), which already holds it.
 */
#include "OpenIdProvider.h"

#include "FormData.h"
#include "Router.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdlib>

namespace zoltserver {

namespace {

const char* const kDiscoveryPath = "/auth/openid-configuration";
const char* const kAuthorizePath = "/auth/authorize";
const char* const kTokenPath = "/auth/token";

// The result is longer than the byte count, as base64 turns 3 bytes into 4 characters: 24 bytes
// give 32 characters, 32 bytes give 43.
std::string randomToken(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1)
    std::abort(); // no usable random source: nothing sound to hand out
  return base64UrlEncode(random.data(), random.size());
}

// Yields 43 characters for the 32-byte digest. The empty string on failure can never equal a
// stored challenge, since authorize() admits only challenges of 43 characters.
std::string s256(const std::string& verifier) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(verifier.data(), verifier.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    return {};
  return base64UrlEncode(digest, size);
}

std::string field(const std::vector<FormPart>& parts, const std::string& name) {
  const FormPart* part = findPart(parts, name);
  return part ? part->value : std::string();
}

HttpResponse json(int status, const std::string& body) {
  // The token answers pass through here, so no cache may keep them.
  HttpResponse response = HttpResponse::text(status, body, "application/json");
  response.setHeader("Cache-Control", "no-store");
  return response;
}

// Both texts go into the JSON unescaped, so callers must pass plain words without quotes or
// backslashes.
HttpResponse oauthError(int status, const std::string& error, const std::string& description) {
  return json(status, "{\"error\":\"" + error + "\",\"error_description\":\"" + description + "\"}");
}

// Loopback redirect URIs only (RFC 8252): http://localhost:PORT or
// http://127.0.0.1:PORT, with an optional plain path.
bool loopbackRedirect(const std::string& uri) {
  std::size_t at = 0;
  for (const char* prefix : {"http://localhost:", "http://127.0.0.1:"})
    if (uri.rfind(prefix, 0) == 0)
      at = std::char_traits<char>::length(prefix);
  if (at == 0)
    return false;
  std::size_t digits = at;
  while (digits < uri.size() && std::isdigit(static_cast<unsigned char>(uri[digits])))
    ++digits;
  // A port needs one to five digits; an empty one is refused.
  if (digits == at || digits - at > 5)
    return false;
  for (std::size_t i = digits; i < uri.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(uri[i]);
    if (!std::isalnum(c) && c != '/' && c != '-' && c != '_' && c != '.')
      return false;
  }
  return digits == uri.size() || uri[digits] == '/';
}

// discovery() pastes the host into JSON unescaped, so quotes, backslashes and control characters
// must not get through. Colons and brackets are allowed for ports and IPv6 literals.
bool hostHeaderFits(const std::string& host) {
  if (host.empty() || host.size() > 255)
    return false;
  for (unsigned char c : host)
    if (!std::isalnum(c) && c != '.' && c != ':' && c != '-' && c != '[' && c != ']')
      return false;
  return true;
}

// Works byte by byte, so a space becomes "%20" and a two-byte UTF-8 letter becomes two escapes.
// The unsigned loop variable keeps bytes above 127 from giving a negative index into the hex
// table.
std::string percentEncode(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

HttpResponse redirect(const std::string& uri, const std::string& query) {
  HttpResponse response = HttpResponse::text(302, "");
  response.setHeader("Location", uri + (uri.find('?') == std::string::npos ? "?" : "&") + query);
  return response;
}

bool readSeconds(const std::string& text, std::chrono::seconds& out) {
  // Nine digits at most keep the value within even a 32-bit long, so stol below cannot throw. On
  // refusal the old setting stays untouched.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out = std::chrono::seconds(std::stol(text));
  return true;
}

// "yes" or "no" for one of the named switches.
bool readYesNo(const std::string& key, const std::string& value,
               std::initializer_list<std::pair<const char*, bool*>> switches) {
  if (value != "yes" && value != "no")
    return false;
  for (const auto& [name, flag] : switches)
    if (key == name) {
      *flag = value == "yes";
      // The flag is written through its pointer, so the caller must hold the mutex that guards it.
      return true;
    }
  return false;
}

} // namespace

std::string base64UrlEncode(const unsigned char* bytes, std::size_t size) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::size_t i = 0;
  // Takes three bytes at a time as one 24-bit number and cuts it into four 6-bit indexes: "Man"
  // gives "TWFu".
  for (; i + 2 < size; i += 3) {
    const unsigned value = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int shift : {18, 12, 6, 0})
      out += alphabet[(value >> shift) & 63];
  }
  // One or two bytes left over are filled up with zero bits and written without padding: "M" gives
  // "TQ" and "Ma" gives "TWE".
  if (size - i == 1) {
    const unsigned value = bytes[i] << 16;
    out += alphabet[(value >> 18) & 63];
    out += alphabet[(value >> 12) & 63];
  } else if (size - i == 2) {
    const unsigned value = (bytes[i] << 16) | (bytes[i + 1] << 8);
    for (int shift : {18, 12, 6})
      out += alphabet[(value >> shift) & 63];
  }
  return out;
}

OpenIdProvider::OpenIdProvider(std::string user, bool tls) : user_(std::move(user)), tls_(tls) {}

// The handlers capture this object's address, so it must stay in place for as long as the router
// can call them.
void OpenIdProvider::addRoutes(Router& router) {
  router.exact(kDiscoveryPath, [this](const HttpRequest& r) { return discovery(r); });
  router.exact(kAuthorizePath, [this](const HttpRequest& r) { return authorize(r); });
  router.exact(kTokenPath, [this](const HttpRequest& r) { return token(r); });
}

bool OpenIdProvider::acceptsAccessToken(const std::string& token) const {
  std::lock_guard lock(mutex_);
  auto it = accessTokens_.find(token);
  // The expiry is tested here because an expired entry stays in the map until issue() next clears
  // it out. With a lifetime of 0 a token is refused from the start.
  return it != accessTokens_.end() && Clock::now() < it->second;
}

HttpResponse OpenIdProvider::discovery(const HttpRequest& request) const {
  if (request.method != "GET")
    return HttpResponse::text(405, "use GET\n");
  const std::string host = request.header("Host");
  if (!hostHeaderFits(host))
    return HttpResponse::text(400, "a Host header names the server\n");
  // The issuer follows the server's real scheme, while the endpoints below may be named as http
  // even under TLS.
  const std::string base = (tls_ ? "https://" : "http://") + host;
  std::string endpoints;
  {
    std::lock_guard lock(mutex_);
    const std::string endpointBase = (tls_ && !httpEndpoints_ ? "https://" : "http://") + host;
    // The fragment ends inside the token endpoint's string; the literal appended in the return
    // statement closes the quote. With "a=b" as the required query, the authorization endpoint
    // ends in "/auth/authorize?a=b".
    endpoints = "\"authorization_endpoint\":\"" + endpointBase + kAuthorizePath +
                (authorizeQuery_.empty() ? "" : "?" + authorizeQuery_) + "\",\"token_endpoint\":\"" + endpointBase +
                kTokenPath;
  }
  return json(200, "{\"issuer\":\"" + base + "/auth\"," + endpoints +
                       "\",\"response_types_supported\":[\"code\"],"
                       "\"grant_types_supported\":[\"authorization_code\",\"refresh_token\"],"
                       "\"code_challenge_methods_supported\":[\"S256\"],\"scopes_supported\":[\"openid\"],"
                       "\"subject_types_supported\":[\"public\"],"
                       "\"token_endpoint_auth_methods_supported\":[\"none\"]}");
}

HttpResponse OpenIdProvider::authorize(const HttpRequest& request) {
  if (request.method != "GET")
    return HttpResponse::text(405, "use GET\n");
  const std::vector<FormPart> query = parseUrlEncoded(request.query);
  const std::string redirectURI = field(query, "redirect_uri");
  // Without a redirect URI to trust, errors go to the browser, not the client.
  if (field(query, "client_id") != clientID)
    return HttpResponse::text(400, "unknown client\n");
  if (!loopbackRedirect(redirectURI))
    return HttpResponse::text(400, "the redirect URI must be a loopback http URI\n");
  // The settings are copied under a short lock, so one request sees a consistent pair even if
  // control() changes them meanwhile.
  std::string required;
  bool sessionState = true;
  {
    std::lock_guard lock(mutex_);
    required = authorizeQuery_;
    sessionState = sessionState_;
  }
  if (!required.empty()) {
    // control() stores only values that hold an equals sign, so the split finds one. The first one
    // counts: "a=b=c" requires parameter "a" with the value "b=c".
    const std::size_t equals = required.find('=');
    if (field(query, required.substr(0, equals)) != required.substr(equals + 1))
      return HttpResponse::text(400, "missing required parameter '" + required.substr(0, equals) + "'\n");
  }
  // The client's state comes back unchanged with every redirect (RFC 6749 §4.1.2).
  const FormPart* state = findPart(query, "state");
  const std::string echoedState = state ? "&state=" + percentEncode(state->value) : std::string();

  std::string error;
  // A SHA-256 digest in unpadded base64url is 43 characters long, hence the length check below. Of
  // several errors, the first in this order is the one reported.
  const std::string challenge = field(query, "code_challenge");
  if (field(query, "response_type") != "code")
    error = "error=unsupported_response_type";
  else if (field(query, "code_challenge_method") != "S256" || challenge.size() != 43)
    error = "error=invalid_request&error_description=" + percentEncode("PKCE S256 challenge required");
  else if (field(query, "scope").find("openid") == std::string::npos)
    error = "error=invalid_scope";
  else if (user_.empty())
    error = "error=access_denied";
  if (!error.empty())
    return redirect(redirectURI, error + echoedState);

  // Code and session need no percent-encoding in the redirect, since the URL-safe alphabet has
  // only letters, digits, "-" and "_".
  const std::string code = randomToken(24);
  const std::string session = sessionState ? randomToken(16) : std::string();
  {
    std::lock_guard lock(mutex_);
    // Expired codes go as new ones come.
    const auto now = Clock::now();
    std::erase_if(codes_, [now](const auto& entry) { return entry.second.expires < now; });
    // The challenge and redirect URI are kept because token() must compare both before it issues
    // anything.
    codes_[code] = Code{challenge, redirectURI, session, now + codeLifetime, false, {}};
  }
  // The session state before the code, as providers in the field send it.
  return redirect(redirectURI,
                  (sessionState ? "session_state=" + session + "&" : std::string()) + "code=" + code + echoedState);
}

HttpResponse OpenIdProvider::token(const HttpRequest& request) {
  if (request.method != "POST")
    return HttpResponse::text(405, "use POST\n");
  const auto form = parseForm(request);
  if (!form)
    return oauthError(400, "invalid_request", "The form does not parse");
  if (field(*form, "client_id") != clientID)
    return oauthError(401, "invalid_client", "Unknown client");
  const std::string grant = field(*form, "grant_type");
  const auto now = Clock::now();
  // Held to the end of the request, so two requests with the same code cannot both find it unused,
  // nor two spend the same refresh token.
  std::lock_guard lock(mutex_);

  if (grant == "authorization_code") {
    auto it = codes_.find(field(*form, "code"));
    if (it == codes_.end() || it->second.expires < now)
      return oauthError(400, "invalid_grant", "Code not valid");
    Code& code = it->second;
    if (code.used) {
      // A code presented twice may have been stolen: what it gave is void.
      revokeIssued(code.issued);
      code.issued.clear();
      return oauthError(400, "invalid_grant", "Code already used");
    }
    // Marked before the checks below, so a wrong redirect URI or verifier also uses the code up;
    // the client has to start again at the authorization endpoint.
    code.used = true;
    if (field(*form, "redirect_uri") != code.redirectURI)
      return oauthError(400, "invalid_grant", "Incorrect redirect_uri");
    // The verifier is hashed the way the client made its challenge; equality shows that whoever
    // redeems the code also began the flow.
    if (s256(field(*form, "code_verifier")) != code.challenge)
      return oauthError(400, "invalid_grant", "PKCE verification failed");
    return issue(code.sessionState, code.redirectURI, it->first);
  }
  if (grant == "refresh_token") {
    auto it = refreshTokens_.find(field(*form, "refresh_token"));
    if (it == refreshTokens_.end())
      return oauthError(400, "invalid_grant", "Invalid refresh token");
    if (it->second.expires < now) {
      refreshTokens_.erase(it);
      return oauthError(400, "invalid_grant", "Refresh token expired");
    }
    // Refresh tokens rotate: the one used is spent.
    const Refresh spent = it->second;
    // The copy above is needed because erasing destroys the entry, while its session, redirect URI
    // and code carry over to the new token.
    refreshTokens_.erase(it);
    return issue(spent.sessionState, spent.redirectURI, spent.code);
  }
  return oauthError(400, "unsupported_grant_type", "Unsupported grant_type");
}

HttpResponse OpenIdProvider::issue(const std::string& sessionState, const std::string& redirectURI,
                                   const std::string& code) {
  const auto now = Clock::now();
  // Expired access tokens are dropped whenever new ones are issued, so the map does not grow with
  // every token ever given out.
  std::erase_if(accessTokens_, [now](const auto& entry) { return entry.second < now; });
  const std::string access = randomToken(accessTokenBytes_);
  const std::string refresh = issueRefreshTokens_ ? randomToken(32) : std::string();
  // The expiry is fixed here, so a lifetime changed later through control() affects new tokens
  // only.
  accessTokens_[access] = now + accessLifetime_;
  if (!refresh.empty())
    refreshTokens_[refresh] = Refresh{sessionState, redirectURI, code, now + refreshLifetime_};
  // Tokens gained by refreshing are also noted under the original code, so presenting that code
  // again revokes them too. Once authorize() has cleared the expired code away, there is nothing
  // left to note them under.
  if (auto it = codes_.find(code); it != codes_.end()) {
    it->second.issued.push_back(access);
    // With refresh tokens switched off this adds an empty string, which later erases nothing, as
    // no token is stored under an empty key.
    it->second.issued.push_back(refresh);
  }
  std::string body = "{\"access_token\":\"" + access + "\"";
  if (expiresIn_)
    body += ",\"expires_in\":" + std::to_string(accessLifetime_.count());
  if (refreshExpiresIn_ && !refresh.empty())
    body += ",\"refresh_expires_in\":" + std::to_string(refreshLifetime_.count());
  if (!refresh.empty())
    body += ",\"refresh_token\":\"" + refresh + "\"";
  body += ",\"token_type\":\"Bearer\",\"not-before-policy\":0";
  if (sessionState_)
    body += ",\"session_state\":\"" + sessionState + "\"";
  return json(200, body + ",\"scope\":\"openid\"}");
}

void OpenIdProvider::revokeIssued(const std::vector<std::string>& tokens) {
  // The list does not say which kind a token is, so each one is tried in both maps.
  for (const std::string& token : tokens) {
    accessTokens_.erase(token);
    refreshTokens_.erase(token);
  }
}

HttpResponse OpenIdProvider::control(const std::string& body) {
  // One lock spans the whole body, so no request sees half of the changes. Lines take effect as
  // they are read: those before a bad line stay in force although the answer is 400.
  std::lock_guard lock(mutex_);
  std::size_t pos = 0;
  int revoked = 0;
  while (pos < body.size()) {
    std::size_t eol = body.find('\n', pos);
    std::string line = body.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
    pos = eol == std::string::npos ? body.size() : eol + 1;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty())
      continue;
    // Splits at the first equals sign, so "authorize-query=a=b" gives the value "a=b". A line
    // without one is all key, with an empty value.
    const std::size_t equals = line.find('=');
    const std::string key = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    // A known key with an unfit value falls through all the later tests and ends at the "bad line"
    // answer.
    if (key == "access-lifetime" && readSeconds(value, accessLifetime_))
      continue;
    if (key == "refresh-lifetime" && readSeconds(value, refreshLifetime_))
      continue;
    // The order matters: stoul runs only on one to five digits, so it cannot throw. The accepted
    // range is 16 to 99999.
    if (key == "access-token-bytes" && !value.empty() && value.size() <= 5 &&
        value.find_first_not_of("0123456789") == std::string::npos && std::stoul(value) >= 16) {
      accessTokenBytes_ = std::stoul(value);
      continue;
    }
    // An empty value removes the requirement again.
    if (key == "authorize-query" && (value.empty() || value.find('=') != std::string::npos)) {
      authorizeQuery_ = value;
      continue;
    }
    if (readYesNo(key, value, {{"http-endpoints", &httpEndpoints_},
                               {"refresh-token", &issueRefreshTokens_},
                               {"expires-in", &expiresIn_},
                               {"refresh-expires-in", &refreshExpiresIn_},
                               {"session-state", &sessionState_}}))
      continue;
    if (key == "revoke" && value == "all") {
      // Only refresh tokens are revoked and counted here; access tokens already issued run on
      // until they expire.
      revoked += static_cast<int>(refreshTokens_.size());
      refreshTokens_.clear();
      continue;
    }
    if (key == "revoke" && !value.empty()) {
      // Erasing by key returns 0 or 1, so an unknown token is no error and adds nothing to the
      // count.
      revoked += static_cast<int>(refreshTokens_.erase(value));
      continue;
    }
    return HttpResponse::text(400, "bad line: " + key + "\n");
  }
  return HttpResponse::text(200, "revoked " + std::to_string(revoked) + "\n");
}

} // namespace zoltserver
