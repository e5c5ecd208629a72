/*
 * Opens documents stored on the server as local files and carries content between open documents.
 * Opening fetches an object with its one asset, writes that asset to the template or document
 * folder, opens it and stores context, object, version and parent in the document's own record.
 * Opening by child object goes through the same route with the child's parent, then importing
 * notes reads the object back from that record, so the record must be set first. Copying settles
 * layer versions on the copies, and the size method derives a size range from the bounds of the
 * page items.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpFlatPlanHandler.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemIterator.h"
#include "inZOLTAssetUtils.h"
#include "inZOLTHostGlue.h"

namespace {
// Old notes are deleted from, and new ones mounted on, this one layer; with two different names a
// second import would pile notes up.
const wchar_t* const kNotesLayer = L"ActualNotes";

bool isTemplateType(const dtpZOLTObjectRef& reference) {
  return reference.objectTypeID == dtpZOLTObjectRef::createProductTemplateTypeRef().objectTypeID ||
         reference.objectTypeID == dtpZOLTObjectRef::createPageTemplateTypeRef().objectTypeID;
}

// The parent stays when some path names it just above the object; otherwise
// the object above it on the last path that has one.
void chooseParent(const std::vector<std::vector<dtpObjectDetail>>& paths, dtpZOLTObjectRef& parent) {
  // With parent A and paths root/B/doc and root/A/doc, A stays. With parent C the result is A,
  // because a later path overwrites an earlier one. Without a usable path the parent is left
  // unchanged.
  const dtpZOLTObjectRef* last = nullptr;
  for (const std::vector<dtpObjectDetail>& path : paths) {
    if (path.size() < 2) continue;
    // A path ends with the object itself, so the entry before it is the direct parent. The size
    // check above keeps the unsigned subtraction from wrapping round.
    const dtpZOLTObjectRef& above = path[path.size() - 2].objectRef;
    if (above == parent) return;
    last = &above;
  }
  if (last) parent = *last;
}
}  // namespace

void dtpDocument::openDBDocument(const dtpZOLTObjectRef& reference, const dtpContextID& contextID) {
  if (!fHelper) return;
  const dtpWorkspaceID& mainWorkspace = dtpDBInterface::getMainWorkspaceID();
  dtpObjectDetailRequest request(mainWorkspace, contextID, reference, contextID, std::wstring(), std::wstring());
  dtpObjectDetailSelector& selector = request.getSelector();
  selector.assetForm = 3;
  selector.allAssets = true;
  const dtpObjectDetail detail = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
  // Exactly one asset with a name and content is accepted; this is tested before anything reaches
  // the disk.
  if (detail.assets.size() != 1 || detail.assets.front().name.empty() || detail.assets.front().content.empty()) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kZOLTInvalidDocToOpen");
    return;
  }
  const dtpAssetDetail& asset = detail.assets.front();
  // The server's name becomes one file in the folder, or nothing is opened.
  const std::wstring path = isTemplateType(reference) ? inZOLTAssetUtils::getPreferenceFolderPath(asset.name)
                                                      : inZOLTAssetUtils::getDocumentFolderPath(asset.name);
  if (path.empty()) {
    dtpErrorAlert(DTP_SRC, "0xa7b00kZOLTInvalidDocToOpen");
    return;
  }
  // An open document with this path is brought forward before the write below, so its file is not
  // overwritten with the server's content and its stored record stays as it is.
  if (fHelper->adoptOpenDocument(path)) {
    fHelper->openDocumentWindow();
    return;
  }
  if (!inZOLTAssetUtils::writeFile(path, asset.content, false) || !fHelper->open(path, false)) return;

  // Working on a copy keeps the fields not set here, and the comparison at the end avoids a write
  // to the document when nothing changed.
  const dtpZOLTDocDataHolder before = fHelper->getZOLTDocData();
  dtpZOLTDocDataHolder data = before;
  data.C = detail.contextID;
  data.O = reference;
  data.V = asset.version;
  const dtpObjectDetailRequest pathRequest(mainWorkspace, contextID, reference, contextID, std::wstring(),
                                           std::wstring());
  // The stored parent goes in as the preferred one and is replaced only if no path confirms it.
  chooseParent(dtpObjectRetrievalInterface::getInstance().getPathsToObject(pathRequest), data.PO);
  if (!(data == before)) fHelper->setZOLTDocData(data);
}

void dtpDocument::openDocumentOfObject(const dtpObjectDetailRequest& request) {
  const dtpObjectDetailRequest pathRequest(dtpDBInterface::getMainWorkspaceID(), request.contextID, request.objectRef,
                                           request.contextID, std::wstring(), std::wstring());
  const std::vector<std::vector<dtpObjectDetail>> paths =
      dtpObjectRetrievalInterface::getInstance().getPathsToObject(pathRequest);
  // Only the first path counts. An object without a parent opens nothing, and the notes step then
  // works on the document the helper already holds.
  if (!paths.empty() && paths.front().size() > 1)
    openDBDocument(paths.front()[paths.front().size() - 2].objectRef, request.contextID);
  if (fHelper && fHelper->isValid()) importNotes();
}

void dtpDocument::importNotes() {
  dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), dtpContextID(), getZOLTDocData().O,
                                 dtpContextID(), std::wstring(), std::wstring());
  request.getChildSelector();
  const dtpObjectDetail detail = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
  const int32_t pages = fHelper->getNumPages();
  // Notes go from all pages before the first mount, so an object whose children have no plan cells
  // ends up with no notes.
  for (int32_t index = 0; index < pages; ++index) fHelper->deletePlanNotes(fHelper->getPageNumber(index), kNotesLayer);
  for (const dtpObjectDetail& child : getDefaultReferences(detail)) {
    if (child.pagePlan.cells.empty()) continue;
    dtpFlatPlanHandler handler(this);
    // A failed mount raises an alert but does not stop the remaining children.
    if (!handler.mountPlanNotes(child, kNotesLayer)) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTMountPageErrorStringKey");
  }
}

void dtpDocument::copyToDestination(dtpDocument& destination, int32_t destPageIndex,
                                    const std::set<dtpPageItem*>& items, const std::vector<dtpVersionDetail>& versions,
                                    const dtpLayerMap& layerMap, double verticalOffset, double horizontalOffset,
                                    std::vector<dtpPageItem*>& out) {
  std::vector<dtpPageItem*> copies;
  // The helper creates the copies in the destination; from here each one is either handed to the
  // caller through out or destroyed.
  fHelper->copyToDestination(destPageIndex, items, destination.getDocumentHelper(), layerMap, copies, verticalOffset,
                             horizontalOffset);
  enum Decision { kAccept = 0, kReject = 1 };
  std::map<std::wstring, int> decisions;  // mounted version -> decision, one question per version
  for (dtpPageItem* item : copies) {
    // The helper hands on a copy the page-item factory cannot wrap as null;
    // reading its versions would crash the host.
    if (!item) continue;
    dtpLayerVersionMap data;
    item->getMountedLayerVersionData(data);
    if (data.empty()) {
      out.push_back(item);
      continue;
    }
    // The first map entry alone decides which layer and version the question names.
    const std::wstring layer = data.begin()->first;
    const std::wstring mounted = data.begin()->second.versionID;
    const dtpVersionDetail target = findVersionDetail(versions, layer);
    // Three copies mounted with the same version lead to one question; the second and third reuse
    // its answer.
    auto decision = decisions.find(mounted);
    if (decision == decisions.end()) {
      const std::wstring message = translateString("0xa7a00kZOLTDifferentVersionOnLayer1Key") + L" " + mounted + L" " +
                                   translateString("0xa7a00kZOLTDifferentVersionOnLayer2Key") + L" " + layer + L" " +
                                   translateString("0xa7a00kZOLTDifferentVersionOnLayer3Key") + L" " +
                                   target.versionObjectID + L" " +
                                   translateString("0xa7a00kZOLTDifferentVersionOnLayer4DKey");
      int answer = kReject;
      if (dtpAskOkCancelWithDetail(DTP_SRC, "", message)) {
        dtpLogMessage(DTP_SRC, kLogError, "Found layer version mismatch on layer(%ls) mapping to version(%ls)",
                      layer.c_str(), target.versionObjectID.c_str());
        answer = kAccept;
      }
      decision = decisions.emplace(mounted, answer).first;
    }
    if (decision->second == kAccept) {
      // The target version is entered under the item's own layer, which need not be the layer
      // named in the question.
      dtpLayerVersion& own = data[item->getLayerName()];
      own.versionID = target.versionObjectID;
      own.versionContextID = target.contextID;
      own.workspaceID = target.workspaceID;
      item->layerAction(data, false, false, 1, false);
      out.push_back(item);
    } else {
      // The platform item must go first: deleting the wrapper also deletes the helper that destroy
      // works through.
      item->destroy();
      delete item;
    }
  }
}

void dtpDocument::getTemplateSizes(dtpZOLTDocDataHolder& record) {
  record = getZOLTDocData();
  bool any = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  forEachPageItem(dtpPageItemIteratorFilter(1, 1, 1, 0, 0, 0, 1, 0, 0, 0),
                  [&](dtpPageItem& item, const dtpPageItemIterator&) {
                    double l = 0, t = 0, r = 0, b = 0;
                    if (!item.getBounds(l, t, r, b, true, false)) return;
                    // The first item sets all four edges. Starting from the zeros instead would
                    // pin left and top at 0 for items that begin at 50.
                    if (!any) {
                      left = l, top = t, right = r, bottom = b;
                      any = true;
                      return;
                    }
                    left = std::min(left, l);
                    top = std::min(top, t);
                    right = std::max(right, r);
                    bottom = std::max(bottom, b);
                  });
  const double width = right - left;
  const double height = bottom - top;
  record = getZOLTDocData();
  // Half a unit of tolerance, then whole numbers: with an upper limit of 100, a width of 100.9
  // passes as 100 and 101 is out; with a lower limit of 80, 79.2 passes as 79 and 78.9 is out.
  const bool widthOut = int(record.Taw + 0.5) < int(width) || int(width) < int(record.Tiw - 0.5);
  const bool heightOut = int(record.Tah + 0.5) < int(height) || int(height) < int(record.Tih - 0.5);
  // One dimension out of range replaces both ranges, and each then allows just the measured size.
  if (widthOut || heightOut || !record.hasSizeRange()) record.setSizeRange(width, width, height, height);
}
