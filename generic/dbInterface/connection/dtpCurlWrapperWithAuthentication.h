#pragma once
// An HTTP request to the ZOLT server outside SOAP (REST calls, downloads,
// multipart uploads), with server, credentials, proxy and token taken from the
// current connection when the request is built.

#include <string>
#include <vector>

#include "dtpCurlWrapper.h"

class dtpCurlWrapperWithAuthentication : public dtpCurlWrapper {
 public:
  // path begins with "/"; it is appended to the server URL unchanged.
  dtpCurlWrapperWithAuthentication(const std::string& path, const char* errorMessageKey, const char* operationName);
  ~dtpCurlWrapperWithAuthentication() override;

  void addFormField(const std::string& name, const std::wstring& value);
  // The bytes of the value up to its first zero byte.
  void addFormField(const std::string& name, const std::string& value);
  // Sent as "application/octet-stream" without a file name. The content is not
  // copied: it must stay unchanged until the request has been performed.
  void addFormFile(const std::string& name, const std::vector<unsigned char>& content);
  // Makes the request a multipart POST; only the first call counts.
  void attachForm();
  // The body is not copied: it must stay alive until the request has been performed.
  void setPostBody(const std::string& body);
  // The response headers come in front of the body in the reply.
  void includeHeaders();

 protected:
  curl_slist* setUpRequest(const std::string& path);

 private:
  bool formAttached = false;
  // The two ends of the multipart form being built.
  curl_httppost* formFirst = nullptr;
  curl_httppost* formLast = nullptr;
};
