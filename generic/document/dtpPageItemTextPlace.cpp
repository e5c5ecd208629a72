/*
 * Fills the story of a text frame from place data and lets the frame take up content that lacked
 * room. A walk takes tags from an iterator over the story, makes a ref for each and lets it
 * process itself against this item. applyToTemplate runs that walk over a whole thread and hands
 * fProcessToIndex from frame to frame; a ref that ran out of room waits in fContinuingRef until
 * adjust gives the frame more height. insertTextFrom and updateTextFrom append another item's text
 * and then process its tags. State for the refs, such as fState and fUpdateOptions, has to be set
 * before a walk starts.
 */
#include <cmath>
#include <optional>

#include "dtpAttributeGroupRef.h"
#include "dtpCondRef.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpPlaceData.h"
#include "dtpRepeatRef.h"
#include "dtpTableRef.h"
#include "dtpTemplateItem.h"
#include "dtpTextRef.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {

// Where the text read before the current tag began: behind the previous tag.
int64_t readStart(dtpZOLTTextIterator& iterator) {
  // A tag starting at 40 with 12 characters read before it gives 28. The qualified call takes the
  // base class's count even if the iterator's own class overrides it.
  return iterator.getTagStart() - iterator.dtpZOLTTextIterator::getCharsBeforeTag();
}

// Both bounds are offsets from the start of the tag, so callers add getTagStart() to get story
// positions.
bool hasContentRange(const dtpZOLTTextIterator& iterator) { return iterator.contentStart < iterator.contentEnd; }

bool hasSourceReference(const dtpZOLTPageItemDataHolder& linkData) {
  return !linkData.A.getSourceRefID().isEmpty();
}

// The range of the source's story a copy takes: negative bounds take its
// frame on to the story's end; bounds outside the story fall back to these.
std::pair<int64_t, int64_t> copyRange(int64_t frameStart, int64_t storyEnd, int64_t start, int64_t end) {
  // With a frame starting at 100 and a story ending at 500, (-1, 300) gives 100 to 500, (200, 300)
  // is taken as it is, and (50, 300) becomes 100 to 300.
  if (start < 0 || end < 0) return {frameStart, storyEnd};
  const int64_t from = start >= frameStart && start < storyEnd ? start : frameStart;
  // The end is compared with the corrected start, so (200, 150) in the same story gives 200 to 500
  // and not a reversed range.
  const int64_t to = end > from && end < storyEnd ? end : storyEnd;
  return {from, to};
}
}  // namespace

// The text type decides first, and the ref kind counts just for types without a case of their own:
// type 2 with kind 1 gives a dtpCondRef. Null means neither matched, and placeEntries passes over
// such an entry.
std::unique_ptr<dtpRef> dtpPageItemText::createRefFromPlaceData(const dtpPlaceData& placeData) {
  switch (placeData.getCurrentTextType()) {
    case 1:
    case 6:
    case 8:
      return std::make_unique<dtpTextRef>(placeData, nullptr);
    case 3:
      return std::make_unique<dtpTableRef>(placeData, nullptr);
    case 7:
      return std::make_unique<dtpAttributeGroupRef>(placeData, nullptr);
    default:
      break;
  }
  switch (placeData.getTextRefKind()) {
    case 0:
      return std::make_unique<dtpRepeatRef>(placeData, nullptr);
    case 1:
      return std::make_unique<dtpCondRef>(placeData, nullptr);
    default:
      return nullptr;
  }
}

bool dtpPageItemText::isOverset() { return getOversetState() != 0; }

