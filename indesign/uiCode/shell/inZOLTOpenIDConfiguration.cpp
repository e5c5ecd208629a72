#include "inZOLTOpenIDConfiguration.h"

#include <exception>

#include "dtpLogFunctions.h"
#include "inZOLTOpenIDJson.h"

inZOLTOpenIDConfiguration::inZOLTOpenIDConfiguration(std::wstring serverURL, const std::string& discoveryText)
    : serverURL(std::move(serverURL)) {
  try {
    const inZOLTOpenIDJson::Document document = inZOLTOpenIDJson::read_json(discoveryText);
    authorizationEndpoint = document.GetString("authorization_endpoint");
    tokenEndpoint = document.GetString("token_endpoint");
  } catch (const std::exception& error) {
    dtpLogMessage(DTP_SRC, kLogWarning, "Exception reading Open ID configuration %s", error.what());
  }
}
