/*
 * Walks a host story character by character and stops at tags, which are either XML elements or
 * tags written as text. next() gathers the text before a tag in the buffer and leaves the position
 * just after the tag, with fTagLength telling how far back it began. Around an edit of the story,
 * suspend() drops the host iterator and resume() builds a new one from the text range read afresh.
 */
#include "inZOLTTextIterator.h"

#include <algorithm>
#include <cstdint>

#include "IIDXMLElement.h"
#include "ISession.h"
#include "ITextFrame.h"
#include "IXMLUtils.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemTextHelper.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"

namespace {
const char* const kCategory = "inZOLTTextIterator";

InterfacePtr<IXMLUtils> queryXMLUtils() {
  return InterfacePtr<IXMLUtils>(static_cast<IXMLUtils*>(UtilsBoss::QueryUtils(PMIID(IXMLUtils::kDefaultIID))));
}

// Keeps only the low bits of a pointer, enough to tell iterators apart in the log.
unsigned logged(const void* pointer) { return unsigned(reinterpret_cast<std::uintptr_t>(pointer)); }

bool isSpecialCharacter(UTF32TextChar c) { return c >= 0x16 && c <= 0x18; }
}  // namespace

inZOLTTextIterator::inZOLTTextIterator(dtpPageItemTextHelper* textHelper) : fTextHelper(textHelper) {
  if (!fTextHelper) return;
  int64_t start = 0;
  fTextHelper->getTextRange(start, fLimit, fStoryEnd);
  createIterator(start);
  const XMLReference frameElement = fTextHelper->getFrameXMLReference();
  if (frameElement == XMLReference()) return;
  InterfacePtr<IIDXMLElement> elem(frameElement.Instantiate());
  if (!elem) {
    dtpSoftwareAssert(DTP_SRC, "elem");
    return;
  }
  // A table cell's text carries only its cell origins on the frame element: no tag.
  const int32 count = elem->GetAttributeCount();
  // With a single attribute the frame counts as a tag unless that attribute is CELLORIGINS; with
  // two or more it counts whatever they are, with none it doesn't.
  fFrameElementPending =
      count == 1 ? fromPMString(elem->GetAttributeNameAt(0)) != L"CELLORIGINS" : count > 0;
}

inZOLTTextIterator::~inZOLTTextIterator() { deleteIterator(); }

void inZOLTTextIterator::deleteIterator() {
  if (!fIterator) return;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "deleteIterator() [%x]\n", logged(fIterator.get()));
  // The iterator goes before the model it reads from.
  fIterator.reset();
  fModel.reset();
}

void inZOLTTextIterator::createIterator(int64_t position) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "createIterator() was [%x]", logged(fIterator.get()));
  deleteIterator();
  if (fTextHelper) fModel.reset(fTextHelper->getTextModel());
  if (!fModel) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return;
  }
  // Capped at fStoryEnd, which must be current before this is called: with a story end of 120, a
  // request for 150 lands on 120.
  fIterator = std::make_unique<TextIterator>(fModel, TextIndex(std::min(position, fStoryEnd)));
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, " is now [%x]\n", logged(fIterator.get()));
}

void inZOLTTextIterator::moveTo(int64_t position) {
  *fIterator = TextIterator(fModel, TextIndex(std::min(position, fStoryEnd)));
}

