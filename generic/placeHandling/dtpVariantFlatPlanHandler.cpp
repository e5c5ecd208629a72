/*
 * Decides which version records and layer names apply while one variant of a planned page is
 * mounted, and marks the items of a new document as placed for the plan. The constructor indexes
 * the plan's variants, and the naming and mapping methods look them up there. Logic events drive
 * the rest of the state: plan events drop the pickup records and each mount event replaces the
 * open template. The placement records that getVersionMapping caches are read again by
 * applyPubTemplate, so the mapping has to come first.
 */
#include "dtpVariantFlatPlanHandler.h"

#include <memory>

#include "dtpCachedDoc.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceData.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPageFactory.h"

namespace {

// The variant plan handler's own category.
const char* const kCategory = "dtpVariantPlanHandler";

}  // namespace

const std::wstring dtpVariantFlatPlanHandler::kSeparator = L" - ";

// The plan and its page plan are held by reference, while the version ID is copied. The table is
// built last because it reads both.
dtpVariantFlatPlanHandler::dtpVariantFlatPlanHandler(const dtpObjectDetail& plan, const std::wstring& variantVersionID)
    : fPlan(plan), fPagePlan(plan.pagePlan), fVariantVersionID(variantVersionID) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::dtpVariantFlatPlanHandler");
  attach(&dtpZOLTLogicEvent::getInstance());
  dtpPlaceHandler::setCurrentAdaptor(this);
  buildVariantTable();
}

dtpVariantFlatPlanHandler::~dtpVariantFlatPlanHandler() {
  // No stack of adaptors: whichever handler goes, none is current afterwards.
  dtpPlaceHandler::setCurrentAdaptor(nullptr);
}

// Two passes are needed because the default variant may stand before the handler's own in the
// plan. With A (default, context X), B (context X) and C (default, context Y), a handler for B
// first finds context X and then takes A as its base.
void dtpVariantFlatPlanHandler::buildVariantTable() {
  fBaseVersionID.clear();
  fVariants.clear();
  dtpContextID ownContext;
  for (const dtpPlanVariant& variant : fPagePlan.planVariants)
    if (variant.versionObjectID == fVariantVersionID) {
      ownContext = variant.contextID;
      break;
    }
  for (const dtpPlanVariant& variant : fPagePlan.planVariants) {
    // If several defaults share the context, the last one wins.
    if (variant.isDefault && variant.contextID == ownContext) fBaseVersionID = variant.versionObjectID;
    fVariants[variant.versionObjectID] = variant;
  }
}

// The pointer leads into the table, so it is valid only until the table is rebuilt.
const dtpPlanVariant* dtpVariantFlatPlanHandler::findVariant(const std::wstring& versionID) const {
  auto found = fVariants.find(versionID);
  return found == fVariants.end() ? nullptr : &found->second;
}

// ---- naming ----

std::wstring dtpVariantFlatPlanHandler::getVariantDisplayName(const dtpPlanVariant& variant) {
  // With the name Summer, the default text Default and the context North, the results are
  // "Summer", "Summer (Default)", "Summer (North)" or "Summer (Default - North)".
  std::wstring name = variant.name;
  const bool hasContext = !variant.contextID.isEmpty();
  if (!variant.isDefault && !hasContext) return name;
  name += L" (";
  if (variant.isDefault) {
    name += translateString("0xa7a00kZOLTDefaultVariantKey");
    if (hasContext) name += kSeparator;
  }
  if (hasContext) name += dtpDBInterface::getInstance().getContextName(variant.contextID);
  return name + L")";
}

std::wstring dtpVariantFlatPlanHandler::getCurrentVariantDisplayName() const {
  const dtpPlanVariant* variant = findVariant(fVariantVersionID);
  return variant ? getVariantDisplayName(*variant) : std::wstring();
}

std::wstring dtpVariantFlatPlanHandler::replaceVariantInLayerName(const std::wstring& layerName,
                                                                   const std::wstring& text,
                                                                   const std::wstring& replacement) {
  // No separator is added here, so the replacement has to bring its own.
  if (text.empty()) return replacement + layerName;
  std::size_t at = layerName.find(text);
  // Replacing A by B turns "A - Text" into "B - Text", and a plain "Text" becomes "B - Text" as
  // well. Only the first occurrence is replaced.
  if (at == std::wstring::npos) return replacement + kSeparator + layerName;
  std::wstring result = layerName;
  result.replace(at, text.size(), replacement);
  return result;
}

