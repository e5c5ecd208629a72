#pragma once
// Interface utilities shared by the server clients: the frame of every SOAP
// call and the desktop client link.

#include <string>
#include <vector>

struct soap;
class dtpDBConnection;
class dtpZOLTObjectRef;
class dtpContextID;
class dtpWorkspaceID;

// Points the binding's compiled endpoint ("http://serverip:80/...") at the
// connection's server and prepares the context for one operation: transport
// settings, timing record, bearer token. The new endpoint lives in the context.
void getEndpoint(const char*& endpoint, const dtpDBConnection& connection, struct soap* soap,
                 const char* operationName, const std::wstring& info);
// Keep-alive, UTF-8, receive time-out, proxy, traffic log, record or playback
// hooks, and TLS with the CA bundle for HTTPS. The context is the call's own:
// its connection and TLS client context end with it.
void setKeepAlive(struct soap* soap, bool isHttps, const dtpDBConnection& connection);
// "SOAP FAULT: code string" with a hint on HTTP 401 or the detail; empty
// without an error.
std::string getSoapFaultText(struct soap* soap);
// True when the url begins with "http"; isHttps when with "https" (case matters).
bool hasHttpScheme(const std::string& url, bool& isHttps);
std::vector<unsigned char> decodeBase64Bytes(const std::string& text);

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
}  // namespace dtpClientLinkTesting
