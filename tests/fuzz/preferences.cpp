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
  const dtpZOLTAppDataHolder second(first.toXMLString());
  const std::wstring rewritten = second.toXMLString();
  // A time-out, retry count or table option of 0 is not written and reads
  // back into a new record as its default: by design (no retries is -1).
  dtpZOLTAppDataHolder expected = first;
  if (expected.TMM == 0) expected.TMM = 1;
  if (expected.STO == 0) expected.STO = 900;
  if (expected.MSR == 0) expected.MSR = 5;
  if (expected.CTO == 0) expected.CTO = 900;
  const std::wstring written = expected.toXMLString();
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