// Answers true when at least one entry reached the story; entries without a valid ref are passed
// over and do not stop the rest. The link data is a local copy, written back after the loop if
// addPlaceVersions changed it.
bool dtpPageItemText::placeEntries(dtpPlaceData& placeData, int64_t position, bool bareTags) {
  if (!textHelper) return false;
  std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper);
  if (!iterator) return false;
  dtpZOLTPageItemDataHolder linkData = getZOLTPageItemData();
  const bool linkDataChanged = addPlaceVersions(linkData, placeData);
  bool placed = false;
  // Every entry goes to the same position, so placing from the last to the
  // first leaves them in list order.
  for (std::size_t index = placeData.getPlaceEntryCount(); index-- > 0;) {
    // The index selects the entry that the following calls on placeData read, so it is set first.
    // Entries A, B, C at position 10 go in as C, B, A, each pushing the earlier ones back, and the
    // story reads A, B, C.
    placeData.setCurrentIndex(index);
    std::unique_ptr<dtpRef> ref = createRefFromPlaceData(placeData);
    if (!ref || !ref->isValid()) continue;
    if (placeData.getCurrentTextType() == 8) fState = kNoValues;
    // Only what reached the story counts as placed: answering true for a tag
    // the story refused would report a failed placement as done, and the
    // script's "place" would keep its step and answer success.
    bool done = false;
    // A bare tag goes in through the text helper, behind the iterator's back, so the iterator is
    // suspended while the story changes.
    if (bareTags && placeData.getCurrentObjectRef().isEmpty()) {
      iterator->suspend();
      done = textHelper->insertText(ref->getTagText(), position, true);
      iterator->resume(-1);
    } else {
      // Set again for each entry, since processing the previous one may have moved the iterator.
      iterator->setPosition(position);
      done = ref->process(iterator.get(), this, false);
    }
    // Keeps the kNoValues of a type 8 entry from reaching the next entry.
    fState = 0;
    placed = done || placed;
  }
  if (linkDataChanged) setZOLTPageItemData(linkData);
  return placed;
}

// Unlike place, an entry without an object reference is processed as a ref here and not inserted
// as plain tag text.
bool dtpPageItemText::placeAt(dtpPlaceData& placeData, int64_t position) {
  return placeEntries(placeData, position, false);
}

// Mode 2 tests each ref against the frame, mode 1 just tables, mode 0 none. The result counts what
// gave the frame content, from which applyToTemplate decides whether the frame stays. On return
// fProcessToIndex tells where the next frame goes on, and fContinuingRef may hold a ref still
// short of room.
int dtpPageItemText::processFromIndex(int mode) {
  if (!textHelper) return 0;
  std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper);
  if (fProcessToIndex > 0) iterator->setStart(fProcessToIndex);
  std::optional<int64_t> stop;
  int64_t lastEnd = 0;
  int count = 0;
  // After a reference tested against the frame: content outside the frame
  // that does not fit ends this frame's share of the story.
  auto leavesFrame = [&] {
    // While nothing has been counted the walk goes on, so a frame does not end its share before it
    // has found content.
    if (count == 0 || iterator->currentInFrame() || !isOverset()) return false;
    fProcessToIndex = stop ? *stop : lastEnd;
    return true;
  };
  while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
    const int64_t tagStart = iterator->getTagStart();
    // Read before processing, which may change the story. It lies behind the previous tag, so
    // plain text in front of a tag moves to the next frame together with it.
    const int64_t resumeAt = readStart(*iterator);
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    if (!ref) {
      if (skipped) {
        ++count;
        // A skipped tag has no ref of its own, but the tags inside it still need processing. A tag
        // at 40 with content offsets 10 to 60 is walked from 50 to 100.
        if (hasContentRange(*iterator))
          count += processRange(tagStart + iterator->contentStart, tagStart + iterator->contentEnd);
      }
      if (mode == 2 && leavesFrame()) break;
      continue;
    }
    const bool frameTested = mode == 2 || (mode == 1 && iterator->name == dtpTableRef::getTagName());
    if (frameTested && !iterator->currentInFrame() && isOverset()) {
      // The first ref outside the frame fixes the resume point. If one resuming at 28 has no
      // content and the next, resuming at 55, has some, the count becomes 1, the walk ends and the
      // next frame starts at 28, so neither is lost.
      if (!stop) stop = resumeAt;
      if (ref->hasContent(this)) ++count;
      if (count > 0) break;
      continue;
    }
    const bool result = ref->process(iterator.get(), this, frameTested);
    // A ref that failed but has content still counts, so its frame is not taken for an empty one.
    if (ref->getContentFlag() || (!result && ref->hasContent(this))) ++count;
    // Tested before the result, because an unfinished ref is kept to be continued by adjust and
    // not made again from its tag.
    if (!ref->isPlaceComplete() && isOverset()) {
      fContinuingRef = std::move(ref);
      break;
    }
    if (!result) {
      // A refused ref is tried again later, from the text in front of it.
      stop = resumeAt;
      break;
    }
    lastEnd = iterator->getPosition();
    ref.reset();
    if (frameTested && leavesFrame()) break;
  }
  if (stop) {
    fProcessToIndex = *stop;
  } else {
    int64_t frameStart = 0, frameEnd = 0, storyEnd = 0;
    textHelper->getTextRange(frameStart, frameEnd, storyEnd);
    // Without a stop, a story running past the frame resumes behind the last processed tag: with
    // lastEnd 120, frame end 150 and story end 400 the next frame starts at 120. If the tags ran
    // out instead, the iterator's final position is taken.
    if (lastEnd > 0 && storyEnd > frameEnd)
      fProcessToIndex = lastEnd;
    else if (iterator->getState() == dtpZOLTTextIterator::kNoTag)
      fProcessToIndex = iterator->getPosition();
  }
  return count;
}

