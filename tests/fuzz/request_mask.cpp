// Requests of scripts as the log shows them: read back by the element readers,
// the masked request gives none of the password values the request gave.
#include <cstdio>
#include <cstdlib>
#include <set>

#include "FuzzSetup.h"
#include "dtpRequestMask.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"

namespace {

// Adds the values of the four password attributes of this element and of its descendants to the
// set. Empty values are left out, as they reveal nothing.
void passwords(const dtpXMLElement& element, std::set<std::wstring>& values) {
  for (const wchar_t* key : {L"pass", L"prPW", L"encPass", L"encPrPW"}) {
    const std::wstring& value = element.getAttributeRef(key);
    if (!value.empty()) values.insert(value);
  }
  for (const dtpXMLElement& child : element.children) passwords(child, values);
}

// The two parsers may read the same text differently, so the set joins what either of them finds.
// A password that is hidden from one but visible to the other still counts.
std::set<std::wstring> readPasswords(const std::wstring& text) {
  std::set<std::wstring> values;
  dtpXMLElement element;
  element.parseElement(text);
  passwords(element, values);
  element.parseTree(text);
  passwords(element, values);
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring request = zfuzz::wideText(data, size);
  const std::wstring masked = maskRequestPasswords(request);
  const std::set<std::wstring> given = readPasswords(request);
  for (const std::wstring& shown : readPasswords(masked)) {
    // The mask itself is let through, because a request may already hold "***" as its password.
    // With "abc" and "***" given, a masked text showing "***" passes and one showing "abc" aborts.
    // A shown value that the request never gave is no leak and passes too.
    if (shown != L"***" && given.count(shown)) {
      std::fprintf(stderr, "password shown: %s\nin: %s\n", dtpZOLTStringUtils::toUTF8(shown).c_str(),
                   dtpZOLTStringUtils::toUTF8(masked).c_str());
      std::abort();
    }
  }
  zfuzz::endInput();
  return 0;
}
