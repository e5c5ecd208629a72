// The REST side of the object retrieval service: the export of an asset
// through a background process on the server, and the download of a document
// that such a process produced.

#include <chrono>
#include <thread>

#include "dtpCurlWrapperWithAuthentication.h"
#include "dtpDBInterface.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectRetrievalLog.h"
#include "dtpProcessFolder.h"
#include "dtpXMLElement.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTProgressBar.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTAssetUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPageFactory.h"
#include "indtpZOLTUtils.h"

namespace {

// Runs an asset export as a background process on the server and fetches what such a process made.
// getExportContent drives the chain: startExportProcess yields a status location,
// waitForProcessToFinish polls it, and getExportResult reads the output once the location has been
// turned from the status to the attachment. The steps share no state but that location string, and
// an empty string passes a failure on. downloadFile is a separate path that takes a process ID and
// returns raw bytes.
const char* const kRestErrorKey = "0xa7a00kZOLTErrorInRestapiCall";
const std::wstring kProcessPrefix = L"/restapi/bgpinstance";

bool hasConnection() { return dtpDBInterface::getInstance().getConnection().isUsable(); }
const std::wstring& userName() { return dtpDBInterface::getInstance().getConnection().userName; }

// The query that every request about a process carries.
std::string processQuery(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID) {
  // It opens with the question mark, so the path it is appended to must not carry a query yet.
  // Escaping keeps an ampersand inside an ID from being read as a separator.
  return "?context=" + dtpCurlWrapper::escapeURL(contextID.getID()) +
         "&workspace=" + dtpCurlWrapper::escapeURL(workspaceID.getID());
}

std::wstring decode(const std::vector<unsigned char>& bytes) {
  return dtpZOLTStringUtils::fromUTF8(std::string(bytes.begin(), bytes.end()));
}

// "/restapi/bgpinstance/<id>/status" -> "<id>"; empty for a shorter location,
// which the server may send and which taken from the 22nd character threw.
std::wstring processIDOf(const std::wstring& location) {
  // The prefix has 20 characters and the slash after it one, so the ID starts at index 21. For
  // /restapi/bgpinstance/42/status the rest is 42/status, which the cut at the slash reduces to
  // 42.
  const std::size_t start = kProcessPrefix.size() + 1;
  if (location.size() <= start) return {};
  std::wstring id = location.substr(start);
  const std::size_t slash = id.find(L'/');
  if (slash != std::wstring::npos) id.erase(slash);
  return id;
}

// How long the export may keep the caller waiting: the time-out of an HTTP
// transfer, of which the export is one step; without one, its default.
int exportWaitLimitSeconds() {
  const std::int32_t timeout = indtpZOLTUtils::getZOLTAppDataHolder().CTO;
  // A time-out of zero or less counts as not set; the value then comes from a freshly constructed
  // holder.
  return timeout > 0 ? timeout : dtpZOLTAppDataHolder().CTO;
}

void waitBeforeNextPoll() {
  const int seconds = dtpObjectRetrievalInterface::kExportPollSeconds;
  if (dtpExportWaitSlot())
    dtpExportWaitSlot()(seconds);
  else
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

}  // namespace

// Returned by reference so that an assignment through it lasts; the function starts out empty,
// which makes waitBeforeNextPoll sleep.
std::function<void(int)>& dtpExportWaitSlot() {
  static std::function<void(int)> wait;
  return wait;
}

void dtpObjectRetrievalInterface::recordDownload(const wchar_t* prefix, const std::vector<unsigned char>& content) {
  dtpLog& log = dtpLog::getInstance();
  if (!log.isEnabled(kLogMsgRecord, "commsState")) return;
  // The counter goes into the name before it advances: at 7 the prefix file_download gives
  // file_download7. Empty content is passed on for writing too.
  inZOLTAssetUtils::writeFile(getProcessSubFolder(kCommsFolder) + prefix + std::to_wstring(log.downloadCounter),
                              content, true);
  ++log.downloadCounter;
}

std::wstring dtpObjectRetrievalInterface::getExportContent(const dtpZOLTObjectRef& assetRef,
                                                           const dtpContextID& contextID,
                                                           const dtpWorkspaceID& workspaceID) {
  auto cached = fExportCache.find(assetRef);
  if (cached != fExportCache.end()) return cached->second;

  std::wstring location = startExportProcess(assetRef, contextID, workspaceID);
  // A failed start needs no test of its own: its empty location is rejected by
  // waitForProcessToFinish, which logs it and returns false.
  if (!waitForProcessToFinish(location, contextID, workspaceID)) return {};
  // The output lies beside the status: /restapi/bgpinstance/42/status becomes
  // /restapi/bgpinstance/42/attachment/OUTPUTFILE. A location without the word is used as it is.
  const std::size_t status = location.find(L"status");
  if (status != std::wstring::npos) location.replace(status, std::wstring::npos, L"attachment/OUTPUTFILE");
  return getExportResult(location, contextID, workspaceID);
}

std::wstring dtpObjectRetrievalInterface::startExportProcess(const dtpZOLTObjectRef& assetRef,
                                                             const dtpContextID& contextID,
                                                             const dtpWorkspaceID& workspaceID) {
  if (!hasConnection() || assetRef.isEmpty()) {
    dtpLogMessage(DTP_RETRIEVAL_SRC, kLogError, "startExportProcess called with invalid info [%ls], [%ls]\n",
                  userName().c_str(), assetRef.objectID.c_str());
    return {};
  }
  const std::string body = "assetID=" + dtpCurlWrapper::escapeURL(assetRef.objectID) +
                           "&context=" + dtpCurlWrapper::escapeURL(contextID.getID()) +
                           "&workspace=" + dtpCurlWrapper::escapeURL(workspaceID.getID());
  std::vector<unsigned char> reply;
  dtpCurlWrapperWithAuthentication request("/restapi/backgroundprocesses/Exporter", kRestErrorKey,
                                           "startExportProcess");
  request.addInfo(assetRef.toString());
  request.setPostBody(body);
  request.includeHeaders();
  request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
  if (!request.perform()) return {};

  // The location comes in the headers and again as the body.
  std::wstring location = decode(reply);
  // The prefix is cut first because the headers before it have line ends of their own. From a line
  // such as Location: /restapi/bgpinstance/42/status, the first cut drops what precedes the path
  // and the second everything from the line end on, the repeated body included.
  const std::size_t prefix = location.find(kProcessPrefix);
  if (prefix != std::wstring::npos) location.erase(0, prefix);
  const std::size_t lineEnd = location.find_first_of(L"\r\n");
  if (lineEnd != std::wstring::npos) location.erase(lineEnd);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "BGProcess", "Started location is: %ls", location.c_str());
  return location;
}

