#pragma once
// The OpenID Connect token client: everything a refresh needs after the login.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class JSON;

class inZOLTTokenRetriever {
 public:
  inZOLTTokenRetriever(std::string tokenEndpoint, std::string codeVerifier, std::string redirectURI,
                       std::string sessionState);
  virtual ~inZOLTTokenRetriever() = default;
  inZOLTTokenRetriever(const inZOLTTokenRetriever&) = default;
  inZOLTTokenRetriever& operator=(const inZOLTTokenRetriever&) = default;

  // Exchanges the code, or with an empty code the refresh token; answers the
  // access token held afterwards.
  std::string getToken(const std::string& code);
  // Takes a successful token answer; public for the fuzz target.
  void readAnswer(const std::string& text);
  // Seconds of the key, read as strtoul reads them; 60 when no number is
  // found. A missing key throws.
  std::uint64_t getExpiry(const JSON& answer, const char* key) const;

  bool isConfigured() const;
  bool hasTokens() const;
  std::uint64_t getLifetime() const;

  std::string tokenEndpoint;
  std::string codeVerifier;
  std::string redirectURI;  // URL-encoded, as sent
  std::string sessionState;
  std::string accessToken;
  std::string refreshToken;
  std::uint64_t expiresIn = 60;
  std::uint64_t refreshExpiresIn = 60;
};

// Collects a reply's bytes up to a bound far above any token answer or
// discovery document: a provider sending without end would otherwise fill the
// host's memory. A longer reply fails the transfer (libcurl's write error).
struct inZOLTBoundedReply {
  static constexpr std::size_t kMaxBytes = 1024 * 1024;
  std::vector<unsigned char> bytes;
  bool tooLong = false;

  static std::size_t append(char* data, std::size_t size, std::size_t count, void* reply);
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// For logs: the text, or nothing of it when it carries a token or a secret of
// the request.
std::string inZOLTMaskedReply(const std::string& text);
// For logs: outside text with its control characters written as escapes
// ("\r", "\n", "\x1B"), so that it never starts a log line of its own.
std::string inZOLTLogText(const std::string& text);
