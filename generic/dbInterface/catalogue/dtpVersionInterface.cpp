/*
 * Fetches layer mappings by version object ID, answering from a static cache when it holds every
 * requested ID and otherwise asking the server for the full list. getVersionDetail goes through
 * getMapping with a list of one. The instance attaches itself to dtpDBInterface on creation, and
 * the resulting update calls empty the cache, so that records of one connection are not handed out
 * under another.
 */
#include "dtpVersionInterface.h"

#include <map>
#include <memory>

#include "SoapCallRetry.h"
#include "UserDetailHolder.h"
#include "VersionWSSoapBinding.h"
#include "WstringSoapArrayHolder.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpZOLTStringUtils.h"

namespace {

// A resettable slot instead of a plain static object lets resetForTesting destroy the instance and
// the next getInstance build and attach a new one.
std::unique_ptr<dtpVersionInterface>& instanceSlot() {
  static std::unique_ptr<dtpVersionInterface> instance;
  return instance;
}

dtpVersionDetail toVersionDetail(const version__VersionDetail& entry) {
  using Utils = dtpZOLTStringUtils;
  dtpVersionDetail detail;
  detail.versionObjectID = Utils::fromUTF8(entry.versionID);
  detail.contextID = dtpContextID(Utils::fromUTF8(entry.contextID));
  detail.workspaceID = dtpWorkspaceID(Utils::fromUTF8(entry.workspaceID));
  for (const version__LayerMapping* mapping : entry.mappingList) {
    if (!mapping) continue;
    // a later entry for the same template layer wins
    detail.mappings[Utils::fromUTF8(mapping->templateLayer)] = dtpVersionDetail::Mapping(
        Utils::fromUTF8(mapping->documentLayer), Utils::fromUTF8(mapping->ownerVersionID),
        dtpContextID(Utils::fromUTF8(mapping->ownerContextID)),
        dtpWorkspaceID(Utils::fromUTF8(mapping->ownerWorkspaceID)));
  }
  return detail;
}

}  // namespace

dtpVersionInterface& dtpVersionInterface::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot.reset(new dtpVersionInterface());
    slot->attach(&dtpDBInterface::getInstance());
  }
  return *slot;
}

void dtpVersionInterface::resetForTesting() {
  instanceSlot().reset();
  // The cache is static and outlives the instance, so it is emptied separately.
  versionCache().clear();
}

dtpVersionInterface::dtpVersionInterface() = default;
dtpVersionInterface::~dtpVersionInterface() = default;

void dtpVersionInterface::update(Subject* subject) {
  if (subject == &dtpDBInterface::getInstance()) versionCache().clear();
}

std::map<std::wstring, dtpVersionDetail>& dtpVersionInterface::versionCache() {
  static std::map<std::wstring, dtpVersionDetail> cache;
  return cache;
}

std::vector<dtpVersionDetail> dtpVersionInterface::getMapping(const std::vector<std::wstring>& versionObjectIDs) {
  std::vector<dtpVersionDetail> result;
  if (versionObjectIDs.empty()) return result;
  const dtpDBConnection& connection = dtpDBInterface::getInstance().getConnection();
  // Checked before the cache is read: without a usable connection even cached IDs give an empty
  // result.
  if (!connection.isUsable()) return result;

  bool allCached = true;
  for (const auto& id : versionObjectIDs) {
    auto found = versionCache().find(id);
    if (found == versionCache().end()) {
      // One missing ID sends the whole list. With A cached and B not, a call for A and B requests
      // both, and the copy of A in result serves only as the answer after a failure.
      allCached = false;
      break;
    }
    result.push_back(found->second);
  }
  if (allCached) return result;

  VersionWSSoapBinding binding;
  getEndpoint(binding.endpoint, connection, binding.soap, "getMapping", L"");
  UserDetailHolder<version__UserDetail> user(connection, binding.soap);
  WstringSoapArrayHolder ids(versionObjectIDs);
  version__VersionObjectArray request;
  request.soap_default(binding.soap);
  request.versionObjectID = ids.getSoapArray();

  version__VersionDetailArray* reply = nullptr;
  int status = callWithRetries(binding.soap, [&] { return binding.getMapping(&user.userDetail, &request, reply); });
  if (status != SOAP_OK) {
    if (binding.soap) dtpLogErrorAlert(DTP_SRC, "%s", getSoapFaultText(binding.soap).c_str());
    return result;
  }
  if (!reply) return result;
  // A call can succeed as SOAP and still carry an error status of the service.
  if (reply->status != "OK") {
    dtpLogErrorAlert(DTP_SRC, "WebService returned error %s", reply->status.c_str());
    return result;
  }
  // The request named the cached IDs too, so keeping their copies could list them twice.
  result.clear();
  for (const version__VersionDetail* entry : reply->value) {
    if (entry) result.push_back(toVersionDetail(*entry));
  }
  // Keyed by the ID the server sent, not the one asked for. An ID missing from the reply gets no
  // entry and is requested again next time.
  for (const auto& detail : result) versionCache()[detail.versionObjectID] = detail;
  return result;
}

dtpVersionDetail dtpVersionInterface::getVersionDetail(const std::wstring& versionObjectID) {
  if (versionObjectID.empty()) return {};
  std::vector<dtpVersionDetail> details = getMapping({versionObjectID});
  if (details.empty()) return {};
  return details.front();
}
