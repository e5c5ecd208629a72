#pragma once
// A walk over host page items of a document, a page, a group or a text.

class dtpPageItem;

class dtpPageItemIterator {
 public:
  virtual ~dtpPageItemIterator() = default;
  // False once the walk is over.
  virtual bool next() = 0;
  virtual int getSpreadIndex() const = 0;
  virtual int getPageIndex() const = 0;
  // Where the current item is anchored in its text; -1 for items not in text.
  virtual int getTextIndex() const = 0;
  // A new generic page item for the current item, owned by the caller; null at the end.
  virtual dtpPageItem* getCurrentItem() const = 0;
};
