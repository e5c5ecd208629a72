/*
 * Fills the shared layer/version table from a document's layer map and finds the one publication
 * the mounted versions belong to. For each layer the implementation's lookups supply context,
 * workspace and update right, and the object path gives the version's record and, one step above
 * it, its owner. Owners that differ leave the table without a publication.
 */
#include "dtpLayerVersionInit.h"

#include <map>

#include "dtpLayerVersionTable.h"

dtpObjectDetail dtpLayerVersionInit::buildLayerVersionTable() {
  dtpLayerVersionTable& table = dtpLayerVersionTable::getInstance();
  table.clear();
  const dtpLayerVersionMap layers = getLayerMap();
  dtpObjectDetail publication;
  bool conflict = false;
  std::map<std::wstring, dtpObjectDetail> versions;

  for (const auto& [layerName, entry] : layers) {
    const std::size_t row = table.addLayer();
    const dtpVersionDetail version = getVersionDetail(entry.versionID);
    table.setLayerName(row, layerName);
    table.setCurrentContext(row, entry.versionContextID);
    table.setCurrentWorkspace(row, entry.workspaceID);
    table.setContextOverride(row, entry.contextGiven);
    table.setVersionContext(row, version.contextID);
    table.setVersionWorkspace(row, version.workspaceID);
    table.setUpdatable(row, canUpdateLayer(layerName));

    // Layers mounted from the same version share one path lookup; its owner was already compared
    // when the path was first read.
    auto cached = versions.find(entry.versionID);
    if (cached != versions.end()) {
      table.setCurrentDetail(row, cached->second);
      table.setVersionDetail(row, cached->second);
      continue;
    }
    const std::vector<std::vector<dtpObjectDetail>> paths =
        getPathsToObject(entry.versionContextID, dtpZOLTObjectRef::createVersionObjectRef(entry.versionID));
    if (paths.empty() || paths.front().empty()) continue;
    const std::vector<dtpObjectDetail>& path = paths.front();
    versions[entry.versionID] = path.back();
    // Both sides start with the same record, so for an unlocked row the apply flag now depends on
    // context and workspace alone.
    table.setCurrentDetail(row, path.back());
    table.setVersionDetail(row, path.back());
    // A path of one element names no owner. Owners P and P give P; P and Q set the conflict, after
    // which no further owner is compared.
    if (conflict || path.size() < 2) continue;
    const dtpObjectDetail& owner = path[path.size() - 2];
    if (publication.objectRef.isEmpty())
      publication = owner;
    else if (owner.objectRef != publication.objectRef)
      conflict = true;
  }

  if (conflict || publication.objectRef.isEmpty()) return dtpObjectDetail();
  table.setPublication(publication);
  table.setPublicationDetail(publication);
  return publication;
}
