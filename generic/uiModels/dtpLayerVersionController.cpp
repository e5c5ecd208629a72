/*
 * Moves layer-version choices from the front document and the server into the shared
 * dtpLayerVersionTable and from there into an update request. refreshTable builds the table and
 * loads the publication's versions, the edit methods change single layers by index, and
 * applyUpdates collects the layers marked to be applied. The version list must be loaded before a
 * version is chosen by name, because setAppliedVersion looks the name up in that list.
 */
#include "dtpLayerVersionController.h"

#include <algorithm>

#include "dtpLayerVersionTable.h"
#include "dtpLogFunctions.h"
#include "dtpPublicationTreeModel.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "indesign/uiCode/shell/bridge/indtpUIDTPAdaptor.h"

namespace {
// setVersionsFrom keeps only the children whose object type kind equals this.
constexpr int32 kVersionKind = 8;

// The publication with the list of its versions.
dtpObjectDetail fetchPublication(const dtpZOLTObjectRef& publication) {
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  dtpObjectDetailRequest request = facade.makeMainWorkspaceObjectRequest(publication);
  request.getChildSelector();
  request.getSelector().versionListRequest = 1;
  return facade.getObjectDetail(request);
}

// Version, workspace and context must all agree. The workspace is compared with the effective one,
// which is also what applyUpdates sends.
bool sameLayerState(const dtpLayerVersionTable& table, std::size_t i) {
  return table.getVersionID(i) == table.getAppliedVersionID(i) &&
         table.getWorkspaceID(i).compare(table.getEffectiveWorkspaceID(i)) == 0 &&
         table.getContextID(i).compare(table.getAppliedContextID(i)) == 0;
}
}  // namespace

dtpLayerVersionController& dtpLayerVersionController::getInstance() {
  static dtpLayerVersionController controller;
  return controller;
}

bool dtpLayerVersionController::canUpdateLayer(const std::wstring& layerName) {
  return indtpUIDTPAdaptor::canUpdateLayer(layerName);
}

dtpLayerVersionMap dtpLayerVersionController::getLayerMap() { return indtpUIDTPAdaptor::getLayerMap(); }

std::vector<std::vector<dtpObjectDetail>> dtpLayerVersionController::getPathsToObject(const dtpContextID&,
                                                                                      const dtpZOLTObjectRef& object) {
  return indtpUIDBInterface::getPathsToObject(dtpUIDBFacade::getInstance().makeMainWorkspaceObjectRequest(object));
}

dtpVersionDetail dtpLayerVersionController::getVersionDetail(const std::wstring& versionID) {
  return indtpUIDBInterface::getVersionDetail(versionID);
}

void dtpLayerVersionController::checkLayerVersions(bool check) {
  refreshTable();
  if (check) {
    const dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
    // The loop stops at the first layer that differs. A table without layers leaves allShown true,
    // so a checked call then opens no dialog; with check false the comparison is skipped and the
    // dialog is shown in any case.
    bool allShown = true;
    for (std::size_t i = 0; i < table.getNumLayers() && allShown; ++i) allShown = sameLayerState(table, i);
    if (allShown) return;
  }
  indtpUIDTPAdaptor::showLayerVersionUpdateDialog();
}

void dtpLayerVersionController::refreshTable() {
  const dtpObjectDetail publication = buildLayerVersionTable();
  // An empty reference means there is no publication to fetch, so the version list is not set
  // here.
  if (publication.objectRef.isEmpty()) return;
  setVersionsFrom(fetchPublication(publication.objectRef));
}

void dtpLayerVersionController::setVersionsFrom(const dtpObjectDetail& publication) {
  std::vector<dtpObjectDetail> versions;
  // A child that is not OK is dropped before its kind is asked for. The list is handed to the
  // table even when no child qualifies.
  for (const dtpObjectDetail& child : getChildObjectIDs(publication))
    if (indtpUIDBInterface::isOK(child) && indtpUIDBInterface::getObjectTypeKind(child.objectRef) == kVersionKind)
      versions.push_back(child);
  dtpLayerVersionTable::getInstance().setVersions(versions);
}

void dtpLayerVersionController::choosePublication(const dtpObjectDetail& publication) {
  dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  const dtpObjectDetail answer = fetchPublication(publication.objectRef);
  table.setPublicationDetail(answer);
  // The versions go into the table before the names are read, so the name test below and the
  // lookup in setAppliedVersion both see the new publication's list.
  setVersionsFrom(answer);
  const std::vector<std::wstring> names = table.getVersionNames();
  for (std::size_t i = 0; i < table.getNumLayers(); ++i) {
    const std::wstring current = table.getVersionName(i);
    // If the new publication has versions A and B, a layer at A is set to the new A, while a layer
    // at C is given the empty name, which clears its applied version.
    const bool known = std::find(names.begin(), names.end(), current) != names.end();
    setAppliedVersion(i, known ? current : std::wstring());
  }
}

