/*
 * Lays out a destination document page by page from a publication template and keeps the position
 * where the next item is to be mounted. The constructor loads the versions, the template and the
 * layer map; the first page is then made from the template, and further pages get its furniture by
 * copying. The current page index, column, counters and mount position are shared state that has
 * to move together whenever a page or column is left. Page rules work on that state, adding pages
 * or shifting the section start. The free functions read, mark and remove template items, which
 * are told apart by their item data.
 */
#include "dtpAutoPlaceHandler2.h"

#include <sstream>

#include "dtpDBInterface.h"
#include "dtpDocumentFunctions.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceHandler.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTPageFactory.h"
#include "indtpZOLTLogicCmd.h"
#include "indtpZOLTUtils.h"

namespace {

const char* const kCategory = "dtpAutopage";

// At the top left of the first column, within 0.005.
bool isAtPageStart(const dtpPagePlaceData& page, double x, double y) {
  // There must be at least one column. The test is one-sided: with the column's left edge at 36,
  // an x of 36.004 or of 10 passes and 36.01 does not.
  const dtpPagePlaceData::Column& first = page.columns.front();
  return !(x > first.left + 0.005) && !(y > first.top + 0.005);
}

}  // namespace

std::wstring pointToString(const dtpDocPoint& point) {
  std::wostringstream out;
  // The stream's default precision is six significant digits, so 1234.567 appears as 1234.57; the
  // text suits log messages, not further calculation.
  out << L"X: " << point.x << L" Y: " << point.y;
  return out.str();
}

// Uses a fixed filter. As with the other overloads, the caller owns the returned items and has to
// delete them.
std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper* docHelper, int32_t pageIndex) {
  const dtpPageItemIteratorFilter filter(true, true, true, false, false, false, true, false, false, false);
  return getItemsOnPage(docHelper, filter, pageIndex);
}

std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper* docHelper, const dtpPageItemIteratorFilter& filter,
                                      int32_t pageIndex) {
  // DTP_SRC fills the file, line and function arguments, so an iterator problem met through this
  // overload is logged with this place, not that of its caller.
  return getItemsOnPage(docHelper, filter, pageIndex, DTP_SRC);
}

std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper* docHelper, const dtpPageItemIteratorFilter& filter,
                                      int32_t pageIndex, const char* file, int line, const char* function) {
  std::set<dtpPageItem*> items;
  // A missing helper and a failed creation end the same way, with an error in the log and an empty
  // set. A caller cannot tell that result from a page without items.
  std::unique_ptr<dtpPageItemIterator> iterator(
      docHelper ? docHelper->createPageItemIteratorForNthPage(filter, pageIndex) : nullptr);
  if (!iterator) {
    dtpLogMessage(file, line, function, kLogError, "Problem with iterator creation.\n");
    return items;
  }
  while (iterator->next()) {
    dtpPageItem* item = iterator->getCurrentItem();
    // An anchored item of a kind no page item is made for comes as none: in
    // the set it would be read by every caller.
    if (item != nullptr && !items.insert(item).second) delete item;
  }
  return items;
}

// Clears the page of earlier template items so that the template can be applied again. The
// iterator covers the document, not one page, so each item's page index is compared; only items
// with FT equal to 1 are taken.
void removeTemplateItemsFromPage(dtpDocument& document, int32_t pageIndex) {
  dtpPageItemIteratorFilter filter(true, true, true, true, true, false, true, false, false, false);
  std::unique_ptr<dtpPageItemIterator> iterator = inZOLTPageFactory::createPageItemIterator(filter, &document);
  // Deleting while iterating would disturb the walk: collect first.
  std::vector<std::unique_ptr<dtpPageItem>> doomed;
  while (iterator->next()) {
    // The holder frees the item object on every path that does not move it into the list.
    std::unique_ptr<dtpPageItem> item(iterator->getCurrentItem());
    if (!item || item->getPageItemHelper() == nullptr) continue;
    if (item->getPageItemHelper()->getPageIndex() == pageIndex && item->getZOLTPageItemData().FT == 1) {
      doomed.push_back(std::move(item));
    }
  }
  // The iterator is given up before the first item is destroyed, so it never stands on a document
  // that is changing under it.
  iterator.reset();
  for (auto& item : doomed) item->destroy();
}

