#pragma once
// Secrets for tests that search a log for any piece of them.

#include <cstddef>
#include <string>

// A secret no other text holds: every piece of eight characters of it differs.
inline std::string secretText(char tag, std::size_t size) {
  std::string secret;
  for (unsigned n = 0; secret.size() < size; ++n) secret += tag + std::to_string(n * 7919u % 100000u) + "x";
  secret.resize(size);
  return secret;
}

// The first piece of eight characters of the secret that the text holds;
// empty when it holds none.
inline std::string leakedEighth(const std::string& text, const std::string& secret) {
  for (std::size_t at = 0; at + 8 <= secret.size(); ++at)
    if (text.find(secret.substr(at, 8)) != std::string::npos) return secret.substr(at, 8);
  return {};
}
