/*
 * Renders a context entry as status, ID and name, with print adding a newline that toString leaves
 * out.
 */
#include "dtpContextDetail.h"

#include <cwchar>

void dtpContextDetail::print(FILE* stream) const {
  std::fwprintf(stream, L"dtpContextDetail(%ls, %ls, %ls)\n", status.c_str(), contextID.getID().c_str(),
                name.c_str());
}

std::wstring dtpContextDetail::toString() const {
  return L"dtpContextDetail(" + status + L", " + contextID.getID() + L", " + name + L")";
}
