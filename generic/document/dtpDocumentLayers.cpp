/*
 * Works out which versions the layers and items of a document belong to, and moves layers or the
 * whole document over to other versions. The per-page map built from the items feeds the layer
 * usage, which folds the pages into one set of versions per layer. When layerAction or
 * relinkDocument needs fresh values, it gathers queries from the items, prefetches them together,
 * and lets the items fill themselves only after dtpLastPrefetchFetched has confirmed the fetch.
 * Both reset the shared dtpUpdateCounts singleton before they change items, and both clear the
 * retrieval cache when a fetch fails.
 */
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemIterator.h"
#include "dtpPrefetchOutcome.h"
#include "dtpQueryHolder.h"
#include "dtpSpaceUsage.h"
#include "dtpUpdateCounts.h"
#include "dtpUpdateOptions.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "indtpZOLTUtils.h"
#include "inZOLTPageFactory.h"

namespace {
const char* const kLayerCategory = "layerAction";
const char* const kRelinkCategory = "relinkDocument";

// The items that lie on a page: frames and groups.
const dtpPageItemIteratorFilter kPageFilter(1, 1, 1, 0, 0, 0, 0, 0, 0, 0);

// What one unversioned item of a page shows, kept until the versions are known.
struct KeptItem {
  std::wstring layer;
  std::set<std::wstring> objectIDs;
  dtpSpaceUsage space;
};

// Layers and object IDs are sets, so repeats collapse, while spaces gains one element per call:
// two items on one layer give one layer but two spaces.
void addTo(dtpPageVersionEntry& entry, const std::wstring& layer, const std::set<std::wstring>& objectIDs,
           const dtpSpaceUsage& space) {
  entry.layers.insert(layer);
  entry.objectIDs.insert(objectIDs.begin(), objectIDs.end());
  entry.spaces.push_back(space);
}
}  // namespace

// Runs in two passes, because an item without versions can only be assigned once the versions of
// the other items on the page are known. The first pass files versioned items directly and keeps
// the rest; the second places the kept ones by layer. Without a helper or an iterator the map is
// empty.
dtpPageVersionMap dtpDocument::getPageVersionMap(int32_t pageIndex) {
  dtpPageVersionMap result;
  if (!fHelper) return result;
  std::unique_ptr<dtpPageItemIterator> iterator(fHelper->createPageItemIteratorForNthPage(kPageFilter, pageIndex));
  if (!iterator) return result;
  const std::wstring notesLayer = indtpZOLTUtils::getZOLTAppDataHolder().getNotesLayerName();
  std::set<std::wstring> versions;
  std::map<std::wstring, std::set<std::wstring>> versionsOnLayer;
  std::vector<KeptItem> kept;
  while (iterator->next()) {
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    const std::wstring layer = item->getLayerName();
    // Items on either notes layer are left out entirely, so they add neither objects nor space nor
    // a version to their layer.
    if (layer == notesLayer || layer == L"ActualNotes") continue;
    const dtpZOLTPageItemDataHolder data = item->getZOLTPageItemData();
    std::set<dtpZOLTObjectRef> objects;
    item->collectObjectRefs(objects);
    std::set<std::wstring> objectIDs;
    for (const dtpZOLTObjectRef& object : objects) objectIDs.insert(object.objectID);
    dtpSpaceUsage space;
    item->getSpaceUsage(space);
    if (data.versions.empty()) {
      kept.push_back({layer, objectIDs, space});
      continue;
    }
    // An item with several versions is entered in full under each of them; with versions A and B
    // its space is listed twice, once per entry.
    for (const std::wstring& version : data.versions) {
      addTo(result[version], layer, objectIDs, space);
      versions.insert(version);
      versionsOnLayer[layer].insert(version);
    }
  }
  if (kept.empty()) return result;
  std::vector<dtpVersionDetail> details;
  // Only versions found on this page are looked up, so a kept item can be matched by mapping only
  // to a version that some other item here carries.
  if (!versions.empty())
    details = dtpVersionInterface::getInstance().getMapping(std::vector<std::wstring>(versions.begin(), versions.end()));
  for (const KeptItem& item : kept) {
    bool matched = false;
    const auto used = versionsOnLayer.find(item.layer);
    // Versioned neighbours on the same layer take precedence over the mappings. If the layer
    // carries A and B, the kept item is added to both.
    if (used != versionsOnLayer.end()) {
      for (const std::wstring& version : used->second) addTo(result[version], item.layer, item.objectIDs, item.space);
      matched = true;
    } else {
      for (const dtpVersionDetail& detail : details) {
        for (const auto& entry : detail.mappings) {
          if (entry.second.documentLayer != item.layer) continue;
          addTo(result[detail.versionObjectID], item.layer, item.objectIDs, item.space);
          matched = true;
          // One hit per version is enough; going on could add the same item twice to a version
          // that maps two entries to this layer.
          break;
        }
      }
      // A single version without any mappings cannot name its layers, so it takes the item
      // whatever layer that lies on. With two versions the choice would be ambiguous and this rule
      // does not apply.
      if (!matched && details.size() == 1 && details.front().mappings.empty()) {
        addTo(result[details.front().versionObjectID], item.layer, item.objectIDs, item.space);
        matched = true;
      }
    }
    // The empty key collects items that no version could claim; getLayerVersionUsage passes over
    // it.
    if (!matched) addTo(result[std::wstring()], item.layer, item.objectIDs, item.space);
  }
  return result;
}