int dtpPageItemText::processRange(int64_t start, int64_t end) { return processRange(start, end, 0); }

// Processes each ref between the bounds without testing it against the frame. A skipped tag counts
// once, plus whatever is counted inside it, so one holding two refs with content gives 3. The
// outermost walk has depth 0, which allows kMaxTagDepth levels in all.
int dtpPageItemText::processRange(int64_t start, int64_t end, std::size_t depth) {
  if (!textHelper) return 0;
  std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper);
  if (!iterator) return 0;
  iterator->setStart(start);
  iterator->setEnd(end);
  int count = 0;
  while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
    bool skipped = false;
    std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
    if (ref) {
      ref->process(iterator.get(), this, false);
      if (ref->getContentFlag()) ++count;
    } else if (skipped) {
      ++count;
      if (!hasContentRange(*iterator)) continue;
      // Each level recurses once: a story nested without end would overflow
      // the stack and take the host down.
      if (depth + 1 >= kMaxTagDepth) {
        dtpLogMessage(DTP_SRC, kLogError, "Story tags nested deeper than %d are not walked\n", int(kMaxTagDepth));
        continue;
      }
      const int64_t tagStart = iterator->getTagStart();
      count += processRange(tagStart + iterator->contentStart, tagStart + iterator->contentEnd, depth + 1);
    }
  }
  return count;
}

bool dtpPageItemText::place(dtpPlaceData& placeData, double /*x*/, double /*y*/) {
  if (!textHelper) return false;
  return placeEntries(placeData, textHelper->getInsertPos(placeData.getX(), placeData.getY()), true);
}

