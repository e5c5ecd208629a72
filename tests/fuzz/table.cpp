// Tables as stored in documents and sent by scripts ("table" text form): read,
// copied, cut down and written; what was written reads back the same.
#include <cstdio>
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpTable.h"
#include "dtpZOLTStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  dtpTable table;
  if (!table.fromXML(zfuzz::wideText(data, size))) {
    zfuzz::endInput();
    return 0;
  }
  dtpTable copy(table);
  dtpTable assigned;
  assigned.assign(table, true);
  dtpTable::truncatedCopy(table, 2, 1);
  copy.updateCellValues(table);
  table.isWidthRepeatEnabled();

  const std::wstring written = table.toXML();
  dtpTable again;
  if (!written.empty()) {
    if (!again.fromXML(written)) std::abort();
    const std::wstring rewritten = again.toXML();
    if (rewritten != written) {
      std::fprintf(stderr, "written:   %s\nrewritten: %s\n", dtpZOLTStringUtils::toUTF8(written).c_str(),
                   dtpZOLTStringUtils::toUTF8(rewritten).c_str());
      std::abort();
    }
  }
  zfuzz::endInput();
  return 0;
}
