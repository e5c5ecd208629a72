#pragma once
// Byte streams over a plug-in's IXferBytes (see "Rendering" in host/README.md).

#include "HostTypes.h"

class IPMStream;
class IXferBytes;

class ZHOST_API StreamUtil {
 public:
  // A writing stream whose bytes go to the sink; buffered streams write in blocks.
  static IPMStream* CreateMemoryStreamWrite(IXferBytes* xfer, bool ownsXfer, bool buffered);
  // Writes what is left, deletes the stream (and the sink when the stream owns it).
  static void CloseStream(IPMStream* stream);
};
