/*
 * Places the current entry of a place request by one of two routes, chosen by the object's details
 * from the server: a module goes to the automatic placement engine, other objects to the ordinary
 * place handler. While the log is recording, the request is written to it before those details are
 * fetched. The place data is shared by all steps, and its current index tells which entry is
 * meant.
 */
#include "performPlace.h"

#include "dtpAutoPlaceHandler2.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpLog.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPlaceData.h"
#include "dtpPlaceHandler.h"
#include "dtpVersionInterface.h"
#include "dtpXMLElement.h"

namespace {

void recordPlace(dtpDocument* document, const dtpPlaceData& placeData) {
  dtpLog& log = dtpLog::getInstance();
  // The services drop their caches, so that the recording holds every server
  // call the playback will make.
  dtpDBInterface::getInstance().notifyObservers();
  log.logActionInstruction(1);
  log.logActionParameters(placeData.toXMLElement().toString(3));
  // The document is recorded with the first place request after the flag was set; clearing the
  // flag keeps later requests from recording it again.
  if (log.recordDocumentPending) {
    log.recordDocument(document ? document->getDocumentHelper() : nullptr,
                       static_cast<std::uint64_t>(log.responseCounter));
    log.recordDocumentPending = false;
    log.downloadCounter = 1;
  }
  // The result is dropped: the lookup is made for its own sake, after the caches were emptied
  // above.
  if (!placeData.getVersionIDs().empty())
    dtpVersionInterface::getInstance().getVersionDetail(placeData.getVersionIDs().front());
}

bool placeModule(dtpDocument* document, dtpPlaceData& placeData, const dtpObjectDetail& detail) {
  dtpDocumentHelper* helper = document->getDocumentHelper();
  // The version ID is written as an attribute value, never spliced into the text.
  dtpXMLElement request;
  request.setName(dtpAutoPlaceHandler2::Params::getElementName());
  request.setAttribute(L"V", placeData.getVersionDetail().versionObjectID);
  dtpAutoPlaceHandler2::Params params(request.toString(0));

  // The page is derived from the place position, and the same position goes into the mount, so the
  // two agree.
  const int32_t pageNumber = helper->getPageNumberAtLocation(dtpDocPoint{placeData.getX(), placeData.getY()});
  dtpAutoPlaceHandler2::MountEntry mount;
  mount.fMode = dtpAutoPlaceHandler2::AUTOPAGE_OBJECT_AUTO_PLACE;
  mount.fMountNth = 0;
  mount.fUntilNth = -1;
  mount.fMountObject = detail.objectRef;
  mount.fPageNumber = pageNumber;
  mount.fMountX = placeData.getX();
  mount.fMountY = placeData.getY();
  params.fMounts.push_back(mount);
  {
    // The engine takes the page as an index, while the mount holds the page number, hence the
    // conversion. The block ends the engine before the place data moves on.
    dtpAutoPlaceHandler2 engine(params, true, document, helper->toPageIndex(pageNumber));
    engine.perform();
  }
  // This route does not pass through placeCurrentEntry, so the index is advanced here; the next
  // call with the same place data then takes the next entry.
  placeData.setCurrentIndex(placeData.getCurrentIndex() + 1);
  return true;
}

}  // namespace

bool performPlace(dtpDocument* document, dtpPlaceData& placeData, std::wstring text) {
  if (dtpLog::getInstance().isRecording()) recordPlace(document, placeData);
  const dtpObjectDetailRequest request(placeData.getVersionDetail(), placeData.getCurrentObjectRef());
  const dtpObjectDetail detail = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
  // Pagination needs the document's pages: without a document helper it would
  // crash, so ordinary placement answers (and reports) instead.
  if (dtpDBInterface::isStatusOK(detail) && detail.isModule && document && document->getDocumentHelper())
    return placeModule(document, placeData, detail);
  return dtpPlaceHandler::placeCurrentEntry(document, placeData, text);
}
