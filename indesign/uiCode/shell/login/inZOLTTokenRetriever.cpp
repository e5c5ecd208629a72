#include "inZOLTTokenRetriever.h"

#include <algorithm>
#include <stdexcept>

#include "dtpCurlWrapper.h"
#include "dtpLogFunctions.h"
#include "dtpSoapTrafficLog.h"
#include "ui/JSON.h"

namespace {

constexpr std::uint64_t kDefaultLifetime = 60;

// A token goes into the Authorization header of every request: one holding a
// line break would add header lines (or a whole request) of the provider's
// choosing. Only the token characters of RFC 6750 are taken: letters, digits,
// "-._~+/", and "=" at the end.
void requireTokenCharacters(const std::string& token, const char* key) {
  const std::size_t padding = token.find_last_not_of('=') + 1;
  const bool valid = token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~+/") >=
                     padding;
  if (!valid) throw std::invalid_argument(std::string(key) + " holds characters outside the token characters");
}

}  // namespace

std::size_t inZOLTBoundedReply::append(char* data, std::size_t size, std::size_t count, void* reply) {
  auto* self = static_cast<inZOLTBoundedReply*>(reply);
  const std::size_t length = size * count;
  if (self->bytes.size() + length > kMaxBytes) {
    self->tooLong = true;
    return 0;
  }
  self->bytes.insert(self->bytes.end(), data, data + length);
  return length;
}

std::string inZOLTMaskedReply(const std::string& text) {
  // A refusal may still carry tokens: any answer naming one, as the reader
  // decodes the names, is masked whole.
  for (const char* key : {"access_token", "refresh_token", "id_token", "code", "session_state"})
    if (text.find(std::string("\"") + key + "\"") != std::string::npos || namesJsonMember(text, key))
      return "### TOKEN ANSWER ###";
  // Tokens in other forms (a form-encoded answer, the request echoed back).
  for (const char* secret : {"access_token", "refresh_token", "id_token", "code=", "code_verifier"})
    if (text.find(secret) != std::string::npos) return "### TOKEN ANSWER ###";
  return text;
}

inZOLTTokenRetriever::inZOLTTokenRetriever(std::string tokenEndpoint, std::string codeVerifier,
                                           std::string redirectURI, std::string sessionState)
    : tokenEndpoint(std::move(tokenEndpoint)),
      codeVerifier(std::move(codeVerifier)),
      redirectURI(std::move(redirectURI)),
      sessionState(std::move(sessionState)) {}

std::string inZOLTTokenRetriever::getToken(const std::string& code) {
  std::string body = "grant_type=";
  if (!code.empty())
    body += "authorization_code&code=" + code;
  else
    body += "refresh_token&refresh_token=" + refreshToken;
  body += "&client_id=indesign&code_verifier=" + codeVerifier + "&redirect_uri=" + redirectURI;

  inZOLTBoundedReply reply;
  bool ok = false;
  {
    dtpCurlWrapper request(tokenEndpoint, body, "0xa7b00kinZOLTCDBOAuthTokenError", "getToken");
    request.setWriteCallback(&inZOLTBoundedReply::append, &reply);
    ok = request.perform();
  }
  if (!ok) {
    dtpLogMessage(DTP_SRC, kLogError, "Error getting token. %s", inZOLTMaskedReply(reply.text()).c_str());
    return accessToken;
  }
  readAnswer(reply.text());
  return accessToken;
}

void inZOLTTokenRetriever::readAnswer(const std::string& text) {
  try {
    JSON answer;
    answer.read_json(text);
    const std::string access = answer.GetString("access_token");
    requireTokenCharacters(access, "access_token");
    accessToken = access;
    const std::string refresh = answer.GetString("refresh_token");
    requireTokenCharacters(refresh, "refresh_token");
    refreshToken = refresh;
    expiresIn = getExpiry(answer, "expires_in");
    refreshExpiresIn = getExpiry(answer, "refresh_expires_in");
    if (answer.GetString("session_state") != sessionState) {
      dtpLogMessage(DTP_SRC, kLogError, "Session State is not valid");
      accessToken.clear();
      refreshToken.clear();
      expiresIn = refreshExpiresIn = kDefaultLifetime;
    }
  } catch (const std::exception& error) {
    dtpLogMessage(DTP_SRC, kLogError, "Error converting response to token. %s", error.what());
  }
}

std::uint64_t inZOLTTokenRetriever::getExpiry(const JSON& answer, const char* key) const {
  const std::string value = answer.GetString(key);
  try {
    return std::stoul(value);
  } catch (const std::exception& error) {
    dtpLogMessage(DTP_SRC, kLogWarning, "Could not convert key %s value %s.  %s", key, value.c_str(), error.what());
    return kDefaultLifetime;
  }
}

bool inZOLTTokenRetriever::isConfigured() const {
  return !tokenEndpoint.empty() && !codeVerifier.empty() && !redirectURI.empty();
}

bool inZOLTTokenRetriever::hasTokens() const {
  return isConfigured() && !accessToken.empty() && !refreshToken.empty();
}

std::uint64_t inZOLTTokenRetriever::getLifetime() const { return std::min(expiresIn, refreshExpiresIn); }
