/*
 * Expands, refreshes or collapses the list of a group in the story. process fetches the values and
 * hands over to collapse if there are none. For a tag still in text form it copies the template
 * once per value behind the tag, processes the new list and deletes the old text; for a host
 * element it processes the entries or has AttributeEntryList rebuild them. Insertions and
 * deletions made here lie between suspending and resuming the iterator, and positions behind them
 * are corrected by the measured growth of the story.
 */
#include <memory>
#include <vector>

#include "dtpAttributeGroupAttributeRef.h"
#include "dtpAttributeGroupRef.h"
#include "dtpEntryList.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpTextRef.h"
#include "dtpUpdateCounts.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
// One entry per attribute value, keyed by the attribute ID text.
class AttributeEntryList : public dtpEntryList {
 public:
  // values is kept by reference and must outlive this list; process holds both as locals.
  AttributeEntryList(dtpRef& listRef, const std::vector<dtpAttributeValue>& values)
      : dtpEntryList(listRef, dtpUpdateCounts::kAttributeGroupUpdate), fValues(values) {}

 protected:
  std::size_t itemCount() const override { return fValues.size(); }
  std::wstring itemKey(std::size_t index) const override { return fValues[index].attribID.getID(); }
  std::wstring entryKey(const dtpRef& marker) const override { return marker.getAttribID().getID(); }
  bool newItemTakesKey() const override { return false; }
  void retarget(dtpRef& ref, std::size_t index) const override {
    ref.setAttribute(L"A", fValues[index].attribID.getID());
  }
  std::unique_ptr<dtpPageItemText> makeWorkingItem(dtpPageItemText& item) const override {
    return cloneTextItem(item, true);
  }

 private:
  const std::vector<dtpAttributeValue>& fValues;
};
}  // namespace

bool dtpAttributeGroupRef::process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool) {
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  if (!iterator || !textHelper) return false;
  // A new list not yet in the story (placed at a position) has no template
  // to expand and puts nothing there: answering true reported it placed.
  if (iterator->getState() == dtpZOLTTextIterator::kNoTag) return false;
  const int64_t tagStart = iterator->getTagStart();
  const int64_t tagEnd = iterator->getPosition();
  // contentStart and contentEnd count from the tag start: a tag at 100 with 20 and 50 gives the
  // range 120 to 150.
  int64_t start = tagStart + contentStart;
  int64_t end = tagStart + contentEnd;
  // Comes before the object and version are read, since it may change them.
  const bool changed = performAction(item, this, 0);

  std::vector<dtpAttributeValue> values;
  const dtpAttribID groupID = getAttribID();
  const dtpZOLTObjectRef object = getObjectRef();
  if (!groupID.isEmpty() && !object.isEmpty())
    values = dtpObjectRetrievalInterface::getInstance()
                 .getAttributeGroupValue(getContextID(), getWorkspaceID(), object, groupID, getVersionID())
                 .second;
  fHasContent = !values.empty();
  if (values.empty()) {
    collapse(iterator, item, changed);
    return true;
  }

  if (iterator->getState() == dtpZOLTTextIterator::kTextTag) {
    collectChildAttributes(iterator, item);
    const std::wstring separator = unescapeText(getAttributeRef(L"RS"));
    iterator->suspend();
    // Growth is measured from the story length, not from the string: "<0x000D>" is eight
    // characters of tagged text but need not add eight to the story.
    int64_t length = dtpEntryList::storyLength(*textHelper);
    textHelper->insertText(L"<0x000D>", tagEnd, true);
    if (childAttributes.empty()) {
      // A template without references shows each entry's own value.
      dtpTextRef valueRef(nullptr);
      valueRef.setAttribID(dtpAttribID::pseudoAttrValue());
      const int64_t before = dtpEntryList::storyLength(*textHelper);
      textHelper->insertText(valueRef.getTagText(), start, false);
      end += dtpEntryList::storyLength(*textHelper) - before;
    }
    // The list begins behind the tag and the break. If the tag ended at 160 and the story grew by
    // 31, listStart is 191.
    const int64_t listStart = tagEnd + dtpEntryList::storyLength(*textHelper) - length;
    length = dtpEntryList::storyLength(*textHelper);
    // Runs backwards with a fixed insertion point: a new entry pushes the later ones right, so
    // values 2, 1, 0 end up in the order 0, 1, 2. The template lies before listStart, so start and
    // end stay valid.
    for (std::size_t i = values.size(); i-- > 0;) {
      dtpAttributeGroupAttributeRef entry(object, values[i].attribID, this);
      int64_t grown = 0;
      // A separator goes in front of an entry other than the first, so three values get two.
      if (i > 0) {
        const int64_t before = dtpEntryList::storyLength(*textHelper);
        textHelper->insertText(separator, listStart, false);
        grown = dtpEntryList::storyLength(*textHelper) - before;
      }
      const int64_t at = listStart + grown;
      textHelper->duplicateText(start, end, at);
      textHelper->markRange(entry, at, at + end - start);
    }
    if (start < 0) {
      iterator->resume(-1);
      return false;
    }
    const int64_t listEnd = listStart + dtpEntryList::storyLength(*textHelper) - length;
    textHelper->markRange(*this, listStart, listEnd);
    // The content lies between the new element's markers.
    const bool result = processRange(listStart + 1, listEnd + 1, item);
    // Removes the old tag, the template and the break together. Doing so earlier would shift
    // listStart and the list behind it.
    textHelper->deleteText(tagStart, listStart);
    iterator->resume(-1);
    return result;
  }

  if (restoreTextDeleted(iterator, tagStart, item, true)) return true;
  iterator->suspend();
  if (changed) textHelper->updateTagging(*this, tagStart);
  bool result = true;
  // Without a forced update the entries in the story are processed as they stand; a forced one
  // rebuilds them from the fetched values.
  if (!item->isForcedAttributeGroupUpdate()) {
    result = processRange(start, end, item);
  } else {
    AttributeEntryList entries(*this, values);
    entries.rebuild(iterator, item, start, end);
  }
  iterator->resume(-1);
  return result;
}