// A firstPage of -1 covers the whole document, another value just that one page index. An index
// outside the document gives an empty result, and so does -1 on a document without pages, since
// from is then 0 and not below pages.
dtpLayerVersionUsage dtpDocument::getLayerVersionUsage(int32_t firstPage) {
  dtpLayerVersionUsage usage;
  if (!fHelper) return usage;
  const int32_t pages = fHelper->getNumPages();
  int32_t from = firstPage;
  int32_t to = firstPage + 1;
  if (firstPage == -1) {
    from = 0;
    to = pages;
  }
  if (from < 0 || from >= pages) return usage;
  for (int32_t page = from; page < to; ++page) {
    for (const auto& [version, entry] : getPageVersionMap(page)) {
      if (version.empty()) continue;
      for (const std::wstring& layer : entry.layers)
        if (!layer.empty()) usage[layer].insert(version);
    }
  }
  return usage;
}

// Returns the owner recorded in the first mapping that leads to the layer, not the version holding
// that mapping. The result then carries the three owner IDs and no mappings.
dtpVersionDetail dtpDocument::findVersionDetail(const std::vector<dtpVersionDetail>& versions,
                                                const std::wstring& layerName) {
  for (const dtpVersionDetail& version : versions) {
    for (const auto& entry : version.mappings) {
      const dtpVersionDetail::Mapping& mapping = entry.second;
      if (mapping.documentLayer != layerName) continue;
      dtpVersionDetail owner;
      owner.versionObjectID = mapping.ownerVersionID;
      owner.contextID = mapping.ownerContextID;
      owner.workspaceID = mapping.ownerWorkspaceID;
      return owner;
    }
  }
  // Same fallback as in getPageVersionMap: a lone version without mappings stands for every layer.
  // Otherwise a default detail tells the caller that nothing matched.
  if (versions.size() == 1 && versions.front().mappings.empty()) return versions.front();
  return dtpVersionDetail();
}

// The result holds the plan IDs of the states the retrieval interface returns, in its order. An
// empty set is answered without a call.
std::vector<std::wstring> dtpDocument::verifyPlansForPublication(const std::set<std::wstring>& planIDs,
                                                                 const dtpZOLTObjectRef& publication) {
  std::vector<std::wstring> reported;
  if (planIDs.empty()) return reported;
  const std::vector<dtpPagePlanState> states = dtpObjectRetrievalInterface::getInstance().checkPlansForPublication(
      publication, std::vector<std::wstring>(planIDs.begin(), planIDs.end()));
  reported.reserve(states.size());
  for (const dtpPagePlanState& state : states) reported.push_back(state.planID);
  return reported;
}

