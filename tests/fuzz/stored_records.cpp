// The records that documents and page items keep as one element text: the
// first byte picks the kind (page-item link data, place-data holder, document
// data, line styles), the rest is the stored text. Once written, a record
// reads back to the same text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSetup.h"
#include "dtpLineStyleMap.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTStringUtils.h"

namespace {

template <class Record>
std::wstring readAndWrite(const std::wstring& text) {
  Record record;
  record.fromString(text);
  return record.toString();
}

template <>
std::wstring readAndWrite<dtpZOLTPlaceDataHolder>(const std::wstring& text) {
  return dtpZOLTPlaceDataHolder(text).toString();
}

template <class Record>
void check(const std::wstring& text) {
  const std::wstring written = readAndWrite<Record>(text);
  const std::wstring rewritten = readAndWrite<Record>(written);
  if (rewritten != written) {
    std::fprintf(stderr, "written:   %s\nrewritten: %s\n", dtpZOLTStringUtils::toUTF8(written).c_str(),
                 dtpZOLTStringUtils::toUTF8(rewritten).c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  zfuzz::environment();
  const std::wstring text = zfuzz::wideText(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0: check<dtpZOLTPageItemDataHolder>(text); break;
    case 1: check<dtpZOLTPlaceDataHolder>(text); break;
    case 2: check<dtpZOLTDocDataHolder>(text); break;
    default: check<dtpLineStyleMap>(text); break;
  }
  zfuzz::endInput();
  return 0;
}
