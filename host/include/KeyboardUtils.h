#pragma once
// The modifier keys as the host sees them (see "Session, documents and files"
// in host/README.md).

#include "HostTypes.h"

class ZHOST_API KeyboardUtils {
 public:
  // True while the Shift key is held.
  static bool IsShiftKeyPressed();
};

namespace zhost::testing {
// Holds or releases the Shift key; released again by resetHost.
ZHOST_API void setShiftKeyHeld(bool held);
}  // namespace zhost::testing