// Moves the items on the mapped layers to their target versions in three steps: collect queries
// and old versions, prefetch, then change the items. The old versions must be noted in the first
// step, before the items are changed, because the document's own version list is rebuilt from them
// at the end.
bool dtpDocument::layerAction(const dtpLayerVersionMap& layerMap, bool flagA, int kind, bool flagC) {
  dtpZOLTDocDataHolder docData = getZOLTDocData();
  const dtpPageItemIteratorFilter filter(1, 1, 1, 1, 0, 0, 1, 1, 0, 0);
  std::set<std::wstring> keptVersions;
  std::map<std::wstring, std::wstring> targets;  // old version -> target version
  dtpQueryHolder queryHolder;
  forEachPageItem(filter, [&](dtpPageItem& item, const dtpPageItemIterator&) {
    if (!item.canModify()) return;
    const dtpZOLTPageItemDataHolder data = item.getZOLTPageItemData();
    const auto layer = layerMap.find(item.getLayerName());
    if (layer == layerMap.end()) {
      // Versions still used on layers outside the map must survive in the document. They are
      // needed only when the document has a version list to rebuild.
      if (!docData.versions.empty()) keptVersions.insert(data.versions.begin(), data.versions.end());
      return;
    }
    item.addLayerActionQueries(queryHolder, layer->second);
    if (!data.versions.empty()) {
      for (const std::wstring& version : data.versions) targets[version] = layer->second.versionID;
    } else if (!data.getVersionID().empty()) {
      targets[data.getVersionID()] = layer->second.versionID;
    }
  });
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  // Values that never came would empty the frames: they and the document's
  // versions stay as they are.
  retrieval.prefetchData(queryHolder.getQueries(), true);
  if (!dtpLastPrefetchFetched()) {
    retrieval.clearCache(false);
    return false;
  }
  // Counts left from an earlier run would make layerActionIteratorItems skip items as already
  // updated.
  dtpUpdateCounts::getInstance().reset();
  // Kind 2 switches off both flagA and flagC, whatever the caller passed.
  const bool result = layerActionIteratorItems(inZOLTPageFactory::createPageItemIterator(filter, this), layerMap,
                                               true, flagA && kind != 2, kind, flagC && kind != 2);
  retrieval.clearCache(false);

  if (!docData.versions.empty()) {
    std::vector<std::wstring> rebuilt;
    // Each old version stays if an unmapped layer still uses it, and its target is added if a
    // mapped layer had it. With the list A, B, where A is on both sorts of layer and moves to C,
    // and B is on no visited item, the result is A, C.
    for (const std::wstring& version : docData.versions) {
      if (keptVersions.count(version)) rebuilt.push_back(version);
      const auto target = targets.find(version);
      if (target != targets.end()) rebuilt.push_back(target->second);
    }
    docData.versions = rebuilt;
    setZOLTDocData(docData);
  }
  return result;
}

// Takes over the iterator and handles each item together with its whole chain of parts. A null
// iterator counts as success, and a failing part turns the result false without stopping the
// others.
bool dtpDocument::layerActionIteratorItems(std::unique_ptr<dtpPageItemIterator> iterator,
                                           const dtpLayerVersionMap& layerMap, bool first, bool second, int kind,
                                           bool third) {
  bool result = true;
  if (!iterator) return result;
  dtpUpdateCounts& counts = dtpUpdateCounts::getInstance();
  while (iterator->next()) {
    std::unique_ptr<dtpPageItem> current(iterator->getCurrentItem());
    // An anchored item of a kind the page items do not know comes as none.
    if (!current) continue;
    const dtpPageItemIDData currentID(current.get());
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kLayerCategory, "Iterator item ID %ls - type %s\n",
                          currentID.toString().c_str(), current->getTypeName().c_str());
    // The item was already handled as part of another item's chain.
    if (counts.isItemUpdated(currentID)) continue;
    const std::vector<dtpPageItemIDData> chain = current->getPageItemDataList();
    // The chain is walked from its last ID to its first, and each part is created anew from its
    // ID.
    for (auto id = chain.rbegin(); id != chain.rend(); ++id) {
      std::unique_ptr<dtpPageItem> part = inZOLTPageFactory::createPageItemFromID(*id);
      if (!part) {
        dtpLogMessage(DTP_SRC, kLogError, "Null item part for %ls", id->toString().c_str());
        result = false;
      } else {
        // A part that cannot be modified is passed over without making the result false.
        if (part->canModify() && !part->layerAction(layerMap, first, second, kind, third)) {
          dtpLogMessage(DTP_SRC, kLogError, "Problem updating part %ls", id->toString().c_str());
          result = false;
        }
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, kLayerCategory, "  processed item ID %ls - type %s\n",
                              id->toString().c_str(), part->getTypeName().c_str());
      }
      // Failed parts are marked too, so they are not tried again when the iterator reaches them.
      counts.addUpdatedItem(*id);
    }
  }
  return result;
}