int inZOLTTextIterator::next() {
  resetMatch();
  fBufferIndices.clear();
  // -1 means nothing counted yet; the two getters then answer the whole buffer size.
  fCharsBeforeTag = fCharsAfterPreviousTag = -1;
  if (!fIterator || !fTextHelper) return fState;
  if (!fModel) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return fState;
  }

  if (fFrameElementPending) {
    // Cleared first, so the frame element is reported once and the next call goes on to the text.
    fFrameElementPending = false;
    fState = kHostTag;
    int64_t start = 0, end = 0, storyEnd = 0;
    fTextHelper->getTextRange(start, end, storyEnd);
    // setPosition() clears fTagLength when it moves, so the length is set after it. A frame range
    // of 40 to 100 leaves position 100 and length 60, and getTagStart() gives 40.
    setPosition(end);
    fTagLength = end - start;
    contentStart = start;
    contentEnd = end;
    InterfacePtr<IIDXMLElement> element(fTextHelper->getFrameXMLReference().Instantiate());
    if (!element) {
      dtpSoftwareAssert(DTP_SRC, "element");
      fState = kNoTag;
      return fState;
    }
    inZOLTLogicUtils::getElementAttributes(*this, element);
    return fState;
  }

  for (;;) {
    // A tag written as text that opened before the limit is read to its end.
    int64_t stop = fStoryEnd - fReserve;
    // With story end 500, reserve 20 and limit 300, reading stops at 300; while a text tag is open
    // it may go on to 480.
    if (fOpenTags.empty()) stop = std::min(stop, fLimit);
    const int64_t position = fIterator->Position();
    if (position >= stop) return fState;
    const UTF32TextChar c = **fIterator;

    // A marker that doesn't start a ZOLT element, such as an end marker, falls through and is read
    // as an ordinary character.
    if (c == TextChar::kXMLMarker && fHostTags && fOpenTags.empty()) {
      if (getXMLAtLocation(position) && name.compare(0, 4, L"ZOLT") == 0) {
        *fIterator += int32(fTagLength);
        fState = kHostTag;
        return fState;
      }
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "next() no ZOLT Data[%d]\n", int(position));
    }

    fBuffer.push_back(wchar_t(c));
    fBufferIndices.push_back(position);
    fCharsBeforeTag = (fCharsBeforeTag == -1 ? 0 : fCharsBeforeTag) + 1;
    // One count restarts at each special character, the other keeps the first. For a, special, b,
    // c, d they end as 3 before the tag and 1 after the previous one.
    if (isSpecialCharacter(c)) {
      fCharsBeforeTag = 0;
      if (fCharsAfterPreviousTag == -1) fCharsAfterPreviousTag = int64_t(fBuffer.size()) - 1;
    }
    if (aSubStrMatch()) {
      // On a match the tag's characters are gone from fBuffer but their indices are still here.
      // With 30 indices and 22 characters left, the tag has 8 characters and starts at
      // fBufferIndices[22].
      const int64_t tagCharacters = int64_t(fBufferIndices.size() - fBuffer.size());
      const int64_t tagStart = fBufferIndices[fBuffer.size()];
      fBufferIndices.resize(fBuffer.size());
      ++*fIterator;
      // In story indices: a surrogate pair in the tag counts twice, and the
      // tag's character count put its start one after the real one.
      fTagLength = fIterator->Position() - tagStart;
      fState = kTextTag;
      fCharsBeforeTag -= tagCharacters;
      // A special character inside the tag restarted the count there: with 3 characters after it
      // in a tag of 8, the subtraction gives -5.
      if (fCharsBeforeTag < 0 || fCharsAfterPreviousTag >= int64_t(fBuffer.size())) countSpecialCharacters();
      return fState;
    }
    // Past a bound of the matcher the rest of the story is not searched: read
    // on, a tag after the cut-off nesting was taken for one of the top level.
    if (fStopped) {
      moveTo(stop);
      return fState;
    }
    ++*fIterator;
  }
}

// A special character inside the tag text (a table in a condition's content)
// says nothing about the text before the tag: subtracting the tag length alone
// left a negative count, or one pointing into the tag, and deleting the
// characters around the tag then cut into the tag. Count again over the text
// before the tag.
void inZOLTTextIterator::countSpecialCharacters() {
  fCharsBeforeTag = fCharsAfterPreviousTag = -1;
  for (std::size_t i = 0; i < fBuffer.size(); ++i) {
    if (!isSpecialCharacter(UTF32TextChar(fBuffer[i]))) continue;
    // The first special character settles this count, the last one the other: a buffer of 10 with
    // specials at 2 and 6 gives 2 and 3.
    if (fCharsAfterPreviousTag == -1) fCharsAfterPreviousTag = int64_t(i);
    fCharsBeforeTag = int64_t(fBuffer.size() - i - 1);
  }
}

// The start is worked out backwards from the position, so whatever moves the position must also
// mend fTagLength, as advance(), setPosition() and resume() do.
int64_t inZOLTTextIterator::getTagStart() { return fIterator ? fIterator->Position() - fTagLength : 0; }
int64_t inZOLTTextIterator::getPosition() { return fIterator ? fIterator->Position() : 0; }

int64_t inZOLTTextIterator::getCharsBeforeTag() {
  return fCharsBeforeTag == -1 ? int64_t(fBuffer.size()) : fCharsBeforeTag;
}

int64_t inZOLTTextIterator::getCharsAfterPreviousTag() {
  return fCharsAfterPreviousTag == -1 ? int64_t(fBuffer.size()) : fCharsAfterPreviousTag;
}

void inZOLTTextIterator::setPosition(int64_t position) {
  // Staying in place keeps the current tag; a real move drops its length.
  if (!fIterator || fIterator->Position() == position) return;
  moveTo(position);
  fTagLength = 0;
}

void inZOLTTextIterator::setEnd(int64_t position) {
  fLimit = fStoryEnd;
  // With story end 500 and position 480 the reserve is 20; once resume() sees the story grown to
  // 530, reading stops at 510.
  fReserve = position < fStoryEnd ? fStoryEnd - position : 0;
  fReserveMode = true;
}

void inZOLTTextIterator::setStart(int64_t position) {
  createIterator(position);
  if (position > 0) fFrameElementPending = false;
}

void inZOLTTextIterator::suspend() {
  if (!fIterator) return;
  fSavedPosition = fIterator->Position();
  deleteIterator();
}

