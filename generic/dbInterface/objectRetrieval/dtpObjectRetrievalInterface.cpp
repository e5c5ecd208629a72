/*
 * Holds the service's single instance and its plain queries: object details over SOAP, lookups of
 * user types and asset settings, and a raw REST read. The single-record getters go through
 * getObjectDetail to dtpFetchObjectDetails, which fills the SOAP arrays, runs the call and
 * converts the reply. getInstance attaches a new instance to the connection interface, whose
 * notifications reach update and empty the caches. The format flag is shared state that the
 * single-record getters set around their call.
 */
#include "dtpObjectRetrievalInterface.h"

#include <memory>

#include "AssetDetailSoapDataAdaptor.h"
#include "ObjDetailSoapDataAdaptor.h"
#include "ObjectRetrievalWSBinding.h"
#include "SoapCallRetry.h"
#include "dtpCurlWrapperWithAuthentication.h"
#include "dtpDBInterface.h"
#include "dtpInterfaceUtils.h"
#include "dtpLogFunctions.h"
#include "dtpObjUserDetailHolder.h"
#include "dtpObjectRetrievalLog.h"
#include "dtpObjectDetailConversion.h"
#include "dtpPerformance.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtils.h"

namespace {

std::unique_ptr<dtpObjectRetrievalInterface>& instanceSlot() {
  static std::unique_ptr<dtpObjectRetrievalInterface> instance;
  return instance;
}

}  // namespace

dtpObjectRetrievalInterface& dtpObjectRetrievalInterface::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot.reset(new dtpObjectRetrievalInterface());
    slot->attach(&dtpDBInterface::getInstance());
  }
  return *slot;
}

// References taken from getInstance before this call dangle afterwards.
void dtpObjectRetrievalInterface::resetForTesting() { instanceSlot().reset(); }

dtpObjectRetrievalInterface::dtpObjectRetrievalInterface() = default;
dtpObjectRetrievalInterface::~dtpObjectRetrievalInterface() = default;

// What was read from one server means nothing for another: a connection
// change empties the caches, user types included.
void dtpObjectRetrievalInterface::update(Subject* subject) {
  if (subject == &dtpDBInterface::getInstance()) clearCache(false);
}

std::vector<dtpObjectDetail> dtpObjectRetrievalInterface::getObjectDetail(
    const std::vector<dtpObjectDetailRequest>& requests, const std::vector<dtpAssetDetail>& assetDetails) {
  std::vector<dtpObjectDetail> result;
  // The success flag is dropped, so an empty list can mean a failure as well as no objects; a
  // caller that must tell the two apart needs the answer of dtpFetchObjectDetails itself.
  dtpFetchObjectDetails(requests, assetDetails, result);
  return result;
}

bool dtpFetchObjectDetails(const std::vector<dtpObjectDetailRequest>& requests,
                           const std::vector<dtpAssetDetail>& assetDetails, std::vector<dtpObjectDetail>& result) {
  dtpPerformance::Item timing(2, std::string("getObjectDetail"));
  for (const auto& request : requests) timing.addInfo(request.objectRef.toString());

  // The arrays passed to the call hold pointers to the elements of these two holders, which
  // therefore have to live until the call is over.
  ObjDetailSoapArrayHolder retrievers(requests);
  AssetDetailArrayHolder assets(assetDetails);
  obj__ObjectDetailRetrieverArray retrieverArray;
  obj__AssetDetailArray assetArray;
  obj__ObjectDetailArray* reply = nullptr;
  bool refused = false;
  const bool called = dtpRunObjectRetrievalCall(
      "getObjectDetail", std::wstring(),
      [&](ObjectRetrievalWSBinding& binding, obj__UserDetail* user) {
        // The emptiness tests keep a repeated run of this function from adding the pointers twice:
        // two requests would otherwise go out as four.
        if (retrieverArray.value.empty())
          for (auto& retriever : retrievers.getSoapArray()) retrieverArray.value.push_back(&retriever);
        if (assetArray.value.empty())
          for (auto& asset : assets.getSoapArray()) assetArray.value.push_back(&asset);
        reply = nullptr;
        return binding.getObjectList(user, &retrieverArray, &assetArray, reply);
      },
      [&] {
        if (!reply) return;
        // The converter appends one record per item, or nothing for a reply
        // it refuses. Taken as fetched, a refused reply left every object
        // without values: updates emptied frames and answered success, and
        // the update check listed every piece as changed.
        const std::size_t before = result.size();
        dtpObjectDetailConversion::convertObjectDetailList(reply->value, result);
        // With 2 records before and a reply of 3 items, a size still at 2 means refused, while 5
        // means converted. A reply without items is not a refusal.
        refused = !reply->value.empty() && result.size() == before;
      });
  return called && !refused;
}

