#include "dtpEntryList.h"

#include <algorithm>
#include <set>

#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpRef.h"
#include "dtpPageItemHelper.h"
#include "dtpUpdateCounts.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
// Owns the update options it works with.
class WorkingTextItem : public dtpPageItemText {
 public:
  WorkingTextItem(const dtpPageItemText& item, bool forcedOptions)
      : dtpPageItemText(item.getPageItemHelper() ? item.getPageItemHelper()->clone() : nullptr,
                        item.getTextHelper() ? item.getTextHelper()->clone() : nullptr, nullptr) {
    copyUpdateState(&item);
    if (forcedOptions) {
      fOptions = std::make_unique<dtpUpdateOptions>(item.isForcedUpdate());
      fUpdateOptions = fOptions.get();
    }
  }

 private:
  std::unique_ptr<dtpUpdateOptions> fOptions;
};
}  // namespace

std::unique_ptr<dtpPageItemText> dtpEntryList::cloneTextItem(const dtpPageItemText& item, bool forcedOptions) {
  return std::make_unique<WorkingTextItem>(item, forcedOptions);
}

dtpEntryList::dtpEntryList(dtpRef& listRef, int updateType) : fListRef(listRef), fUpdateType(updateType) {}

dtpEntryList::~dtpEntryList() = default;

bool dtpEntryList::rebuild(dtpZOLTTextIterator*, dtpPageItemText* item, int64_t contentStart, int64_t contentEnd) {
  dtpPageItemTextHelper& textHelper = *item->getTextHelper();
  std::unique_ptr<dtpPageItemText> working = makeWorkingItem(*item);
  dtpPageItemText* worker = working ? working.get() : item;
  dtpUpdateCounts& counts = dtpUpdateCounts::getInstance();
  const int64_t lengthBefore = storyLength(textHelper);

  std::set<std::wstring> keys;
  for (std::size_t i = 0; i < itemCount(); ++i) keys.insert(itemKey(i));

  // The entries as they stand, refreshed where their item is still listed.
  fRecords.clear();
  {
    std::unique_ptr<dtpZOLTTextIterator> it = inZOLTPageFactory::createTextIterator(&textHelper);
    it->setStart(contentStart);
    it->setEnd(contentEnd);
    while (it->next() != dtpZOLTTextIterator::kNoTag) {
      bool skipped = false;
      std::unique_ptr<dtpRef> marker = item->createRef(*it, skipped, &fListRef);
      if (!marker) {
        fListRef.setContentFlag(fListRef.getContentFlag() || skipped);
        continue;
      }
      Record record;
      record.start = it->getTagStart();
      const std::wstring key = entryKey(*marker);
      if (!item->isForcedUpdate() && keys.count(key)) {
        marker->process(it.get(), worker, false);
        fListRef.setContentFlag(fListRef.getContentFlag() || marker->getContentFlag());
        keys.erase(key);
      } else {
        record.remove = true;
      }
      record.end = it->getPosition();
      fRecords.push_back(record);
    }
  }

  std::vector<std::size_t> newItems;
  for (std::size_t i = 0; i < itemCount(); ++i) {
    const std::wstring key = itemKey(i);
    if (!keys.count(key)) continue;
    newItems.push_back(i);
    if (newItemTakesKey()) keys.erase(key);
  }

  std::vector<std::size_t> reuse;
  for (std::size_t k = 0; k < fRecords.size() && reuse.size() < newItems.size(); ++k) {
    if (!fRecords[k].remove) continue;
    fRecords[k].remove = false;
    reuse.push_back(k);
  }

  // From the last entry on, so that the positions of those before stay valid.
  for (std::size_t k = fRecords.size(); k-- > 0;) {
    const Record& record = fRecords[k];
    if (!record.remove) continue;
    if (k > 0) {
      // Together with the separator before it.
      textHelper.deleteText(fRecords[k - 1].end, record.end);
    } else if (fRecords.size() == 1 || fRecords[1].remove) {
      textHelper.deleteText(record.start, record.end);
    } else {
      // Together with the whole separator after it: cut one character short,
      // the list began with a stray piece of separator, one more each time.
      textHelper.deleteText(record.start, fRecords[1].start);
    }
    counts.incrementCount(fUpdateType);
  }

  auto retargetRange = [&](int64_t start, int64_t end, std::size_t index) {
    std::unique_ptr<dtpZOLTTextIterator> it = inZOLTPageFactory::createTextIterator(&textHelper);
    it->setStart(start);
    it->setEnd(end);
    while (it->next() != dtpZOLTTextIterator::kNoTag) {
      bool skipped = false;
      std::unique_ptr<dtpRef> ref = item->createRef(*it, skipped, &fListRef);
      if (!ref) {
        fListRef.setContentFlag(fListRef.getContentFlag() || skipped);
        continue;
      }
      retarget(*ref, index);
      const bool wasSuspended = counts.suspended;
      counts.suspended = true;
      ref->process(it.get(), worker, false);
      counts.suspended = wasSuspended;
    }
  };

  std::size_t taken = std::min(reuse.size(), newItems.size());
  for (std::size_t j = taken; j-- > 0;) {
    Record& record = fRecords[reuse[j]];
    const int64_t before = storyLength(textHelper);
    retargetRange(record.start, record.end, newItems[j]);
    if (reuse[j] == 0) record.end += storyLength(textHelper) - before;
    counts.incrementCount(fUpdateType);
  }
  newItems.erase(newItems.begin(), newItems.begin() + static_cast<std::ptrdiff_t>(taken));

  // The first entry as it stands now, the model of appended entries. Read
  // before its refresh or reuse, a first entry that grew or shrank meanwhile
  // gave cut copies: pieces of tags as text, references of the wrong item.
  if (!newItems.empty() && !fRecords.empty()) {
    const dtpXMLElement firstMarker = currentMarker(textHelper, fRecords[0]);
    const std::wstring separator = fListRef.unescapeText(fListRef.getAttributeRef(L"RS"));
    const int64_t contentFrom = fRecords[0].start + firstMarker.contentStart;
    const int64_t contentLength = firstMarker.contentEnd - firstMarker.contentStart;
    std::vector<InnerElement> inside;
    collectElements(textHelper, contentFrom, contentFrom, contentFrom + contentLength, inside, 0);
    for (std::size_t index : newItems) {
      int64_t at = contentEnd + storyLength(textHelper) - lengthBefore;
      if (!separator.empty()) {
        const int64_t length = storyLength(textHelper);
        textHelper.insertText(separator, at, false);
        at += storyLength(textHelper) - length;
      }
      // A copied range does not carry the marker element: it is marked anew.
      // Unmarked, the copy was no entry: the list lost it, and the next
      // rebuild appended its item once more.
      const int64_t length = storyLength(textHelper);
      textHelper.duplicateText(contentFrom, contentFrom + contentLength, at);
      const int64_t copied = storyLength(textHelper) - length;
      textHelper.markRange(firstMarker, at, at + copied);
      // Nor, where the host leaves them out, the elements inside it: the
      // copy showed the first entry's values as plain text, without the
      // references that bring them to the entry's item.
      if (copied < contentLength) {
        // Parents before their children: each is marked where it stands
        // once those before it are back, over its text without its own.
        for (const InnerElement& inner : inside)
          textHelper.markRange(inner.element, at + 1 + inner.offset,
                               at + 1 + inner.offset + inner.element.contentEnd - inner.element.contentStart -
                                   2 * inner.descendants);
      }
      retargetRange(at, at + contentLength + 2, index);
      counts.incrementCount(fUpdateType);
    }
  }
  return true;
}

