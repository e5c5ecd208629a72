#pragma once
// A sink or source of raw bytes that the host's byte streams read from and
// write to; plug-ins implement it (see "Rendering" in host/README.md).

#include "HostTypes.h"

class IXferBytes {
 public:
  enum StreamState { kStreamStateGood = 0, kStreamStateEOF = 1, kStreamStateFailure = 2 };
  enum SeekFromWhere { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };

  virtual ~IXferBytes() = default;
  // The number of bytes read or written.
  virtual uint32 Read(void* buffer, uint32 count) = 0;
  virtual uint32 Write(void* buffer, uint32 count) = 0;
  // The new position.
  virtual uint32 Seek(int32 count, SeekFromWhere from) = 0;
  virtual void Flush() = 0;
  virtual StreamState GetStreamState() = 0;
  virtual void SetEndOfStream() = 0;
};
