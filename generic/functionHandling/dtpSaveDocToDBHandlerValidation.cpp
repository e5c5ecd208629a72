// The pre-write of a save: which server object the document is written to and
// under which parent, the structure point and revision checks, and the
// document's link data brought into line with the server's answer.

#include <set>
#include <string>
#include <vector>

#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectWriteInterface.h"
#include "dtpSaveDocToDBHandler.h"
#include "dtpZOLTStringUtils.h"

// The save validation is part of the save handler and reports under its source file.
#undef DTP_SRC
// Expands to the three leading arguments of the log and alert calls. The line number and function
// name are taken where the macro is used, so they belong to the calling line although the path is
// fixed.
#define DTP_SRC "generic/functionHandling/dtpSaveDocToDBHandler.cpp", __LINE__, __func__

namespace {
const char* const kErrorSavingKey = "0xa7a00kZOLTErrorSavingPageToDB";
const char* const kVersionMismatchKey = "0xa7a00kZOLTDocVersionMissmatch";
const char* const kCommunicationError = "Error, failed to communicate with database";
const char* const kWrongStructurePoint =
    "Error, Saving document to different structure point than from which it was created";

// Stands in when the handler has no section pointer. The static object outlives the call, so
// callers can bind either this or the real section to a const reference without a copy.
const dtpZOLTObjectRef& emptyRef() {
  static const dtpZOLTObjectRef empty;
  return empty;
}
const dtpContextID& emptyContext() {
  static const dtpContextID empty;
  return empty;
}

void setStatus(std::wstring* statusText, const char* text) {
  if (statusText) *statusText = dtpZOLTStringUtils::fromUTF8(text);
}

// The outcome of one server path for the structure point check: 1 found, 0 not
// found, -1 no answer from the server.
int parentOnPath(const std::vector<dtpObjectDetail>& path, const dtpZOLTObjectRef& parentRef) {
  // The status is read from the first object of the path, so the path must not be empty; both
  // callers rule that out first.
  if (!dtpDBInterface::isStatusOK(path.front())) return -1;
  for (const dtpObjectDetail& object : path)
    if (object.objectRef == parentRef) return 1;
  return 0;
}

// Passes only outcome 1 and then leaves the status text alone. The other two outcomes set the text
// and log it, so the caller just has to return false.
bool reportPathOutcome(int outcome, std::wstring* statusText) {
  if (outcome == 1) return true;
  const char* text = outcome < 0 ? kCommunicationError : kWrongStructurePoint;
  setStatus(statusText, text);
  dtpLogErrorAlert(DTP_SRC, "%s", text);
  return false;
}
}  // namespace

