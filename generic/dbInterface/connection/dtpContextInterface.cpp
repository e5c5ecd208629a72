/*
 * Fetches the context list through runSoapCall, giving it one lambda that makes the request and
 * one that turns the reply's UTF-8 strings into entries; both work on the reply pointer declared
 * here.
 */
#include "dtpContextInterface.h"

#include "ContextWSSoapBinding.h"
#include "SoapServiceCall.h"
#include "UserDetailHolder.h"
#include "dtpZOLTStringUtils.h"

std::unique_ptr<std::vector<dtpContextDetail>> getContextList(const dtpDBConnection& connection) {
  auto result = std::make_unique<std::vector<dtpContextDetail>>();
  context__ContextDetailArray* reply = nullptr;
  runSoapCall<ContextWSSoapBinding, UserDetailHolder<context__UserDetail>>(
      connection, {__FILE__, __func__, "getContextList", L""},
      [&](ContextWSSoapBinding& binding, context__UserDetail* user) { return binding.getContextList(user, reply); },
      [&] {
        // Leaves the list empty, not null, so callers can use the result unchecked.
        if (!reply) return;
        result->reserve(reply->value.size());
        for (const context__ContextDetail* entry : reply->value) {
          // Null entries are dropped, so the list may be shorter than the reply.
          if (!entry) continue;
          result->emplace_back(dtpZOLTStringUtils::fromUTF8(entry->status),
                               dtpContextID(dtpZOLTStringUtils::fromUTF8(entry->id)),
                               dtpZOLTStringUtils::fromUTF8(entry->name));
        }
      });
  return result;
}
