#pragma once
// The tables and inline items anchored in one text, each with the text index
// of its anchor.

#include <vector>

#include "UIDRef.h"
#include "dtpPageItemIterator.h"

class dtpPageItemIteratorFilter;
class dtpPageItemTextHelper;

class inZOLTPageItemTableIterator : public dtpPageItemIterator {
 public:
  struct Entry {
    UIDRef item;
    int32 textIndex = 0;
  };

  // The filter is the caller's and must outlive the iterator.
  explicit inZOLTPageItemTableIterator(const dtpPageItemIteratorFilter& filter);

  // Next entry whose item still exists.
  bool next() override;
  int getSpreadIndex() const override { return 0; }
  int getPageIndex() const override { return 0; }
  int getTextIndex() const override;
  dtpPageItem* getCurrentItem() const override;

  // Collects the entries of the helper's text, or of a text frame's text;
  // the null reference leaves the iterator empty.
  void init(dtpPageItemTextHelper* textHelper);
  void init(const UIDRef& textFrame);
  bool hasEntriesLeft() const;
  const std::vector<Entry>& getEntries() const { return entries; }
  UIDRef getCurrentRef() const;

 private:
  // The tables anchored in the helper's text range.
  void addTablesToUIDList(dtpPageItemTextHelper* textHelper);
  // The items anchored in the range, without those in story-reference ranges
  // and those of cells with origins unless every inline item is wanted.
  void addInlineItemsToUIDList(dtpPageItemTextHelper* textHelper);

  const dtpPageItemIteratorFilter& filter;
  std::vector<Entry> entries;
  size_t index = 0;
  // Set by init: the first next() stays on entry 0.
  bool fresh = false;
};
