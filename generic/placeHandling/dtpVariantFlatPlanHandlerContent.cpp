// Content shared between variants of a planned page: copied from the variant
// already in the document onto layers named after the target variant, removed
// again, and the cells of a plan with markets mounted one by one.

#include <algorithm>
#include <memory>

#include "dtpDocument.h"
#include "dtpFlatPlanHandler.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpUpdateCounts.h"
#include "dtpVariantFlatPlanHandler.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTObjectRef.h"
#include "inZOLTPageFactory.h"

// Part of the variant plan handler: its entries report under the handler's source file.
#undef DTP_SRC
// The macro expands to three arguments, so one DTP_SRC at the head of a log or alert call fills in
// path, line and function. __LINE__ and __func__ are resolved where the macro is used, while the
// path is fixed by the text here.
#define DTP_SRC "generic/placeHandling/dtpVariantFlatPlanHandler.cpp", __LINE__, __func__

namespace {

// The variant plan handler's own category.
const char* const kCategory = "dtpVariantPlanHandler";

// The version is entered twice, as the entry's main versionID and as the sole member of
// versionIDs, so code that reads either one finds the same owner.
dtpLayerVersion layerVersionOf(const dtpVersionDetail& record) {
  dtpLayerVersion entry;
  entry.versionID = record.versionObjectID;
  entry.versionContextID = record.contextID;
  entry.workspaceID = record.workspaceID;
  entry.versionIDs.insert(record.versionObjectID);
  return entry;
}

// The plan as mounted for one variant alone.
dtpObjectDetail planForVariant(const dtpObjectDetail& plan, const std::wstring& versionID) {
  // Works on a copy because the handler's own plan must keep its full version list. The list is
  // replaced, not extended: a plan for versions A, B and C mounted for B carries just B.
  dtpObjectDetail copy = plan;
  copy.pagePlan.versionObjectIDList = {versionID};
  return copy;
}

}  // namespace

// Holds references, so the handler and the document must outlive the context. One context serves
// one operation: the source version, its layers, the cell classes, the layer maps and ok are
// filled step by step and read by later steps. The usual order is getVersionLayers, classifyCells,
// then copying or removing.
dtpVariantFlatPlanHandler::ContentContext::ContentContext(dtpVariantFlatPlanHandler& handler, dtpDocument& document)
    : handler(handler), document(document) {}

// Yields an empty name when the version is not among the plan's variants. copyLayers takes an
// empty name as a reason to return before it touches any layer.
std::wstring dtpVariantFlatPlanHandler::ContentContext::sourceDisplayName(const std::wstring& versionID) const {
  const dtpPlanVariant* variant = handler.findVariant(versionID);
  return variant ? getVariantDisplayName(*variant) : std::wstring();
}

// Collects the layers on which this plan's items are linked to versionID. The return value is the
// success signal: versionID itself, or an empty string when versionID is the target variant, which
// cannot be its own source. A non-empty result does not promise that a layer was found, and on the
// early return the passed set keeps its old content.
std::wstring dtpVariantFlatPlanHandler::ContentContext::getVersionLayers(const std::wstring& versionID,
                                                                         std::set<std::wstring>& layers) {
  if (versionID == handler.getVariantVersionID()) return std::wstring();
  layers.clear();
  const std::wstring& planID = handler.getPlan().objectRef.objectID;
  const std::wstring furniture = dtpZOLTObjectRef::createFurnitureObjectRef().objectTypeID;
  const std::wstring planNote = dtpZOLTObjectRef::createPlanNoteObjectRef(L"").objectTypeID;
  const dtpPageItemIteratorFilter filter(true, true, false, true, true, false, false, false, false, false);
  document.forEachPageItem(filter, [&](dtpPageItem& item, const dtpPageItemIterator&) {
    if (!item.getPageItemHelper()) return;
    const dtpZOLTPlaceDataHolder record = item.getPlaceDataHolder();
    if (record.PL != planID) return;
    const std::wstring& type = record.O.objectTypeID;
    // Furniture and plan notes can carry the plan's ID too. They are left out so that a layer
    // holding nothing else does not count as a layer with content to copy.
    if (type == furniture || type == planNote) return;
    const dtpZOLTPageItemDataHolder& link = item.getZOLTPageItemData();
    // Tests membership in the item's version links, so an item linked to several versions marks
    // its layer for each of them.
    if (link.versions.count(versionID)) layers.insert(item.getLayerName());
  });
  return versionID;
}

