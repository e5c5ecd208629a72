/*
 * Carries a condition's RA flag between its tag and dtpPlaceData, and supplies the tag texts that
 * process wraps around hidden content.
 */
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

dtpCondRef::dtpCondRef(const dtpPlaceData& placeData, dtpRef* parent) : dtpRef(placeData, parent) {
  setName(getTagName());
  setBoolAttribute(L"RA", placeData.getConditionFlag(), false);
}

dtpCondRef::~dtpCondRef() = default;

// fFoundAsText stays false until process sets it, so before that both calls return the tag text.
std::wstring dtpCondRef::getOpenTagText() const { return fFoundAsText ? std::wstring() : getTagText(); }
std::wstring dtpCondRef::getCloseTagText() const { return fFoundAsText ? std::wstring() : getCloseTag(); }

dtpPlaceData dtpCondRef::getPlaceData() const {
  dtpPlaceData placeData = dtpRef::getPlaceData();
  bool hideEmpty = false;
  getBoolAttribute(L"RA", hideEmpty);
  placeData.setConditionFlag(hideEmpty);
  placeData.setTextRefKind(1);
  return placeData;
}

// Unlike getOpenTagText, it ignores fFoundAsText: process needs the opening tag for the kept text
// even when the condition was met as text.
std::wstring dtpCondRef::getTagText() const { return toString(1); }
bool dtpCondRef::isValid() const { return true; }
