#pragma once
// PNG pictures for the page drawing and the import previews, decoded with
// libpng under bounds of their own: a file's metadata chunks cost no work.

#include <cstddef>
#include <string>
#include <vector>

#include "HostTypes.h"

namespace zhost {
struct PngPixels {
  int32 width = 0, height = 0;
  // Row by row: alpha, red, green, blue from the most significant byte,
  // colours premultiplied, as cairo's image surfaces hold them.
  std::vector<uint32> argb;
};

// Hands out the next count bytes; false when the data ends before them.
using PngReadFn = bool (*)(void* source, unsigned char* into, size_t count);

// The most memory libpng may hold for one picture besides its pixels (rows,
// the inflater, the few chunks kept).
constexpr size_t kMaxPngWorkingBytes = size_t(16) << 20;

// kSuccess, or kImageFormatError with the reason in why. A picture of more
// than maxPixels pixels or 32767 a side is refused before it is decoded.
ErrorCode decodePngPicture(PngReadFn read, void* source, double maxPixels, PngPixels* out, std::string* why);
}  // namespace zhost
