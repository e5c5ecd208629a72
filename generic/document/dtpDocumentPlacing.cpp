/*
 * Removes placed objects from the document and places them again, and offers small queries and the
 * database save. Replacing works through one dtpPlaceData: the helper fills it while removing the
 * element, the method adjusts it, and dtpPlaceHandler places its current entry. Removal therefore
 * has to come first, as the new placement builds on what the old element left behind.
 */
#include "dtpDocument.h"
#include "dtpSaveDocToDBHandler.h"
#include "dtpDocumentHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPlaceData.h"
#include "dtpPlaceHandler.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtils.h"

bool dtpDocument::replacePlaced(const std::vector<dtpZOLTObjectRef>& objects, const std::wstring& mountSource,
                                bool galley, bool freeSpace) {
  if (!fHelper) return false;
  dtpPlaceData placeData;
  bool found = fHelper->unplaceLatest(objects, galley, placeData);
  // Placing again needs either the SD setting or a mount source. Otherwise the objects are only
  // removed, and the result tells whether an entry was taken over.
  if (found && (indtpZOLTUtils::getZOLTAppDataHolder().SD != 0 || !mountSource.empty())) {
    placeData.setPlaceOptions(false, galley, freeSpace, 0);
    placeData.setMountSource(mountSource);
    placeData.setMountType(1);
    return dtpPlaceHandler::placeCurrentEntry(this, placeData, L"");
  }
  return placeData.hasCurrentEntry();
}

// Success is judged by the entry left in placeData, not by the return value of unplaceLatest.
bool dtpDocument::unplace(const std::vector<dtpZOLTObjectRef>& objects, bool skip) {
  if (!fHelper) return false;
  dtpPlaceData placeData;
  fHelper->unplaceLatest(objects, skip, placeData);
  return placeData.hasCurrentEntry();
}

bool dtpDocument::changePlacedItem(const dtpZOLTObjectRef& object, bool placeInGalley, bool placeAgain,
                                   const std::wstring& versionID, const std::wstring& mountSource,
                                   int32_t mountType) {
  if (!fHelper) return false;
  dtpPlaceData placeData;
  // The other options are written back with their current values, so that only the galley choice
  // changes.
  placeData.setPlaceOptions(placeData.getSnapToColumn(), placeInGalley, placeData.getUseFreeSpace(),
                            placeData.getMultiplaceGap());
  placeData.addObjectPlace(object);
  bool removed = fHelper->unplaceCurrent(placeData);
  // Nothing is placed if the removal failed; without placeAgain the removal alone is the result.
  if (!removed || !placeAgain) return removed;

  // The entry taken over from the removed element stays: only the version is replaced.
  const dtpVersionDetail version = dtpVersionInterface::getInstance().getVersionDetail(versionID);
  // A reference into placeData, so the assignments below take effect in the entry that is placed.
  dtpVersionDetail& placed = placeData.getVersionDetail();
  placed.versionObjectID = version.versionObjectID;
  placed.contextID = version.contextID;
  placed.workspaceID = version.workspaceID;
  placed.mappings = version.mappings;
  placeData.addVersionID(versionID);
  // mountType counts only together with a mount source; with an empty one, placeData keeps the
  // source and type it has.
  if (!mountSource.empty()) {
    placeData.setMountSource(mountSource);
    placeData.setMountType(mountType);
  }
  return dtpPlaceHandler::placeCurrentEntry(this, placeData, L"");
}

dtpLayerVersionMap dtpDocument::getMountedLayerVersionData() {
  dtpLayerVersionMap layers;
  const dtpPageItemIteratorFilter filter(true, true, false, true, true, false, true, true, false, false);
  forEachPageItem(filter,
                  [&](dtpPageItem& item, const dtpPageItemIterator&) { item.getMountedLayerVersionData(layers); });
  return layers;
}

// Records are keyed by item ID, so an item visited twice has one record, the later one.
std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> dtpDocument::getPageItemDataHolders() {
  std::map<dtpPageItemIDData, dtpZOLTPageItemDataHolder> records;
  const dtpPageItemIteratorFilter filter(true, true, false, true, true, true, true, false, false, false);
  forEachPageItem(filter, [&](dtpPageItem& item, const dtpPageItemIterator&) {
    records[dtpPageItemIDData(&item)] = item.getZOLTPageItemData();
  });
  return records;
}

// Returns a copy of the details stored under the pseudo-children attribute, or an empty vector if
// there are none.
std::vector<dtpObjectDetail> dtpDocument::getDefaultReferences(const dtpObjectDetail& detail) {
  auto found = detail.objectsByReference.find(dtpAttribID::pseudoChildrenAttribID(L"").getSourceRefID());
  return found == detail.objectsByReference.end() ? std::vector<dtpObjectDetail>() : found->second;
}

bool dtpDocument::saveToDB(int32_t dataChoice, const dtpZOLTObjectRef& sectionRef, const dtpContextID& contextID,
                           const std::vector<dtpPagePlanState>& pagePlanStates, const std::wstring& beforePage,
                           bool adopt) {
  // The handler gets pointers to the arguments, so it must not outlive this call.
  dtpSaveDocToDBHandler handler(this, dataChoice, &sectionRef, &contextID, adopt,
                                dtpSaveDocToDBHandler::kNoCheck, false);
  return handler.performSave(beforePage, pagePlanStates, nullptr);
}
