#include <memory>

#include "dtpAttributeGroupRef.h"
#include "dtpCondRef.h"
#include "dtpFrameUpdateData.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpQueryHolder.h"
#include "dtpRepeatRef.h"
#include "dtpTableRef.h"
#include "dtpTextRef.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
// The content of the first tag in [from, to) of the story; false when there is none.
bool firstTagContent(dtpPageItemTextHelper& textHelper, int64_t& from, int64_t& to) {
  std::unique_ptr<dtpZOLTTextIterator> tags = inZOLTPageFactory::createTextIterator(&textHelper);
  tags->setStart(from);
  tags->setEnd(to);
  if (tags->next() == dtpZOLTTextIterator::kNoTag) return false;
  from = tags->getTagStart() + tags->contentStart;
  to = tags->getTagStart() + tags->contentEnd;
  return true;
}

// [from, to) of the story as tagged text that brings its references back when
// it is inserted again: a host-tagged value or table reference becomes its
// tag (the value is fetched anew), a list its tags around its first entry (the
// template of the next expansion), any other tag its tags around its content.
std::wstring keptText(dtpPageItemTextHelper& textHelper, int64_t from, int64_t to, std::size_t depth) {
  auto plain = [&](int64_t a, int64_t b) { return dtpRef::escapeTaggedText(textHelper.getText(a, b, false)); };
  if (from >= to || depth >= dtpZOLTTextIterator::kMaxOpenTags) return plain(from, to);
  std::unique_ptr<dtpZOLTTextIterator> tags = inZOLTPageFactory::createTextIterator(&textHelper);
  tags->setStart(from);
  tags->setEnd(to);
  std::wstring text;
  int64_t at = from;
  // A tag in text form stays as its characters.
  while (tags->next() != dtpZOLTTextIterator::kNoTag) {
    if (tags->getState() != dtpZOLTTextIterator::kHostTag) continue;
    const int64_t tagStart = tags->getTagStart();
    text += plain(at, tagStart);
    at = tags->getPosition();
    const std::wstring& name = tags->name;
    if (name == dtpTextRef::getTagName() || name == dtpTableRef::getTagName()) {
      text += dtpRef::escapeTaggedText(tags->toString(0));
      continue;
    }
    int64_t contentFrom = tagStart + tags->contentStart;
    int64_t contentTo = tagStart + tags->contentEnd;
    if (name == dtpRepeatRef::getTagName() || name == dtpAttributeGroupRef::getTagName()) {
      int64_t entryFrom = contentFrom, entryTo = contentTo;
      if (firstTagContent(textHelper, entryFrom, entryTo)) {
        contentFrom = entryFrom;
        contentTo = entryTo;
      }
    }
    text += dtpRef::escapeTaggedText(tags->toString(1)) + keptText(textHelper, contentFrom, contentTo, depth + 1) +
            dtpRef::escapeTaggedText(tags->toString(2));
  }
  return text + plain(at, to);
}

// An iterator over the content of the tag `outer` found in `text`. The string
// iterator starts where it is placed: setStart is for story iterators only.
dtpZOLTTextIterator contentIterator(const std::wstring& text, dtpZOLTTextIterator& outer) {
  dtpZOLTTextIterator inner(text);
  inner.setPosition(outer.getTagStart() + outer.contentStart);
  inner.setEnd(outer.getTagStart() + outer.contentEnd);
  return inner;
}
}  // namespace

bool dtpCondRef::processChildRef(std::unique_ptr<dtpRef>& child, dtpZOLTTextIterator* iterator,
                                 dtpPageItemText* item, bool skipped) {
  bool hideEmpty = false;
  getBoolAttribute(L"RA", hideEmpty);
  if (hideEmpty) {
    if (child) {
      if (!child->process(iterator, item, false)) return false;
      if (!child->getContentFlag()) fHasContent = false;
    } else if (!skipped) {
      fHasContent = false;
    }
  } else if (!dtpRef::processChildRef(child, iterator, item, skipped)) {
    return false;
  }
  if (!hideEmpty || fHasContent) {
    if (child) fKeptChildren.push_back(std::move(child));
  } else {
    fKeptChildren.clear();
  }
  return true;
}

