/*
 * Scans a text character by character for tags that begin with "<ZOLT" and loads each complete
 * outermost tag into the iterator itself. next() appends characters to a buffer and lets
 * aSubStrMatch() keep a stack of open tags; a match is reported when the stack runs empty. The
 * position is kept between calls, so each next() goes on behind the previous tag.
 */
#include "dtpZOLTTextIterator.h"

#include <algorithm>
#include <cwctype>

#include "dtpLogFunctions.h"

namespace {
const char* const kCategory = "dtpZOLTLogic::dtpZOLTTextIterator";

const std::wstring& openingMarker() {
  static const std::wstring marker = L"<ZOLT";
  return marker;
}

bool endsWith(const std::wstring& text, const std::wstring& tail) {
  // The size test comes first because the reverse comparison would otherwise run past the front of
  // a shorter text.
  return text.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), text.rbegin());
}

// Letters and digits by the character classes of the current C locale.
bool isNameCharacter(wchar_t c) { return std::iswalnum(static_cast<std::wint_t>(c)) != 0; }
}  // namespace

dtpZOLTTextIterator::dtpZOLTTextIterator(const std::wstring& text)
    : fText(text), fEnd(static_cast<int64_t>(text.size())) {}

dtpZOLTTextIterator::~dtpZOLTTextIterator() = default;

void dtpZOLTTextIterator::resetMatch() {
  fState = kNoTag;
  fBuffer.clear();
  name.clear();
  attributes.clear();
  // Entries left by an unterminated tag point into the buffer just emptied.
  fOpenTags.clear();
  fStopped = false;
}

// Emptying the stack invalidates references to its entries, so aSubStrMatch() has to return right
// after calling this.
void dtpZOLTTextIterator::stopAtLimit(const char* what) {
  dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "%s: the rest of the text is not searched for tags\n", what);
  fOpenTags.clear();
  fStopped = true;
}

int dtpZOLTTextIterator::next() {
  resetMatch();
  if (fText.empty()) return fState;
  while (fPosition < fEnd) {
    fBuffer.push_back(fText[static_cast<std::size_t>(fPosition)]);
    ++fPosition;
    if (aSubStrMatch()) {
      fState = kTextTag;
      break;
    }
    if (fStopped) {
      // Moving to the end makes the following next() find nothing instead of starting again inside
      // the rejected tag.
      fPosition = std::max(fPosition, fEnd);
      break;
    }
  }
  return fState;
}

bool dtpZOLTTextIterator::aSubStrMatch() {
  const std::wstring& marker = openingMarker();
  const std::size_t n = fBuffer.size();
  if (n < marker.size()) return false;
  const wchar_t c = fBuffer.back();
  // A closing tag cannot match here, since its '/' stands between '<' and the name.
  if (endsWith(fBuffer, marker)) {
    if (fOpenTags.size() >= kMaxOpenTags) {
      stopAtLimit("tags nested too deeply");
      return false;
    }
    OpenTag entry;
    entry.index = n - marker.size();
    fOpenTags.push_back(entry);
    return false;
  }
  if (fOpenTags.empty()) return false;
  OpenTag& entry = fOpenTags.back();
  if (entry.closingName.empty()) {
    if (isNameCharacter(c)) {
      // The length counts from the '<', so 256 characters pass and the 257th stops the search.
      if (n - entry.index > kMaxTagNameLength) stopAtLimit("tag name too long");
      return false;
    }
    entry.closingName = fBuffer.substr(entry.index, n - 1 - entry.index);
    entry.closingName.insert(1, 1, L'/');
    if (c == L'/') entry.closing = true;
    return false;
  }
  OpenTag popped;
  if (c == L'/') {
    if (!entry.openingComplete) entry.closing = true;
  } else if (c == L'>') {
    if (entry.closing) {
      popped = entry;
      fOpenTags.pop_back();
    } else {
      entry.closing = false;
      entry.openingComplete = true;
    }
  } else if (n <= entry.closingName.size()) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "aSubStrMatch() not enough to match %d, %ls\n", int(n),
                          entry.closingName.c_str());
  } else if (c == entry.closingName.back() && endsWith(fBuffer, entry.closingName)) {
    entry.closing = true;
  }
  // An inner tag that closes only shortens the stack; the match waits for the outermost one.
  if (!fOpenTags.empty() || popped.closingName.empty()) return false;

  const std::wstring tagText = fBuffer.substr(popped.index);
  parseElement(tagText);
  // For x<ZOLTa b="1"/> the index is 1: the buffer shrinks to "x", the tag length is 14, the
  // position 15 and the tag start 1.
  fBuffer.resize(popped.index);
  fTagLength = static_cast<int64_t>(tagText.size());
  return true;
}

int64_t dtpZOLTTextIterator::getTagStart() { return fPosition - fTagLength; }
int64_t dtpZOLTTextIterator::getPosition() { return fPosition; }
void dtpZOLTTextIterator::setTagLength(int64_t length) { fTagLength = length; }
int64_t dtpZOLTTextIterator::getCharsBeforeTag() { return static_cast<int64_t>(fBuffer.size()); }
int64_t dtpZOLTTextIterator::getCharsAfterPreviousTag() { return static_cast<int64_t>(fBuffer.size()); }

void dtpZOLTTextIterator::setPosition(int64_t position) {
  fPosition = position;
  fTagLength = 0;
}

// next() reads the text up to this end without a bounds check, so it must not exceed the text's
// size.
void dtpZOLTTextIterator::setEnd(int64_t end) { fEnd = end; }

void dtpZOLTTextIterator::setStart(int64_t) {}
void dtpZOLTTextIterator::suspend() {}
void dtpZOLTTextIterator::resume(int64_t) {}

void dtpZOLTTextIterator::advanceAndResume(int64_t count, int64_t position) {
  // Length and position grow together, which leaves getTagStart() unchanged.
  fTagLength += count;
  fPosition += count;
  resume(position);
}

bool dtpZOLTTextIterator::currentInFrame() { return false; }

void dtpZOLTTextIterator::advance(int64_t count) {
  fTagLength += count;
  fPosition += count;
}

int dtpZOLTTextIterator::getState() const { return fState; }
