/*
 * Renders a workspace entry as status, ID and name in that order; print ends the line, toString
 * does not.
 */
#include "dtpWorkspaceDetail.h"

#include <cwchar>

void dtpWorkspaceDetail::print(FILE* stream) const {
  std::fwprintf(stream, L"dtpWorkspaceDetail(%ls, %ls, %ls)\n", status.c_str(), workspaceID.getID().c_str(),
                name.c_str());
}

std::wstring dtpWorkspaceDetail::toString() const {
  return L"dtpWorkspaceDetail(" + status + L", " + workspaceID.getID() + L", " + name + L")";
}
