/*
 * Fetches the context list: prepares the binding, attaches the user details, calls with retries
 * and converts the UTF-8 reply into records the caller owns. A failed call is logged and gives an
 * empty list, not null.
 */
#include "dtpContextInterface.h"

#include "ContextWSSoapBinding.h"
#include "SoapCallRetry.h"
#include "UserDetailHolder.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

std::unique_ptr<std::vector<dtpContextDetail>> getContextList(const dtpDBConnection& connection) {
  auto result = std::make_unique<std::vector<dtpContextDetail>>();
  ContextWSSoapBinding binding;
  getEndpoint(binding.endpoint, connection, binding.soap, "getContextList", L"");
  // Built on the binding's SOAP context, so it is declared after the binding and destroyed before
  // it.
  UserDetailHolder<context__UserDetail> user(connection, binding.soap);

  context__ContextDetailArray* reply = nullptr;
  if (callWithRetries(binding.soap, [&] { return binding.getContextList(&user.userDetail, reply); }) != SOAP_OK) {
    if (binding.soap) dtpLogErrorAlert(DTP_SRC, "%s", getSoapFaultText(binding.soap).c_str());
    return result;
  }
  if (!reply) return result;
  result->reserve(reply->value.size());
  for (const context__ContextDetail* entry : reply->value) {
    // Null elements are skipped; the others keep the reply's order.
    if (!entry) continue;
    result->emplace_back(dtpZOLTStringUtils::fromUTF8(entry->status),
                         dtpContextID(dtpZOLTStringUtils::fromUTF8(entry->id)),
                         dtpZOLTStringUtils::fromUTF8(entry->name));
  }
  return result;
}