// Builds the write request, sends it to the server and takes the answer over into docData. Each
// check returns false before docData receives the answer, so a refused save does not store the
// server's references. The name lookup is the exception: it may already have changed and stored
// the link.
bool dtpSaveDocToDBHandler::validateDocumentWrite(std::wstring* statusText) {
  const dtpZOLTObjectRef& section = sectionRef ? *sectionRef : emptyRef();
  const dtpContextID& context = contextID ? *contextID : emptyContext();
  dtpObjectWriteDetail request{std::wstring()};
  request.contextID = context;
  request.workspaceID = dtpDBInterface::getMainWorkspaceID();
  // Has to run before docData.O is tested below: the lookup can clear that reference or set it to
  // a document found in the section, which decides between rewriting and adding.
  request.name = getServerDocumentName();

  // Example: with O = A and PO = P, an empty section or section P writes A again under P. Section
  // Q instead sends typeRef as the object and Q as the parent, as does a document with no O.
  if (!docData.O.isEmpty() && (section.isEmpty() || section == docData.PO)) {
    // Written again to its own server object.
    request.objectRef = docData.O;
    request.parentRef = docData.PO;
  } else {
    // A chosen section wins over the stored parent. With neither there is nowhere to add the
    // document, and the save ends before the server is asked.
    const dtpZOLTObjectRef& parent = section.isEmpty() ? docData.PO : section;
    if (parent.isEmpty()) {
      dtpLogErrorAlert(DTP_SRC, "dtpDocument::saveToZOLTDB add called without a parent object\n");
      return false;
    }
    request.objectRef = typeRef;
    request.parentRef = parent;
  }
  // Runs before the pre-write, so a document rejected here never reaches that server call. It
  // receives the parent just chosen, not the one in docData.
  if (validateStructurePoint && !verifyDocumentStructurePoint(statusText, request.parentRef)) return false;

  writeDetail = dtpObjectWriteInterface::preDocumentWrite(request, typeRef.objectTypeID);
  // Copied on success too, so the caller's text is overwritten whenever the server has been asked.
  if (statusText) *statusText = writeDetail.status;
  if (!dtpDBInterface::isStatusOK(writeDetail)) {
    dtpLogErrorAlert(DTP_SRC, "Error validating document %ls", writeDetail.status.c_str());
    dtpErrorAlert(DTP_SRC, kErrorSavingKey, false);
    return false;
  }

  // Revisions are compared only if the server answered with the object the document is already
  // linked to; for a new or different object the stored revision says nothing. With V = 3 and a
  // current revision of 5 the message reads "3 != 5".
  if ((checkMode == kAskUser || checkMode == kBlock) && writeDetail.objectRef == docData.O &&
      docData.V != writeDetail.currentRevision) {
    const std::wstring message = docData.V + L" != " + writeDetail.currentRevision;
    dtpLog& log = dtpLog::getInstance();
    // The messages logged from here on supply the status text. Monitoring that was already running
    // is left running, and only monitoring started here is stopped again.
    const bool wasMonitoring = log.isMonitoring();
    if (!wasMonitoring) log.startMonitoring();
    bool blocked = true;
    if (checkMode == kBlock)
      dtpLogMessage(DTP_SRC, kLogError, "Document version mismatch - save blocked %ls\n", message.c_str());
    else
      blocked = !dtpAskOkCancelWithDetail(DTP_SRC, kVersionMismatchKey, message);
    if (!wasMonitoring) log.stopMonitoring(false);
    if (blocked) {
      if (statusText) {
        const std::vector<dtpLog::MonitorEntry> entries = log.getMonitorList();
        // Entries are appended to the server status already in the text, while the fallback for an
        // empty list replaces it.
        if (entries.empty())
          *statusText = L"Error, nothing logged?";
        else
          for (const dtpLog::MonitorEntry& entry : entries) *statusText += entry.text;
      }
      return false;
    }
  }

  // Stores nothing when all five link values already match. The revision is not among them, so a
  // save the user let through despite a mismatch can also end here.
  if (writeDetail.objectRef == docData.O && writeDetail.parentRef == docData.PO && docData.DL == dataChoice &&
      writeDetail.contextID.compare(docData.C) == 0 && writeDetail.workspaceID.compare(docData.W) == 0)
    return true;
  docData.DL = dataChoice;
  docData.O = writeDetail.objectRef;
  docData.PO = writeDetail.parentRef;
  docData.C = writeDetail.contextID;
  docData.W = writeDetail.workspaceID;
  storeDocData();
  return true;
}

