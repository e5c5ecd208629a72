#pragma once
// Brings the entries of an expanded list reference (an attribute group or a
// repeat) in line with the server list, without going back to the template:
// entries whose item is still listed are refreshed in place, entries of
// vanished items are reused for new items or deleted together with their
// separator, and further new items are appended as copies of the first entry.
//
// The two lists differ only in what keys an item, how an entry is retargeted
// to an item and which update type is counted; subclasses say so.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dtpXMLElement.h"

class dtpPageItemText;
class dtpPageItemTextHelper;
class dtpRef;
class dtpZOLTTextIterator;

class dtpEntryList {
 public:
  // One entry of the story: the marker's tag start and the position behind it.
  struct Record {
    int64_t start = 0;
    int64_t end = 0;
    bool remove = false;
  };

  // listRef is the list reference whose content is rebuilt.
  dtpEntryList(dtpRef& listRef, int updateType);
  dtpEntryList(const dtpEntryList&) = delete;
  dtpEntryList& operator=(const dtpEntryList&) = delete;
  virtual ~dtpEntryList();

  // [contentStart, contentEnd) is the list's content; the iterator stands on
  // the list's tag. Always true.
  bool rebuild(dtpZOLTTextIterator* iterator, dtpPageItemText* item, int64_t contentStart, int64_t contentEnd);

  // A text item for the same frame over clones of the item's helpers, with its
  // update state; with forcedOptions its own update options carry only the
  // forced-update flag, otherwise it shares the item's.
  static std::unique_ptr<dtpPageItemText> cloneTextItem(const dtpPageItemText& item, bool forcedOptions);
  // Characters in the helper's whole story.
  static int64_t storyLength(dtpPageItemTextHelper& textHelper);

 protected:
  virtual std::size_t itemCount() const = 0;
  // Equal keys name the same item.
  virtual std::wstring itemKey(std::size_t index) const = 0;
  virtual std::wstring entryKey(const dtpRef& marker) const = 0;
  // Whether an item taken into the new-item list leaves the key set.
  virtual bool newItemTakesKey() const = 0;
  virtual void retarget(dtpRef& ref, std::size_t index) const = 0;
  // The text item the entries are processed with; the caller owns it.
  virtual std::unique_ptr<dtpPageItemText> makeWorkingItem(dtpPageItemText& item) const = 0;

  // A host element inside an entry: where its tag starts from the entry's
  // content start, and how many elements lie within it.
  struct InnerElement {
    int64_t offset = 0;
    int64_t descendants = 0;
    dtpXMLElement element;
  };
  // The host elements of [from, to), parents before their children, with
  // offsets from base; answers how many.
  static int64_t collectElements(dtpPageItemTextHelper& textHelper, int64_t base, int64_t from, int64_t to,
                                 std::vector<InnerElement>& elements, std::size_t depth);
  // The marker of the entry at record, as the story holds it now.
  static dtpXMLElement currentMarker(dtpPageItemTextHelper& textHelper, const Record& record);

  dtpRef& fListRef;
  int fUpdateType = 0;
  std::vector<Record> fRecords;
};
