// Opening server documents through the document cache: each opener asks the
// server for the object's document together with the cached documents; an
// asset without content reuses the cached copy, one with content is written,
// opened and entered into the cache.

#include <memory>
#include <set>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpCachedDoc.h"
#include "dtpCachedDocHelper.h"
#include "dtpContextID.h"
#include "dtpDBInterface.h"
#include "dtpDocumentHelper.h"
#include "dtpLogFunctions.h"
#include "dtpMount.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPerformance.h"
#include "dtpPlaceData.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTObjectRef.h"
#include "inZOLTAssetUtils.h"
#include "indtpZOLTUtils.h"

namespace {
constexpr const char* kCategory = "dtpCachedDoc";

// Turns the result of a cache lookup into a handle for the caller. A null helper gives a null
// handle, so the openers can pass a failed lookup straight on as their own failure.
std::unique_ptr<dtpCachedDoc> handleOn(dtpCachedDocHelper* entryHelper) {
  return entryHelper ? std::make_unique<dtpCachedDoc>(entryHelper) : nullptr;
}

// The object before the last of the first path to the object, when that path
// holds more than one object.
bool findParent(const dtpObjectDetailRequest& request, dtpZOLTObjectRef& parent) {
  std::vector<std::vector<dtpObjectDetail>> paths = dtpObjectRetrievalInterface::getInstance().getPathsToObject(request);
  // A path of one object has no parent, and size() - 2 would wrap round to a huge index, so short
  // paths stop here and leave the output untouched.
  if (paths.empty() || paths.front().size() < 2) return false;
  const std::vector<dtpObjectDetail>& path = paths.front();
  // For a path A, B, C the size is 3 and index 1 gives B, the parent of C.
  parent = path[path.size() - 2].objectRef;
  return true;
}

// Returns the path of the file it wrote. The mode decides which writer is used and whether the
// object ID is passed to it; an unknown mode writes nothing and gives an empty path.
std::wstring writeByMode(const dtpAssetDetail& asset, const std::wstring& objectID, int mode) {
  switch (mode) {
    case dtpCachedDoc::kPlaceMode:
      return inZOLTAssetUtils::writeDocumentIncID(asset, objectID);
    case dtpCachedDoc::kUserMode:
      return inZOLTAssetUtils::writeToDocumentFolder(asset);
    case dtpCachedDoc::kSuffixMode:
      return inZOLTAssetUtils::writeDocumentWithSuffix(asset, objectID);
    default:
      return std::wstring();
  }
}
}  // namespace

// The workspace argument is ignored, because the request is always made in the main workspace. The
// result is null when the server gives no single asset, when a content-free asset has no cached
// entry, or when the written file cannot be added to the cache.
std::unique_ptr<dtpCachedDoc> dtpCachedDoc::open(const dtpContextID& contextID, const dtpWorkspaceID&,
                                                 const dtpZOLTObjectRef& objectRef, int mode) {
  dtpPerformance::Item timing(dtpPerformance::kFunctionState, "open", objectRef.toString());
  timing.addNumberInfo(mode);

  const dtpWorkspaceID& mainWorkspace = dtpDBInterface::getMainWorkspaceID();
  dtpObjectDetailRequest request(mainWorkspace, contextID, objectRef, contextID, std::wstring(), std::wstring());
  // An entry found here is returned at once: no commands are flushed, the server is not asked and
  // the document's record is not updated.
  if (dtpCachedDocHelper* suppressed = getCachedDocHelper(request, mode)) return handleOn(suppressed);

  dtpObjectDetailSelector& selector = request.getSelector();
  selector.assetForm = 3;
  selector.allAssets = true;
  indtpZOLTUtils::flushScheduledCommands();
  dtpObjectDetail detail = getObjectDetailWithCache(request, mode);
  // Exactly one asset is required, since nothing here could choose between two. Zero or several
  // give null without a log entry.
  if (!dtpDBInterface::isStatusOK(detail) || detail.assets.size() != 1) return nullptr;
  const dtpAssetDetail& asset = detail.assets.front();

  if (asset.content.empty()) {
    // Without content there is nothing to write, so a missing cache entry cannot be made good here
    // and the open fails with an alert.
    dtpCachedDocHelper* cached = findByObject(asset, mode);
    if (!cached) {
      dtpLogErrorAlert(DTP_SRC, "Open downloaded document failed - No content or cache problem? %ls/%ls",
                       objectRef.objectID.c_str(), objectRef.objectTypeID.c_str());
      return nullptr;
    }
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "dtpCached doc %ls found cache\n", asset.toString().c_str());
    return handleOn(cached);
  }

  // The entry already held for this object and mode must go before the new file is written and
  // added, so that the new content replaces it instead of standing beside it.
  discardObject(asset, mode);
  std::wstring path = writeByMode(asset, objectRef.objectID, mode);
  dtpCachedDocHelper* added = addDocument(mode, path, true, true);
  if (!added) {
    dtpLogErrorAlert(DTP_SRC, "Open downloaded document failed - bad document? %ls/%ls", objectRef.objectID.c_str(),
                     objectRef.objectTypeID.c_str());
    return nullptr;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "dtpCached doc %ls downloaded\n", asset.toString().c_str());
  // Only freshly written content has its record brought up to date; the cached copy returned above
  // keeps the record it has.
  updateDocData(added, asset, contextID, mainWorkspace);
  return handleOn(added);
}

