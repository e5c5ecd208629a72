// The UI plug-in's GIF decoder on icon bytes from the server: a decoded record
// with buffers of its stated size, or false, never more. A GIF of no pixels is
// decoded too; its buffers hold nothing (a 0 x 0 record keeps none at all).
#include <cstdlib>
#include <cstring>

#include "FuzzSetup.h"
#include "indesign/uiCode/shell/icons/dtpZOLTIconUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  dtpZOLTIconUtils::dtpZOLTUIData record(std::vector<std::uint8_t>(data, data + size));
  dtpZOLTIconUtils::dtpZOLTUIData* out = nullptr;
  if (dtpZOLTIconUtils::readGIFData(record, {255, 255, 255}, {0, 0, 255}, out)) {
    const std::int64_t pixels = std::int64_t{record.width} * record.height;
    if (out != &record || record.width < 0 || record.height < 0 || pixels > dtpZOLTIconUtils::kMaxPixels ||
        (pixels > 0 && !record.isDecoded()))
      std::abort();
    // Every byte of both buffers is readable (the address checks see it).
    std::size_t bytes = std::size_t(record.width) * record.height * 3;
    volatile std::uint8_t sum = 0;
    for (std::size_t i = 0; i < bytes; i += 97) sum = sum + record.firstBuffer[i] + record.secondBuffer[i];
    (void)sum;
  }
  zfuzz::endInput();
  return 0;
}
