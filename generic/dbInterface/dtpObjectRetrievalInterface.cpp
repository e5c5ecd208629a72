#include "dtpObjectRetrievalInterface.h"

#include <curl/curl.h>

#include <memory>

#include "dtpCertificates.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {

std::unique_ptr<dtpObjectRetrievalInterface>& instanceSlot() {
  static std::unique_ptr<dtpObjectRetrievalInterface> instance;
  return instance;
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
  auto* body = static_cast<std::vector<char>*>(target);
  body->insert(body->end(), data, data + size * count);
  return size * count;
}

}  // namespace

dtpObjectRetrievalInterface& dtpObjectRetrievalInterface::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot.reset(new dtpObjectRetrievalInterface());
    slot->attach(&dtpDBInterface::getInstance());
  }
  return *slot;
}

void dtpObjectRetrievalInterface::resetForTesting() { instanceSlot().reset(); }

dtpObjectRetrievalInterface::dtpObjectRetrievalInterface() = default;
dtpObjectRetrievalInterface::~dtpObjectRetrievalInterface() = default;

void dtpObjectRetrievalInterface::update(Subject*) {}

std::wstring dtpObjectRetrievalInterface::getAssetLocation() const {
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  if (preferences.UDAP && !defaultAssetPath.empty()) return defaultAssetPath;
  return preferences.AL;
}

void dtpObjectRetrievalInterface::executeRestAPIGet(const std::string& path, std::size_t reserve,
                                                    std::vector<char>& body) {
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
  if (!connection.isUsable()) return;
  std::string serverPath = path.empty() || path[0] != '/' ? "/" + path : path;

  std::string server = dtpZOLTStringUtils::toUTF8(connection.serverURL);
  bool isHttps = false;
  std::string url = (hasHttpScheme(server, isHttps) ? "" : "http://") + server + serverPath;
  std::string header;
  if (!connection.accessToken.empty()) {
    header = "Authorization: Bearer " + connection.accessToken;
  } else {
    std::string credentials = dtpZOLTStringUtils::toUTF8(connection.userName) + ":" + connection.password;
    header = "Authorization: Basic " + base64Encode(credentials.data(), credentials.size());
  }

  CURL* curl = curl_easy_init();
  if (!curl) {
    dtpLogMessage(DTP_SRC, kLogError, "Problem creating curl connection\n");
    return;
  }
  if (reserve) body.reserve(body.size() + reserve);
  curl_slist* headers = curl_slist_append(nullptr, header.c_str());
  const long timeout = indtpZOLTUtils::getZOLTAppDataHolder().CTO;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  std::string caFile;
  if (isHttps) {
    caFile = getCertificatesFile(false);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  }
  CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK)
    dtpLogErrorAlert(DTP_SRC, "0xa7a00kZOLTErrorInRestapiCall executeRestAPIGet: %s", curl_easy_strerror(code));
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