int64_t dtpEntryList::collectElements(dtpPageItemTextHelper& textHelper, int64_t base, int64_t from, int64_t to,
                                      std::vector<InnerElement>& elements, std::size_t depth) {
  std::unique_ptr<dtpZOLTTextIterator> it = inZOLTPageFactory::createTextIterator(&textHelper);
  if (!it || depth >= dtpZOLTTextIterator::kMaxOpenTags) return 0;
  it->setStart(from);
  it->setEnd(to);
  int64_t count = 0;
  while (it->next() != dtpZOLTTextIterator::kNoTag) {
    if (it->getState() != dtpZOLTTextIterator::kHostTag) continue;
    const int64_t tagStart = it->getTagStart();
    const std::size_t index = elements.size();
    elements.push_back({tagStart - base, 0, *it});
    if (it->contentStart < it->contentEnd)
      elements[index].descendants = collectElements(textHelper, base, tagStart + it->contentStart,
                                                    tagStart + it->contentEnd, elements, depth + 1);
    count += 1 + elements[index].descendants;
  }
  return count;
}

dtpXMLElement dtpEntryList::currentMarker(dtpPageItemTextHelper& textHelper, const Record& record) {
  std::unique_ptr<dtpZOLTTextIterator> it = inZOLTPageFactory::createTextIterator(&textHelper);
  it->setStart(record.start);
  it->setEnd(record.end);
  it->next();
  return *it;
}

int64_t dtpEntryList::storyLength(dtpPageItemTextHelper& textHelper) {
  int64_t start = 0, end = 0, storyEnd = 0;
  textHelper.getTextRange(start, end, storyEnd);
  return storyEnd;
}
