/*
 * Processes the references inside a stretch of story text, descending through nested markers.
 * processRange makes a child for each tag it meets and lets it work; a marker's process goes
 * through processMarkerContent, which calls processRange again for the marker's own content.
 * Positions are story offsets, so the caller's iterator is suspended while the text under it
 * changes.
 */
#include "dtpLogFunctions.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpRef.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

bool dtpRef::processRange(int64_t start, int64_t end, dtpPageItemText* item) {
  if (!item) {
    dtpLogErrorAlert(DTP_SRC, "dtpRef::processRange - invalid argument(s)\n");
    return false;
  }
  dtpPageItemTextHelper* textHelper = item->getTextHelper();
  std::unique_ptr<dtpZOLTTextIterator> iterator = inZOLTPageFactory::createTextIterator(textHelper);
  iterator->setStart(start);
  iterator->setEnd(end);
  while (iterator->next() != dtpZOLTTextIterator::kNoTag) {
    // A frame that grows with its text has not grown far enough yet.
    if (!iterator->currentInFrame() && item->getOversetState() != 0 && textHelper->isSetHeightToContent())
      return false;
    bool skipped = false;
    std::unique_ptr<dtpRef> child = makeChild(iterator.get(), item, skipped);
    if (!processChildRef(child, iterator.get(), item, skipped)) return false;
    // processChildRef may have taken the child over, hence the second test. An unfinished child
    // must outlive this loop, because continuePlace later goes on with it.
    if (child && !child->isPlaceComplete()) fPendingChild = std::move(child);
    // Stopping here is a success: the rest of the range stays unprocessed until placing continues.
    if (!isPlaceComplete()) return true;
  }
  return true;
}

bool dtpRef::processMarkerContent(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool& foundAsText,
                                  std::size_t closeTagLength, const char* textFormError) {
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  if (!iterator || !textHelper) return false;
  foundAsText = iterator->getState() == dtpZOLTTextIterator::kTextTag;
  const int64_t tagStart = iterator->getTagStart();
  int64_t content = tagStart + contentStart;
  performAction(item, this, 0);
  if (foundAsText) {
    dtpLogErrorAlert(DTP_SRC, "%s", textFormError);
    const int64_t end = iterator->getPosition();
    // The edits run from back to front so that earlier offsets stay valid. With the tag at 100,
    // content from 120 and a closing tag of 10 characters ending at 200, [190, 200) goes first,
    // [120, 190) is marked, then [100, 120) goes.
    const int64_t closing = end - int64_t(closeTagLength);
    iterator->suspend();
    textHelper->deleteText(closing, end);
    textHelper->markRange(*this, content, closing);
    textHelper->deleteText(tagStart, content);
    iterator->resume(-1);
    // The content now begins one character behind the tag start, while its length is still
    // contentEnd - contentStart.
    content = tagStart + 1;
  }
  iterator->suspend();
  // performAction may have changed the attributes, so the marker is written back before its
  // content is processed.
  textHelper->updateTagging(*this, tagStart);
  const bool result = processRange(content, content + contentEnd - contentStart, item);
  iterator->resume(-1);
  return result;
}
