/*
 * Copies the text of a galley template into frames that already exist in the destination document.
 * For each placed version it finds the source frame in the template, prefetches the data its text
 * asks for, and then looks for a destination frame under the place position on each layer the
 * version owns. A lone version without mappings uses the source frame's own layer instead. The
 * key-letter check goes through the same source search but only reads the tags. Both the source
 * and the destination walk use one shared item filter.
 */
#include "dtpGalleyPlaceHandler.h"

#include <vector>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpRef.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
constexpr const char* kCategory = "dtpGalleyPlaceHandler";
constexpr const char* kTemplateErrorKey = "0xa7a00kZOLTGalleyTemplateErrorStringKey";

void trace(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// A version owns a layer when one of its mappings names the version itself as owner.
bool ownsLayer(const dtpVersionDetail& version) {
  for (const auto& [templateLayer, mapping] : version.mappings)
    if (mapping.ownerVersionID == version.versionObjectID) return true;
  return false;
}
}  // namespace

const dtpPageItemIteratorFilter& dtpGalleyPlaceHandler::itemFilter() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const dtpPageItemIteratorFilter filter(1, 1, 1, 0, 0, 0, 1, 0, 0, 0);
  return filter;
}

dtpGalleyPlaceHandler::dtpGalleyPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc,
                                             dtpPlaceData* placeData)
    : dtpPlaceHandler(templateDoc, destDoc, placeData) {
  trace("dtpGalleyPlaceHandler::dtpGalleyPlaceHandler");
}

dtpGalleyPlaceHandler::~dtpGalleyPlaceHandler() { trace("dtpGalleyPlaceHandler::~dtpGalleyPlaceHandler"); }

bool dtpGalleyPlaceHandler::place() {
  trace("dtpGalleyPlaceHandler::place");
  const std::vector<dtpVersionDetail> versions =
      dtpVersionInterface::getInstance().getMapping(fPlaceData->getVersionIDs());
  if (checkLayerVersionMatch(versions)) {
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLayerMismatchKey");
    return true;
  }
  const bool several = versions.size() >= 2;
  // Stops at the first version that owns no layer, so the alert is shown at most once. A lone
  // version may pass without one, because its frame's layer can be used below.
  for (const dtpVersionDetail& version : versions) {
    if (ownsLayer(version)) continue;
    if (several) {
      fCheckVersionLayers = false;
      dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLogicVersionWithoutLayerStringKey");
    }
    break;
  }

  bool success = true;
  bool nothingMounted = true;
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  for (const dtpVersionDetail& version : versions) {
    // A skipped version is only logged; it does not turn the result to false.
    if (several && !ownsLayer(version)) {
      dtpLogMessage(DTP_SRC, kLogWarning, "dtpGalleyPlaceHandler::place skipped version %ls - doesn't own a layer",
                    version.versionObjectID.c_str());
      continue;
    }
    std::unique_ptr<dtpPageItem> source = locateSrcItem(version, versions.size() == 1);
    if (!source) {
      success = false;
      continue;
    }
    {
      // The queries of the whole source frame are collected and fetched together before any text
      // is inserted. The block ends the holder's life once the fetch is done.
      dtpQueryHolder queries(*fPlaceData);
      if (several || !version.mappings.empty()) {
        source->addDBQueryTo(queries, versions, fPlaceData->getCurrentObjectRef(), -1, -1);
      } else {
        // The frame's own layer stands in for the missing mapping.
        dtpVersionDetail own = version;
        // The change is made on a copy that names the version as owner of the frame's layer. The
        // mappings of the original stay empty, which the fallback further down still tests for.
        const std::wstring layer = source->getLayerName();
        own.mappings[layer] =
            dtpVersionDetail::Mapping(layer, version.versionObjectID, version.contextID, version.workspaceID);
        source->addDBQueryTo(queries, {own}, fPlaceData->getCurrentObjectRef(), -1, -1);
      }
      retrieval.prefetchData(queries.getQueries(), true);
    }

    bool found = false;
    // Sorts the three answers. A refusal counts as found but failed, only a copy clears
    // nothingMounted, and kNoDestination changes nothing.
    auto count = [&](int result) {
      if (result == kNoDestination) return;
      found = true;
      if (result == kRefused) success = false;
      if (result == kCopied) nothingMounted = false;
    };
    // Only layers the version owns are filled. If V1 maps layers A and B and B is owned by V2,
    // V1's text goes to A alone.
    for (const auto& [templateLayer, mapping] : version.mappings)
      if (mapping.ownerVersionID == version.versionObjectID)
        count(placeIntoDestination(itemFilter(), mapping.documentLayer, source.get()));
    if (version.mappings.empty() && versions.size() == 1)
      count(placeIntoDestination(itemFilter(), source->getLayerName(), source.get()));
    // A missing destination is reported but leaves success as it was.
    if (!found)
      dtpLogErrorAlert(DTP_SRC, "No Destination item found for galley mount of version %ls",
                       version.versionObjectID.c_str());
    // Drops the data prefetched for this version before the next one fetches its own.
    retrieval.clearCache(false);
  }
  // Also reached when every destination refused the text or every version was skipped.
  if (nothingMounted) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTNoDataMountedKey");
  return success;
}

