/*
 * Logs on to the server and supplies its configuration values. authenticate sends the credentials,
 * checks the interface version, takes over the reply's config values, compares build timestamps
 * and stores the default asset path in dtpObjectRetrievalInterface. getConfigValue looks in
 * configValues first and asks the server only if the logon did not deliver the settings.
 * settingsFromAuthenticate records which case holds, and also decides whether a connection change
 * empties the map.
 */
#include "dtpAuthenticateInterface.h"

#include <memory>
#include <vector>

#include "AuthenticationWSSoapBinding.h"
#include "SoapCallRetry.h"
#include "UserDetailHolder.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

extern const char dtpBuildTimestampText[];

const std::string dtpAuthenticateInterface::interfaceVersion = "8.13.0";
const std::string dtpAuthenticateInterface::buildTimestamp = dtpBuildTimestampText;

namespace {

std::unique_ptr<dtpAuthenticateInterface>& instanceSlot() {
  static std::unique_ptr<dtpAuthenticateInterface> instance;
  return instance;
}

}  // namespace

dtpAuthenticateInterface& dtpAuthenticateInterface::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot.reset(new dtpAuthenticateInterface());
    slot->attach(&dtpDBInterface::getInstance());
  }
  return *slot;
}

void dtpAuthenticateInterface::resetForTesting() { instanceSlot().reset(); }

dtpAuthenticateInterface::dtpAuthenticateInterface() = default;
dtpAuthenticateInterface::~dtpAuthenticateInterface() = default;

void dtpAuthenticateInterface::update(Subject* subject) {
  // Values delivered by a logon are kept, because getConfigValue would not fetch them again while
  // settingsFromAuthenticate is set. Values fetched one by one are dropped and asked for anew.
  if (subject == &dtpDBInterface::getInstance() && !settingsFromAuthenticate) configValues.clear();
}

// Answers the server's status text, or an empty string when the call failed, no reply came or the
// interface version does not fit. It works on the connection passed in, not on the current one of
// dtpDBInterface.
std::wstring dtpAuthenticateInterface::authenticate(const dtpDBConnection& connection) {
  AuthenticationWSSoapBinding binding;
  getEndpoint(binding.endpoint, connection, binding.soap, "authenticate", L"");
  UserDetailHolder<auth__UserDetail> user(connection, binding.soap);

  auth__AuthReply* reply = nullptr;
  int status = callWithRetries(binding.soap, [&] { return binding.authenticate(&user.userDetail, reply); });
  if (status != SOAP_OK) {
    // Without a context there is no fault text: the logon simply fails.
    if (binding.soap) dtpLogErrorAlert(DTP_SRC, "%s", getSoapFaultText(binding.soap).c_str());
    return L"";
  }
  if (!reply) return L"";

  std::wstring result = dtpZOLTStringUtils::fromUTF8(reply->status);
  auto& retrieval = dtpObjectRetrievalInterface::getInstance();
  if (result != dtpDBInterface::getStatusOK()) {
    // A refused logon must not leave the path of an earlier one in force.
    retrieval.defaultAssetPath.clear();
    return result;
  }

  // This may empty result. The steps below run all the same, so config values and asset path are
  // taken over in that case too.
  checkInterfaceVersion(reply->version, result);
  takeConfigValues(*reply);

  std::string serverStamp = getBuildTimestamp();
  // A difference is only reported; it does not change the result of the logon.
  if (serverStamp != buildTimestamp) {
    std::wstring detail =
        dtpZOLTStringUtils::fromUTF8(serverStamp) + L" != " + dtpZOLTStringUtils::fromUTF8(buildTimestamp);
    dtpAlertWithDetail(DTP_SRC, "0xa7a00kZOLTBuildMissmatch", detail, kLogError);
  }

  std::wstring assetPath = dtpZOLTStringUtils::fromUTF8(reply->defaultAssetPath);
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  // A nonempty AL suppresses the alert. Otherwise it appears when UDAP is off or the server sent
  // no path.
  if (preferences.AL.empty() && (!preferences.UDAP || assetPath.empty()))
    dtpErrorAlert(DTP_SRC, "0xa7b00kinZOLTCDBAssetPathNotSet", false);
  retrieval.defaultAssetPath = assetPath;
  return result;
}

