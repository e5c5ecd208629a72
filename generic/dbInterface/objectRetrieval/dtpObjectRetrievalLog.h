#pragma once
// The service's entries without a category of their own are written under the
// service's source file, whichever of its source files writes them; and the
// standard frame that every ObjectRetrievalWS operation runs in.

#include <functional>
#include <string>
#include <vector>

#include "ObjectRetrievalWSBinding.h"
#include "SoapServiceCall.h"
#include "dtpAssetDetail.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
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

// The wait between two polls of an export; empty: sleeping.
std::function<void(int seconds)>& dtpExportWaitSlot();

// All requests in one obj:getObjectList exchange, appended to `result`;
// false when the exchange ended in a fault or its reply was refused (either
// is shown).
bool dtpFetchObjectDetails(const std::vector<dtpObjectDetailRequest>& requests,
                           const std::vector<dtpAssetDetail>& assetDetails, std::vector<dtpObjectDetail>& result);

// The standard frame of one call, under the service's source file; the
// operation's name stands for the function in alerts.
// False when a fault was reported.
template <class Call, class Convert>
bool dtpRunObjectRetrievalCall(const char* method, const std::wstring& info, Call call, Convert convert,
                               SoapCallLine where = SoapCallLine::current()) {
  return runConnectedSoapCall<ObjectRetrievalWSBinding, dtpObjUserDetailHolder>(
      {dtpObjectRetrievalSourceFile(), method, method, info, where}, call, convert);
}
