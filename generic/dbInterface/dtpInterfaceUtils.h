#pragma once
// Interface utilities shared by the server clients: the desktop client link.

#include <string>

class dtpZOLTObjectRef;
class dtpContextID;
class dtpWorkspaceID;

// Hands a "zolt://" link for the object to the desktop client's local socket.
// False for an empty reference, when no desktop client of this user listens,
// or when the link could not be written whole.
bool openObjectInClient(const dtpZOLTObjectRef& objectRef, const dtpContextID& contextID,
                        const dtpWorkspaceID& workspaceID);
// The same for a page item's link data (object reference and the two getters).
template <class LinkData>
bool openObjectInClient(const LinkData& linkData) {
  return openObjectInClient(linkData.getObjectRef(), linkData.getContextID(), linkData.getWorkspaceID());
}

// Appends "key value" as a query parameter; an empty value appends nothing.
// Blanks become "+"; characters that would end or split the parameter are
// percent-encoded so that a value cannot add parameters of its own.
void appendQueryParameter(std::wstring& link, const std::wstring& key, const std::wstring& value);

namespace dtpClientLinkTesting {
// Replaces the desktop client's socket path; empty restores the default.
void setSocketPath(const std::string& path);
const std::string& getSocketPath();
}  // namespace dtpClientLinkTesting