// Sorts cells by the version filters of their mounts. With source S and target T, a filter {S}
// makes the cell source-only; {T}, or {S, T} on a mount that is no template, makes it a variant
// cell. An empty filter, or {S, T} on a template mount, leaves it in neither group, which means
// its content can be copied from the source. A cell with several mounts may end up in both groups.
void dtpVariantFlatPlanHandler::ContentContext::classifyCells(const std::wstring& sourceVersionID) {
  variantCells.clear();
  sourceOnlyCells.clear();
  const std::wstring& target = handler.getVariantVersionID();
  const std::vector<dtpPageCell>& cells = handler.getPagePlan().cells;
  for (std::size_t i = 0; i < cells.size(); ++i)
    for (const dtpCellMount& mount : cells[i].mounts) {
      const auto& filter = mount.filterVersionObjectIDList;
      if (filter.empty()) continue;
      const bool source = std::find(filter.begin(), filter.end(), sourceVersionID) != filter.end();
      const bool variant = std::find(filter.begin(), filter.end(), target) != filter.end();
      if (source && !variant)
        sourceOnlyCells.insert(cells[i].cellID);
      else if ((source && variant && !mount.isTemplate) || (!source && variant))
        variantCells[cells[i].cellID] = int32_t(i);
    }
}

// Appends the source layer's items that may be copied to items and passes their ownership to the
// caller, who hands them to copyCollectedItems. The target layer is checked on the same walk, and
// a foreign version found there sets ok to false.
void dtpVariantFlatPlanHandler::ContentContext::processLayerItems(const std::wstring& targetLayer,
                                                                  const std::wstring& sourceLayer,
                                                                  std::vector<dtpPageItem*>& items,
                                                                  const std::wstring& cellID,
                                                                  const std::wstring& versionID) {
  // Narrows the visible layers to this pair for the walk below, which treats each item not on the
  // target layer as source material without comparing its layer name. copyLayers sets the visible
  // layers again once the copying is over.
  document.getDocumentHelper()->setVisibleLayers({sourceLayer, targetLayer});
  const std::wstring& planID = handler.getPlan().objectRef.objectID;
  const dtpPageItemIteratorFilter filter(true, true, true, false, false, true, false, false, false, false);
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, &document);
  while (iterator && iterator->next()) {
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    if (!item->getPageItemHelper()) continue;
    if (item->getLayerName() == targetLayer) {
      const std::wstring version = item->getZOLTPageItemData().getVersionID();
      // An item without a version is tolerated on the target layer, as is one of the expected
      // version. Any other version means the layer belongs to different content, and copying onto
      // it would mix the two.
      if (!version.empty() && version != versionID) {
        dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLayerMismatchKey");
        ok = false;
        // Items gathered so far stay in the vector. copyCollectedItems sees ok as false and frees
        // them without copying.
        return;
      }
      continue;
    }
    const dtpZOLTPlaceDataHolder record = item->getPlaceDataHolder();
    // Source-only cells have no place in the target variant, and variant cells are mounted from
    // the plan instead. Copying either would bring in content the target does not want or would
    // get twice.
    if (record.PL != planID || sourceOnlyCells.count(record.CID) || variantCells.count(record.CID)) continue;
    // An empty cellID stands for the whole plan; otherwise just the one cell is taken.
    if (!cellID.empty() && cellID != record.CID) continue;
    // From here on the raw pointer in the vector is the sole owner, as the unique_ptr no longer
    // deletes the item.
    items.push_back(item.release());
  }
}