void dtpLayerVersionController::setAppliedVersion(std::size_t layer, const std::wstring& versionName) {
  dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  if (!table.isValidIndex(layer)) {
    dtpLogErrorAlert(DTP_SRC, "Bad index passed to setAppliedVersion %d", static_cast<int>(layer));
    return;
  }
  if (table.isLocked(layer)) {
    dtpLogErrorAlert(DTP_SRC, "Trying to set version on a locked layer %d", static_cast<int>(layer));
    return;
  }
  // The empty name stands for no version. Detail, context and workspace are reset together so that
  // nothing of an earlier choice stays behind, and the apply mark goes off with them.
  if (versionName.empty()) {
    table.setAppliedVersionDetail(layer, dtpObjectDetail());
    table.setAppliedContextID(layer, dtpContextID());
    table.setAppliedWorkspaceID(layer, dtpWorkspaceID());
    table.setApply(layer, false);
    return;
  }
  const std::vector<dtpObjectDetail>& versions = table.getVersions();
  // If names repeat, the first match in list order is taken. An unknown name is reported and the
  // layer keeps what it had.
  const auto found = std::find_if(versions.begin(), versions.end(),
                                  [&](const dtpObjectDetail& version) { return version.name == versionName; });
  if (found == versions.end()) {
    dtpLogErrorAlert(DTP_SRC, "Trying to set version - couldn't find it %d, %ls", static_cast<int>(layer),
                     versionName.c_str());
    return;
  }
  const dtpObjectDetail version = *found;
  table.setAppliedVersionDetail(layer, version);
  // Context and workspace come from the version's own detail, fetched by object ID, and not from
  // the list entry.
  const dtpVersionDetail detail = getVersionDetail(version.objectRef.objectID);
  table.setAppliedContextID(layer, detail.contextID);
  table.setAppliedWorkspaceID(layer, detail.workspaceID);
  table.setApply(layer, true);
}

void dtpLayerVersionController::setApply(std::size_t layer, bool apply) {
  dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  if (!table.isValidIndex(layer)) {
    dtpLogErrorAlert(DTP_SRC, "Bad index passed to setApply %d", static_cast<int>(layer));
    return;
  }
  if (!table.canApply(layer)) {
    dtpLogErrorAlert(DTP_SRC, "Trying to set apply on a locked layer %d", static_cast<int>(layer));
    return;
  }
  table.setApply(layer, apply);
}

void dtpLayerVersionController::setClearContextOverride(std::size_t layer, bool clear) {
  dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  if (!table.isValidIndex(layer)) {
    dtpLogErrorAlert(DTP_SRC, "Bad index passed to setClearContextOverride %d", static_cast<int>(layer));
    return;
  }
  if (!table.canApply(layer)) {
    dtpLogErrorAlert(DTP_SRC, "Trying to set clear context override on a locked layer %d", static_cast<int>(layer));
    return;
  }
  // Setting or unsetting the override also marks the layer to be applied, so the change goes out
  // with the next applyUpdates.
  table.setClearContextOverride(layer, clear);
  table.setApply(layer, true);
}

void dtpLayerVersionController::setContextOverride(const dtpDB_ID& workspace, bool use) {
  dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  if (table.getContextOverride().compare(workspace) == 0) return;
  table.setContextOverride(dtpWorkspaceID(workspace.getID()));
  if (use) table.setUseContextOverride(true);
}

void dtpLayerVersionController::setUseContextOverride(bool use) {
  dtpLayerVersionTable::getInstance().setUseContextOverride(use);
}

bool dtpLayerVersionController::applyUpdates(bool tryTable, int32_t updateMode, bool flag) {
  const dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  dtpLayerVersionMap request;
  for (std::size_t i = 0; i < table.getNumLayers(); ++i) {
    // Layers without the mark stay out of the request. For the others, version and context are the
    // applied ones, while the workspace is the effective one.
    if (!table.isApplied(i)) continue;
    dtpLayerVersion entry;
    entry.versionID = table.getAppliedVersionID(i);
    entry.versionContextID = table.getAppliedContextID(i);
    entry.workspaceID = table.getEffectiveWorkspaceID(i);
    entry.clearContext = table.isClearContextOverride(i);
    // Entries are keyed by layer name, so if two rows had the same name the later one would
    // replace the earlier.
    request[table.getLayerName(i)] = entry;
  }
  // Runs for the publication even when no layer is marked, which is why the test for an empty
  // request follows it.
  indtpUIDTPAdaptor::verifyPlansForPublication(table.getPublicationDetail());
  if (request.empty()) return true;
  return indtpUIDTPAdaptor::performLayerVersionUpdates(request, tryTable, updateMode, flag);
}
