/*
 * Replaces the furniture on a document's pages with fresh copies from the publication template of
 * the version its content was mounted from. A survey of the destination comes first: it collects
 * version IDs and one section record per page and destroys the old furniture. The versions then
 * select the template, its spreads and the layer map, and each page receives the items of a left
 * or right template page, which are marked and handed to the place handler. The results of the
 * survey live in members of the single instance, so each run has to start with prepareDestination.
 */
#include "dtpReapplyPubTemplateHandler.h"

#include <memory>

#include "dtpAutoPlaceHandler2.h"
#include "dtpCachedDoc.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpMount.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceHandler.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTPageFactory.h"

namespace {
constexpr int32_t kFurniture = 1;

// Shared by the survey of the destination and the reading of template pages, so both select items
// by the same criteria.
const dtpPageItemIteratorFilter& surveyFilter() {
  static const dtpPageItemIteratorFilter filter(true, true, true, true, true, false, true, false, false, false);
  return filter;
}

// Kinds 8 to 11, both ends included; items of kind 7 or 12 would still be copied.
bool isNeverCopied(const dtpPageItem* item) {
  const int32_t kind = item->getZOLTPageItemData().FT;
  return kind >= 8 && kind <= 11;
}

// Clearing the set with the objects leaves no dangling pointers behind, which lets perform fill
// the same set again.
void deleteItems(std::set<dtpPageItem*>& items) {
  for (dtpPageItem* item : items) delete item;
  items.clear();
}
}  // namespace

dtpReapplyPubTemplateHandler& dtpReapplyPubTemplateHandler::getInstance() {
  static dtpReapplyPubTemplateHandler instance;
  return instance;
}

std::wstring dtpReapplyPubTemplateHandler::getActionName() { return L"reapplyPublicationTemplate"; }

std::wstring dtpReapplyPubTemplateHandler::perform(dtpDocument& destination) {
  dtpDocumentHelper* destHelper = destination.getDocumentHelper();
  if (destHelper == nullptr) return L"Destination document not setup correctly";
  // Has to come before the mapping lookup, which needs the version IDs gathered here; the page
  // records are used later for the spreads and sections.
  prepareDestination(destination);

  versionDetails = dtpVersionInterface::getInstance().getMapping({versionIDs.begin(), versionIDs.end()});
  // Without a version there is no template to apply, as when it cannot be opened.
  if (versionDetails.empty()) return L"OK";
  // The first version found decides which template is opened, while all of them take part in the
  // layer map.
  const dtpVersionDetail templateVersion = versionDetails.front();
  setVersionDetail(templateVersion);

  // Stays in scope until the last page is done, because the helper and the page items below come
  // from this document.
  std::unique_ptr<dtpCachedDoc> pubTemplate = dtpCachedDoc::openPublicationTemplateFromVersion(
      templateVersion.contextID, dtpDBInterface::getMainWorkspaceID(),
      dtpZOLTObjectRef::createVersionObjectRef(templateVersion.versionObjectID));
  if (!pubTemplate) return L"OK";
  dtpDocumentHelper* templateHelper = pubTemplate->getDocumentHelper();
  if (templateHelper == nullptr) return L"Error opening Publication Template";

  const std::vector<int32_t> spreads = getPubTemplateSpreads(templateVersion, *templateHelper);
  const dtpLayerMap layerMap = buildTemplateLayerMap(*templateHelper, versionDetails);

  for (int32_t page = 0; page < destHelper->getNumPages(); ++page) {
    // The page number decides, not the index: number 4 takes the left page of spreads[0], number 5
    // the right page of spreads[1]. A first page with index 0 and number 1 is therefore a right
    // page.
    const bool even = destHelper->getPageNumber(page) % 2 == 0;
    const int32_t templatePage = even ? templateHelper->getPageIndex(spreads[0], true, false)
                                      : templateHelper->getPageIndex(spreads[1], false, false);
    std::set<dtpPageItem*> items = getItemsOnPage(*templateHelper, templatePage);
    // Passes false so that the excluded items stay in the template and only their objects are
    // freed; later pages read the same template page again.
    removeExcludedItems(items, false);

    std::vector<dtpPageItem*> copies;
    templateHelper->copyToDestination(page, items, destHelper, layerMap, copies, 0, 0);
    for (dtpPageItem* copy : copies) {
      dtpZOLTPageItemDataHolder data = copy->getZOLTPageItemData();
      // Only kind 0 is rewritten; a copy that brought a kind of its own, say 5, keeps it.
      if (data.FT != 0) continue;
      // Marked as furniture, so that the next run replaces it.
      data.FT = kFurniture;
      copy->setZOLTPageItemData(data);
    }
    // Only the objects go: the template keeps its items. Destroying them, as
    // the place handler's deletePageItems does, left every later page that
    // takes the same template page without its furniture.
    deleteItems(items);
    // From here on the set holds the destination's copies. The template objects had to leave it
    // first, or they would be applied to the destination as well.
    items.insert(copies.begin(), copies.end());

    // The page count is asked anew on every round: a page added since the
    // survey has no record, and its record would be read outside the list.
    // Such a page is applied without a section.
    const std::wstring section =
        static_cast<size_t>(page) < pagePlaceData.size() ? pagePlaceData[page].S : std::wstring();
    dtpPlaceHandler::applyItemsToTemplate(items, *this, dtpZOLTObjectRef::createPublicationSectionObjectRef(section),
                                          versionDetails);
    // Frees the objects of the copies, which belong to this loop once copyToDestination has listed
    // them.
    deleteItems(items);
  }
  return L"OK";
}