void dtpAuthenticateInterface::checkInterfaceVersion(const std::string& serverVersion, std::wstring& status) {
  std::vector<std::string> server = dtpZOLTStringUtils::split(serverVersion, ".");
  std::vector<std::string> own = dtpZOLTStringUtils::split(interfaceVersion, ".");
  std::wstring detail =
      dtpZOLTStringUtils::fromUTF8(serverVersion) + L" != " + dtpZOLTStringUtils::fromUTF8(interfaceVersion);
  // Against the own version 8.13.0, a server at 7.13.0 or with just 8.13 clears the status, 8.12.0
  // logs a warning, and 8.13.1 logs an information line.
  if (server.size() < 3 || own.size() < 3 || server[0] != own[0]) {
    dtpAlertWithDetail(DTP_SRC, "0xa7a00kZOLTInterfaceVersionMissmatch", detail, kLogError);
    status.clear();
  } else if (server[1] != own[1]) {
    dtpLogMessage(DTP_SRC, kLogWarning, "0xa7a00kZOLTInterfaceVersionMissmatch");
  } else if (server[2] != own[2]) {
    dtpLogMessage(DTP_SRC, kLogInfo, "0xa7a00kZOLTInterfaceVersionMissmatch");
  }
}

void dtpAuthenticateInterface::takeConfigValues(const auth__AuthReply& reply) {
  const std::string& serverVersion = reply.version;
  // A version without a second part counts as one that delivers no settings; the map stays as it
  // was and getConfigValue may ask the server.
  if (dtpZOLTStringUtils::split(serverVersion, ".").size() < 2) {
    settingsFromAuthenticate = false;
    return;
  }
  // The limit is strict: a version read as exactly 6.2 still has its settings fetched one by one.
  settingsFromAuthenticate = dtpZOLTStringUtils::toDouble(dtpZOLTStringUtils::fromUTF8(serverVersion)) > 6.2;
  if (!settingsFromAuthenticate) return;
  // The reply replaces the whole map, so a name it no longer lists does not linger.
  configValues.clear();
  for (const auth__ConfigValue* entry : reply.configValues) {
    if (!entry) continue;
    // emplace keeps the first value of a repeated name
    configValues.emplace(dtpZOLTStringUtils::fromUTF8(entry->name), dtpZOLTStringUtils::fromUTF8(entry->value));
  }
}

std::string dtpAuthenticateInterface::getBuildTimestamp() {
  std::string path = "dtp/plugins/timestamp/indesign/";
  path += "zoltlink.";
  path += "osx.";
  const bool serverMode = indtpZOLTUtils::isServerMode();
  // The file name ends in server.cc15.zip in server mode and in client.cc15.dmg otherwise.
  path += serverMode ? "server." : "client.";
  path += "cc";
  path += std::to_string(15);
  path += serverMode ? ".zip" : ".dmg";
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAuthenticateInterface",
                        "Calling rest API with URL: >%s<\n", path.c_str());

  std::vector<unsigned char> body;
  dtpObjectRetrievalInterface::getInstance().executeRestAPIGet(path, 0, body);
  std::string text(body.begin(), body.end());
  // An HTML page instead of the plain stamp is treated as no stamp.
  if (text.rfind("<html>", 0) == 0) return {};
  return text;
}

std::wstring dtpAuthenticateInterface::getConfigValue(const std::wstring& key) {
  if (auto found = configValues.find(key); found != configValues.end()) return found->second;
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
  // Once the logon has delivered the settings, a name missing from the map gives an empty string
  // without a call.
  if (!connection.isUsable() || settingsFromAuthenticate) return {};

  std::wstring value;
  {
    AuthenticationWSSoapBinding binding;
    getEndpoint(binding.endpoint, connection, binding.soap, "getConfigValue", L"");
    UserDetailHolder<auth__UserDetail> user(connection, binding.soap);
    auth__GetConfigResponse* reply = nullptr;
    const std::string name = dtpZOLTStringUtils::toUTF8(key);
    int status = callWithRetries(binding.soap, [&] { return binding.getConfigSetting(&user.userDetail, name, reply); });
    if (status != SOAP_OK) {
      if (binding.soap) dtpLogErrorAlert(DTP_SRC, "%s", getSoapFaultText(binding.soap).c_str());
    } else if (reply) {
      if (reply->status != "OK")
        dtpLogErrorAlert(DTP_SRC, "WebService returned error %s", reply->status.c_str());
      else
        value = dtpZOLTStringUtils::fromUTF8(reply->value);
    }
  }
  // An empty value is stored too, so the same key causes no second call until the map is cleared.
  configValues[key] = value;
  return value;
}

std::string dtpAuthenticateInterface::getBuildString() const { return buildTimestamp; }
