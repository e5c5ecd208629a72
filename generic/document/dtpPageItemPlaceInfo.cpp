/*
 * Keeps the version fields of a frame's link data in step with what it shows. storePlaceInfo fills
 * them after placing, layerAction replaces them from a map keyed by layer name, and relinkDocument
 * translates them from old version IDs to new ones. The methods that change link data work on a
 * copy and write it back at the end, so an early return leaves the item as it was. MO holds the
 * master version, and the versions set holds the applied ones.
 */
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemSections.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpUpdateOptions.h"
#include "dtpVersionDetail.h"
#include "dtpVersionedRef.h"
#include "dtpZOLTPlaceDataHolder.h"

// Where a frame's content came from: its object, the versions it shows and
// their context and workspace; switching and relinking those versions.

namespace {
// The separator goes before each ID except the first: V1 and V2 give "V1; V2", and an empty set
// gives empty text.
std::wstring joined(const std::set<std::wstring>& ids) {
  std::wstring text;
  for (const std::wstring& id : ids) text += (text.empty() ? L"" : L"; ") + id;
  return text;
}
}  // namespace

// An existing context C is kept; the place data only fills an empty one. Without a version object
// ID, the version fields stay untouched as well.
void dtpPageItem::storePlaceInfo(const dtpPlaceData& placeData) {
  dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  if (!placeData.getContextID().isEmpty() && data.C.isEmpty()) data.C = placeData.getContextID();
  const dtpVersionDetail& version = placeData.getVersionDetail();
  if (!version.versionObjectID.empty()) {
    const dtpLayerVersionMap layers = dtpDocument::buildLayerVersionMap(placeData.getVersionDetails(), {this});
    const std::wstring layer = getLayerName();
    auto entry = layers.find(layer);
    if (entry != layers.end()) {
      data.MO = entry->second.versionID;
      data.MC = entry->second.versionContextID;
      // A workspace given in the place data wins over the one of the layer's version.
      data.W = placeData.getWorkspaceID().isEmpty() ? entry->second.workspaceID : placeData.getWorkspaceID();
      data.versions = entry->second.versionIDs;
    } else {
      // The frame's layer has no entry, so it falls back to the place data's main version and
      // takes all its version IDs as applied, not just those of one layer.
      dtpLogMessage(DTP_SRC, kLogError, "Layer %ls isn't mapped but mounted?, %d", layer.c_str(), int(layers.size()));
      data.MO = version.versionObjectID;
      data.MC = version.contextID;
      data.W = placeData.getWorkspaceID().isEmpty() ? version.workspaceID : placeData.getWorkspaceID();
      data.versions = std::set<std::wstring>(placeData.getVersionIDs().begin(), placeData.getVersionIDs().end());
    }
  }
  if (placeData.hasCurrentEntry() && data.O != placeData.getCurrentObjectRef()) data.O = placeData.getCurrentObjectRef();
  // Written only when something differs, which spares the item a needless change.
  if (data != getZOLTPageItemData()) setZOLTPageItemData(data);
}

// Asks for the data as it would be after a switch to the given version. The new values go into a
// local copy used for the query and are not stored in the item.
void dtpPageItem::addLayerActionQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry) {
  dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  const bool sourced = !data.A.getSourceRefID().isEmpty();
  if (sourced) {
    // The last part of a section asks for the whole section.
    if (!isLastSectionPart(this)) return;
    data.MO = entry.versionID;
    data.MC = entry.versionContextID;
    data.W = entry.workspaceID;
    data.O = data.PO;
    queryHolder.addPageItemData(data, getPlaceDataHolder().PL);
  }
  addVersionChangeQueries(queryHolder, entry, sourced);
  // Must get the same data that opened the query, and only when one was opened.
  if (sourced) queryHolder.leave(data);
}

bool dtpPageItem::layerAction(const dtpLayerVersionMap& layerMap, bool /*sections*/, bool /*flag*/, int /*kind*/,
                              bool /*contextChanged*/) {
  auto entry = layerMap.find(getLayerName());
  // A layer missing from the map leaves the item alone but still answers true, which a group needs
  // to go on to its members.
  if (entry == layerMap.end()) return true;
  dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  applyLayerVersion(data, entry->second);
  setZOLTPageItemData(data);
  return true;
}

// Afterwards the applied set holds just the new version, or nothing when its ID is empty. The
// context C survives unless the entry asks to clear it.
void dtpPageItem::applyLayerVersion(dtpZOLTPageItemDataHolder& linkData, const dtpLayerVersion& entry) {
  linkData.MC = entry.versionContextID;
  linkData.W = entry.workspaceID;
  if (entry.clearContext) linkData.C = dtpContextID();
  linkData.versions.clear();
  linkData.MO = entry.versionID;
  if (!entry.versionID.empty()) linkData.versions.insert(entry.versionID);
}