// Expects exactly one item on the version's layers, and that item must hold text. Anything else
// raises the alert, yet a text frame that was found is still returned, so only a null result means
// there is no source.
std::unique_ptr<dtpPageItem> dtpGalleyPlaceHandler::locateSrcItem(const dtpVersionDetail& version, bool anyLayer) {
  trace("dtpGalleyPlaceHandler::locateSrcItem");
  std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createPageItemIterator(itemFilter(), fTemplateDoc);
  if (!walk) {
    dtpErrorAlert(DTP_SRC, kTemplateErrorKey);
    return nullptr;
  }
  // Needs both conditions: as soon as a version has mappings, its layers restrict the search even
  // when it is the only one.
  const bool everyLayer = anyLayer && version.mappings.empty();
  std::unique_ptr<dtpPageItem> source;
  bool error = false;
  while (walk->next()) {
    std::unique_ptr<dtpPageItem> item(walk->getCurrentItem());
    if (!item || (!everyLayer && !version.mappings.count(item->getLayerName()))) continue;
    // A second matching item of any kind makes the template ambiguous, and the walk ends there
    // with the first frame kept.
    if (source) {
      error = true;
      break;
    }
    if (item->getTextHelper())
      source = std::move(item);
    else
      error = true;
  }
  if (error || !source) dtpErrorAlert(DTP_SRC, kTemplateErrorKey);
  return source;
}

// The first item that lies under the place position on the named layer decides. If it refuses the
// text, no further item is tried. Without an iterator the answer is kNoDestination.
int dtpGalleyPlaceHandler::placeIntoDestination(const dtpPageItemIteratorFilter& filter, const std::wstring& layerName,
                                                dtpPageItem* source) {
  trace("dtpGalleyPlaceHandler::placeIntoDestination");
  std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createPageItemIterator(filter, fDestDoc);
  while (walk && walk->next()) {
    std::unique_ptr<dtpPageItem> item(walk->getCurrentItem());
    if (!item || !item->containsPoint(fPlacePosition.x(), fPlacePosition.y()) || item->getLayerName() != layerName)
      continue;
    return item->insertTextFrom(source, *fPlaceData, -1, -1) ? kCopied : kRefused;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "No destination on layer %ls", layerName.c_str());
  return kNoDestination;
}

// Uses locateSrcItem, so a template with a missing or ambiguous source raises its alert here too.
bool dtpGalleyPlaceHandler::hasKeyLetter() {
  trace("dtpGalleyPlaceHandler::hasKeyLetter");
  const std::vector<dtpVersionDetail> versions =
      dtpVersionInterface::getInstance().getMapping(fPlaceData->getVersionIDs());
  const dtpAttribID keyLetter = dtpAttribID::pseudoKeyletter();
  for (const dtpVersionDetail& version : versions) {
    std::unique_ptr<dtpPageItem> source = locateSrcItem(version, versions.size() == 1);
    // The cast of a null source gives null, so the test below covers a missing frame as well as
    // one of another kind.
    auto* text = dynamic_cast<dtpPageItemText*>(source.get());
    if (!text || !text->getTextHelper()) continue;
    std::unique_ptr<dtpZOLTTextIterator> tags = inZOLTPageFactory::createTextIterator(text->getTextHelper());
    while (tags && tags->next() != dtpZOLTTextIterator::kNoTag) {
      bool skipped = false;
      std::unique_ptr<dtpRef> ref = text->createRef(*tags, skipped, nullptr);
      if (ref && ref->getAttribID() == keyLetter) return true;
    }
  }
  return false;
}
