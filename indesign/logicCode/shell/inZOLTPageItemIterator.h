#pragma once
// The page items of a whole document, spread by spread and page by page, or
// of a given list of items as one page. Groups are entered and texts expanded
// into their tables and inline items on the way, as the filter asks.

#include "IDocument.h"
#include "IGeometry.h"
#include "ILayout.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "dtpPageItemIterator.h"
#include "inZOLTPageItemGroupIterator.h"
#include "inZOLTPageItemTableIterator.h"

class inZOLTDocumentHelper;

// Collects the items of one page from a walk over its spread: an item belongs
// to the page on which its left edge lies; the first page also takes items
// further left, the last page items further right.
class ItemsOnPageCollector : public ItemManipulator {
 public:
  ItemsOnPageCollector(UIDList& items, bool hasLower, double lower, bool hasUpper, double upper)
      : items(items), lower(lower), upper(upper), hasLower(hasLower), hasUpper(hasUpper) {}
  // Always goes on.
  bool ManipulateItem(IHierarchy* item) override;

 private:
  UIDList& items;
  double lower;
  double upper;
  bool hasLower;
  bool hasUpper;
};

class inZOLTPageItemIterator : public dtpPageItemIterator {
 public:
  // The filter is the caller's and must outlive the iterator. Without a
  // document the iterator yields nothing.
  inZOLTPageItemIterator(const dtpPageItemIteratorFilter& filter, const inZOLTDocumentHelper* documentHelper);
  inZOLTPageItemIterator(const dtpPageItemIteratorFilter& filter, const IDocument* document);
  // Exactly these items, in list order, as one page of one spread.
  inZOLTPageItemIterator(const dtpPageItemIteratorFilter& filter, const UIDList& items);

  bool next() override;
  int getSpreadIndex() const override { return spreadIndex; }
  // The page's index in the document; 0 on master spreads.
  int getPageIndex() const override;
  int getTextIndex() const override { return -1; }
  dtpPageItem* getCurrentItem() const override;

  const UIDRef& getCurrentRef() const { return current; }

  // The filter test of every page-item walk; the layer test applies to top-level items only.
  static bool accept(const dtpPageItemIteratorFilter& filter, const UIDRef& item, bool layerTest);

 private:
  void init(const IDocument* document);
  void setSpreadData();
  void setPageData();
  bool nextAnchoredItem();
  bool walksMasters() const;

  const dtpPageItemIteratorFilter& filter;
  IDataBase* database = nullptr;
  InterfacePtr<ISpreadList> spreadList;
  int32 spreadCount = 0;
  int32 spreadIndex = 0;
  InterfacePtr<IMasterSpreadList> masterSpreadList;
  int32 masterCount = 0;
  int32 masterIndex = 0;
  InterfacePtr<ISpread> currentSpread;
  int32 pageCount = 0;
  int32 pageIndex = 0;
  UIDList itemList;
  int32 itemCount = 0;
  int32 itemIndex = 0;
  UIDRef current;
  inZOLTPageItemGroupIterator groupIterator;
  inZOLTPageItemTableIterator tableIterator;
};
