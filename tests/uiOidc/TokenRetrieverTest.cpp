// The token client against the stand-in provider: the code exchange, refresh
// with the lifetimes the provider gives, the provider's refusals, and the
// reading of token answers of every shape.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Http2TestServer.h"
#include "LoopbackHttpServer.h"
#include "SecretPieces.h"
#include "SystemCAFolder.h"
#include "UiOidcFixture.h"
#include "dtpCurlWrapper.h"
#include "indesign/uiCode/shell/login/inZOLTTokenRetriever.h"

namespace {

const std::string kTokenVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
// Its S256 challenge (RFC 7636, appendix B).
const std::string kTokenChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
const std::string kTokenRedirect = "http%3A%2F%2Flocalhost%3A40999";

std::string redirectValue(const std::string& location, const std::string& name) {
  const std::size_t at = location.find(name + "=");
  if (at == std::string::npos) return {};
  const std::size_t start = at + name.size() + 1;
  return location.substr(start, location.find('&', start) - start);
}


}  // namespace

class TokenRetrieverTest : public UiOidcTest {
 protected:
  // A code and session state for the verifier, as the browser would bring them.
  static std::pair<std::string, std::string> authorizeAtProvider() {
    const auto reply = server().send("GET", "/auth/authorize?response_type=code&client_id=indesign&scope=openid"
                                            "&code_challenge_method=S256&code_challenge=" +
                                                kTokenChallenge + "&redirect_uri=" + kTokenRedirect);
    EXPECT_EQ(reply.status, 302);
    const std::string location = reply.header("Location");
    return {redirectValue(location, "code"), redirectValue(location, "session_state")};
  }
  static inZOLTTokenRetriever retrieverFor(const std::string& sessionState,
                                           const std::string& verifier = kTokenVerifier) {
    return inZOLTTokenRetriever(tokenEndpoint(), verifier, kTokenRedirect, sessionState);
  }
  static int bearerStatus(const std::string& token) {
    return server()
        .soapCall("ContextWS",
                  "<context:getContextList><in0><password>wrong</password><userName>admin</userName></in0>"
                  "</context:getContextList>",
                  {{"Authorization", "Bearer " + token}})
        .status;
  }
};

TEST_F(TokenRetrieverTest, ExchangesTheCodeThenRefreshesWithTheLifetimesTheProviderGives) {
  openIdControl("access-lifetime=120\nrefresh-lifetime=600\n");
  const auto [code, sessionState] = authorizeAtProvider();
  inZOLTTokenRetriever retriever = retrieverFor(sessionState);
  EXPECT_FALSE(retriever.hasTokens());

  const std::string first = retriever.getToken(code);
  ASSERT_FALSE(first.empty()) << takeLog();
  EXPECT_EQ(first, retriever.accessToken);
  EXPECT_TRUE(retriever.hasTokens());
  EXPECT_EQ(retriever.expiresIn, 120u);
  EXPECT_EQ(retriever.refreshExpiresIn, 600u);
  EXPECT_EQ(retriever.getLifetime(), 120u);
  EXPECT_EQ(bearerStatus(first), 200);

  const auto exchange = server().requestsTo("/auth/token");
  ASSERT_EQ(exchange.size(), 1u);
  EXPECT_EQ(exchange[0].header("User-Agent"), "ZOLTInDesign");
  EXPECT_EQ(exchange[0].body, "grant_type=authorization_code&code=" + code + "&client_id=indesign&code_verifier=" +
                                  kTokenVerifier + "&redirect_uri=" + kTokenRedirect);

  openIdControl("access-lifetime=900\n");
  const std::string usedRefresh = retriever.refreshToken;
  const std::string second = retriever.getToken("");
  EXPECT_NE(second, first);
  EXPECT_NE(retriever.refreshToken, usedRefresh);
  EXPECT_EQ(retriever.expiresIn, 900u);
  EXPECT_EQ(retriever.getLifetime(), 600u) << "the shorter of the two lifetimes";
  EXPECT_EQ(bearerStatus(second), 200);
  EXPECT_EQ(server().requestsTo("/auth/token").back().body,
            "grant_type=refresh_token&refresh_token=" + usedRefresh + "&client_id=indesign&code_verifier=" +
                kTokenVerifier + "&redirect_uri=" + kTokenRedirect);
}