// Takes the items with FT from 8 to 11 out of the set and frees their objects. With deleteItems
// they are destroyed in their document as well; pass false for items read from the template, which
// must stay unchanged.
void excludeUncopiedTemplateItems(std::set<dtpPageItem*>& items, bool deleteItems) {
  for (auto it = items.begin(); it != items.end();) {
    const int32_t frameType = (*it)->getZOLTPageItemData().FT;
    if (frameType >= 8 && frameType <= 11) {
      if (deleteItems) (*it)->destroy();
      delete *it;
      // erase returns the iterator after the removed element, so only the other branch advances
      // it.
      it = items.erase(it);
    } else {
      ++it;
    }
  }
}

void markTemplateItems(const std::set<dtpPageItem*>& items) {
  for (dtpPageItem* item : items) {
    dtpZOLTPageItemDataHolder data = item->getZOLTPageItemData();
    // Only 0 is turned into 1. Another SR value is kept, and the item data is not written back
    // when nothing changes.
    if (data.SR == 0) {
      data.SR = 1;
      item->setZOLTPageItemData(data);
    }
  }
}

namespace {

void freeItems(std::set<dtpPageItem*>& items) {
  for (dtpPageItem* item : items) delete item;
  // Clearing the set leaves no pointers to freed items behind, so a second call does nothing.
  items.clear();
}

}  // namespace

dtpAutoPlaceHandler2::SectionData::SectionData(const dtpVersionDetail& version, const dtpZOLTObjectRef& section,
                                               int32_t mountMode)
    : fEmpty(false) {
  dtpObjectDetailRequest request(version.workspaceID, version.contextID, section, version.contextID,
                                 version.versionObjectID, L"");
  if (mountMode == AUTOPAGE_OBJECT_AUTO_PLACE) request.getChildSelector();
  dtpObjectDetail detail = dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, false);
  // On a bad status the name, section and items are not filled in; the alert is the only report,
  // as a constructor returns no result.
  if (!dtpDBInterface::isStatusOK(detail)) {
    dtpLogErrorAlert(DTP_SRC, "Section info status %ls\n", detail.status.c_str());
    return;
  }
  fSectionName = detail.name;
  // In this mode the items are the default references found in the section's detail. The return
  // comes before fSection is assigned, so the section reference is left unset, unlike in the other
  // modes.
  if (mountMode == AUTOPAGE_OBJECT_AUTO_PLACE) {
    for (const dtpObjectDetail& child : dtpDocument::getDefaultReferences(detail)) fItems.push_back(child.objectRef);
    return;
  }
  fSection = section;
  fItems = detail.autoPageObjects;
  if (fItems.empty()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "No autopage items in section %ls\n",
                          section.objectID.c_str());
  }
}

