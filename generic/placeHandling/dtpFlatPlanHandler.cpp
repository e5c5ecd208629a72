/*
 * Mounts a planned page into a document and creates new documents from a plan. Mounting first
 * checks page number and layer versions, then copies the page template's furniture, applies the
 * publication template if asked, and finally mounts the cells or picks up a whole page, between a
 * before-plan and an after-plan event. Creating a document copies the publication template, cuts
 * it down to one page and runs the same mounting on it without applying that template again. Page
 * items travel as raw pointers, and markPlannedPageItems ends their life by deleting them.
 */
#include "dtpFlatPlanHandler.h"

#include <map>
#include <sstream>

#include "dtpAutoPlaceHandler2.h"
#include "dtpCachedDoc.h"
#include "dtpDBInterface.h"
#include "dtpDocument.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPagePickupPlaceHandler.h"
#include "dtpPlaceHandler.h"
#include "dtpProcessFolder.h"
#include "dtpDocumentFunctions.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTLogicEvent.h"
#include "inZOLTAssetUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPageFactory.h"
#include "indtpZOLTUtils.h"

namespace {

const char* const kCategory = "dtpFlatPlanHandler";

void trace(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// Every item of a page once: texts, assets, groups and tables, not entering groups.
const dtpPageItemIteratorFilter kPageItemsFilter(1, 1, 1, 1, 0, 0, 1, 0, 0, 0);

// Even page numbers are left pages.
bool isLeftPage(int32_t pageNumber) { return pageNumber % 2 == 0; }

// The parity of the page number picks the spread: page 4 takes the left-page index, page 7 the
// right-page index.
int32_t pubTemplateSpread(const dtpPagePlan& plan, int32_t pageNumber) {
  return isLeftPage(pageNumber) ? plan.pubTemplateSpreadIndexForLeftPage : plan.pubTemplateSpreadIndexForRightPage;
}

// The version mapping through the live place adaptor, else the version service.
std::vector<dtpVersionDetail> planVersionMapping(const dtpObjectDetail& plannedPage, dtpDocument* templateDoc) {
  return dtpPlaceHandler::getVersionMapping(plannedPage.pagePlan.versionObjectIDList, templateDoc);
}

// Frame type 0 becomes furniture, stored back on the item.
void markAsFurniture(dtpPageItem* item) {
  if (!item || !item->getPageItemHelper()) return;
  if (item->getZOLTPageItemData().FT != dtpZOLTPageItemDataHolder::kNoFrame) return;
  dtpZOLTPageItemDataHolder data(item->getZOLTPageItemData());
  data.FT = dtpZOLTPageItemDataHolder::kFurniture;
  item->setZOLTPageItemData(data);
}

// The pointers are dead afterwards, so a set comes here once, after its last use.
void deleteItems(const std::set<dtpPageItem*>& items) {
  for (dtpPageItem* item : items) delete item;
}

std::wstring versionOnLayerMessage(const std::wstring& version, const std::wstring& layer,
                                   const std::wstring& mounted) {
  return translateString("0xa7a00kZOLTDifferentVersionOnLayer1Key") + L" " + version + L" " +
         translateString("0xa7a00kZOLTDifferentVersionOnLayer2Key") + L" " + layer + L" " +
         translateString("0xa7a00kZOLTDifferentVersionOnLayer3Key") + L" " + mounted + L" " +
         translateString("0xa7a00kZOLTDifferentVersionOnLayer4EKey");
}

}  // namespace

// Reads the leading number of the page name: "12 left" gives 12, "A12" gives 0. A number too large
// for int32 also fails to read and gives 0, which MountPagePrep refuses as being below 1.
int32_t getPlannedPageNumber(const dtpObjectDetail& plannedPage) {
  std::wistringstream stream(plannedPage.name);
  int32_t number = 0;
  if (!(stream >> number)) return 0;
  return number;
}

// ---- MountPagePrep ----

dtpFlatPlanHandler::MountPagePrep::MountPagePrep(dtpDocument* destination, const dtpObjectDetail& plannedPage_,
                                                 double location_[2])
    : destHelper(destination ? destination->getDocumentHelper() : nullptr),
      plannedPage(&plannedPage_),
      location(location_),
      pageNumber(getPlannedPageNumber(plannedPage_)) {
  trace("dtpFlatPlanHandler::MountPagePrep::MountPagePrep");
  // A document whose copy could not be made has no helper to ask for its pages.
  if (!destHelper) {
    DTP_ASSERT(destHelper);
    // A page number of -1 is how the preparation reports a refusal; mountPlannedPage tests for a
    // negative number and stops there.
    pageNumber = -1;
  } else {
    const int32_t pageCount = destHelper->getNumPages();
    bool found = false;
    for (int32_t index = 0; index < pageCount && !found; ++index)
      found = destHelper->getPageNumber(index) == pageNumber;
    const int32_t firstNumber = destHelper->getPageNumber(0);
    const int32_t lastNumber = destHelper->getPageNumber(pageCount - 1);
    // With target pages 10 to 14, page 9 is refused as lying before the first, and a gap such as a
    // missing 12 is refused as not occurring. A number past the last page, say 16, gets through
    // these tests and is left to the coordinate lookup below.
    if (pageNumber < 1) {
      dtpLogErrorAlert(DTP_SRC, "Invalid source page number [%d], page is < 1", pageNumber);
      pageNumber = -1;
    } else if (pageNumber < firstNumber) {
      dtpLogErrorAlert(DTP_SRC, "Source page [%d] occurs before the first target page [%d]", pageNumber,
                       firstNumber);
      pageNumber = -1;
    } else if (!found && pageNumber < lastNumber) {
      dtpLogErrorAlert(DTP_SRC, "Source page [%d] does not occur in the target document", pageNumber);
      pageNumber = -1;
    } else {
      double rect[4] = {0, 0, 0, 0};
      if (destHelper->getPageNCoordinates(pageNumber, rect)) {
        // Written through to the caller's array, which mountPlannedPage goes on to use as the
        // origin of the page for furniture, columns and cells.
        location[0] = rect[0];
        location[1] = rect[1];
      } else {
        dtpLogMessage(DTP_SRC, kLogError, "Failed find mount location in document\n");
        pageNumber = -1;
      }
    }
  }

  // Each layer may show one version: a plan version that another version
  // already holds the layer of is refused, layer by layer.
  const dtpLayerVersionMap mounted = destination->getMountedLayerVersionData();
  const std::vector<dtpVersionDetail> versions =
      dtpVersionInterface::getInstance().getMapping(plannedPage_.pagePlan.versionObjectIDList);
  for (const auto& [layer, entry] : mounted) {
    if (entry.versionID.empty()) continue;
    const dtpVersionDetail* owner = nullptr;
    for (const dtpVersionDetail& version : versions) {
      // A version owns a layer only through a mapping that names the version itself as owner; a
      // mapping that names another version as owner does not count.
      for (const auto& [key, mapping] : version.mappings) {
        if (mapping.ownerVersionID == version.versionObjectID && mapping.documentLayer == layer) {
          owner = &version;
          break;
        }
      }
      if (owner) break;
    }
    // A lone plan version without mappings counts as owner of whichever layer is being looked at,
    // so it still collides with a different version mounted there.
    if (!owner && versions.size() == 1 && versions.front().mappings.empty()) owner = &versions.front();
    if (!owner || owner->versionObjectID == entry.versionID) continue;
    const std::wstring message = versionOnLayerMessage(owner->versionObjectID, layer, entry.versionID);
    dtpLogErrorAlert(DTP_SRC, "%ls", message.c_str());
    // The loop goes on after a conflict, so each occupied layer gets its own alert. If the plan
    // maps version A to a layer where the document shows B, the page is refused; if the document
    // already shows A there, it is not.
    pageNumber = -1;
  }
}

// ---- the handler ----

dtpFlatPlanHandler::dtpFlatPlanHandler(dtpDocument* destination)
    : fDestination(destination),
      fDestHelper(destination ? destination->getDocumentHelper() : nullptr),
      fAppData(&indtpZOLTUtils::getZOLTAppDataHolder()) {
  attach(&dtpZOLTLogicEvent::getInstance());
}

dtpFlatPlanHandler::~dtpFlatPlanHandler() = default;

std::wstring dtpFlatPlanHandler::notesLayerName() const { return fAppData->getNotesLayerName(); }

// Opens the page template and, on success, also sets the template page index in prep and rebuilds
// fDescription for that page. A null answer does not stop mountPlannedPage; the page is then
// mounted without copying furniture.
std::unique_ptr<dtpCachedDoc> dtpFlatPlanHandler::openPageTemplate(MountPagePrep& prep) {
  trace("dtpFlatPlanHandler::openPageTemplate");
  const dtpObjectDetail& plannedPage = *prep.plannedPage;
  const dtpPagePlan& plan = plannedPage.pagePlan;
  if (plan.pageTemplateObjectID.isEmpty()) return nullptr;
  std::unique_ptr<dtpCachedDoc> pageTemplate = dtpCachedDoc::open(
      plannedPage.contextID, plannedPage.workspaceID, plan.pageTemplateObjectID, dtpCachedDoc::kPlaceMode);
  dtpDocumentHelper* helper = pageTemplate ? pageTemplate->getDocumentHelper() : nullptr;
  if (!helper) {
    dtpLogMessage(DTP_SRC, kLogError, "Failed to open page template\n");
    return nullptr;
  }
  prep.templatePageIndex = 0;
  const int32_t templatePages = helper->getNumPages();
  // Left pages fit any template. A right page needs a plan of at most one document page, a
  // template with several pages, or a template whose first page number is odd. Page 7 of a
  // two-page plan with a single template page numbered 2 is refused.
  const bool fits = isLeftPage(prep.pageNumber) || plan.documentPageCount <= 1 || templatePages > 1 ||
                    (templatePages > 0 && helper->getPageNumber(0) % 2 != 0);
  if (!fits) {
    dtpLogErrorAlert(DTP_SRC, "This is a right page but the template doc only contains a single left page");
    return nullptr;
  }
  // In a template of two or more pages, index 0 serves the left pages and index 1 the right ones:
  // page 6 gives 0, page 7 gives 1. A one-page template gives 0 for both.
  prep.templatePageIndex = templatePages < 2 ? 0 : prep.pageNumber % 2;
  fDescription = dtpPageTemplateNode(helper, prep.templatePageIndex, false);
  return pageTemplate;
}

// For mounting into a document that already exists: the publication template is opened here, and
// its page items are copied in as part of the mount, hence the true at the end.
bool dtpFlatPlanHandler::mountPlannedPage(const dtpObjectDetail& plannedPage) {
  trace("dtpFlatPlanHandler::mountPlannedPage");
  const dtpPagePlan& plan = plannedPage.pagePlan;
  if (plan.publicationTemplateObjectID.isEmpty()) {
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTNoPublicationTemplateStringKey");
    return false;
  }
  std::unique_ptr<dtpCachedDoc> publicationTemplate =
      dtpCachedDoc::open(plannedPage.contextID, plannedPage.workspaceID, plan.publicationTemplateObjectID,
                         dtpCachedDoc::kPlaceMode);
  if (!publicationTemplate) {
    dtpLogErrorAlert(DTP_SRC, "dtpFlatPlanHandler::mountPlannedPage Failed to open publication template");
    return false;
  }
  const std::vector<dtpVersionDetail> versions = planVersionMapping(plannedPage, publicationTemplate.get());
  return mountPlannedPage(plannedPage, publicationTemplate.get(), versions, true);
}

bool dtpFlatPlanHandler::mountPlannedPage(const dtpObjectDetail& plannedPage, dtpCachedDoc* publicationTemplate,
                                          const std::vector<dtpVersionDetail>& versions, bool applyPubTemplate_) {
  trace("dtpFlatPlanHandler::mountPlannedPage");
  const dtpPagePlan& plan = plannedPage.pagePlan;
  double location[2] = {0, 0};
  MountPagePrep prep(fDestination, plannedPage, location);
  if (prep.pageNumber < 0) return false;

  std::unique_ptr<dtpCachedDoc> pageTemplate = openPageTemplate(prep);
  // Kept in the member because copyPageFurniture reads the template from there. The two pointers
  // are equal only when both are null, so an earlier template is replaced, even by null.
  if (pageTemplate.get() != fPageTemplate.get()) fPageTemplate = std::move(pageTemplate);
  if (fPageTemplate) copyPageFurniture(plannedPage, location, prep.templatePageIndex);

  if (!dtpPlaceHandler::checkPublicationTemplate(fDestination, versions)) return false;

  if (applyPubTemplate_) {
    // The column lookup turns the page origin into the page index that the copying calls expect.
    dtpPagePlaceData column;
    fDestination->getColumnData(dtpDocPoint{location[0], location[1]}, column, false);
    applyPubTemplate(prep, fDestination, publicationTemplate, versions, static_cast<int32_t>(column.pageIndex));
  }

  dtpZOLTLogicEvent::getInstance().raiseBeforeMountPlan(fDestination, plannedPage);

  // Looks for the first version that owns none of its mappings. With several versions this raises
  // one alert, however many lack a layer; a single version needs no layer of its own. Mounting
  // goes on either way.
  for (const dtpVersionDetail& version : versions) {
    bool owned = false;
    for (const auto& [key, mapping] : version.mappings) owned = owned || mapping.ownerVersionID == version.versionObjectID;
    if (owned) continue;
    if (versions.size() > 1) dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTLogicVersionWithoutLayerStringKey");
    break;
  }

  bool result = true;
  if (plan.pickupPageID.isEmpty()) {
    // Cells are mounted in the order given by getCellMountOrder, not in plan order. checkState is
    // declared outside the loop so that all cells work on the same value, and a failed cell makes
    // the result false without stopping the later ones.
    const std::vector<std::size_t> order = getCellMountOrder(plan);
    uint32_t checkState = 0;
    for (std::size_t position = 0; position < order.size(); ++position) {
      if (!mountCell(plannedPage, order[position], location, versions, checkState)) result = false;
    }
  } else {
    // The index is one past the last cell, so the place data stands for the page and not for a
    // cell: with five cells, numbered 0 to 4, it is 5. placeData is declared before the handler
    // because the handler is given its address.
    dtpPlaceData placeData = buildCellPlaceData(plannedPage, plan.cells.size(), location);
    std::unique_ptr<dtpPagePickupPlaceHandler> pickup =
        dtpPagePickupPlaceHandler::create(fDestination, &placeData, plannedPage);
    result = pickup ? pickup->pickup(*this, plannedPage, location) : false;
    pickup.reset();
    // Picking up a page bypasses the cell loop, so the plan notes are mounted by a call of their
    // own, whether or not the pickup succeeded.
    mountPlanNotes(plannedPage, notesLayerName());
  }

  const dtpPlaceData pagePlace = buildCellPlaceData(plannedPage, plan.cells.size(), location);
  fDestHelper->markPage(prep.pageNumber, pagePlace);
  dtpZOLTLogicEvent::getInstance().raiseAfterMountPlan(fDestination, plannedPage);
  return result;
}

// Copies the items of the matching publication template page onto the destination page and marks
// them as furniture of the planned page. A missing document or template ends in a software assert
// before anything is copied.
void dtpFlatPlanHandler::applyPubTemplate(MountPagePrep& prep, dtpDocument* destination,
                                          dtpCachedDoc* publicationTemplate,
                                          const std::vector<dtpVersionDetail>& versions, int32_t destPageIndex) {
  trace("dtpFlatPlanHandler::applyPubTemplate");
  dtpDocumentHelper* destHelper = destination ? destination->getDocumentHelper() : nullptr;
  if (!destHelper) return dtpSoftwareAssert(DTP_SRC, "pDestDoc.getDocumentHelper()");
  if (!publicationTemplate) return dtpSoftwareAssert(DTP_SRC, "pPubTemplate.get()");
  dtpDocumentHelper* templateHelper = publicationTemplate->getDocumentHelper();
  if (!templateHelper) return dtpSoftwareAssert(DTP_SRC, "pPubTemplate->getDocumentHelper()");

  const dtpPagePlan& plan = prep.plannedPage->pagePlan;
  const bool left = isLeftPage(prep.pageNumber);
  const int32_t templatePage = templateHelper->getPageIndex(pubTemplateSpread(plan, prep.pageNumber), left, true);
  std::set<dtpPageItem*> items = getItemsOnPage(templateHelper, templatePage);

  double destRect[4] = {0, 0, 0, 0};
  double templateRect[4] = {0, 0, 0, 0};
  destHelper->getPageNCoordinates(prep.pageNumber, destRect);
  templateHelper->getPageNCoordinates(templateHelper->getPageNumber(templatePage), templateRect);
  // Shifts the items by the difference of the two page origins: a destination page starting at 612
  // and a template page starting at 0 give 612. The other offset is passed as zero.
  const double dx = destRect[0] - templateRect[0];

  const dtpLayerMap layerMap = buildLayerMap(versions, templateHelper->getLayers(false));
  std::vector<dtpPageItem*> copied;
  publicationTemplate->copyToDestination(*destination, destPageIndex, items, versions, layerMap, 0, dx, copied);
  for (dtpPageItem* item : copied) markAsFurniture(item);
  // The adaptor has to see the copies before markPlannedPageItems, which deletes them. The
  // template's own items are a separate set and are freed at the end.
  if (dtpPlaceHandler::PlaceAdaptor* adaptor = dtpPlaceHandler::getCurrentAdaptor())
    adaptor->applyPubTemplate(destination, copied);
  markPlannedPageItems(destination, copied, prep.plannedPage->objectRef, plan.pubSectionObjectID, versions);
  deleteItems(items);
}

// Takes over the items: they are marked with the planned page, handed to applyItemsToTemplate and
// then deleted, so callers must not touch them afterwards. The place data names the planned page
// but no particular cell.
void dtpFlatPlanHandler::markPlannedPageItems(dtpDocument* destination, const std::vector<dtpPageItem*>& items,
                                              const dtpZOLTObjectRef& plannedPage, const dtpZOLTObjectRef& section,
                                              const std::vector<dtpVersionDetail>& versions) {
  trace("dtpFlatPlanHandler::markPlannedPageItems");
  // The set drops duplicates, so an item listed twice is still deleted only once.
  const std::set<dtpPageItem*> itemSet(items.begin(), items.end());
  dtpPlaceData placeData;
  placeData.setPlannedPage(plannedPage);
  placeData.setCellRect(0, 0, 0, 0);
  placeData.setCellID(std::wstring());
  if (destination) destination->markPlacedItems(placeData, items, versions);
  dtpPlaceHandler::applyItemsToTemplate(itemSet, placeData, section, versions);
  deleteItems(itemSet);
}

// Copies the furniture at the top level of the page template description onto the planned page.
// Nothing happens without a template or a destination helper, or when no furniture item can be
// created.
void dtpFlatPlanHandler::copyPageFurniture(const dtpObjectDetail& plannedPage, const double location[2],
                                           int32_t templatePageIndex) {
  trace("dtpFlatPlanHandler::copyPageFurniture");
  dtpDocumentHelper* templateHelper = fPageTemplate ? fPageTemplate->getDocumentHelper() : nullptr;
  if (!templateHelper || !fDestHelper) return;
  std::map<int32_t, std::set<dtpPageItem*>> groups;
  for (const dtpPageTemplateNode& child : fDescription.children) {
    if (child.containerType != kFurniture) continue;
    std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(child.pageItemID);
    // Grouped by order key, and the map runs upwards: keys 3, 1, 1 copy the two items of group 1
    // together, then the item of group 3. The sets hold raw pointers, hence the release;
    // deleteItems frees them once their group is copied.
    if (item) groups[child.orderKey].insert(item.release());
  }
  if (groups.empty()) return;

  const std::vector<dtpVersionDetail> versions =
      dtpVersionInterface::getInstance().getMapping(plannedPage.pagePlan.versionObjectIDList);
  const dtpLayerMap layerMap = buildLayerMap(versions, templateHelper->getLayers(false));
  dtpPagePlaceData column;
  fDestination->getColumnData(dtpDocPoint{location[0], location[1]}, column, false);
  double templateRect[4] = {0, 0, 0, 0};
  templateHelper->getPageNCoordinates(templateHelper->getPageNumber(templatePageIndex), templateRect);
  const double dx = location[0] - templateRect[0];

  std::vector<dtpPageItem*> copies;
  for (auto& [order, items] : groups) {
    // The same vector is passed for each group, so the marking after the loop covers the copies of
    // them all.
    templateHelper->copyToDestination(static_cast<int32_t>(column.pageIndex), items, fDestHelper, layerMap, copies, 0,
                                      dx);
    deleteItems(items);
  }
  for (dtpPageItem* copy : copies) markAsFurniture(copy);
  markPlannedPageItems(fDestination, copies, plannedPage.objectRef, plannedPage.pagePlan.pubSectionObjectID, versions);
}

std::set<dtpPageItem*> dtpFlatPlanHandler::getItemsOnPage(dtpDocumentHelper* helper, int32_t pageIndex) {
  return ::getItemsOnPage(helper, kPageItemsFilter, pageIndex, DTP_SRC);
}

// ---- documents from plans ----

std::wstring dtpFlatPlanHandler::getDocName(const dtpObjectDetail& plannedPage, const std::wstring& suffix) {
  // Answers an empty name when the user must not or does not want to go on. If makeValidFileName
  // leaves both parts alone, prefix "News" and page "12" first give "News - 12".
  std::wstring name = makeValidFileName(plannedPage.documentPrefix);
  if (!name.empty()) name += L" - ";
  name += makeValidFileName(plannedPage.name);
  if (name.empty() || name == L"-") name = L"Untitled";
  name += suffix;
  // Only names with a prefix are cleaned, and the suffix is cleaned along with them: hyphens
  // become underscores, blanks and semicolons go. "News - 12" ends up as "News_12".
  if (!plannedPage.documentPrefix.empty()) {
    std::wstring cleaned;
    for (wchar_t c : name) {
      if (c == L'-') cleaned += L'_';
      else if (c != L';' && c != L' ') cleaned += c;
    }
    name = cleaned;
  }
  // In server mode nobody can answer, so neither the open-file alert nor the overwrite question is
  // raised and the name is returned as built.
  if (!indtpZOLTUtils::isServerMode()) {
    bool open = false;
    const bool exists = inZOLTAssetUtils::documentFileExists(name, &open);
    if (open) {
      dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTDocumentIsOpenKey");
      name.clear();
    } else if (exists && !dtpAskOkCancel(DTP_SRC, "0xa7a00kZOLTOverwriteExistingDocumentKey")) {
      name.clear();
    }
  }
  return name;
}

// Does nothing unless the log is recording. createDocFromPlan calls it ahead of its own checks, so
// a creation that is refused later is recorded too.
void dtpFlatPlanHandler::recordCreateDocFromPlan(const dtpObjectDetail& plannedPage, const dtpContextID& contextID,
                                                 const dtpWorkspaceID& workspaceID) {
  dtpLog& log = dtpLog::getInstance();
  if (!log.isRecording()) return;
  dtpDBInterface::getInstance().notifyObservers();
  log.logActionInstruction(0);
  log.logActionParameters(contextID.getID() + L"\n" + workspaceID.getID() + L"\n" + plannedPage.objectRef.objectID +
                          L"\n" + plannedPage.objectRef.objectTypeID + L"\n");
  const dtpObjectDetailRequest request(workspaceID, contextID, plannedPage.objectRef, contextID, std::wstring(),
                                       std::wstring());
  dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
}

// Answers null when the plan has no publication template, the name is empty, or the template or
// its copy cannot be used.
dtpDocumentHelper* dtpFlatPlanHandler::createDocFromPlan(const dtpObjectDetail& plannedPage,
                                                         const dtpContextID& contextID,
                                                         const dtpWorkspaceID& workspaceID,
                                                         const std::wstring& suffix) {
  trace("dtpFlatPlanHandler::createDocFromPlan");
  recordCreateDocFromPlan(plannedPage, contextID, workspaceID);
  const dtpPagePlan& plan = plannedPage.pagePlan;
  if (plan.publicationTemplateObjectID.isEmpty()) {
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTNoPublicationTemplateStringKey");
    return nullptr;
  }
  // The name is settled first, so a declined overwrite question ends the work before the template
  // is opened.
  const std::wstring name = getDocName(plannedPage, suffix);
  if (name.empty()) return nullptr;
  std::unique_ptr<dtpCachedDoc> publicationTemplate =
      dtpCachedDoc::open(contextID, workspaceID, plan.publicationTemplateObjectID, dtpCachedDoc::kPlaceMode);
  if (!publicationTemplate) {
    dtpLogErrorAlert(DTP_SRC, "dtpFlatPlanHandler::createDocFromPlan Failed to open publication template");
    return nullptr;
  }
  const std::vector<dtpVersionDetail> versions = planVersionMapping(plannedPage, publicationTemplate.get());
  dtpDocumentHelper* templateHelper = publicationTemplate->getDocumentHelper();
  const dtpLayerMap layerMap =
      buildLayerMap(versions, templateHelper ? templateHelper->getLayers(false) : std::set<std::wstring>());

  dtpDocument newDocument;
  // True means the new document was refused and closed again. The other failures answer false and
  // leave the document without a helper, which the check further down catches.
  if (createDocFromPubTemplate(newDocument, publicationTemplate.get(), name, layerMap, versions, plannedPage))
    return nullptr;
  if (dtpPlaceHandler::PlaceAdaptor* adaptor = dtpPlaceHandler::getCurrentAdaptor())
    adaptor->createDocFromPlan(&newDocument);
  dtpDocumentHelper* helper = newDocument.getDocumentHelper();
  if (!helper) {
    dtpLogErrorAlert(DTP_SRC, "dtpFlatPlanHandler::createDocFromPlan Failed to open copy of publication template");
    return nullptr;
  }
  // The document is answered even when its page did not mount.
  dtpFlatPlanHandler handler(&newDocument);
  // The document is itself a copy of the publication template, so applying it again would double
  // its items; hence the false.
  handler.mountPlannedPage(plannedPage, publicationTemplate.get(), versions, false);
  // The helper comes from the local newDocument, which ends with this method, so the caller gets a
  // clone.
  return helper->clone();
}

bool dtpFlatPlanHandler::createDocFromPubTemplate(dtpDocument& newDocument, dtpCachedDoc* publicationTemplate,
                                                  const std::wstring& fileName, const dtpLayerMap& layerMap,
                                                  const std::vector<dtpVersionDetail>& versions,
                                                  const dtpObjectDetail& plannedPage) {
  trace("dtpFlatPlanHandler::createDocFromPubTemplate");
  // A document that already has a helper is left as it is and counts as usable.
  if (newDocument.getDocumentHelper()) return false;
  if (!publicationTemplate) {
    dtpSoftwareAssert(DTP_SRC, "pPublicationTemplate.get()");
    return false;
  }
  {
    dtpDocument copy(*publicationTemplate);
    newDocument = copy;
  }
  dtpDocumentHelper* docHelper = newDocument.getDocumentHelper();
  if (!docHelper) {
    dtpSoftwareAssert(DTP_SRC, "docHelper");
    return false;
  }
  const dtpPagePlan& plan = plannedPage.pagePlan;
  const int32_t page = getPlannedPageNumber(plannedPage);
  // The copy gets its own file name before its pages are cut down, so the changes that follow are
  // made under the new name.
  docHelper->saveDocumentAs(fileName, true);
  docHelper->makeSinglePage(pubTemplateSpread(plan, page), isLeftPage(page), layerMap, true);
  // The one remaining page takes the planned number, which MountPagePrep later looks for among the
  // document's pages.
  docHelper->setSectionStart(page);
  if (!dtpPlaceHandler::checkPublicationTemplate(&newDocument, versions)) {
    newDocument.close(true);
    return true;
  }
  // Index 0 is the only page left after makeSinglePage. The items are not freed here because
  // markPlannedPageItems below deletes them.
  std::set<dtpPageItem*> items = getItemsOnPage(docHelper, 0);
  for (dtpPageItem* item : items) markAsFurniture(item);
  markPlannedPageItems(&newDocument, std::vector<dtpPageItem*>(items.begin(), items.end()), plannedPage.objectRef,
                       plan.pubSectionObjectID, versions);
  if (!indtpZOLTUtils::isServerMode()) docHelper->openDocumentWindow();
  return false;
}
