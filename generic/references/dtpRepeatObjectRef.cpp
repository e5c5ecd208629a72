#include "dtpRepeatObjectRef.h"

#include "dtpLogFunctions.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpZOLTTextIterator.h"

const std::wstring& dtpRepeatObjectRef::getTagName() {
  static const std::wstring name = L"ZOLTOBJ";
  return name;
}

const std::wstring& dtpRepeatObjectRef::getCloseTag() {
  static const std::wstring tag = L"</ZOLTOBJ>";
  return tag;
}

dtpRepeatObjectRef::dtpRepeatObjectRef(const dtpXMLElement& tag, dtpRef* parent) : dtpRef(tag, parent) {}

dtpRepeatObjectRef::dtpRepeatObjectRef(const dtpZOLTObjectRef& object, dtpRef* parent) : dtpRef(parent) {
  setName(getTagName());
  setObjectRef(object);
}

dtpRepeatObjectRef::~dtpRepeatObjectRef() = default;

std::wstring dtpRepeatObjectRef::getOpenTagText() const { return std::wstring(); }
std::wstring dtpRepeatObjectRef::getCloseTagText() const { return std::wstring(); }

std::wstring dtpRepeatObjectRef::getTagText() const {
  std::wstring text = toString(0);
  if (text.size() > 1) text.erase(text.size() - 2, 1);
  return text;
}

bool dtpRepeatObjectRef::setObjectRef(const dtpZOLTObjectRef& ref) {
  if (ref.isEmpty() || ref == getObjectRef()) return false;
  setObjectRefAttributes(L"O", L"OT", ref);
  return true;
}

dtpZOLTObjectRef dtpRepeatObjectRef::getObjectRef() const { return getObjectRefFromAttributes(L"O", L"OT"); }

bool dtpRepeatObjectRef::process(dtpZOLTTextIterator* iterator, dtpPageItemText* item, bool) {
  dtpPageItemTextHelper* textHelper = item ? item->getTextHelper() : nullptr;
  if (!iterator || !textHelper) return false;
  fFoundAsText = iterator->getState() == dtpZOLTTextIterator::kTextTag;
  const int64_t tagStart = iterator->getTagStart();
  int64_t content = tagStart + contentStart;
  performAction(item, this, 0);
  if (fFoundAsText) {
    dtpLogErrorAlert(DTP_SRC, "dtpRepeatObjectRef should be in ref form\n");
    const int64_t end = iterator->getPosition();
    const int64_t closing = end - int64_t(getCloseTag().size());
    iterator->suspend();
    textHelper->deleteText(closing, end);
    textHelper->markRange(*this, content, closing);
    textHelper->deleteText(tagStart, content);
    iterator->resume(-1);
    content = tagStart + 1;
  }
  iterator->suspend();
  textHelper->updateTagging(*this, tagStart);
  const bool result = processRange(content, content + contentEnd - contentStart, item);
  iterator->resume(-1);
  return result;
}

bool dtpRepeatObjectRef::performAction(dtpPageItemText* item, dtpRef* target, int flags) {
  bool result = dtpRef::performAction(item, target, flags | kKeepObject);
  // References of the entry show the entry's object.
  if (flags == 0 && target) result = target->setObjectRef(getObjectRef()) || result;
  return result;
}

void dtpRepeatObjectRef::addDBQueryTo(dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int) {}
void dtpRepeatObjectRef::getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*,
                                       int64_t, bool) {}
bool dtpRepeatObjectRef::isValid() const { return true; }
