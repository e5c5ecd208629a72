// The stand-in host's image decoder (PNG, JPEG) on any file a page draws:
// pixels of the size the file gives, or a clear error, never more.
#include <cstdlib>

#include "FuzzSetup.h"
#include "ILinks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& root = zfuzz::environment();
  const std::filesystem::path file = root / "image";
  zfuzz::writeFile(file, zfuzz::bytes(data, size));
  zhost::DecodedImage image;
  std::string message;
  if (zhost::Images::decode(file.string(), &image, &message) == kSuccess &&
      image.pixels.size() != size_t(image.width) * size_t(image.height))
    std::abort();
  zfuzz::endInput();
  return 0;
}
