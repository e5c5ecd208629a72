// The requests zoltlink-ui sends itself: the OpenID Connect discovery and the
// token requests.
#include "dtpCertificates.h"
#include "dtpCurlWrapper.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"

namespace {

const char* const kCategory = "CurlWrapper";

// Both constructors return early on a null handle, so a failed curl_easy_init leaves a request
// with neither options nor headers.
CURL* newHandle() {
  CURL* handle = curl_easy_init();
  if (!handle) {
    dtpLogMessage(DTP_SRC, kLogError, "Problem creating curl connection\n");
    return nullptr;
  }
  return handle;
}

void verifyAgainstBundle(dtpCurlWrapper& request, CURL* handle) {
  const std::string bundle = getCertificatesFile(false);
  request.reportCurlCode(curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_ANY));
  request.reportCurlCode(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L));
  // libcurl copies string options such as this path, so the local bundle may go out of scope on
  // return.
  request.reportCurlCode(curl_easy_setopt(handle, CURLOPT_CAINFO, bundle.c_str()));
  // The bundle alone: libcurl would also trust its default CA folder, the
  // system's, for the server and for an HTTPS proxy.
  request.reportCurlCode(curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr));
  request.reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXY_CAPATH, nullptr));
}

// libcurl calls the debug function only while CURLOPT_VERBOSE is on, so nothing is captured unless
// debug logging is enabled for this category when the request is built. The traffic pointer is
// kept as it is and must stay valid while the handle is in use.
void setDebugOptions(CURL* handle, dtpCurlWrapper::DebugTraffic* traffic) {
  if (!dtpLog::getInstance().isEnabled(kLogDebug, kCategory)) return;
  curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &dtpCurlWrapper::curlDebug);
  curl_easy_setopt(handle, CURLOPT_DEBUGDATA, traffic);
  curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
}

}  // namespace

// No body, method or redirect option is set here, so libcurl's defaults apply: the request is a
// GET, and a redirect answer is not followed.
dtpCurlWrapper::dtpCurlWrapper(const std::string& url, const char* errorMessageKey, const char* operationName)
    : dtpCurlWrapper(errorMessageKey, operationName) {
  handle = newHandle();
  if (!handle) return;
  headerList = curl_slist_append(headerList, "Content-Type: application/x-www-form-urlencoded");
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_URL, url.c_str()));
  // Unlike the URL, the header list is not copied by libcurl: it has to stay allocated until the
  // transfer is over.
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L));
  setDebugOptions(handle, &debugTraffic);
  verifyAgainstBundle(*this, handle);
}

dtpCurlWrapper::dtpCurlWrapper(const std::string& url, const std::string& body, const char* errorMessageKey,
                               const char* operationName)
    : dtpCurlWrapper(errorMessageKey, operationName) {
  handle = newHandle();
  if (!handle) return;
  headerList = curl_slist_append(headerList, "Content-Type: application/x-www-form-urlencoded");
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_URL, url.c_str()));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L));
  // The body carries the verifier and tokens: a redirect never takes it off TLS.
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
  // libcurl keeps only the pointer to the body, so the caller's string must live unchanged until
  // the transfer ends. getToken keeps to this by declaring its body before the request and
  // performing the request in the same scope.
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str()));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_USERAGENT, "ZOLTInDesign"));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 50L));
  // Zero is CURL_HTTP_VERSION_NONE, which leaves the choice of HTTP version to libcurl.
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, 0L));
  // A custom method also names the method of requests that follow a redirect, of which at most 50
  // are made.
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "POST"));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L));
  reportCurlCode(curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L));
  verifyAgainstBundle(*this, handle);
  setDebugOptions(handle, &debugTraffic);
}