// Takes over the collected items and leaves the vector empty on both paths. It reads layerMap and
// layerVersions, so both must describe the layers of these items before the call.
void dtpVariantFlatPlanHandler::ContentContext::copyCollectedItems(std::vector<dtpPageItem*>& items) {
  dtpDocumentHelper* helper = document.getDocumentHelper();
  // After a failed layer or a version mismatch nothing is copied, but the item objects still have
  // to be freed here.
  if (!ok) {
    for (dtpPageItem* item : items) delete item;
    items.clear();
    return;
  }
  while (!items.empty()) {
    // copyToDestination works on one page at a time, so the items are split by page. Items on
    // pages 3, 5, 3 give a first batch with both items of page 3 and a second with page 5. The
    // front item is in its own batch, so the list shrinks on every round and the loop ends.
    const int32_t page = items.front()->getPageItemHelper()->getPageIndex();
    std::set<dtpPageItem*> batch;
    std::vector<dtpPageItem*> rest;
    for (dtpPageItem* item : items) {
      if (item->getPageItemHelper()->getPageIndex() == page)
        batch.insert(item);
      else
        rest.push_back(item);
    }
    items.swap(rest);
    std::vector<dtpPageItem*> copies;
    // The same helper is source and destination: the copies stay in this document and on the same
    // page, and layerMap alone decides on which layer they land.
    helper->copyToDestination(page, batch, helper, layerMap, copies, 0, 0);
    // Frees the wrapper objects, not the frames in the document; taking a frame off the page is
    // done with destroy(), as in removeVariantItems.
    for (dtpPageItem* item : batch) delete item;
    dtpUpdateCounts::getInstance().reset();
    for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
      (*copy)->layerAction(layerVersions, false, true, 1, false);
      if ((*copy)->getTextHelper()) {
        const dtpPageItemIteratorFilter tables(false, false, false, true, false, false, false, false, false, false);
        // Items nested in a copied text frame are items of their own, so they need the same
        // layerAction call to be assigned to the target version along with their frame.
        std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(tables, *copy);
        while (children && children->next()) {
          std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
          child->layerAction(layerVersions, false, true, 1, false);
        }
      }
      delete *copy;
    }
  }
}

// Runs in three stages: pair each source layer with a target layer and collect the items, copy
// them, then do the same for the price variants. With allLayers false, a layer takes part only if
// its name contains sourceName. Nothing happens when either display name is empty, since no target
// layer name could be formed.
void dtpVariantFlatPlanHandler::ContentContext::copyLayers(const std::wstring& sourceName,
                                                           const std::set<std::wstring>& layers, bool allLayers,
                                                           const std::wstring& cellID, bool fromSource) {
  const std::wstring targetName = handler.getCurrentVariantDisplayName();
  dtpDocumentHelper* helper = document.getDocumentHelper();
  if (sourceName.empty() || targetName.empty()) return;
  const dtpVersionDetail record = dtpVersionInterface::getInstance().getVersionDetail(handler.getVariantVersionID());
  // Both sets are read before the first call to processLayerItems changes the visibility. New
  // layers are added to them by hand, so a layer made here is found again and ends up visible.
  std::set<std::wstring> all = helper->getLayers(false);
  std::set<std::wstring> visible = helper->getLayers(true);
  ok = true;
  std::vector<dtpPageItem*> shared;
  for (const std::wstring& layer : layers) {
    if (!ok) break;
    if (!allLayers && layer.find(sourceName) == std::wstring::npos) continue;
    const std::wstring target = replaceVariantInLayerName(layer, sourceName, targetName);
    if (!all.count(target)) {
      if (helper->createLayer(target)) {
        all.insert(target);
        visible.insert(target);
      } else {
        // The layer is still mapped and scanned in this round, but the loop stops at the next one
        // and copyCollectedItems then drops what was collected.
        ok = false;
      }
    }
    layerMap[layer].insert(target);
    layerVersions[target] = layerVersionOf(record);
    processLayerItems(target, layer, shared, cellID, handler.getVariantVersionID());
  }
  // Copying waits until all layers have been scanned, so the walk and its version check do not
  // meet copies made in the same run.
  copyCollectedItems(shared);
  // A false ok carries over into this step, whose collected items are then freed instead of
  // copied.
  copyPriceVariantContent(cellID, visible, fromSource);
  helper->setVisibleLayers(visible);
}

// Needs sourceVersion, sourceLayers and the cell classes to be set. The layers were found through
// the version links of their items, so all of them are used, whatever their names.
void dtpVariantFlatPlanHandler::ContentContext::copyCellContent(const std::wstring& cellID) {
  copyLayers(sourceDisplayName(sourceVersion), sourceLayers, true, cellID, true);
}

void dtpVariantFlatPlanHandler::ContentContext::copySiblingCellContent(const std::wstring& siblingVersionID,
                                                                       const std::wstring& cellID) {
  // Unlike the copy from the base, this one passes false for allLayers: a sibling's layer is used
  // only if the sibling's display name occurs in the layer's name.
  copyLayers(sourceDisplayName(siblingVersionID), siblingLayers, false, cellID, false);
}