// Needs an item with a text helper, which process has checked. A host element is hidden if
// getDeleteRange gives a range and otherwise turned back into text; a text tag is rewritten if
// changed and then hidden if there is a range.
void dtpAttributeGroupRef::collapse(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool changed) {
  dtpPageItemTextHelper& textHelper = *item->getTextHelper();
  dtpUpdateCounts& counts = dtpUpdateCounts::getInstance();
  const int64_t tagStart = iterator->getTagStart();
  int64_t tagEnd = iterator->getPosition();
  const int64_t start = tagStart + contentStart;
  const int64_t end = tagStart + contentEnd;
  const bool hasContentText = contentStart < contentEnd;

  // Hides [rangeStart, rangeEnd) in "DELT" behind an empty element.
  auto hide = [&](int64_t rangeStart, int64_t rangeEnd, const std::wstring& kept) {
    // Set before the insertion, so that the element inserted from *this carries the kept text.
    setTextDeleted(kept);
    iterator->suspend();
    textHelper.deleteText(rangeStart, rangeEnd);
    textHelper.insertMarkedText(std::wstring(), *this, rangeStart);
    // Text behind the tag went too: with tagEnd 160 and rangeEnd 165 the iterator is advanced by
    // 5.
    if (rangeEnd > tagEnd)
      iterator->advanceAndResume(rangeEnd - tagEnd, -1);
    else
      iterator->resume(-1);
  };
  int64_t rangeStart = 0, rangeEnd = 0;
  if (iterator->getState() == dtpZOLTTextIterator::kHostTag) {
    if (getDeleteRange(iterator, rangeStart, rangeEnd)) {
      std::wstring kept;
      if (rangeStart < tagStart) kept += textHelper.getText(rangeStart, tagStart, true);
      if (hasContentText) {
        // Pieces of the first entry with their positions, wrapped in their
        // formatting once no iterator walks the story any more. Its plain text
        // is escaped too: the kept text comes back through the tagged-text
        // import, which took a '<' of the text for markup.
        std::vector<std::pair<std::wstring, int64_t>> pieces{{escapeTaggedText(toString(1)), tagStart}};
        std::unique_ptr<dtpZOLTTextIterator> entries = inZOLTPageFactory::createTextIterator(&textHelper);
        if (entries) {
          entries->setStart(start);
          entries->setEnd(end);
          while (entries->next() != dtpZOLTTextIterator::kNoTag) {
            if (entries->name != dtpAttributeGroupAttributeRef::getTagName()) continue;
            const int64_t entryStart = entries->getTagStart() + entries->contentStart;
            const int64_t entryEnd = entries->getTagStart() + entries->contentEnd;
            // Marks the end of what has been copied. For an entry from 10 to 40 with a reference
            // from 15 to 25, the pieces are 10 to 15, the reference, and 25 to 40.
            int64_t at = entryStart;
            std::unique_ptr<dtpZOLTTextIterator> refs = inZOLTPageFactory::createTextIterator(&textHelper);
            if (refs) {
              refs->setStart(entryStart);
              refs->setEnd(entryEnd);
              while (refs->next() != dtpZOLTTextIterator::kNoTag) {
                // The copy position stays put here, so the text of other tags falls into the next
                // plain piece.
                if (refs->name != dtpTextRef::getTagName()) continue;
                const int64_t refStart = refs->getTagStart();
                if (refStart > at) pieces.emplace_back(escapeTaggedText(textHelper.getTextChars(at, refStart)), at);
                dtpTextRef ref(*refs, nullptr);
                pieces.emplace_back(escapeTaggedText(ref.toString(0)), refStart);
                at = refs->getPosition();
              }
            }
            if (entryEnd > at) pieces.emplace_back(escapeTaggedText(textHelper.getTextChars(at, entryEnd)), at);
            // Only the first entry is kept: it is the template of the next expansion.
            break;
          }
        }
        for (const auto& piece : pieces) textHelper.getTagFormatting(kept, piece.first, piece.second);
        kept += escapeTaggedText(toString(2));
      } else {
        textHelper.getTagFormatting(kept, escapeTaggedText(getTagText()), tagStart);
      }
      if (tagEnd < rangeEnd) {
        std::wstring after = textHelper.getText(tagEnd, rangeEnd, true);
        textHelper.stripLeadingTags(after, true);
        kept += after;
      }
      // Comes last, as it deletes the text that kept was read from.
      hide(rangeStart, rangeEnd, kept);
      counts.incrementCount(dtpUpdateCounts::kAttributeGroupUpdate);
      return;
    }
    // Tagged text: the tags are escaped to stay text.
    const std::wstring text = hasContentText ? escapeTaggedText(toString(1)) + textHelper.getText(start, end, true) +
                                                   escapeTaggedText(toString(2))
                                             : escapeTaggedText(getTagText());
    iterator->suspend();
    textHelper.deleteText(tagStart, tagEnd);
    textHelper.insertText(text, tagStart, false);
    iterator->resume(-1);
    counts.incrementCount(dtpUpdateCounts::kAttributeGroupUpdate);
    return;
  }

  if (changed) {
    iterator->suspend();
    if (hasContentText) {
      // Just the opening tag is replaced, so the template behind it stays in the story.
      textHelper.deleteText(tagStart, start);
      textHelper.insertText(toString(1), tagStart, true);
    } else {
      textHelper.deleteText(tagStart, tagEnd);
      textHelper.insertText(getTagText(), tagStart, true);
    }
    iterator->resume(-1);
    // The rewritten tag is longer: what is hidden next ends behind its new end.
    tagEnd = iterator->getPosition();
    counts.incrementCount(dtpUpdateCounts::kAttributeGroupUpdate);
  }
  // Asked after the rewrite, so that the range fits the new positions.
  if (getDeleteRange(iterator, rangeStart, rangeEnd)) {
    hide(rangeStart, rangeEnd, textHelper.getText(rangeStart, rangeEnd, true));
    // A changed tag was already counted above, so one collapse counts once.
    if (!changed) counts.incrementCount(dtpUpdateCounts::kAttributeGroupUpdate);
  }
}
