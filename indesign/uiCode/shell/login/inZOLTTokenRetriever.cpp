#include "inZOLTTokenRetriever.h"

#include <algorithm>
#include <cctype>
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

// "name=" at the text's start or after a character that cannot be part of a
// field name ("&", "?", a blank, a quote): "error_code=" names no code.
bool namesFormField(const std::string& text, const std::string& name) {
  const std::string wanted = name + "=";
  for (std::size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
    if (at == 0) return true;
    const unsigned char before = static_cast<unsigned char>(text[at - 1]);
    if (!std::isalnum(before) && before != '_' && before != '-' && before != '.' && before != '%') return true;
  }
  return false;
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
  // Only what carries a secret is masked: a token member, as the reader
  // decodes the names, or a field of the request echoed back. An error code or
  // a session state is none.
  for (const char* key : {"access_token", "refresh_token", "id_token"})
    if (namesJsonMember(text, key)) return "### TOKEN ANSWER ###";
  for (const char* field : {"access_token", "refresh_token", "id_token", "code", "code_verifier"})
    if (namesFormField(text, field)) return "### TOKEN ANSWER ###";
  return text;
}

std::string inZOLTLogText(const std::string& text) {
  static const char* const hex = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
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
    dtpLogMessage(DTP_SRC, kLogError, "Error getting token. %s", inZOLTLogText(inZOLTMaskedReply(reply.text())).c_str());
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
    // RFC 6749 makes the refresh token optional in every token answer: a
    // refresh answer without one leaves the held one valid, a first answer
    // without one leaves nothing to refresh with. Read as missing, the answer's
    // lifetimes were dropped: a refresh kept the old ones for the new token,
    // and after a log-on the refresh task asked every second with an empty
    // refresh token.
    if (answer.HasKey("refresh_token")) {
      const std::string refresh = answer.GetString("refresh_token");
      requireTokenCharacters(refresh, "refresh_token");
      refreshToken = refresh;
    }
    expiresIn = getExpiry(answer, "expires_in");
    // Both members are extensions that RFC 6749 answers do not carry. Without
    // a refresh lifetime the access token's bounds the refresh (read as 60 s,
    // a 300 s token was refreshed every 30 s); without a session state there
    // is nothing to compare.
    refreshExpiresIn = answer.HasKey("refresh_expires_in") ? getExpiry(answer, "refresh_expires_in") : expiresIn;
    if (answer.HasKey("session_state") && answer.GetString("session_state") != sessionState) {
      dtpLogMessage(DTP_SRC, kLogError, "Session State is not valid");
      accessToken.clear();
      refreshToken.clear();
      expiresIn = refreshExpiresIn = kDefaultLifetime;
    }
  } catch (const std::exception& error) {
    dtpLogMessage(DTP_SRC, kLogError, "Error converting response to token. %s", inZOLTLogText(error.what()).c_str());
  }
}

std::uint64_t inZOLTTokenRetriever::getExpiry(const JSON& answer, const char* key) const {
  const std::string value = answer.GetString(key);
  try {
    return std::stoul(value);
  } catch (const std::exception& error) {
    // The value is the provider's text: a line break in it must not start a log line.
    dtpLogMessage(DTP_SRC, kLogWarning, "Could not convert key %s value %s.  %s", key, inZOLTLogText(value).c_str(),
                  error.what());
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