dtpAutoPlaceHandler2::dtpAutoPlaceHandler2(const Params& params, bool inPlace, dtpDocument* destination,
                                           int32_t startPageIndex)
    : fParams(params),
      fVersionDetail(dtpVersionInterface::getInstance().getVersionDetail(params.fVersionID)),
      fPubTemplate(dtpCachedDoc::openPublicationTemplateFromVersion(
          fVersionDetail.contextID, indtpZOLTLogicCmd::getMainWorkspaceID(),
          dtpZOLTObjectRef::createVersionObjectRef(params.fVersionID))),
      fDestDoc(destination != nullptr ? *destination : fOwnDoc),
      fMountRecord(&fItemColumnLocation),
      fCacheSuppress(params.fProcessInternalID),
      fInPlace(inPlace),
      fPublicationTypeID(dtpZOLTObjectRef::createPublicationObjectRef(L"").objectTypeID),
      fVersionTypeID(dtpZOLTObjectRef::createVersionObjectRef(L"").objectTypeID),
      fSectionTypeID(dtpZOLTObjectRef::createPublicationSectionObjectRef(L"").objectTypeID),
      fCurrentPageIndex(startPageIndex) {
  fPagePlaceData.pageFlag = true;

  // A list of version IDs takes precedence over the single one. Either way fVersionDetails ends up
  // with at least one entry, and fPlaceData receives the same list.
  if (!fParams.fVersionIDs.empty()) {
    for (const std::wstring& id : fParams.fVersionIDs) {
      fVersionDetails.push_back(dtpVersionInterface::getInstance().getVersionDetail(id));
      fPlaceData.addVersionID(id);
    }
  } else {
    fVersionDetails.push_back(fVersionDetail);
    fPlaceData.setVersionDetail(fVersionDetail);
  }
  fPlaceData.getVersionDetails() = fVersionDetails;

  if (fPubTemplate && fPubTemplate->getDocumentHelper() != nullptr) {
    fLayerMap = buildLayerMap(fVersionDetails, fPubTemplate->getDocumentHelper()->getLayers(false));
  }

  // In-place work stays on the document passed in. Otherwise the actual document becomes the
  // destination and is saved under a working name; if it cannot be opened, the flag in fParams
  // records that and the destination remains as it was.
  if (!fInPlace && !fParams.fActualDocID.empty()) {
    fActualDoc = dtpCachedDoc::open(fVersionDetail.contextID, indtpZOLTLogicCmd::getMainWorkspaceID(),
                                    dtpZOLTObjectRef::createAssetObjectRef(fParams.fActualDocID, 1), 0);
    if (fActualDoc && fActualDoc->getDocumentHelper() != nullptr) {
      fDestDoc = dtpDocument(*fActualDoc);
      if (destHelper() != nullptr) destHelper()->saveDocumentAs(L"AutoPageTemp.indd", true);
    } else {
      dtpLogErrorAlert(DTP_SRC, "Actual document not found");
      fParams.fActualDocMissing = true;
    }
  }

  // With no mounts the section ID is empty and the position 0; a negative fMountNth is raised to
  // 0. This has to follow the choice of destination above, because destHelper() depends on it.
  const MountEntry* first = fParams.fMounts.empty() ? nullptr : &fParams.fMounts.front();
  fItemColumnLocation = ItemColumnLocation(destHelper(), first != nullptr ? first->fSectionID : L"",
                                           first != nullptr ? std::max(0, first->fMountNth) : 0);

  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  // In-place work forces the first option on, whatever the preference says.
  fPlaceData.setPlaceOptions(fInPlace ? true : preferences.SC, preferences.GP, preferences.FS, preferences.MG);

  // The event singleton now refers to this object and to its fParams, so neither may move or go
  // away before the destructor has taken them out.
  attach(&dtpZOLTLogicEvent::getInstance());
  dtpZOLTLogicEvent::getInstance().addValueHandler(&fParams);
  dtpZOLTLogicEvent::getInstance().addValueHandler(this);
}

// Undoes the registrations of the constructor while fParams still exists; members are destroyed
// only after this body, and the singleton outlives the handler.
dtpAutoPlaceHandler2::~dtpAutoPlaceHandler2() {
  dtpZOLTLogicEvent::getInstance().removeValueHandler(&fParams);
  dtpZOLTLogicEvent::getInstance().removeValueHandler(this);
  detach(&dtpZOLTLogicEvent::getInstance());
}

// Brings fPageNumber in line with fCurrentPageIndex, so it has to be called after each change of
// the index. The two differ: index 0 may carry page number 4. Without a document the old number
// stays.
void dtpAutoPlaceHandler2::setDestDocPageID() {
  if (destHelper() == nullptr) {
    dtpLogMessage(DTP_SRC, kLogWarning, "setDestDocPage called with no dest doc %d\n", fCurrentPageIndex);
    return;
  }
  fPageNumber = destHelper()->getPageNumber(fCurrentPageIndex);
}