bool dtpCondRef::process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool) {
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  if (!iterator || !textHelper || item->isStateBit10Set()) return false;
  // A new condition not yet in the story (placed at a position) encloses
  // nothing and puts nothing there: answering true reported it placed.
  if (iterator->getState() == dtpZOLTTextIterator::kNoTag) return false;
  fFoundAsText = iterator->getState() == dtpZOLTTextIterator::kTextTag;
  const int64_t tagStart = iterator->getTagStart();
  const int64_t tagEnd = iterator->getPosition();
  const int64_t start = tagStart + contentStart;
  const int64_t end = tagStart + contentEnd;
  // A hidden stretch comes back in text form and is decided when met again.
  if (!fFoundAsText && restoreTextDeleted(iterator, tagStart, item, true)) return true;

  iterator->suspend();
  fHasContent = true;
  const bool processed = processRange(start, end, item);
  iterator->resume(-1);
  if (!processed) return false;
  const int64_t processedEnd = iterator->getPosition();
  const int64_t closeLength = int64_t(getCloseTag().size());

  if (fHasContent) {
    if (fFoundAsText) {
      iterator->suspend();
      const int64_t closing = processedEnd + end - tagEnd;
      textHelper->deleteText(closing, closing + closeLength);
      textHelper->markRange(*this, start, closing);
      textHelper->deleteText(tagStart, start);
      iterator->resume(-1);
    }
    return true;
  }

  // Text hidden by references inside is put back before all of it is hidden.
  iterator->suspend();
  {
    std::unique_ptr<dtpZOLTTextIterator> inner = inZOLTPageFactory::createTextIterator(textHelper);
    inner->setStart(start);
    inner->setEnd(processedEnd);
    while (inner->next() != dtpZOLTTextIterator::kNoTag) {
      bool skipped = false;
      std::unique_ptr<dtpRef> ref = makeChild(inner.get(), item, skipped);
      if (ref) ref->restoreTextDeleted(inner.get(), inner->getTagStart(), item, false);
    }
  }
  iterator->resume(-1);
  const int64_t restoredEnd = iterator->getPosition();
  setTextDeleted(std::wstring());
  // The kept text comes back as tagged text: its tags and brackets escaped.
  auto plain = [&](int64_t from, int64_t to) { return escapeTaggedText(textHelper->getText(from, to, false)); };
  // The references inside are kept as tags: kept as plain text they were lost
  // with the hidden stretch, and the hidden condition was never checked again.
  auto kept = [&](int64_t from, int64_t to) {
    return escapeTaggedText(getTagText()) + keptText(*textHelper, from, to, 0) + escapeTaggedText(getCloseTag());
  };
  const int64_t contentLast = fFoundAsText ? restoredEnd - closeLength : restoredEnd - 1;

  int64_t rangeStart = 0, rangeEnd = 0;
  if (getDeleteRange(iterator, rangeStart, rangeEnd)) {
    std::wstring text;
    if (rangeStart < tagStart) text += plain(rangeStart, tagStart);
    text += kept(start, contentLast);
    const int64_t position = iterator->getPosition();
    if (position < rangeEnd) {
      text += plain(position, rangeEnd);
      iterator->setPosition(rangeEnd);
    }
    setTextDeleted(text);
    iterator->suspend();
    textHelper->deleteText(rangeStart, rangeEnd);
    textHelper->insertMarkedText(std::wstring(), *this, rangeStart);
    iterator->resume(-1);
    return true;
  }
  setTextDeleted(kept(start, contentLast));
  iterator->suspend();
  if (fFoundAsText) {
    textHelper->deleteText(tagStart, restoredEnd);
    textHelper->insertMarkedText(getDefaultText(), *this, tagStart);
  } else {
    textHelper->modifyResolvedAttrib(getDefaultText(), *this, tagStart, restoredEnd);
  }
  iterator->resume(-1);
  return true;
}

void dtpCondRef::getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder,
                               dtpZOLTTextIterator* iterator, dtpPageItemText* item, int64_t tagStart,
                               bool writeBack) {
  const std::wstring& hidden = getTextDeleted();
  if (hidden.empty()) {
    if (item) dtpRef::getUpdateData(frameUpdate, queryHolder, iterator, item, tagStart, writeBack);
    return;
  }
  bool first = true;
  dtpContextID context;
  dtpWorkspaceID workspace;
  dtpZOLTObjectRef object;
  std::wstring version;
  dtpZOLTTextIterator tags(hidden);
  while (tags.next() != dtpZOLTTextIterator::kNoTag) {
    dtpZOLTTextIterator inner = contentIterator(hidden, tags);
    while (inner.next() != dtpZOLTTextIterator::kNoTag) {
      bool skipped = false;
      std::unique_ptr<dtpRef> ref = makeChild(&inner, item, skipped);
      if (!ref) continue;
      ref->addDBQueryTo(queryHolder, &inner, item, 0);
      if (first) {
        context = ref->getContextID();
        workspace = ref->getWorkspaceID();
        object = ref->getObjectRef();
        version = ref->getVersionID();
        first = false;
        continue;
      }
      if (!(ref->getContextID() == context)) context = dtpContextID();
      if (!(ref->getWorkspaceID() == workspace)) workspace = dtpWorkspaceID();
      if (ref->getObjectRef() != object) object = dtpZOLTObjectRef();
      if (ref->getVersionID() != version) version.clear();
    }
  }
  frameUpdate.addCondRefUpdate(context, workspace, object, iterator->getTagStart(), iterator->getPosition());
}

bool dtpCondRef::collectHiddenRefData(dtpZOLTTextIterator* iterator, dtpPageItemText* item,
                                      dtpFrameUpdateItem& updateItem) {
  std::wstring hidden;
  iterator->getAttribute(L"DELT", hidden);
  dtpZOLTTextIterator tags(hidden);
  if (tags.next() == dtpZOLTTextIterator::kNoTag) return true;
  const std::wstring plan = item->getPlaceDataHolder().PL;
  dtpZOLTTextIterator inner = contentIterator(hidden, tags);
  bool allEmpty = true;
  while (inner.next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = makeChild(&inner, item, skipped);
    if (!ref) continue;
    const dtpAttribID id = ref->getAttribID();
    const std::wstring value =
        dtpTextRef::getDBValueText(ref->getWorkspaceID(), ref->getContextID(), ref->getObjectRef(), id,
                                   ref->getVersionID(), std::wstring(), std::wstring(), plan);
    if (!value.empty()) allEmpty = false;
    updateItem.changedAttributes.insert(id);
  }
  return allEmpty;
}

bool dtpCondRef::isPlaceComplete() const {
  for (const auto& child : fKeptChildren)
    if (!child->isPlaceComplete()) return false;
  return true;
}

void dtpCondRef::updateAfterMove(dtpPageItemText* item) {
  for (const auto& child : fKeptChildren) child->updateAfterMove(item);
}

bool dtpCondRef::continuePlace(dtpPageItemText* item) {
  for (const auto& child : fKeptChildren)
    if (!child->isPlaceComplete() && !child->continuePlace(item)) return false;
  return true;
}
