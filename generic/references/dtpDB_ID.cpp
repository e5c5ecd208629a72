#include "dtpDB_ID.h"

#include "dtpXMLElement.h"

int dtpDB_ID::compareText(const std::wstring& a, const std::wstring& b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    // Compare as unsigned code points so that the order does not hang on the sign of wchar_t.
    const auto ca = static_cast<char32_t>(a[i]);
    const auto cb = static_cast<char32_t>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int dtpDB_ID::compare(const dtpDB_ID& other) const { return compareText(fID, other.fID); }

bool dtpDB_ID::isEmpty() const { return fID.empty(); }

void dtpDB_ID::clear() { fID.clear(); }

dtpDB_ID::dtpDB_ID(const dtpXMLElement& element, const std::wstring& name) { element.getIDAttribute(name, *this); }