// Makes the first destination page from the template, and does nothing when a destination already
// exists. It needs the template and the current section data, whose spreads and section start
// decide which template page is used.
void dtpAutoPlaceHandler2::createDocFromPubTemplate() {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "dtpAutoPlaceHandler2::createDocFromPubTemplate()");
  if (destHelper() != nullptr) return;
  if (!fPubTemplate) {
    dtpSoftwareAssert(DTP_SRC, "fPubTemplate.get()");
    return;
  }
  if (fCurrentSectionData.empty()) {
    dtpSoftwareAssert(DTP_SRC, "!fCurrentSectionData.empty()");
    return;
  }
  fOwnDoc = dtpDocument(*fPubTemplate);
  // The address test avoids assigning the document to itself when fOwnDoc is the destination.
  if (&fDestDoc != &fOwnDoc) fDestDoc = fOwnDoc;
  fItemColumnLocation = ItemColumnLocation(destHelper(), L"", -1);

  // The requested first page is used up here: set back to 0, it cannot override the section start
  // a second time.
  if (fParams.fFirstPage >= 1) {
    fCurrentSectionData.fSectionStart = fParams.fFirstPage;
    fParams.fFirstPage = 0;
  }
  dtpDocumentHelper* docHelper = destHelper();
  if (docHelper == nullptr) {
    dtpSoftwareAssert(DTP_SRC, "docHelper");
    return;
  }
  // Enabling this log category at debug level works as a switch that keeps the window closed
  // outside server mode too.
  if (!indtpZOLTUtils::isServerMode() && !dtpLog::getInstance().isEnabled(kLogDebug, "dtpAutopage:noDocWindow")) {
    docHelper->openDocumentWindow();
  }
  docHelper->saveDocumentAs(L"AutoPageTemp.indd", true);
  // Even page numbers are left pages: a section start of 4 takes the left spread and 5 the right
  // one.
  const bool even = fCurrentSectionData.fSectionStart % 2 == 0;
  docHelper->makeSinglePage(even ? fCurrentSectionData.fLeftSpread : fCurrentSectionData.fRightSpread, even,
                            fLayerMap, false);
  docHelper->setSectionStart(static_cast<int32_t>(fCurrentSectionData.fSectionStart));
  double top = 0;
  double left = 0;
  double right = 0;
  double bottom = 0;
  docHelper->getPageDimensions(top, left, right, bottom, fCurrentPageIndex);
  dtpPlaceHandler::checkPublicationTemplate(&fDestDoc, fVersionDetails);
  // The inserted page does not come from the template copy, so the furniture is put on it
  // separately. With a current index of 0 that is page 1.
  if (!fParams.fBeforePageInternalID.empty()) {
    docHelper->insertPages(1, fCurrentPageIndex);
    applyPubTemplateToPage(fCurrentPageIndex + 1);
  }
  setDestDocPageID();
  // Mounting starts at the corner of the page itself, not at that of its first column.
  fPlaceData.setMountPosition(left, top);

  std::set<dtpPageItem*> items = getItemsOnPage(docHelper, fCurrentPageIndex);
  // The destination is a copy of the template, so the unwanted items can be destroyed in it; the
  // rest are marked before the version data is applied to them.
  excludeUncopiedTemplateItems(items, true);
  markTemplateItems(items);
  dtpPlaceHandler::applyItemsToTemplate(items, fPlaceData, fCurrentSectionData.fSection, fVersionDetails);
  freeItems(items);
}

