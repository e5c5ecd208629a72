// Priced frames of a variant's price variants: the template's placeholder
// frame (frame type 12) is replaced by the template's frames copied once per
// price variant onto layers named after it, and the variant-info frames of the
// page are copied onto those layers.

#include <algorithm>
#include <memory>

#include "dtpAttribID.h"
#include "dtpCachedDoc.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpModularPlaceHandler.h"
#include "dtpObjectDetail.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceData.h"
#include "dtpVariantFlatPlanHandler.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

// Part of the variant plan handler: its entries report under the handler's source file.
#undef DTP_SRC
#define DTP_SRC "generic/placeHandling/dtpVariantFlatPlanHandler.cpp", __LINE__, __func__

namespace {

// The variant plan handler's own category.
const char* const kCategory = "dtpVariantPlanHandler";

bool holdsVariantInfo(dtpPageItem& item) {
  dtpPageItemTextHelper* text = item.getTextHelper();
  if (!text) return false;
  std::unique_ptr<dtpZOLTTextIterator> tags = inZOLTPageFactory::createTextIterator(text);
  const std::wstring wanted = dtpAttribID::pseudoVariantInfo().getID();
  while (tags->next() != dtpZOLTTextIterator::kNoTag)
    if (dtpAttribID(*tags).getID() == wanted) return true;
  return false;
}

// Layers that hold items marked as placed on the page or a later one.
std::set<std::wstring> layersWithPlacedObjects(dtpDocument& document, int32_t firstPage) {
  std::set<std::wstring> layers;
  const dtpPageItemIteratorFilter filter(true, true, true, true, false, false, false, false, false, false);
  document.forEachPageItem(filter, [&](dtpPageItem& item, const dtpPageItemIterator&) {
    dtpPageItemHelper* helper = item.getPageItemHelper();
    if (!helper || helper->getPageIndex() < firstPage) return;
    if (item.getPlaceDataHolder() != dtpZOLTPlaceDataHolder()) layers.insert(item.getLayerName());
  });
  return layers;
}
}  // namespace

void dtpVariantFlatPlanHandler::adaptCopiedItems(dtpPlaceHandler* handler, std::vector<dtpPageItem*>& items) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::adaptCopiedItems");
  if (!fTemplateDoc) return;
  auto placeholder = std::find_if(items.begin(), items.end(), [](dtpPageItem* item) {
    return item && item->getZOLTPageItemData().FT == dtpZOLTPageItemDataHolder::kPriceLocation;
  });
  if (placeholder == items.end()) return;
  double left = 0, top = 0, right = 0, bottom = 0;
  (*placeholder)->getBounds(left, top, right, bottom, true, false);
  (*placeholder)->destroy();
  delete *placeholder;
  items.erase(placeholder);

  for (const dtpPlanVariant& variant : fPagePlan.planVariants) {
    if (variant.versionObjectID != fVariantVersionID) continue;
    std::vector<std::wstring> priceIDs;
    for (const dtpPlanVariant& price : variant.priceVariants) priceIDs.push_back(price.versionObjectID);
    std::vector<dtpVersionDetail> records;
    for (dtpVersionDetail& record : dtpVersionInterface::getInstance().getMapping(priceIDs)) {
      if (!record.mappings.empty()) {
        dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Price variant %ls has layer mapping\n",
                              record.versionObjectID.c_str());
        continue;
      }
      std::wstring priceName;
      for (const dtpPlanVariant& price : variant.priceVariants)
        if (price.versionObjectID == record.versionObjectID) {
          priceName = getVariantDisplayName(price);
          break;
        }
      LayerMappings added =
          addLayerMappings(record, getVariantLayers(fTemplateDoc.get()), priceName + kSeparator, false);
      copyVariantInfoFrames(handler, added);
      records.push_back(record);
    }
    dtpPlaceData placeData;
    placeData.setMountPosition(left, top);
    std::vector<dtpPageItem*> copies;
    dtpDocument* destination = handler->getDestinationDocument();
    dtpModularPlaceHandler modular(fTemplateDoc.get(), destination, &placeData);
    // A fresh handler knows no page: its copies landed on the first page of
    // the document, wherever the placeholder stood. They go onto the
    // placeholder's page.
    if (!destination->getColumnData(dtpDocPoint{left, top}, modular.getPagePlaceData(), false))
      modular.getPagePlaceData() = handler->getPagePlaceData();
    bool layerMismatch = false;
    // 1 keeps the modular handler from asking this adaptor again.
    modular.copyTemplateFramesToDestination(copies, records, layerMismatch, 1);
    if (copies.empty()) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTNoPriceTemplateDataMountedKey");
    destination->markPlacedItems(placeData, copies, records);
    items.insert(items.end(), copies.begin(), copies.end());
  }
}

void dtpVariantFlatPlanHandler::copyVariantInfoFrames(dtpPlaceHandler* handler, const LayerMappings& entries) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpVariantFlatPlanHandler::copyVariantInfoFrames");
  dtpDocument* destination = handler->getDestinationDocument();
  dtpDocumentHelper* helper = destination->getDocumentHelper();
  const int32_t page = int32_t(handler->getPagePlaceData().pageIndex);
  const std::set<std::wstring> occupied = layersWithPlacedObjects(*destination, page);
  std::set<std::wstring> layers = helper->getLayers(false);
  const std::wstring variantName = getCurrentVariantDisplayName();
  for (const auto& [layer, mapping] : entries) {
    const std::wstring& target = mapping.documentLayer;
    if (occupied.count(target)) continue;
    if (!layers.count(target) && helper->createLayer(target)) layers.insert(target);
    const std::wstring source = variantName + kSeparator + layer;
    std::set<dtpPageItem*> frames;
    const dtpPageItemIteratorFilter filter(true, false, false, false, false, false, false, false, false, false);
    std::unique_ptr<dtpPageItemIterator> iterator(helper->createPageItemIteratorForNthPage(filter, page));
    while (iterator && iterator->next()) {
      std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
      if (item && item->getTextHelper() && item->getLayerName() == source && holdsVariantInfo(*item))
        frames.insert(item.release());
    }
    if (frames.empty()) continue;
    std::vector<dtpPageItem*> copies;
    helper->copyToDestination(page, frames, helper, {{source, {target}}}, copies, 0, 0);
    applyPubTemplate(destination, copies);
    dtpLayerVersionMap owner;
    owner[target].versionID = mapping.ownerVersionID;
    owner[target].versionIDs.insert(mapping.ownerVersionID);
    for (dtpPageItem* copy : copies) {
      copy->layerAction(owner, false, false, 1, true);
      delete copy;
    }
    for (dtpPageItem* frame : frames) delete frame;
  }
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
