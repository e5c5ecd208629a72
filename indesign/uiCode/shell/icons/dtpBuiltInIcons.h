#pragma once
// The icon images built into the UI plug-in, in the order of its icon table;
// generated at build time from the image files beside this header.

#include <cstddef>

struct dtpBuiltInIcon {
  const wchar_t* name;
  const unsigned char* bytes;
  std::size_t size;
};

extern const dtpBuiltInIcon dtpBuiltInIcons[];
extern const std::size_t dtpBuiltInIconCount;