// Gives an existing page the master page, columns and furniture of the matching template page. It
// may be run again for the same page, for instance when a changed section start turns a right page
// into a left one.
void dtpAutoPlaceHandler2::applyPubTemplateToPage(int32_t destPageIndex) {
  dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace",
                        "dtpAutoPlaceHandler2::applyPubTemplateToPage(pDestPageIndex=%d)", destPageIndex);
  dtpDocumentHelper* docHelper = destHelper();
  if (docHelper == nullptr) {
    dtpSoftwareAssert(DTP_SRC, "fDestDoc.getDocumentHelper()");
    return;
  }
  if (!fPubTemplate) {
    dtpSoftwareAssert(DTP_SRC, "fPubTemplate.get()");
    return;
  }
  dtpDocumentHelper* templateHelper = fPubTemplate->getDocumentHelper();
  if (templateHelper == nullptr) {
    dtpSoftwareAssert(DTP_SRC, "fPubTemplate->getDocumentHelper()");
    return;
  }
  if (fCurrentSectionData.empty()) {
    dtpSoftwareAssert(DTP_SRC, "!fCurrentSectionData.empty()");
    return;
  }

  // Without this, applying the template twice would leave two sets of furniture on the page.
  removeTemplateItemsFromPage(fDestDoc, destPageIndex);

  // The side follows from the page number, not the index: index 0 in a section that starts at 4 is
  // a left page.
  const bool even = docHelper->getPageNumber(destPageIndex) % 2 == 0;
  const int32_t spread = even ? fCurrentSectionData.fLeftSpread : fCurrentSectionData.fRightSpread;
  const int32_t templatePage = templateHelper->getPageIndex(spread, even, false);

  std::set<dtpPageItem*> items = getItemsOnPage(templateHelper, templatePage);
  docHelper->applyMasterPage(templateHelper->getMasterPageName(templatePage), destPageIndex);

  dtpPagePlaceData destColumns;
  dtpPagePlaceData templateColumns;
  docHelper->getColumnData(destColumns, destPageIndex, false, {});
  templateHelper->getColumnData(templateColumns, templatePage, false, {});
  if (!destColumns.hasSameColumns(templateColumns)) docHelper->setColumns(destPageIndex, templateColumns);

  // These items belong to the template itself, so they are only dropped from the set. If none
  // remain, their objects are already freed and the early return leaks nothing.
  excludeUncopiedTemplateItems(items, false);
  if (items.empty()) return;

  // Each template layer keeps its own content: it is taken out of the
  // targets of other layers and mapped onto itself.
  dtpLayerMap layerMap = fLayerMap;
  for (const std::wstring& layer : templateHelper->getLayers(false)) {
    // With A mapped to {A, B} and B to nothing, the pass for layer B takes it from A and gives A
    // {A} and B {B}. The first source found gives the layer up, and the break ends the walk after
    // the map has been changed. fLayerMap itself is untouched, as this is a copy.
    for (auto& [source, targets] : layerMap) {
      if (source != layer && targets.erase(layer) != 0) {
        layerMap[layer].insert(layer);
        break;
      }
    }
  }
  // A source can lose its last target above: A mapped to {B} alone ends up empty and is removed
  // here.
  for (auto it = layerMap.begin(); it != layerMap.end();) {
    it = it->second.empty() ? layerMap.erase(it) : std::next(it);
  }
  if (layerMap.empty()) {
    freeItems(items);
    return;
  }

  // The copies keep their place relative to the page: the template page and
  // the destination page may lie elsewhere in their spreads (a left page of a
  // two-page template spread onto a page of its own), and copied without an
  // offset the furniture landed off the page.
  // Read by page index: a lookup by number may add pages, which applies the
  // template again.
  dtpPageInfo destPage;
  dtpPageInfo templatePageInfo;
  docHelper->getPageInfo(destPage, destPageIndex);
  templateHelper->getPageInfo(templatePageInfo, templatePage);
  std::vector<dtpPageItem*> copies;
  // The last number is the horizontal shift: a destination page starting at 0 and a template page
  // starting at 400 give -400, which brings the copies back onto the page. The vertical shift is
  // 0.
  fPubTemplate->copyToDestination(fDestDoc, destPageIndex, items, fVersionDetails, layerMap, 0,
                                  destPage.bounds.left - templatePageInfo.bounds.left, copies);
  // The copies and the template's items are separate objects, so both sets have to be freed. Only
  // the copies are marked and filled with version data.
  std::set<dtpPageItem*> copied(copies.begin(), copies.end());
  markTemplateItems(copied);
  dtpPlaceHandler::applyItemsToTemplate(copied, fPlaceData, fCurrentSectionData.fSection, fVersionDetails);
  freeItems(copied);
  freeItems(items);
}

bool dtpAutoPlaceHandler2::isBalancingPage() const {
  const dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
  // The balance bottom applies to one page only, so both the mode and the page have to match, not
  // just the active flag.
  return balance.balancingActive && balance.balanceMode == 3 &&
         balance.currentBalancePage == balance.pageToBalanceFrom;
}