// The first price variant of the source is the pattern for every price variant of the target. If
// the source has prices P1 and P2 and the target Q1 and Q2, the layers of P1 are copied once for
// Q1 and once for Q2, and P2 is not used.
void dtpVariantFlatPlanHandler::ContentContext::copyPriceVariantContent(const std::wstring& cellID,
                                                                        std::set<std::wstring>& visibleLayers,
                                                                        bool fromSource) {
  const dtpPlanVariant* source = handler.findVariant(fromSource ? sourceVersion : siblingVersion);
  if (!source || source->priceVariants.empty()) return;
  const std::wstring sourcePrice = getVariantDisplayName(source->priceVariants.front());
  const dtpPlanVariant* own = handler.findVariant(handler.getVariantVersionID());
  dtpDocumentHelper* helper = document.getDocumentHelper();
  if (sourcePrice.empty() || !own) return;
  for (const dtpPlanVariant& price : own->priceVariants) {
    const std::wstring priceName = getVariantDisplayName(price);
    if (priceName.empty()) continue;
    const dtpVersionDetail record = dtpVersionInterface::getInstance().getVersionDetail(price.versionObjectID);
    // Read afresh for each price, so layers made in the round before are known. The loop runs over
    // this fixed snapshot while new names go into the second set.
    const std::set<std::wstring> snapshot = helper->getLayers(false);
    std::set<std::wstring> layers = snapshot;
    // Both maps must start empty for each price. If the mapping of a P1 layer to Q1 were kept, the
    // round for Q2 would send the same items to both layers and Q1 would receive them twice.
    layerVersions.clear();
    layerMap.clear();
    std::vector<dtpPageItem*> priced;
    for (const std::wstring& layer : snapshot) {
      // The price name has to stand at the very start of the layer name; a match further inside
      // does not count.
      if (layer.compare(0, sourcePrice.size(), sourcePrice) != 0) continue;
      const std::wstring target = replaceVariantInLayerName(layer, sourcePrice, priceName);
      // A price layer that cannot be made leaves the result as it is.
      if (!layers.count(target) && helper->createLayer(target)) {
        layers.insert(target);
        visibleLayers.insert(target);
      }
      layerMap[layer].insert(target);
      layerVersions[target] = layerVersionOf(record);
      processLayerItems(target, layer, priced, cellID, price.versionObjectID);
    }
    copyCollectedItems(priced);
  }
}

// The target's price variants count as the target itself, so removing its items also takes the
// priced copies made by copyPriceVariantContent.
bool dtpVariantFlatPlanHandler::ContentContext::isVariantVersion(const std::wstring& versionID) const {
  if (versionID == handler.getVariantVersionID()) return true;
  const dtpPlanVariant* own = handler.findVariant(handler.getVariantVersionID());
  if (!own) return false;
  for (const dtpPlanVariant& price : own->priceVariants)
    if (price.versionObjectID == versionID) return true;
  return false;
}

// Removes this plan's items that belong to the target variant or its prices. An empty
// includedCells means no restriction, while excludedCells wins over it. The result is true even if
// no item matched; false means that no iterator could be created.
bool dtpVariantFlatPlanHandler::ContentContext::removeVariantItems(const std::set<std::wstring>& excludedCells,
                                                                   const std::set<std::wstring>& includedCells) {
  const std::wstring& planID = handler.getPlan().objectRef.objectID;
  const dtpPageItemIteratorFilter filter(true, true, true, false, false, false, false, false, false, false);
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, &document);
  if (!iterator) return false;
  std::vector<std::unique_ptr<dtpPageItem>> doomed;
  while (iterator->next()) {
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    if (!item->getPageItemHelper()) continue;
    if (!isVariantVersion(item->getZOLTPageItemData().getVersionID())) continue;
    const dtpZOLTPlaceDataHolder record = item->getPlaceDataHolder();
    if (record.PL != planID || excludedCells.count(record.CID)) continue;
    if (!includedCells.empty() && !includedCells.count(record.CID)) continue;
    doomed.push_back(std::move(item));
  }
  // Items are gathered first and destroyed only after the iterator is gone, so the document is not
  // changed under a running walk.
  iterator.reset();
  for (const auto& item : doomed) item->destroy();
  return true;
}

