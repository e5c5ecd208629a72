/*
 * Fills the record of a password or token logon and tells from its fields alone whether it is
 * complete.
 */
#include "dtpDBConnection.h"

dtpDBConnection::dtpDBConnection(const std::wstring& serverURL, const std::wstring& userName,
                                 const std::string& password, const std::wstring& proxyHost,
                                 std::int32_t proxyPort, const std::wstring& proxyUser,
                                 const std::string& proxyPassword)
    : serverURL(serverURL),
      userName(userName),
      password(password),
      proxyHost(proxyHost),
      proxyPort(proxyPort),
      proxyUser(proxyUser),
      proxyPassword(proxyPassword) {}

dtpDBConnection::dtpDBConnection(const std::wstring& serverURL, const std::string& accessToken)
    : serverURL(serverURL), accessToken(accessToken) {}

// The server is not asked. With a token the user name and password do not matter; without one, an
// empty password makes the record unusable.
bool dtpDBConnection::isUsable() const {
  if (serverURL.empty()) return false;
  return !accessToken.empty() || (!userName.empty() && !password.empty());
}
