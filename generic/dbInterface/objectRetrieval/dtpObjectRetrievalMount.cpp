// How objects are to be mounted on a page (obj:getMountSettings).
#include <cstdlib>
#include <string>

#include "AssetDetailSoapDataAdaptor.h"
#include "MountRequestSoapDataAdaptor.h"
#include "ObjectRetrievalWSBinding.h"
#include "SoapCallRetry.h"
#include "dtpLogFunctions.h"
#include "dtpMount.h"
#include "dtpObjUserDetailHolder.h"
#include "dtpObjectDetailConversion.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectRetrievalLog.h"
#include "dtpZOLTStringUtils.h"

namespace {
using Utils = dtpZOLTStringUtils;

// Fetches mount settings in one SOAP call and turns the reply into client structures. The call's
// first lambda builds the SOAP arguments and its second hands the reply to convertMountResponse,
// which converts the list item by item through convertMountInfo and then applies the section
// rules. The context and workspace for the mounted assets come from the request's version, not
// from the reply. Numbers outside the known range are replaced by a fallback value during
// conversion, so later code sees only known options.
dtpMount::Info convertMountInfo(const obj__MountInfo* item, const dtpVersionDetail& version, bool skipDownload) {
  dtpMount::Info info;
  // A null item still yields a default Info, so mountInfos keeps one entry for each entry of the
  // reply and the positions stay aligned.
  if (!item) return info;
  info.object = dtpZOLTObjectRef(Utils::fromUTF8Ptr(item->objectID), Utils::fromUTF8(item->objectTypeID));
  info.mountObject = dtpObjectDetailConversion::convertAssetDetail(item->mountObject, version.contextID,
                                                                   version.workspaceID, skipDownload);
  info.scriptEventHandler = dtpObjectDetailConversion::convertStringList(item->scriptEventHandler);
  // Unknown values fall back instead of passing through: an option of 3 becomes kNoMount, and a
  // position of 8 becomes 0.
  info.mountOption = item->mountOption == 1 || item->mountOption == 2 ? item->mountOption : dtpMount::Info::kNoMount;
  info.mountPosition = item->mountPosition >= 1 && item->mountPosition <= 7 ? item->mountPosition : 0;
  // Optional numbers arrive as pointers. An absent gap becomes 0 and can't be told from a gap sent
  // as 0.
  info.mountGap = item->mountGap ? *item->mountGap : 0;
  info.overrideGapCalcMethod =
      item->overrideGapCalcMethod == 1 || item->overrideGapCalcMethod == 2 ? item->overrideGapCalcMethod : 0;
  info.overrideGap = item->overrideGap ? *item->overrideGap : 0;
  // The server's 0, 1 and 2 become 1, 2 and 3. Anything else, say 5, becomes 1, the same as a sent
  // 0, while an absent model leaves the default of Info.
  if (item->columnHandlingModel)
    info.columnHandlingModel = *item->columnHandlingModel >= 0 && *item->columnHandlingModel <= 2
                                   ? *item->columnHandlingModel + 1
                                   : 1;
  info.balanceGap = item->balanceGap ? *item->balanceGap : 0;
  info.minFirstSplitSize = item->minFirstSplitSize ? *item->minFirstSplitSize : 0;
  info.minLastSplitSize = item->minLastSplitSize ? *item->minLastSplitSize : 0;
  return info;
}

// The section rules the client knows; a later rule overrides an earlier one.
void applySectionRules(const std::vector<obj__MountRule*>& rules, dtpMount::Response& response) {
  for (const obj__MountRule* rule : rules) {
    if (!rule || rule->ruleName != "SectionEndPageSide") continue;
    // Read as the server writes numbers; text that begins with none counts as 0.
    const long side = std::strtol(rule->ruleAction.c_str(), nullptr, 10);
    // Shifting by one keeps 0 free for an illegal side: "0" gives 1, "1" gives 2, and "2" gives 0
    // with an alert. As the last rule wins, an illegal rule also resets the side that an earlier
    // valid one had set.
    if (side == 0 || side == 1) {
      response.sectionEndPageSide = static_cast<int32_t>(side) + 1;
    } else {
      response.sectionEndPageSide = 0;
      dtpLogErrorAlert(DTP_RETRIEVAL_SRC, "dtpMount::Response illegal ruleAction(%s) for ruleName(%s)",
                       rule->ruleAction.c_str(), rule->ruleName.c_str());
    }
  }
}

dtpMount::Response convertMountResponse(const obj__MountResponse& reply, const dtpVersionDetail& version,
                                        bool skipDownload) {
  dtpMount::Response response;
  response.status = Utils::fromUTF8Ptr(reply.status);
  // Absent optional fields leave the defaults of Response in place; they are not set to zero here.
  if (reply.pubTemplateSpreadForLeftPage) response.pubTemplateSpreadForLeftPage = *reply.pubTemplateSpreadForLeftPage;
  if (reply.pubTemplateSpreadForRightPage)
    response.pubTemplateSpreadForRightPage = *reply.pubTemplateSpreadForRightPage;
  if (reply.continuationNotesSpread) response.continuationNotesSpread = *reply.continuationNotesSpread;
  if (reply.continuationNotesPosition) response.continuationNotesPosition = *reply.continuationNotesPosition == 1;
  if (reply.justifyOption)
    response.justifyOption = *reply.justifyOption == 1 || *reply.justifyOption == 2 ? *reply.justifyOption : 0;
  if (reply.minPages) response.minPages = *reply.minPages;
  if (reply.docStoreSectionID) response.docStoreSectionID = Utils::fromUTF8(*reply.docStoreSectionID);
  response.mountInfos.reserve(reply.value.size());
  for (const obj__MountInfo* item : reply.value)
    response.mountInfos.push_back(convertMountInfo(item, version, skipDownload));
  applySectionRules(reply.sectionRules, response);
  return response;
}
}  // namespace

dtpMount::Response dtpObjectRetrievalInterface::getMountSettings(const dtpMount::Request& request,
                                                                 const std::vector<dtpAssetDetail>& assets,
                                                                 bool skipDownload) {
  // This default-built response is also what the caller gets when no reply is converted, as there
  // is no separate failure result.
  dtpMount::Response response;
  MountRequestSoapDataAdaptor mountRequest(&request);
  AssetDetailArrayHolder assetHolder(assets);
  obj__AssetDetailArray assetArray;
  obj__MountResponse* reply = nullptr;
  // The reply lives in the call's context: it is converted before the context ends.
  dtpRunObjectRetrievalCall(
      "getMountSettings", request.toString(),
      [&](ObjectRetrievalWSBinding& binding, obj__UserDetail* user) {
        // The arguments are built on the first run only. If the lambda runs again, it reuses them,
        // and the empty check keeps the assets from being added twice.
        if (!mountRequest.soapData) mountRequest.convert();
        // The array holds pointers to the holder's elements, so assetHolder must outlive the call.
        if (assetArray.value.empty())
          for (auto& asset : assetHolder.getSoapArray()) assetArray.value.push_back(&asset);
        // Clearing the pointer keeps a reply from an earlier run from being taken for this one's.
        reply = nullptr;
        return binding.getMountSettings(user, mountRequest.soapData, &assetArray, reply);
      },
      [&] {
        if (reply) response = convertMountResponse(*reply, request.version, skipDownload);
      });
  return response;
}
