// The asset download of the object retrieval service, with its record and
// playback files ("asset" and the log's download counter).

#include <algorithm>

#include "dtpCurlWrapperWithAuthentication.h"
#include "dtpDBInterface.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTAssetUtils.h"

namespace {

// The expected size only sizes the buffer in advance. Reserved as announced, a
// size the host cannot hold (up to 2^64 - 1 in "sizeString") throws out of the
// conversion; above this the bytes are taken as they come.
const std::uint64_t kLargestReservation = 64u * 1024u * 1024u;

std::wstring assetFileName(std::int32_t counter) { return L"asset" + std::to_wstring(counter); }

}  // namespace

std::vector<unsigned char> dtpObjectRetrievalInterface::downloadAssetDetail(const dtpContextID& contextID,
                                                                            const dtpWorkspaceID& workspaceID,
                                                                            const dtpZOLTObjectRef& assetRef,
                                                                            std::uint64_t expectedSize) {
  std::vector<unsigned char> content;
  dtpLog& log = dtpLog::getInstance();
  if (log.isPlayback()) {
    inZOLTAssetUtils::readFile(dtpZOLTStringUtils::fromUTF8(log.playbackFolder) + assetFileName(log.downloadCounter),
                               content, true);
    ++log.downloadCounter;
    return content;
  }

  if (!assetRef.isEmpty() && dtpDBInterface::getInstance().getConnection().isUsable()) {
    dtpCurlWrapperWithAuthentication request("/IntegrationAPI/assetdownload", "0xa7a00kZOLTErrorInDocumentDownload",
                                             "downloadAssetDetail");
    request.addInfo(assetRef.toString());
    request.addFormField("nodeID", assetRef.objectID);
    request.addFormField("nodeType", assetRef.objectTypeID);
    request.addFormField("contextID", contextID.getID());
    request.addFormField("workspaceID", workspaceID.getID());
    request.attachForm();
    if (expectedSize > 0) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpObjectRetrievalInterface", "pSize %lu\n",
                            static_cast<unsigned long>(expectedSize));
      content.reserve(static_cast<std::size_t>(std::min(expectedSize, kLargestReservation)));
    }
    request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &content);
    // Kept, the server's error page would become the asset's content.
    if (!request.perform()) content.clear();
  }

  recordDownload(L"asset", content);
  return content;
}
