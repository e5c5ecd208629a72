/*
 * Handles the marker around one entry of a repeat and makes the references inside it show that
 * entry's object. The object is kept in the marker's attributes; process hands the content to the
 * shared marker code, and actions of nested references pass through performAction here on their
 * way to the outermost reference.
 */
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

// setObjectRef refuses an empty object, so the marker then gets its name but no object attributes.
dtpRepeatObjectRef::dtpRepeatObjectRef(const dtpZOLTObjectRef& object, dtpRef* parent) : dtpRef(parent) {
  setName(getTagName());
  setObjectRef(object);
}

dtpRepeatObjectRef::~dtpRepeatObjectRef() = default;

std::wstring dtpRepeatObjectRef::getOpenTagText() const { return std::wstring(); }
std::wstring dtpRepeatObjectRef::getCloseTagText() const { return std::wstring(); }

std::wstring dtpRepeatObjectRef::getTagText() const {
  std::wstring text = toString(0);
  // Drops the slash before the final bracket, turning the self-closing form into an opening tag:
  // of 10 characters, the one at index 8 goes.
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
  return processMarkerContent(iterator, item, fFoundAsText, getCloseTag().size(), "dtpRepeatObjectRef should be in ref form\n");
}

bool dtpRepeatObjectRef::performAction(dtpPageItemText* item, dtpRef* target, int flags) {
  // The added flag tells references further out to keep the object, so with nested repeats the
  // innermost entry decides.
  bool result = dtpRef::performAction(item, target, flags | kKeepObject);
  // References of the entry show the entry's object.
  if (flags == 0 && target) result = target->setObjectRef(getObjectRef()) || result;
  return result;
}

// walkRange has already descended into the entry and reported its nested references; the base
// version would walk the same content a second time.
void dtpRepeatObjectRef::addDBQueryTo(dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int) {}
void dtpRepeatObjectRef::getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*,
                                       int64_t, bool) {}
bool dtpRepeatObjectRef::isValid() const { return true; }
