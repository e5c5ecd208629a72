/*
 * Refreshes page items with server values, either for a whole document by options or for listed
 * ranges, and keeps version records and frame IDs consistent. A full update walks the items twice:
 * once to gather queries for a single prefetch, once to apply the values. The list route compares
 * stored and fetched values first and hands back a map, which the apply method takes later. Both
 * updating routes share the process-wide update counts, reset per run, so that a frame reached
 * through several members of its chain is handled once. Tag and frame ID upkeep work on stored
 * records without fetching.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dtpDocument.h"
#include "dtpFrameUpdateData.h"
#include "dtpFrameUpdateDataManipulator.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPrefetchOutcome.h"
#include "dtpQueryHolder.h"
#include "dtpUpdateCounts.h"
#include "dtpUpdateOptions.h"
#include "inZOLTPageFactory.h"

bool dtpDocument::update(const dtpUpdateOptions& options) {
  const dtpPageItemIteratorFilter filter = getUpdateIteratorFilter(options, false);
  dtpQueryHolder queryHolder;
  if (std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, this)) {
    while (iterator->next()) {
      // The iterator hands over a new wrapper on each step, so it is owned here and freed before
      // the next step.
      std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
      if (item && item->canModify()) item->addUpdateQueries(queryHolder, options, false);
    }
  }
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  // An object whose fetch failed is no object without values: the frames stay
  // as they are rather than being emptied.
  retrieval.prefetchData(queryHolder.getQueries(), true);
  // This reports on the latest prefetch, so no other fetch may come between the two calls.
  if (!dtpLastPrefetchFetched()) {
    // The cache is emptied on failure too, so that values from a partial fetch cannot serve a
    // later run.
    retrieval.clearCache(false);
    return false;
  }

  dtpUpdateCounts& counts = dtpUpdateCounts::getInstance();
  // Without the reset, frames updated in an earlier run would count as done and be skipped.
  counts.reset();
  // The first iterator has been used up by the query pass; the same filter makes the second pass
  // visit the same kinds of item.
  const bool result = updateIteratorItems(inZOLTPageFactory::createPageItemIterator(filter, this), options);
  counts.logUpdates(options.displayUpdateCount);
  retrieval.clearCache(false);
  return result;
}

// For a whole document, groups are visited as items and not entered. For text it depends on
// templateSection: when set, groups are visited as such; when not, they are passed through and
// their members visited instead. The two flags are therefore opposites in each case.
dtpPageItemIteratorFilter dtpDocument::getUpdateIteratorFilter(const dtpUpdateOptions& options, bool forText) {
  const bool anyAsset = options.allAsset || !options.assetSet.empty();
  dtpPageItemIteratorFilter filter;
  // Asset options select text frames as well as asset frames.
  filter.textFrames = options.allAttr || options.allTable || anyAsset || !options.attribSet.empty() ||
                      !options.tableSet.empty() || options.repeatArea || options.templateSection ||
                      options.forcedAttribGroups;
  filter.assetFrames = anyAsset || options.templateSection;
  filter.groups = forText ? options.templateSection : true;
  filter.tables = true;
  filter.enterGroups = forText ? !options.templateSection : false;
  filter.layerTest = false;
  filter.wholeTables = true;
  filter.masterSpreads = true;
  filter.allInlineItems = false;
  filter.directMembers = false;
  return filter;
}

bool dtpDocument::updateIteratorItems(std::unique_ptr<dtpPageItemIterator> iterator,
                                      const dtpUpdateOptions& options) {
  bool result = true;
  // No iterator means nothing to update, which counts as success.
  if (!iterator) return result;
  dtpUpdateCounts& counts = dtpUpdateCounts::getInstance();
  while (iterator->next()) {
    std::unique_ptr<dtpPageItem> current(iterator->getCurrentItem());
    // For a chain A, B, C, meeting A updates C, B and A. When the walk then reaches B and C, their
    // recorded IDs make it pass on.
    if (!current || counts.isItemUpdated(dtpPageItemIDData(current.get()))) continue;
    const std::vector<dtpPageItemIDData> chain = current->getPageItemDataList();
    // Chained frames go from the last to the first, so the first frame's text
    // positions stay valid until it is updated itself.
    for (auto id = chain.rbegin(); id != chain.rend(); ++id) {
      // A part that cannot be created from its ID makes the result false, but a part that cannot
      // be modified is passed over without failing. Neither stops the rest of the chain.
      std::unique_ptr<dtpPageItem> part = inZOLTPageFactory::createPageItemFromID(*id);
      if (!part) {
        dtpLogMessage(DTP_SRC, kLogError, "Null item part for %ls", id->toString().c_str());
        result = false;
      } else if (part->canModify() && !part->update(options)) {
        dtpLogMessage(DTP_SRC, kLogError, "Problem updating part %ls", id->toString().c_str());
        result = false;
      }
      // Recorded after a failure as well, so the same part is not tried again through another
      // member of the chain.
      counts.addUpdatedItem(*id);
    }
  }
  return result;
}

dtpFrameUpdateMap dtpDocument::getFrameUpdateData(bool writeback, bool* fetched) {
  // An empty map with fetched true means that nothing needs updating; with fetched false, the
  // comparison could not be made.
  if (fetched) *fetched = true;
  dtpFrameUpdateMap updates;
  dtpQueryHolder queryHolder;
  forEachPageItem(dtpPageItemIteratorFilter(1, 1, 1, 1, 0, 0, 1, 1, 0, 0),
                  [&](dtpPageItem& item, const dtpPageItemIterator&) {
                    // One call fills both sides: the item's own values go into the map and the
                    // queries for their counterparts into the holder.
                    item.addFrameUpdateData(updates, queryHolder, writeback);
                  });
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  if (!updates.empty()) {
    // Compared with values that never came, every frame would be listed as
    // changed, and write-back would offer them all: nothing is listed.
    retrieval.prefetchData(queryHolder.getQueries(), !writeback);
    if (dtpLastPrefetchFetched()) {
      removeUnchangedFrameUpdates(updates, writeback);
    } else {
      updates.clear();
      if (fetched) *fetched = false;
    }
  }
  if (writeback) retrieval.clearCache(true);
  return updates;
}

// Asks the items for update data only to collect the queries; the returned records are dropped and
// nothing is fetched.
std::vector<dtpObjectDetailRequest> dtpDocument::getFrameUpdateQueries() {
  dtpQueryHolder queryHolder;
  forEachPageItem(dtpPageItemIteratorFilter(1, 1, 0, 1, 1, 1, 1, 0, 0, 0),
                  [&](dtpPageItem& item, const dtpPageItemIterator&) { item.getUpdateData(queryHolder, false); });
  return queryHolder.getQueries();
}

namespace {
// Frame IDs belong to the frames and groups that lie on a page.
const dtpPageItemIteratorFilter kFrameIDFilter(1, 1, 1, 0, 0, 0, 0, 0, 0, 0);

// Sorted by start; a later item removes every earlier one it overlaps.
std::vector<dtpFrameUpdateItem> withoutOverlaps(const dtpFrameUpdateData& data) {
  std::vector<dtpFrameUpdateItem> items;
  for (const auto& entry : data.items) items.insert(items.end(), entry.second.begin(), entry.second.end());
  // A stable sort keeps items with equal starts in map order, so of two that overlap the later one
  // in that order survives.
  std::stable_sort(items.begin(), items.end(),
                   [](const dtpFrameUpdateItem& a, const dtpFrameUpdateItem& b) { return a.start < b.start; });
  bool removed = true;
  while (removed) {
    removed = false;
    // Works from the last item backwards and starts afresh after a removal. For 0-10, 5-12 and
    // 20-30, the last overlaps nothing, 5-12 then removes 0-10, and a second round finds no more
    // overlaps, which leaves 5-12 and 20-30.
    for (std::size_t last = items.size(); last-- > 0 && !removed;) {
      // By value: the erases below move the elements.
      const auto winnerStart = items[last].start;
      const auto winnerEnd = items[last].end;
      for (std::size_t earlier = last; earlier-- > 0;) {
        // Ranges that only touch are both kept: 0-5 ends where 5-9 starts, and 5 is not greater
        // than 5.
        if (items[earlier].start < winnerEnd && items[earlier].end > winnerStart) {
          // An erase moves only the elements behind this position, so the inner loop can go on
          // downwards with its index.
          items.erase(items.begin() + static_cast<std::ptrdiff_t>(earlier));
          removed = true;
          --last;
        }
      }
    }
  }
  return items;
}

// Translates one listed change into update options limited to its text range. A table without
// allValues sets just allTable; with allValues it sets allAttr, allAsset and tryTableContent, and
// leaves allTable off.
dtpUpdateOptions optionsFor(const dtpFrameUpdateItem& item) {
  dtpUpdateOptions options;
  const bool content = item.allValues;
  if (item.kind == dtpFrameUpdateItem::kAttribute || item.kind == dtpFrameUpdateItem::kCondRef) {
    options.allAttr = true;
    options.allAsset = content;
    options.allTable = false;
  } else {
    options.allAttr = content;
    options.allTable = !content && item.kind == dtpFrameUpdateItem::kTable;
    options.allAsset = item.kind == dtpFrameUpdateItem::kAsset || content;
  }
  options.tryTableContent = content;
  options.templateSection = item.kind == dtpFrameUpdateItem::kTemplateSection;
  options.repeatArea = item.kind == dtpFrameUpdateItem::kRepeatArea;
  options.forcedAttribGroups = item.kind == dtpFrameUpdateItem::kAttributeGroup;
  options.rangeStart = item.start;
  options.rangeEnd = item.end;
  return options;
}
}  // namespace

// Applies the listed changes chain by chain and stops at the first frame that fails, leaving later
// frames untouched. Frames that no longer exist or cannot be modified are skipped and do not count
// as failures.
bool dtpDocument::applyFrameUpdateData(const dtpFrameUpdateMap& updates) {
  dtpUpdateCounts& counts = dtpUpdateCounts::getInstance();
  counts.reset();
  bool result = true;
  for (auto entry = updates.begin(); entry != updates.end() && result; ++entry) {
    if (entry->second.items.empty()) continue;
    std::unique_ptr<dtpPageItem> keyItem = inZOLTPageFactory::createPageItemFromID(entry->first);
    if (!keyItem || !keyItem->canModify()) continue;
    const std::vector<dtpPageItemIDData> chain = keyItem->getPageItemDataList();
    for (auto id = chain.rbegin(); id != chain.rend() && result; ++id) {
      if (counts.isItemUpdated(*id)) continue;
      // Marked before the lookup, so chain members without a record are also done and are not
      // looked at again through another key.
      counts.addUpdatedItem(*id);
      const auto data = updates.find(*id);
      if (data == updates.end()) continue;
      std::unique_ptr<dtpPageItem> part = inZOLTPageFactory::createPageItemFromID(*id);
      for (const dtpFrameUpdateItem& item : withoutOverlaps(data->second)) {
        // Coverage is read before the update, which may change the text. A range that is not
        // covered still gets its update but turns the result false; the other items of this frame
        // are still applied before the loops end.
        const bool covered = part->coversTextRange(item.start, item.end);
        if (!part->update(optionsFor(item)) || !covered) result = false;
      }
    }
  }
  dtpObjectRetrievalInterface::getInstance().clearCache(false);
  return result;
}

void dtpDocument::tidyTags() {
  if (!fHelper) {
    dtpLogMessage(DTP_SRC, kLogError, "Document helper is null");
    return;
  }
  fHelper->tidyTags();
  dtpZOLTDocDataHolder data = getZOLTDocData();
  const int32_t kind = data.DL;
  // Documents of these kinds keep no versions: items and document record are both cleared. For
  // other kinds the document's list is dropped only once no item carries a version.
  if (kind == 1 || kind == 4 || kind == 6 || kind == 7) {
    forEachPageItem(dtpPageItemIteratorFilter(1, 1, 1, 1, 1, 1, 1, 1, 0, 0),
                    [](dtpPageItem& item, const dtpPageItemIterator&) { item.eraseVersionInformation(); });
    if (!data.versions.empty()) {
      data.versions.clear();
      setZOLTDocData(data);
    }
    return;
  }
  if (data.versions.empty()) return;
  const dtpPageItemIteratorFilter filter(1, 1, 0, 1, 1, 0, 1, 0, 0, 0);
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, this);
  if (!iterator) {
    dtpLogMessage(DTP_SRC, kLogError, "Page item iterator creation failed.");
  } else {
    while (iterator->next()) {
      std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
      if (!item) {
        dtpLogMessage(DTP_SRC, kLogError, "Didn't get page item from iterator.");
        continue;
      }
      // One item with versions is enough to keep the whole list, so the walk ends here.
      if (!item->getZOLTPageItemData().versions.empty()) {
        dtpLogMessage(DTP_SRC, kLogInfo, "Item found with versions applied - not clearing drop version list");
        return;
      }
    }
  }
  data.versions.clear();
  setZOLTDocData(data);
}

// Tells whether the ID is free on the item's page. An empty ID is refused, and the item's own
// current ID is allowed because the item is left out of the comparison.
bool dtpDocument::canSetFrameID(const dtpPageItem* item, const std::wstring& frameID) {
  if (!item || !fHelper || !item->getPageItemHelper()) {
    dtpErrorAlert(DTP_SRC, "Document problem for canSetFrameID");
    return false;
  }
  if (frameID.empty()) return false;
  std::unique_ptr<dtpPageItemIterator> iterator(
      fHelper->createPageItemIteratorForNthPage(kFrameIDFilter, item->getPageItemHelper()->getPageIndex()));
  if (!iterator) {
    dtpErrorAlert(DTP_SRC, "iterator problem for canSetFrameID");
    return false;
  }
  while (iterator->next()) {
    std::unique_ptr<dtpPageItem> other(iterator->getCurrentItem());
    if (!other->isSameItem(item) && other->getZOLTPageItemData().FID == frameID) return false;
  }
  return true;
}

namespace {
using FrameIDMap = std::map<std::wstring, std::wstring>;  // FID -> owner's page-item ID text

void makeUniqueFrameID(dtpPageItem& item, const std::wstring& base, FrameIDMap& owners) {
  std::wstring frameID = base;
  // With F and F-1 taken, the loop tries F, then F-1, and settles on F-2.
  for (int n = 1; owners.count(frameID); ++n) frameID = base + L"-" + std::to_wstring(n);
  dtpZOLTPageItemDataHolder data = item.getZOLTPageItemData();
  data.FID = frameID;
  item.setZOLTPageItemData(data);
  // Registering the new ID at once keeps the next item on the page from receiving the same one.
  owners[frameID] = dtpPageItemIDData(&item).toString();
}
}  // namespace

// Gives each visited item an ID that is unique on its page. True means that a duplicate was
// renamed; filling in a missing ID alone does not count as a change.
bool dtpDocument::ensureUniqueFrameIDs() {
  if (!fHelper) {
    dtpErrorAlert(DTP_SRC, "Document problem for ensureUniqueFrameIDs");
    return false;
  }
  const int32_t pages = fHelper->getNumPages();
  if (pages <= 0) return false;
  bool changed = false;
  const dtpPageItemIteratorFilter& filter = kFrameIDFilter;
  for (int32_t page = 0; page < pages; ++page) {
    // A new map per page: the same ID may occur on two pages, in line with canSetFrameID.
    FrameIDMap owners;
    std::unique_ptr<dtpPageItemIterator> first(fHelper->createPageItemIteratorForNthPage(filter, page));
    if (!first) {
      dtpErrorAlert(DTP_SRC, "iterator problem for ensureUniqueFrameIDs");
      return false;
    }
    while (first->next()) {
      std::unique_ptr<dtpPageItem> item(first->getCurrentItem());
      const std::wstring& frameID = item->getZOLTPageItemData().FID;
      // emplace keeps an existing entry, so the first item with an ID becomes its owner. This pass
      // must finish before any ID is assigned, or a new one could clash with an ID found further
      // on.
      if (!frameID.empty()) owners.emplace(frameID, dtpPageItemIDData(item.get()).toString());
    }
    std::unique_ptr<dtpPageItemIterator> second(fHelper->createPageItemIteratorForNthPage(filter, page));
    if (!second) {
      dtpErrorAlert(DTP_SRC, "iterator problem for ensureUniqueFrameIDs");
      return false;
    }
    while (second->next()) {
      std::unique_ptr<dtpPageItem> item(second->getCurrentItem());
      const std::wstring frameID = item->getZOLTPageItemData().FID;
      const std::wstring itemID = dtpPageItemIDData(item.get()).toString();
      if (frameID.empty()) {
        makeUniqueFrameID(*item, itemID, owners);
        continue;
      }
      const auto owner = owners.find(frameID);
      if (owner == owners.end()) {
        dtpErrorAlert(DTP_SRC, "Should not be possible - item not found in map");
      } else if (owner->second != itemID) {
        // Of three items with ID 7, the first keeps it and the others become 7-1 and 7-2, provided
        // these are free.
        makeUniqueFrameID(*item, frameID, owners);
        changed = true;
      }
    }
  }
  return changed;
}