bool dtpVariantFlatPlanHandler::ContentContext::copyVariantContent() {
  sourceVersion = getVersionLayers(handler.getBaseVersionID(), sourceLayers);
  if (sourceVersion.empty()) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Copy variant content requested but base not found");
    return false;
  }
  classifyCells(sourceVersion);
  // The empty cell ID copies all cells that classifyCells left in neither group.
  copyCellContent(L"");
  return ok;
}

bool dtpVariantFlatPlanHandler::ContentContext::removeCopiedVariantContent() {
  sourceVersion = getVersionLayers(handler.getBaseVersionID(), sourceLayers);
  if (sourceVersion.empty()) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                          "Remove of copied content requested but base not found");
    return false;
  }
  classifyCells(sourceVersion);
  std::set<std::wstring> excluded;
  // Variant cells were not filled by copying but hold the target's own content, so they are kept
  // when the copied content is removed.
  for (const auto& cell : variantCells) excluded.insert(cell.first);
  return removeVariantItems(excluded, {});
}

bool dtpVariantFlatPlanHandler::ContentContext::copySiblingVariantContent(const std::wstring& siblingVersionID) {
  siblingVersion = getVersionLayers(siblingVersionID, siblingLayers);
  if (siblingVersion.empty()) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                          "Copy sibling variant content requested but source not found");
    return false;
  }
  // Here the sibling takes the role of the source: a cell filtered for the sibling but not for the
  // target counts as source-only.
  classifyCells(siblingVersion);
  copySiblingCellContent(siblingVersion, L"");
  return ok;
}

bool dtpVariantFlatPlanHandler::ContentContext::removeCommonSiblingVariantContent(
    const std::wstring& siblingVersionID) {
  siblingVersion = getVersionLayers(siblingVersionID, siblingLayers);
  if (siblingVersion.empty()) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                          "Remove of common sibling content requested but source not found");
    return false;
  }
  classifyCells(siblingVersion);
  std::set<std::wstring> excluded;
  // Cells with content of the target's own stay on the page; what goes is the content it has in
  // common with the sibling.
  for (const auto& cell : variantCells) excluded.insert(cell.first);
  return removeVariantItems(excluded, {});
}

bool dtpVariantFlatPlanHandler::ContentContext::mountVariant() {
  const dtpObjectDetail& plan = handler.getPlan();
  sourceVersion = getVersionLayers(handler.getBaseVersionID(), sourceLayers);
  const dtpObjectDetail copy = planForVariant(plan, handler.getVariantVersionID());
  // Without a source to copy from, or when the page is picked up from another one, the whole page
  // is mounted from the plan, reduced to this variant.
  if (sourceVersion.empty() || !handler.getPagePlan().pickupPageID.isEmpty()) {
    ok = dtpFlatPlanHandler(&document).mountPlannedPage(copy);
    return ok;
  }
  dtpZOLTLogicEvent::getInstance().raiseBeforeMountPlan(&document, plan);
  classifyCells(sourceVersion);
  copyCellContent(L"");
  if (!variantCells.empty()) {
    dtpFlatPlanHandler flatPlan(&document);
    // Copying skipped these cells, so they are now mounted one by one from the plan reduced to the
    // target version.
    for (const auto& cell : variantCells) flatPlan.changePlanCell(copy, std::size_t(cell.second));
  }
  dtpZOLTLogicEvent::getInstance().raiseAfterMountPlan(&document, plan);
  return ok;
}

// Mounts a cell in one of two ways: from the plan if the target has its own content there, or by
// copying from the base if the content is shared. Without a base the cell is mounted directly.
bool dtpVariantFlatPlanHandler::ContentContext::mountPageCell(int32_t cellIndex) {
  ok = false;
  const dtpObjectDetail& plan = handler.getPlan();
  dtpFlatPlanHandler flatPlan(&document);
  const dtpObjectDetail copy = planForVariant(plan, handler.getVariantVersionID());
  sourceVersion = getVersionLayers(handler.getBaseVersionID(), sourceLayers);
  if (sourceVersion.empty()) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory,
                          "Mount page cell called without a variant - should never happen");
    return flatPlan.changePlanCell(copy, std::size_t(cellIndex));
  }
  const std::vector<dtpPageCell>& cells = handler.getPagePlan().cells;
  const std::wstring cellID =
      std::size_t(cellIndex) < cells.size() ? cells[std::size_t(cellIndex)].cellID : L"";
  classifyCells(sourceVersion);
  auto variantCell = variantCells.find(cellID);
  // The index is compared as well as the ID, because classifyCells keeps just one index for each
  // cell ID.
  if (variantCell != variantCells.end() && variantCell->second == cellIndex) {
    ok = flatPlan.changePlanCell(copy, std::size_t(cellIndex));
  } else if (!sourceOnlyCells.count(cellID)) {
    dtpZOLTLogicEvent::getInstance().raiseBeforeMountPlanCell(&document, plan);
    copyCellContent(cellID);
    dtpZOLTLogicEvent::getInstance().raiseAfterMountPlanCell(&document, plan);
  }
  return ok;
}

