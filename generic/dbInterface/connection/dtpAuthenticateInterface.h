#pragma once
// Client of the server's AuthenticationWS: the logon call with its interface
// version, build and asset folder checks, and the server's configuration values.

#include <map>
#include <string>

#include "Observer.h"

class dtpDBConnection;
class auth__AuthReply;

class dtpAuthenticateInterface : public Observer {
 public:
  static dtpAuthenticateInterface& getInstance();
  // Drops the instance; the next getInstance builds and attaches a fresh one (tests only).
  static void resetForTesting();

  ~dtpAuthenticateInterface() override;
  void update(Subject* subject) override;

  // The reply's status, "OK" on success; empty after a failed call, without a
  // reply, or when the interface versions differ in their first part.
  std::wstring authenticate(const dtpDBConnection& connection);
  // The time stamp the server publishes for this build; empty for none.
  std::string getBuildTimestamp();
  std::wstring getConfigValue(const std::wstring& key);
  std::string getBuildString() const;

  bool hasSettingsFromAuthenticate() const { return settingsFromAuthenticate; }
  const std::map<std::wstring, std::wstring>& getConfigValues() const { return configValues; }

  static const std::string interfaceVersion;
  static const std::string buildTimestamp;

 private:
  dtpAuthenticateInterface();
  void checkInterfaceVersion(const std::string& serverVersion, std::wstring& status);
  void takeConfigValues(const auth__AuthReply& reply);

  bool settingsFromAuthenticate = false;
  std::map<std::wstring, std::wstring> configValues;
};
