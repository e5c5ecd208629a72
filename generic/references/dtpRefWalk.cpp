/*
 * Walks the references nested in a reference's content, without processing them, to gather
 * queries, object references or update data. An entry method stores its collector in the walk
 * context, calls walkRange and clears the context again, so no pointer to the caller's object
 * remains. Each nested reference found is reported through visitChild, which climbs the parent
 * chain to the outermost reference, and the context set there decides what is gathered.
 * performAction climbs the same chain, which lets references on the way step in.
 */
#include "dtpPageItemText.h"
#include "dtpRef.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

std::unique_ptr<dtpRef> dtpRef::makeChild(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool& skipped) {
  skipped = false;
  return item->createRef(*iterator, skipped, this);
}

// fObjectRefs is not copied; nested references still reach it, because visitChild climbs to the
// outermost reference.
void dtpRef::shareWalkContext(dtpRef& child) const {
  child.fQueryHolder = fQueryHolder;
  child.fFrameUpdateData = fFrameUpdateData;
  child.fWriteBack = fWriteBack;
}

void dtpRef::visitChild(dtpZOLTTextIterator* iterator, dtpPageItemText* item, dtpRef* child, int64_t tagStart,
                        int64_t tagEnd) {
  // Only the outermost reference's walk context counts.
  if (fParent) {
    fParent->visitChild(iterator, item, child, tagStart, tagEnd);
    return;
  }
  // A walk for update data sets the query holder as well, so it has to be recognised before the
  // plain query walk.
  if (fFrameUpdateData && fQueryHolder)
    child->getUpdateData(*fFrameUpdateData, *fQueryHolder, iterator, item, tagStart, fWriteBack);
  else if (fQueryHolder)
    child->addDBQueryTo(*fQueryHolder, iterator, item, 0);
  else if (fObjectRefs)
    child->collectObjectRefs(*fObjectRefs, iterator, item);
}

bool dtpRef::performAction(dtpPageItemText* item, dtpRef* ref, int flags) {
  if (fParent) return fParent->performAction(item, ref, flags);
  if (!item) return false;
  // The flags are read just here, at the top of the chain, after the references in between may
  // have added to them, as dtpRepeatObjectRef does.
  return item->performAction(ref, (flags & kKeepObject) != 0);
}

void dtpRef::walkRange(dtpZOLTTextIterator* iterator, dtpPageItemText* item) {
  if (!iterator || !item) return;
  const int64_t tagStart = iterator->getTagStart();
  // contentStart and contentEnd count from the tag start. With the tag at 50 and content 1 to 11,
  // the walk covers [51, 61).
  const int64_t start = tagStart + contentStart;
  const int64_t end = tagStart + contentEnd;
  if (end <= start) return;
  std::unique_ptr<dtpZOLTTextIterator> inner = inZOLTPageFactory::createTextIterator(item->getTextHelper());
  inner->setStart(start);
  inner->setEnd(end);
  while (inner->next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> child = makeChild(inner.get(), item, skipped);
    if (!child) {
      fHasContent = fHasContent || skipped;
      continue;
    }
    shareWalkContext(*child);
    // The child's content is walked first, so nested references are visited before the one that
    // holds them. That walk uses an iterator of its own, and inner still stands on the child's tag
    // for the visit.
    child->walkRange(inner.get(), item);
    visitChild(inner.get(), item, child.get(), inner->getTagStart(), inner->getPosition());
  }
}

void dtpRef::addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator* iterator, dtpPageItemText* item, int) {
  fQueryHolder = &queryHolder;
  walkRange(iterator, item);
  fQueryHolder = nullptr;
}

void dtpRef::collectObjectRefs(std::set<dtpZOLTObjectRef>& refs, dtpZOLTTextIterator* iterator,
                               dtpPageItemText* item) {
  fObjectRefs = &refs;
  walkRange(iterator, item);
  fObjectRefs = nullptr;
}

void dtpRef::getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder,
                           dtpZOLTTextIterator* iterator, dtpPageItemText* item, int64_t, bool writeBack) {
  fFrameUpdateData = &frameUpdate;
  fQueryHolder = &queryHolder;
  fWriteBack = writeBack;
  walkRange(iterator, item);
  fFrameUpdateData = nullptr;
  fQueryHolder = nullptr;
  fWriteBack = false;
}