bool dtpObjectRetrievalInterface::waitForProcessToFinish(const std::wstring& location, const dtpContextID& contextID,
                                                         const dtpWorkspaceID& workspaceID) {
  if (!hasConnection() || location.empty()) {
    dtpLogMessage(DTP_RETRIEVAL_SRC, kLogError, "waitForProcessToFinish called with invalid info [%ls], [%ls]\n",
                  userName().c_str(), location.c_str());
    return false;
  }
  std::unique_ptr<dtpZOLTProgressBar> bar =
      inZOLTPageFactory::createProgressBar(translateString("0xa7a00kZOLTWaitingForBGProcess") + processIDOf(location));

  std::vector<unsigned char> reply;
  dtpCurlWrapperWithAuthentication request(dtpZOLTStringUtils::toUTF8(location) + processQuery(contextID, workspaceID),
                                           kRestErrorKey, "waitForProcessToFinish");
  request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
  // On a server nobody can cancel the bar: a process that never finishes
  // would hold the host for ever, so there the wait ends on its own.
  const bool unattended = indtpZOLTUtils::isServerMode();
  const int limit = exportWaitLimitSeconds();
  // The count adds up the pauses, not the time the requests take. With a limit of 10 on a server
  // the polls come at 0, 3, 6, 9 and 12, and the one at 12 is the last because 9 is still below
  // the limit.
  for (int waited = 0;; waited += kExportPollSeconds) {
    // The callback appends, so without this the status of the first poll would stay in front and
    // be found again each time.
    reply.clear();
    if (!request.perform()) return false;
    const std::wstring status = decode(reply);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "BGProcess", "Export status is: %ls", status.c_str());
    const std::size_t start = status.find(L"<Process");
    if (start == std::wstring::npos) {
      dtpLogMessage(DTP_RETRIEVAL_SRC, kLogError, "response not as expected [%ls]\n", status.c_str());
      return false;
    }
    // Only the tag is parsed: with text after it (a line end, a closing tag)
    // the element read empty, "Finished" was never seen and the wait never
    // ended. A cut-off tag reads as an empty element.
    const std::size_t tagEnd = status.find(L'>', start);
    dtpXMLElement process;
    // The length includes the closing bracket: a tag starting at 5 and ending at 27 gives 23
    // characters. Without a bracket npos is passed on, which takes the rest of the text.
    process.parseElement(status.substr(start, tagEnd == std::wstring::npos ? tagEnd : tagEnd + 1 - start));
    // The presence of the attribute decides, whatever its value. It is tested before cancellation
    // and the limit, so a process that finished by this poll still counts as finished.
    if (process.hasAttribute(L"Finished")) {
      bar->setPosition(100);
      return true;
    }
    std::int32_t progress = 0;
    process.getIntAttribute(L"Progress", progress);
    bar->setPosition(progress);
    // Cancelling ends the waiting here; no request is sent to stop the process on the server.
    if (bar->wasCancelled()) return false;
    if (unattended && waited >= limit) {
      dtpLogMessage(DTP_RETRIEVAL_SRC, kLogError,
                    "waitForProcessToFinish gave up on [%ls]: not finished after %d seconds\n", location.c_str(),
                    waited);
      return false;
    }
    waitBeforeNextPoll();
  }
}

