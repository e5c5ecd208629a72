// Where picked-up material of a variant plan goes: layers mounted with the
// wanted version keep their names, layers named after a variant take the
// target variant's name instead, and the rest is prefixed with it.

#include <memory>

#include "dtpDocument.h"
#include "dtpDocumentFunctions.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceData.h"
#include "dtpVariantFlatPlanHandler.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTPageFactory.h"

// Part of the variant plan handler: its entries report under the handler's source file.
#undef DTP_SRC
#define DTP_SRC "generic/placeHandling/dtpVariantFlatPlanHandler.cpp", __LINE__, __func__

namespace {
constexpr const char* kCategory = "dtpVariantPlanHandler";

// A picked-up layer "X - rest" becomes "prefix - rest"; one without the
// separator becomes "prefix - X".
void mapPrefixed(dtpVersionDetail& record, const std::wstring& layer, const std::wstring& prefix) {
  // The last separator decides: with prefix "P", the layer "A - B - Text" becomes "P - Text", not
  // "P - B - Text". In the two calls below, the closing false passes text to put before the layer
  // name, and true passes the complete new name.
  const std::wstring& separator = dtpVariantFlatPlanHandler::kSeparator;
  std::size_t last = layer.rfind(separator);
  if (last == std::wstring::npos)
    dtpVariantFlatPlanHandler::addLayerMappings(record, {layer}, prefix + separator, false);
  else
    dtpVariantFlatPlanHandler::addLayerMappings(record, {layer}, prefix + layer.substr(last), true);
}
}  // namespace

// Returns true only if the list was empty and the lookup gave exactly one record without mappings.
// Callers derive layers just in that case, so front() is valid in all the mapping methods they
// use. A list filled earlier is kept, and mappings that come with the records take precedence over
// derived ones.
bool dtpVariantFlatPlanHandler::fillPickupRecords(dtpPlaceData& placeData) {
  if (!fPickupVersionDetailList.empty()) return false;
  fPickupVersionDetailList = dtpVersionInterface::getInstance().getMapping(placeData.getVersionIDs());
  if (fPickupVersionDetailList.size() == 1 && fPickupVersionDetailList.front().mappings.empty()) return true;
  dtpLogCategoryMessage(DTP_SRC, kLogWarning, kCategory, "Variant mount layer mapping overridden\n");
  return false;
}

void dtpVariantFlatPlanHandler::logPickupRecords() const {
  // Leaves early so that the text of all records is not built when debug output is off.
  if (!dtpLog::getInstance().isEnabled(kLogDebug, kCategory)) return;
  std::wstring text;
  for (const dtpVersionDetail& record : fPickupVersionDetailList) text += record.toString();
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "layout mapping is %ls\n", text.c_str());
}

// Maps the first layer mounted with versionID to its own name, then adds a record for each layer
// mounted with one of that variant's price versions. False means that no layer carries the
// version, and the caller moves on to its next rule.
bool dtpVariantFlatPlanHandler::mapMountedVersionLayers(const dtpLayerVersionMap& mounted,
                                                        const std::wstring& versionID) {
  auto first = mounted.begin();
  while (first != mounted.end() && first->second.versionID != versionID) ++first;
  if (first == mounted.end()) return false;
  addLayerMappings(fPickupVersionDetailList.front(), {first->first}, L"", false);
  for (const dtpPlanVariant& variant : fPagePlan.planVariants) {
    if (variant.versionObjectID != versionID) continue;
    for (const dtpPlanVariant& price : variant.priceVariants)
      for (const auto& [layer, entry] : mounted) {
        if (entry.versionID != price.versionObjectID) continue;
        // Copied from the first record to take over its remaining fields. The mappings must be
        // cleared, since the first record already holds the layer added above. It is a value and
        // not a reference because push_back may move the list's elements.
        dtpVersionDetail record = fPickupVersionDetailList.front();
        record.versionObjectID = price.versionObjectID;
        record.mappings.clear();
        addLayerMappings(record, {layer}, L"", false);
        fPickupVersionDetailList.push_back(record);
      }
  }
  return true;
}

// Maps every layer that starts with the search text, or with prefix if the search text is empty.
// For prefix "Ad" and search text "Base", the layer "Base - Text" is mapped to "Ad - Text";
// without a search text, "Ad - Text" keeps its name.
bool dtpVariantFlatPlanHandler::mapPrefixedLayers(const dtpLayerVersionMap& mounted, const std::wstring& prefix,
                                                  const std::wstring& searchText) {
  const std::wstring& match = searchText.empty() ? prefix : searchText;
  bool matched = false;
  for (const auto& entry : mounted) {
    const std::wstring& layer = entry.first;
    if (layer.compare(0, match.size(), match) != 0) continue;
    matched = true;
    mapPrefixed(fPickupVersionDetailList.front(), layer, prefix);
  }
  return matched;
}

void dtpVariantFlatPlanHandler::mapVariantLayers(dtpDocument* document, const std::wstring& prefix) {
  // Puts the prefix before each of the document's variant layers, whatever is mounted on them,
  // which makes this the last resort.
  addLayerMappings(fPickupVersionDetailList.front(), getVariantLayers(document), prefix + kSeparator, false);
}

