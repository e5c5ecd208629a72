#pragma once
// The record of one server connection: server, credentials, proxy, access token.

#include <cstdint>
#include <string>

class dtpDBConnection {
 public:
  dtpDBConnection() = default;
  // Password logon; the access token starts empty.
  dtpDBConnection(const std::wstring& serverURL, const std::wstring& userName, const std::string& password,
                  const std::wstring& proxyHost, std::int32_t proxyPort, const std::wstring& proxyUser,
                  const std::string& proxyPassword);
  // Token logon: everything but the server and the token stays empty.
  dtpDBConnection(const std::wstring& serverURL, const std::string& accessToken);

  // A server, and either a token or both user name and password.
  bool isUsable() const;

  std::wstring serverURL;       // with or without scheme, as the caller passed it
  std::wstring userName;
  std::string password;         // UTF-8, or the impersonation text
  std::wstring proxyHost;       // empty: no proxy
  std::int32_t proxyPort = 0;
  std::wstring proxyUser;
  std::string proxyPassword;    // base64, decoded where it is used
  std::string accessToken;      // empty for a password logon
};