// The first frame of a thread to get here places the whole thread and records a result for each
// text frame in itemMap; the others then answer from the map. Result 1 means the frame stays, 2
// that it goes. mountCount receives the count of this item's own frame.
int dtpPageItemText::applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap,
                                     int* mountCount, dtpTemplateItem* parent) {
  if (flag && hasSourceReference(getZOLTPageItemData())) {
    dtpPageItem::applyToTemplate(placeData, flag, itemMap, mountCount, parent);
    return processTemplateSection(placeData, itemMap, mountCount, parent);
  }
  const dtpPageItemIDData ownID(this);
  int result = 0;
  auto own = itemMap.find(ownID);
  // An entry with present off already has its result; mountCount is left untouched in that case.
  if (own != itemMap.end() && !own->second.present) {
    // Placed with an earlier frame of its thread.
    result = own->second.result;
  } else {
    const std::vector<dtpPageItemIDData> thread = getPageItemDataList();
    // The story position where the next frame starts, and whether the frame before it stayed.
    int64_t carry = 0;
    bool keep = true;
    for (std::size_t index = 0; index < thread.size(); ++index) {
      const dtpPageItemIDData& id = thread[index];
      auto entry = itemMap.find(id);
      if (entry != itemMap.end() && !entry->second.present) {
        dtpLogMessage(DTP_SRC, kLogError, "Should not be possible for this item to need a result.");
        continue;
      }
      const bool isOwnFrame = id == ownID;
      // This item stands for its own frame also when the map lacks it: an item
      // made for the frame took the placing state and a reference left waiting
      // for room with it when released, so the caller's later adjust of this
      // item lost the rest of that content.
      std::unique_ptr<dtpPageItem> made;
      dtpPageItemText* frame = isOwnFrame ? this : nullptr;
      if (!frame && entry != itemMap.end()) frame = dynamic_cast<dtpPageItemText*>(entry->second.item);
      // A frame known neither as this item nor through the map gets an item for this round alone,
      // released at the end of the iteration.
      if (!frame) {
        made = inZOLTPageFactory::createPageItemFromID(id);
        frame = dynamic_cast<dtpPageItemText*>(made.get());
      }
      if (!frame) continue;

      frame->storePlaceInfo(placeData);
      dtpZOLTPageItemDataHolder frameLinkData = frame->getZOLTPageItemData();
      if (frameLinkData.FT == 3 && placeData.hasCurrentEntry()) {
        frameLinkData.O = placeData.getCurrentObjectRef();
        frameLinkData.C = placeData.getContextID();
        frame->setZOLTPageItemData(frameLinkData);
      }
      frame->setStateFromPlaceData(placeData);
      int childCount = 0;
      const dtpPageItemIteratorFilter filter(false, true, false, true, false, false, true, false, false, false);
      std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(filter, frame);
      while (children && children->next()) {
        std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
        int count = 0;
        // Children are placed before the frame's own text, and their counts help to keep the
        // frame. A child that does not answer 1 adds nothing.
        if (child && child->applyToTemplate(placeData, false, itemMap, &count, nullptr) == 1) childCount += count;
      }
      // Has to precede processFromIndex, which starts at this index and then overwrites it.
      frame->fProcessToIndex = carry;
      const bool lastFrame = index + 1 == thread.size();
      // Frames before the last take what fits and leave the rest to the next one. The last has no
      // successor, so it takes all that remains, with at most its tables tested against the frame.
      const int count = childCount + frame->processFromIndex(lastFrame ? (frameLinkData.FH ? 1 : 0) : 2);

      int frameResult = 1;
      // The carry moves on just for a frame that has content or may not go. If the first frame
      // ends at 120 and the second is empty and goes, the third still starts at 120.
      if (count > 0 || !frameLinkData.D) {
        carry = frame->fProcessToIndex;
        keep = true;
      } else {
        // An empty frame that may go stays only while it shows text carried
        // from an earlier frame.
        int64_t start = 0, end = 0, storyEnd = 0;
        if (frame->textHelper) frame->textHelper->getTextRange(start, end, storyEnd);
        // If the frame before it stayed, an empty frame showing 300 to 450 is kept, while one
        // showing 0 to 450 or 300 to 300 goes.
        if (!(keep && start > 0 && end > start)) {
          frameResult = 2;
          keep = false;
        }
      }
      // Creates the entry when the map lacks this frame, so a later call for it finds the result
      // and does not place the thread again.
      dtpTemplateItemEntry& done = itemMap[id];
      done.present = false;
      done.result = frameResult;
      if (isOwnFrame) {
        fProcessToIndex = carry;
        if (mountCount) *mountCount = count;
        result = frameResult;
      }
    }
  }
  // The object outlives its frame: destroy runs while the helpers still exist, and the null
  // pointers then make the methods that test textHelper return early.
  if (result == 2) {
    destroy();
    delete helper;
    helper = nullptr;
    delete textHelper;
    textHelper = nullptr;
  }
  return result;
}

