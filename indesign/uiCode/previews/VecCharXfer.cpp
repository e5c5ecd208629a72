/*
 * A read-only stream over bytes held in memory; reading and seeking share one position, and
 * writing accepts nothing.
 */
#include "VecCharXfer.h"

#include <algorithm>
#include <cstring>

VecCharXfer::~VecCharXfer() = default;

uint32 VecCharXfer::Read(void* buffer, uint32 count) {
  const std::size_t size = fData.size();
  // Cut to the bytes left: at position 8 of 10, a request for 5 gives 2.
  const std::uint32_t n = std::uint32_t(std::min<std::size_t>(count, size - std::min<std::size_t>(fPosition, size)));
  if (n > 0) std::memcpy(buffer, fData.data() + fPosition, n);
  fPosition += n;
  return n;
}

uint32 VecCharXfer::Write(void*, uint32) { return 0; }

uint32 VecCharXfer::Seek(int32 offset, int32 mode) {
  std::uint32_t position = fPosition;
  switch (mode) {
    case 1:
      position = std::uint32_t(offset);
      break;
    case 2:
      position = fPosition + std::uint32_t(offset);
      break;
    case 4:
      // The offset is negative to go back from the end: -3 with 10 bytes gives 7.
      position = std::uint32_t(fData.size()) + std::uint32_t(offset);
      break;
    default:
      break;
  }
  // Compared without sign: a position before the start ends at the end too.
  fPosition = std::min<std::uint32_t>(position, std::uint32_t(fData.size()));
  return fPosition;
}

void VecCharXfer::Flush() {}

int32 VecCharXfer::GetStreamState() { return fPosition >= fData.size() ? 1 : 0; }

void VecCharXfer::SetEndOfStream() { fPosition = std::uint32_t(fData.size()); }