TEST_F(TokenRetrieverTest, RefusedRequestsKeepWhatTheClientHeldAndSayWhy) {
  struct Case {
    const char* what;
    std::function<void(inZOLTTokenRetriever&)> before;  // after a good exchange
    std::string code;                                   // "" refreshes
    const char* logged;
  };
  const Case cases[] = {
      {"wrong verifier",
       [](inZOLTTokenRetriever& r) { r.codeVerifier = std::string(43, 'x'); },
       "fresh", "PKCE verification failed"},
      {"reused code", [](inZOLTTokenRetriever&) {}, "used", "Code already used"},
      {"unknown refresh token", [](inZOLTTokenRetriever& r) { r.refreshToken = "no-such-token"; }, "",
       "Invalid refresh token"},
      {"revoked refresh token",
       [](inZOLTTokenRetriever& r) { openIdControl("revoke=" + r.refreshToken + "\n"); }, "",
       "Invalid refresh token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [code, sessionState] = authorizeAtProvider();
    inZOLTTokenRetriever retriever = retrieverFor(sessionState);
    ASSERT_FALSE(retriever.getToken(code).empty());
    c.before(retriever);
    const inZOLTTokenRetriever held = retriever;
    takeLog();

    const std::string next = c.code == "fresh" ? authorizeAtProvider().first : c.code == "used" ? code : "";
    EXPECT_EQ(retriever.getToken(next), held.accessToken) << "the previous token is handed back";
    EXPECT_EQ(retriever.refreshToken, held.refreshToken);
    EXPECT_EQ(retriever.expiresIn, held.expiresIn);
    const std::string log = takeLog();
    EXPECT_NE(log.find("Error getting token."), std::string::npos) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

TEST_F(TokenRetrieverTest, TokenAnswersAreReadAsFarAsTheyGo) {
  const std::string good = R"({"access_token":"A2","refresh_token":"R2","expires_in":300,"refresh_expires_in":1800,"session_state":"S"})";
  struct Case {
    const char* what;
    std::string answer;
    std::string access, refresh;
    std::uint64_t expiresIn, refreshExpiresIn;
    const char* logged;
    std::string heldSessionState = "S";
  };
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  const std::string noSessionState = R"({"access_token":"A2","refresh_token":"R2","expires_in":300,"refresh_expires_in":1800})";
  const Case cases[] = {
      {"complete", good, "A2", "R2", 300, 1800, nullptr},
      {"other session state", R"({"access_token":"A2","refresh_token":"R2","expires_in":300,"refresh_expires_in":1800,"session_state":"T"})",
       "", "", 60, 60, "Session State is not valid"},
      {"session state longer", R"({"access_token":"A2","refresh_token":"R2","expires_in":3,"refresh_expires_in":4,"session_state":"SS"})",
       "", "", 60, 60, "Session State is not valid"},
      // Each key is read in turn: a missing one ends the reading there.
      {"no expires_in", R"({"access_token":"A2","refresh_token":"R2","refresh_expires_in":1800,"session_state":"T"})",
       "A2", "R2", 7, 8, "Error converting response to token."},
      // RFC 6749 names neither a refresh lifetime nor a session state: the
      // access token's lifetime stands for both.
      {"a standard answer", R"({"access_token":"A2","token_type":"Bearer","expires_in":300,"refresh_token":"R2"})", "A2",
       "R2", 300, 300, nullptr, ""},
      {"a standard answer while a session state is held", R"({"access_token":"A2","token_type":"Bearer","expires_in":300,"refresh_token":"R2"})",
       "A2", "R2", 300, 300, nullptr},
      // A refresh answer need not carry a new refresh token: the held one stays.
      {"no new refresh token", R"({"access_token":"A2","token_type":"Bearer","expires_in":300})", "A2", "R1", 300, 300,
       nullptr, ""},
      {"no session state while one is held", noSessionState, "A2", "R2", 300, 1800, nullptr},
      {"no session state while none is held", noSessionState, "A2", "R2", 300, 1800, nullptr, ""},
      {"a session state that is no text", R"({"access_token":"A2","refresh_token":"R2","expires_in":300,"session_state":null})",
       "A2", "R2", 300, 300, "Error converting response to token. JSON key \"session_state\" has no text value"},
      // Lifetimes are read as strtoul reads them: leading blanks skipped, the leading digits taken.
      {"lifetime as text", R"({"access_token":"A2","refresh_token":"R2","expires_in":"soon","refresh_expires_in":" 42s","session_state":"S"})",
       "A2", "R2", 60, 42, "Could not convert key expires_in value soon."},
      {"lifetimes led by digits", R"({"access_token":"A2","refresh_token":"R2","expires_in":"1e9","refresh_expires_in":1e9,"session_state":""})",
       "A2", "R2", 1, 1000000000, nullptr, ""},
      {"large lifetimes", R"({"access_token":"A2","refresh_token":"R2","expires_in":18446744073709551615,"refresh_expires_in":"000000000000000000000000000086401","session_state":""})",
       "A2", "R2", most, 86401, nullptr, ""},
      {"lifetimes negative or past 64 bits", R"({"access_token":"A2","refresh_token":"R2","expires_in":-5,"refresh_expires_in":"99999999999999999999999","session_state":""})",
       "A2", "R2", most - 4, 60, "Could not convert key refresh_expires_in value 99999999999999999999999.", ""},
      // Tokens go into request headers: only the token characters of RFC 6750.
      {"tokens as standard providers write them",
       R"({"access_token":"eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiJhIn0.c2ln-_~+/==","refresh_token":"dGVzdA==","expires_in":300,"refresh_expires_in":1800,"session_state":""})",
       "eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiJhIn0.c2ln-_~+/==", "dGVzdA==", 300, 1800, nullptr, ""},
      {"access token with a header line", R"({"access_token":"A2\r\nX-Injected: 1","refresh_token":"R2","expires_in":300})",
       "A1", "R1", 7, 8, "Error converting response to token. access_token holds characters outside", ""},
      {"refresh token with a header line", R"({"access_token":"A2","refresh_token":"R2\nX-Injected: 1","expires_in":300})",
       "A2", "R1", 7, 8, "Error converting response to token. refresh_token holds characters outside", ""},
      {"'=' inside a token", R"({"access_token":"A=2","expires_in":300})", "A1", "R1", 7, 8,
       "access_token holds characters outside", ""},
      {"a blank in a token", R"({"access_token":"A 2","expires_in":300})", "A1", "R1", 7, 8,
       "access_token holds characters outside", ""},
      {"token not text", R"({"access_token":{"x":1},"refresh_token":"R2"})", "A1", "R1", 7, 8,
       "Error converting response to token."},
      {"not JSON", "<html>502</html>", "A1", "R1", 7, 8, "Error converting response to token."},
      {"no object", R"(["access_token"])", "A1", "R1", 7, 8, "Error converting response to token."},
      {"nested too deeply", std::string(200, '[') + std::string(200, ']'), "A1", "R1", 7, 8,
       "Error converting response to token."},
      {"empty", "", "A1", "R1", 7, 8, "Error converting response to token."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inZOLTTokenRetriever retriever("https://x/token", "v", "r", c.heldSessionState);
    retriever.accessToken = "A1";
    retriever.refreshToken = "R1";
    retriever.expiresIn = 7;
    retriever.refreshExpiresIn = 8;
    takeLog();
    retriever.readAnswer(c.answer);
    EXPECT_EQ(retriever.accessToken, c.access);
    EXPECT_EQ(retriever.refreshToken, c.refresh);
    EXPECT_EQ(retriever.expiresIn, c.expiresIn);
    EXPECT_EQ(retriever.refreshExpiresIn, c.refreshExpiresIn);
    const std::string log = takeLog();
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("A2"), std::string::npos) << "no token in the log: " << log;
  }
}

// RFC 6749 makes the refresh token optional: a provider's first answer without
// one is read whole, its lifetime included.
TEST_F(TokenRetrieverTest, AFirstAnswerWithoutARefreshTokenIsReadWhole) {
  struct Case {
    const char* what;
    std::string answer;
    std::uint64_t lifetime;
    const char* logged;
  };
  const Case cases[] = {
      {"with its lifetime", R"({"access_token":"2YotnFZFEjr1zCsicMWpAA","token_type":"example","expires_in":3600})",
       3600, nullptr},
      // A missing lifetime ends the reading, as it does with a refresh token.
      {"without a lifetime", R"({"access_token":"2YotnFZFEjr1zCsicMWpAA","token_type":"example"})", 60,
       "Error converting response to token. no JSON key \"expires_in\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().answerRaw("/auth/token", c.answer, 1, 200, "application/json;charset=UTF-8");
    inZOLTTokenRetriever first(tokenEndpoint(), kTokenVerifier, kTokenRedirect, "");
    takeLog();
    EXPECT_EQ(first.getToken("SplxlOBeZQQYbYS6WxSbIA"), "2YotnFZFEjr1zCsicMWpAA");
    EXPECT_TRUE(first.refreshToken.empty());
    EXPECT_FALSE(first.hasTokens());
    EXPECT_EQ(first.expiresIn, c.lifetime);
    EXPECT_EQ(first.getLifetime(), c.lifetime);
    const std::string log = takeLog();
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      EXPECT_EQ(count(log, "Error"), 1) << log;
    } else {
      EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
  }
}

TEST_F(TokenRetrieverTest, AnOverlongOrFailedReplyChangesNothing) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    const char* logged;
  };
  const Case cases[] = {
      // A megabyte is far above any token answer: a reply past it is refused unread.
      {"over a megabyte", 200,
       std::string(1536 * 1024, ' ') +
           R"({"access_token":"LEAK","refresh_token":"LEAK2","expires_in":300,"refresh_expires_in":300,"session_state":"S"})",
       "Error getting token."},
      {"server error", 503, "busy", "Error getting token. busy"},
      {"error answer carrying a token", 500, R"({"access_token":"LEAK","refresh_token":"LEAK2"})",
       "### TOKEN ANSWER ###"},
      {"refusal carrying a token", 400, R"({"error":"invalid_grant","refresh_token":"LEAK"})", "### TOKEN ANSWER ###"},
      {"refusal naming its token escaped", 400, R"({"error":"invalid_grant","access\u005ftoken":"LEAK"})",
       "### TOKEN ANSWER ###"},
      {"refusal", 400, R"({"error":"invalid_grant","error_description":"Token is not active"})",
       "Error getting token. {\"error\":\"invalid_grant\",\"error_description\":\"Token is not active\"}"},
      {"the request echoed", 400, "Bad request: grant_type=refresh_token&refresh_token=LEAK&code_verifier=LEAK",
       "### TOKEN ANSWER ###"},
      {"an error page", 502, "<html><h1>Error code 502</h1>The token service is down.</html>",
       "Error getting token. <html><h1>Error code 502</h1>The token service is down.</html>"},
      {"the code echoed", 400, "Bad request: /auth/token?code=LEAK", "### TOKEN ANSWER ###"},
      // Some providers answer in form encoding, the token its first field.
      {"a form answer carrying a token", 400, "access_token=LEAK&token_type=bearer", "### TOKEN ANSWER ###"},
      // Names that carry no secret leave the refusal as it came.
      {"an error code", 401, R"({"code":401,"message":"Unauthorized"})",
       R"(Error getting token. {"code":401,"message":"Unauthorized"})"},
      {"a session state", 400, R"({"error":"invalid_grant","session_state":"5f0c"})",
       R"(Error getting token. {"error":"invalid_grant","session_state":"5f0c"})"},
      {"a token named in the description", 400, R"({"error":"invalid_grant","error_description":"Invalid refresh_token"})",
       R"(Error getting token. {"error":"invalid_grant","error_description":"Invalid refresh_token"})"},
      {"an error code in a form", 400, "error=invalid_request&error_code=7",
       "Error getting token. error=invalid_request&error_code=7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().answerRaw("/auth/token", c.body, 1, c.status, "application/json");
    inZOLTTokenRetriever retriever(tokenEndpoint(), kTokenVerifier, kTokenRedirect, "S");
    retriever.accessToken = "kept";
    retriever.refreshToken = "kept-refresh";
    takeLog();
    EXPECT_EQ(retriever.getToken(""), "kept");
    EXPECT_EQ(retriever.refreshToken, "kept-refresh");
    const std::string log = takeLog();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("LEAK"), std::string::npos);
  }
}

// A provider's text reaches the log with its line breaks as escapes: it never
// starts a log line of its own.
TEST_F(TokenRetrieverTest, OutsideTextNeverStartsALogLine) {
  const std::string forged = "FORGED 2026-01-01 00:00:00 [error] line";
  const std::string dated = "2099-01-01 00:00:00.000 ERR FORGED";
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string logged;
  };
  const Case cases[] = {
      {"a lifetime",
       [&] {
         inZOLTTokenRetriever retriever("https://x/token", "v", "r", "");
         retriever.readAnswer(R"({"access_token":"A2","refresh_token":"R2","expires_in":"soon\r\n)" + forged +
                              R"(","refresh_expires_in":"\u001b[2J"})");
       },
       "Could not convert key expires_in value soon\\r\\n" + forged + ".  "},
      {"a lifetime's control characters",
       [&] {
         inZOLTTokenRetriever retriever("https://x/token", "v", "r", "");
         retriever.readAnswer(R"({"access_token":"A2","refresh_token":"R2","expires_in":1,"refresh_expires_in":"\u001b[2J\u007f"})");
       },
       "Could not convert key refresh_expires_in value \\x1B[2J\\x7F.  "},
      {"a refusal",
       [&] {
         server().answerRaw("/auth/token", "busy\n" + forged, 1, 503, "text/plain");
         inZOLTTokenRetriever(tokenEndpoint(), kTokenVerifier, kTokenRedirect, "").getToken("");
       },
       "Error getting token. busy\\n" + forged},
      {"a refusal broken by Unicode line breaks",
       [&] {
         server().answerRaw("/auth/token", "busy\xC2\x85" + dated + "\xE2\x80\xA8" + dated + "\xE2\x80\xA9" + dated, 1,
                            503, "text/plain");
         inZOLTTokenRetriever(tokenEndpoint(), kTokenVerifier, kTokenRedirect, "").getToken("");
       },
       "Error getting token. busy\xC2\x85\t" + dated + "\xE2\x80\xA8\t" + dated + "\xE2\x80\xA9\t" + dated},
      {"a discovery refusal",
       [&] {
         server().answerRaw("/auth/openid-configuration", "gone\r\n" + forged, 1, 404, "text/plain");
         inZOLTUIConnectDBDialogController().getOpenIDConfiguration(url());
       },
       "Open ID Configuration Response gone\\r\\n" + forged},
      {"a discovered endpoint",
       [&] {
         server().answerRaw("/auth/openid-configuration",
                            R"({"authorization_endpoint":"https://a/auth","token_endpoint":"http://a/token\n)" + forged +
                                R"("})",
                            1, 200, "application/json");
         inZOLTUIConnectDBDialogController().getOpenIDConfiguration(url());
       },
       "Open ID endpoint http://a/token\\n" + forged + " is not https"},
  };
  // The login's own lines only: the HTTP traffic dump is another matter.
  UiLogRules rules;
  for (const char* category :
       {"indesign/uiCode/shell/login/inZOLTUIConnectDBDialogController.cpp", "indesign/uiCode/shell/login/inZOLTTokenRetriever.cpp",
        "indesign/uiCode/shell/login/inZOLTOpenIDConfiguration.cpp", "inZOLTUIConnectDBDialogController"})
    rules.emplace_back(category, "finest");
  writeUiLogOptions(processFolder(), logPath, rules, "4M");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    takeLog();
    c.act();
    const std::string log = takeLog();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("\nFORGED"), std::string::npos) << log;
    EXPECT_EQ(log.find("\rFORGED"), std::string::npos) << log;
    for (const char* lineBreak : {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"})
      EXPECT_EQ(log.find(lineBreak + dated), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1B'), std::string::npos) << log;
  }
}

// A bound on what a provider sends stops only what no provider sends: answers
// far larger than real ones (a few kilobytes) are read whole.
TEST_F(TokenRetrieverTest, RepliesOfRealSizeAreReadWhole) {
  std::string claims;
  for (int i = 0; i < 8000; ++i) claims += (i ? ",\"claim_" : "\"claim_") + std::to_string(i) + "\"";
  const std::string discovery = R"({"issuer":"https://a","authorization_endpoint":"https://a/auth",)"
                                R"("token_endpoint":"https://a/token","claims_supported":[)" + claims + "]}";
  ASSERT_GT(discovery.size(), 100u * 1024);
  server().answerRaw("/auth/openid-configuration", discovery, 1, 200, "application/json");
  inZOLTUIConnectDBDialogController controller;
  const inZOLTOpenIDConfiguration configuration = controller.getOpenIDConfiguration(url());
  EXPECT_TRUE(configuration.isValid());
  EXPECT_EQ(configuration.tokenEndpoint, "https://a/token");

  // An access token carrying thousands of group claims.
  const std::string access = "eyJhbGciOiJSUzI1NiJ9." + std::string(256 * 1024, 'x') + ".c2ln";
  server().answerRaw("/auth/token",
                     R"({"access_token":")" + access +
                         R"(","refresh_token":"R2","expires_in":300,"refresh_expires_in":1800,"session_state":"S"})",
                     1, 200, "application/json");
  inZOLTTokenRetriever retriever(tokenEndpoint(), kTokenVerifier, kTokenRedirect, "S");
  retriever.refreshToken = "R1";
  EXPECT_EQ(retriever.getToken(""), access);
  EXPECT_EQ(retriever.refreshToken, "R2");
}

