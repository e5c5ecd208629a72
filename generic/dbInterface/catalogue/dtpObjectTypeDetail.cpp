/*
 * Formats the user type and icon name only; image bytes are not shown, even when the name is
 * empty.
 */
#include "dtpObjectTypeDetail.h"

#include <cwchar>

void dtpObjectTypeDetail::print(FILE* stream) const {
  std::fwprintf(stream, L"dtpObjectTypeDetail(%ls, %ls)\n", userTypeID.c_str(), iconName.c_str());
}

std::wstring dtpObjectTypeDetail::toString() const {
  return L"dtpObjectTypeDetail(" + userTypeID + L", " + iconName + L")";
}