std::wstring dtpObjectRetrievalInterface::getExportResult(const std::wstring& path, const dtpContextID& contextID,
                                                          const dtpWorkspaceID& workspaceID) {
  if (!hasConnection() || path.empty()) {
    dtpLogMessage(DTP_RETRIEVAL_SRC, kLogError, "getExportResult called with invalid info [%ls], [%ls]\n",
                  userName().c_str(), path.c_str());
    return {};
  }
  std::vector<unsigned char> reply;
  dtpCurlWrapperWithAuthentication request(dtpZOLTStringUtils::toUTF8(path) + processQuery(contextID, workspaceID),
                                           kRestErrorKey, "getExportResult");
  request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &reply);
  // A failed request gives an empty string, even if part of the body had arrived in the buffer.
  if (!request.perform()) return {};
  std::wstring result = decode(reply);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "BGProcess", "Export file is: %ls", result.c_str());
  return result;
}

std::vector<unsigned char> dtpObjectRetrievalInterface::downloadFile(const std::string& bgProcessID) {
  std::vector<unsigned char> content;
  if (!hasConnection()) return content;
  dtpCurlWrapperWithAuthentication request("/IntegrationAPI/documentdownload", "0xa7a00kZOLTErrorInDocumentDownload",
                                           "downloadFile");
  request.addFormField("bgProcessID", bgProcessID);
  request.attachForm();
  request.setWriteCallback(dtpCurlWrapper::appendToBuffer, &content);
  // An error page is no document.
  if (!request.perform()) content.clear();
  // Runs after a failure too: with recording on, a failed request is recorded as empty content and
  // moves the counter, whereas a call without a connection has returned earlier and records
  // nothing.
  recordDownload(L"file_download", content);
  return content;
}