// Moves on to the next page, adding one if needed, and resets the per-page counters. The new start
// is returned in position, but the mount position is left for the caller to set. On false,
// position and the counters are unchanged.
bool dtpAutoPlaceHandler2::createPageAndEnsurePlaceLocation(dtpPagePlaceData& page, dtpDocPoint& position) {
  bool pageCreated = false;
  if (!fDestDoc.getNextColumnData(page, false, {}, pageCreated)) {
    dtpLogMessage(DTP_SRC, kLogError, "Problem with createPage for page location");
    return false;
  }
  if (page.columns.empty()) {
    dtpLogMessage(DTP_SRC, kLogError, "No more column data found for location %ls", pointToString(position).c_str());
    return false;
  }
  dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
  // The balance page also advances when an existing page is reached beyond it: with a first
  // balance page of 2 and a current one of 1, index 4 gives 2 > 1 and counts, index 3 gives 1 and
  // does not.
  if (pageCreated ||
      page.pageIndex - balance.firstBalancePageNumber > static_cast<int64_t>(balance.currentBalancePage)) {
    fPlaceData.setCurrentBalancePage(balance.currentBalancePage + 1);
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                          "createPageAndEnsurePlaceLocation Increment current balance page");
  }
  fCurrentPageIndex = static_cast<int32_t>(page.pageIndex);
  setDestDocPageID();
  fNthOnPage = 0;
  fColumn = 0;
  fNthInColumn = 0;

  position.x = page.columns.front().left;
  position.y = page.columns.front().top;
  // The old columns are dropped and read again for the new position, so page describes the place
  // that position points to.
  page.clearColumns();
  fDestDoc.getColumnData(position, page, false);

  // This has to come after the balance page was advanced, since the test compares against it. The
  // columns then end at the balance bottom instead of their own.
  if (isBalancingPage()) {
    for (dtpPagePlaceData::Column& column : page.columns) column.bottom = fBalanceState.fBalancePageBottom;
    fPlaceData.clearLastPlacedPositionData();
  }
  return true;
}

