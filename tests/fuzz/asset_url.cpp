// Asset URLs from the server's transformation texts: a size is read only from
// "zolt://" URLs, and only a positive, bounded number is ever taken.
#include <cmath>
#include <cstdlib>

#include "FuzzSetup.h"
#include "dtpPageItemAsset.h"

namespace {
bool usable(double value) { return std::isfinite(value) && value > 0 && value <= dtpPageItemAsset::kMaxAssetURLSize; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring url = zfuzz::wideText(data, size);
  double width = -1, height = -1;
  const bool read = dtpPageItemAsset::parseAssetURLSize(width, height, url);
  if (read != (width != -1 || height != -1)) std::abort();
  if ((width != -1 && !usable(width)) || (height != -1 && !usable(height))) std::abort();
  if (read && url.rfind(L"zolt://", 0) != 0) std::abort();
  zfuzz::endInput();
  return 0;
}