void dtpReapplyPubTemplateHandler::prepareDestination(dtpDocument& destination) {
  dtpDocumentHelper* helper = destination.getDocumentHelper();
  const int32_t pages = helper ? helper->getNumPages() : 0;
  versionIDs.clear();
  // One empty record per page; an empty S means that no section item has been found on that page
  // yet.
  pagePlaceData.assign(pages > 0 ? pages : 0, dtpZOLTPlaceDataHolder());

  std::unique_ptr<dtpPageItemIterator> items = inZOLTPageFactory::createPageItemIterator(surveyFilter(), &destination);
  while (items && items->next()) {
    std::unique_ptr<dtpPageItem> item(items->getCurrentItem());
    // An anchored item of a kind the page items do not know comes as none.
    if (!item) continue;
    const dtpZOLTPlaceDataHolder placeData = item->getPlaceDataHolder();
    const int32_t page = item->getPageItemHelper()->getPageIndex();
    // Items without a section or outside the page range leave the records alone, but their
    // versions are still collected below.
    if (!placeData.S.empty() && page >= 0 && page < pages) {
      // Each page takes its section from its topmost, then leftmost, section item.
      const dtpZOLTPlaceDataHolder& kept = pagePlaceData[page];
      // With Y 10 and X 50 kept, an item at Y 10 and X 20 takes over; one at exactly the same
      // place does not, so the first one met stays.
      if (kept.S.empty() || placeData.Y < kept.Y || (placeData.Y == kept.Y && placeData.X < kept.X))
        pagePlaceData[page] = placeData;
    }
    const dtpZOLTPageItemDataHolder& data = item->getZOLTPageItemData();
    versionIDs.insert(data.versions.begin(), data.versions.end());
    // Stays the last step: old furniture still contributes its section and versions before it is
    // destroyed.
    if (data.FT == kFurniture) item->destroy();
  }
}

// Asks the mount settings once, with the object, position and section of the first page, and uses
// the answer for the whole document. Element 0 is the spread for left pages, element 1 the one for
// right pages; perform relies on both being there.
std::vector<int32_t> dtpReapplyPubTemplateHandler::getPubTemplateSpreads(const dtpVersionDetail& version,
                                                                          dtpDocumentHelper& templateHelper) {
  // A document without pages asks with an empty record instead of reading the front of an empty
  // list.
  const dtpZOLTPlaceDataHolder firstPage = pagePlaceData.empty() ? dtpZOLTPlaceDataHolder() : pagePlaceData.front();
  dtpMount::Request request;
  request.object = firstPage.O;
  request.nthInSection = static_cast<int32_t>(firstPage.NS);
  request.version = version;
  request.section = dtpZOLTObjectRef::createPublicationSectionObjectRef(firstPage.S);
  dtpMount::Response response;
  dtpCachedDoc::getMountSettingsWithDocuments(request, version.contextID, response);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpReapplyPubTemplateHandler", "dtpMount %ls,\n         %ls\n",
                        request.toString().c_str(), response.toString().c_str());
  const int32_t spreadCount = templateHelper.getNumSpreads();
  std::vector<int32_t> spreads{response.pubTemplateSpreadForLeftPage, response.pubTemplateSpreadForRightPage};
  // Spreads count from 1. With three spreads, answers of 0 and 5 both become 1, while 3 is kept.
  for (int32_t& spread : spreads)
    if (spread <= 0 || spread > spreadCount) spread = 1;
  return spreads;
}

// The leading colons reach the free function of the same name; without them the lookup would stop
// at this member. The caller has to delete the objects answered.
std::set<dtpPageItem*> dtpReapplyPubTemplateHandler::getItemsOnPage(dtpDocumentHelper& document, int32_t pageIndex) {
  return ::getItemsOnPage(&document, surveyFilter(), pageIndex, DTP_SRC);
}

// Deletes the objects of the kinds that are never copied and takes them out of the set. With
// destroy set, the item itself is destroyed as well, which has to happen while its object still
// exists.
void dtpReapplyPubTemplateHandler::removeExcludedItems(std::set<dtpPageItem*>& items, bool destroy) {
  for (auto item = items.begin(); item != items.end();) {
    if (!isNeverCopied(*item)) {
      ++item;
      continue;
    }
    if (destroy) (*item)->destroy();
    delete *item;
    // The erased position is no longer valid, so the loop goes on from the one erase answers and
    // advances by itself only for items that stay.
    item = items.erase(item);
  }
}

// Joins the mappings of all versions: if one maps A to X and another A to Y, A leads to both. A
// single version without mappings sends each layer to the layer of the same name; among several
// versions, one without mappings adds nothing.
dtpLayerMap buildLayerMap(const std::vector<dtpVersionDetail>& versions, const std::set<std::wstring>& layers) {
  dtpLayerMap result;
  if (versions.size() == 1 && versions.front().mappings.empty()) {
    for (const std::wstring& layer : layers) result[layer].insert(layer);
    return result;
  }
  for (const dtpVersionDetail& version : versions) {
    for (const auto& [templateLayer, mapping] : version.mappings) result[templateLayer].insert(mapping.documentLayer);
  }
  return result;
}

// Adds to the version mappings the template layers that already carry a destination's name. With
// layers A, B and C and the mapping A to B, A leads to B, B also leads to itself, and C gets no
// entry.
dtpLayerMap buildTemplateLayerMap(dtpDocumentHelper& templateHelper, const std::vector<dtpVersionDetail>& versions) {
  const std::set<std::wstring> layers = templateHelper.getLayers(false);
  dtpLayerMap result = buildLayerMap(versions, layers);
  // Collected in full before the map is extended, so the test below sees only targets that come
  // from the versions.
  std::set<std::wstring> destinations;
  for (const auto& [source, targets] : result) destinations.insert(targets.begin(), targets.end());
  for (const std::wstring& layer : layers)
    if (destinations.count(layer) != 0) result[layer].insert(layer);
  return result;
}
