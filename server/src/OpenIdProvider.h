#pragma once

#include "HttpMessage.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zoltserver {

class Router;

// An OpenID Connect provider for the test user, in the shape clients meet in
// the field (authorization code with PKCE S256, refresh tokens):
//   GET  /auth/openid-configuration   the discovery document
//   GET  /auth/authorize              signs the test user in without asking and
//                                     redirects to the loopback redirect URI
//   POST /auth/token                  grant types authorization_code and refresh_token
// Access tokens it issues are accepted as bearer tokens until they expire.
class OpenIdProvider {
public:
  using Clock = std::chrono::steady_clock;

  // user: the test user the authorization endpoint signs in (empty: none,
  // and the endpoint refuses); tls: whether the server speaks HTTPS, for the
  // endpoints' URLs.
  OpenIdProvider(std::string user, bool tls);

  void addRoutes(Router& router);
  bool acceptsAccessToken(const std::string& token) const;
  // The test control: "access-lifetime=N", "refresh-lifetime=N" (seconds),
  // "revoke=REFRESHTOKEN" or "revoke=all", and the shapes of other providers:
  // "authorize-query=K=V", "http-endpoints=", "refresh-token=",
  // "refresh-expires-in=" and "session-state=" (yes or no).
  HttpResponse control(const std::string& body);

  static constexpr const char* clientID = "indesign";
  static constexpr std::chrono::seconds codeLifetime{60};

private:
  struct Code {
    std::string challenge, redirectURI, sessionState;
    Clock::time_point expires;
    bool used = false;
    std::vector<std::string> issued; // tokens given for it, revoked when it comes again
  };
  struct Refresh {
    std::string sessionState, redirectURI, code;
    Clock::time_point expires;
  };

  HttpResponse discovery(const HttpRequest& request) const;
  HttpResponse authorize(const HttpRequest& request);
  HttpResponse token(const HttpRequest& request);
  // Issues an access and a refresh token for the session; caller holds mutex_.
  HttpResponse issue(const std::string& sessionState, const std::string& redirectURI, const std::string& code);
  void revokeIssued(const std::vector<std::string>& tokens);

  std::string user_;
  bool tls_;
  mutable std::mutex mutex_;
  std::chrono::seconds accessLifetime_{300};
  std::chrono::seconds refreshLifetime_{1800};
  std::size_t accessTokenBytes_ = 32;  // random bytes of an access token, before base64
  // Other providers' shapes; the defaults are this provider's own.
  std::string authorizeQuery_;      // a query the authorization endpoint carries and needs
  bool httpEndpoints_ = false;      // the discovery names http endpoints
  bool issueRefreshTokens_ = true;
  bool expiresIn_ = true;           // the token answer names the access lifetime
  bool refreshExpiresIn_ = true;    // the token answer names the refresh lifetime
  bool sessionState_ = true;        // the redirect and token answer name the session
  std::map<std::string, Code> codes_;
  std::map<std::string, Refresh> refreshTokens_;
  std::map<std::string, Clock::time_point> accessTokens_;
};

// Unpadded URL-safe base64 (RFC 7636's encoding of the S256 challenge).
std::string base64UrlEncode(const unsigned char* bytes, std::size_t size);

} // namespace zoltserver
