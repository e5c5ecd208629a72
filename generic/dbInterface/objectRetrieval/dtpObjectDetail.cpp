/*
 * Starts a new object record with the status OK and prints a record as a log block, with the
 * related objects first.
 */
#include "dtpObjectDetail.h"

#include <cwchar>

dtpObjectDetail::dtpObjectDetail() : dtpServiceResult(L"OK") {}

void dtpObjectDetail::print(FILE* stream) const {
  // "Oject" is the long-standing spelling of this line; it stays.
  std::fwprintf(stream, L"dtpOjectDetail(%ls, %ls, %ls,", workspaceID.getID().c_str(), contextID.getID().c_str(),
                objectRef.objectID.c_str());
  for (const auto& [key, details] : objectsByReference) {
    std::fwprintf(stream, L"\n   %ls - ", key.getID().c_str());
    for (const auto& detail : details) {
      std::fwprintf(stream, L"\n         ");
      // Prints the related object with its whole subtree by calling this method again. The
      // indentation is fixed, so nested records start at the same column as their parents.
      detail.print(stream);
    }
  }
  for (const auto& value : attributeValues) {
    std::fwprintf(stream, L"\n                ");
    value.print(stream);
  }
  for (const auto& asset : assets) {
    std::fwprintf(stream, L"\n                ");
    asset.print(stream);
  }
  std::fwprintf(stream, L"\n                %ls", objectRef.objectTypeID.c_str());
  std::fwprintf(stream, L"\n                %ls)\n", name.c_str());
}
