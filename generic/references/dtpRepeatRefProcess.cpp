/*
 * Expands a repeat tag into one copy of its template per object, and gathers the queries and
 * update data for such a list. A tag still in text form is expanded from freshly loaded objects;
 * in the other handled states the existing range is either processed as it stands or rebuilt
 * through an entry list that gives objects and entries comparable keys. Queries reach the children
 * through visitChild, which picks its work by the member pointers that are set, so a pointer must
 * be set before the walk and put back after it.
 */
#include <memory>
#include <vector>

#include "dtpDiagnosticInfo.h"
#include "dtpEntryList.h"
#include "dtpFrameUpdateData.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpQueryHolder.h"
#include "dtpRepeatObjectRef.h"
#include "dtpRepeatRef.h"
#include "dtpUpdateCounts.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTTextIterator.h"

namespace {
// The tab keeps the two parts apart: without it, ID 1 with type 23 and ID 12 with type 3 would
// both give 123.
std::wstring objectKey(const dtpZOLTObjectRef& object) { return object.objectID + L'\t' + object.objectTypeID; }

// One entry per referenced object, keyed by its object reference.
class ObjectEntryList : public dtpEntryList {
 public:
  ObjectEntryList(dtpRef& listRef, const std::vector<dtpObjectDetail>& objects)
      : dtpEntryList(listRef, dtpUpdateCounts::kRepeatAreaUpdate), fObjects(objects) {}

 protected:
  std::size_t itemCount() const override { return fObjects.size(); }
  std::wstring itemKey(std::size_t index) const override { return objectKey(fObjects[index].objectRef); }
  std::wstring entryKey(const dtpRef& marker) const override { return objectKey(marker.getObjectRef()); }
  bool newItemTakesKey() const override { return true; }
  void retarget(dtpRef& ref, std::size_t index) const override { ref.setObjectRef(fObjects[index].objectRef); }
  std::unique_ptr<dtpPageItemText> makeWorkingItem(dtpPageItemText& item) const override {
    return cloneTextItem(item, false);
  }

 private:
  // Held by reference, so the vector must outlive this list and must not be reloaded while the
  // list is in use.
  const std::vector<dtpObjectDetail>& fObjects;
};

std::wstring planOf(const dtpPageItemText* item) { return item ? item->getPlaceDataHolder().PL : std::wstring(); }
}  // namespace

void dtpRepeatRef::visitChild(dtpZOLTTextIterator* iterator, dtpPageItemText* item, dtpRef* child, int64_t tagStart,
                              int64_t) {
  // Collecting does not end the visit: the same child still goes on to the update or query step
  // below.
  if (fObjectRefs) {
    const dtpZOLTObjectRef object = child->getObjectRef();
    if (!object.isEmpty()) fObjectRefs->insert(object);
  }
  // Update data takes precedence over queries. The early return also keeps the child's object
  // attributes, which the query path strips.
  if (fFrameUpdateData) {
    if (fQueryHolder) child->getUpdateData(*fFrameUpdateData, *fQueryHolder, iterator, item, tagStart, fWriteBack);
    return;
  }
  if (!fQueryHolder) return;
  // The child's queries are relative to the repeated object.
  child->performAction(item, child, 0);
  child->removeAttribute(L"O");
  child->removeAttribute(L"OT");
  // The 1 makes a nested repeat set its root query with an empty object instead of its own.
  child->addDBQueryTo(*fQueryHolder, iterator, item, 1);
}

void dtpRepeatRef::addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                                int flags) {
  performAction(item, this, 0);
  std::wstring filter;
  getFilterAttribute(L"NF", filter);
  queryHolder.setRootQueryIfKnown(getContextID(), getWorkspaceID(), flags ? dtpZOLTObjectRef() : getObjectRef(),
                                  getVersionID(), planOf(item));
  queryHolder.enterRepeat(filter);
  // The earlier holder is put back rather than cleared, so a walk already using this member can go
  // on with it.
  dtpQueryHolder* previous = fQueryHolder;
  fQueryHolder = &queryHolder;
  walkRange(iterator, item);
  fQueryHolder = previous;
  queryHolder.leaveRepeat();
}