std::wstring dtpVariantFlatPlanHandler::variantLayerName(const std::wstring& versionID,
                                                         const std::wstring& templateLayer) const {
  const dtpPlanVariant* variant = findVariant(versionID);
  // An unknown version yields an empty display name, so the result then starts with the separator.
  return (variant ? getVariantDisplayName(*variant) : std::wstring()) + kSeparator + templateLayer;
}

std::wstring dtpVariantFlatPlanHandler::getDocumentLayerName(const std::wstring& templateLayer,
                                                             const std::wstring& versionID) const {
  const std::vector<dtpVersionDetail> records = dtpVersionInterface::getInstance().getMapping({versionID});
  // A single record without mappings means that the server maps the version to no layers.
  // getVersionMapping makes the same test before it adds variant layers, so keep the two in step.
  if (records.size() == 1 && records.front().mappings.empty()) {
    return variantLayerName(versionID, templateLayer);
  }
  // The first record with a non-empty document layer for this template layer wins. If there is
  // none, or no record at all, the template layer keeps its name.
  for (const dtpVersionDetail& record : records) {
    auto mapped = record.mappings.find(templateLayer);
    if (mapped != record.mappings.end() && !mapped->second.documentLayer.empty()) return mapped->second.documentLayer;
  }
  return templateLayer;
}

dtpVariantFlatPlanHandler::LayerMappings dtpVariantFlatPlanHandler::addLayerMappings(
    dtpVersionDetail& version, const std::set<std::wstring>& layers, const std::wstring& prefix, bool exact) {
  LayerMappings added;
  for (const std::wstring& layer : layers) {
    // With the prefix "Summer - ", the layer Text maps to "Summer - Text". In exact mode all the
    // layers map to the prefix itself and so share one document layer.
    dtpVersionDetail::Mapping mapping(exact ? prefix : prefix + layer, version.versionObjectID, version.contextID,
                                      version.workspaceID);
    added.emplace(layer, mapping);
    // emplace does not overwrite, so a mapping the version already has is kept. The returned map
    // still holds the entry built here for that layer.
    version.mappings.emplace(layer, mapping);
  }
  return added;
}

std::set<std::wstring> dtpVariantFlatPlanHandler::getVariantLayers(dtpDocument* document) const {
  const dtpPlanVariant* variant = findVariant(fVariantVersionID);
  // An empty mount layer list counts as no restriction and falls through to the document's layers.
  // Without a document or helper the set is empty, and no mappings are added from it.
  if (variant && !variant->mountLayers.empty())
    return std::set<std::wstring>(variant->mountLayers.begin(), variant->mountLayers.end());
  if (document && document->getDocumentHelper()) return document->getDocumentHelper()->getLayers(false);
  return {};
}

// ---- version mapping ----

std::vector<dtpVersionDetail> dtpVariantFlatPlanHandler::getVersionMapping(dtpPlaceData& placeData,
                                                                           dtpDocument* templateDoc) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::getVersionMapping");
  // A pickup page in the plan takes precedence over the mount type of the single placement.
  if (!fPagePlan.pickupPageID.isEmpty()) return getPagePickupVersionMapping(placeData, templateDoc);
  if (placeData.getMountType() == 3) return getPickupVersionMapping(placeData, templateDoc);
  // Once filled, the list answers later calls too, even if their place data names other versions.
  // An empty answer is not kept, so the next call asks again.
  if (fPlacementVersionDetailList.empty()) {
    fPlacementVersionDetailList = dtpVersionInterface::getInstance().getMapping(placeData.getVersionIDs());
    // Only a lone record without mappings gets the variant's layers. Mappings that came from the
    // server are left as they are.
    if (fPlacementVersionDetailList.size() == 1 && fPlacementVersionDetailList.front().mappings.empty())
      addLayerMappings(fPlacementVersionDetailList.front(), getVariantLayers(templateDoc),
                       variantLayerName(fVariantVersionID, std::wstring()), false);
    else
      dtpLogCategoryMessage(DTP_SRC, kLogWarning, kCategory, "Variant mount layer mapping overridden\n");
  }
  // The caller gets a copy, so changing it does not alter the cached records.
  return fPlacementVersionDetailList;
}

