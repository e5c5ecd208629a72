/*
 * Asks the server for its workspaces in one SOAP call with retries and converts the reply into
 * client records.
 */
#include "dtpWorkspaceInterface.h"

#include "SoapCallRetry.h"
#include "UserDetailHolder.h"
#include "WorkspaceWSSoapBinding.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

// The result is a valid pointer in every case. An empty list can mean a fault, which is logged, a
// missing reply or no workspaces, so the list alone does not tell these apart.
std::unique_ptr<std::vector<dtpWorkspaceDetail>> getWorkspaceList(const dtpDBConnection& connection) {
  auto result = std::make_unique<std::vector<dtpWorkspaceDetail>>();
  WorkspaceWSSoapBinding binding;
  getEndpoint(binding.endpoint, connection, binding.soap, "getWorkspaceList", L"");
  UserDetailHolder<workspace__UserDetail> user(connection, binding.soap);

  workspace__WorkspaceDetailArray* reply = nullptr;
  if (callWithRetries(binding.soap, [&] { return binding.getWorkspaceList(&user.userDetail, reply); }) != SOAP_OK) {
    if (binding.soap) dtpLogErrorAlert(DTP_SRC, "%s", getSoapFaultText(binding.soap).c_str());
    return result;
  }
  if (!reply) return result;
  result->reserve(reply->value.size());
  for (const workspace__WorkspaceDetail* entry : reply->value) {
    // Null entries are skipped, so the list can be shorter than the reply.
    if (!entry) continue;
    result->emplace_back(dtpZOLTStringUtils::fromUTF8(entry->status),
                         dtpWorkspaceID(dtpZOLTStringUtils::fromUTF8(entry->workspaceID)),
                         dtpZOLTStringUtils::fromUTF8(entry->name), entry->terminated);
  }
  return result;
}