// Applies a page or column rule before the next item is placed; a rule outside 1 to 7 changes
// nothing. True means only that the current page index changed: a move to another column on the
// same page returns false, and so does a failure.
bool dtpAutoPlaceHandler2::ensurePlaceLocation(int32_t rule) {
  const int32_t startPage = fCurrentPageIndex;
  dtpDocPoint position{fPlaceData.getX(), fPlaceData.getY()};
  dtpPagePlaceData page;
  fDestDoc.getColumnData(position, page, false);
  if (isBalancingPage()) {
    for (dtpPagePlaceData::Column& column : page.columns) column.bottom = fBalanceState.fBalancePageBottom;
  }
  if (page.columns.empty()) {
    dtpLogMessage(DTP_SRC, kLogError, "No column data found for location %ls", pointToString(position).c_str());
    return false;
  }
  const bool atPageStart = isAtPageStart(page, position.x, position.y);

  switch (rule) {
    case 1: {
      // A position no lower than the top of the first column counts as unused, so the rule does
      // not skip an empty column.
      if (!(position.y > page.columns.front().top)) break;
      const uint64_t next = fColumn + 1;
      // With three columns, fColumn 1 moves to index 2 on the same page, while 2 gives 3, which is
      // out of range and leads to the next page.
      if (next < page.columns.size()) {
        fColumn = next;
        fNthInColumn = 0;
        fPlaceData.setMountPosition(page.columns[next].left, page.columns[next].top);
        break;
      }
      bool pageCreated = false;
      const int64_t before = page.pageIndex;
      fDestDoc.getNextColumnData(page, false, {}, pageCreated);
      dtpPlaceData::ColumnBalanceState& balance = fPlaceData.getColumnBalanceState();
      // Comparing with the earlier page index keeps a result on the same page from being counted
      // as a new balance page.
      if (pageCreated ||
          (!page.columns.empty() && page.pageIndex != before &&
           page.pageIndex - balance.firstBalancePageNumber > static_cast<int64_t>(balance.currentBalancePage))) {
        fPlaceData.setCurrentBalancePage(balance.currentBalancePage + 1);
        dtpLogCategoryMessage(DTP_SRC, kLogDebug, "columnBalancing",
                              "ensurePlaceLocation Increment current balance page");
      }
      if (page.columns.empty()) {
        dtpLogMessage(DTP_SRC, kLogError, "No more column data found for location %ls",
                      pointToString(position).c_str());
        return false;
      }
      fColumn = 0;
      fNthInColumn = 0;
      // The count of items on the page restarts only when the page really changes; the column
      // counters restart in either case.
      if (page.pageIndex != fCurrentPageIndex) {
        fCurrentPageIndex = static_cast<int32_t>(page.pageIndex);
        setDestDocPageID();
        fNthOnPage = 0;
      }
      if (balance.balanceMode == 3) fPlaceData.clearLastPlacedPositionData();
      fPlaceData.setMountPosition(page.columns[fColumn].left, page.columns[fColumn].top);
      break;
    }
    case 2:
      if (!atPageStart) {
        if (createPageAndEnsurePlaceLocation(page, position)) fPlaceData.setMountPosition(position.x, position.y);
      }
      break;
    case 3:
    case 4: {
      // Rule 3 rejects odd page numbers and so ends on an even page; rule 4 ends on an odd one.
      const int32_t unwanted = rule == 3 ? 1 : 0;  // remainder of the page number that must be left
      const int64_t firstEnded = fMountEndedPages.empty() ? -1 : fMountEndedPages.front();
      while (destHelper() != nullptr) {
        // Adding 2 before the second remainder keeps the result at 0 or 1 for negative numbers
        // too: -3 gives -1, then 1.
        const bool wrongSide = ((destHelper()->getPageNumber(fCurrentPageIndex) % 2) + 2) % 2 == unwanted;
        // A page on the right side is still left when something may already stand on it, so
        // leaving a used page of the wanted side takes two steps.
        const bool inside =
            position.y > page.columns.front().top || position.x > page.columns.front().left;
        if (!wrongSide && !inside) break;
        // The search gives up at the first page where a mount has ended, even if the side is still
        // wrong. With 3 as the first entry, it goes no further once the index is 3.
        if (fStopPaginating || (firstEnded >= 0 && fCurrentPageIndex >= firstEnded)) break;
        if (!createPageAndEnsurePlaceLocation(page, position)) break;
        fPlaceData.setMountPosition(position.x, position.y);
      }
      break;
    }
    case 5:
    case 6:
    case 7: {
      // These rules apply only at the very start of page index 0. Anywhere else they change no
      // position and just set the flag that stops the pagination.
      if (startPage != 0 || !atPageStart) {
        fStopPaginating = true;
        break;
      }
      if (rule == 5) break;
      const bool odd = fCurrentSectionData.fSectionStart % 2 != 0;
      // Rule 6 wants an even start and rule 7 an odd one: with rule 6 a start of 5 becomes 6,
      // while 4 stays.
      if ((rule == 6 && odd) || (rule == 7 && !odd)) {
        fCurrentSectionData.fSectionStart += 1;
        if (destHelper() != nullptr) {
          destHelper()->setSectionStart(static_cast<int32_t>(fCurrentSectionData.fSectionStart));
          // The new start changes the side of the page, so the template has to be applied again
          // from the other spread. The columns may differ there, which is why the mount position
          // is set anew afterwards.
          applyPubTemplateToPage(destHelper()->toPageIndex(static_cast<int32_t>(fCurrentSectionData.fSectionStart)));
        }
        adjustPlaceLocationForNewPage(static_cast<int32_t>(page.pageIndex));
      }
      break;
    }
    default:
      break;
  }
  return fCurrentPageIndex != startPage;
}

// Puts the mount position at the top left of the page's first column. If the page has no column
// data the old position is kept, without a message.
void dtpAutoPlaceHandler2::adjustPlaceLocationForNewPage(int32_t pageIndex) {
  dtpPagePlaceData page;
  if (destHelper() == nullptr || !destHelper()->getColumnData(page, pageIndex, false, {}) || page.columns.empty()) {
    return;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "setSectionStart(%d) and initial place to point(%lf,%lf)",
                        static_cast<int>(fCurrentSectionData.fSectionStart), page.columns.front().left,
                        page.columns.front().top);
  fPlaceData.setMountPosition(page.columns.front().left, page.columns.front().top);
}
