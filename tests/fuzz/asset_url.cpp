// Asset URLs from the server's transformation texts: a size is read only from
// "zolt://" URLs, and only a positive number the host holds (a million points
// at most) is ever taken.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "FuzzSetup.h"
#include "dtpPageItemAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zfuzz::environment();
  const std::wstring url = zfuzz::wideText(data, size);
  // No number read is NaN, so NaN marks a size left as it was.
  const double unset = std::numeric_limits<double>::quiet_NaN();
  double width = unset, height = unset;
  const bool read = dtpPageItemAsset::parseAssetURLSize(width, height, url);
  if (read != (!std::isnan(width) || !std::isnan(height))) std::abort();
  for (double value : {width, height})
    if (!std::isnan(value) && !(value > 0 && value <= 1e6)) std::abort();
  if (read && url.rfind(L"zolt://", 0) != 0) std::abort();
  zfuzz::endInput();
  return 0;
}
