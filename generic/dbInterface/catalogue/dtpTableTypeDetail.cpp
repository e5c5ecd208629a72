/*
 * Formats a table type as text, either to a wide stream with a line break or as a string without
 * one; neither form shows isGroup.
 */
#include "dtpTableTypeDetail.h"

#include <cwchar>

void dtpTableTypeDetail::print(FILE* stream) const {
  std::fwprintf(stream, L"dtpTableTypeDetail(%ls, %ls, %ls)\n", status.c_str(), tableTypeID.getID().c_str(),
                name.c_str());
}

std::wstring dtpTableTypeDetail::toString() const {
  return L"dtpTableTypeDetail(" + status + L", " + tableTypeID.getID() + L", " + name + L")";
}