// Merges one reference into the entry of its layer, field by field. With versions V1, V2 and V1 on
// one layer, the second clears the ID and the third leaves it empty, because an empty known value
// is not compared again. A conflict thus cannot be undone by a later reference, and the same holds
// for context and workspace.
void dtpPageItem::setLayerMap(const dtpVersionedRef& ref, dtpLayerVersionMap& layerMap, const std::wstring& layerName) {
  dtpLayerVersion entry;
  entry.versionID = ref.getVersionID();
  entry.versionContextID = ref.getContextID();
  entry.workspaceID = ref.getWorkspaceID();
  const bool ownContext = ref.hasAttribute(L"C");
  auto existing = layerMap.find(layerName);
  if (existing == layerMap.end()) {
    entry.contextGiven = ownContext;
    layerMap.emplace(layerName, entry);
    return;
  }
  // References that disagree leave the layer without that value.
  dtpLayerVersion& known = existing->second;
  bool changed = false;
  if (known.versionID != entry.versionID && !known.versionID.empty()) {
    known.versionID.clear();
    changed = true;
  }
  if (known.versionContextID != entry.versionContextID && !known.versionContextID.isEmpty()) {
    known.versionContextID = dtpContextID();
    changed = true;
  }
  if (known.workspaceID != entry.workspaceID && !known.workspaceID.isEmpty()) {
    known.workspaceID = dtpWorkspaceID();
    changed = true;
  }
  if (ownContext) known.contextGiven = true;
  if (changed || ownContext)
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "getMountedLayerVersionData", "page item conflict %ls\n",
                          ref.toString(0).c_str());
}

// Tries the exact old version first, then the first entry in map order that names the layer, and
// last a sole entry without layers, which serves any version. The result points into relinkMap and
// is valid only as long as that map is.
const dtpRelinkEntry* dtpPageItem::findRelinkEntry(const dtpRelinkMap& relinkMap, const std::wstring& versionID,
                                                   const std::wstring& layerName) {
  auto direct = relinkMap.find(versionID);
  if (direct != relinkMap.end()) return &direct->second;
  for (const auto& [oldID, entry] : relinkMap)
    if (entry.layers.count(layerName)) return &entry;
  if (relinkMap.size() == 1 && relinkMap.begin()->second.layers.empty()) return &relinkMap.begin()->second;
  return nullptr;
}

void dtpPageItem::relinkDocument(const std::map<std::wstring, std::wstring>& /*itemArg*/,
                                 const dtpRelinkMap& relinkMap, const dtpUpdateOptions& options) {
  const bool relinkAll = options.versionChange == 2;
  dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  std::wstring master = data.getVersionID();
  if (master.empty() && !data.versions.empty()) {
    master = *data.versions.begin();
    dtpLogMessage(DTP_SRC, kLogWarning, "Item had no master version set using first in the applied list");
  }
  // With neither a master nor an applied version there is nothing to translate.
  if (master.empty()) return;
  const std::wstring layer = getLayerName();
  auto masterEntry = relinkMap.find(master);
  if (masterEntry != relinkMap.end()) {
    data.MO = masterEntry->second.versionID;
    data.MC = masterEntry->second.versionContextID;
  }
  // Applied is what the frame will show, mapped only what was found in the map. Take V1 and V2 on
  // layer "de" and a single entry from V1 to V8 for layer "en": V1 becomes V8, while V2 finds no
  // entry. It is kept, giving V2 and V8, or dropped when relinkAll is set.
  std::set<std::wstring> applied, mapped;
  for (const std::wstring& id : data.versions) {
    if (const dtpRelinkEntry* entry = findRelinkEntry(relinkMap, id, layer)) {
      applied.insert(entry->versionID);
      mapped.insert(entry->versionID);
    } else if (!relinkAll) {
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "getMountedLayerVersionData", "applied version not mapped %ls on layer %ls",
                            id.c_str(), layer.c_str());
      applied.insert(id);
    }
  }
  // Taken before the set is replaced, as the count of unmapped versions below needs the old size.
  const std::size_t before = data.versions.size();
  data.versions = applied;
  if (mapped.size() < before && !relinkAll) {
    dtpLogMessage(DTP_SRC, kLogError, "relinkDocument is leaving %d versions unmapped", int(before - mapped.size()));
    std::set<std::wstring> keys;
    for (const auto& [oldID, entry] : relinkMap) keys.insert(oldID);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "getMountedLayerVersionData", "appliedVersions %ls vs %ls\n",
                          joined(data.versions).c_str(), joined(keys).c_str());
  }
  // The master was not a key of the map, so it is taken from the first applied version in set
  // order. Without relinkAll the applied set is empty only if the frame had no applied versions;
  // then the master is looked up by layer too.
  if (masterEntry == relinkMap.end()) {
    if (!applied.empty()) {
      data.MO = *applied.begin();
    } else if (relinkAll) {
      // Nothing of the frame's version is left in the document.
      destroy();
      // Leaves before the link data is written, since the item has just been destroyed.
      return;
    } else if (const dtpRelinkEntry* entry = findRelinkEntry(relinkMap, master, layer)) {
      data.MO = entry->versionID;
      data.MC = entry->versionContextID;
    } else {
      data.MO.clear();
      dtpLogMessage(DTP_SRC, kLogError, "relinkDocument is not mapping master version %ls, will leave empty",
                    master.c_str());
    }
  }
  setZOLTPageItemData(data);
}