// Tries up to three sources in order: a type 3 mount source, the default template, and last the
// mount source of type 1 or 2. The place data may be changed on the way, when a default template
// is found.
std::unique_ptr<dtpCachedDoc> dtpCachedDoc::openPlaceDataDocument(dtpPlaceData& placeData, dtpDocument& document) {
  const std::wstring& mountSource = placeData.getMountSource();
  // This choice is final: if the object cannot be opened, null is returned and no default template
  // is tried.
  if (placeData.getMountType() == 3 && !mountSource.empty())
    return open(placeData.getContextID(), placeData.getWorkspaceID(),
                dtpZOLTObjectRef::createAssetObjectRef(mountSource, 1), kPlaceMode);

  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  if (preferences.SD != dtpZOLTAppDataHolder::USE_LOCAL && !placeData.getOverrideDefaultTemplate()) {
    if (std::unique_ptr<dtpCachedDoc> found = handleOn(openDefaultTemplate(placeData, preferences.SD, document))) {
      const dtpZOLTDocDataHolder& data = found->getZOLTDocData();
      // Writing the template back as a type 3 source means that a later call with the same place
      // data takes the first branch and opens this object directly. A product template is returned
      // without being recorded.
      if (data.DL != dtpZOLTDocDataHolder::kProductTemplate) {
        placeData.setMountSource(data.O.objectID);
        placeData.setMountType(3);
      }
      return found;
    }
  }

  // No default template: the request's own template.
  if (mountSource.empty()) return nullptr;
  indtpZOLTUtils::flushScheduledCommands();
  // The type tells how to read the source: for type 1 it is a name to look up, for type 2 an
  // object ID. Type 3 never gets this far, as it returned above either with its source or for lack
  // of one.
  switch (placeData.getMountType()) {
    case 1:
      return handleOn(openByName(kPlaceMode, preferences.TP, mountSource, false));
    case 2:
      return open(placeData.getContextID(), placeData.getWorkspaceID(),
                  dtpZOLTObjectRef::createAssetObjectRef(mountSource, 1), kPlaceMode);
    default:
      return nullptr;
  }
}