bool dtpVariantFlatPlanHandler::ContentContext::clearCell(const dtpZOLTPlaceDataHolder::PlanCellMount& record) {
  // Limits the removal to the variant's own items, so other variants keep theirs in the same cell.
  // The set always has one member, so even an empty cell ID does not turn into the "no
  // restriction" case of removeVariantItems.
  if (!handler.getVariantVersionID().empty()) return removeVariantItems({}, {record.cellID});
  return document.getDocumentHelper()->unplaceMount(record);
}

// ---- entries ----

bool dtpVariantFlatPlanHandler::mountPlanVariant(dtpVariantFlatPlanHandler& handler, dtpDocument& document) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::mountPlanVariant");
  return ContentContext(handler, document).mountVariant();
}

bool dtpVariantFlatPlanHandler::processVariantContent(dtpVariantFlatPlanHandler& handler, dtpDocument& document,
                                                      bool remove) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::processVariantContent");
  ContentContext context(handler, document);
  return remove ? context.removeCopiedVariantContent() : context.copyVariantContent();
}

bool dtpVariantFlatPlanHandler::processCopySiblingVariantContent(dtpVariantFlatPlanHandler& handler,
                                                                 dtpDocument& document,
                                                                 const std::wstring& siblingVersionID, bool remove) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace",
                        "dtpVariantFlatPlanHandler::processCopySiblingVariantContent");
  ContentContext context(handler, document);
  return remove ? context.removeCommonSiblingVariantContent(siblingVersionID)
                : context.copySiblingVariantContent(siblingVersionID);
}

bool dtpVariantFlatPlanHandler::cellAction(dtpDocument& document, const dtpObjectDetail& plan,
                                           const std::vector<dtpZOLTPlaceDataHolder::PlanCellMount>& records,
                                           const std::vector<int32_t>& indexes, const std::wstring& variantVersionID) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::cellAction");
  bool failed = false;
  // A failure does not stop the remaining cells, but the user gets one alert however many of them
  // fail.
  auto outcome = [&failed](bool done) {
    if (!done && !failed) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTMountPageErrorStringKey");
    if (!done) failed = true;
  };
  if (plan.pagePlan.useMarkets) {
    dtpVariantFlatPlanHandler handler(plan, variantVersionID);
    for (const auto& record : records) outcome(ContentContext(handler, document).clearCell(record));
    // Cells are cleared before any are mounted. Each call gets a new context, so layer maps and
    // cell classes of one cell do not leak into the next.
    for (int32_t index : indexes) outcome(ContentContext(handler, document).mountPageCell(index));
  } else {
    dtpFlatPlanHandler flatPlan(&document);
    for (const auto& record : records) outcome(flatPlan.deletePlanPage(record));
    for (int32_t index : indexes) outcome(flatPlan.changePlanCell(plan, std::size_t(index)));
  }
  return !failed;
}

std::unique_ptr<dtpDocumentHelper> dtpVariantFlatPlanHandler::createDocFromVariantPlan(
    dtpVariantFlatPlanHandler& handler) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::createDocFromVariantPlan");
  const dtpObjectDetail& plan = handler.getPlan();
  // The unique_ptr takes ownership of the new document's helper and passes it to the caller.
  // Context and workspace come from the handler's plan, and only the version list is narrowed.
  return std::unique_ptr<dtpDocumentHelper>(dtpFlatPlanHandler::createDocFromPlan(
      planForVariant(plan, handler.getVariantVersionID()), plan.contextID, plan.workspaceID, L".indd"));
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