std::vector<dtpObjectDetail> dtpObjectRetrievalInterface::getObjectDetailList(
    const std::vector<dtpObjectDetailRequest>& requests) {
  return getObjectDetail(requests, {});
}

dtpObjectDetail dtpObjectRetrievalInterface::getSingleObjectDetail(const dtpObjectDetailRequest& request,
                                                                   bool format) {
  return getSingleObjectDetailWithAssets(request, {}, format);
}

dtpObjectDetail dtpObjectRetrievalInterface::getSingleObjectDetailWithAssets(
    const dtpObjectDetailRequest& request, const std::vector<dtpAssetDetail>& assetDetails, bool format) {
  // getObjectDetail takes no format argument, so the flag has to be in the member before the call.
  fFormat = format;
  std::vector<dtpObjectDetail> details = getObjectDetail({request}, assetDetails);
  fFormat = true;
  // Two or more records are treated like none, since nothing here would tell which one was asked
  // for.
  if (details.size() != 1) return dtpObjectDetail();
  return std::move(details.front());
}

int dtpObjectRetrievalInterface::getAssetForm() const { return getAssetPath().empty() ? 3 : 4; }

std::wstring dtpObjectRetrievalInterface::getUserTypeID(const dtpZOLTObjectRef& objectRef) const {
  auto found = fUserTypeCache.find(objectRef);
  return found == fUserTypeCache.end() ? objectRef.objectTypeID : found->second;
}

bool dtpObjectRetrievalInterface::hasUserTypeID(const dtpZOLTObjectRef& objectRef) const {
  // Tells a recorded type from the fallback that getUserTypeID gives for an object without one.
  return fUserTypeCache.count(objectRef) != 0;
}

bool dtpObjectRetrievalInterface::setClearCacheOnPrefetch(bool clear) {
  const bool previous = fClearCacheOnPrefetch;
  fClearCacheOnPrefetch = clear;
  return previous;
}

const std::string& dtpObjectRetrievalInterface::getFormat() {
  static const std::string format = "InDesign";
  return format;
}

std::wstring dtpObjectRetrievalInterface::getAssetLocation() const {
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  // Both conditions are needed: with UDAP set but an empty default path, AL still applies.
  if (preferences.UDAP && !defaultAssetPath.empty()) return defaultAssetPath;
  return preferences.AL;
}

bool dtpObjectRetrievalInterface::executeRestAPIGet(const std::string& path, std::size_t reserve,
                                                    std::vector<unsigned char>& body) {
  if (path.empty() || !dtpDBInterface::getInstance().getConnection().isUsable()) return false;
  std::string serverPath = !path.empty() && path[0] == '/' ? path : "/" + path;
  // The reserve comes on top of what the body holds: 100 bytes and a reserve of 500 ask for 600.
  if (reserve) body.reserve(body.size() + reserve);
  const std::size_t before = body.size();
  dtpCurlWrapperWithAuthentication request(serverPath, "0xa7a00kZOLTErrorInRestapiCall", "executeRestAPIGet");
  request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &body);
  if (request.perform()) return true;
  // An error page or a cut-off transfer is no value of the path.
  body.resize(before);
  return false;
}
