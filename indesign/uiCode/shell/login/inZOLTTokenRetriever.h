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
  // Lifetimes past this are taken as this: a refresh at least twice a day.
  static constexpr std::uint64_t kMaxLifetime = 24 * 60 * 60;

  // Seconds of the key, at most kMaxLifetime; 60 when its value is no whole
  // number. A missing key throws.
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

// Collects a reply's bytes up to a bound: a longer reply fails the transfer
// (libcurl's write error) rather than filling memory.
struct inZOLTBoundedReply {
  static constexpr std::size_t kMaxBytes = 1024 * 1024;
  std::vector<unsigned char> bytes;
  bool tooLong = false;

  static std::size_t append(char* data, std::size_t size, std::size_t count, void* reply);
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// For logs: the text cut to a length, and nothing of it when it carries tokens.
std::string inZOLTMaskedReply(const std::string& text);