// The token request carries the verifier or the refresh token: a provider's
// redirect is followed to another https address, never off TLS.
TEST_F(TokenRetrieverTest, ARedirectIsFollowedOnlyToHttps) {
  const TestCertificate certificate{readFile(certificates().serverCertificate()), readFile(certificates().serverKey())};
  LoopbackHttpServer plain;
  ASSERT_TRUE(plain.start());
  struct Case {
    const char* what;
    int status;
    std::string location;
    bool followed;
  };
  const Case cases[] = {
      {"302 to http", 302, plain.url("http") + "/auth/token", false},
      {"307 to http", 307, plain.url("http") + "/auth/token", false},
      {"307 to https", 307, tokenEndpoint(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer provider;
    ASSERT_TRUE(provider.start(&certificate));
    provider.reply(c.status, "", "Location: " + c.location + "\r\n");
    server().clearRequests();
    inZOLTTokenRetriever retriever(provider.url("https") + "/token", kTokenVerifier, kTokenRedirect, "S");
    retriever.accessToken = "kept";
    retriever.refreshToken = "held-refresh-token";
    retriever.getToken("");
    ASSERT_EQ(provider.requests().size(), 1u);
    EXPECT_TRUE(plain.requests().empty()) << plain.requests()[0].body;
    const auto followed = server().requestsTo("/auth/token");
    ASSERT_EQ(followed.size(), c.followed ? 1u : 0u);
    if (c.followed) {
      EXPECT_EQ(followed[0].method, "POST");
      EXPECT_NE(followed[0].body.find("refresh_token=held-refresh-token"), std::string::npos);
    }
    EXPECT_EQ(retriever.accessToken, "kept") << "nothing taken from a refused redirect or a refused refresh";
  }
}

TEST_F(TokenRetrieverTest, ConfiguredAndHoldingTokensNeedEveryPart) {
  inZOLTTokenRetriever retriever("https://x/token", "v", "r", "");
  EXPECT_TRUE(retriever.isConfigured()) << "the session state may be empty";
  EXPECT_EQ(retriever.getLifetime(), 60u);
  for (std::string inZOLTTokenRetriever::*field :
       {&inZOLTTokenRetriever::tokenEndpoint, &inZOLTTokenRetriever::codeVerifier, &inZOLTTokenRetriever::redirectURI}) {
    inZOLTTokenRetriever missing = retriever;
    (missing.*field).clear();
    missing.accessToken = missing.refreshToken = "t";
    EXPECT_FALSE(missing.isConfigured());
    EXPECT_FALSE(missing.hasTokens());
  }
  retriever.accessToken = "a";
  EXPECT_FALSE(retriever.hasTokens()) << "a refresh token is needed too";
  retriever.refreshToken = "r";
  EXPECT_TRUE(retriever.hasTokens());
}

// An authority placed where libcurl looks by default (the system's CA folder,
// /etc/ssl/certs) never stands in for the bundle in the UI's own requests.
TEST_F(TokenRetrieverTest, TheDiscoveryAndTokenRequestsTrustNothingButTheBundle) {
  // Of another name: OpenSSL looks an issuer up by its name.
  const std::filesystem::path other = root / "other-ca.pem";
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + (root / "other-ca.key").string() +
                         " -out " + other.string() + " -subj /CN=another-authority -days 2 2>/dev/null")
                            .c_str()),
            0);
  inZOLTUIConnectDBDialogController controller;
  auto askBoth = [&controller] {
    const bool discovered = controller.getOpenIDConfiguration(url()).isValid();
    inZOLTTokenRetriever retriever = retrieverFor("");
    retriever.refreshToken = "R";
    retriever.getToken("");
    return discovered;
  };

  // The server's authority in the bundle: both requests go out.
  std::ofstream(processFolder() / "cacerts.pem", std::ios::trunc) << readFile(certificates().caCertificate());
  EXPECT_TRUE(askBoth());
  EXPECT_EQ(server().requests().size(), 2u);

  // The server's authority only in the system's CA folder, as a child process
  // with a mount namespace of its own sees it.
  std::ofstream(processFolder() / "cacerts.pem", std::ios::trunc) << readFile(other);
  const std::filesystem::path folder = root / "authorities";
  caFolderHolding(folder, readFile(certificates().caCertificate()));
  server().clearRequests();
  const std::string systemFolder = libcurlCAFolder();
  if (systemFolder.empty()) GTEST_SKIP() << "libcurl has no CA folder of its own";
  const int outcome = inOwnMountNamespace({{folder, systemFolder}}, [&] {
    // libcurl itself trusts what the folder holds.
    CURL* probe = curl_easy_init();
    const std::string probeURL = server().baseUrl() + "/probe";
    curl_easy_setopt(probe, CURLOPT_URL, probeURL.c_str());
    curl_easy_setopt(probe, CURLOPT_CAINFO, other.c_str());
    const CURLcode probed = curl_easy_perform(probe);
    curl_easy_cleanup(probe);
    if (probed != CURLE_OK) return 2;
    return askBoth() ? 3 : 0;
  });
  if (outcome == kNoNamespace) GTEST_SKIP() << "no mount namespace for the system's CA folder";
  EXPECT_NE(outcome, 2) << "the system's CA folder did not hold the authority";
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(server().requestsTo("/probe").size(), 1u);
  EXPECT_EQ(server().requests().size(), 1u) << "neither the discovery nor the token request went out";
}