void inZOLTTextIterator::resume(int64_t position) {
  // An iterator made without a text helper (a page item without one hands
  // none to the factory) would read the text range through a null helper and
  // crash: it stays without host iterator, as its other operations do.
  if (fIterator || !fTextHelper) return;
  int64_t start = 0, end = 0, storyEnd = 0;
  fTextHelper->getTextRange(start, end, storyEnd);
  const int64_t oldEnd = fStoryEnd;
  fLimit = fReserveMode ? storyEnd : end;
  fStoryEnd = storyEnd;
  // A saved position of 100 in a story grown from 500 to 530 becomes 130.
  createIterator(position == -1 ? storyEnd + fSavedPosition - oldEnd : position);
  // The tag grows by the same difference, which keeps its start after a resume at -1: length 20
  // becomes 50, and 130 - 50 is the old 100 - 20.
  fTagLength += storyEnd - oldEnd;
}

void inZOLTTextIterator::advanceAndResume(int64_t count, int64_t position) {
  // Shifted before the base class takes over, because resume() works from the saved position.
  fSavedPosition += count;
  dtpZOLTTextIterator::advanceAndResume(count, position);
}

bool inZOLTTextIterator::currentInFrame() {
  if (!fTextHelper || !fIterator || getTagStart() < 0) return false;
  if (!fModel) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return false;
  }
  InterfacePtr<IFrameList> frameList(fModel->QueryFrameList());
  if (!frameList) {
    dtpSoftwareAssert(DTP_SRC, "frameList");
    return false;
  }
  if (frameList->GetFrameCount() == 0) return false;
  InterfacePtr<ITextFrameColumn> lastFrame(frameList->QueryNthFrame(frameList->GetFrameCount() - 1));
  if (!lastFrame) {
    dtpSoftwareAssert(DTP_SRC, "lastFrame");
    return false;
  }
  // Text past the last frame's span is overset: a last frame starting at 200 with a span of 50
  // shows tags that start before 250.
  return getTagStart() < int64_t(lastFrame->TextStart()) + lastFrame->TextSpan();
}

void inZOLTTextIterator::advance(int64_t count) {
  if (!fIterator) return;
  *fIterator += int32(count);
  fTagLength += count;
}

bool inZOLTTextIterator::getXMLAtLocation(int64_t location) {
  fTagLength = 0;
  InterfacePtr<IIDXMLElement> element(queryElemAtLocation(fModel, TextIndex(location)));
  if (!element) return false;
  InterfacePtr<IXMLUtils> xmlUtils(queryXMLUtils());
  TextIndex start = 0, end = 0;
  // The element found may merely surround the location; only its start marker counts as a hit.
  if (xmlUtils->GetElementMarkerPositions(element->GetXMLReference(), &start, &end) != kSuccess || start != location)
    return false;
  inZOLTLogicUtils::getElementAttributes(*this, element);
  // Both markers belong to the tag: start 10 and end 15 give length 6 and content from 1 up to 5.
  // These offsets count from the tag, whereas next() gives story indices for the frame element.
  if (start < end) fTagLength = end - start + 1;
  contentStart = 1;
  contentEnd = fTagLength - 1;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getXMLAtLocation() returning true [%ls] len %d at %d\n",
                        toString(0).c_str(), int(fTagLength), int(location));
  return true;
}

IIDXMLElement* inZOLTTextIterator::queryElemAtLocation(const ITextModel* model, TextIndex location) {
  InterfacePtr<IXMLUtils> xmlUtils(queryXMLUtils());
  InterfacePtr<IXMLReferenceData> referenceData(xmlUtils->QueryXMLReferenceData(::GetUIDRef(model), location));
  XMLReference reference = referenceData ? referenceData->GetReference() : XMLReference();
  if (reference == XMLReference()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "getXMLAtLocation() no XML Data[%d]\n", int(location));
    return nil;
  }
  InterfacePtr<IIDXMLElement> element(reference.Instantiate());
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "xmlElement");
    return nil;
  }
  return iterateToLocation(element, location);
}

IIDXMLElement* inZOLTTextIterator::iterateToLocation(const IIDXMLElement* element, TextIndex location) {
  InterfacePtr<IXMLUtils> xmlUtils(queryXMLUtils());
  for (int32 i = 0; i < element->GetChildCount(); ++i) {
    XMLReference childReference = element->GetNthChild(i);
    InterfacePtr<IIDXMLElement> child(childReference.Instantiate());
    if (!child) {
      dtpSoftwareAssert(DTP_SRC, "xmlElement");
      continue;
    }
    TextIndex start = 0, end = 0;
    if (xmlUtils->GetElementMarkerPositions(childReference, &start, &end) != kSuccess) continue;
    if (start <= location && location <= end) {
      // The child itself answers only when none of its own children holds the location.
      IIDXMLElement* deeper = iterateToLocation(child, location);
      if (deeper) return deeper;
      // forget() gives up the pointer without releasing it, so the reference passes to the caller.
      return child.forget();
    }
  }
  return nil;
}