// ---- events ----

void dtpVariantFlatPlanHandler::update(Subject* subject) {
  dtpZOLTLogicEvent& events = dtpZOLTLogicEvent::getInstance();
  if (subject != &events) return;
  switch (events.getType()) {
    case dtpZOLTLogicEvent::kBeforeMountPlan:
    case dtpZOLTLogicEvent::kBeforeMountPlanCell:
      // Pickup records belong to one plan or cell mount and must not carry over to the next. The
      // placement records are kept.
      fPickupVersionDetailList.clear();
      break;
    case dtpZOLTLogicEvent::kBeforeMount: {
      dtpPlaceData* placeData = events.getPlaceData();
      if (!placeData || placeData->getCurrentObjectRef().isEmpty()) {
        // Nothing is being placed from a template, so the one from the previous mount must not
        // stay open.
        fTemplateDoc.reset();
        break;
      }
      // Without a version the template opens in the empty context.
      dtpContextID contextID;
      // Only the first version ID decides the context. A version that is not in the plan leaves it
      // empty too.
      if (!placeData->getVersionIDs().empty())
        if (const dtpPlanVariant* variant = findVariant(placeData->getVersionIDs().front()))
          contextID = variant->contextID;
      // The new template is opened before the assignment releases the previous one.
      fTemplateDoc = dtpCachedDoc::open(contextID, dtpDBInterface::getMainWorkspaceID(),
                                        placeData->getCurrentObjectRef(), dtpCachedDoc::kPlaceMode);
      break;
    }
    default:
      break;
  }
}

// ---- publication template ----

void dtpVariantFlatPlanHandler::applyPubTemplate(dtpDocument* destination, const std::vector<dtpPageItem*>& items) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::applyPubTemplate");
  dtpPlaceData placeData;
  // A plan that picks up a page, or versions the server answered with no
  // record, leave the placement list empty: reading its first record then
  // read past the list and crashed the host.
  if (!fPlacementVersionDetailList.empty()) placeData.setVersionDetail(fPlacementVersionDetailList.front());
  // The placement records go along as the place data's version details: with
  // none, storing the place information found no layer mapped and wrote the
  // error "Layer ... isn't mapped but mounted?" on every ordinary mount.
  placeData.getVersionDetails() = fPlacementVersionDetailList;
  placeData.setPlannedPage(fPlan.objectRef);
  // An empty rectangle and cell ID record the items for the planned page without tying them to a
  // cell.
  placeData.setCellRect(0, 0, 0, 0);
  placeData.setCellID(L"");
  destination->markPlacedItems(placeData, items, fPlacementVersionDetailList);
  dtpTemplateItemIDMap itemMap;
  // The map is completed before the first item is applied, so each item is given the entries of
  // all the others, including those later in the list.
  for (dtpPageItem* item : items) itemMap[dtpPageItemIDData(item)] = dtpTemplateItemEntry{true, item, 0};
  for (dtpPageItem* item : items) item->applyToTemplate(placeData, true, itemMap, nullptr, nullptr);
}

void dtpVariantFlatPlanHandler::createDocFromPlan(dtpDocument* document) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::createDocFromPlan");
  // These pointers own the items until the method returns. The plain list below only borrows them,
  // so it must not outlive this one.
  std::vector<std::unique_ptr<dtpPageItem>> owned;
  const dtpPageItemIteratorFilter filter(true, true, true, false, false, false, false, false, false, false);
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, document);
  // A publication template whose copy did not open leaves the new document
  // without helper, hence without iterator: walking it crashed the host.
  if (iterator)
    while (iterator->next()) owned.emplace_back(iterator->getCurrentItem());
  std::vector<dtpPageItem*> items;
  for (const auto& item : owned) items.push_back(item.get());
  // This runs even when no items were found, so the document must not be null.
  applyPubTemplate(document, items);
}
