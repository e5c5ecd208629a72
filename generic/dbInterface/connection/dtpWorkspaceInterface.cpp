/*
 * Fetches the workspace list with one SOAP call and converts the reply into records the caller
 * owns. The first lambda makes the call and the second converts; they share the reply pointer and
 * the result by reference.
 */
#include "dtpWorkspaceInterface.h"

#include "SoapServiceCall.h"
#include "UserDetailHolder.h"
#include "WorkspaceWSSoapBinding.h"
#include "dtpZOLTStringUtils.h"

std::unique_ptr<std::vector<dtpWorkspaceDetail>> getWorkspaceList(const dtpDBConnection& connection) {
  auto result = std::make_unique<std::vector<dtpWorkspaceDetail>>();
  workspace__WorkspaceDetailArray* reply = nullptr;
  runSoapCall<WorkspaceWSSoapBinding, UserDetailHolder<workspace__UserDetail>>(
      connection, {__FILE__, __func__, "getWorkspaceList", L""},
      [&](WorkspaceWSSoapBinding& binding, workspace__UserDetail* user) {
        return binding.getWorkspaceList(user, reply);
      },
      [&] {
        // Without a reply array the list stays empty but is never null.
        if (!reply) return;
        result->reserve(reply->value.size());
        for (const workspace__WorkspaceDetail* entry : reply->value) {
          // Null elements are skipped, so the list can be shorter than the reply.
          if (!entry) continue;
          result->emplace_back(dtpZOLTStringUtils::fromUTF8(entry->status),
                               dtpWorkspaceID(dtpZOLTStringUtils::fromUTF8(entry->workspaceID)),
                               dtpZOLTStringUtils::fromUTF8(entry->name), entry->terminated);
        }
      });
  return result;
}
