// The end of a pagination run: the destination is cut where its document
// parts end, each part is saved as a file named after its first page and its
// section, and stored on the server under the section the server named.

#include "dtpAutoPlaceHandler2.h"

#include <memory>

#include "dtpDocumentHelper.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpProcessFolder.h"
#include "dtpZOLTDocDataHolder.h"

// Each entry of fMountEndedPages is the index just past the last page of a part, counted in the
// destination as it stands in that round. A round handles the front entry, then cuts those pages
// off the destination and rebases the page index, the entries and the section history for the next
// round.
void dtpAutoPlaceHandler2::handleSaveDocToDB() {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpAutoPlaceHandler2::handleSaveDocToDB()");
  bool reflow = !fParams.fActualDocMissing && !fParams.fActualDocID.empty();
  const bool updateFirstPage = reflow && fParams.fReflowBoundaryPage > 0;
  fDestDoc.tidyTags();
  // Any non-empty setting suppresses the store on the server; the files are still saved.
  const bool writeback = !dtpLog::getInstance().getDynamicConfig("dtpAutopage:writeback").empty();
  bool trimmedBefore = false;
  while (!fMountEndedPages.empty()) {
    const int64_t end = fMountEndedPages.front();
    dtpDocumentHelper* destHelper = fDestDoc.getDocumentHelper();
    // The last part can be trimmed in place, since nothing is taken from the destination
    // afterwards. While reflow is set even a single part is a copy, which leaves the destination
    // uncut.
    const bool lastPart = fMountEndedPages.size() == 1 && !reflow;
    // Every part but the last is a copy of the saved destination.
    std::unique_ptr<dtpDocument> copy;
    dtpDocument* part = &fDestDoc;
    int32_t nextFirstNumber = 1;
    if (!lastPart) {
      copy = std::make_unique<dtpDocument>();
      if (destHelper) {
        destHelper->saveDocument();
        // Read before any page is deleted, because the page at this index becomes the first one
        // after the cut below. If no page follows, the number stays 1.
        if (end < destHelper->getNumPages()) nextFirstNumber = destHelper->getPageNumber(static_cast<int32_t>(end));
        copy = std::make_unique<dtpDocument>(destHelper->openCopy());
      }
      part = copy.get();
    }

    if (dtpDocumentHelper* partHelper = part->getDocumentHelper()) {
      bool deleted = false;
      if (end < partHelper->getNumPages()) {
        partHelper->deletePages(static_cast<int32_t>(end), -1, nullptr, 0);
        deleted = true;
      }
      // The destination was tidied before the loop, so this is needed only when pages were
      // removed, either just now or in an earlier round.
      if (deleted || trimmedBefore) part->tidyTags();
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAutopage", "begin save as\n");
      const std::wstring name =
          partHelper->getPageNumberStr(0) + L"-" +
          (fSectionHistory.empty() ? std::wstring(L"EmptySection") : makeValidFileName(fSectionHistory.front().fSectionName));
      if (!partHelper->saveDocumentAs(name, true)) {
        dtpLogMessage(DTP_SRC, kLogError, "Failed to save document as %ls\n", name.c_str());
        if (copy) copy->close(false);
      } else {
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAutopage", "completed save as, now save to DB\n");
        if (writeback) {
          dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAutopage", "suppressed write of %ls\n",
                                partHelper->getDocumentName().c_str());
        } else if (reflow) {
          part->saveToDB(3, part->getZOLTDocData().PO, fVersionDetail.contextID, {}, fParams.fBeforePageInternalID,
                         false);
          // Only one part replaces the existing document. Later parts take the branch that stores
          // them under their section.
          reflow = false;
        } else if (!fSectionHistory.empty() && !fSectionHistory.front().fDocStoreSectionID.empty()) {
          const std::wstring& sectionID = fSectionHistory.front().fDocStoreSectionID;
          dtpZOLTDocDataHolder data = part->getZOLTDocData();
          data.O.clear();
          data.PO = dtpZOLTObjectRef::createPublicationSectionObjectRef(sectionID);
          part->setZOLTDocData(data);
          part->saveToDB(3, dtpZOLTObjectRef::createPublicationSectionObjectRef(sectionID), fVersionDetail.contextID, {},
                         fParams.fBeforePageInternalID, true);
          // updateFirstPage was settled before the loop because reflow is already false here. If
          // several parts come this way, the values of the last one remain.
          if (updateFirstPage) {
            fParams.fFirstPage = partHelper->getPageNumber(0);
            fParams.fActualDocID = part->getZOLTDocData().O.objectID;
          }
        } else {
          dtpLogMessage(DTP_SRC, kLogError,
                                "Autopage - cannot save doc to db, no section to store into\n");
        }
        if (copy) copy->close(true);
      }
    } else {
      dtpLogMessage(DTP_SRC, kLogError, "Problem saving document - no document helper\n");
    }

    if (fMountEndedPages.size() < 2) break;
    if (destHelper) {
      // The position goes in by pointer and is read back, so that the mount position follows the
      // cut.
      dtpDocPoint position{fPlaceData.getX(), fPlaceData.getY()};
      destHelper->deletePages(0, static_cast<int32_t>(end), &position, nextFirstNumber);
      fPlaceData.setMountPosition(position.x, position.y);
    }
    trimmedBefore = true;
    fCurrentPageIndex -= static_cast<int32_t>(end);
    // Drops one history entry for each page cut off. With ended pages 3 and 7 and enough history,
    // three passes give 0 and 4 and remove three sections; the 0 is then erased and 4 is the end
    // of the next part.
    while (fMountEndedPages.front() > 0 && !fSectionHistory.empty()) {
      for (int64_t& entry : fMountEndedPages) --entry;
      fSectionHistory.erase(fSectionHistory.begin());
    }
    fMountEndedPages.erase(fMountEndedPages.begin());
  }
}
