// Which version each item of a page belongs to: versioned items by their
// link data, the others by their layer, free layers by the versions' layer
// mappings; and the layers shown for each version's preview.

#include <memory>
#include <string>
#include <vector>

#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpDocumentHelper.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpSaveDocToDBHandler.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtils.h"

namespace {
// Gives the version IDs in the list form the mapping request takes. Called with versionLayers,
// whose keys are versions; layerVersions has layers as keys and would not fit.
std::vector<std::wstring> keysOf(const dtpSaveDocToDBHandler::VersionLayerMap& map) {
  std::vector<std::wstring> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

// Looks at the object alone. Two entries for one object with different autopage sections count as
// the same.
bool hasPlacedObject(const std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& list, const dtpZOLTObjectRef& item) {
  for (const dtpObjectWriteDetail::PlacedObjectDetail& placed : list)
    if (placed.item.compare(item) == 0) return true;
  return false;
}
}  // namespace

// Works in two rounds. Items that name their versions are assigned at once, while the rest are
// held back by layer, because a later item may still show which version a layer belongs to. Layers
// left without a version at the end are matched by the mappings.
void dtpSaveDocToDBHandler::PageDetails::collectVersionData() {
  std::unique_ptr<dtpPageItemIterator> iterator(
      documentHelper->createPageItemIteratorForNthPage(getDefaultPageItemIteratorFilter(), pageIndex));
  if (iterator) {
    const std::wstring notesLayer = indtpZOLTUtils::getZOLTAppDataHolder().getNotesLayerName();
    VersionLayerMap layerVersions;
    FrameMap unversionedFrames;
    PlacedItemMap unversionedPlacedItems;
    bool unversioned = false;
    // Keeps both directions in step: layerVersions answers which versions use a layer,
    // versionLayers which layers a version shows. An assignment made in only one of them would be
    // missed by the distribution or by the preview.
    auto addVersioned = [&](const std::wstring& version, const std::wstring& layer, dtpPageItem& item) {
      layerVersions[layer].insert(version);
      versionLayers[version].insert(layer);
      addVersionFrame(versionFrames, version, item);
      addVersionPlacedItems(versionPlacedItems, version, item);
    };
    while (iterator->next()) {
      std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
      const dtpZOLTPageItemDataHolder data = item->getZOLTPageItemData();
      const std::wstring layer = item->getLayerName();
      // Notes are left out before any assignment, so they add no frames or placed items and do not
      // tie their layer to a version.
      if (layer == notesLayer || layer == L"ActualNotes") continue;
      // The explicit list takes precedence over the single version ID. An item listing versions A
      // and B is recorded in full for both.
      if (!data.versions.empty()) {
        for (const std::wstring& version : data.versions) addVersioned(version, layer, *item);
        continue;
      }
      const std::wstring version = data.getVersionID();
      if (!version.empty()) {
        addVersioned(version, layer, *item);
        continue;
      }
      // The key is the layer here, not a version; distributeUnversionedItems turns it into
      // versions once all items have been seen.
      addVersionFrame(unversionedFrames, layer, *item);
      unversioned = true;
      addVersionPlacedItems(unversionedPlacedItems, layer, *item);
    }
    iterator.reset();
    if (unversioned) distributeUnversionedItems(unversionedFrames, layerVersions, unversionedPlacedItems);
  }

  // Starts from the document's layers and removes those some version already has. This must follow
  // the distribution, which adds layers to versions itself.
  LayerSet freeLayers = documentHelper->getLayers(false);
  for (const auto& [version, layers] : versionLayers)
    for (const std::wstring& layer : layers) freeLayers.erase(layer);
  if (freeLayers.empty() || versionLayers.empty()) return;
  const std::vector<dtpVersionDetail> details = dtpVersionInterface::getInstance().getMapping(keysOf(versionLayers));
  // A free layer is not used up by its first match, so one that several versions map to is added
  // to each of them.
  for (const dtpVersionDetail& detail : details)
    for (const auto& [templateLayer, mapping] : detail.mappings)
      if (freeLayers.count(mapping.documentLayer)) versionLayers[detail.versionObjectID].insert(mapping.documentLayer);
  // A lone version with no mappings takes every free layer. With two versions, or with one mapping
  // present, unmatched layers stay unassigned.
  if (details.size() == 1 && details.front().mappings.empty())
    versionLayers[details.front().versionObjectID].insert(freeLayers.begin(), freeLayers.end());
}

// Used with a version or a layer as key, depending on the map passed. When content is not
// collected it returns before the map is touched, so no empty entry appears.
void dtpSaveDocToDBHandler::PageDetails::addVersionFrame(FrameMap& target, const std::wstring& key,
                                                         dtpPageItem& item) {
  if (!collectsContent()) return;
  dtpPageInfo::Frame frame;
  item.getSpaceUsage(frame);
  target[key].push_back(std::move(frame));
}

// Keeps one entry per object and key, and gathers the distinct autopage positions in it. An object
// seen at s1/1, s1/2 and again s1/1 ends as one entry with two positions.
void dtpSaveDocToDBHandler::PageDetails::addVersionPlacedItems(PlacedItemMap& target, const std::wstring& key,
                                                               dtpPageItem& item) {
  if (!collectsContent()) return;
  // Creates the list even if the item turns out to hold no objects, so the key exists from here
  // on.
  std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& list = target[key];
  const dtpPageItemHelper* helper = item.getPageItemHelper();
  const dtpZOLTPlaceDataHolder place = helper ? helper->getPlaceDataHolder() : dtpZOLTPlaceDataHolder();
  const std::wstring& section = place.S;
  const int32_t position = static_cast<int32_t>(place.NS);
  std::set<dtpZOLTObjectRef> objects;
  item.collectObjectRefs(objects);
  for (const dtpZOLTObjectRef& object : objects) {
    // Points into the list and stays valid because the list grows only in the branch where nothing
    // was found.
    dtpObjectWriteDetail::PlacedObjectDetail* existing = nullptr;
    for (dtpObjectWriteDetail::PlacedObjectDetail& placed : list)
      if (placed.item.compare(object) == 0) {
        existing = &placed;
        break;
      }
    if (!existing) {
      dtpObjectWriteDetail::PlacedObjectDetail placed;
      placed.item = object;
      if (!section.empty()) placed.autopageSections.push_back({section, position});
      list.push_back(std::move(placed));
      continue;
    }
    // An item outside any section has no position to add to an entry that already exists.
    if (section.empty()) continue;
    bool known = false;
    for (const dtpObjectWriteDetail::AutopageSection& entry : existing->autopageSections)
      if (entry.sectionID == section && entry.nthInSection == position) known = true;
    if (!known) existing->autopageSections.push_back({section, position});
  }
}

void dtpSaveDocToDBHandler::PageDetails::distributeUnversionedItems(const FrameMap& unversionedFrames,
                                                                    const VersionLayerMap& layerVersions,
                                                                    const PlacedItemMap& unversionedPlacedItems) {
  // Fetched before the loops, which add keys to versionLayers, so the request covers just the
  // versions known from the items themselves.
  const std::vector<dtpVersionDetail> details = dtpVersionInterface::getInstance().getMapping(keysOf(versionLayers));
  for (const auto& [layer, frames] : unversionedFrames)
    for (const std::wstring& version : getLayerVersions(layer, layerVersions, details)) {
      versionLayers[version].insert(layer);
      std::vector<dtpPageInfo::Frame>& list = versionFrames[version];
      // Frames are appended without comparison, as each stands for space used on the page. Placed
      // objects below are added only if the version does not list them yet, and an existing entry
      // is left unchanged.
      list.insert(list.end(), frames.begin(), frames.end());
    }
  for (const auto& [layer, placedItems] : unversionedPlacedItems)
    for (const std::wstring& version : getLayerVersions(layer, layerVersions, details)) {
      versionLayers[version].insert(layer);
      std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& list = versionPlacedItems[version];
      for (const dtpObjectWriteDetail::PlacedObjectDetail& placed : placedItems)
        if (!hasPlacedObject(list, placed.item)) list.push_back(placed);
    }
}

// Tries its sources in order of certainty: versioned items on the same layer, then the mappings,
// then a lone version without mappings. If versioned items on a layer belong to 7, the result is 7
// even where a mapping names 8.
dtpSaveDocToDBHandler::LayerSet dtpSaveDocToDBHandler::PageDetails::getLayerVersions(
    const std::wstring& layer, const VersionLayerMap& layerVersions, const std::vector<dtpVersionDetail>& versions) {
  const auto used = layerVersions.find(layer);
  if (used != layerVersions.end() && !used->second.empty()) return used->second;
  LayerSet result;
  for (const dtpVersionDetail& detail : versions)
    for (const auto& [templateLayer, mapping] : detail.mappings)
      if (mapping.documentLayer == layer) result.insert(detail.versionObjectID);
  if (result.empty() && versions.size() == 1 && versions.front().mappings.empty())
    result.insert(versions.front().versionObjectID);
  // The result is never empty. Content with no version is kept under an empty version ID, as the
  // distribution loops would otherwise drop it.
  if (result.empty()) result.insert(std::wstring());
  return result;
}

// Sets the visible layers for one version's preview. A price variant found in the plan shows the
// layers worked out here, and any other version shows the layers passed in.
void dtpSaveDocToDBHandler::PageDetails::showVersionLayers(dtpDocument* document, const LayerSet& layers,
                                                           const std::wstring& planID, const std::wstring& version,
                                                           const dtpContextID& contextID) {
  // The layers are worked out once per plan and reused while the plan ID stays the same. The ID is
  // noted before the request, so a failed request is not repeated for each version of that plan
  // either.
  if (planID != lastPlanID) {
    planVersionLayers.clear();
    lastPlanID = planID;
    const dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), contextID,
                                         dtpZOLTObjectRef::createPlannedPageObjectRef(planID), contextID, L"", L"");
    const dtpObjectDetail plan = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
    if (dtpDBInterface::isStatusOK(plan) && !plan.pagePlan.planVariants.empty()) {
      // Version object ID to the layers mounted with it.
      VersionLayerMap mounted;
      for (const auto& [layer, entry] : document->getMountedLayerVersionData()) mounted[entry.versionID].insert(layer);
      for (const dtpPlanVariant& variant : plan.pagePlan.planVariants) {
        const auto parent = mounted.find(variant.versionObjectID);
        // Without mounted layers for the variant itself, its price variants get no entry and fall
        // back to the caller's layers.
        if (parent == mounted.end()) continue;
        for (const dtpPlanVariant& price : variant.priceVariants) {
          // A price variant is shown on top of its parent. With the parent mounted on layer Base
          // and the price on layer EUR, both are visible; a price with no layer of its own shows
          // Base alone.
          LayerSet& shown = planVersionLayers[price.versionObjectID];
          const auto own = mounted.find(price.versionObjectID);
          if (own != mounted.end()) shown.insert(own->second.begin(), own->second.end());
          shown.insert(parent->second.begin(), parent->second.end());
        }
      }
    }
  }
  const auto planned = planVersionLayers.find(version);
  documentHelper->setVisibleLayers(planned != planVersionLayers.end() ? planned->second : layers);
}
