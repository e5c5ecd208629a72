// Automatic pagination requests from XML actions and scripts: a request is
// read, its reply read again, and a reply read once more is written the same.
// Requests that name a log-on are left out: they would reach for the network.
#include <cstdio>
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpAutoPlaceHandler2.h"
#include "dtpZOLTStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring text = zfuzz::wideText(data, size);
  if (text.find(L"setup") != std::wstring::npos) return 0;
  const dtpAutoPlaceHandler2::Params request(text);
  const std::wstring reply = request.toXML();
  const dtpAutoPlaceHandler2::Params second(reply);
  const std::wstring written = second.toXML();
  const dtpAutoPlaceHandler2::Params third(written);
  const std::wstring rewritten = third.toXML();
  if (rewritten != written || third.fMounts.size() != request.fMounts.size() || third.fFirstPage < 1) {
    std::fprintf(stderr, "written:   %s\nrewritten: %s\n", dtpZOLTStringUtils::toUTF8(written).c_str(),
                 dtpZOLTStringUtils::toUTF8(rewritten).c_str());
    std::abort();
  }
  zfuzz::endInput();
  return 0;
}