// Returns the name to send and, on the way, repairs the link in docData. A document tied to an
// object in the chosen section takes the server's name; otherwise the local name is returned, even
// when a matching child was found and linked.
std::wstring dtpSaveDocToDBHandler::getServerDocumentName() {
  const dtpZOLTObjectRef& section = sectionRef ? *sectionRef : emptyRef();
  const dtpContextID& context = contextID ? *contextID : emptyContext();
  const std::wstring docName = documentHelper->getDocumentName();
  // Only the last extension is cut: "Spring.v2.indd" gives "Spring.v2", and a name without a dot
  // is compared whole.
  const std::size_t dot = docName.rfind(L'.');
  const std::wstring baseName = dot == std::wstring::npos ? docName : docName.substr(0, dot);
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  const dtpWorkspaceID& workspace = dtpDBInterface::getMainWorkspaceID();

  if (!docData.O.isEmpty() && section == docData.PO) {
    const dtpObjectDetail tied =
        retrieval.getSingleObjectDetail(dtpObjectDetailRequest(workspace, context, docData.O, context, L"", L""), false);
    // Without adopt, a readable object keeps its link even under another name. With adopt, the
    // names must agree, or the link is cleared and the save becomes an add.
    if (dtpDBInterface::isStatusOK(tied) && (tied.name == baseName || !adopt)) return tied.name + L".indd";
    // The document no longer belongs to that server object.
    docData.O = dtpZOLTObjectRef();
    storeDocData();
  }

  // Also reached after the link was cleared above, so a document can be tied to a namesake in the
  // same section. The first child with matching name and type wins.
  if (docData.O.isEmpty() && !section.isEmpty() && !adopt) {
    dtpObjectDetailRequest request(workspace, context, section, context, L"", L"");
    request.getChildSelector();
    const dtpObjectDetail sectionDetail = retrieval.getSingleObjectDetail(request, true);
    const bool plainDocument = typeRef.objectTypeID == L"vemra.InDesignDocument";
    for (const dtpObjectDetail& child : dtpDocument::getDefaultReferences(sectionDetail)) {
      if (child.name != baseName) continue;
      if (child.userTypeID != typeRef.objectTypeID && !(plainDocument && child.userTypeID == L"InDesign Document"))
        continue;
      docData.O = child.objectRef;
      docData.PO = section;
      docData.DL = dataChoice;
      storeDocData();
      break;
    }
  }
  return docName;
}

// Decides by the planned pages if there are any, else by the publication of the versions used.
// Where neither gives a usable path, the document is accepted.
bool dtpSaveDocToDBHandler::verifyDocumentStructurePoint(std::wstring* statusText,
                                                         const dtpZOLTObjectRef& parentRef) {
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  const dtpPageToPlanMap plans = document->getPageToPlanMap();
  if (!plans.empty()) {
    for (const auto& [pageNumber, planID] : plans) {
      // Asks with the stored workspace and context, since docData takes over the server's values
      // only after this check.
      const dtpObjectDetailRequest request(docData.W, docData.C, dtpZOLTObjectRef::createAssetObjectRef(planID, 2),
                                           docData.C, L"", L"");
      const std::vector<std::vector<dtpObjectDetail>> paths = retrieval.getPathsToObject(request);
      // A path needs an object and something above it to tell a parent. The first plan with such a
      // path decides alone, and later plans are not asked.
      if (paths.empty() || paths.front().size() < 2) continue;
      return reportPathOutcome(parentOnPath(paths.front(), parentRef), statusText);
    }
    return true;
  }

  std::set<dtpZOLTObjectRef> publications;
  for (const auto& [layer, versions] : document->getLayerVersionUsage(-1))
    for (const std::wstring& version : versions) publications.insert(getVersionPublication(version));
  // The set merges repeats: two versions in publication P leave one entry, which is checked.
  // Versions in P and Q leave two, no versions leave none, and both cases pass unchecked.
  if (publications.size() != 1) return true;
  const dtpObjectDetailRequest request(docData.W, docData.C, *publications.begin(), docData.C, L"", L"");
  const std::vector<std::vector<dtpObjectDetail>> paths = retrieval.getPathsToObject(request);
  if (paths.empty() || paths.front().empty()) return true;
  return reportPathOutcome(parentOnPath(paths.front(), parentRef), statusText);
}

dtpZOLTObjectRef dtpSaveDocToDBHandler::getVersionPublication(const std::wstring& versionID) {
  const dtpContextID& context = contextID ? *contextID : emptyContext();
  const dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), context,
                                       dtpZOLTObjectRef::createVersionObjectRef(versionID), context, versionID, L"");
  const std::vector<std::vector<dtpObjectDetail>> paths =
      dtpObjectRetrievalInterface::getInstance().getPathsToObject(request);
  if (paths.size() != 1 || paths.front().size() < 2) return dtpZOLTObjectRef();
  // The last entry is taken as the version itself, so its parent is the one before: in a path of
  // three, index 1. Several paths give no single parent and yield an empty reference.
  const dtpObjectDetail& parent = paths.front()[paths.front().size() - 2];
  return parent.userTypeID == L"Publication" ? parent.objectRef : dtpZOLTObjectRef();
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
// The macro was tied to one fixed path above; this definition follows the file being compiled.
#define DTP_SRC __FILE__, __LINE__, __func__
