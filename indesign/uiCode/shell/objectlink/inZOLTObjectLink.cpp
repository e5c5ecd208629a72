/*
 * Converts an object link between its text and a path kind with a key/value map, and derives the
 * view, the ids and the object reference from these. Percent escapes stay in the map as they came;
 * getValue decodes them on reading, and the typed getters go through it.
 */
#include "inZOLTObjectLink.h"

#include <cwctype>

namespace {

const std::wstring kScheme = L"zolt://";

int hexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

void inZOLTObjectLink::clear() {
  pathKind.clear();
  values.clear();
}

void inZOLTObjectLink::parse(const std::wstring& url) {
  clear();
  if (url.compare(0, kScheme.size(), kScheme) != 0) return;
  const std::size_t query = url.find(L'?');
  if (query == std::wstring::npos) return;
  // With "PlannedPage?id=7&versionid=3" behind the scheme this is "PlannedPage", and the loop then
  // adds "id=7" and "versionid=3".
  pathKind = url.substr(kScheme.size(), query - kScheme.size());
  std::size_t start = query + 1;
  while (true) {
    const std::size_t end = url.find(L'&', start);
    addQueryPart(url.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
}

void inZOLTObjectLink::addQueryPart(std::wstring part) {
  for (wchar_t& c : part)
    if (c == L'+') c = L' ';
  // Only the first "=" separates: "a=b=c" stores "b=c" under "a". A repeated key keeps its last
  // value.
  const std::size_t equals = part.find(L'=');
  if (equals == std::wstring::npos)
    values[part].clear();
  else
    values[part.substr(0, equals)] = part.substr(equals + 1);
}

std::wstring inZOLTObjectLink::toURL() const {
  std::wstring url = kScheme;
  if (pathKind.empty()) return url;
  url += pathKind + L"?";
  bool first = true;
  // The map is sorted by key, so the order may differ from the URL that was parsed.
  for (const auto& [key, value] : values) {
    if (!first) url += L"&";
    first = false;
    // An empty value is written as the bare key, which addQueryPart reads back as empty.
    url += value.empty() ? key : key + L"=" + value;
  }
  return url;
}

void inZOLTObjectLink::setValue(const std::wstring& key, const std::wstring& value) {
  // A value stored earlier under the key stays in place.
  if (value.empty()) return;
  std::wstring stored = value;
  for (wchar_t& c : stored)
    if (c == L' ') c = L'+';
  values[key] = stored;
}

// A "%" without two hexadecimal digits behind it stays as it is.
std::wstring inZOLTObjectLink::getValue(const std::wstring& key) const {
  auto it = values.find(key);
  if (it == values.end()) return {};
  const std::wstring& stored = it->second;
  std::wstring decoded;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // Both digits must lie inside the text: "%41" passes with i = 0 and size 3 and gives "A".
    if (stored[i] == L'%' && i + 2 < stored.size() && hexDigit(stored[i + 1]) >= 0 && hexDigit(stored[i + 2]) >= 0) {
      decoded += static_cast<wchar_t>(hexDigit(stored[i + 1]) * 16 + hexDigit(stored[i + 2]));
      i += 2;
    } else {
      decoded += stored[i];
    }
  }
  return decoded;
}

std::wstring inZOLTObjectLink::getView() const {
  std::wstring view = getValue(L"editor");
  return view == L"DTPPublicationView" || view == L"DTPStructureView" ? view : std::wstring();
}

dtpContextID inZOLTObjectLink::getContextID() const { return dtpContextID(getValue(L"contextid")); }

dtpWorkspaceID inZOLTObjectLink::getWorkspaceID() const { return dtpWorkspaceID(getValue(L"workspaceid")); }

dtpZOLTObjectRef inZOLTObjectLink::getObjectRef() const {
  const std::wstring id = getValue(L"id");
  if (pathKind == L"PlannedPage") return dtpZOLTObjectRef::createPlannedPageObjectRef(id);
  if (pathKind == L"publicationdocument") return dtpZOLTObjectRef::createAssetObjectRef(id, 1);
  if (pathKind == L"ActualPage") return dtpZOLTObjectRef(id, L"Actual Page");
  // Found anywhere in the kind, unlike the exact matches above.
  for (const wchar_t* templateKind : {L"PublicationTemplate", L"PageTemplateDocument", L"ProductTemplate",
                                      L"PriceTemplate"})
    if (pathKind.find(templateKind) != std::wstring::npos) return dtpZOLTObjectRef::createAssetObjectRef(id, 1);
  // Other kinds name the type themselves, with the first letter raised: "product" becomes
  // "Product".
  std::wstring type = pathKind;
  if (!type.empty()) type[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(type[0])));
  return dtpZOLTObjectRef(id, type);
}

inZOLTObjectLink& inZOLTObjectLink::getCurrentLink() {
  // Built on the first call and handed out by reference, so a change made by one caller is seen by
  // the next.
  static inZOLTObjectLink link;
  return link;
}
