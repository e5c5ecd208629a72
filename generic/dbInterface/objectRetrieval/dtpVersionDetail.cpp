/*
 * Writes a version and its layer mappings as readable text, either straight to a stream or into a
 * string; only the string form includes the workspaces.
 */
#include "dtpVersionDetail.h"

#include <cwchar>

// The output is wide, so stream must not have been used for byte output before.
void dtpVersionDetail::print(FILE* stream) const {
  std::fwprintf(stream, L"dtpVersionDetail(%ls, %ls)\n", versionObjectID.c_str(), contextID.getID().c_str());
  for (const auto& [layer, mapping] : mappings) {
    std::fwprintf(stream, L"dtpVersionDetail::Mapping(%ls, %ls, %ls, %ls)\n", layer.c_str(),
                  mapping.documentLayer.c_str(), mapping.ownerVersionID.c_str(),
                  mapping.ownerContextID.getID().c_str());
  }
}

// The version comes first, then one indented line per mapping in the container's order.
std::wstring dtpVersionDetail::toString() const {
  std::wstring text = L"dtpVersionDetail(" + versionObjectID + L", " + contextID.getID() + L", " +
                      workspaceID.getID() + L");\n";
  for (const auto& [layer, mapping] : mappings) {
    text += L"  dtpVersionDetail::Mapping(" + layer + L", " + mapping.documentLayer + L", " +
            mapping.ownerVersionID + L", " + mapping.ownerContextID.getID() + L", " +
            mapping.ownerWorkspaceID.getID() + L")\n";
  }
  return text;
}
