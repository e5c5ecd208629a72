/*
 * Reads the two login endpoints from the provider's discovery JSON and drops both if either is not
 * https although the server address is. Reading errors are logged rather than passed on, so
 * callers learn the outcome from isValid, which is false when an endpoint is missing or cleared.
 */
#include "inZOLTOpenIDConfiguration.h"

#include <exception>

#include "dtpLogFunctions.h"
#include "inZOLTTokenRetriever.h"
#include "ui/JSON.h"

namespace {

// Serves the wide server address and the narrow endpoints alike, ignoring the case of ASCII
// letters. A short string stops the loop at its terminator: for "http", url[4] is the null
// character, which differs from "s", so nothing beyond it is read.
template <typename Text>
bool startsWithHttps(const Text& url) {
  static const char scheme[] = "https://";
  for (std::size_t i = 0; i + 1 < sizeof scheme; ++i) {
    const auto c = url[i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != scheme[i]) return false;
  }
  return true;
}

}  // namespace

inZOLTOpenIDConfiguration::inZOLTOpenIDConfiguration(std::wstring serverURL, const std::string& discoveryText)
    : serverURL(std::move(serverURL)) {
  try {
    JSON document;
    document.read_json(discoveryText);
    authorizationEndpoint = document.GetString("authorization_endpoint");
    tokenEndpoint = document.GetString("token_endpoint");
  } catch (const std::exception& error) {
    dtpLogMessage(DTP_SRC, kLogWarning, "Exception reading Open ID configuration %s",
                  inZOLTLogText(error.what()).c_str());
  }
  // The code, the verifier and every refresh token go to these: never off TLS
  // when the server itself speaks it.
  if (startsWithHttps(this->serverURL)) {
    for (const std::string* endpoint : {&authorizationEndpoint, &tokenEndpoint}) {
      if (endpoint->empty() || startsWithHttps(*endpoint)) continue;
      dtpLogMessage(DTP_SRC, kLogWarning, "Open ID endpoint %s is not https",
                    inZOLTLogText(*endpoint).c_str());
      authorizationEndpoint.clear();
      tokenEndpoint.clear();
      break;
    }
  }
}
