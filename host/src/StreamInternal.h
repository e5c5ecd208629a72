#pragma once
// Raw bytes into the host's byte streams; private to the host library.

#include <cstddef>

#include "HostTypes.h"

class IPMStream;

namespace zhost {
class RawByteSink {
 public:
  virtual void writeBytes(const uint8* bytes, size_t count) = 0;

 protected:
  virtual ~RawByteSink() = default;
};

// Whole blocks into byte streams; byte by byte into any other stream.
void writeRawBytes(IPMStream* stream, const uint8* bytes, size_t count);
}  // namespace zhost
