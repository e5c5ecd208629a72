/*
 * Decodes a JPEG from memory with libjpeg, row by row into one packed buffer, and answers
 * brightness queries from it. A fatal library error jumps back into decode, which then leaves an
 * empty image.
 */
#include "DecodedJpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {
// The manager has to stay the first member: libjpeg hands back a pointer to it, which failed casts
// to the whole struct.
struct Failure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};
// libjpeg requires that error_exit does not return, hence the jump.
void failed(j_common_ptr info) { std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1); }
void quiet(j_common_ptr) {}
}  // namespace

bool DecodedJpeg::decode(const std::vector<unsigned char>& bytes) {
  *this = DecodedJpeg();
  if (bytes.empty()) return false;
  jpeg_decompress_struct info{};
  Failure failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = failed;
  failure.manager.output_message = quiet;
  // Set before the first library call that can fail; the zeroed info lets the destroy call work
  // even then.
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    *this = DecodedJpeg();
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  width = int(info.output_width);
  height = int(info.output_height);
  components = info.output_components;
  progressive = info.progressive_mode;
  pixels.resize(size_t(width) * size_t(height) * size_t(components));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + size_t(info.output_scanline) * size_t(width) * size_t(components);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  // A truncated file is repaired by the library with a warning; count it as broken.
  bool complete = failure.manager.num_warnings == 0;
  jpeg_destroy_decompress(&info);
  if (!complete) *this = DecodedJpeg();
  return complete;
}

// An empty image has width 0, so the bounds test returns -1 before the division by components.
int DecodedJpeg::grey(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return -1;
  const uint8_t* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(components);
  int sum = 0;
  for (int c = 0; c < components; ++c) sum += p[c];
  return sum / components;
}
