#include "dtpTextRef.h"

#include "dtpPlaceData.h"

const std::wstring& dtpTextRef::getTagName() {
  static const std::wstring name = L"ZOLTREF";
  return name;
}

dtpTextRef::dtpTextRef(dtpRef* parent) : dtpVersionedRef(parent) { setName(getTagName()); }

// Filled in with the text reference's attributes.
dtpTextRef::dtpTextRef(const dtpXMLElement& tag, dtpRef* parent) : dtpVersionedRef(tag, parent) {}

dtpTextRef::dtpTextRef(const dtpPlaceData& placeData, dtpRef* parent) : dtpVersionedRef(placeData, parent) {
  setName(getTagName());
}

dtpTextRef::~dtpTextRef() = default;

std::wstring dtpTextRef::unescapeText(const std::wstring& key) const {
  return dtpVersionedRef::unescapeText(getAttributeRef(key));
}

dtpPlaceData dtpTextRef::getPlaceData() const { return dtpVersionedRef::getPlaceData(); }
dtpAttribID dtpTextRef::getAttribID() const { return dtpAttribID(); }
bool dtpTextRef::setObjectRef(const dtpZOLTObjectRef&) { return false; }
dtpZOLTObjectRef dtpTextRef::getObjectRef() const { return dtpZOLTObjectRef(); }
std::vector<std::wstring> dtpTextRef::splitValues(const std::wstring& text) const {
  return dtpVersionedRef::splitValues(text);
}
bool dtpTextRef::isValid() const { return false; }
void dtpTextRef::setAttribID(const dtpAttribID&) {}
void dtpTextRef::setCAT(const std::wstring&) {}
void dtpTextRef::setCAO(const std::wstring&) {}
