#pragma once
// A JPEG file decoded to RGB pixels, for tests that check rendered images.

#include <cstdint>
#include <vector>

struct DecodedJpeg {
  int width = 0;
  int height = 0;
  int components = 0;
  bool progressive = false;
  std::vector<uint8_t> pixels;  // rows top to bottom, components per pixel

  // False (and an empty image) when the bytes are no complete JPEG file.
  bool decode(const std::vector<unsigned char>& bytes);
  // The brightness (0..255) of a pixel, the mean of its components.
  int grey(int x, int y) const;
};
