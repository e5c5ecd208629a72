/*
 * Fills the two endpoint fields from the discovery text; an unreadable text or a missing key only
 * logs a warning. A text without token_endpoint still leaves authorizationEndpoint set.
 */
#include "inZOLTOpenIDConfiguration.h"

#include <exception>

#include "dtpLogFunctions.h"
#include "ui/JSON.h"

inZOLTOpenIDConfiguration::inZOLTOpenIDConfiguration(std::wstring serverURL, const std::string& discoveryText)
    : serverURL(std::move(serverURL)) {
  try {
    JSON document;
    document.read_json(discoveryText);
    authorizationEndpoint = document.GetString("authorization_endpoint");
    tokenEndpoint = document.GetString("token_endpoint");
  } catch (const std::exception& error) {
    dtpLogMessage(DTP_SRC, kLogWarning, "Exception reading Open ID configuration %s", error.what());
  }
}