void dtpRepeatRef::getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder,
                                 dtpZOLTTextIterator* iterator, dtpPageItemText* item, int64_t tagStart,
                                 bool writeBack) {
  // Without an iterator the reported range is empty and lies at tagStart.
  const int64_t start = iterator ? iterator->getTagStart() : tagStart;
  const int64_t end = iterator ? iterator->getPosition() : tagStart;
  std::set<dtpZOLTObjectRef> shown;
  // While this is set, visitChild adds the object of each child it visits to the set, skipping
  // empty references. On write-back nothing is collected.
  if (!writeBack) fObjectRefs = &shown;
  dtpVersionedRef::getUpdateData(frameUpdate, queryHolder, iterator, item, tagStart, writeBack);
  if (!writeBack) {
    std::wstring filter;
    getFilterAttribute(L"NF", filter);
    queryHolder.setRootQueryIfKnown(getContextID(), getWorkspaceID(), getObjectRef(), getVersionID(), planOf(item));
    queryHolder.enterRepeat(filter);
    queryHolder.leaveRepeat();
    frameUpdate.addTemplateSectionUpdate(getContextID(), getWorkspaceID(), getObjectRef(), shown,
                                         dtpAttribID::pseudoChildrenAttribID(filter).getSourceRefID(), false, start,
                                         end);
  }
  // The set is local to this call, so the pointer must not outlast it.
  fObjectRefs = nullptr;
}

bool dtpRepeatRef::process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool) {
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  // A non-null helper implies a non-null item, so the last test may dereference it.
  if (!iterator || !textHelper || item->isStateBit10Set()) return false;
  // A new list not yet in the story (placed at a position) has no template
  // to expand and puts nothing there: answering true reported it placed.
  if (iterator->getState() == dtpZOLTTextIterator::kNoTag) return false;
  const int64_t tagStart = iterator->getTagStart();
  const int64_t tagEnd = iterator->getPosition();
  // Both template offsets stay valid throughout the expansion, because text is inserted only at
  // tagEnd or behind it.
  const int64_t start = tagStart + contentStart;
  const int64_t end = tagStart + contentEnd;
  const bool changed = performAction(item, this, 0);

  if (iterator->getState() == dtpZOLTTextIterator::kTextTag) {
    walkRange(iterator, item);
    const std::wstring separator = unescapeText(getAttributeRef(L"RS"));
    loadObjects(planOf(item));
    iterator->suspend();
    // Growth is measured on the story, since the inserted string need not take up as many
    // characters as it has. If the story grows by 1 and tagEnd is 40, the list starts at 41.
    int64_t length = dtpEntryList::storyLength(*textHelper);
    textHelper->insertText(L"<0x000D>", tagEnd, true);
    const int64_t listStart = tagEnd + dtpEntryList::storyLength(*textHelper) - length;
    length = dtpEntryList::storyLength(*textHelper);
    {
      dtpDiagnosticInfo diagnostics(L"Process ZOLTREPEAT");
      const std::size_t count = fObjects.size();
      // Entries go in last to first, all at listStart, so each one pushes the later ones back.
      // With three objects the story reads entry 2, then entries 1 and 2, then 0, 1 and 2, with a
      // separator ahead of every entry but the first. With no objects the body is skipped, so
      // count - 1 never wraps.
      for (std::size_t i = count; i-- > 0;) {
        dtpRepeatObjectRef marker(fObjects[i].objectRef, this);
        int64_t grown = 0;
        if (i > 0) {
          const int64_t before = dtpEntryList::storyLength(*textHelper);
          textHelper->insertText(separator, listStart, false);
          grown = dtpEntryList::storyLength(*textHelper) - before;
        }
        const int64_t at = listStart + grown;
        textHelper->duplicateText(start, end, at);
        const std::wstring style = chooseLineStyle(i, count - 1);
        if (!style.empty()) textHelper->applyStyle(style, at, at + end - start);
        diagnostics.addMessage(L"mark range %d-%d to object %ls", int(listStart), int(at + end - start),
                               marker.toString(0).c_str());
        textHelper->markRange(marker, at, at + end - start);
      }
    }
    if (start < 0) {
      iterator->resume(-1);
      return false;
    }
    // The length was taken again after the break went in, so the difference covers just the
    // entries and separators.
    const int64_t listEnd = listStart + dtpEntryList::storyLength(*textHelper) - length;
    textHelper->markRange(*this, listStart, listEnd);
    const bool result = processRange(listStart + 1, listEnd + 1, item);
    // The template goes last: it is the source of every copy, and removing it sooner would shift
    // the list positions used above. The break inserted ahead of the list goes with it.
    textHelper->deleteText(tagStart, listStart);
    iterator->resume(-1);
    return result;
  }

  iterator->suspend();
  if (changed) textHelper->updateTagging(*this, tagStart);
  bool result = true;
  // Unless the item is in a repeat area update that may change values, the entries present are
  // kept and only their contents processed.
  if (!item->isRepeatAreaUpdate() || item->isDontUpdateValue()) {
    result = processRange(start, end, item);
  } else {
    loadObjects(planOf(item));
    ObjectEntryList entries(*this, fObjects);
    entries.rebuild(iterator, item, start, end);
  }
  iterator->resume(-1);
  return result;
}
