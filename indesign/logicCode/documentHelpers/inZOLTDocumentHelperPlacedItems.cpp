// The server objects placed on one page, found through the place elements
// whose content lies on the page.

#include "IDocument.h"
#include "IIDXMLElement.h"
#include "ILayout.h"
#include "ISession.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTCompatUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTDocumentHelperInternal.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemIterator.h"
#include "inZOLTDocumentHelperLogSource.h"

// Finds what lies on one page, either as frame UIDs straight from the spread or as the server
// objects recorded for those frames. Both routes turn page items into their frames through
// getHierarchyAncestorRef, so nested items count as one frame and UIDs can be compared.
// getPlacedItems first collects the page's frames with an iterator, then walks the place elements
// under the XML root and keeps the object of each element with a child whose content is in one of
// those frames. Neither method changes frames, and both return an empty result when the structures
// they start from are missing.
std::set<UID> inZOLTDocumentHelper::getItemsOnPage(int32_t pageIndex) {
  std::set<UID> items;
  InterfacePtr<ISpreadList> spreadList(document);
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return items;
  }
  // The variable goes in as the page's index in the document and is used after the call as the
  // position within the spread, so it must be a separate copy of pageIndex.
  int32_t indexInSpread = pageIndex;
  InterfacePtr<ISpread> spread(queryISpreadForPageIndex(indexInSpread));
  if (!spread) {
    DTP_ASSERT(spread);
    return items;
  }
  if (indexInSpread >= spread->GetNumPages()) return items;
  UIDList onPage(document.GetDataBase());
  spread->GetItemsOnPage(indexInSpread, &onPage, true, false, true);
  for (int32 i = 0; i < onPage.Length(); ++i) {
    UIDRef frame = inZOLTLogicUtils::getHierarchyAncestorRef(onPage.GetRef(i));
    if (frame.GetDataBase()) items.insert(frame.GetUID());
  }
  return items;
}

// The result passes through a set, so an object with several place elements on the page appears
// once, and the order is that of dtpZOLTObjectRef, not of placing.
std::vector<dtpZOLTObjectRef> inZOLTDocumentHelper::getPlacedItems(int32_t pageNumber) {
  std::vector<dtpZOLTObjectRef> result;
  int32_t index = toPageIndex(pageNumber);
  std::set<UID> onPage;
  const dtpPageItemIteratorFilter filter(true, true, false, false, true, false, true, false, false, false);
  inZOLTPageItemIterator iterator(filter, this);
  while (iterator.next()) {
    if (iterator.getPageIndex() != index) continue;
    UIDRef frame = inZOLTLogicUtils::getHierarchyAncestorRef(iterator.getCurrentRef());
    if (frame.GetDataBase()) onPage.insert(frame.GetUID());
  }
  IDataBase* db = document.GetDataBase();
  InterfacePtr<IXMLUtils> xmlUtils = inZOLTDocumentHelperInternal::queryUtils<IXMLUtils>();
  InterfacePtr<IIDXMLElement> rootXMLElement(db ? xmlUtils->QueryRootElement(db) : nil);
  if (!rootXMLElement) {
    DTP_ASSERT(rootXMLElement);
    return result;
  }
  UID placeTag = getPlaceTagUID();
  std::set<dtpZOLTObjectRef> objects;
  for (int32 i = 0; i < rootXMLElement->GetChildCount(); ++i) {
    InterfacePtr<IIDXMLElement> element(rootXMLElement->GetNthChild(i).Instantiate());
    if (!element) {
      DTP_ASSERT(element);
      // A child that cannot be read empties the result instead of returning the objects found so
      // far, so the caller does not get a partial list.
      return {};
    }
    if (element->GetTagUID() != placeTag) continue;
    bool counts = false;
    // One child on the page is enough. The counts flag ends both this loop and the frame loop
    // inside it.
    for (int32 c = element->GetChildCount() - 1; c >= 0 && !counts; --c) {
      InterfacePtr<IIDXMLElement> childElem(element->GetNthChild(c).Instantiate());
      if (!childElem) {
        DTP_ASSERT(childElem);
        return {};
      }
      XMLContentReference content = childElem->GetContentReference();
      if (content.type != inZOLTCompatUtils::getXMLContentType()) continue;
      // db cannot be null here: without a database the root would be nil and the method would have
      // returned.
      if (!db->IsValidUID(content.uid)) {
        dtpSoftwareAssert(DTP_SRC, "unknown");
        return {};
      }
      std::vector<UIDRef> frames{UIDRef(db, content.uid)};
      if (inZOLTDocumentHelperInternal::isStory(frames[0]) &&
          !inZOLTDocumentHelperInternal::storyFrames(frames[0], frames))
        return {};
      // A story counts on every page one of its frames lies on.
      for (auto f = frames.rbegin(); f != frames.rend() && !counts; ++f) {
        UIDRef frame = inZOLTLogicUtils::getHierarchyAncestorRef(*f);
        // The ancestor's UID is looked up because onPage was filled with ancestors too; the UID of
        // a nested item would not be found there.
        counts = frame.GetDataBase() && onPage.count(frame.GetUID());
      }
    }
    // The record is read only for elements that count, since only its O is needed.
    if (counts) objects.insert(dtpZOLTPlaceDataHolder(inZOLTLogicUtils::makeXMLElement(element)).O);
  }
  result.assign(objects.begin(), objects.end());
  return result;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
