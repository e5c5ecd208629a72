/*
 * Walks nested counters: ordinary spreads, then master spreads if asked for, the pages of each,
 * and the items of each page. setSpreadData and setPageData load the level below when a counter
 * moves, and next() resumes from the stored counters at each call. current links the parts:
 * nextAnchoredItem looks at it to find what is anchored in its text, and the group iterator is
 * drained before another item of the page is taken.
 */
#include "inZOLTPageItemIterator.h"

#include "IPageItems.h"
#include "ISession.h"
#include "IinZOLTPageItemData.h"
#include "PMRect.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIteratorFilter.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"

namespace {
// Pages and items each have their own inner coordinates; only after the transform to the
// pasteboard can their edges be compared.
PMRect pasteboardBounds(const IGeometry* geometry) {
  PMRect bounds = geometry->GetStrokeBoundingBox();
  InterfacePtr<ITransform> transform(geometry, PMIID(ITransform::kDefaultIID));
  TransformInnerRectToPasteboard(transform, &bounds);
  return bounds;
}

bool exists(const UIDRef& item) { return item.GetDataBase() && item.GetDataBase()->IsValidUID(item.GetUID()); }
}  // namespace

bool ItemsOnPageCollector::ManipulateItem(IHierarchy* item) {
  if (!item) {
    dtpSoftwareAssert(DTP_SRC, "pItemHier");
    return true;
  }
  // Only items that can carry link data take part.
  if (!InterfacePtr<IinZOLTPageItemData>(item, PMIID(IinZOLTPageItemData::kDefaultIID))) return true;
  InterfacePtr<IGeometry> itemGeometry(item, PMIID(IGeometry::kDefaultIID));
  if (!itemGeometry) {
    DTP_ASSERT(itemGeometry);
    return true;
  }
  double x = pasteboardBounds(itemGeometry).Left();
  // The interval is half open, so an item on a shared edge goes to one page. With pages from 0 to
  // 600 and from 600 to 1200, a left edge of 600 goes to the second page, 599 to the first, and
  // -50 also to the first, which has no lower bound.
  if ((!hasUpper || x < upper) && (!hasLower || x >= lower)) items.Append(::GetUID(item));
  return true;
}

inZOLTPageItemIterator::inZOLTPageItemIterator(const dtpPageItemIteratorFilter& filter,
                                               const inZOLTDocumentHelper* documentHelper)
    : filter(filter), groupIterator(filter), tableIterator(filter) {
  // Returning here leaves the counts at 0, so next() ends at once.
  if (!documentHelper) {
    dtpSoftwareAssert(DTP_SRC, "pDocumentHelper");
    return;
  }
  InterfacePtr<IDocument> document(documentHelper->getDocumentRef());
  init(document);
}

inZOLTPageItemIterator::inZOLTPageItemIterator(const dtpPageItemIteratorFilter& filter, const IDocument* document)
    : filter(filter), groupIterator(filter), tableIterator(filter) {
  init(document);
}

// With no spread list the counters alone carry the walk: one spread of one page whose items are
// already loaded. Once they are used up, setSpreadData finds neither spread list and leaves
// pageCount at 0, and the end test in next() then stops the walk.
inZOLTPageItemIterator::inZOLTPageItemIterator(const dtpPageItemIteratorFilter& filter, const UIDList& items)
    : filter(filter),
      database(items.GetDataBase()),
      spreadCount(1),
      pageCount(1),
      itemList(items),
      itemCount(items.Length()),
      groupIterator(filter),
      tableIterator(filter) {}

void inZOLTPageItemIterator::init(const IDocument* pDocument) {
  if (!pDocument) {
    DTP_ASSERT(pDocument);
    return;
  }
  database = ::GetDataBase(pDocument);
  spreadList = InterfacePtr<ISpreadList>(pDocument, PMIID(ISpreadList::kDefaultIID));
  if (!spreadList) {
    DTP_ASSERT(spreadList);
    return;
  }
  spreadCount = spreadList->GetSpreadCount();
  spreadIndex = 0;
  if (filter.masterSpreads) {
    masterSpreadList = InterfacePtr<IMasterSpreadList>(pDocument, PMIID(IMasterSpreadList::kDefaultIID));
    if (masterSpreadList)
      masterCount = masterSpreadList->GetMasterSpreadCount();
    else
      DTP_ASSERT(masterSpreadList);
    masterIndex = 0;
  }
  setSpreadData();
}

bool inZOLTPageItemIterator::walksMasters() const { return filter.masterSpreads && masterSpreadList; }

void inZOLTPageItemIterator::setSpreadData() {
  // Cleared first, so that a spread that cannot be opened counts as one without pages and next()
  // moves on to the following one.
  currentSpread.reset();
  pageCount = 0;
  pageIndex = 0;
  if (spreadList && spreadIndex < spreadCount) {
    InterfacePtr<IGeometry> nthSpreadGeom(database, spreadList->GetNthSpreadUID(spreadIndex));
    if (!nthSpreadGeom) {
      DTP_ASSERT(nthSpreadGeom);
      return;
    }
    currentSpread = InterfacePtr<ISpread>(nthSpreadGeom, PMIID(ISpread::kDefaultIID));
    if (!currentSpread) {
      dtpSoftwareAssert(DTP_SRC, "theSpread");
      return;
    }
  } else if (walksMasters()) {
    currentSpread = InterfacePtr<ISpread>(database, masterSpreadList->GetNthMasterSpreadUID(masterIndex));
    if (!currentSpread) return;
  } else {
    return;
  }
  pageCount = currentSpread->GetNumPages();
  setPageData();
}

