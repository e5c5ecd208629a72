/*
 * Prepares a libcurl easy handle for one request to the server of the current connection. The
 * constructor does all the connection-dependent work through setUpRequest, so a later change of
 * the connection does not reach a request already built. Callers then add form parts or a body,
 * and the base class's perform sends the request. If no handle could be created, the methods that
 * add to the request return at once.
 */
#include "dtpCurlWrapperWithAuthentication.h"


#include "dtpCertificates.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTUtils.h"

namespace {

// The c_str() round trip cuts at the first zero byte: the bytes 'a', 'b', 0, 'c' give "ab". An
// empty vector gives an empty string.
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
  // libcurl keeps only a pointer to the header list, so the list goes into a member that lasts
  // beyond this constructor.
  headerList = setUpRequest(path);
  if (dtpLog::getInstance().isEnabled(kLogDebug, "CurlWrapper")) {
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, curlDebug);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &debugTraffic);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
  }
}

// libcurl marks its form interface deprecated in favour of the mime one; it
// stays supported, and the uploads are built with it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
dtpCurlWrapperWithAuthentication::~dtpCurlWrapperWithAuthentication() { curl_formfree(formFirst); }
#pragma GCC diagnostic pop

// Must run on a valid handle. The strings passed to curl_easy_setopt here are copied by libcurl,
// so locals and temporaries will do; the header list is the exception and is returned for the
// caller to keep.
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
    // For paths that start with "/restapi" the stored password is base64-decoded first, so
    // "c2VjcmV0" is sent as "secret"; other paths send it as stored. A path shorter than eight
    // characters simply does not match.
    std::string password = path.compare(0, 8, "/restapi") == 0 ? upToZero(base64Decode(connection.password))
                                                                : connection.password;
    std::string credentials = dtpZOLTStringUtils::toUTF8(connection.userName) + ":" + password;
    header = "Authorization: Basic " + base64Encode(credentials.data(), credentials.size());
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_USERPWD, credentials.c_str()));
    if (!connection.proxyHost.empty()) {
      std::string proxyCredentials =
          dtpZOLTStringUtils::toUTF8(connection.proxyUser) + ":" + upToZero(base64Decode(connection.proxyPassword));
      // curl_easy_setopt is variadic and reads numeric options as long, so the casts are needed
      // for the argument to have the right size.
      reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY)));
      reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXY, dtpZOLTStringUtils::toUTF8(connection.proxyHost).c_str()));
      reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXYPORT, static_cast<long>(connection.proxyPort)));
      reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, proxyCredentials.c_str()));
    }
  }

  curl_slist* list = curl_slist_append(nullptr, header.c_str());
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, list));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_URL, url.c_str()));

  // The same number of seconds limits the connection phase and the whole transfer, connecting
  // included, so a large download must finish within it too.
  long timeout = indtpZOLTUtils::getZOLTAppDataHolder().CTO;
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeout));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout));
  // Keeps libcurl from using signals for its time-outs, which would disturb a host with several
  // threads.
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

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

void dtpCurlWrapperWithAuthentication::addFormField(const std::string& name, const std::wstring& value) {
  addFormField(name, dtpZOLTStringUtils::toUTF8(value));
}

// Name and value are both copied into the form, so the temporary made by the wide-string overload
// may go away at once.
void dtpCurlWrapperWithAuthentication::addFormField(const std::string& name, const std::string& value) {
  if (!handle) return;
  curl_formadd(&formFirst, &formLast, CURLFORM_COPYNAME, name.c_str(), CURLFORM_COPYCONTENTS, value.c_str(),
               CURLFORM_END);
}

void dtpCurlWrapperWithAuthentication::addFormFile(const std::string& name, const std::vector<unsigned char>& content) {
  if (!handle) return;
  // The explicit length lets content with zero bytes go through whole; only the pointer to the
  // content is stored in the form.
  curl_formadd(&formFirst, &formLast, CURLFORM_COPYNAME, name.c_str(), CURLFORM_PTRCONTENTS, content.data(),
               CURLFORM_CONTENTSLENGTH, static_cast<long>(content.size()), CURLFORM_CONTENTTYPE,
               "application/octet-stream", CURLFORM_END);
}

// Hands libcurl the head of the list as it is now. Add the fields first: before the first one the
// head is still null.
void dtpCurlWrapperWithAuthentication::attachForm() {
  if (!handle || formAttached) return;
  formAttached = true;
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_HTTPPOST, formFirst));
}

#pragma GCC diagnostic pop

void dtpCurlWrapperWithAuthentication::setPostBody(const std::string& body) {
  if (!handle) return;
  // The order matters: libcurl sends what was set last, so the body set below takes the place of
  // the form. As the form now counts as attached, a later attachForm cannot switch the request
  // back.
  attachForm();
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
  // With the size given, libcurl does not look for a terminating zero, so a body may contain zero
  // bytes.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
}

void dtpCurlWrapperWithAuthentication::includeHeaders() {
  if (!handle) return;
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_HEADER, 1L));
}
