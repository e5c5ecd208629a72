#include "dtpAttributeGroupAttributeRef.h"

const std::wstring& dtpAttributeGroupAttributeRef::getTagName() {
  static const std::wstring name = L"ZOLTAGOBJ";
  return name;
}

const std::wstring& dtpAttributeGroupAttributeRef::getCloseTag() {
  static const std::wstring tag = L"</ZOLTAGOBJ>";
  return tag;
}

dtpAttributeGroupAttributeRef::dtpAttributeGroupAttributeRef(const dtpXMLElement& tag, dtpRef* parent)
    : dtpRef(tag, parent) {}

// Filled in with the entries' attributes.
dtpAttributeGroupAttributeRef::dtpAttributeGroupAttributeRef(const dtpZOLTObjectRef&, const dtpAttribID&,
                                                             dtpRef* parent)
    : dtpRef(parent) {
  setName(getTagName());
}

dtpAttributeGroupAttributeRef::~dtpAttributeGroupAttributeRef() = default;

std::wstring dtpAttributeGroupAttributeRef::getOpenTagText() const { return std::wstring(); }
std::wstring dtpAttributeGroupAttributeRef::getCloseTagText() const { return std::wstring(); }
std::wstring dtpAttributeGroupAttributeRef::getTagText() const { return toString(1); }
dtpAttribID dtpAttributeGroupAttributeRef::getAttribID() const { return dtpAttribID(); }
bool dtpAttributeGroupAttributeRef::setObjectRef(const dtpZOLTObjectRef&) { return false; }
dtpZOLTObjectRef dtpAttributeGroupAttributeRef::getObjectRef() const { return dtpZOLTObjectRef(); }
bool dtpAttributeGroupAttributeRef::process(dtpZOLTTextIterator*, dtpPageItemText*, bool) { return true; }
bool dtpAttributeGroupAttributeRef::performAction(dtpPageItemText* item, dtpRef* ref, int flags) {
  return dtpRef::performAction(item, ref, flags);
}
void dtpAttributeGroupAttributeRef::addDBQueryTo(dtpQueryHolder&, dtpZOLTTextIterator*, dtpPageItemText*, int) {}
void dtpAttributeGroupAttributeRef::getUpdateData(dtpFrameUpdateData&, dtpQueryHolder&, dtpZOLTTextIterator*,
                                                  dtpPageItemText*, int64_t, bool) {}
bool dtpAttributeGroupAttributeRef::isValid() const { return true; }
bool dtpAttributeGroupAttributeRef::setAttributeID(const dtpAttribID&) { return false; }