// Tries the rules in a fixed order for each version and stops at the first that fits: layers
// mounted with the version, layers named after the target variant, layers mounted with the base,
// layers named after the base, and finally all variant layers.
std::vector<dtpVersionDetail> dtpVariantFlatPlanHandler::getPagePickupVersionMapping(dtpPlaceData& placeData,
                                                                                     dtpDocument* templateDoc) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::getPagePickupVersionMapping");
  if (fillPickupRecords(placeData)) {
    // Without a template document the map is empty, so none of the rules that look at mounted
    // layers can match.
    const dtpLayerVersionMap mounted = templateDoc ? templateDoc->getMountedLayerVersionData() : dtpLayerVersionMap();
    const std::wstring name = getCurrentVariantDisplayName();
    const dtpPlanVariant* base = fBaseVersionID.empty() ? nullptr : findVariant(fBaseVersionID);
    for (const std::wstring& versionID : placeData.getVersionIDs()) {
      // The base may stand in only for the target variant itself. Any other requested version
      // skips both base rules.
      const bool ownVariant = !fBaseVersionID.empty() && versionID == fVariantVersionID;
      if (mapMountedVersionLayers(mounted, versionID)) continue;
      if (mapPrefixedLayers(mounted, name, L"")) continue;
      if (ownVariant && mapMountedVersionLayers(mounted, fBaseVersionID)) continue;
      // If the base is not a variant of this plan, the search text is empty and the search falls
      // back to the target's name, which has already failed above.
      if (ownVariant && mapPrefixedLayers(mounted, name, base ? getVariantDisplayName(*base) : std::wstring()))
        continue;
      mapVariantLayers(templateDoc, name);
    }
  }
  logPickupRecords();
  return fPickupVersionDetailList;
}

// Differs from the page pickup in its fallback: it looks in the template for an item of the
// current object and uses the layers of the version that item is mounted with. A version for which
// no such item is found adds no mapping.
std::vector<dtpVersionDetail> dtpVariantFlatPlanHandler::getPickupVersionMapping(dtpPlaceData& placeData,
                                                                                 dtpDocument* templateDoc) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::getPickupVersionMapping");
  if (fillPickupRecords(placeData)) {
    const dtpLayerVersionMap mounted = templateDoc ? templateDoc->getMountedLayerVersionData() : dtpLayerVersionMap();
    const std::wstring name = getCurrentVariantDisplayName();
    const dtpZOLTObjectRef& object = placeData.getCurrentObjectRef();
    for (const std::wstring& versionID : placeData.getVersionIDs()) {
      if (mapMountedVersionLayers(mounted, versionID) || object.isEmpty()) continue;
      const dtpPageItemIteratorFilter filter(true, true, true, true, true, false, false, false, false, false);
      std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, templateDoc);
      if (!iterator) continue;
      while (iterator->next()) {
        std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
        if (!item) {
          dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Problem with obtaining page item from iterator");
          continue;
        }
        if (!(item->getPlaceDataHolder().O == object)) continue;
        auto layer = mounted.find(item->getLayerName());
        const dtpVersionDetail& pickup = fPickupVersionDetailList.front();
        // An item on a layer not mounted in the record's context and workspace says nothing about
        // this pickup, so the search goes on with the next item.
        if (layer == mounted.end() || layer->second.versionContextID != pickup.contextID ||
            layer->second.workspaceID != pickup.workspaceID)
          continue;
        const std::wstring itemVersion = layer->second.versionID;
        // All layers of the found version are mapped, not just the item's own, so that content
        // belonging to it on other layers comes along.
        for (const auto& [name2, entry] : mounted)
          if (entry.versionID == itemVersion) mapPrefixed(fPickupVersionDetailList.front(), name2, name);
        // The first suitable item settles the version; later items of the same object are not
        // looked at.
        break;
      }
    }
  }
  logPickupRecords();
  return fPickupVersionDetailList;
}

// Depends on the records made by one of the mapping methods, so it must be called after them. An
// item is taken if any record maps its layer.
bool dtpVariantFlatPlanHandler::includeItemInLayoutPickup(dtpPageItem* item) {
  if (fPickupVersionDetailList.empty()) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Invalid fPickupVersionDetailList size %d\n",
                          int(fPickupVersionDetailList.size()));
    return false;
  }
  const std::wstring layer = item->getLayerName();
  for (const dtpVersionDetail& record : fPickupVersionDetailList)
    if (record.mappings.count(layer)) return true;
  return false;
}

void dtpVariantFlatPlanHandler::getLayoutPickupLayers(std::set<std::wstring>& layers,
                                                      std::map<std::wstring, std::set<std::wstring>>& layerMap,
                                                      std::map<std::wstring, dtpVersionDetail>& layerVersions,
                                                      std::map<std::wstring, std::set<std::wstring>>& layerVersionIDs) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::getLayoutPickupLayers");
  for (const dtpVersionDetail& record : fPickupVersionDetailList)
    for (const auto& [layer, mapping] : record.mappings) {
      layers.insert(layer);
      // Built once from all records and not per layer. A map that already has entries when passed
      // in is left as it is.
      if (layerMap.empty()) layerMap = buildLayerMap(fPickupVersionDetailList, {});
      dtpVersionDetail owner;
      owner.versionObjectID = mapping.ownerVersionID;
      owner.contextID = mapping.ownerContextID;
      owner.workspaceID = mapping.ownerWorkspaceID;
      // If two records map the same layer, the owner from the later record stays, while the set
      // below gathers the version IDs of both.
      layerVersions[layer] = owner;
      layerVersionIDs[layer].insert(record.versionObjectID);
    }
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
