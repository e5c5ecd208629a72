#include "PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "HostTesting.h"
#include "ILayout.h"

namespace zhost {
namespace {
// Every allocation libpng makes for one picture, counted against a cap: a
// header that declares a tiny picture says nothing of what its chunks cost.
struct Budget {
  size_t held = 0;
  size_t peak = 0;
};

struct Block {
  size_t size;
  alignas(std::max_align_t) unsigned char data[1];
};

png_voidp budgetMalloc(png_structp png, png_alloc_size_t size) {
  auto* budget = static_cast<Budget*>(png_get_mem_ptr(png));
  if (size > kMaxPngWorkingBytes - budget->held) return nullptr;
  auto* block = static_cast<Block*>(std::malloc(offsetof(Block, data) + size));
  if (!block) return nullptr;
  block->size = size;
  budget->held += size;
  if (budget->held > budget->peak) budget->peak = budget->held;
  return block->data;
}

void budgetFree(png_structp png, png_voidp pointer) {
  if (!pointer) return;
  auto* block = reinterpret_cast<Block*>(static_cast<unsigned char*>(pointer) - offsetof(Block, data));
  static_cast<Budget*>(png_get_mem_ptr(png))->held -= block->size;
  std::free(block);
}

struct Reader {
  PngReadFn read;
  void* source;
  std::string error;
};

void readData(png_structp png, png_bytep into, size_t count) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (!reader->read(reader->source, into, count)) png_error(png, "data cut short or damaged");
}

void fail(png_structp png, png_const_charp text) {
  auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
  // libpng's own words for the budget running out.
  reader->error = std::strstr(text, "memory") ? "picture needs more memory than allowed" : text;
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Ancillary chunks the drawing does not use. Photo files carry large
// compressed metadata (text, profiles) that libpng would otherwise inflate and
// keep, whatever the picture's size; tRNS stays, it gives the alpha.
const png_byte kSkippedChunks[] = {
    'b', 'K', 'G', 'D', 0, 'c', 'H', 'R', 'M', 0, 'e', 'X', 'I', 'f', 0, 'g', 'A', 'M', 'A', 0,
    'h', 'I', 'S', 'T', 0, 'i', 'C', 'C', 'P', 0, 'i', 'T', 'X', 't', 0, 'o', 'F', 'F', 's', 0,
    'p', 'C', 'A', 'L', 0, 'p', 'H', 'Y', 's', 0, 's', 'B', 'I', 'T', 0, 's', 'C', 'A', 'L', 0,
    's', 'P', 'L', 'T', 0, 's', 'R', 'G', 'B', 0, 't', 'E', 'X', 't', 0, 't', 'I', 'M', 'E', 0,
    'z', 'T', 'X', 't', 0};

uint32 premultiply(const png_byte* rgba) {
  const uint32 alpha = rgba[3];
  auto times = [alpha](uint32 colour) {
    const uint32 t = alpha * colour + 0x80;
    return (t + (t >> 8)) >> 8;
  };
  if (alpha == 0) return 0;
  if (alpha == 0xFF) return 0xFF000000u | uint32(rgba[0]) << 16 | uint32(rgba[1]) << 8 | rgba[2];
  return alpha << 24 | times(rgba[0]) << 16 | times(rgba[1]) << 8 | times(rgba[2]);
}

size_t lastPeak = 0;
}  // namespace

ErrorCode decodePngPicture(PngReadFn read, void* source, double maxPixels, PngPixels* out, std::string* why) {
  Reader reader{read, source, {}};
  Budget budget;
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &reader, fail, ignoreWarning, &budget,
                                             budgetMalloc, budgetFree);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  auto refuse = [&](const std::string& text) {
    lastPeak = budget.peak;
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (why) *why = "PNG image not readable: " + text;
    return kImageFormatError;
  };
  if (!info) return refuse("picture needs more memory than allowed");
  // Made before the jump point, so that a jump back skips no destructor.
  std::vector<png_byte> rows;
  std::vector<png_bytep> pointers;
  if (setjmp(png_jmpbuf(png))) return refuse(reader.error);
  png_set_read_fn(png, &reader, readData);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, int(sizeof kSkippedChunks / 5));
  // The most held for one chunk that is kept; skipped chunks, whatever their
  // length, are passed over in pieces and never held.
  png_set_chunk_malloc_max(png, 8 << 20);
  png_set_chunk_cache_max(png, 64);
  png_set_user_limits(png, 32767, 32767);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (double(width) * double(height) > maxPixels) return refuse("picture too large");
  const int colour = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
  // The transformations cairo makes: 8-bit RGBA rows whatever the file holds.
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (depth < 8) png_set_packing(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) return refuse("pixel format not drawn");
  rows.resize(size_t(width) * size_t(height) * 4);
  pointers.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) pointers[y] = rows.data() + size_t(y) * size_t(width) * 4;
  png_read_image(png, pointers.data());
  lastPeak = budget.peak;
  png_destroy_read_struct(&png, &info, nullptr);
  out->width = int32(width);
  out->height = int32(height);
  out->argb.resize(size_t(width) * size_t(height));
  for (size_t i = 0; i < out->argb.size(); ++i) out->argb[i] = premultiply(&rows[i * 4]);
  return kSuccess;
}

namespace testing {
size_t lastPngWorkingBytes() { return lastPeak; }
}  // namespace testing
}  // namespace zhost