// Gives a bare cache helper, or null for a kind that is neither the server default nor the server
// rules. The default kind asks for one template; the rules kind asks for the mount settings at the
// page under the place position.
dtpCachedDocHelper* dtpCachedDoc::openDefaultTemplate(dtpPlaceData& placeData, int kind, dtpDocument& document) {
  if (kind == dtpZOLTAppDataHolder::USE_SERVER_DEFAULT) {
    dtpObjectDetailRequest request(placeData.getVersionDetail(), placeData.getCurrentObjectRef());
    request.workspaceID = dtpDBInterface::getMainWorkspaceID();
    request.getSelector().defaultTemplate = true;
    dtpObjectDetail detail = getObjectDetailWithCache(request, kPlaceMode);
    // A good status alone is not enough: an empty object reference means that the server named no
    // default template.
    if (!dtpDBInterface::isStatusOK(detail) || detail.objectRef.isEmpty()) return nullptr;
    const dtpAssetDetail& asset = detail.defaultTemplate;
    dtpCachedDocHelper* helper = openAsset(detail.objectRef.objectID, asset, kPlaceMode);
    // The context and workspace come from the server's answer here, while the rules branch below
    // takes the context from the place data.
    if (helper && !asset.content.empty()) updateDocData(helper, asset, detail.contextID, detail.workspaceID);
    return helper;
  }
  if (kind != dtpZOLTAppDataHolder::USE_SERVER_RULES) return nullptr;

  dtpMount::Request request;
  request.object = placeData.getCurrentObjectRef();
  request.version = placeData.getVersionDetail();
  // A destination without helper (a closed document) has no page there:
  // asked through it, the request read through a null helper and took the
  // host down.
  dtpDocumentHelper* destination = document.getDocumentHelper();
  request.pageNumber =
      destination ? destination->getPageNumberAtLocation(dtpDocPoint{placeData.getX(), placeData.getY()}) : -1;
  dtpMount::Response response = getMountSettings(request);
  dtpCachedDocHelper* found = nullptr;
  for (const dtpMount::Info& info : response.mountInfos) {
    // Entries for the requested object itself, that mount something.
    if (!info.object.isEmpty() || info.mountOption == dtpMount::Info::kNoMount) continue;
    // Only the last entry's document is handed on. An earlier one's reference
    // was never given back, so its entry could never be evicted: it is let go.
    if (found) release(found);
    const dtpAssetDetail& asset = info.mountObject;
    found = openAsset(asset.assetRef.objectID, asset, kPlaceMode);
    if (found && !asset.content.empty())
      updateDocData(found, asset, placeData.getContextID(), dtpDBInterface::getMainWorkspaceID());
  }
  // With qualifying entries A, B and C, A is released before B is opened and B before C, so the
  // result is C's helper, or null when no entry qualified.
  return found;
}

// Fetches the mount settings and attaches a document handle to each entry whose document could be
// opened. The other entries stay in the response without one, so callers must check
// templateDocument.
void dtpCachedDoc::getMountSettingsWithDocuments(const dtpMount::Request& request, const dtpContextID& contextID,
                                                 dtpMount::Response& response) {
  response = getMountSettings(request);
  // The failed response is still handed back, so the caller can read its status.
  if (!dtpDBInterface::isStatusOK(response)) return;
  // Entries that share a mount object share its document: opening the
  // content again would close the document an earlier entry holds.
  std::set<dtpZOLTObjectRef> opened;
  for (dtpMount::Info& info : response.mountInfos) {
    const dtpAssetDetail& asset = info.mountObject;
    // For entries X, X, Y the second X is looked up in the cache, while the first X and Y go
    // through openAsset. Empty references name no object and so never count as repeats.
    const bool again = !asset.assetRef.isEmpty() && opened.count(asset.assetRef);
    dtpCachedDocHelper* helper =
        again ? findByObject(asset, kPlaceMode) : openAsset(asset.assetRef.objectID, asset, kPlaceMode);
    if (!helper) continue;
    // Reached only after a successful open, so an asset that failed is tried afresh at its next
    // entry.
    opened.insert(asset.assetRef);
    if (!again && !asset.content.empty())
      updateDocData(helper, asset, contextID, dtpDBInterface::getMainWorkspaceID());
    info.templateDocument = std::make_unique<dtpCachedDoc>(helper);
  }
}

