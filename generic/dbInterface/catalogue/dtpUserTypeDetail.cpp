/*
 * Renders a user type as indented, multi-line text.
 */
#include "dtpUserTypeDetail.h"

#include <cwchar>

// Wide output gives a fresh stream wide orientation, so byte output must not be mixed into it
// afterwards.
void dtpUserTypeDetail::print(FILE* stream) const { std::fwprintf(stream, L"%ls", toString().c_str()); }

std::wstring dtpUserTypeDetail::toString() const {
  std::wstring text = L"dtpUserTypeDetail(" + status + L", " + userTypeID.getID() + L", " + name + L"\n";
  for (const auto& [id, childName] : children) text += L"   " + id.getID() + L", " + childName + L"\n";
  for (const dtpAttribID& attribute : validAttributes) text += L"   " + attribute.getID() + L"\n";
  return text + L")\n";
}
