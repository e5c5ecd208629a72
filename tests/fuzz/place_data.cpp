// Place requests as stored in documents, recorded sessions and XML actions: a
// record read, written and read again is written the same the second time.
#include <cstdio>
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpPlaceData.h"
#include "dtpZOLTStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const dtpPlaceData first(zfuzz::wideText(data, size));
  const std::wstring written = first.toXMLElement().toString(3);
  const dtpPlaceData second(written);
  const std::wstring rewritten = second.toXMLElement().toString(3);
  if (rewritten != written || second.getPlaceEntryCount() != first.getPlaceEntryCount()) {
    std::fprintf(stderr, "written:   %s\nrewritten: %s\n", dtpZOLTStringUtils::toUTF8(written).c_str(),
                 dtpZOLTStringUtils::toUTF8(rewritten).c_str());
    std::abort();
  }
  zfuzz::endInput();
  return 0;
}