// Goes from the version to its parent publication, then to that publication's template document. A
// failure at any step leaves the result null and ends in the single alert at the bottom.
std::unique_ptr<dtpCachedDoc> dtpCachedDoc::openPublicationTemplateFromVersion(const dtpContextID& contextID,
                                                                               const dtpWorkspaceID&,
                                                                               const dtpZOLTObjectRef& versionRef) {
  const dtpWorkspaceID& mainWorkspace = dtpDBInterface::getMainWorkspaceID();
  std::unique_ptr<dtpCachedDoc> found;
  dtpZOLTObjectRef publication;
  if (findParent(dtpObjectDetailRequest(mainWorkspace, contextID, versionRef, contextID, std::wstring(),
                                        std::wstring()),
                 publication)) {
    dtpObjectDetailRequest request(mainWorkspace, contextID, publication, contextID, std::wstring(), std::wstring());
    dtpObjectDetailSelector& selector = request.getSelector();
    selector.assetForm = 3;
    selector.attributes.insert(dtpAttribID::publicationMasterDocument());
    dtpObjectDetail detail = getObjectDetailWithCache(request, kPlaceMode);
    if (dtpDBInterface::isStatusOK(detail) && detail.assets.size() == 1) {
      const dtpAssetDetail& asset = detail.assets.front();
      // The asset is opened under the publication's ID, not under the ID of the version that was
      // passed in.
      found = handleOn(openAsset(publication.objectID, asset, kPlaceMode));
      if (found && !asset.content.empty())
        updateDocData(found->getCachedDocHelper(), asset, contextID, mainWorkspace);
    }
  }
  if (!found)
    dtpLogErrorAlert(DTP_SRC, "Open Publication Template from Version failed - bad document? %ls/%ls",
                     versionRef.objectID.c_str(), versionRef.objectTypeID.c_str());
  return found;
}

// Works in two steps: the object's detail supplies the reference of its document, and open then
// fetches that document. An object without a document gives null without an alert.
std::unique_ptr<dtpCachedDoc> dtpCachedDoc::openObjectDocument(const dtpContextID& contextID,
                                                               const dtpWorkspaceID& workspaceID,
                                                               const dtpZOLTObjectRef& objectRef) {
  const std::vector<dtpObjectDetail> details = dtpObjectRetrievalInterface::getInstance().getObjectDetailList(
      {dtpObjectDetailRequest(dtpDBInterface::getMainWorkspaceID(), contextID, objectRef, contextID, std::wstring(),
                              std::wstring())});
  if (details.size() != 1 || details.front().documentRef.isEmpty()) return nullptr;
  return open(contextID, workspaceID, details.front().documentRef, kPlaceMode);
}

// Brings the reference, parent and version stored inside the document into line with the asset,
// and saves only if one of them differed.
void dtpCachedDoc::updateDocData(dtpCachedDocHelper* entryHelper, const dtpAssetDetail& asset,
                                 const dtpContextID& contextID, const dtpWorkspaceID& workspaceID) {
  // The helper is new and owned here; deleting it at the end leaves the host document open.
  std::unique_ptr<dtpDocumentHelper> document(entryHelper->getDocumentHelper());
  if (!document) return;
  dtpZOLTDocDataHolder data = document->getZOLTDocData();
  bool changed = false;
  // The parent depends on the reference alone, so the path lookup is skipped when the reference is
  // unchanged.
  if (data.O != asset.assetRef) {
    data.O = asset.assetRef;
    changed = true;
    dtpZOLTObjectRef parent;
    if (findParent(dtpObjectDetailRequest(workspaceID, contextID, asset.assetRef, contextID, std::wstring(),
                                          std::wstring()),
                   parent))
      data.PO = parent;
  }
  // If the reference matches but the version went from 3 to 4, only the version is replaced, and
  // one save follows.
  if (data.V != asset.version) {
    data.V = asset.version;
    changed = true;
  }
  if (!changed) return;
  // The record must be set before the save, or the file would keep the old values.
  document->setZOLTDocData(data);
  document->saveDocument();
}