void inZOLTPageItemIterator::setPageData() {
  if (pageIndex >= pageCount || !currentSpread) return;
  bool hasLower = false, hasUpper = false;
  double lower = 0, upper = 0;
  // A lone page needs no bounds: both flags stay false and the collector takes items at any
  // position.
  if (pageCount > 1) {
    InterfacePtr<IGeometry> pageGeom(database, currentSpread->GetNthPageUID(pageIndex));
    if (!pageGeom) {
      DTP_ASSERT(pageGeom);
      return;
    }
    PMRect bounds = pasteboardBounds(pageGeom);
    if (pageIndex > 0) {
      hasLower = true;
      lower = bounds.Left();
    }
    if (pageIndex < pageCount - 1) {
      hasUpper = true;
      upper = bounds.Right();
    }
  }
  itemList = UIDList(database);
  itemIndex = 0;
  // Otherwise a text frame that closed the previous page, even one the filter rejected, would be
  // expanded by nextAnchoredItem on this page.
  current = UIDRef();
  ItemsOnPageCollector collector(itemList, hasLower, lower, hasUpper, upper);
  currentSpread->ForEachPageItem(collector);
  itemCount = itemList.Length();
}

bool inZOLTPageItemIterator::accept(const dtpPageItemIteratorFilter& filter, const UIDRef& item, bool layerTest) {
  if (layerTest && filter.layerTest) {
    InterfacePtr<ILayerUtils> layerUtils(
        static_cast<ILayerUtils*>(UtilsBoss::QueryUtils(PMIID(ILayerUtils::kDefaultIID))));
    if (!layerUtils->AreLayersVisible(UIDList(item))) return false;
  }
  inZOLTPageItemHelper helper(item);
  // The first matching kind decides, so the order of the tests matters for an item that answers to
  // more than one. An item of none of these kinds is rejected.
  if (helper.isTextItem()) return filter.textFrames;
  if (helper.isGroupItem(false) || helper.isMultiStateObject() || helper.isButton()) return filter.groups;
  if (helper.isAssetItem()) return filter.assetFrames;
  if (helper.isTableItem()) return filter.tables;
  return false;
}

bool inZOLTPageItemIterator::nextAnchoredItem() {
  if (!filter.tables || current == UIDRef()) return false;
  // Collecting anew would discard entries not yet reported, so it waits until they are used up. As
  // current becomes the anchored item itself, an inline text frame reported last is expanded in
  // its turn. Existence is checked first because the item may have been deleted since it was
  // reported.
  if (!tableIterator.hasEntriesLeft() && exists(current) && inZOLTPageItemHelper(current).isTextItem())
    tableIterator.init(current);
  if (!tableIterator.next()) return false;
  // Items anchored in a reported text are reported without the filter test.
  current = tableIterator.getCurrentRef();
  return true;
}

bool inZOLTPageItemIterator::next() {
  while (true) {
    if (spreadIndex >= spreadCount && (!walksMasters() || masterIndex >= masterCount)) {
      current = UIDRef();
      return false;
    }
    // Each pass tries the text of the current item, then the open group, then the page's list. For
    // a list of group G with members a and b, followed by r, and a filter that enters groups but
    // does not report them, G is rejected, the inner loop stops, and a, b and r come out in that
    // order.
    while (pageIndex < pageCount) {
      if (nextAnchoredItem()) return true;
      if (groupIterator.next()) {
        current = groupIterator.getCurrentRef();
        return true;
      }
      bool enteredGroup = false;
      while (!enteredGroup && itemIndex < itemCount) {
        current = itemList.GetRef(itemIndex++);
        bool group = filter.enterGroups && inZOLTPageItemHelper(current).isGroupItem(false);
        // Set before the filter test, because an accepted group returns from here and the next
        // call must find its members ready.
        if (group) groupIterator.reset(current);
        if (accept(filter, current, true)) return true;
        // A group that fails the filter is still entered.
        enteredGroup = group;
      }
      if (enteredGroup) continue;
      ++pageIndex;
      setPageData();
    }
    // Master spreads start once the ordinary ones are done; spreadIndex then stays at spreadCount
    // while masterIndex counts on.
    if (spreadIndex < spreadCount)
      ++spreadIndex;
    else
      ++masterIndex;
    setSpreadData();
  }
}

int inZOLTPageItemIterator::getPageIndex() const {
  // A walk over a given list has no spreads to add up, so the page counter is the answer.
  if (!spreadList) return pageIndex;
  if (spreadIndex >= spreadCount) return 0;
  int32 sum = 0;
  // Adds the pages of the spreads before this one, at each call. With spreads of 1, 2 and 2 pages,
  // the second page of the third spread gives 1 + 2 + 1 = 4. A spread that cannot be read makes
  // the result 0.
  for (int32 i = 0; i < spreadIndex; ++i) {
    InterfacePtr<IGeometry> nthSpreadGeom(database, spreadList->GetNthSpreadUID(i));
    if (!nthSpreadGeom) {
      DTP_ASSERT(nthSpreadGeom);
      return 0;
    }
    InterfacePtr<ISpread> theSpread(nthSpreadGeom, PMIID(ISpread::kDefaultIID));
    if (!theSpread) {
      DTP_ASSERT(theSpread);
      return 0;
    }
    sum += theSpread->GetNumPages();
  }
  return sum + pageIndex;
}

dtpPageItem* inZOLTPageItemIterator::getCurrentItem() const { return inZOLTLogicUtils::createPageItem(current); }
