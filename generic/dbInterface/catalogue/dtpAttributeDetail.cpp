/*
 * Formats the identifier and name as one text; print ends it with a line break, toString does not.
 */
#include "dtpAttributeDetail.h"

#include <cwchar>

void dtpAttributeDetail::print(FILE* stream) const {
  std::fwprintf(stream, L"dtpAttributeDetail(%ls, %ls)\n", attribID.getID().c_str(), name.c_str());
}

std::wstring dtpAttributeDetail::toString() const {
  return L"dtpAttributeDetail(" + attribID.getID() + L", " + name + L")";
}
