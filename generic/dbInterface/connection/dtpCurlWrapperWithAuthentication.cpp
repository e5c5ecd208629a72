#include "dtpCurlWrapperWithAuthentication.h"

#include <cstring>

#include "dtpCertificates.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

// Content of a file part, read by libcurl straight from the caller's vector.
struct dtpCurlWrapperWithAuthentication::FilePart {
  const std::vector<unsigned char>* content;
  std::size_t position = 0;

  static std::size_t read(char* buffer, std::size_t size, std::size_t count, void* arg) {
    auto* part = static_cast<FilePart*>(arg);
    std::size_t left = part->content->size() - part->position;
    std::size_t length = std::min(left, size * count);
    if (length) std::memcpy(buffer, part->content->data() + part->position, length);
    part->position += length;
    return length;
  }
  static int seek(void* arg, curl_off_t offset, int origin) {
    auto* part = static_cast<FilePart*>(arg);
    if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > part->content->size())
      return CURL_SEEKFUNC_FAIL;
    part->position = static_cast<std::size_t>(offset);
    return CURL_SEEKFUNC_OK;
  }
};

namespace {

std::string upToZero(const std::vector<unsigned char>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  return std::string(text.c_str());
}

}  // namespace

dtpCurlWrapperWithAuthentication::dtpCurlWrapperWithAuthentication(const std::string& path,
                                                                   const char* errorMessageKey,
                                                                   const char* operationName)
    : dtpCurlWrapper(errorMessageKey, operationName) {
  handle = curl_easy_init();
  if (!handle) {
    dtpLogMessage(DTP_SRC, kLogError, "Problem creating curl connection\n");
    return;
  }
  headerList = setUpRequest(path);
  if (dtpLog::getInstance().isEnabled(kLogDebug, "CurlWrapper")) {
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, curlDebug);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &debugTraffic);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
  }
}

dtpCurlWrapperWithAuthentication::~dtpCurlWrapperWithAuthentication() {
  // The handle goes with the base; it must not use the form afterwards.
  if (handle && formAttached) curl_easy_setopt(handle, CURLOPT_MIMEPOST, nullptr);
  if (mime) curl_mime_free(mime);
}

curl_slist* dtpCurlWrapperWithAuthentication::setUpRequest(const std::string& path) {
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
  std::string server = dtpZOLTStringUtils::toUTF8(connection.serverURL);
  bool isHttps = false;
  std::string url = hasHttpScheme(server, isHttps) ? server : "http://" + server;
  url += path;

  std::string header;
  if (!connection.accessToken.empty()) {
    header = "Authorization: Bearer " + connection.accessToken;
  } else {
    std::string password = path.compare(0, 8, "/restapi") == 0 ? upToZero(base64Decode(connection.password))
                                                                : connection.password;
    std::string credentials = dtpZOLTStringUtils::toUTF8(connection.userName) + ":" + password;
    header = "Authorization: Basic " + base64Encode(credentials.data(), credentials.size());
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_USERPWD, credentials.c_str()));
    if (!connection.proxyHost.empty()) {
      std::string proxyCredentials =
          dtpZOLTStringUtils::toUTF8(connection.proxyUser) + ":" + upToZero(base64Decode(connection.proxyPassword));
      reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY)));
      reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXY, dtpZOLTStringUtils::toUTF8(connection.proxyHost).c_str()));
      reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXYPORT, static_cast<long>(connection.proxyPort)));
      reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, proxyCredentials.c_str()));
    }
  }

  curl_slist* list = curl_slist_append(nullptr, header.c_str());
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, list));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_URL, url.c_str()));

  long timeout = indtpZOLTUtils::getZOLTAppDataHolder().CTO;
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeout));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));

  if (isHttps) {
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY)));
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L));
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_CAINFO, getCertificatesFile(false).c_str()));
    // The bundle alone: libcurl would also trust its default CA folder, the system's.
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr));
  }
  // Likewise for an HTTPS proxy's certificate.
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXY_CAPATH, nullptr));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L));
  return list;
}

curl_mime* dtpCurlWrapperWithAuthentication::form() {
  if (!mime && handle) mime = curl_mime_init(handle);
  return mime;
}

void dtpCurlWrapperWithAuthentication::addFormField(const std::string& name, const std::wstring& value) {
  addFormField(name, dtpZOLTStringUtils::toUTF8(value));
}

void dtpCurlWrapperWithAuthentication::addFormField(const std::string& name, const std::string& value) {
  if (!form()) return;
  curl_mimepart* part = curl_mime_addpart(mime);
  curl_mime_name(part, name.c_str());
  curl_mime_data(part, value.c_str(), CURL_ZERO_TERMINATED);
}

void dtpCurlWrapperWithAuthentication::addFormFile(const std::string& name, const std::vector<unsigned char>& content) {
  if (!form()) return;
  fileParts.push_back(std::make_unique<FilePart>());
  FilePart* file = fileParts.back().get();
  file->content = &content;
  curl_mimepart* part = curl_mime_addpart(mime);
  curl_mime_name(part, name.c_str());
  curl_mime_data_cb(part, static_cast<curl_off_t>(content.size()), FilePart::read, FilePart::seek, nullptr, file);
  curl_mime_type(part, "application/octet-stream");
}

void dtpCurlWrapperWithAuthentication::attachForm() {
  if (!handle || formAttached || !form()) return;
  formAttached = true;
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime));
}

void dtpCurlWrapperWithAuthentication::setPostBody(const std::string& body) {
  if (!handle) return;
  attachForm();
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
}

void dtpCurlWrapperWithAuthentication::includeHeaders() {
  if (!handle) return;
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_HEADER, 1L));
}
