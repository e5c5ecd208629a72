// The stored preference set (ZOLTAPPDATA) as read from the preferences file
// and recorded sessions; written and read again it stays the same.
#include <cstdio>
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const dtpZOLTAppDataHolder first(zfuzz::wideText(data, size));
  const std::wstring written = first.toXMLString();
  const dtpZOLTAppDataHolder second(written);
  const std::wstring rewritten = second.toXMLString();
  if (rewritten != written) {
    std::fprintf(stderr, "written:   %s\nrewritten: %s\n", dtpZOLTStringUtils::toUTF8(written).c_str(),
                 dtpZOLTStringUtils::toUTF8(rewritten).c_str());
    std::abort();
  }
  std::wstring value;
  first.getPreference(L"S", value);
  zfuzz::endInput();
  return 0;
}