// To a provider that offers HTTP/2, libcurl speaks it and logs the request's
// headers in lower case, one info line each; the refresh token sent and the
// tokens received stay out of the debug log all the same.
TEST_F(TokenRetrieverTest, TokensStayOutOfTheDebugLogOverHttp2) {
  const std::string held = secretText('H', 300), access = secretText('A', 4096), refresh = secretText('R', 300);
  const std::filesystem::path files = root / "provider";
  std::filesystem::create_directories(files);
  std::ofstream(files / "token") << "{\"access_token\":\"" << access << "\",\"expires_in\":300,\"refresh_token\":\""
                                 << refresh << "\",\"token_type\":\"Bearer\"}";
  Http2TestServer provider;
  ASSERT_TRUE(provider.start(files.string(), certificates().serverKey(), certificates().serverCertificate()))
      << provider.error();

  inZOLTTokenRetriever retriever(provider.url("/token"), kTokenVerifier, kTokenRedirect, "");
  retriever.refreshToken = held;
  retriever.getToken("");
  EXPECT_EQ(retriever.accessToken, access);
  EXPECT_EQ(retriever.refreshToken, refresh);
  const std::string log = readFile(logPath);
  EXPECT_NE(log.find("HTTP/2 200"), std::string::npos) << "not spoken over HTTP/2";
  for (const std::string& secret : {held, access, refresh}) EXPECT_EQ(leakedEighth(log, secret), "");
}
