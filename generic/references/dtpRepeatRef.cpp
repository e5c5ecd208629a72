#include "dtpRepeatRef.h"

#include "dtpPlaceData.h"

const std::wstring& dtpRepeatRef::getTagName() {
  static const std::wstring name = L"ZOLTREPEAT";
  return name;
}

dtpRepeatRef::dtpRepeatRef(const dtpXMLElement& tag, dtpRef* parent) : dtpVersionedRef(tag, parent) {}

// Filled in with the repeat's attributes.
dtpRepeatRef::dtpRepeatRef(const dtpPlaceData& placeData, dtpRef* parent) : dtpVersionedRef(placeData, parent) {
  setName(getTagName());
}

dtpRepeatRef::~dtpRepeatRef() = default;

void dtpRepeatRef::visitChild(dtpZOLTTextIterator*, dtpPageItemText*, dtpRef*, int64_t, int64_t) {}
dtpPlaceData dtpRepeatRef::getPlaceData() const { return dtpVersionedRef::getPlaceData(); }
std::wstring dtpRepeatRef::getTagText() const { return toString(1); }
bool dtpRepeatRef::setObjectRef(const dtpZOLTObjectRef&) { return false; }
dtpZOLTObjectRef dtpRepeatRef::getObjectRef() const { return dtpZOLTObjectRef(); }
bool dtpRepeatRef::hasContent(dtpPageItemText*) { return false; }
bool dtpRepeatRef::isValid() const { return true; }
std::wstring dtpRepeatRef::getEndTagText() const { return toString(2); }
std::wstring dtpRepeatRef::chooseLineStyle(std::size_t, std::size_t) const { return std::wstring(); }
