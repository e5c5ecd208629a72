// Automatic pagination of whole publications, and the replay of recorded
// server traffic, as the application facade runs them.

#include "CmdUtils.h"
#include "dtpAutoPlaceHandler2.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPlaybackRun.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTLogicCmd.h"
#include "ui/Dialogs.h"

namespace {

const wchar_t* const kSectionType = L"PublicationSection";

// Fetches one object with its children, using the workspace and context of the given version.
dtpObjectDetail fetchWithChildren(const dtpZOLTObjectRef& object, const dtpVersionDetail& version) {
  dtpObjectDetailRequest request(version.workspaceID, version.contextID, object, version.contextID, std::wstring(),
                                 std::wstring());
  request.getChildSelector();
  return dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
}

bool fetchFailed(const dtpObjectDetail& detail) {
  if (dtpDBInterface::isStatusOK(detail)) return false;
  dtpLogMessage(DTP_SRC, kLogError, "Get Object Children result %ls\n", detail.status.c_str());
  return true;
}

// A new entry starts at -1, so even one with no objects to place (until 0) is unfinished at first;
// one with three objects is finished when fMountNth reaches 3.
bool finished(const dtpAutoPlaceHandler2::MountEntry& entry) { return entry.fMountNth >= entry.fUntilNth; }

}  // namespace

// A section starts one run over the sections below it. A publication without versions passes each
// child back to this method; one with versions starts a run per version. Other types do nothing.
void inZOLTLogicCmd::autoPlaceBelow(const dtpZOLTObjectRef& objectRef, const dtpVersionDetail& version) {
  AcquireWaitCursor wait;
  const dtpObjectDetail detail = fetchWithChildren(objectRef, version);
  if (fetchFailed(detail)) return;
  const std::vector<dtpObjectDetail> children = dtpDocument::getDefaultReferences(detail);
  if (objectRef.objectTypeID == kSectionType) {
    performAutopage(version, children);
    return;
  }
  if (objectRef.objectTypeID != L"Publication") return;
  std::vector<const dtpObjectDetail*> versions, others;
  for (const dtpObjectDetail& child : children)
    (child.objectRef.objectTypeID == L"Version" ? versions : others).push_back(&child);
  if (versions.empty()) {
    for (const dtpObjectDetail* child : others) autoPlaceBelow(child->objectRef, version);
    return;
  }
  // Each version gets all the other children, fetched again in its own context: with 2 versions
  // and 3 other children, that makes 2 runs and 6 fetches.
  for (const dtpObjectDetail* versionChild : versions) {
    const dtpVersionDetail childVersion =
        dtpVersionInterface::getInstance().getVersionDetail(versionChild->objectRef.objectID);
    std::vector<dtpObjectDetail> records;
    for (const dtpObjectDetail* child : others) records.push_back(fetchWithChildren(child->objectRef, childVersion));
    performAutopage(childVersion, records);
  }
}

// Queues a mount for each section and its subsections, then runs the handler repeatedly until the
// queue is empty or a pass changes nothing.
void inZOLTLogicCmd::performAutopage(const dtpVersionDetail& version, const std::vector<dtpObjectDetail>& objects) {
  dtpXMLElement element;
  element.setName(dtpAutoPlaceHandler2::Params::getElementName());
  element.setAttribute(L"V", version.versionObjectID);
  dtpAutoPlaceHandler2::Params request(element.toString(0));
  request.fFirstPage = 1;
  for (const dtpObjectDetail& object : objects) addToAutopage(request, object, version);

  while (!request.fMounts.empty()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpAutopage", "%ls\n", request.toXML().c_str());
    // The state before the pass is kept, since request is overwritten with the handler's result
    // and progress is judged by comparing the two.
    const std::vector<dtpAutoPlaceHandler2::MountEntry> before = request.fMounts;
    {
      // The braces destroy the handler before the scheduled commands are processed.
      dtpAutoPlaceHandler2 handler(request, false, nullptr, 0);
      handler.perform();
      request = handler.getParams();
    }
    CmdUtils::ProcessScheduledCmds(0);
    while (!request.fMounts.empty() && finished(request.fMounts.front())) request.fMounts.erase(request.fMounts.begin());
    // A pass that places nothing would repeat for ever.
    bool progressed = request.fMounts.size() != before.size();
    // Runs only when both lists have the same length, so one index fits both. A single changed
    // fMountNth counts as progress.
    for (std::size_t i = 0; !progressed && i < before.size(); ++i)
      progressed = before[i].fMountNth != request.fMounts[i].fMountNth;
    if (!progressed) break;
  }
}

// Adds the section before its subsections, so the queue runs depth first with parents ahead of
// their children. Objects of another type are skipped.
void inZOLTLogicCmd::addToAutopage(dtpAutoPlaceHandler2::Params& request, const dtpObjectDetail& object,
                                   const dtpVersionDetail& version) {
  if (object.objectRef.objectTypeID != kSectionType) return;
  dtpAutoPlaceHandler2::MountEntry entry;
  entry.fMode = 0;
  entry.fSectionID = object.objectRef.objectID;
  entry.fMountNth = -1;
  // Taken from the object as passed in, not from the detail fetched below, so callers must hand
  // over a record with its autoPageObjects filled.
  entry.fUntilNth = static_cast<int32_t>(object.autoPageObjects.size());
  request.fMounts.push_back(entry);

  const dtpObjectDetail detail = fetchWithChildren(object.objectRef, version);
  // A failed fetch loses only the subsections; the section's own entry is already queued.
  if (fetchFailed(detail)) return;
  for (const dtpObjectDetail& child : dtpDocument::getDefaultReferences(detail)) {
    if (child.objectRef.objectTypeID != kSectionType) continue;
    addToAutopage(request, fetchWithChildren(child.objectRef, version), version);
  }
}

void inZOLTLogicCmd::runRecordedMessages(const std::string& folder) {
  dtpPlaybackRun::runRecordedMessages(folder);
}
