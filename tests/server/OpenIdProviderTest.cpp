// The stand-in server as an OpenID Connect provider: discovery, the
// authorization endpoint's redirect, the code exchange with PKCE, refresh
// tokens with their lifetimes and revocation, and the issued access tokens as
// bearer credentials of the other calls.

#include "ZoltTestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <string>

namespace {

std::string unpaddedBase64Url(const unsigned char* bytes, std::size_t size) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (std::size_t i = 0; i < size; ++i) {
    value = (value << 8) | bytes[i];
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out.push_back(alphabet[(value >> bits) & 0x3F]);
    }
  }
  if (bits > 0)
    out.push_back(alphabet[(value << (6 - bits)) & 0x3F]);
  return out;
}

std::string challengeOf(const std::string& verifier) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(verifier.data(), verifier.size(), digest, &size, EVP_sha256(), nullptr);
  return unpaddedBase64Url(digest, size);
}

// The value of a query parameter in a URL; empty when absent.
std::string queryValue(const std::string& url, const std::string& name) {
  for (std::size_t at = url.find(name + "="); at != std::string::npos; at = url.find(name + "=", at + 1)) {
    if (at == 0 || (url[at - 1] != '?' && url[at - 1] != '&'))
      continue;
    const std::size_t start = at + name.size() + 1;
    return url.substr(start, url.find('&', start) - start);
  }
  return {};
}

const std::string kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const std::string kRedirectEncoded = "http%3A%2F%2Flocalhost%3A40123";

class OpenIdProvider : public ZoltTestServerSuite {
protected:
  void SetUp() override {
    control("access-lifetime=300\nrefresh-lifetime=1800\nrevoke=all\n");
  }

  static ZoltTestServer::Reply control(const std::string& body) {
    return server().send("POST", "/_control/openid", body);
  }

  static std::string authorizeTarget(const std::string& challenge, const std::string& redirect = kRedirectEncoded,
                                     const std::string& client = "indesign") {
    return "/auth/authorize?response_type=code&client_id=" + client +
           "&scope=openid&code_challenge_method=S256&code_challenge=" + challenge + "&redirect_uri=" + redirect;
  }

  // A fresh code and session state from the authorization endpoint.
  static std::pair<std::string, std::string> authorize(const std::string& verifier = kVerifier) {
    const auto reply = server().send("GET", authorizeTarget(challengeOf(verifier)));
    EXPECT_EQ(reply.status, 302);
    const std::string location = reply.header("Location");
    return {queryValue(location, "code"), queryValue(location, "session_state")};
  }

  static ZoltTestServer::Reply tokenRequest(const std::string& body) {
    return server().send("POST", "/auth/token", body, {{"Content-Type", "application/x-www-form-urlencoded"}});
  }
  static ZoltTestServer::Reply exchange(const std::string& code, const std::string& verifier = kVerifier,
                                        const std::string& redirect = kRedirectEncoded) {
    return tokenRequest("grant_type=authorization_code&code=" + code + "&client_id=indesign&code_verifier=" +
                        verifier + "&redirect_uri=" + redirect);
  }
  static ZoltTestServer::Reply refresh(const std::string& refreshToken) {
    return tokenRequest("grant_type=refresh_token&refresh_token=" + refreshToken +
                        "&client_id=indesign&code_verifier=" + kVerifier + "&redirect_uri=" + kRedirectEncoded);
  }

  static int contextsStatus(const std::string& accessToken) {
    // Credentials that do not hold: only the bearer token lets the call through.
    return server()
        .soapCall("ContextWS",
                  "<context:getContextList><in0><password>wrong</password><userName>admin</userName></in0>"
                  "</context:getContextList>",
                  {{"Authorization", "Bearer " + accessToken}})
        .status;
  }
};

TEST_F(OpenIdProvider, DiscoveryNamesTheEndpointsOnTheHostAsked) {
  const auto reply = server().send("GET", "/auth/openid-configuration");
  ASSERT_EQ(reply.status, 200);
  const auto document = nlohmann::json::parse(reply.body);
  const std::string base = server().baseUrl();
  EXPECT_EQ(document["authorization_endpoint"], base + "/auth/authorize");
  EXPECT_EQ(document["token_endpoint"], base + "/auth/token");
  EXPECT_EQ(document["code_challenge_methods_supported"], nlohmann::json::array({"S256"}));
}

