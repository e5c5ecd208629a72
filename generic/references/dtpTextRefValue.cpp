#include "dtpAttributeValue.h"
#include "dtpTextRef.h"

// Filled in with the value pass.
void dtpTextRef::setPlacedValue(const std::wstring&) {}
std::wstring dtpTextRef::getPlacedValue() const { return std::wstring(); }
dtpAttribID dtpTextRef::getValidatedAttribID() const { return getAttribID(); }
dtpAttributeValue dtpTextRef::getValue(dtpPageItemText*) const { return dtpAttributeValue(); }

std::wstring dtpTextRef::getDBValueText(const dtpWorkspaceID&, const dtpContextID&, const dtpZOLTObjectRef&,
                                        const dtpAttribID&, const std::wstring&, const std::wstring&,
                                        const std::wstring&, const std::wstring&) {
  return std::wstring();
}

dtpAttributeValue dtpTextRef::makeSingleValue(const dtpAttribID&, const std::wstring&) { return dtpAttributeValue(); }

dtpAttributeValue dtpTextRef::getDBValue(const dtpWorkspaceID&, const dtpContextID&, const dtpZOLTObjectRef&,
                                         const dtpAttribID&, const std::wstring&, const std::wstring&) {
  return dtpAttributeValue();
}

std::wstring dtpTextRef::digestForm(const std::wstring& text) { return text; }