int dtpPageItemText::applyToTemplateSection(dtpTemplateItem* templateItem, dtpPlaceData& placeData,
                                            dtpTemplateItemIDMap& itemMap) {
  return templateItem->applyToTemplate(placeData, false, itemMap);
}

// After a section has been mounted, this object becomes its first item. Its old frame has to be
// destroyed before the new ID is set, since from then on the object stands for the mounted frame.
bool dtpPageItemText::finishTemplateSection() {
  if (fMountedItems.empty()) return dtpPageItem::finishTemplateSection();
  fRefObjects.clear();
  fSectionOffset = 0;
  dtpPageItem* first = fMountedItems.front();
  destroy();
  setPageItemIDData(dtpPageItemIDData(first));
  if (auto* text = dynamic_cast<dtpPageItemText*>(first)) {
    // Moved, not shared: a later adjust of this object continues the waiting content, and the
    // mounted item no longer holds it.
    fContinuingRef = std::move(text->fContinuingRef);
    fProcessToIndex = text->fProcessToIndex;
    copyUpdateState(text);
    fPassFlag = text->fPassFlag;
    fInAdjust = text->fInAdjust;
  }
  return reflowMountedItems();
}

// Gives the frame all the height up to limit, places what was waiting and, if everything then
// fits, puts the old bottom back. If the story is still overset at the end, newBottom receives the
// bottom reached.
bool dtpPageItemText::adjust(double* newBottom, double limit) {
  const bool changed = dtpPageItem::adjust(newBottom, limit);
  if (!textHelper || !helper || !textHelper->isSetHeightToContent()) return changed;
  if (!canMove()) {
    dtpLogMessage(DTP_SRC, kLogWarning, "dtpPageItemText::adjust ignored - frame cannot move");
    return changed;
  }
  const char* const category = "dtpPageItemText::adjust";
  double left = 0, top = 0, right = 0, oldBottom = 0;
  helper->getBounds(left, top, right, oldBottom);
  // Coordinates grow downwards: with top 100, a limit of 90 leaves no height and the frame stays
  // as it is, while 400 becomes its new bottom.
  if (!dtpIsGreater(limit, top)) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, category, "Not adjusting t: %f, oldBottom: %f, pLimit %f\n", top,
                          oldBottom, limit);
    return changed;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, category, "setBottom to pLimit t: %f, oldBottom: %f, pLimit %f\n", top,
                        oldBottom, limit);
  helper->setBottom(limit);
  auto bottomNow = [this] {
    double l = 0, t = 0, r = 0, b = 0;
    helper->getBounds(l, t, r, b);
    return b;
  };

  // The waiting ref comes before the remaining tags, so they are not touched until it is complete.
  // If it needs still more room it stays in fContinuingRef for the next adjust.
  if (fContinuingRef) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, category, "ref continuing to place\n");
    fInAdjust = true;
    if (!fContinuingRef->continuePlace(this)) {
      const double bottom = bottomNow();
      fInAdjust = false;
      return changed || std::abs(bottom - oldBottom) > 0.001;
    }
    fContinuingRef.reset();
  }

  dtpLogCategoryMessage(DTP_SRC, kLogDebug, category, "begin ref process loop fProcessToIndex %d\n",
                        int(fProcessToIndex));
  fInAdjust = true;
  if (std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper)) {
    // A saved index of 120 starts the walk at 119, and 0 stays 0.
    iterator->setStart(std::max<int64_t>(fProcessToIndex - 1, 0));
    while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
      // fProcessToIndex still points behind the last processed tag, so the next adjust resumes
      // there.
      if (!iterator->currentInFrame() && isOverset()) break;
      const int64_t resumeAt = readStart(*iterator);
      bool skipped = false;
      std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr);
      if (!ref) continue;
      const bool result = ref->process(iterator.get(), this, true);
      if (!ref->isPlaceComplete() && isOverset()) {
        fContinuingRef = std::move(ref);
        break;
      }
      if (!result) {
        fProcessToIndex = resumeAt;
        break;
      }
      fProcessToIndex = iterator->getPosition();
    }
  }
  fInAdjust = false;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, category, "end ref process loop fProcessToIndex %d\n",
                        int(fProcessToIndex));

  int64_t frameStart = 0, frameEnd = 0, storyEnd = 0;
  textHelper->getTextRange(frameStart, frameEnd, storyEnd);
  // Without text from the frame's start onwards there is nothing to fit, and the old bottom is
  // restored.
  if (frameStart < storyEnd) {
    textHelper->adjust(limit);
    if (isOverset()) {
      const double bottom = bottomNow();
      if (newBottom) *newBottom = bottom;
      return changed || std::abs(bottom - oldBottom) > 0.001;
    }
  }
  helper->setBottom(oldBottom);
  return false;
}

