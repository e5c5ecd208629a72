#pragma once
// What the provider's discovery document says about where to log in.

#include <string>

class inZOLTOpenIDConfiguration {
 public:
  inZOLTOpenIDConfiguration() = default;
  // Reads the endpoints from the discovery document; an unreadable document
  // leaves what was read before the fault.
  inZOLTOpenIDConfiguration(std::wstring serverURL, const std::string& discoveryText);
  virtual ~inZOLTOpenIDConfiguration() = default;

  bool isValid() const { return !serverURL.empty() && !authorizationEndpoint.empty() && !tokenEndpoint.empty(); }

  std::wstring serverURL;  // the "https://" form
  std::string authorizationEndpoint;
  std::string tokenEndpoint;
};
