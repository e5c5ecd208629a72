/*
 * Prints a group tree depth first: the group's own two lines, then its child groups by recursion,
 * then its attributes. The separator is fixed, so deeper levels are not indented further.
 */
#include "dtpAttributeGroupDetail.h"

#include <cwchar>

namespace {
const wchar_t kChildSeparator[] = L"\n                ";
}  // namespace

void dtpAttributeGroupDetail::print(FILE* stream) const {
  std::fwprintf(stream, L"dtpServiceResult(%ls)\n", status.c_str());
  std::fwprintf(stream, L"dtpAttributeGroupDetail(%ls, %ls)\n", groupID.getID().c_str(), name.c_str());
  for (const auto& group : groups) {
    std::fwprintf(stream, L"%ls", kChildSeparator);
    group.print(stream);
  }
  for (const auto& attribute : attributes) {
    std::fwprintf(stream, L"%ls", kChildSeparator);
    attribute.print(stream);
  }
}
