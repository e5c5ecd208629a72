// The stand-in host's image header reader (PNG, JPEG, GIF, TIFF) on any file
// placed or relinked: a size or a clear error, never more.
#include <cstdlib>

#include "FuzzSetup.h"
#include "ILinks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& root = zfuzz::environment();
  const std::filesystem::path file = root / "image";
  zfuzz::writeFile(file, zfuzz::bytes(data, size));
  zhost::ImageInfo info;
  std::string message;
  if (zhost::Images::readHeader(file.string(), &info, &message) == kSuccess && (info.width < 0 || info.height < 0))
    std::abort();
  zfuzz::endInput();
  return 0;
}