// Appends the chosen part of the source's story to this one, then processes the copied tags with
// the state from placeData. An empty range counts as success.
bool dtpPageItemText::insertTextFrom(dtpPageItem* source, dtpPlaceData& placeData, int64_t start, int64_t end) {
  dtpPageItemTextHelper* sourceHelper = source ? source->getTextHelper() : nullptr;
  if (!textHelper || !helper || !sourceHelper) return false;
  int64_t frameStart = 0, frameEnd = 0, storyEnd = 0;
  sourceHelper->getTextRange(frameStart, frameEnd, storyEnd);
  storePlaceInfo(placeData);
  const auto [from, to] = copyRange(frameStart, storyEnd, start, end);
  if (from >= to) return true;
  int64_t ownStart = 0, ownEnd = 0, insertAt = 0;
  // The third value is the end of this story. It is read before copying, because afterwards it
  // would lie behind the copied text.
  textHelper->getTextRange(ownStart, ownEnd, insertAt);
  sourceHelper->copyRangeInto(textHelper, from, to, insertAt);
  setStateFromPlaceData(placeData);
  if (std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper)) {
    iterator->setStart(insertAt);
    // Tags are processed up to where the source's frame ended. With a source frame of 100 to 250
    // in a story of 500, copied whole to position 40, the walk covers 40 to 190.
    iterator->setEnd(insertAt + (frameEnd - from));
    while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
      bool skipped = false;
      if (std::unique_ptr<dtpRef> ref = createRef(*iterator, skipped, nullptr)) ref->process(iterator.get(), this, false);
    }
  }
  fState = 0;
  return true;
}

// Copies like insertTextFrom, but the refs run under the update options and this item's own
// version, and no place data is involved.
bool dtpPageItemText::updateTextFrom(dtpPageItem* source, const dtpUpdateOptions& options, int64_t start,
                                     int64_t end) {
  dtpPageItemTextHelper* sourceHelper = source ? source->getTextHelper() : nullptr;
  if (!textHelper || !helper || !sourceHelper) return false;
  int64_t frameStart = 0, frameEnd = 0, storyEnd = 0;
  sourceHelper->getTextRange(frameStart, frameEnd, storyEnd);
  const auto [from, to] = copyRange(frameStart, storyEnd, start, end);
  if (from >= to) return true;
  int64_t ownStart = 0, ownEnd = 0, insertAt = 0;
  textHelper->getTextRange(ownStart, ownEnd, insertAt);
  sourceHelper->copyRangeInto(textHelper, from, to, insertAt);
  // Points at the caller's object, so it is cleared before returning.
  fUpdateOptions = &options;
  const std::wstring version = getZOLTPageItemData().getVersionID();
  // An item without a version sets no flags, and fVersion then keeps its old value unused by them.
  fState = version.empty() ? 0 : kSetVersion | kForceContext;
  if (!version.empty()) fVersion = version;
  processRange(insertAt, insertAt + (frameEnd - from));
  fUpdateOptions = nullptr;
  fState = 0;
  return true;
}