TEST_F(OpenIdProvider, AuthorizationRedirectsToTheLoopbackOnlyForAGoodRequest) {
  const std::string challenge = challengeOf(kVerifier);
  struct Case {
    const char* what;
    std::string target;
    int status;
    const char* error; // in the redirect; nullptr: no redirect
  };
  const Case cases[] = {
      {"good", authorizeTarget(challenge), 302, ""},
      {"127.0.0.1 with a path", authorizeTarget(challenge, "http%3A%2F%2F127.0.0.1%3A9%2Fcb"), 302, ""},
      {"unknown client", authorizeTarget(challenge, kRedirectEncoded, "other"), 400, nullptr},
      {"redirect off the machine", authorizeTarget(challenge, "http%3A%2F%2Fevil.example%3A80"), 400, nullptr},
      {"https redirect", authorizeTarget(challenge, "https%3A%2F%2Flocalhost%3A80"), 400, nullptr},
      {"header injection", authorizeTarget(challenge, "http%3A%2F%2Flocalhost%3A80%0D%0AX%3A1"), 400, nullptr},
      {"empty challenge", authorizeTarget(""), 302, "invalid_request"},
      {"plain method",
       "/auth/authorize?response_type=code&client_id=indesign&scope=openid&code_challenge_method=plain"
       "&code_challenge=" + challenge + "&redirect_uri=" + kRedirectEncoded,
       302, "invalid_request"},
      {"token response",
       "/auth/authorize?response_type=token&client_id=indesign&scope=openid&code_challenge_method=S256"
       "&code_challenge=" + challenge + "&redirect_uri=" + kRedirectEncoded,
       302, "unsupported_response_type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reply = server().send("GET", c.target);
    ASSERT_EQ(reply.status, c.status);
    const std::string location = reply.header("Location");
    if (!c.error) {
      EXPECT_EQ(location, "");
      continue;
    }
    EXPECT_EQ(location.rfind("http://", 0), 0u);
    EXPECT_EQ(queryValue(location, "error"), c.error);
    if (*c.error == '\0') {
      // The session state comes first, as providers in the field send it.
      EXPECT_LT(location.find("session_state="), location.find("code="));
      EXPECT_FALSE(queryValue(location, "code").empty());
    } else {
      EXPECT_EQ(queryValue(location, "code"), "");
    }
  }
}

TEST_F(OpenIdProvider, ACodeGivesTokensOnceThatTheOtherCallsAccept) {
  control("access-lifetime=120\nrefresh-lifetime=600\n");
  const auto [code, sessionState] = authorize();
  const auto reply = exchange(code);
  ASSERT_EQ(reply.status, 200) << reply.body;
  const auto answer = nlohmann::json::parse(reply.body);
  EXPECT_EQ(answer["expires_in"], 120);
  EXPECT_EQ(answer["refresh_expires_in"], 600);
  EXPECT_EQ(answer["session_state"], sessionState);
  const std::string access = answer["access_token"];
  EXPECT_EQ(contextsStatus(access), 200);
  EXPECT_EQ(server().send("GET", "/restapi/sample/values.xml", {}, {{"Authorization", "Bearer " + access}}).status,
            200);

  // The code again: refused, and what it gave is void.
  const auto again = exchange(code);
  EXPECT_EQ(again.status, 400);
  EXPECT_NE(again.body.find("Code already used"), std::string::npos);
  EXPECT_EQ(contextsStatus(access), 401);
  EXPECT_EQ(refresh(answer["refresh_token"]).status, 400);
}

TEST_F(OpenIdProvider, TheCodeExchangeRefusesWhatDoesNotMatchTheAuthorization) {
  struct Case {
    const char* what;
    std::string verifier, redirect, client;
    bool knownCode;
    int status;
    const char* description;
  };
  const Case cases[] = {
      {"wrong verifier", std::string(43, 'A'), kRedirectEncoded, "indesign", true, 400, "PKCE verification failed"},
      {"no verifier", "", kRedirectEncoded, "indesign", true, 400, "PKCE verification failed"},
      {"other redirect", kVerifier, "http%3A%2F%2Flocalhost%3A1", "indesign", true, 400, "Incorrect redirect_uri"},
      {"unknown code", kVerifier, kRedirectEncoded, "indesign", false, 400, "Code not valid"},
      {"other client", kVerifier, kRedirectEncoded, "other", true, 401, "Unknown client"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string code = c.knownCode ? authorize().first : "no-such-code";
    const auto reply = tokenRequest("grant_type=authorization_code&code=" + code + "&client_id=" + c.client +
                                    "&code_verifier=" + c.verifier + "&redirect_uri=" + c.redirect);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_NE(reply.body.find(c.description), std::string::npos) << reply.body;
    EXPECT_EQ(reply.body.find("access_token"), std::string::npos);
  }
  EXPECT_EQ(tokenRequest("grant_type=password&client_id=indesign").status, 400);
}

TEST_F(OpenIdProvider, RefreshTokensRotateExpireAndCanBeRevoked) {
  const auto first = nlohmann::json::parse(exchange(authorize().first).body);
  const std::string firstRefresh = first["refresh_token"];

  control("access-lifetime=30\nrefresh-lifetime=90\n");
  const auto reply = refresh(firstRefresh);
  ASSERT_EQ(reply.status, 200) << reply.body;
  const auto second = nlohmann::json::parse(reply.body);
  EXPECT_EQ(second["expires_in"], 30);
  EXPECT_EQ(second["refresh_expires_in"], 90);
  EXPECT_EQ(second["session_state"], first["session_state"]);
  EXPECT_NE(second["access_token"], first["access_token"]);
  EXPECT_EQ(contextsStatus(second["access_token"]), 200);

  // The spent token, an unknown one and a revoked one are refused alike.
  EXPECT_NE(refresh(firstRefresh).body.find("Invalid refresh token"), std::string::npos);
  EXPECT_NE(refresh("no-such-token").body.find("Invalid refresh token"), std::string::npos);
  const std::string secondRefresh = second["refresh_token"];
  EXPECT_EQ(control("revoke=" + secondRefresh).body, "revoked 1\n");
  const auto revoked = refresh(secondRefresh);
  EXPECT_EQ(revoked.status, 400);
  EXPECT_NE(revoked.body.find("invalid_grant"), std::string::npos);

  // Lifetimes of 0: the tokens are dead on arrival.
  control("access-lifetime=0\nrefresh-lifetime=0\n");
  const auto expired = nlohmann::json::parse(exchange(authorize().first).body);
  EXPECT_EQ(contextsStatus(expired["access_token"]), 401);
  EXPECT_NE(refresh(expired["refresh_token"]).body.find("Refresh token expired"), std::string::npos);

  EXPECT_EQ(control("access-lifetime=soon\n").status, 400);
  EXPECT_EQ(control("colour=blue\n").status, 400);
}

} // namespace