void dtpDocument::relinkDocument(const std::map<std::wstring, std::wstring>& idMap,
                                 const std::map<std::wstring, std::wstring>& documentArg,
                                 const std::map<std::wstring, std::wstring>& itemArg, bool allIDs,
                                 bool updateValues, bool tryTableContent) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRelinkCategory, "enter\n");
  std::vector<std::wstring> newIDs;
  // Unchanged pairs are looked up only when allIDs is set.
  for (const auto& [oldID, newID] : idMap)
    if (allIDs || oldID != newID) newIDs.push_back(newID);
  dtpRelinkMap relinkMap;
  if (!newIDs.empty()) {
    std::map<std::wstring, dtpVersionDetail> details;
    for (const dtpVersionDetail& detail : dtpVersionInterface::getInstance().getMapping(newIDs))
      details.emplace(detail.versionObjectID, detail);
    // Goes through the full idMap again, not just the pairs selected above. With A to B and B to B
    // and allIDs off, only B is looked up, yet both old IDs get an entry. A new ID without details
    // gets none.
    for (const auto& [oldID, newID] : idMap) {
      const auto detail = details.find(newID);
      if (detail == details.end()) continue;
      dtpRelinkEntry entry;
      entry.versionID = newID;
      entry.versionContextID = detail->second.contextID;
      entry.workspaceID = detail->second.workspaceID;
      for (const auto& mapping : detail->second.mappings) entry.layers.insert(mapping.second.documentLayer);
      relinkMap[oldID] = entry;
    }
  }

  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRelinkCategory, "starting to relink\n");
  dtpUpdateOptions options(true);
  options.forced = false;
  options.dontUpdateValue = !updateValues;
  options.tryTableContent = tryTableContent;
  options.versionChange = allIDs ? 2 : 1;
  dtpUpdateCounts::getInstance().reset();

  forEachPageItem(dtpPageItemIteratorFilter(1, 1, 1, 0, 1, 0, 1, 1, 0, 0),
                  [&](dtpPageItem& item, const dtpPageItemIterator&) {
                    if (item.canModify())
                      item.relinkDocument(itemArg, relinkMap, options);
                    else
                      dtpLogMessage(DTP_SRC, kLogWarning, "Page item cannot be modified - relink is skipping\n");
                  });
  const dtpPageItemIteratorFilter updateFilter(1, 1, 1, 0, 0, 0, 1, 1, 0, 0);
  // Starts as true so that the update pass also runs when no values were requested;
  // options.dontUpdateValue is then set.
  bool fetched = true;
  if (updateValues) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRelinkCategory, "build updateQuery\n");
    dtpQueryHolder queryHolder;
    // Has to follow the relink pass, so that the queries come from items that already point to
    // their new versions.
    forEachPageItem(updateFilter, [&](dtpPageItem& item, const dtpPageItemIterator&) {
      if (item.canModify()) item.addUpdateQueries(queryHolder, options, false);
    });
    dtpObjectRetrievalInterface::getInstance().prefetchData(queryHolder.getQueries(), true);
    fetched = dtpLastPrefetchFetched();
  }
  // Values that never came would empty the relinked frames: they keep theirs.
  if (fetched) {
    forEachPageItem(updateFilter, [&](dtpPageItem& item, const dtpPageItemIterator&) {
      if (item.canModify()) item.update(options);
    });
  } else {
    dtpObjectRetrievalInterface::getInstance().clearCache(false);
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRelinkCategory, "doing document\n");
  // The document itself is relinked even if the fetch failed, since the items have been relinked
  // by then.
  if (fHelper) fHelper->relinkDocument(documentArg, itemArg);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kRelinkCategory, "done\n");
}
