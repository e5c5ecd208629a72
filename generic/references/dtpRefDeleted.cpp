#include <algorithm>

#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpRef.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTPageFactory.h"

namespace {
const wchar_t* const kDeleteBeforeKey = L"DB";
const wchar_t* const kDeleteAfterKey = L"DA";
const wchar_t* const kTextDeletedKey = L"DELT";

// Counts read from a story tag. A negative one counts as 0: it moved the range
// start behind the tag start, so the tag's own text and closing marker went
// and an empty tag was put inside the reference.
int64_t deleteCount(const dtpXMLElement& element, const wchar_t* key) {
  int32_t count = 0;
  return std::max<int32_t>(element.getIntAttribute(key, count), 0);
}

// Plain story characters written as tagged text. The deleted text is put
// back through the tagged-text import: a '<' among the neighbours read as
// plain characters opened a tag there, and the text after it was lost with it.
std::wstring plainAsTagged(const std::wstring& text) {
  std::wstring escaped;
  escaped.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'<' || c == L'>' || c == L'\\') escaped.push_back(L'\\');
    escaped.push_back(c);
  }
  return escaped;
}

int64_t storyEnd(dtpPageItemTextHelper& textHelper) {
  int64_t start = 0, end = 0, story = 0;
  textHelper.getTextRange(start, end, story);
  return story;
}
}  // namespace

bool dtpRef::getDeleteRange(dtpZOLTTextIterator* iterator, int64_t& start, int64_t& end) {
  const int64_t before = deleteCount(*this, kDeleteBeforeKey);
  const int64_t after = deleteCount(*this, kDeleteAfterKey);
  if (before == 0 && after == 0) return false;
  start = iterator->getTagStart() - std::min(before, iterator->getCharsBeforeTag());
  const int64_t tagEnd = iterator->getPosition();
  end = tagEnd;
  if (after >= 1) {
    iterator->next();
    end += std::min(after, iterator->getCharsAfterPreviousTag());
    iterator->setPosition(tagEnd);
  }
  return start < end;
}

bool dtpRef::deleteRefText(int64_t tagStart, dtpZOLTTextIterator* iterator, dtpPageItemTextHelper* textHelper) {
  if (fHasContent || !textHelper || !getDefaultText().empty()) return false;
  if (!getTextDeleted().empty()) return true;
  const int64_t before = deleteCount(*this, kDeleteBeforeKey);
  const int64_t after = deleteCount(*this, kDeleteAfterKey);
  if (before == 0 && after == 0) return false;

  const int64_t charsBefore = std::min(before, iterator->getCharsBeforeTag());
  const int64_t tagEnd = iterator->getPosition();
  int64_t charsAfter = 0;
  if (after >= 1) {
    iterator->next();
    charsAfter = std::min(after, iterator->getCharsAfterPreviousTag());
  }
  const int64_t start = tagStart - charsBefore;
  const int64_t end = tagEnd + charsAfter;
  iterator->setPosition(end);
  iterator->suspend();

  // Plain characters, so that the neighbours are the first and last ones.
  auto plain = [&](int64_t from, int64_t to) { return plainAsTagged(textHelper->getText(from, to, false)); };
  setTextDeleted(plain(start, tagStart) + getOpenTagText() + plain(tagStart, tagEnd) + getCloseTagText() +
                 plain(tagEnd, end));

  textHelper->deleteText(start, end);
  textHelper->insertMarkedText(std::wstring(), *this, start);
  iterator->resume(-1);
  return true;
}

bool dtpRef::restoreTextDeleted(dtpZOLTTextIterator* iterator, int64_t start, dtpPageItemText* item, bool reprocess) {
  const std::wstring text = getTextDeleted();
  if (text.empty()) return false;
  dtpPageItemTextHelper& textHelper = *item->getTextHelper();

  const int64_t position = iterator->getPosition();
  iterator->suspend();
  textHelper.deleteText(start, position);
  const int64_t endBefore = storyEnd(textHelper);
  textHelper.insertText(text, start, false);
  const int64_t length = storyEnd(textHelper) - endBefore;

  int64_t resumeAt = start;
  if (reprocess) {
    std::unique_ptr<dtpZOLTTextIterator> restored = inZOLTPageFactory::createTextIterator(&textHelper);
    restored->setStart(start);
    restored->setEnd(start + length);
    int withContent = 0;
    while (restored->next() != dtpZOLTTextIterator::kNoTag) {
      bool skipped = false;
      std::unique_ptr<dtpRef> child = makeChild(restored.get(), item, skipped);
      if (child) {
        child->process(restored.get(), item, false);
        if (child->fHasContent) ++withContent;
      } else if (skipped) {
        ++withContent;
      }
    }
    if (withContent > 0) fHasContent = true;
    resumeAt = restored->getPosition();
  }
  iterator->resume(resumeAt);
  removeAttribute(kTextDeletedKey);
  return true;
}
