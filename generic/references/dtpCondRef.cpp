#include "dtpCondRef.h"

#include "dtpPlaceData.h"

const std::wstring& dtpCondRef::getTagName() {
  static const std::wstring name = L"ZOLTCOND";
  return name;
}

const std::wstring& dtpCondRef::getCloseTag() {
  static const std::wstring tag = L"</ZOLTCOND>";
  return tag;
}

dtpCondRef::dtpCondRef(const dtpXMLElement& tag, dtpRef* parent) : dtpRef(tag, parent) {}

// Filled in with the condition's attributes.
dtpCondRef::dtpCondRef(const dtpPlaceData& placeData, dtpRef* parent) : dtpRef(placeData, parent) {
  setName(getTagName());
}

dtpCondRef::~dtpCondRef() = default;

std::wstring dtpCondRef::getOpenTagText() const { return std::wstring(); }
std::wstring dtpCondRef::getCloseTagText() const { return std::wstring(); }
dtpPlaceData dtpCondRef::getPlaceData() const { return dtpRef::getPlaceData(); }
std::wstring dtpCondRef::getTagText() const { return toString(1); }
bool dtpCondRef::isValid() const { return true; }
