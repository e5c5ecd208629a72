#pragma once
// The service's entries without a category of their own are written under the
// service's source file, whichever of its source files writes them; and the
// standard frame that every ObjectRetrievalWS operation runs in.

#include <string>

#include "ObjectRetrievalWSBinding.h"
#include "SoapCallRetry.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpObjUserDetailHolder.h"

inline const char* dtpObjectRetrievalSourceFile() {
  static const std::string path = [] {
    std::string here = __FILE__;
    const auto slash = here.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : here.substr(0, slash + 1)) + "dtpObjectRetrievalInterface.cpp";
  }();
  return path.c_str();
}

#define DTP_RETRIEVAL_SRC dtpObjectRetrievalSourceFile(), __LINE__, __func__

// Hands each call's context to the test seam, when one is set.
void dtpObjectRetrievalCallHook(struct soap* soap);

// The standard frame of one call: nothing without a usable connection; one
// context, endpoint and credentials per call; retries; a fault is reported
// and leaves the result empty. `call` sends one attempt, `convert` reads the
// reply, which lives only as long as the call's context.
template <class Call, class Convert>
void dtpRunObjectRetrievalCall(const char* method, const std::wstring& info, Call call, Convert convert) {
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
  if (!connection.isUsable()) return;
  ObjectRetrievalWSBinding binding;
  getEndpoint(binding.endpoint, connection, binding.soap, method, info);
  if (binding.soap) dtpObjectRetrievalCallHook(binding.soap);
  dtpObjUserDetailHolder user(connection, binding.soap);
  const int status = callWithRetries(binding.soap, [&] { return call(binding, &user.userDetail); });
  if (status != SOAP_OK) {
    // Without a context nothing was sent, and there is nothing to report; the
    // fault text is the server's, never a format.
    if (binding.soap)
      dtpLogErrorAlert(dtpObjectRetrievalSourceFile(), __LINE__, method, "%s", getSoapFaultText(binding.soap).c_str());
    return;
  }
  convert();
}
