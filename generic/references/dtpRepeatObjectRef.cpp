#include "dtpRepeatObjectRef.h"

const std::wstring& dtpRepeatObjectRef::getTagName() {
  static const std::wstring name = L"ZOLTOBJ";
  return name;
}

const std::wstring& dtpRepeatObjectRef::getCloseTag() {
  static const std::wstring tag = L"</ZOLTOBJ>";
  return tag;
}

dtpRepeatObjectRef::dtpRepeatObjectRef(const dtpXMLElement& tag, dtpRef* parent) : dtpRef(tag, parent) {}

// Filled in with the entries' objects.
dtpRepeatObjectRef::dtpRepeatObjectRef(const dtpZOLTObjectRef&, dtpRef* parent) : dtpRef(parent) {
  setName(getTagName());
}

dtpRepeatObjectRef::~dtpRepeatObjectRef() = default;

std::wstring dtpRepeatObjectRef::getOpenTagText() const { return std::wstring(); }
std::wstring dtpRepeatObjectRef::getCloseTagText() const { return std::wstring(); }
std::wstring dtpRepeatObjectRef::getTagText() const { return toString(1); }
bool dtpRepeatObjectRef::setObjectRef(const dtpZOLTObjectRef&) { return false; }
dtpZOLTObjectRef dtpRepeatObjectRef::getObjectRef() const { return dtpZOLTObjectRef(); }
bool dtpRepeatObjectRef::process(dtpZOLTTextIterator*, dtpPageItemText*, bool) { return true; }
bool dtpRepeatObjectRef::performAction(dtpPageItemText* item, dtpRef* ref, int flags) {
  return dtpRef::performAction(item, ref, flags);
}
void dtpRepeatObjectRef::addDBQueryTo(dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int) {}
void dtpRepeatObjectRef::getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*,
                                       int64_t, bool) {}
bool dtpRepeatObjectRef::isValid() const { return true; }
